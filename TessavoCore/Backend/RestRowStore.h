#pragma once

#include "Backend/BackendRowStore.h"
#include "Backend/SupabaseRestTransport.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <memory>

namespace tessavo {

// The tables of the hosted backend through its REST interface: "rest/v1/<table>" with the query items of the
// row query, upserts as POST with "on_conflict=<key>" and "Prefer: resolution=merge-duplicates", procedures as
// POST to "rest/v1/rpc/<name>". Rows are read from 2xx answers only.
class RestRowStore final : public BackendRowStore {
public:
    // The clock dates written rows and the shard events read; the random source names events read without an id.
    // Large answers are read as `decoding` says.
    RestRowStore(SupabaseRestTransport& transport, const Clock& clock, RandomSource& random,
                 RowDecoding decoding = {});
    ~RestRowStore() override;

    QCoro::Task<HTTPAnswer> selectInto(BackendTableName table, RowQuery query, double timeoutSeconds,
                                       RowsOut rows) override;
    QCoro::Task<HTTPAnswer> probe(BackendTableName table, RowQuery query, double timeoutSeconds) override;
    // Merge-duplicates on the table's key; the body is encoded before the address is formed.
    QCoro::Task<HTTPAnswer> upsertRow(BackendTableName table, RowWrite row, RowColumns columns,
                                      double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> insert(BackendTable<SupabaseShardEventRow> table, SupabaseShardEventRow row,
                                   double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> remove(BackendTableName table, RowQuery query, double timeoutSeconds) override;
    QCoro::Task<HTTPAnswer> call(std::string_view procedure, Json arguments, double timeoutSeconds) override;

    // Refuses an identifier that could change a logic tree (see rest::requireLogicTreeIdentifier).
    void checkQuery(const RowQuery& query) const override;

private:
    template <typename Row>
    std::vector<Row> decode(const QByteArray& data);
    // The rows of a 2xx answer into `rows`; a large body is read on a worker thread.
    template <typename Row>
    QCoro::Task<> decodeInto(QByteArray body, std::vector<Row>* rows);
    Json bodyOf(const RowWrite& row, RowColumns columns) const;

    SupabaseRestTransport& transport_;
    const Clock& clock_;
    RandomSource& random_;
    RowDecoding decoding_;
    // Gone with the store: a read whose rows come back from a worker afterwards fails instead of touching it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace tessavo
