/*
 * Runs the per-player clearing and the whole-world reset against a loopback backend that records
 * every request, then checks both the exact request sequence and the rows left behind. The fixture
 * seeds rows for two players, so a test can see what was removed and what had to stay. The request
 * log grows over a whole test, so a second scenario starts by clearing it unless it has just been
 * checked to be empty. The mock client runs the same operations on its own tables, and there the
 * loopback log has to stay empty.
 */
#include "support/BackendTestSupport.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

// Holds just the parts of a request that are compared. The defaulted equality lets EXPECT_EQ
// compare whole vectors, so a missing, extra or reordered request fails as surely as a wrong
// filter.
struct Sent {
    std::string method, route;
    Query query;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> sent(const LoopbackBackend& backend) {
    std::vector<Sent> out;
    for (const auto& r : backend.requests()) out.push_back({r.method, r.route, r.query});
    return out;
}

// The order is part of the check. The players row goes last, so a clearing that stops part-way
// leaves that row in place. Tables that name a player in two columns use an "or" filter, which
// deletes the row whichever side the player is on.
const std::vector<Sent> kClearSteps = {
    {"DELETE", "hex_tiles", {{"owner_id", "eq.player-1"}}},
    {"DELETE", "diplomatic_relations", {{"or", "(faction_a.eq.player-1,faction_b.eq.player-1)"}}},
    {"DELETE", "trade_routes", {{"or", "(owner_id.eq.player-1,partner_id.eq.player-1)"}}},
    {"DELETE", "allied_troop_loans", {{"or", "(lender_id.eq.player-1,borrower_id.eq.player-1)"}}},
    {"DELETE", "tile_trade_offers", {{"or", "(proposer_id.eq.player-1,recipient_id.eq.player-1)"}}},
    {"DELETE", "action_idempotency_log", {{"player_id", "eq.player-1"}}},
    {"DELETE", "players", {{"id", "eq.player-1"}}},
};

class ClearingTest : public BackendClientTest {
protected:
    // Each table holding a row of player-2 must still hold it after player-1 is cleared: tile 1:0,
    // relation r2 and the second players row.
    void seedTwoPlayers() {
        backend.seedRows("hex_tiles", {Json{{"coord_id", "0:0"}, {"owner_id", "player-1"}},
                                       Json{{"coord_id", "1:0"}, {"owner_id", "player-2"}}});
        backend.seedRows("diplomatic_relations",
                         {Json{{"relation_id", "r1"}, {"faction_a", "player-1"}, {"faction_b", "ai"}},
                          Json{{"relation_id", "r2"}, {"faction_a", "ai"}, {"faction_b", "player-2"}}});
        // The owner is "x", so this route goes only if the partner half of the "or" filter
        // matches.
        backend.seedRows("trade_routes", {Json{{"id", "t1"}, {"owner_id", "x"}, {"partner_id", "player-1"}}});
        backend.seedRows("players", {Json{{"id", "player-1"}}, Json{{"id", "player-2"}}});
    }
};

TEST_F(ClearingTest, ClearingAPlayerDeletesStepByStep) {
    seedTwoPlayers();
    awaitTask(live.clearPlayerBackendData("player-1"));
    // Tables with no seeded rows still get their DELETE: the client sends all seven steps without
    // looking first.
    EXPECT_EQ(sent(backend), kClearSteps);
    EXPECT_EQ(backend.rows("hex_tiles").size(), 1u);
    EXPECT_EQ(backend.rows("diplomatic_relations").size(), 1u);
    EXPECT_TRUE(backend.rows("trade_routes").empty());
    ASSERT_EQ(backend.rows("players").size(), 1u);
    EXPECT_EQ(backend.rows("players")[0].at("id"), "player-2");
}

// A table the backend does not have counts as cleared, and the next step follows. The full list of
// seven requests shows that no step is skipped or repeated.
TEST_F(ClearingTest, MissingOptionalTablesCountAsAlreadyEmpty) {
    seedTwoPlayers();
    backend.setTableMissing("diplomatic_relations", MissingTableStyle::schemaCache404);
    backend.setTableMissing("trade_routes", MissingTableStyle::undefinedTable400);
    backend.setTableMissing("allied_troop_loans", MissingTableStyle::schemaCache404);
    backend.setTableMissing("action_idempotency_log", MissingTableStyle::schemaCache404);
    // PostgreSQL writes this message in lower case, so the mixed case here shows that recognising
    // a missing table does not depend on the case of the letters.
    backend.injectFault("DELETE", "tile_trade_offers",
                        LoopbackFault::status(400, R"({"message":"Relation \"public.tile_trade_offers\" Does Not Exist"})"));
    awaitTask(live.clearPlayerBackendData("player-1"));
    EXPECT_EQ(sent(backend), kClearSteps);
    EXPECT_EQ(backend.rows("players").size(), 1u);
    EXPECT_EQ(backend.rows("hex_tiles").size(), 1u);
}

// Status 400 alone does not mean a missing table. The body decides: "permission denied" stops the
// clearing, while the "does not exist" text in the test above lets it go on.
TEST_F(ClearingTest, TheFirstFailureEndsTheClearing) {
    seedTwoPlayers();
    backend.injectFault("DELETE", "trade_routes", LoopbackFault::status(400, R"({"message":"permission denied"})"));
    const auto error = failureOf<BackendError>(live.clearPlayerBackendData("player-1"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), R"(HTTP 400: {"message":"permission denied"})");
    // The failing request is itself recorded, so the log holds steps one to three, and nothing is
    // sent after trade_routes.
    EXPECT_EQ(sent(backend), std::vector<Sent>(kClearSteps.begin(), kClearSteps.begin() + 3));
    EXPECT_EQ(backend.rows("players").size(), 2u);

    // For hex_tiles a 404 with an empty body is a failure too. It is the first step, so exactly
    // one request is logged.
    backend.clearRequests();
    backend.injectFault("DELETE", "hex_tiles", LoopbackFault::status(404, ""));
    EXPECT_EQ(failureOf<BackendError>(live.clearPlayerBackendData("player-1"))->code(), 404);
    EXPECT_EQ(backend.requests().size(), 1u);
}

// The identifier is pasted into the "or" filters, where commas and brackets are syntax. With
// "x,faction_a.not.is.null" the relations filter would become
// (faction_a.eq.x,faction_a.not.is.null,faction_b.eq.x,faction_a.not.is.null) and match every
// relation that has a faction_a. The check comes before the first step, so even the plain
// hex_tiles filter is not sent.
TEST_F(ClearingTest, AnIdentifierThatCouldChangeTheFilterIsRefusedBeforeAnyDelete) {
    seedTwoPlayers();
    for (const std::string id : {"x,faction_a.not.is.null", "a)", "(b", "p q", "", "p\"q", "p&or=(id.not.is.null)"}) {
        const auto error = failureOf<BackendError>(live.clearPlayerBackendData(id));
        ASSERT_TRUE(error.has_value()) << id;
        EXPECT_TRUE(isURLError(*error, URLErrorCode::badURL)) << id;
    }
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(backend.rows("players").size(), 2u);
    // Letters, digits, underscore, colon, dot and hyphen are accepted. The log was empty until
    // here, so seven requests means one full run of the steps.
    awaitTask(live.clearPlayerBackendData("ai_raider_1:2.x-Y"));
    EXPECT_EQ(backend.requests().size(), 7u);
}

// Each DELETE filters on "not.is.null" over the table's key column, which matches every row that
// has a key. The column differs from table to table, so it is listed beside each name, and players
// again comes last.
TEST_F(ClearingTest, ResettingTheWorldEmptiesTwelveTablesInOrder) {
    seedTwoPlayers();
    awaitTask(live.resetEntireServerWorld());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"hex_tiles", "coord_id"},     {"diplomatic_relations", "relation_id"},
        {"trade_routes", "id"},        {"allied_troop_loans", "id"},
        {"tile_trade_offers", "id"},   {"raider_patrols", "id"},
        {"raider_camps", "id"},        {"shard_events", "id"},
        {"action_idempotency_log", "idempotency_key"}, {"world_shards", "shard_id"},
        {"hex_shards", "shard_id"},    {"players", "id"},
    };
    ASSERT_EQ(backend.requests().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(backend.requests()[i].method, "DELETE");
        EXPECT_EQ(backend.requests()[i].route, expected[i].first);
        EXPECT_EQ(backend.requests()[i].query, (Query{{expected[i].second, "not.is.null"}}));
    }
    EXPECT_TRUE(backend.rows("players").empty());
    EXPECT_TRUE(backend.rows("hex_tiles").empty());
}

// Missing raider_camps and hex_shards are passed over, so the run reaches the twelfth request,
// players, whose 404 is reported.
TEST_F(ClearingTest, ResettingFailsOnTheStrictTablesOnly) {
    backend.setTableMissing("raider_camps", MissingTableStyle::schemaCache404);
    backend.setTableMissing("hex_shards", MissingTableStyle::undefinedTable400);
    backend.injectFault("DELETE", "players", LoopbackFault::status(404, "{}"));
    EXPECT_EQ(failureOf<BackendError>(live.resetEntireServerWorld())->code(), 404);
    EXPECT_EQ(backend.requests().size(), 12u);

    // hex_tiles is now missing in the same style as raider_camps was, yet the reset fails at once:
    // for this table absence is an error.
    backend.clearRequests();
    backend.setTableMissing("hex_tiles", MissingTableStyle::schemaCache404);
    EXPECT_EQ(failureOf<BackendError>(live.resetEntireServerWorld())->code(), 404);
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(ClearingTest, TheMockClearsItsTablesAndSendsNothing) {
    const HexShardID shard{0, 0};
    // Both tiles lie in the shard fetched below, and the rows carry that shard's text, so the
    // fetches would find them if they were not cleared.
    auto tile = [](std::int64_t q, std::string owner) {
        return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, 0), q, 0, "shard:0:0", owner, 2, "Grasslands", {},
                                  1, 0, 0, {}, false, 0, 1, {}, {}, {});
    };
    awaitTask(mock.upsertTileRow(tile(1, "player-1")));
    awaitTask(mock.upsertTileRow(tile(2, "player-2")));
    // player-1 is the first faction here and the partner in the route below, so the mock has to
    // look at both columns as the live filters do.
    awaitTask(mock.upsertDiplomaticRelation(SupabaseDiplomaticRelationRow("r", "shard:0:0", "player-1", "ai", "pact", {})));
    awaitTask(mock.upsertTradeRoute(SupabaseTradeRouteRow("t", "shard:0:0", "x", "player-1", 0, 0, 0, 0, 0, 1, 1, {}, {},
                                                          "active", 0, 0)));
    awaitTask(mock.upsertPlayer("player-1", "One", {}, "F", "#1", 3, {}, {}, false, false, {}));
    awaitTask(mock.upsertPlayer("player-2", "Two", {}, "F", "#1", 3, {}, {}, false, false, {}));

    awaitTask(mock.clearPlayerBackendData("player-1"));
    EXPECT_EQ(awaitTask(mock.fetchTiles(shard)), std::vector{tile(2, "player-2")});
    EXPECT_TRUE(awaitTask(mock.fetchDiplomaticRelations(shard)).empty());
    EXPECT_TRUE(awaitTask(mock.fetchTradeRoutes(shard)).empty());
    EXPECT_EQ(awaitTask(mock.fetchPlayers()).size(), 1u);

    awaitTask(mock.resetEntireServerWorld());
    EXPECT_TRUE(awaitTask(mock.fetchPlayers()).empty());
    // Disconnecting twice in a row is allowed, and so is disconnecting a live client that has
    // subscribed to nothing in this test.
    mock.disconnectAllShards();
    mock.disconnectAllShards();
    live.disconnectAllShards();
    EXPECT_EQ(live.connectionState(), SupabaseConnectionState::disconnected());
    EXPECT_TRUE(backend.requests().empty());
}

} // namespace
