/*
 * Checks the per-shard server calls: world shard rows, raider camps and patrols, raider spawning
 * and the ticks. Live calls go to a loopback backend whose recorded requests show the exact query
 * and body, and whose injected faults show which failures are tolerated and which reach the
 * caller. The mock is driven through the same methods, and its effects are read back through its
 * own fetches while the request count shows that it sends nothing. Faults are used up one by one
 * in the order they were injected, so each must be set before the call it is meant for.
 */
#include "support/BackendTestSupport.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;

class ShardServerTest : public BackendClientTest {
protected:
    const HexShardID shard{-3, 4};
};

TEST_F(ShardServerTest, WorldShardReadTakesTheFirstRowOrNone) {
    backend.seedRows("world_shards", {Json{{"shard_id", "shard:-3:4"}, {"current_turn", 12},
                                           {"last_turn_at", "2024-05-01 12:34:56+00"}}});
    const auto row = awaitTask(live.fetchWorldShard(shard));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->currentTurn, 12);
    EXPECT_EQ(row->lastTurnAt, Date(kTestNow));
    EXPECT_EQ(backend.requests().at(0).query,
              (Query{{"shard_id", "eq.shard:-3:4"}, {"select", "*"}, {"limit", "1"}}));

    // No matching row is an ordinary empty result, not an error.
    EXPECT_EQ(awaitTask(live.fetchWorldShard(HexShardID{9, 9})), std::nullopt);
    // Two faults are queued for the two reads that follow. The row is still seeded, so the empty
    // results come from the 404 and 400 answers themselves.
    backend.injectFault("GET", "world_shards", LoopbackFault::status(404, "{}"));
    backend.injectFault("GET", "world_shards", LoopbackFault::status(400, "{}"));
    EXPECT_EQ(awaitTask(live.fetchWorldShard(shard)), std::nullopt);
    EXPECT_EQ(awaitTask(live.fetchWorldShard(shard)), std::nullopt);
    // A server error is not mistaken for an absent row: 500 reaches the caller with its code.
    backend.injectFault("GET", "world_shards", LoopbackFault::status(500, "x"));
    EXPECT_EQ(failureOf<BackendError>(live.fetchWorldShard(shard))->code(), 500);
}

TEST_F(ShardServerTest, WorldShardWriteTolerates404And400) {
    const SupabaseWorldShardRow row{"shard:-3:4", 13, Date(kTestNow)};
    awaitTask(live.upsertWorldShard(row));
    const auto& request = backend.requests().at(0);
    // The conflict column makes a repeated write for the same shard replace its row instead of
    // adding another.
    EXPECT_EQ(request.query, (Query{{"on_conflict", "shard_id"}}));
    EXPECT_EQ(request.json(), Json::parse(R"({"shard_id":"shard:-3:4","current_turn":13,
                                             "last_turn_at":"2024-05-01T12:34:56Z"})"));
    backend.injectFault("POST", "world_shards", LoopbackFault::status(400, "bad"));
    // A 400 answer is swallowed and the write counts as done, so a caller cannot tell from success
    // that the row was stored. A 500 still fails.
    awaitTask(live.upsertWorldShard(row));
    backend.injectFault("POST", "world_shards", LoopbackFault::status(500, "bad"));
    EXPECT_TRUE(failureOf<BackendError>(live.upsertWorldShard(row)).has_value());

    awaitTask(mock.upsertWorldShard(row));
    EXPECT_EQ(awaitTask(mock.fetchWorldShard(shard)), row);
    EXPECT_EQ(awaitTask(mock.fetchWorldShard(HexShardID{0, 0})), std::nullopt);
    // The three live writes were sent, including the two that were answered with an error; the
    // mock's write and reads add none.
    EXPECT_EQ(backend.requests().size(), 3u);
}

TEST_F(ShardServerTest, RaiderReads) {
    backend.seedRows("raider_camps",
                     {Json::parse(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","shard_id":"shard:-3:4","coord_id":"1:2",
                        "q":1,"r":2,"strength_hx":3,"spawned_at_tick":4,"last_raid_tick":5,"is_active":true})"),
                      Json::parse(R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","shard_id":"shard:-3:4","coord_id":"1:3",
                        "q":1,"r":3,"strength_hx":3,"spawned_at_tick":4,"last_raid_tick":5,"is_active":false})")});
    // Two camps are seeded for the shard, but the second is inactive and the is_active filter
    // removes it. The patrol query has no such filter.
    EXPECT_EQ(awaitTask(live.fetchRaiderCamps(shard)).size(), 1u);
    EXPECT_EQ(backend.requests().at(0).query,
              (Query{{"shard_id", "eq.shard:-3:4"}, {"is_active", "eq.true"}, {"select", "*"}}));
    EXPECT_TRUE(awaitTask(live.fetchRaiderPatrols(shard)).empty());
    EXPECT_EQ(backend.requests().at(1).query, (Query{{"shard_id", "eq.shard:-3:4"}, {"select", "*"}}));

    // A missing table can be reported as a 404 or as a 400; both must read as an empty list.
    backend.setTableMissing("raider_camps", MissingTableStyle::schemaCache404);
    backend.setTableMissing("raider_patrols", MissingTableStyle::undefinedTable400);
    EXPECT_TRUE(awaitTask(live.fetchRaiderCamps(shard)).empty());
    EXPECT_TRUE(awaitTask(live.fetchRaiderPatrols(shard)).empty());
    EXPECT_TRUE(awaitTask(mock.fetchRaiderCamps(shard)).empty());
    EXPECT_TRUE(awaitTask(mock.fetchRaiderPatrols(shard)).empty());
    // Two reads before and two after the tables went missing were sent; the mock reads were not.
    EXPECT_EQ(backend.requests().size(), 4u);
}

TEST_F(ShardServerTest, SpawnSendsTheOriginOrNulls) {
    // Each call's body is kept so that both can be compared after the calls are done.
    std::vector<Json> bodies;
    backend.setProcedure("spawn_shard_raider", [&](const Json& body) {
        bodies.push_back(body);
        return LoopbackAnswer::json(200, Json{{"success", true}, {"raider_id", "ai_raider_1"}, {"name", "Ashfall Raiders"},
                                              {"q", 5}, {"r", -3}});
    });
    const auto result = awaitTask(live.spawnShardRaider(shard, std::nullopt));
    EXPECT_EQ(result, (SupabaseGameServiceClient::SpawnShardRaiderResult{"ai_raider_1", "Ashfall Raiders",
                                                                         HexCoordinate{5, -3}}));
    awaitTask(live.spawnShardRaider(shard, HexCoordinate{5, -3}));
    ASSERT_EQ(bodies.size(), 2u);
    // Without an origin the two keys are still sent, as explicit nulls, so the procedure gets the
    // same set of arguments in both cases.
    EXPECT_EQ(bodies[0], Json::parse(R"({"p_shard_id":"shard:-3:4","p_origin_q":null,"p_origin_r":null})"));
    EXPECT_EQ(bodies[1], Json::parse(R"({"p_shard_id":"shard:-3:4","p_origin_q":5,"p_origin_r":-3})"));
    const auto& request = backend.requests().at(0);
    EXPECT_EQ(request.path, "/rest/v1/rpc/spawn_shard_raider");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("prefer"), std::nullopt);
    EXPECT_TRUE(request.query.empty());
}

TEST_F(ShardServerTest, SpawnAnswersAreReadKeyByKey) {
    using Result = SupabaseGameServiceClient::SpawnShardRaiderResult;
    // Each key is read on its own, and one of the wrong type is dropped without spoiling the rest:
    // the number 7 is no raider id, yet the name beside it is kept. A coordinate needs both q and
    // r as numbers, so q 4 with r "2" gives none. Only a boolean false in a top-level object
    // refuses the spawn; the text "false" and the object inside a list do not. An unreadable body
    // with status 200 gives an empty result.
    const std::pair<const char*, Result> answers[] = {
        {R"({"q":4})", Result{}},
        {R"({"q":4,"r":"2","raider_id":7,"name":"Ironjaw Raiders"})", Result{std::nullopt, "Ironjaw Raiders", std::nullopt}},
        {R"({"success":"false","q":1,"r":2})", Result{std::nullopt, std::nullopt, HexCoordinate{1, 2}}},
        {R"([{"success":false}])", Result{}},
        {"not json", Result{}},
    };
    for (const auto& [body, expected] : answers) {
        backend.injectFault("POST", "rpc/spawn_shard_raider", LoopbackFault::status(200, body));
        EXPECT_EQ(awaitTask(live.spawnShardRaider(shard, std::nullopt)), expected) << body;
    }
}

TEST_F(ShardServerTest, SpawnFailures) {
    // The HTTP status is 200, yet a false success flag makes the call fail. The client then
    // supplies code 409 and, as the answer has no error text, its own message.
    backend.injectFault("POST", "rpc/spawn_shard_raider", LoopbackFault::status(200, R"({"success":false})"));
    auto error = failureOf<BackendError>(live.spawnShardRaider(shard, std::nullopt));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), "Tessavo.Supabase");
    EXPECT_EQ(error->code(), 409);
    EXPECT_EQ(error->message(), "No open Wild hex (2\u20134 away) for Raiders");

    backend.injectFault("POST", "rpc/spawn_shard_raider",
                        LoopbackFault::status(200, R"({"success":false,"error":"Shard is full"})"));
    EXPECT_EQ(failureOf<BackendError>(live.spawnShardRaider(shard, std::nullopt))->message(), "Shard is full");

    // Unlike the ticks, a missing spawn procedure is a failure.
    error = failureOf<BackendError>(live.spawnShardRaider(shard, std::nullopt));
    ASSERT_TRUE(error.has_value());
    // No procedure was registered in this test, so once the injected answers are used up the
    // backend itself answers 404.
    EXPECT_EQ(error->code(), 404);
}

TEST_F(ShardServerTest, TicksSendTheShardAndTolerateAMissingProcedure) {
    std::vector<Json> bodies;
    // Both procedures append to the same list, so the indexes below also check the order of the
    // calls.
    for (const char* name : {"tick_shard_raiders", "tick_shard_structures"})
        backend.setProcedure(name, [&](const Json& body) {
            bodies.push_back(body);
            return LoopbackAnswer{200, "[]"};
        });
    awaitTask(live.tickShardRaiders(shard));
    awaitTask(live.tickShardStructures(shard, true));
    awaitTask(live.tickShardStructures(shard, false));
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], Json::parse(R"({"p_shard_id":"shard:-3:4"})"));
    EXPECT_EQ(bodies[1], Json::parse(R"({"p_shard_id":"shard:-3:4","p_force":true})"));
    EXPECT_EQ(bodies[2], Json::parse(R"({"p_shard_id":"shard:-3:4","p_force":false})"));

    // Registered procedures would answer normally, so these faults are what the next two ticks
    // meet. Both a 404 and a plain 400 are ignored; the 500 that follows is not.
    backend.injectFault("POST", "rpc/tick_shard_raiders", LoopbackFault::jsonStatus(404, Json{{"code", "PGRST202"}}));
    backend.injectFault("POST", "rpc/tick_shard_structures", LoopbackFault::status(400, "bad"));
    awaitTask(live.tickShardRaiders(shard));
    awaitTask(live.tickShardStructures(shard, true));
    backend.injectFault("POST", "rpc/tick_shard_raiders", LoopbackFault::status(500, "down"));
    EXPECT_EQ(failureOf<BackendError>(live.tickShardRaiders(shard))->message(), "HTTP 500: down");

    const auto sent = backend.requests().size();
    awaitTask(mock.tickShardRaiders(shard));
    awaitTask(mock.tickShardStructures(shard, true));
    EXPECT_EQ(backend.requests().size(), sent);
}

TEST_F(ShardServerTest, TheMockSpawnsARaiderNearTheShardCentre) {
    // With a player present, the spawn also has someone to be hostile to, which the relation check
    // below relies on.
    awaitTask(mock.upsertPlayer("player-1", "Ada", {}, "F", "#1", 3, {}, {}, false, false, {}));
    const auto result = awaitTask(mock.spawnShardRaider(HexShardID{1, 0}, std::nullopt));
    // Dates here count seconds from 2001, and 978307200 is the gap from 1970 to 2001. The id
    // therefore ends in Unix seconds: 736259696 + 978307200 = 1714566896.
    const std::string id = "ai_raider_60_0_" + std::to_string(static_cast<std::int64_t>(kTestNow + 978307200));
    EXPECT_EQ(result, (SupabaseGameServiceClient::SpawnShardRaiderResult{id, "Ironjaw Raiders", HexCoordinate{60, 0}}));

    const auto tiles = awaitTask(mock.fetchTiles(HexShardID{1, 0}));
    // One spawn leaves three traces that must agree on the id: an owned home tile of strength 1, a
    // player row placed at the tile's coordinate, and a hostile relation. A change to the id
    // format has to reach all three.
    EXPECT_EQ(tiles, std::vector{SupabaseHexTileRow("60:0", 60, 0, "shard:1:0", id, 1, "Grasslands", std::nullopt, 1, 0,
                                                    0, {}, true, 0, 1, std::nullopt, std::nullopt, std::nullopt)});
    const auto players = awaitTask(mock.fetchPlayers());
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0], SupabasePlayerRow(id, "Ironjaw Raiders", std::nullopt, "Ironjaw Raiders", "#E63946", true, 1,
                                            1, 1, 0, 60, 0, true, -50, Date(kTestNow)));
    const auto relations = awaitTask(mock.fetchDiplomaticRelations(HexShardID{1, 0}));
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0], SupabaseDiplomaticRelationRow("shard:1:0:" + id + "<>player-1", "shard:1:0", id, "player-1",
                                                          "hostile", Date(kTestNow)));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ShardServerTest, TheMockCampAvoidsOwnedHexesAndMatchesTheStrongestNeighbour) {
    std::vector<SupabaseHexTileRow> rows;
    auto owned = [](std::int64_t q, std::int64_t r, const std::string& owner, std::int64_t hx) {
        return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, r), q, r, "shard:0:0", owner, hx, "Grasslands",
                                  {}, 1, 0, 0, {}, false, 0, 1, {}, {}, {});
    };
    // The origin's first candidate is taken; six tiles of 3 HX next to the camp, and a raider's that do not count.
    awaitTask(mock.upsertTileRow(owned(6, 0, "player-1", 3)));
    // Five tiles at q 7 and the one at 6:0 give player-1 six tiles of 3 HX, 18 in total.
    for (std::int64_t r = 2; r <= 6; ++r) awaitTask(mock.upsertTileRow(owned(7, r, "player-1", 3)));
    // This tile is the strongest by far, so a camp of strength 10 would mean that raiders were
    // counted.
    awaitTask(mock.upsertTileRow(owned(8, 0, "ai_raider_x", 10)));
    awaitTask(mock.upsertTileRow(owned(40, 0, "player-2", 2)));
    const auto result = awaitTask(mock.spawnShardRaider(HexShardID{0, 0}, HexCoordinate{10, 0}));
    // From the origin {10, 0}, both 6:0 and 6:1 are four steps away. The first is owned, so the
    // camp moves to the next candidate.
    EXPECT_EQ(result.coordinate, (HexCoordinate{6, 1}));
    const auto tiles = awaitTask(mock.fetchTiles(HexShardID{0, 0}));
    // The fetch also returns the owned tiles stored above, so the camp is looked up by its key;
    // the check after it keeps the end iterator from being read.
    const auto camp = std::find_if(tiles.begin(), tiles.end(), [](const auto& t) { return t.coordId == "6:1"; });
    ASSERT_NE(camp, tiles.end());
    EXPECT_EQ(camp->hx, 3);
    // No player row was stored in this test, so the first one is the raider's. Its reserve equals
    // the camp's strength.
    EXPECT_EQ(awaitTask(mock.fetchPlayers()).at(0).reserveHx, 3);
}

} // namespace
