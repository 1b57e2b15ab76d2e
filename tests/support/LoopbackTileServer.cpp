/*
 * Runs a small HTTP/1.1 responder on the event loop of the thread that owns it. Each accepted
 * socket feeds its bytes to serve(), which cuts them into requests, logs each one and writes the
 * answer on the same connection. Unfinished input waits in a property on the socket, so
 * connections share only the request log, the provider and the failure status.
 */
#include "support/LoopbackTileServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QImage>
#include <QRegularExpression>
#include <QTcpSocket>

namespace tessavo::testing {

LoopbackTileServer::LoopbackTileServer(Provider provider, QObject* parent)
    : QObject(parent), provider_(std::move(provider)) {
    // Port 0 lets the system pick a free port, which urlTemplate() reads back, so parallel runs
    // don't collide.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Reparenting is what lets shutDown() find the open sockets through findChildren().
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// QObject deletes child sockets after the members are gone, so they are aborted while provider_
// and requests_ still exist.
LoopbackTileServer::~LoopbackTileServer() { shutDown(); }

QString LoopbackTileServer::urlTemplate() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
}

void LoopbackTileServer::shutDown() {
    server_.close();
    for (auto* socket : findChildren<QTcpSocket*>()) socket->abort();
}

void LoopbackTileServer::serve(QTcpSocket* socket) {
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    while (true) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) break;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // value(1) gives an empty path for a malformed request line, which then gets 404.
        Request request{QString::fromLatin1(requestLine.value(1)), {}};
        for (const QByteArray& line : lines) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent")
                request.userAgent = line.mid(colon + 1).trimmed();
        }
        requests_.push_back(request);

        int status = 404;
        QByteArray body;
        static const QRegularExpression tilePath(QStringLiteral("^/(\\d+)/(\\d+)/(\\d+)\\.png$"));
        // "/3/4/5.png" calls provider_(3, 4, 5); a query string or a sign breaks the match.
        const auto match = tilePath.match(request.path);
        if (failureStatus_ != 0) {
            status = failureStatus_;
        } else if (match.hasMatch()) {
            body = provider_(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
            if (!body.isEmpty()) status = 200;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
        if (status == 200) {
            // HTTP dates need English day and month names, hence the C locale.
            const QByteArray date =
                QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
            response += "Content-Type: image/png\r\nCache-Control: public, max-age=86400\r\nDate: " + date +
                        "\r\nLast-Modified: " + date + "\r\n";
        }
        // The length marks where the body ends, as the connection stays open.
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        socket->write(response);
    }
    socket->setProperty("pending", buffer);
}

QByteArray LoopbackTileServer::solidPng(QRgb color, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

}  // namespace tessavo::testing
