/*
 * Builds the addresses and HTTP requests for the hosted backend and turns each finished reply into
 * an answer or a typed error. The usual path is restURL or procedureURL for the address, then
 * send, which calls start, awaits the reply and hands it to answerOf. The size limit and the
 * deadline are attached to the reply itself and work by marking and aborting it, so the two marks
 * are the only thing start and answerOf share. A caller that uses start directly must wait for the
 * reply to finish before it calls answerOf.
 */
#include "Backend/SupabaseRestTransport.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QCoroNetworkReply>

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

// Set on a reply that the transport itself aborted, so that its answer is never taken for a whole one.
constexpr const char* oversizedProperty = "tessavoBodyOverLimit";
constexpr const char* overdueProperty = "tessavoPastDeadline";

// The mark stands even when the whole answer is in already: answerOf refuses it all the same.
void abortMarked(QNetworkReply* reply, const char* property) {
    // The mark has to be set first: abort() emits finished at once, and a coroutine waiting on the
    // reply may read the mark before abort() returns.
    reply->setProperty(property, true);
    if (!reply->isFinished()) reply->abort();
}

// The body limit and the deadline ride on the reply, so that a reply started and awaited elsewhere keeps them.
void bound(QNetworkReply* reply, const SupabaseRestTransport::Request& request) {
    const qint64 limit = request.maxBodyBytes;
    // Qt reports a total of -1 when the size was not announced, so then only the bytes received
    // count. A body of exactly the limit passes; one byte more aborts.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit) abortMarked(reply, oversizedProperty);
    });
    // A zero or negative deadline falls back to the multiple: the default 12 s time-out gives 12 *
    // 3 = 36 s.
    const double deadline = request.deadlineSeconds > 0
                                ? request.deadlineSeconds
                                : request.timeoutSeconds * SupabaseRestTransport::deadlineTimeouts;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { abortMarked(reply, overdueProperty); });
    // Without this stop, a finished reply that is read late would still be marked overdue and
    // refused.
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    // Held between 1 ms and one day (86,400,000 ms), which fits the int the timer takes.
    timer->start(static_cast<int>(std::clamp<double>(std::llround(deadline * 1000), 1, 24.0 * 3600 * 1000)));
}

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
    // All remaining codes, a failed TLS handshake among them, end up as unknown.
    default: return urlError(URLErrorCode::unknown);
    }
}

} // namespace

SupabaseRestTransport::SupabaseRestTransport(QUrl endpoint, std::string anonKey)
    : endpoint_(std::move(endpoint)), anonKey_(std::move(anonKey)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

SupabaseRestTransport::~SupabaseRestTransport() = default;

// Joins with exactly one slash where the endpoint's path has none at its end: "/base" and
// "rest/v1/x" give "/base/rest/v1/x". A query or fragment on the endpoint is dropped, and a result
// without a scheme is refused as badURL.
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
    // The items are already percent-encoded; strict mode keeps Qt from repairing them and makes a
    // malformed query invalidate the URL, which the next check turns into badURL.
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
    // At least 1 ms, because Qt takes 0 as no transfer time-out at all.
    networkRequest.setTransferTimeout(
        static_cast<int>(std::max<double>(1, std::llround(request.timeoutSeconds * 1000))));

    // PATCH and other verbs go through sendCustomRequest. GET and DELETE ignore request.body,
    // while the rest send an empty body when there is none.
    QNetworkReply* reply = nullptr;
    if (request.method == "GET")
        reply = network_->get(networkRequest);
    else if (request.method == "POST")
        reply = network_->post(networkRequest, request.body.value_or(QByteArray()));
    else if (request.method == "DELETE")
        reply = network_->deleteResource(networkRequest);
    else
        reply = network_->sendCustomRequest(networkRequest, request.method, request.body.value_or(QByteArray()));
    // Attached before control goes back to the event loop, so no progress signal is missed.
    bound(reply, request);
    return reply;
}

// The marks are checked first because an aborted reply can still carry a status such as 200 along
// with half a body.
HTTPAnswer SupabaseRestTransport::answerOf(QNetworkReply& reply) {
    if (reply.property(oversizedProperty).toBool()) throw urlError(URLErrorCode::dataLengthExceedsMaximum);
    if (reply.property(overdueProperty).toBool()) throw urlError(URLErrorCode::timedOut);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status wins over reply.error(): Qt reports a 404 as an error too, yet the caller needs its
    // code and body. Only a reply without a status is judged by its error.
    if (status.isValid()) return HTTPAnswer{status.toInt(), reply.readAll()};
    if (reply.error() == QNetworkReply::NoError) return HTTPAnswer{std::nullopt, reply.readAll()};
    throw transportError(reply.error());
}

QCoro::Task<HTTPAnswer> SupabaseRestTransport::send(Request request) {
    QNetworkReply* reply = start(request);
    // deleteLater rather than delete, since the coroutine may be resumed from within the reply's
    // own finished signal. The guard also releases the reply when answerOf throws.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    co_return answerOf(*reply);
}

} // namespace tessavo
