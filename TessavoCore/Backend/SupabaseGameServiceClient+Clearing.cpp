/*
 * Stops the network loops and deletes backend rows, either those of one player or those of the
 * whole world. Deletes run one after another, each awaited before the next, with no transaction
 * around them, so an exception keeps the later steps from running and leaves the earlier deletes
 * in place. Tiles go first and players last in both wipes.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"
#include "Foundation/Text.h"

namespace tessavo {

void SupabaseGameServiceClient::disconnectAllShards() { stateManager_->stopAllNetworkLoops(); }

QCoro::Task<void> SupabaseGameServiceClient::deleteRowsStrict(BackendTableName table, RowQuery query) {
    validateHTTPResponse(co_await rows_->remove(table, std::move(query), timeouts_.standard));
}

// A 404 counts as done. A 400 does so only if its body names a missing table; the body is
// lowercased first, so "PGRST205" matches the marker "pgrst205". A body that is not UTF-8 reads as
// empty, matches nothing and goes on to the ordinary validation, as do all other answers.
QCoro::Task<void> SupabaseGameServiceClient::deleteRowsAllowingMissingTable(BackendTableName table, RowQuery query) {
    const HTTPAnswer answer = co_await rows_->remove(table, std::move(query), timeouts_.standard);
    if (rest::hasStatus(answer, {404})) co_return;
    if (rest::hasStatus(answer, {400})) {
        const std::string body = text::lowercased(rest::utf8Text(answer.body).value_or(std::string()));
        for (const std::string_view marker : {"42p01", "pgrst205", "does not exist", "could not find the table"})
            if (body.find(marker) != std::string::npos) co_return;
    }
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::clearPlayerBackendData(std::string playerID) {
    // Refers to the by-value parameter, which lives in the coroutine frame and so survives each
    // suspension.
    const std::string& p = playerID;
    // The two-column filters match the player on either side, so relations, routes, loans and
    // offers started by others go too.
    const std::pair<BackendTableName, RowQuery> tolerant[] = {
        {tables::diplomaticRelations, {.filters = {RowFilter::eitherEquals("faction_a", "faction_b", p)}}},
        {tables::tradeRoutes, {.filters = {RowFilter::eitherEquals("owner_id", "partner_id", p)}}},
        {tables::alliedTroopLoans, {.filters = {RowFilter::eitherEquals("lender_id", "borrower_id", p)}}},
        {tables::tileTradeOffers, {.filters = {RowFilter::eitherEquals("proposer_id", "recipient_id", p)}}},
        {tables::actionIdempotencyLog, {.filters = {RowFilter::equals("player_id", p)}}},
    };
    // The identifier goes into logic trees; refuse it before the first delete rather than halfway.
    for (const auto& [table, query] : tolerant) rows_->checkQuery(query);
    co_await deleteTiles(p);
    for (const auto& [table, query] : tolerant) co_await deleteRowsAllowingMissingTable(table, query);
    co_await deletePlayer(p);
}

QCoro::Task<void> SupabaseGameServiceClient::resetEntireServerWorld() {
    static constexpr BackendTableName steps[] = {
        tables::hexTiles,         tables::diplomaticRelations, tables::tradeRoutes,
        tables::alliedTroopLoans, tables::tileTradeOffers,     tables::raiderPatrols,
        tables::raiderCamps,      tables::shardEvents,         tables::actionIdempotencyLog,
        tables::worldShards,      tables::hexShards,           tables::players,
    };
    for (const BackendTableName& table : steps) {
        // A whole-table delete is expressed as a filter on the table's own key column, true for
        // each row where that key is set.
        RowQuery query{.filters = {RowFilter::notNull(std::string(table.key))}};
        // Only the tiles and the players must be there; the other tables are optional.
        if (table.name == tables::hexTiles.name || table.name == tables::players.name)
            co_await deleteRowsStrict(table, std::move(query));
        else
            co_await deleteRowsAllowingMissingTable(table, std::move(query));
    }
}

} // namespace tessavo
