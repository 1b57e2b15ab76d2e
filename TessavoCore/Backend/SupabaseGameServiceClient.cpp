#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"
#include "Foundation/Text.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QCoroNetworkReply>

#include <cmath>

namespace tessavo {

namespace {

std::shared_ptr<RandomSource> systemRandom() {
    // The shared source lives for the whole process.
    return std::shared_ptr<RandomSource>(&SystemRandomSource::shared(), [](RandomSource*) {});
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
    default: return urlError(URLErrorCode::unknown);
    }
}

} // namespace

SupabaseGameServiceClient::SupabaseGameServiceClient(SupabaseBackendConfig config)
    : SupabaseGameServiceClient(std::move(config), Dependencies{}) {}

SupabaseGameServiceClient::SupabaseGameServiceClient(SupabaseBackendConfig config, Dependencies dependencies)
    : config_(std::move(config)), clock_(dependencies.clock ? dependencies.clock : SystemClock::shared()),
      random_(dependencies.random ? dependencies.random : systemRandom()), timeouts_(dependencies.timeouts),
      realtimeIntervals_(dependencies.realtime),
      stateManager_(std::make_unique<ClientStateManager>()),
      network_(std::make_unique<QNetworkAccessManager>()) {}

SupabaseGameServiceClient::~SupabaseGameServiceClient() { stateManager_->stopAllNetworkLoops(); }

std::set<std::string> SupabaseGameServiceClient::subscribedChannels() const {
    return stateManager_->subscribedChannels();
}

SupabaseConnectionState SupabaseGameServiceClient::connectionState() const {
    return stateManager_->connectionState();
}

// MARK: - Request conventions

QUrl SupabaseGameServiceClient::endpointAppending(std::string_view path) const {
    QUrl url = config_.endpointURL;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    url.setPath(base + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid() || url.isRelative()) throw urlError(URLErrorCode::badURL);
    return url;
}

QUrl SupabaseGameServiceClient::restURL(std::string_view table, const QueryItems& queryItems) const {
    QUrl url = endpointAppending("rest/v1/" + std::string(table));
    if (!queryItems.empty()) url.setQuery(QString::fromLatin1(rest::encodeQuery(queryItems)), QUrl::StrictMode);
    if (!url.isValid()) throw urlError(URLErrorCode::badURL);
    return url;
}

QUrl SupabaseGameServiceClient::procedureURL(std::string_view name) const {
    return endpointAppending("rest/v1/rpc/" + std::string(name));
}

QNetworkReply* SupabaseGameServiceClient::startRequest(const Request& request) {
    QNetworkRequest networkRequest(request.url);
    const QByteArray key = QByteArray::fromStdString(config_.anonKey);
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

HTTPAnswer SupabaseGameServiceClient::answerOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) return HTTPAnswer{status.toInt(), reply.readAll()};
    if (reply.error() == QNetworkReply::NoError) return HTTPAnswer{std::nullopt, reply.readAll()};
    throw transportError(reply.error());
}

QCoro::Task<HTTPAnswer> SupabaseGameServiceClient::send(Request request) {
    QNetworkReply* reply = startRequest(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    co_return answerOf(*reply);
}

// These three build their request before anything is awaited (and so throw a URL error synchronously); the
// request goes to send() as a named value because GCC 12 destroys a braced temporary argument of a coroutine
// call inside co_await twice.
QCoro::Task<HTTPAnswer> SupabaseGameServiceClient::get(const std::string& table, const QueryItems& queryItems,
                                                       double timeoutSeconds) {
    Request request{"GET", restURL(table, queryItems), std::nullopt, timeoutSeconds, false};
    return send(std::move(request));
}

QCoro::Task<HTTPAnswer> SupabaseGameServiceClient::remove(const std::string& table, const QueryItems& queryItems,
                                                          double timeoutSeconds) {
    Request request{"DELETE", restURL(table, queryItems), std::nullopt, timeoutSeconds, false};
    return send(std::move(request));
}

QCoro::Task<HTTPAnswer> SupabaseGameServiceClient::upsert(const std::string& table, const std::string& conflictColumn,
                                                          QByteArray body, double timeoutSeconds) {
    const QueryItems query{{"on_conflict", conflictColumn}};
    Request request{"POST", restURL(table, query), std::move(body), timeoutSeconds, true};
    return send(std::move(request));
}

// MARK: - Answer checks

void SupabaseGameServiceClient::validateHTTPResponse(const HTTPAnswer& answer) {
    if (!answer.statusCode) throw urlError(URLErrorCode::badServerResponse);
    const int status = *answer.statusCode;
    if (status >= 200 && status <= 299) return;
    const auto text = rest::utf8Text(answer.body);
    const std::string trimmed = text ? text::trimWhitespaceAndNewlines(*text) : std::string();
    std::string message = "HTTP " + std::to_string(status);
    if (!trimmed.empty()) message += ": " + trimmed;
    throw BackendError(BackendError::supabaseDomain, status, message);
}

bool SupabaseGameServiceClient::isDisplayNameUniqueViolation(const HTTPAnswer& answer) {
    if (!answer.statusCode || (*answer.statusCode != 409 && *answer.statusCode != 400)) return false;
    const std::string body = text::lowercased(rest::utf8Text(answer.body).value_or(std::string()));
    const auto contains = [&body](std::string_view marker) { return body.find(marker) != std::string::npos; };
    return contains("23505") || contains("idx_players_unique_username_ci") ||
           (contains("duplicate key") && contains("username"));
}

// MARK: - Shared pieces

namespace rest {

std::optional<std::string> utf8Text(const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text.toStdString();
}

QByteArray encodeQuery(const QueryItems& items) {
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty()) query += '&';
        query += QByteArray::fromStdString(name).toPercentEncoding();
        query += '=';
        query += QByteArray::fromStdString(value).toPercentEncoding();
    }
    return query;
}

std::string inFilter(const std::vector<std::string>& values) {
    std::string out = "in.(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += '"';
        for (const char c : values[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + ")";
}

void requireLogicTreeIdentifier(const std::string& identifier) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == ':' || c == '.';
    };
    if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), allowed))
        throw urlError(URLErrorCode::badURL, "The identifier \"" + identifier +
                                                 "\" cannot be used in a backend filter.");
}

std::string eitherColumnEquals(std::string_view columnA, std::string_view columnB, const std::string& identifier) {
    requireLogicTreeIdentifier(identifier);
    return "(" + std::string(columnA) + ".eq." + identifier + "," + std::string(columnB) + ".eq." + identifier + ")";
}

QByteArray body(const Json& json) {
    try {
        return QByteArray::fromStdString(json.dump());
    } catch (const Json::exception&) {
        // Text that is not UTF-8 has no JSON form: fail as a request that could not be formed.
        throw urlError(URLErrorCode::unknown, "The request body could not be encoded.");
    }
}

QueryItems shardQuery(const HexShardID& shard) { return {{"shard_id", "eq." + shard.description()}, {"select", "*"}}; }

bool hasStatus(const HTTPAnswer& answer, std::initializer_list<int> statuses) {
    if (!answer.statusCode) return false;
    return std::find(statuses.begin(), statuses.end(), *answer.statusCode) != statuses.end();
}

} // namespace rest

} // namespace tessavo
