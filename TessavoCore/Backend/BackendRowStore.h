#pragma once

// The tables and procedures of the multiplayer backend as the client uses them: reads with conditions,
// upserts merging on the table's key, inserts, deletes and procedure calls. RestRowStore speaks to the hosted
// backend; MockRowStore answers from the in-memory tables of the mock backend. The client picks one from its
// configuration, so that each of its table operations is written once.

#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerForms.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardEventRow.h"
#include "Backend/SupabaseShardRows.h"
#include "Backend/WorkerRunner.h"
#include "Foundation/Json.h"

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavo {

// One answer of the backend: the HTTP status (none when the answer was not HTTP) and the body.
struct HTTPAnswer {
    std::optional<int> statusCode;
    QByteArray body;
};

// One condition on the rows of a read or a delete.
struct RowFilter {
    enum class Kind {
        equals,       // column = value
        oneOf,        // column is one of the values
        notNull,      // column has a value
        eitherEquals, // column = value or otherColumn = value
    };
    Kind kind = Kind::equals;
    std::string column;
    std::string otherColumn;
    std::vector<std::string> values;

    static RowFilter equals(std::string column, std::string value);
    static RowFilter oneOf(std::string column, std::vector<std::string> values);
    static RowFilter notNull(std::string column);
    static RowFilter eitherEquals(std::string column, std::string otherColumn, std::string value);
};

struct RowOrder {
    std::string column;
    bool descending = false;
};

// The rows that meet every filter, and the shape of the answer; sent in the order of the members.
struct RowQuery {
    std::vector<RowFilter> filters{};
    std::optional<std::string> columns{};  // the selected columns, "*" for all; none leaves the choice to the store
    std::optional<RowOrder> order{};
    std::optional<std::int64_t> limit{};

    // shard_id = the shard's key, every column.
    static RowQuery inShard(const HexShardID& shard);
    // The value an `equals` filter on the column asks for, if there is one.
    std::optional<std::string> equalTo(std::string_view column) const;
    // The first filter of the kind on the column, if there is one.
    const RowFilter* filterOn(std::string_view column, RowFilter::Kind kind) const;
};

// A table by name and the column its upserts merge on.
struct BackendTableName {
    std::string_view name;
    std::string_view key;
};

// A table whose reads give rows of type Row.
template <typename Row>
struct BackendTable : BackendTableName {};

namespace tables {
inline constexpr BackendTable<SupabaseHexTileRow> hexTiles{{"hex_tiles", "coord_id"}};
inline constexpr BackendTable<SupabasePlayerRow> players{{"players", "id"}};
// The players table read for its identifiers and names only.
inline constexpr BackendTable<SupabasePlayerNameRow> playerNames{{"players", "id"}};
inline constexpr BackendTable<SupabaseShardEventRow> shardEvents{{"shard_events", "id"}};
inline constexpr BackendTable<SupabaseDiplomaticRelationRow> diplomaticRelations{
    {"diplomatic_relations", "relation_id"}};
inline constexpr BackendTable<SupabaseTradeRouteRow> tradeRoutes{{"trade_routes", "id"}};
inline constexpr BackendTable<SupabaseAlliedTroopLoanRow> alliedTroopLoans{{"allied_troop_loans", "id"}};
inline constexpr BackendTable<SupabaseTileTradeOfferRow> tileTradeOffers{{"tile_trade_offers", "id"}};
inline constexpr BackendTable<SupabaseWorldShardRow> worldShards{{"world_shards", "shard_id"}};
inline constexpr BackendTable<SupabaseRaiderCampRow> raiderCamps{{"raider_camps", "id"}};
inline constexpr BackendTable<SupabaseRaiderPatrolRow> raiderPatrols{{"raider_patrols", "id"}};
inline constexpr BackendTableName actionIdempotencyLog{"action_idempotency_log", "idempotency_key"};
inline constexpr BackendTableName hexShards{"hex_shards", "shard_id"};
} // namespace tables

// Where the rows of an answer are read: from `offThreadBytes` up by the runner (Qt's global pool when it is
// empty), so that the thread of the event loop keeps answering while a large answer is read; smaller ones on
// the spot, as handing them over would cost more than it saves.
struct RowDecoding {
    static constexpr qint64 defaultOffThreadBytes = qint64{256} << 10;
    qint64 offThreadBytes = defaultOffThreadBytes;
    WorkerRunner runner{};
};

// The answer of a read, with its rows when it is a 2xx answer.
template <typename Row>
struct RowsAnswer {
    HTTPAnswer answer;
    std::vector<Row> rows;
};

// Where a read puts its rows: the vector of its table's row type.
using RowsOut = std::variant<std::vector<SupabaseHexTileRow>*, std::vector<SupabasePlayerRow>*,
                             std::vector<SupabasePlayerNameRow>*, std::vector<SupabaseShardEventRow>*,
                             std::vector<SupabaseDiplomaticRelationRow>*, std::vector<SupabaseTradeRouteRow>*,
                             std::vector<SupabaseAlliedTroopLoanRow>*, std::vector<SupabaseTileTradeOfferRow>*,
                             std::vector<SupabaseWorldShardRow>*, std::vector<SupabaseRaiderCampRow>*,
                             std::vector<SupabaseRaiderPatrolRow>*>;

// What an upsert writes: a whole row, or for the players table the columns of SupabasePlayerUpsert.
using RowWrite = std::variant<SupabaseHexTileRow, SupabasePlayerUpsert, SupabaseDiplomaticRelationRow,
                              SupabaseTradeRouteRow, SupabaseWorldShardRow>;

// Which columns a write carries: all of them, or only those an older table of the backend holds (tiles and
// players).
enum class RowColumns { all, legacyCore };

// Every operation answers as the backend's HTTP does; a failing status comes back as an answer for the caller to
// judge, while a request that cannot be formed or sent, or a 2xx answer whose rows do not read, fails.
// Operations are coroutines: arguments are taken by value.
class BackendRowStore {
public:
    virtual ~BackendRowStore() = default;

    template <typename Row>
    QCoro::Task<RowsAnswer<Row>> select(BackendTable<Row> table, RowQuery query, double timeoutSeconds) {
        RowsAnswer<Row> read;
        read.answer = co_await selectInto(table, std::move(query), timeoutSeconds, &read.rows);
        co_return read;
    }
    // Upserts: a row with the key of a stored one is merged into it.
    template <typename Write>
    QCoro::Task<HTTPAnswer> upsert(BackendTableName table, const Write& row, double timeoutSeconds,
                                   RowColumns columns = RowColumns::all) {
        return upsertRow(table, RowWrite(row), columns, timeoutSeconds);
    }

    // The read behind select: the rows go to `rows` with a 2xx answer only.
    virtual QCoro::Task<HTTPAnswer> selectInto(BackendTableName table, RowQuery query, double timeoutSeconds,
                                               RowsOut rows) = 0;
    // Whether the table answers the read; its rows are not looked at.
    virtual QCoro::Task<HTTPAnswer> probe(BackendTableName table, RowQuery query, double timeoutSeconds) = 0;
    virtual QCoro::Task<HTTPAnswer> upsertRow(BackendTableName table, RowWrite row, RowColumns columns,
                                              double timeoutSeconds) = 0;
    virtual QCoro::Task<HTTPAnswer> insert(BackendTable<SupabaseShardEventRow> table, SupabaseShardEventRow row,
                                           double timeoutSeconds) = 0;
    virtual QCoro::Task<HTTPAnswer> remove(BackendTableName table, RowQuery query, double timeoutSeconds) = 0;
    // A remote procedure with its named arguments; the answer body is the procedure's JSON result.
    virtual QCoro::Task<HTTPAnswer> call(std::string_view procedure, Json arguments, double timeoutSeconds) = 0;

    // Fails as a request with the query would, without sending anything: lets a sequence of writes refuse a
    // query before the first of them is made.
    virtual void checkQuery(const RowQuery& query) const = 0;
};

} // namespace tessavo
