#pragma once

#include "Backend/BackendRowStore.h"
#include "Backend/ClientStateManager.h"
#include "Foundation/Clock.h"

namespace tessavo {

// The tables of the in-memory mock backend, kept by the client's state manager; nothing goes over the network.
// It answers as the hosted backend would (reads 200, writes 201, deletes 204), compares filter values with the
// text of a row's column in its JSON form and keeps its own rules where the hosted backend's are not needed
// offline:
// - tiles are kept per shard: a shard read alone that holds none starts with one wild tile at its centre; a
//   shard filter addresses the shard's table whatever the rows' own shard texts say;
// - shard events are the events the client recorded when it published them (an insert adds nothing); they can
//   be ordered by their time only;
// - a player write takes the row as written, with no resources, home or Game Center identifier when it has
//   none, and keeps the stored karma when it has none; a name another player has is refused with a 409;
// - there are no raider camps, raider patrols or shard records, and no action procedure (404, so that the
//   client applies commands locally); the server ticks do nothing.
class MockRowStore final : public BackendRowStore {
public:
    MockRowStore(ClientStateManager& state, const Clock& clock);

    QCoro::Task<HTTPAnswer> selectInto(BackendTableName table, RowQuery query, double timeoutSeconds,
                                       RowsOut rows) override;
    QCoro::Task<HTTPAnswer> probe(BackendTableName table, RowQuery query, double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> upsertRow(BackendTableName table, RowWrite row, RowColumns columns,
                                      double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> insert(BackendTable<SupabaseShardEventRow> table, SupabaseShardEventRow row,
                                   double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> remove(BackendTableName table, RowQuery query, double timeoutSeconds) override;
    // MockRowStore+Procedures.cpp.
    QCoro::Task<HTTPAnswer> call(std::string_view procedure, Json arguments, double timeoutSeconds) override;

    // Every query can be answered.
    void checkQuery(const RowQuery&) const override {}

private:
    std::vector<SupabaseHexTileRow> tileRows(const RowQuery& query);
    std::vector<SupabaseShardEventRow> eventRows(const RowQuery& query) const;
    // A 409 when another player has the name.
    HTTPAnswer writePlayer(const SupabasePlayerUpsert& write);
    template <typename Row>
    bool eraseKeyedRows(BackendTable<Row> keyed, BackendTableName table, const RowQuery& query);
    // The raider procedure: a camp 2 to 4 hexes from the origin, as the mock backend founds it.
    Json spawnShardRaider(const Json& arguments);

    ClientStateManager& state_;
    const Clock& clock_;
};

} // namespace tessavo
