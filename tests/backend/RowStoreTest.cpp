/*
 * Runs the same writes, queries and removals against RestRowStore, which talks to the loopback
 * backend, and MockRowStore, which works on a ClientStateManager, and expects the same rows from
 * both. The fixture owns both stores and stores() hands them out as one interface, so each step is
 * a loop over the two. The last test covers the one intended difference, the check of identifiers.
 */
#include "support/BackendTestSupport.h"

#include "Backend/MockRowStore.h"
#include "Backend/RestRowStore.h"

// The two row stores behind the client: the same writes and queries give the same rows, whether the loopback
// double answers them as the hosted backend or the mock backend answers them from memory.

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

// Takes only the fields that the queries below filter on and fixes the rest.
SupabaseTradeRouteRow route(std::string id, std::string shard, std::string owner, std::string partner,
                            std::int64_t originQ) {
    return SupabaseTradeRouteRow(std::move(id), std::move(shard), std::move(owner), std::move(partner), originQ, 0, 0,
                                 0, 0, 1, 1, {}, {}, "active", 0, 0);
}

std::vector<std::string> idsOf(const std::vector<SupabaseTradeRouteRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

class RowStoreTest : public BackendClientTest {
protected:
    // The pointers refer to fixture members and stay valid for the whole test; the name labels
    // failures.
    std::vector<std::pair<std::string, BackendRowStore*>> stores() {
        return {{"rest", &restStore}, {"mock", &mockStore}};
    }

    // Members are built in the order of declaration, so the transport must stand before restStore
    // and the state before mockStore.
    SupabaseRestTransport transport{backend.endpoint(), backend.anonKey()};
    RestRowStore restStore{transport, *clock, *random};
    ClientStateManager state;
    MockRowStore mockStore{state, *clock};
};

TEST_F(RowStoreTest, BothStoresAnswerEachKindOfQueryAlike) {
    for (const auto& [name, store] : stores())
        for (const auto& row : {route("r1", "shard:0:0", "a", "b", 1), route("r2", "shard:0:0", "b", "c", 2),
                                route("r3", "shard:1:0", "c", "a", 1)}) {
            // Any status of success will do, since the two stores need not answer a write with the
            // same one.
            const HTTPAnswer answer = awaitTask(store->upsert(tables::tradeRoutes, row, 5));
            EXPECT_TRUE(answer.statusCode >= 200 && answer.statusCode <= 299) << name;
        }

    struct Case {
        std::string name;
        RowQuery query;
        std::vector<std::string> ids;
    };
    // Results come in the order r1, r2, r3, not in that of the filter: one of r3, r1 and absent
    // gives r1, r3. Several filters must all hold: shard:0:0 leaves r1 and r2, and c as owner or
    // partner leaves r2 and r3, so only r2 remains.
    const std::vector<Case> cases{
        {"equals", {.filters = {RowFilter::equals("shard_id", "shard:0:0")}, .columns = "*"}, {"r1", "r2"}},
        {"a number compared as its text", {.filters = {RowFilter::equals("origin_q", "1")}}, {"r1", "r3"}},
        {"one of", {.filters = {RowFilter::oneOf("id", {"r3", "r1", "absent"})}}, {"r1", "r3"}},
        {"not null", {.filters = {RowFilter::notNull("id")}}, {"r1", "r2", "r3"}},
        {"not null on a column no row has", {.filters = {RowFilter::notNull("absent")}}, {}},
        {"either column", {.filters = {RowFilter::eitherEquals("owner_id", "partner_id", "a")}}, {"r1", "r3"}},
        {"every filter holds",
         {.filters = {RowFilter::equals("shard_id", "shard:0:0"),
                      RowFilter::eitherEquals("owner_id", "partner_id", "c")}},
         {"r2"}},
        {"limit", {.filters = {RowFilter::notNull("id")}, .limit = 2}, {"r1", "r2"}},
        {"no match", {.filters = {RowFilter::equals("owner_id", "nobody")}}, {}},
    };
    for (const auto& c : cases)
        for (const auto& [name, store] : stores()) {
            const auto read = awaitTask(store->select(tables::tradeRoutes, c.query, 5));
            // A query that matches nothing is still a 200, with an empty list.
            EXPECT_EQ(read.answer.statusCode, 200) << c.name << " / " << name;
            EXPECT_EQ(idsOf(read.rows), c.ids) << c.name << " / " << name;
        }

    for (const auto& [name, store] : stores()) {
        // Matches r1 through its partner and r2 through its owner, so r3 is left.
        const RowQuery partnerB{.filters = {RowFilter::eitherEquals("owner_id", "partner_id", "b")}};
        awaitTask(store->remove(tables::tradeRoutes, partnerB, 5));
        const RowQuery everything{.filters = {RowFilter::notNull("id")}};
        EXPECT_EQ(idsOf(awaitTask(store->select(tables::tradeRoutes, everything, 5)).rows),
                  std::vector<std::string>{"r3"})
            << name;
    }
}

TEST_F(RowStoreTest, OnlyTheRestStoreRefusesAnIdentifierThatWouldChangeALogicTree) {
    // In a PostgREST logic tree a comma separates conditions. Unescaped, this text would end the
    // comparison at x and add id.not.is.null, which holds for every row with an id.
    const RowQuery widened{.filters = {RowFilter::eitherEquals("owner_id", "partner_id", "x,id.not.is.null")}};
    try {
        restStore.checkQuery(widened);
        ADD_FAILURE() << "the REST store took the identifier";
    } catch (const BackendError& e) {
        EXPECT_TRUE(isURLError(e, URLErrorCode::badURL));
    }
    // The mock backend compares the whole text with the column: nothing to widen.
    EXPECT_NO_THROW(mockStore.checkQuery(widened));
    // The refusal comes from the check itself, before anything is sent.
    EXPECT_TRUE(backend.requests().empty());
}

} // namespace
