#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"

#include <algorithm>

namespace tessavo {

QCoro::Task<std::vector<SupabaseShardEventRow>> SupabaseGameServiceClient::fetchShardEvents(HexShardID in,
                                                                                            std::int64_t limit) {
    const std::int64_t count = std::max<std::int64_t>(limit, 1);
    if (config_.isMockTransport) {
        std::vector<RegionShardEvent> events = stateManager_->recordedEvents();
        std::erase_if(events, [&](const RegionShardEvent& e) { return !(e.shardID == in); });
        std::stable_sort(events.begin(), events.end(),
                         [](const RegionShardEvent& a, const RegionShardEvent& b) { return a.timestamp > b.timestamp; });
        if (static_cast<std::int64_t>(events.size()) > count) events.resize(static_cast<std::size_t>(count));
        std::vector<SupabaseShardEventRow> rows;
        for (const auto& event : events) rows.emplace_back(event);
        co_return rows;
    }
    const QueryItems query{{"shard_id", "eq." + in.description()},
                           {"select", "*"},
                           {"order", "created_at.desc"},
                           {"limit", std::to_string(count)}};
    const HTTPAnswer answer = co_await get("shard_events", query, timeouts_.shardRead);
    validateHTTPResponse(answer);
    const Date readAt = now();
    co_return rest::decodeRows<SupabaseShardEventRow>(
        answer.body, [&](const Json& json) { return SupabaseShardEventRow::decode(json, readAt, *random_); });
}

QCoro::Task<void> SupabaseGameServiceClient::publishShardEvent(RegionShardEvent event) {
    for (const auto& listener : stateManager_->recordEventAndGetListeners(event)) listener(event);
    if (config_.isMockTransport || !config_.isRealtimeEnabled) co_return;
    SupabaseShardEventRow row(event);
    co_await postRemoteShardEvent(std::move(row));
}

QCoro::Task<void> SupabaseGameServiceClient::postRemoteShardEvent(SupabaseShardEventRow row) {
    Request request{"POST", endpointAppending("rest/v1/shard_events"), rest::body(Json(row)), timeouts_.standard, false};
    validateHTTPResponse(co_await send(std::move(request)));
}

} // namespace tessavo
