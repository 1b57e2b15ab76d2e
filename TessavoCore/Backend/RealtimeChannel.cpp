#include "Backend/RealtimeChannel.h"

#include "Backend/PostgresDateFormatterBox.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseRestTransport.h"
#include "Foundation/Json.h"

#include <QNetworkReply>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

int milliseconds(double seconds) {
    return static_cast<int>(std::clamp<double>(std::llround(seconds * 1000), 0, 24.0 * 3600 * 1000));
}

// How long a closed websocket may wait for the server's half of the closing handshake.
constexpr int kClosingHandshakeMilliseconds = 5000;

// The time a read's bound stands for once sent: the read writes it to the millisecond, rounded down.
Date asSent(Date date) {
    const auto& formatter = PostgresDateFormatterBox::shared();
    return formatter.parse(formatter.isoFractionalString(date)).value_or(date);
}

// The first millisecond after the one the date falls in (half a millisecond over, so rounding cannot hold it back).
Date nextMillisecond(Date date) { return asSent(asSent(date).addingTimeInterval(0.0015)); }

} // namespace

namespace realtime {

std::optional<QUrl> webSocketURL(const QUrl& endpoint, const std::string& anonKey) {
    if (!endpoint.isValid()) return std::nullopt;
    QUrl url = endpoint;
    url.setScheme(endpoint.scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    // Below the endpoint's own path, as the REST requests are: a backend behind a path prefix serves both there.
    QString path = endpoint.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("realtime/v1/websocket"));
    url.setQuery(QString::fromLatin1(rest::encodeQuery({{"apikey", anonKey}, {"vsn", "1.0.0"}})), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::string joinFrame(const std::string& table, std::int64_t ref) {
    Json change = Json::object();
    change["event"] = "*";
    change["schema"] = "public";
    change["table"] = table;
    Json config = Json::object();
    config["postgres_changes"] = Json::array({change});
    Json payload = Json::object();
    payload["config"] = config;
    Json frame = Json::object();
    frame["topic"] = "realtime:public:" + table;
    frame["event"] = "phx_join";
    frame["payload"] = payload;
    frame["ref"] = std::to_string(ref);
    return frame.dump();
}

std::string heartbeatFrame(std::int64_t ref) {
    Json frame = Json::object();
    frame["topic"] = "phoenix";
    frame["event"] = "heartbeat";
    frame["payload"] = Json::object();
    frame["ref"] = std::to_string(ref);
    return frame.dump();
}

bool isChangeMessage(std::string_view text) {
    for (const std::string_view marker : {"postgres_changes", "\"INSERT\"", "\"UPDATE\"", "\"DELETE\""})
        if (text.find(marker) != std::string_view::npos) return true;
    return false;
}

} // namespace realtime

// MARK: - Polling cursor

ShardEventCursor::ShardEventCursor(Date subscribedAt) : subscribedAt_(subscribedAt), newestSeen_(subscribedAt) {}

Date ShardEventCursor::lowestReadFrom() const {
    return std::max(subscribedAt_, newestSeen_.addingTimeInterval(-lookBackSeconds));
}

Date ShardEventCursor::readFrom() const {
    return continueFrom_ ? std::max(*continueFrom_, subscribedAt_) : lowestReadFrom();
}

std::vector<SupabaseShardEventRow> ShardEventCursor::take(std::vector<SupabaseShardEventRow> rows) {
    const bool fullPage = rows.size() >= pageSize;
    const Date first = rows.empty() ? newestSeen_ : rows.front().createdAt;
    const Date last = rows.empty() ? newestSeen_ : rows.back().createdAt;
    std::vector<SupabaseShardEventRow> fresh;
    for (auto& row : rows) {
        newestSeen_ = std::max(newestSeen_, row.createdAt);
        if (row.createdAt <= subscribedAt_ || !delivered_.emplace(row.id, row.createdAt).second) continue;
        fresh.push_back(std::move(row));
    }
    if (!fullPage)
        continueFrom_.reset();
    else if (fresh.empty() && asSent(first) == asSent(last))
        continueFrom_ = nextMillisecond(last);
    else
        continueFrom_ = last;
    // No later read starts below this, so rows under it cannot come back.
    const Date forgetBelow = asSent(lowestReadFrom());
    std::erase_if(delivered_, [&](const auto& entry) { return entry.second < forgetBelow; });
    return fresh;
}

// MARK: - Polling loop

ShardPollingLoop::ShardPollingLoop(SupabaseGameServiceClient& client, HexShardID shard, double intervalSeconds)
    : client_(&client), shard_(shard), channel_(shard.description()), cursor_(client.now()) {
    timer_.setSingleShot(true);
    timer_.setInterval(milliseconds(intervalSeconds));
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { runCycle(); });
}

std::shared_ptr<ShardPollingLoop> ShardPollingLoop::start(SupabaseGameServiceClient& client, HexShardID shard,
                                                          double intervalSeconds) {
    std::shared_ptr<ShardPollingLoop> loop(new ShardPollingLoop(client, shard, intervalSeconds),
                                           [](ShardPollingLoop* p) { p->deleteLater(); });
    loop->timer_.start();
    return loop;
}

ShardPollingLoop::~ShardPollingLoop() { cancel(); }

void ShardPollingLoop::cancel() {
    cancelled_ = true;
    timer_.stop();
    if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void ShardPollingLoop::runCycle() {
    const auto self = shared_from_this();
    if (cancelled_) return;
    ClientStateManager& state = *client_->stateManager_;
    if (!state.isSubscribed(channel_)) {
        cancel();
        return;
    }
    if (state.isPollingPaused()) {
        timer_.start();
        return;
    }
    try {
        reply_ = client_->startRecentShardEventsRead(shard_, cursor_.readFrom());
    } catch (const std::exception&) {
        deliver({client_->makeSyncTick(shard_)});
        if (!cancelled_) timer_.start();
        return;
    }
    QNetworkReply* reply = reply_;
    // Queued, so that a listener may destroy the client (and with it the reply) without pulling the reply
    // away under its own signal.
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] { finishCycle(reply); },
                     Qt::QueuedConnection);
}

void ShardPollingLoop::finishCycle(QNetworkReply* reply) {
    // A cancelled loop has already let go of its reply.
    if (cancelled_ || reply != reply_) return;
    const auto self = shared_from_this();
    reply_ = nullptr;
    reply->deleteLater();
    std::vector<RegionShardEvent> events;
    try {
        // A failed read leaves the cursor alone: its rows come again with the next read.
        for (const auto& row : cursor_.take(client_->finishRecentShardEventsRead(*reply)))
            events.push_back(row.toRegionShardEvent());
    } catch (const std::exception&) {
        // Any failure of the read stands for "something may have changed": the listener pulls.
    }
    // Rows all handed on before count as none.
    if (events.empty()) events.push_back(client_->makeSyncTick(shard_));
    deliver(events);
    if (!cancelled_) timer_.start();
}

void ShardPollingLoop::deliver(const std::vector<RegionShardEvent>& events) {
    // Taken once: a listener that re-subscribes or unsubscribes does not change this delivery.
    const auto listeners = client_->stateManager_->listeners(shard_);
    for (const auto& event : events)
        for (const auto& listener : listeners) listener(event);
}

// MARK: - Realtime websocket

ShardRealtimeSocket::ShardRealtimeSocket(SupabaseGameServiceClient& client, HexShardID shard, double heartbeatSeconds)
    : client_(&client), shard_(shard), channel_(shard.description()), socket_(new QWebSocket()) {
    heartbeat_.setInterval(milliseconds(heartbeatSeconds));
    // A change message carries one row: a message past a row's worth of text closes the connection.
    socket_->setMaxAllowedIncomingMessageSize(SupabaseRestTransport::fewRowsBodyLimit);
    socket_->setMaxAllowedIncomingFrameSize(SupabaseRestTransport::fewRowsBodyLimit);
    QObject::connect(&heartbeat_, &QTimer::timeout, this, [this] {
        if (!socket_) {
            heartbeat_.stop();
            return;
        }
        send(realtime::heartbeatFrame(++heartbeatRef_));
    });
    QObject::connect(socket_, &QWebSocket::connected, this, [this] { sendPending(); });
    QObject::connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& m) { onText(m); });
    QObject::connect(socket_, &QWebSocket::disconnected, this, [this] { endReceiving(); });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) { endReceiving(); });
    // Data frames carry nothing the client reads.
}

std::shared_ptr<ShardRealtimeSocket> ShardRealtimeSocket::open(SupabaseGameServiceClient& client, HexShardID shard,
                                                               const QUrl& url, double heartbeatSeconds) {
    std::shared_ptr<ShardRealtimeSocket> socket(new ShardRealtimeSocket(client, shard, heartbeatSeconds),
                                                [](ShardRealtimeSocket* p) { p->deleteLater(); });
    socket->socket_->open(url);
    for (std::size_t i = 0; i < realtime::joinedTables.size(); ++i)
        socket->send(realtime::joinFrame(realtime::joinedTables[i], static_cast<std::int64_t>(i) + 1));
    socket->heartbeat_.start();
    return socket;
}

ShardRealtimeSocket::~ShardRealtimeSocket() { close(QWebSocketProtocol::CloseCodeNormal); }

void ShardRealtimeSocket::send(const std::string& frame) {
    if (!socket_) return;
    const QString text = QString::fromStdString(frame);
    switch (socket_->state()) {
    case QAbstractSocket::ConnectedState: socket_->sendTextMessage(text); break;
    case QAbstractSocket::UnconnectedState:
        // Before the connection starts, or after it failed: a failed send is ignored.
        if (!receiving_) break;
        [[fallthrough]];
    default: pending_.push_back(text); break;
    }
}

void ShardRealtimeSocket::sendPending() {
    for (const auto& text : std::exchange(pending_, {}))
        if (socket_) socket_->sendTextMessage(text);
}

void ShardRealtimeSocket::onText(const QString& message) {
    if (!receiving_) return;
    const auto self = shared_from_this();
    if (!client_->stateManager_->isSubscribed(channel_)) {
        endReceiving();
        return;
    }
    if (!realtime::isChangeMessage(message.toStdString())) return;
    const RegionShardEvent tick = client_->makeSyncTick(shard_);
    for (const auto& listener : client_->stateManager_->listeners(shard_)) listener(tick);
}

void ShardRealtimeSocket::endReceiving() {
    receiving_ = false;
    heartbeat_.stop();
    pending_.clear();
}

void ShardRealtimeSocket::close(QWebSocketProtocol::CloseCode code) {
    endReceiving();
    QWebSocket* socket = std::exchange(socket_, nullptr);
    if (!socket) return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Kept until the server has answered the close (or the wait is over), so the close frame is not lost.
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close(code);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        QTimer::singleShot(kClosingHandshakeMilliseconds, socket, &QObject::deleteLater);
}

} // namespace tessavo
