/*
 * Carries out the table operations of the in-memory backend on the client's state manager. A
 * query's filters become one condition that is tested against the JSON form of each row; reads
 * then apply the limit and fill the vector the caller passed in, so the answer itself has no body.
 * Reads and upserts find their table by the type held in the variant, while deletes go by the
 * table's name. Tiles and events have their own paths because they are not kept as keyed rows.
 */
#include "Backend/MockRowStore.h"

#include "Backend/BackendRowCoding.h"
#include "Foundation/Numbers.h"
#include "Foundation/Variant.h"
#include "Models/PlayerDisplayNameValidator.h"

#include <algorithm>

namespace tessavo {

namespace {

// Rows are handed over through the caller's vector, which is why even a successful read has an
// empty body.
const HTTPAnswer kRead{200, {}};
const HTTPAnswer kWritten{201, {}};
const HTTPAnswer kDeleted{204, {}};

// The text a filter value is compared with: a text column as it is, any other value in its JSON form; none for
// a column that is missing or null.
std::optional<std::string> columnText(const Json& row, const std::string& column) {
    const auto it = row.find(column);
    if (it == row.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A missing or null column has no text and so equals nothing. Numbers and booleans match by their
// JSON text: a q of 3 meets the filter value "3". Except for notNull and oneOf, a filter must hold
// at least one value, as front() is read unchecked.
bool meets(const Json& row, const RowFilter& filter) {
    const auto text = columnText(row, filter.column);
    switch (filter.kind) {
    case RowFilter::Kind::equals: return text == filter.values.front();
    case RowFilter::Kind::oneOf:
        return text && std::find(filter.values.begin(), filter.values.end(), *text) != filter.values.end();
    case RowFilter::Kind::notNull: return text.has_value();
    case RowFilter::Kind::eitherEquals:
        return text == filter.values.front() || columnText(row, filter.otherColumn) == filter.values.front();
    }
    return false;
}

// The query's filters as a condition on rows (empty when there are none), leaving out those on `skipped`.
template <typename Row>
ClientStateManager::MockRowCondition<Row> conditionOf(const RowQuery& query, std::string_view skipped = {}) {
    // The filters are copied because the returned condition may outlive the query.
    std::vector<RowFilter> filters;
    for (const auto& filter : query.filters)
        if (filter.column != skipped) filters.push_back(filter);
    // An empty condition converts to false, which lets callers see that there is nothing to test.
    if (filters.empty()) return {};
    return [filters = std::move(filters)](const Row& row) {
        // Converted once per row and shared by all filters, which must all hold.
        const Json form = row;
        return std::all_of(filters.begin(), filters.end(), [&](const RowFilter& f) { return meets(form, f); });
    };
}

template <typename Row>
std::vector<Row> limited(std::vector<Row> rows, const RowQuery& query) {
    // Without a limit all rows pass; a negative one counts as 0 and gives none. The cut keeps the
    // front, so filtering and sorting have to come first.
    if (query.limit) {
        const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(*query.limit, 0));
        if (rows.size() > limit) rows.resize(limit);
    }
    return rows;
}

// `skipped` names the column the caller has already dealt with when it chose the rows.
template <typename Row>
void keepMeeting(std::vector<Row>& rows, const RowQuery& query, std::string_view skipped) {
    if (const auto condition = conditionOf<Row>(query, skipped)) std::erase_if(rows, std::not_fn(condition));
}

SupabaseHexTileRow seedTileRow(const HexShardID& shard) {
    const std::int64_t q = HexShardID::shardSpan * shard.shardQ;
    const std::int64_t r = HexShardID::shardSpan * shard.shardR;
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, r), q, r, shard.description(), std::nullopt, 1,
                              "Grasslands", std::nullopt, 1, 0, 0, {}, false, 0, 1, std::nullopt, std::nullopt,
                              std::nullopt);
}

} // namespace

// Both references are kept, so the state manager and the clock must outlive the store.
MockRowStore::MockRowStore(ClientStateManager& state, const Clock& clock) : state_(state), clock_(clock) {}

// MARK: - Reads

std::vector<SupabaseHexTileRow> MockRowStore::tileRows(const RowQuery& query) {
    std::vector<SupabaseHexTileRow> rows;
    // An equality on the shard takes precedence over a list of shards; with neither, the tiles of
    // all shards are the starting set.
    if (const auto key = query.equalTo("shard_id")) {
        const HexShardID shard = rowcoding::parseShardKey(*key);
        if (auto stored = state_.getMockTiles(shard)) {
            rows = std::move(*stored);
        } else {
            rows = {seedTileRow(shard)};
            // The seed is stored, not just returned, so that later reads and writes meet the same
            // tile. This happens before the other filters run, so even a query that rejects the
            // seed leaves it behind.
            state_.setMockTiles(rows, shard);
        }
    } else if (const RowFilter* among = query.filterOn("shard_id", RowFilter::Kind::oneOf)) {
        // Shards without stored tiles are passed over here and not seeded.
        for (const auto& key : among->values)
            if (auto stored = state_.getMockTiles(rowcoding::parseShardKey(key)))
                rows.insert(rows.end(), stored->begin(), stored->end());
    } else {
        rows = state_.allMockTiles();
    }
    keepMeeting(rows, query, "shard_id");
    return rows;
}

std::vector<SupabaseShardEventRow> MockRowStore::eventRows(const RowQuery& query) const {
    std::vector<RegionShardEvent> events = state_.recordedEvents();
    if (const auto key = query.equalTo("shard_id"))
        std::erase_if(events, [&](const RegionShardEvent& e) { return e.shardID.description() != *key; });
    if (query.order) {
        const bool descending = query.order->descending;
        // Stable, so events with equal times keep their recorded order in both directions: A and B
        // at 10 and C at 20 come out descending as C, A, B.
        std::stable_sort(events.begin(), events.end(), [=](const RegionShardEvent& a, const RegionShardEvent& b) {
            return descending ? a.timestamp > b.timestamp : a.timestamp < b.timestamp;
        });
    }
    std::vector<SupabaseShardEventRow> rows(events.begin(), events.end());
    keepMeeting(rows, query, "shard_id");
    return rows;
}

QCoro::Task<HTTPAnswer> MockRowStore::selectInto(BackendTableName, RowQuery query, double, RowsOut rows) {
    // The pointer type alone selects the rows, and the table name is ignored. The exact overloads
    // win over the generic one at the end, which serves the tables kept as keyed rows. The vectors
    // for camps and patrols are left as they were passed in.
    std::visit(Overloaded{
                   [&](std::vector<SupabaseHexTileRow>* out) { *out = limited(tileRows(query), query); },
                   [&](std::vector<SupabaseShardEventRow>* out) { *out = limited(eventRows(query), query); },
                   [&](std::vector<SupabasePlayerNameRow>* out) {
                       // Filters run on the full player row, so a query may test columns that the
                       // name row does not carry. Matches are appended, whereas the other branches
                       // replace the vector's content.
                       for (auto& row : limited(state_.mockRows(conditionOf<SupabasePlayerRow>(query)), query))
                           out->push_back(SupabasePlayerNameRow{std::move(row.id), std::move(row.username)});
                   },
                   [](std::vector<SupabaseRaiderCampRow>*) {},
                   [](std::vector<SupabaseRaiderPatrolRow>*) {},
                   [&](auto* out) {
                       using Row = typename std::decay_t<decltype(*out)>::value_type;
                       *out = limited(state_.mockRows(conditionOf<Row>(query)), query);
                   },
               },
               rows);
    co_return kRead;
}

// Succeeds for any table and query without looking at the state.
QCoro::Task<HTTPAnswer> MockRowStore::probe(BackendTableName, RowQuery, double) { co_return kRead; }

// MARK: - Writes

HTTPAnswer MockRowStore::writePlayer(const SupabasePlayerUpsert& write) {
    const auto existing = state_.mockRows<SupabasePlayerRow>();
    // Checked before anything is stored, so a refused write leaves the state unchanged.
    if (!PlayerDisplayNameValidator::isUnique(write.username, takenUsernames(existing, write.id)))
        return HTTPAnswer{409, R"({"code":"23505","message":"duplicate key value violates unique constraint )"
                               R"(\"idx_players_unique_username_ci\""})"};
    // The written karma wins, then the stored one; a new player without either starts at 0.
    std::int64_t karma = 0;
    if (write.diplomacyKarma) {
        karma = *write.diplomacyKarma;
    } else {
        for (const auto& row : existing)
            if (row.id == write.id) karma = row.diplomacyKarma;
    }
    // The clear flag wins over a coordinate given in the same write.
    const bool keepsHome = !write.clearHomeCoordinate && write.homeCoordinate;
    const ResourceBundle bundle = write.resources.value_or(ResourceBundle());
    // The whole row is rebuilt. Karma is clamped whether it came from the write or the stored row,
    // and the time is the store's clock.
    state_.putMockRow(SupabasePlayerRow(
        write.id, write.username, write.gameCenterId, write.factionName, write.colorHex, false, write.reserveHX,
        bundle[ResourceType::wood], bundle[ResourceType::stone], bundle[ResourceType::water],
        keepsHome ? std::optional(write.homeCoordinate->q) : std::nullopt,
        keepsHome ? std::optional(write.homeCoordinate->r) : std::nullopt, write.isPrivacySafe,
        clampValue(karma, SupabasePlayerRow::minKarma, SupabasePlayerRow::maxKarma), clock_.now()));
    return kWritten;
}

// Every table keeps every column, whichever columns the write names.
QCoro::Task<HTTPAnswer> MockRowStore::upsertRow(BackendTableName, RowWrite row, RowColumns, double) {
    // The variant's type selects the table, so the table name and the column list are not
    // consulted.
    co_return std::visit(Overloaded{
                             [&](const SupabaseHexTileRow& tile) {
                                 state_.setMockTile(tile);
                                 return kWritten;
                             },
                             [&](const SupabasePlayerUpsert& write) { return writePlayer(write); },
                             [&](const auto& keyed) {
                                 state_.putMockRow(keyed);
                                 return kWritten;
                             },
                         },
                         row);
}

// The event was recorded when it was published.
QCoro::Task<HTTPAnswer> MockRowStore::insert(BackendTable<SupabaseShardEventRow>, SupabaseShardEventRow, double) {
    co_return kWritten;
}

// The result tells whether the table's name matched, not whether any row was erased.
template <typename Row>
bool MockRowStore::eraseKeyedRows(BackendTable<Row> keyed, BackendTableName table, const RowQuery& query) {
    if (keyed.name != table.name) return false;
    state_.eraseMockRows<Row>(conditionOf<Row>(query));
    return true;
}

QCoro::Task<HTTPAnswer> MockRowStore::remove(BackendTableName table, RowQuery query, double) {
    if (table.name == tables::hexTiles.name) {
        const auto shardKey = query.equalTo("shard_id");
        // A lone shard equality drops the shard's table as a whole. With further filters the rows
        // are tested one by one, and the shard filter is then compared with each row's own shard
        // text.
        if (shardKey && query.filters.size() == 1)
            state_.deleteMockTileShard(rowcoding::parseShardKey(*shardKey));
        else
            state_.eraseMockTiles(conditionOf<SupabaseHexTileRow>(query));
    } else if (table.name == tables::shardEvents.name) {
        auto condition = conditionOf<SupabaseShardEventRow>(query);
        // The filters name columns of the row form, so each event is converted before the test.
        // The lambda refers to the local condition and must not be kept beyond this call.
        state_.eraseRecordedEvents(
            condition ? [&condition](const RegionShardEvent& e) { return condition(SupabaseShardEventRow(e)); }
                      : ClientStateManager::MockRowCondition<RegionShardEvent>{});
    } else if (table.name == tables::actionIdempotencyLog.name) {
        // The acknowledgements are kept per player; the log is emptied for one player or as a whole.
        state_.forgetMockAcks(query.equalTo("player_id"));
    } else {
        // Used for its short circuit: the first table whose name matches ends the chain. A name
        // that matches none erases nothing and still gets the 204.
        eraseKeyedRows(tables::players, table, query) || eraseKeyedRows(tables::diplomaticRelations, table, query) ||
            eraseKeyedRows(tables::tradeRoutes, table, query) ||
            eraseKeyedRows(tables::alliedTroopLoans, table, query) ||
            eraseKeyedRows(tables::tileTradeOffers, table, query) || eraseKeyedRows(tables::worldShards, table, query);
    }
    co_return kDeleted;
}

} // namespace tessavo
