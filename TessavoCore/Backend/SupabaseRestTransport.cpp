#include "Backend/SupabaseRestTransport.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include <cmath>

namespace tessavo {

namespace {

BackendError transportError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TimeoutError:
    // A transfer time-out aborts the reply; the client itself never cancels a request.
    case QNetworkReply::OperationCanceledError: return urlError(URLErrorCode::timedOut);
    case QNetworkReply::HostNotFoundError: return urlError(URLErrorCode::cannotFindHost);
    case QNetworkReply::ConnectionRefusedError: return urlError(URLErrorCode::cannotConnectToHost);
    case QNetworkReply::RemoteHostClosedError: return urlError(URLErrorCode::networkConnectionLost);
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return urlError(URLErrorCode::badServerResponse);
    default: return urlError(URLErrorCode::unknown);
    }
}

} // namespace

SupabaseRestTransport::SupabaseRestTransport(QUrl endpoint, std::string anonKey)
    : endpoint_(std::move(endpoint)), anonKey_(std::move(anonKey)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

SupabaseRestTransport::~SupabaseRestTransport() = default;

QUrl SupabaseRestTransport::endpointAppending(std::string_view path) const {
    QUrl url = endpoint_;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    url.setPath(base + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid() || url.isRelative()) throw urlError(URLErrorCode::badURL);
    return url;
}

QUrl SupabaseRestTransport::restURL(std::string_view table, const QueryItems& queryItems) const {
    QUrl url = endpointAppending("rest/v1/" + std::string(table));
    if (!queryItems.empty()) url.setQuery(QString::fromLatin1(rest::encodeQuery(queryItems)), QUrl::StrictMode);
    if (!url.isValid()) throw urlError(URLErrorCode::badURL);
    return url;
}

QUrl SupabaseRestTransport::procedureURL(std::string_view name) const {
    return endpointAppending("rest/v1/rpc/" + std::string(name));
}

QNetworkReply* SupabaseRestTransport::start(const Request& request) {
    QNetworkRequest networkRequest(request.url);
    const QByteArray key = QByteArray::fromStdString(anonKey_);
    networkRequest.setRawHeader("apikey", key);
    networkRequest.setRawHeader("Authorization", "Bearer " + key);
    if (request.method == "POST" || request.method == "PATCH")
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (request.mergeDuplicates) networkRequest.setRawHeader("Prefer", "resolution=merge-duplicates");
    networkRequest.setTransferTimeout(
        static_cast<int>(std::max<double>(1, std::llround(request.timeoutSeconds * 1000))));

    QNetworkReply* reply = nullptr;
    if (request.method == "GET")
        reply = network_->get(networkRequest);
    else if (request.method == "POST")
        reply = network_->post(networkRequest, request.body.value_or(QByteArray()));
    else if (request.method == "DELETE")
        reply = network_->deleteResource(networkRequest);
    else
        reply = network_->sendCustomRequest(networkRequest, request.method, request.body.value_or(QByteArray()));
    return reply;
}

HTTPAnswer SupabaseRestTransport::answerOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) return HTTPAnswer{status.toInt(), reply.readAll()};
    if (reply.error() == QNetworkReply::NoError) return HTTPAnswer{std::nullopt, reply.readAll()};
    throw transportError(reply.error());
}

QCoro::Task<HTTPAnswer> SupabaseRestTransport::send(Request request) {
    QNetworkReply* reply = start(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    co_return answerOf(*reply);
}

} // namespace tessavo
