/*
 * Reads a shard's stored events and publishes new ones, with the local listeners served before the
 * backend.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include <algorithm>

namespace tessavo {

QCoro::Task<std::vector<SupabaseShardEventRow>> SupabaseGameServiceClient::fetchShardEvents(HexShardID in,
                                                                                            std::int64_t limit) {
    // A limit of 0 or -5 becomes 1, so the request asks for at least one row.
    RowQuery query{.filters = {RowFilter::equals("shard_id", in.description())},
                   .columns = "*",
                   .order = RowOrder{"created_at", true},
                   .limit = std::max<std::int64_t>(limit, 1)};
    co_return requiredRows(co_await rows_->select(tables::shardEvents, std::move(query), timeouts_.shardRead));
}

QCoro::Task<void> SupabaseGameServiceClient::publishShardEvent(RegionShardEvent event) {
    // The listeners run before the insert, so a failed insert cannot keep the event from them.
    for (const auto& listener : stateManager_->recordEventAndGetListeners(event)) listener(event);
    if (!config_.isRealtimeEnabled) co_return;
    SupabaseShardEventRow row(event);
    validateHTTPResponse(co_await rows_->insert(tables::shardEvents, std::move(row), timeouts_.standard));
}

} // namespace tessavo
