/*
 * Exercises reading, upserting and deleting of diplomatic relations, troop loans, tile offers and
 * trade routes through the live client, and checks the queries, headers and bodies the loopback
 * backend received. Two helpers build rows that differ only in the fields a test cares about, so
 * whole rows can be compared after a round trip. Faults are injected per method and table to tell
 * the statuses the client absorbs from those it reports. The last test puts the same calls to the
 * mock, which must keep its rows without sending a request.
 */
#include "support/BackendTestSupport.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

// The pair may be given in either order: "z","a" and "a","z" both give faction_a "a" and, for the
// shard -2,3, the identifier "shard:-2:3:a<>z". The tests rely on this when they seed one order
// and expect the other.
SupabaseDiplomaticRelationRow relation(const std::string& a, const std::string& b, const HexShardID& shard,
                                       const std::string& status = "pact") {
    return SupabaseDiplomaticRelationRow(SupabaseDiplomaticRelationRow::makeRelationID(a, b, shard), shard.description(),
                                         a, b, status, Date(kTestNow));
}

// Everything but the identifier and the shard is fixed, so two calls with the same arguments
// compare equal.
SupabaseTradeRouteRow route(const std::string& id, const HexShardID& shard) {
    return SupabaseTradeRouteRow(id, shard.description(), "p", "q", 1, 2, 3, 4, 0, 1, 2, ResourceBundle(1, 0, 0), {},
                                 "active", 0, 0);
}

class DiplomacyTableTest : public BackendClientTest {
protected:
    // The negative coordinate takes the minus sign through both the identifier and the "shard_id"
    // filter.
    const HexShardID shard{-2, 3};
};

// Relations and routes each get a second row in another shard. A fetch that lost its filter would
// return two rows and fail the comparison.
TEST_F(DiplomacyTableTest, FetchesFilterByShardAndReadTheirRows) {
    backend.seedRows("diplomatic_relations", {Json(relation("b", "a", shard)), Json(relation("a", "c", {0, 0}))});
    backend.seedRows("allied_troop_loans",
                     {Json::parse(R"({"id":"l","shard_id":"shard:-2:3","lender_id":"a","borrower_id":"b",
                        "source_q":1,"source_r":2,"target_q":3,"target_r":4,"loaned_hx":5,"created_turn":6})")});
    // The time is written with a "+00:00" offset and must read as the same instant as kTestNow,
    // which the upsert test expects to be written with "Z".
    backend.seedRows("tile_trade_offers", {Json::parse(R"({"id":"o","shard_id":"shard:-2:3","proposer_id":"a",
                        "recipient_id":"b","offered_q":1,"offered_r":2,"created_at":"2024-05-01T12:34:56+00:00"})")});
    backend.seedRows("trade_routes", {Json(route("r-1", shard)), Json(route("r-2", {5, 5}))});

    EXPECT_EQ(awaitTask(live.fetchDiplomaticRelations(shard)), std::vector{relation("a", "b", shard)});
    EXPECT_EQ(awaitTask(live.fetchAlliedTroopLoans(shard)).size(), 1u);
    EXPECT_EQ(awaitTask(live.fetchTileTradeOffers(shard)).at(0).createdAt, Date(kTestNow));
    EXPECT_EQ(awaitTask(live.fetchTradeRoutes(shard)), std::vector{route("r-1", shard)});

    const std::string tables[] = {"diplomatic_relations", "allied_troop_loans", "tile_trade_offers", "trade_routes"};
    ASSERT_EQ(backend.requests().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(backend.requests()[i].route, tables[i]);
        EXPECT_EQ(backend.requests()[i].query, (Query{{"shard_id", "eq.shard:-2:3"}, {"select", "*"}}));
    }
}

// Both styles of missing table read as an empty list. A server error does not, as otherwise a
// fault would look like a shard without routes.
TEST_F(DiplomacyTableTest, AMissingTableReadsAsEmptyButOtherFailuresFail) {
    backend.setTableMissing("diplomatic_relations", MissingTableStyle::schemaCache404);
    backend.setTableMissing("allied_troop_loans", MissingTableStyle::undefinedTable400);
    backend.seedRows("trade_routes", {Json(route("r-1", shard))});
    backend.injectFault("GET", "trade_routes", LoopbackFault::status(500, "{\"message\":\"boom\"}"));
    // For this table a 400 reads as empty whatever the body says, so no missing-table text is
    // needed.
    backend.injectFault("GET", "tile_trade_offers", LoopbackFault::status(400, "anything at all"));

    EXPECT_TRUE(awaitTask(live.fetchDiplomaticRelations(shard)).empty());
    EXPECT_TRUE(awaitTask(live.fetchAlliedTroopLoans(shard)).empty());
    EXPECT_TRUE(awaitTask(live.fetchTileTradeOffers(shard)).empty());
    const auto error = failureOf<BackendError>(live.fetchTradeRoutes(shard));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 500);
    // The message joins the status and the raw body with a colon.
    EXPECT_EQ(error->message(), "HTTP 500: {\"message\":\"boom\"}");
}

// The second upsert names the same pair the other way round. It yields the same relation_id, so
// one row remains and its status is the later one.
TEST_F(DiplomacyTableTest, UpsertsMergeOnTheirKeyAndTolerate404And400) {
    const auto pact = relation("z", "a", shard);
    awaitTask(live.upsertDiplomaticRelation(pact));
    awaitTask(live.upsertDiplomaticRelation(relation("a", "z", shard, "hostile")));
    ASSERT_EQ(backend.rows("diplomatic_relations").size(), 1u);
    EXPECT_EQ(backend.rows("diplomatic_relations")[0].at("status"), "hostile");
    const auto& first = backend.requests().at(0);
    // PostgREST needs both parts to merge: on_conflict names the column that identifies a row, and
    // the prefer header asks for an update of the existing row where a plain insert would be
    // refused as a duplicate.
    EXPECT_EQ(first.query, (Query{{"on_conflict", "relation_id"}}));
    EXPECT_EQ(first.header("prefer"), "resolution=merge-duplicates");
    EXPECT_EQ(first.json(), Json::parse(R"({"relation_id":"shard:-2:3:a<>z","shard_id":"shard:-2:3","faction_a":"a",
        "faction_b":"z","status":"pact","updated_at":"2024-05-01T12:34:56Z"})"));

    awaitTask(live.upsertTradeRoute(route("r-1", shard)));
    EXPECT_EQ(backend.requests().back().query, (Query{{"on_conflict", "id"}}));
    // The body has as many keys as the row's constructor has arguments, so a field left out of it
    // shows up here.
    EXPECT_EQ(backend.requests().back().json().size(), 16u);

    // Statuses 400 and 404 are absorbed, so an awaited upsert that completes does not prove that
    // the row was stored.
    backend.injectFault("POST", "diplomatic_relations", LoopbackFault::status(400, "rejected"));
    backend.injectFault("POST", "trade_routes", LoopbackFault::status(404, ""));
    awaitTask(live.upsertDiplomaticRelation(pact));
    awaitTask(live.upsertTradeRoute(route("r-1", shard)));

    // A 409 is outside that tolerance and reaches the caller for both tables.
    backend.injectFault("POST", "diplomatic_relations", LoopbackFault::status(409, "conflict"));
    backend.injectFault("POST", "trade_routes", LoopbackFault::status(409, "conflict"));
    EXPECT_EQ(failureOf<BackendError>(live.upsertDiplomaticRelation(pact))->code(), 409);
    EXPECT_EQ(failureOf<BackendError>(live.upsertTradeRoute(route("r-1", shard)))->code(), 409);
}

// Unencoded, "r&id=1" would split into the parameters id=eq.r and id=1, and the filter would name
// route "r" instead. The recorded query shows one parameter holding the whole identifier.
TEST_F(DiplomacyTableTest, DeleteTradeRouteEncodesTheIdentifier) {
    backend.seedRows("trade_routes", {Json(route("r&id=1", shard)), Json(route("r", shard))});
    awaitTask(live.deleteTradeRoute("r&id=1"));
    EXPECT_EQ(backend.requests().at(0).query, (Query{{"id", "eq.r&id=1"}}));
    EXPECT_EQ(backend.rows("trade_routes").size(), 1u);
    // Deleting a route that is not there succeeds, and so does deleting from a missing table. A
    // 500 still fails, and with an empty body its message has no colon or trailing text.
    awaitTask(live.deleteTradeRoute("missing"));
    backend.setTableMissing("trade_routes", MissingTableStyle::undefinedTable400);
    awaitTask(live.deleteTradeRoute("r"));
    backend.injectFault("DELETE", "trade_routes", LoopbackFault::status(500, ""));
    EXPECT_EQ(failureOf<BackendError>(live.deleteTradeRoute("r"))->message(), "HTTP 500");
}

// The relation identifier contains the shard, so the swapped pair replaces the first row while the
// same pair in shard 0,0 stays a row of its own.
TEST_F(DiplomacyTableTest, TheMockKeepsRowsPerKeyAndShardAndSendsNothing) {
    awaitTask(mock.upsertDiplomaticRelation(relation("a", "b", shard, "pact")));
    awaitTask(mock.upsertDiplomaticRelation(relation("b", "a", shard, "hostile")));
    awaitTask(mock.upsertDiplomaticRelation(relation("a", "b", {0, 0})));
    const auto relations = awaitTask(mock.fetchDiplomaticRelations(shard));
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].status, "hostile");

    awaitTask(mock.upsertTradeRoute(route("r-1", shard)));
    awaitTask(mock.upsertTradeRoute(route("r-2", {9, 9})));
    EXPECT_EQ(awaitTask(mock.fetchTradeRoutes(shard)), std::vector{route("r-1", shard)});
    awaitTask(mock.deleteTradeRoute("r-1"));
    // As with the live client, deleting an unknown identifier is no error.
    awaitTask(mock.deleteTradeRoute("absent"));
    EXPECT_TRUE(awaitTask(mock.fetchTradeRoutes(shard)).empty());
    EXPECT_TRUE(awaitTask(mock.fetchAlliedTroopLoans(shard)).empty());
    EXPECT_TRUE(awaitTask(mock.fetchTileTradeOffers(shard)).empty());
    EXPECT_TRUE(backend.requests().empty());
}

} // namespace
