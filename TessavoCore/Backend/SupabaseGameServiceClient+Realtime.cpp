/*
 * Ties shard subscriptions to the live transport and provides the reads its polling loop is built
 * on. A subscription with a handler registers it, then opens a websocket and starts polling, and
 * gives both to the state manager to keep with the shard. A polling read comes in two halves: one
 * starts the request, and the other checks and decodes the finished reply.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/PostgresDateFormatterBox.h"
#include "Backend/RealtimeChannel.h"
#include "Backend/SupabaseRest.h"
#include "Backend/SupabaseRestTransport.h"

#include <QNetworkReply>

namespace tessavo {

// This overload passes no handler and starts no network loop, whatever the configuration.
void SupabaseGameServiceClient::subscribe(HexShardID to) {
    stateManager_->subscribe(to, to.description(), std::nullopt);
}

void SupabaseGameServiceClient::subscribe(const HexShardID& to, ShardEventHandler handler) {
    // Registered before any transport starts, so the first event to arrive already finds its
    // handler.
    stateManager_->subscribe(to, to.description(), std::move(handler));
    // The mock backend has no change feed: its events reach the listeners as they are published.
    if (config_.isMockTransport || !config_.isRealtimeEnabled) return;
    auto webSocketTask = makeRealtimeWebSocketTask(to);
    auto pollingTask = startLiveRealtimeTransport(to);
    stateManager_->registerNetworkLoops(to, std::move(pollingTask), std::move(webSocketTask));
}

void SupabaseGameServiceClient::unsubscribe(const HexShardID& from) {
    stateManager_->unsubscribe(from, from.description());
}

void SupabaseGameServiceClient::setBackgroundPollingPaused(bool paused) { stateManager_->setPollingPaused(paused); }

std::shared_ptr<ShardPollingLoop> SupabaseGameServiceClient::startLiveRealtimeTransport(const HexShardID& shard) {
    return ShardPollingLoop::start(*this, shard, realtimeIntervals_.polling);
}

std::shared_ptr<ShardRealtimeSocket> SupabaseGameServiceClient::makeRealtimeWebSocketTask(const HexShardID& shard) {
    const auto url = realtime::webSocketURL(config_.endpointURL, config_.anonKey);
    // Without a URL subscribe() registers a null socket, and the shard is served by polling alone.
    if (!url) return nullptr;
    return ShardRealtimeSocket::open(*this, shard, *url, realtimeIntervals_.heartbeat);
}

QNetworkReply* SupabaseGameServiceClient::startRecentShardEventsRead(const HexShardID& shard, Date from) {
    const QueryItems query{{"shard_id", "eq." + shard.description()},
                           {"created_at", "gte." + PostgresDateFormatterBox::shared().isoFractionalString(from)},
                           {"order", "created_at.asc"},
                           {"limit", std::to_string(ShardEventCursor::pageSize)}};
    // A page of twenty events is read on this thread: it may weigh what a few rows can.
    const SupabaseRestTransport::Request request{"GET",          rest_->restURL(tables::shardEvents.name, query),
                                                 std::nullopt,   timeouts_.poll,
                                                 false,          SupabaseRestTransport::fewRowsBodyLimit};
    return rest_->start(request);
}

std::vector<SupabaseShardEventRow> SupabaseGameServiceClient::finishRecentShardEventsRead(QNetworkReply& reply) {
    const HTTPAnswer answer = SupabaseRestTransport::answerOf(reply);
    // The status is checked first, so an error body is never decoded as event rows.
    validateHTTPResponse(answer);
    return rest::decodeShardEventRows(answer.body, now(), *random_);
}

RegionShardEvent SupabaseGameServiceClient::makeSyncTick(const HexShardID& shard) {
    return RegionShardEvent{UUID::generate(*random_), now(), shard, std::nullopt, "shardSyncTick", "shardSyncTick",
                            std::nullopt};
}

} // namespace tessavo
