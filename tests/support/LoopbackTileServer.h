#pragma once

#include <QByteArray>
#include <QRgb>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <vector>

namespace tessavo::testing {

// A raster tile server on 127.0.0.1 for the base map's tests: answers GET /<z>/<x>/<y>.png with the bytes the
// test's provider gives (404 when it gives none), marks every answer cacheable for a day, and records each
// request's path and User-Agent.
class LoopbackTileServer final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString path;
        QByteArray userAgent;
    };
    using Provider = std::function<QByteArray(int z, int x, int y)>;

    explicit LoopbackTileServer(Provider provider, QObject* parent = nullptr);
    ~LoopbackTileServer() override;

    // "http://127.0.0.1:<port>/{z}/{x}/{y}.png"
    QString urlTemplate() const;
    const std::vector<Request>& requests() const { return requests_; }
    // Answers every request with this status and no body from now on (0: answer normally).
    void setFailureStatus(int status) { failureStatus_ = status; }
    // Stops listening and drops open connections, as a network that went away.
    void shutDown();

    // A small solid PNG of the given colour.
    static QByteArray solidPng(QRgb color, int size = 256);

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
    Provider provider_;
    std::vector<Request> requests_;
    int failureStatus_ = 0;
};

}  // namespace tessavo::testing
