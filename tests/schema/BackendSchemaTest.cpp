/*
 * Checks the database schema by writing through the client, reading the rows back and comparing
 * them whole with the rows the builders at the top make. Tests reach the database in three ways:
 * live sends what the client sends, gateway answers hand-made requests or SQL under the client's
 * role, and db() works past that role to seed, count and inspect. Times are built from kTestNow,
 * so that equality can cover the time columns too. Exact counts, such as one player, hold only
 * when a test starts from empty tables, and inside a test the steps build on each other in order.
 */
#include "schema/SchemaTestSupport.h"

#include "Backend/SupabaseServiceError.h"
#include "Engine/GameAction.h"

#include <gmock/gmock.h>

#include <QElapsedTimer>

#include <algorithm>
#include <mutex>

// The migrations of backend/ on a real PostgreSQL 15, driven by the real client: every request it makes
// goes through the SQL the platform's REST layer generates, as the role of the public key.

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

// A shard's centre hex is its two numbers times 64: -2 × 64 = -128 and 5 × 64 = 320, the hex
// ownedTile stands on.
const HexShardID kShard{-2, 5};
const HexShardID kOtherShard{-3, 9};

// Gives the optional columns a value, so that one lost or mixed up on the way to the database and
// back breaks the equality. Only hx varies, for a second write of the same hex.
SupabaseHexTileRow ownedTile(std::int64_t hx = 7) {
    return SupabaseHexTileRow("-128:320", -128, 320, "shard:-2:5", "player-1", hx, "Forest", "Market", 2, 3, 1,
                              {{"Wood", 4}, {"Stone", 2}}, true, 5, 42,
                              TileTrapState{TileTrapKind::mine, "player-1", 3, 40}, "northEast", Date(kTestNow));
}

// The counterpart of ownedTile: the optional columns are empty, so nulls have to survive the round
// trip as well. The key is made from q and r, (-127, 320) giving "-127:320", but the shard key is
// the caller's to get right.
SupabaseHexTileRow wildTile(std::int64_t q, std::int64_t r, std::string shard) {
    return SupabaseHexTileRow(std::to_string(q) + ":" + std::to_string(r), q, r, std::move(shard), std::nullopt, 1,
                              "Grasslands", std::nullopt, 1, 0, 0, {}, false, 0, 1, std::nullopt, std::nullopt,
                              Date(kTestNow));
}

SupabaseHexTileRow tileOf(std::string owner, std::int64_t q, std::int64_t r, std::string shard) {
    auto row = wildTile(q, r, std::move(shard));
    row.ownerId = std::move(owner);
    return row;
}

// Puts rows in a fixed order, so that the tests do not depend on the order the server returns. Ids
// compare as text, so "-127:320" comes before "-128:320" and expected lists must be written that
// way.
template <typename Row>
std::vector<Row> sortedById(std::vector<Row> rows) {
    const auto key = [](const Row& row) -> const std::string& {
        // Some row types offer id as a method and others as a plain field; the choice is made at
        // compile time, so the branch that would not compile for a type is dropped.
        if constexpr (requires { row.id(); }) return row.id();
        else return row.id;
    };
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) < key(b); });
    return rows;
}

SupabaseDiplomaticRelationRow relation(const std::string& a, const std::string& b, const std::string& status) {
    return SupabaseDiplomaticRelationRow(SupabaseDiplomaticRelationRow::makeRelationID(a, b, kShard),
                                         kShard.description(), a, b, status, Date(kTestNow));
}

SupabaseTradeRouteRow route(const std::string& id, const std::string& owner, const std::string& partner) {
    return SupabaseTradeRouteRow(id, kShard.description(), owner, partner, -128, 320, -126, 321, 3, 2, 4,
                                 ResourceBundle(5, 0, 1), ResourceBundle(0, 2, 0), "active", 7, 1);
}

SupabaseAlliedTroopLoanRow loan(const std::string& id, const std::string& lender, const std::string& borrower) {
    return SupabaseAlliedTroopLoanRow{id, kShard.description(), lender, borrower, -128, 320, -127, 320, 4, 9};
}

SupabaseTileTradeOfferRow offer(const std::string& id, const std::string& proposer, const std::string& recipient) {
    return SupabaseTileTradeOfferRow{id,       kShard.description(), proposer, recipient, -128, 320, std::nullopt,
                                     std::nullopt, ResourceBundle(1, 0, 0), ResourceBundle(), "pending",
                                     Date(kTestNow)};
}

// Builds a REST request by hand, for what the client would not send (a wrong type, a forbidden
// update) or where the raw answer matters. The route comes without its prefix: "players" becomes
// the path "/rest/v1/players".
RecordedRequest restRequest(std::string method, std::string route, std::vector<std::pair<std::string, std::string>> query,
                            const std::optional<Json>& body = std::nullopt, bool upsert = false) {
    RecordedRequest request;
    request.method = std::move(method);
    request.route = route;
    request.path = "/rest/v1/" + route;
    request.query = std::move(query);
    // Turns the POST into an insert that updates on conflict; which column decides is up to the
    // on_conflict entry in the query.
    if (upsert) request.headers["prefer"] = "resolution=merge-duplicates";
    if (body) request.body = QByteArray::fromStdString(body->dump());
    return request;
}

class BackendSchemaTest : public SchemaTest {
protected:
    void upsertAda(std::optional<ResourceBundle> resources = ResourceBundle(4, 3, 2)) {
        awaitTask(live.upsertPlayer("player-1", "Ada", std::string("gc-1"), "Vanguard", "#00E5FF", 5, resources,
                                    HexCoordinate{-128, 320}, true, false, 150));
    }
    // A row the server keeps for itself (as the procedures write them), bypassing the client's role.
    void seed(const std::string& table, const Json& row) {
        // json_populate_record fills a column that the JSON leaves out with null, not with the
        // column's default, so a seeded row has to name the columns that may not be null. The
        // table name is joined into the text because SQL takes no parameter there; the row goes in
        // as $1.
        const auto result = db().exec("INSERT INTO public." + table + " SELECT * FROM json_populate_record(NULL::public." +
                                          table + ", $1)",
                                      {row.dump()});
        // ASSERT leaves only this helper, so the test itself runs on after a failed seed.
        ASSERT_TRUE(result.ok()) << result.message;
    }
};

TEST_F(BackendSchemaTest, TilesWrittenByTheClientReadBackEqual) {
    awaitTask(live.upsertTileRow(ownedTile()));
    awaitTask(live.upsertTileRow(wildTile(-127, 320, "shard:-2:5")));
    awaitTask(live.upsertTileRow(wildTile(-192, 576, "shard:-3:9")));
    // The tile of the other shard is left out, which shows the filter; the next read names both
    // shards and gets all three.
    EXPECT_EQ(sortedById(awaitTask(live.fetchTiles(kShard))),
              (std::vector{wildTile(-127, 320, "shard:-2:5"), ownedTile()}));
    EXPECT_EQ(awaitTask(live.fetchTiles(std::vector<HexShardID>{kShard, kOtherShard})).size(), 3u);
    awaitTask(live.verifyConnection(10));

    // Merge-duplicates: the second write of a hex updates its one row.
    awaitTask(live.upsertTileRow(ownedTile(9)));
    EXPECT_EQ(sortedById(awaitTask(live.fetchTiles(kShard))),
              (std::vector{wildTile(-127, 320, "shard:-2:5"), ownedTile(9)}));

    // The row a model tile makes.
    const HexTile tile(HexCoordinate{-126, 320}, TileOwnership::owned("player-2"), TerrainBiome::forestAndJungle,
                       ResourceBundle(2, 0, 1), 3);
    awaitTask(live.upsertTile(tile));
    const auto stored = awaitTask(live.fetchTiles(kShard));
    // The shard holds three rows by now, so the new one is looked up by its key, and the ASSERT
    // keeps a missing row from being dereferenced.
    const auto it = std::find_if(stored.begin(), stored.end(), [](const auto& row) { return row.coordId == "-126:320"; });
    ASSERT_NE(it, stored.end());
    EXPECT_EQ(*it, SupabaseHexTileRow(tile, std::nullopt, Date(kTestNow)));

    // The argument's type chooses what is deleted: a string means that owner's tiles, a HexShardID
    // the whole shard's.
    awaitTask(live.deleteTiles(std::string("player-1")));
    EXPECT_EQ(count("public.hex_tiles WHERE owner_id = 'player-1'"), 0);
    awaitTask(live.deleteTiles(kShard));
    EXPECT_EQ(sortedById(awaitTask(live.fetchTiles(std::vector<HexShardID>{kShard, kOtherShard}))),
              (std::vector{wildTile(-192, 576, "shard:-3:9")}));
}

TEST_F(BackendSchemaTest, PlayerUpsertsMergeAndADisplayNameClashIsRefused) {
    upsertAda();
    // The 5, 4, 3 and 2 are the HX and the resources from upsertAda; the karma of 150 it sends is
    // stored as 100.
    const SupabasePlayerRow ada("player-1", "Ada", "gc-1", "Vanguard", "#00E5FF", false, 5, 4, 3, 2, -128, 320, true,
                                100, Date(kTestNow));
    EXPECT_EQ(awaitTask(live.fetchPlayers()), std::vector{ada});
    EXPECT_EQ(awaitTask(live.fetchPlayer("player-1")), ada);

    // What the second upsert leaves out (resources, karma, game-service id) keeps its stored value.
    awaitTask(live.upsertPlayer("player-1", "Ada", std::nullopt, "Vanguard", "#FF00AA", 6, std::nullopt,
                                std::nullopt, false, true, std::nullopt));
    // An empty home hex is not treated like the values that are kept: both its columns go to null,
    // while gc-1, the resources 4, 3, 2 and the karma of 100 stand.
    const SupabasePlayerRow merged("player-1", "Ada", "gc-1", "Vanguard", "#FF00AA", false, 6, 4, 3, 2, std::nullopt,
                                   std::nullopt, false, 100, Date(kTestNow));
    EXPECT_EQ(awaitTask(live.fetchPlayers()), std::vector{merged});

    EXPECT_FALSE(awaitTask(live.isDisplayNameAvailable(" ada ", std::nullopt)));
    // With the player's own id given, their own row does not count as taken, so a player can keep
    // their name.
    EXPECT_TRUE(awaitTask(live.isDisplayNameAvailable("Ada", std::string("player-1"))));
    EXPECT_TRUE(awaitTask(live.isDisplayNameAvailable("Bea", std::nullopt)));

    // The server refuses a name that differs only in case and white space, whatever the client checked.
    const auto clash = failureOf<SupabaseServiceError>(live.upsertPlayer(
        "player-2", "  ADA ", std::nullopt, "Vanguard", "#00E5FF", 3, std::nullopt, std::nullopt, false, true, std::nullopt));
    EXPECT_EQ(clash, SupabaseServiceError::displayNameTaken("  ADA "));
    // Sent past the client to see the raw refusal. Merging applies to a clash on id alone, so a
    // clash on the username index is not merged into Ada's row but fails with 23505,
    // unique_violation.
    const auto answer = gateway.answer(restRequest("POST", "players", {{"on_conflict", "id"}},
                                                   Json{{"id", "player-3"}, {"username", " aDA  "}}, true));
    EXPECT_EQ(answer.status, 409);
    EXPECT_THAT(answer.body.toStdString(), ::testing::AllOf(::testing::HasSubstr("23505"),
                                                            ::testing::HasSubstr("idx_players_unique_username_ci")));
    EXPECT_EQ(count("public.players"), 1);

    awaitTask(live.deletePlayer("player-1"));
    EXPECT_TRUE(awaitTask(live.fetchPlayers()).empty());
}

TEST_F(BackendSchemaTest, ShardEventsComeBackNewestFirst) {
    SeededRandomSource ids(5);
    const RegionShardEvent first{UUID::generate(ids), Date(kTestNow), kShard, HexCoordinate{-128, 320}, "Claimed",
                                 "claimWildTile", std::map<std::string, std::string>{{"hx", "3"}, {"by", "player-1"}}};
    const RegionShardEvent second{UUID::generate(ids), Date(kTestNow + 60), kShard, std::nullopt, "Turn 2",
                                  "turnAdvance", std::nullopt};
    // Its time lies between the other two, so a read that ignored the shard would show it in the
    // middle.
    const RegionShardEvent elsewhere{UUID::generate(ids), Date(kTestNow + 30), kOtherShard, std::nullopt, "Far", std::nullopt,
                                     std::nullopt};
    for (const auto& event : {first, second, elsewhere}) awaitTask(live.publishShardEvent(event));
    EXPECT_EQ(awaitTask(live.fetchShardEvents(kShard, 10)),
              (std::vector{SupabaseShardEventRow(second), SupabaseShardEventRow(first)}));
    // A limit of 0 still returns one event, the newest.
    EXPECT_EQ(awaitTask(live.fetchShardEvents(kShard, 0)), std::vector{SupabaseShardEventRow(second)});
}

// The live transport of a subscription: its polling read (events of the shard from a moment on, oldest first)
// hands on what another client posted.
TEST_F(BackendSchemaTest, ASubscriptionReadsTheShardsNewEvents) {
    // A second client, so that the event has to pass through the database to reach it and cannot
    // come straight from the publisher.
    SupabaseGameServiceClient watcher(liveConfig(), {clock, random, {}, {0.02, 25}});
    std::mutex lock;
    std::vector<RegionShardEvent> heard;
    watcher.subscribe(kShard, [&](const RegionShardEvent& event) {
        const std::lock_guard guard(lock);
        // Sync ticks would end the wait early and could take the front place, which has to be the
        // claimed event's.
        if (event.eventType != "shardSyncTick") heard.push_back(event);
    });
    // Dated a second after kTestNow, so that a read of the events from kTestNow on includes it.
    const RegionShardEvent claimed{UUID::generate(*random), Date(kTestNow + 1), kShard, HexCoordinate{-128, 320},
                                   "Claimed", "claimWildTile", std::map<std::string, std::string>{{"hx", "3"}}};
    awaitTask(live.publishShardEvent(claimed));
    QElapsedTimer elapsed;
    elapsed.start();
    // Holds the lock only for the look itself; keeping it while the event loop runs could block
    // the callback for good.
    const auto heardSomething = [&] {
        const std::lock_guard guard(lock);
        return !heard.empty();
    };
    // Runs the event loop in slices of 5 ms, because timers and network replies are handled only
    // while it runs, and gives up after 10 seconds; the ASSERT after the loop then reports the
    // silence.
    while (!heardSomething() && elapsed.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The callback refers to lock and heard, which are destroyed before watcher because they are
    // declared after it, so the subscription has to end while they still exist.
    watcher.disconnectAllShards();
    const std::lock_guard guard(lock);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), claimed);
    EXPECT_TRUE(std::any_of(backend.requests().begin(), backend.requests().end(), [](const RecordedRequest& request) {
        return request.method == "GET" && request.route == "shard_events" && request.queryValue("created_at");
    }));
}

TEST_F(BackendSchemaTest, DiplomacyTradeAndTurnTablesKeepTheClientsRows) {
    awaitTask(live.upsertDiplomaticRelation(relation("player-1", "ai-1", "pact")));
    awaitTask(live.upsertDiplomaticRelation(relation("ai-1", "player-1", "hostile")));
    // The second write names the pair the other way round and still changes the one row, so pact
    // becomes hostile and no second relation appears.
    EXPECT_EQ(awaitTask(live.fetchDiplomaticRelations(kShard)), std::vector{relation("player-1", "ai-1", "hostile")});

    awaitTask(live.upsertTradeRoute(route("route-1", "player-1", "ai-1")));
    awaitTask(live.upsertTradeRoute(route("route-2", "ai-1", "player-1")));
    EXPECT_EQ(sortedById(awaitTask(live.fetchTradeRoutes(kShard))),
              (std::vector{route("route-1", "player-1", "ai-1"), route("route-2", "ai-1", "player-1")}));
    awaitTask(live.deleteTradeRoute("route-1"));
    EXPECT_EQ(awaitTask(live.fetchTradeRoutes(kShard)), std::vector{route("route-2", "ai-1", "player-1")});

    // Loans and offers are only read by the client.
    seed("allied_troop_loans", Json(loan("loan-1", "player-1", "ai-1")));
    seed("tile_trade_offers", Json(offer("offer-1", "player-1", "ai-1")));
    EXPECT_EQ(awaitTask(live.fetchAlliedTroopLoans(kShard)), std::vector{loan("loan-1", "player-1", "ai-1")});
    EXPECT_EQ(awaitTask(live.fetchTileTradeOffers(kShard)), std::vector{offer("offer-1", "player-1", "ai-1")});

    EXPECT_EQ(awaitTask(live.fetchWorldShard(kShard)), std::nullopt);
    awaitTask(live.upsertWorldShard(SupabaseWorldShardRow{"shard:-2:5", 4, Date(kTestNow)}));
    awaitTask(live.upsertWorldShard(SupabaseWorldShardRow{"shard:-2:5", 5, Date(kTestNow + 60)}));
    EXPECT_EQ(awaitTask(live.fetchWorldShard(kShard)), (SupabaseWorldShardRow{"shard:-2:5", 5, Date(kTestNow + 60)}));
}

TEST_F(BackendSchemaTest, ShardProceduresSpawnAndTickRaiders) {
    const HexShardID shard{1, 0};
    upsertAda();
    awaitTask(live.upsertTileRow(tileOf("player-1", 64, 0, "shard:1:0")));

    // The first wild hex 2 to 4 away from the shard's centre, walked column by column, as the mock does.
    const auto spawned = awaitTask(live.spawnShardRaider(shard, std::nullopt));
    // Traced from the centre (64, 0): the first column is q = 60, four to the left, where r can
    // only run from 0 to 4 if the distance is to stay within 4, so (60, 0) comes first.
    EXPECT_EQ(spawned.coordinate, (HexCoordinate{60, 0}));
    EXPECT_EQ(spawned.raiderName, "Ironjaw Raiders");
    // Has to stop the test here: below, the id is dereferenced and compared with tile owners, and
    // an empty id would equal the empty owner of a wild tile.
    ASSERT_TRUE(spawned.raiderID.has_value());
    EXPECT_TRUE(spawned.raiderID->starts_with("ai_raider_60_0_")) << *spawned.raiderID;

    const auto camps = awaitTask(live.fetchRaiderCamps(shard));
    ASSERT_EQ(camps.size(), 1u);
    EXPECT_EQ(camps[0].coordId, "60:0");
    EXPECT_EQ(camps[0].strengthHx, 1);
    EXPECT_TRUE(camps[0].isActive);
    EXPECT_TRUE(awaitTask(live.fetchRaiderPatrols(shard)).empty());
    const auto tiles = awaitTask(live.fetchTiles(shard));
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const auto& row) {
        return row.coordId == "60:0" && row.ownerId == spawned.raiderID && row.isHomeBase;
    }));
    const auto relations = awaitTask(live.fetchDiplomaticRelations(shard));
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].status, "hostile");
    EXPECT_EQ(relations[0].otherFaction("player-1"), *spawned.raiderID);
    const auto players = awaitTask(live.fetchPlayers());
    EXPECT_EQ(players.size(), 2u);
    EXPECT_TRUE(std::any_of(players.begin(), players.end(), [&](const auto& p) { return p.id == spawned.raiderID && p.isAi; }));

    // Uses up the raiders' tick for the current turn, which is why the next one, after the hex has
    // changed hands, leaves the camp alone until the shard's record moves to turn 2.
    awaitTask(live.tickShardRaiders(shard));
    awaitTask(live.tickShardStructures(shard, false));
    awaitTask(live.tickShardStructures(shard, true));

    // Once the player holds the camp's hex and the shard's turn moves on, the camp breaks up.
    awaitTask(live.upsertTileRow(tileOf("player-1", 60, 0, "shard:1:0")));
    awaitTask(live.tickShardRaiders(shard));
    EXPECT_EQ(awaitTask(live.fetchRaiderCamps(shard)).size(), 1u) << "a second tick in one turn changes nothing";
    awaitTask(live.upsertWorldShard(SupabaseWorldShardRow{"shard:1:0", 2, Date(kTestNow)}));
    awaitTask(live.tickShardRaiders(shard));
    EXPECT_TRUE(awaitTask(live.fetchRaiderCamps(shard)).empty());
}

TEST_F(BackendSchemaTest, ASpawnWithoutAWildHexIsRefusedWithTheClientsMessage) {
    // Fills each hex within 4 of the centre: of the 9 × 9 = 81 pairs, the 20 with |q + r| above 4
    // are dropped, leaving 61, so a search 2 to 4 away finds nothing free.
    ASSERT_TRUE(db().exec("INSERT INTO public.hex_tiles (coord_id, q, r, shard_id, owner_id) "
                          "SELECT q || ':' || r, q, r, 'shard:0:0', 'player-1' "
                          "FROM generate_series(-4, 4) q, generate_series(-4, 4) r WHERE abs(q + r) <= 4")
                    .ok());
    const auto failure = failureOf<BackendError>(live.spawnShardRaider(HexShardID{0, 0}, HexCoordinate{0, 0}));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), 409);
    EXPECT_EQ(failure->message(), "No open Wild hex (2–4 away) for Raiders");
    EXPECT_EQ(count("public.raider_camps"), 0);
}

TEST_F(BackendSchemaTest, TheMissingActionProcedureLeavesCommandsToTheClient) {
    const GameCommandEnvelope envelope{UUID::generate(*random), 12, Date(kTestNow), "p1", HexShardID{0, 0},
                                       GameAction::EndStride{"p1"}, std::nullopt};
    // The client itself accepts the command and marks it local, since the server has no procedure
    // to run it. The raw request that follows shows the reason, PGRST202, function not found; a
    // migration that adds the procedure changes this test's outcome.
    const auto ack = awaitTask(live.dispatchEnvelope(envelope));
    EXPECT_TRUE(ack.accepted);
    EXPECT_EQ(ack.serverPayload.at("fallback"), "local");
    const auto answer = gateway.answer(restRequest("POST", "rpc/exec_game_action", {}, Json{{"p_action_type", "x"}}));
    EXPECT_EQ(answer.status, 404);
    EXPECT_THAT(answer.body.toStdString(), ::testing::HasSubstr("PGRST202"));
}

TEST_F(BackendSchemaTest, ClearingAPlayerAndResettingTheWorldEmptyTheirRows) {
    upsertAda();
    awaitTask(live.upsertPlayer("player-2", "Bea", std::nullopt, "Vanguard", "#00E5FF", 3, std::nullopt, std::nullopt,
                                false, true, std::nullopt));
    awaitTask(live.upsertTileRow(ownedTile()));
    awaitTask(live.upsertTileRow(tileOf("player-2", -127, 320, "shard:-2:5")));
    awaitTask(live.upsertDiplomaticRelation(relation("player-1", "player-2", "pact")));
    // player-1 changes sides from row to row (partner of the route, borrower of the loan, proposer
    // of the offer), so clearing has to look at both columns of a pair.
    awaitTask(live.upsertTradeRoute(route("route-1", "player-2", "player-1")));
    seed("allied_troop_loans", Json(loan("loan-1", "player-2", "player-1")));
    seed("tile_trade_offers", Json(offer("offer-1", "player-1", "player-2")));
    seed("action_idempotency_log",
         Json{{"idempotency_key", "k1"}, {"player_id", "player-1"}, {"created_at", "2024-05-01T12:34:56Z"}});

    awaitTask(live.clearPlayerBackendData("player-1"));
    // What is left is player-2's own tile and player row; the shared rows checked next go
    // altogether, though player-2 was part of them too.
    for (const char* table : {"hex_tiles", "players"}) EXPECT_EQ(count(std::string("public.") + table), 1) << table;
    for (const char* table : {"diplomatic_relations", "trade_routes", "allied_troop_loans", "tile_trade_offers",
                              "action_idempotency_log"})
        EXPECT_EQ(count(std::string("public.") + table), 0) << table;

    awaitTask(live.spawnShardRaider(kShard, HexCoordinate{-120, 322}));
    awaitTask(live.tickShardStructures(kShard, true));
    awaitTask(live.publishShardEvent(RegionShardEvent{UUID::generate(*random), Date(kTestNow), kShard, std::nullopt,
                                                      "Hello", std::nullopt, std::nullopt}));
    awaitTask(live.upsertWorldShard(SupabaseWorldShardRow{"shard:-2:5", 2, std::nullopt}));
    awaitTask(live.resetEntireServerWorld());
    // Named one by one, so a table added by a later migration has to be added here to be checked.
    for (const char* table : {"hex_tiles", "players", "shard_events", "diplomatic_relations", "trade_routes",
                              "allied_troop_loans", "tile_trade_offers", "world_shards", "raider_camps",
                              "raider_patrols", "action_idempotency_log", "hex_shards"})
        EXPECT_EQ(count(std::string("public.") + table), 0) << table;
}

// Rows one client could write to break the others' decoders or the grid: refused by the server, whether the
// client reports the refusal or (for the optional tables) takes a 400 as done.
TEST_F(BackendSchemaTest, MalformedRowsAreRefused) {
    // 16777300 / 64 is a little over 262145, so the shard key fits the coordinate and only the
    // distance is wrong.
    auto farTile = wildTile(16777300, 0, "shard:262145:0");
    auto mislabelled = wildTile(5, 5, "shard:0:0");
    mislabelled.coordId = "1:1";
    auto negative = ownedTile();
    negative.hx = -3;
    auto badShard = ownedTile();
    // Begins with a good key, so a check that looked only at the start would let it through.
    badShard.shardId = "shard:-2:5; DROP TABLE players";
    auto badRoute = route("route-1", "player-1", "ai-1");
    badRoute.destQ = 40000000;
    const std::string longName(65, 'a');
    const struct {
        const char* name;
        // A function and not a ready task, so that a write is made only when its case comes up in
        // the loop, under its own trace.
        std::function<QCoro::Task<void>(SupabaseGameServiceClient&)> write;
        const char* table;
        bool reported;
    } cases[] = {
        {"tile outside the grid", [&](auto& c) { return c.upsertTileRow(farTile); }, "hex_tiles", true},
        {"tile whose key is not its coordinate", [&](auto& c) { return c.upsertTileRow(mislabelled); }, "hex_tiles", true},
        {"tile with negative HX", [&](auto& c) { return c.upsertTileRow(negative); }, "hex_tiles", true},
        {"tile with a malformed shard key", [&](auto& c) { return c.upsertTileRow(badShard); }, "hex_tiles", true},
        {"player with a name too long",
         [&](auto& c) {
             return c.upsertPlayer("player-1", longName, std::nullopt, "Vanguard", "#00E5FF", 3, std::nullopt,
                                   std::nullopt, false, true, std::nullopt);
         },
         "players", true},
        {"player with negative HX",
         [](auto& c) {
             return c.upsertPlayer("player-1", "Ada", std::nullopt, "Vanguard", "#00E5FF", -1, std::nullopt,
                                   std::nullopt, false, true, std::nullopt);
         },
         "players", true},
        {"player with a colour that is not one",
         [](auto& c) {
             return c.upsertPlayer("player-1", "Ada", std::nullopt, "Vanguard", "red", 3, std::nullopt, std::nullopt,
                                   false, true, std::nullopt);
         },
         "players", true},
        {"event with an endless message",
         [&](auto& c) {
             return c.publishShardEvent(RegionShardEvent{UUID::generate(*random), Date(kTestNow), kShard, std::nullopt,
                                                         std::string(2001, 'x'), std::nullopt, std::nullopt});
         },
         "shard_events", true},
        {"trade route leaving the grid", [&](auto& c) { return c.upsertTradeRoute(badRoute); }, "trade_routes", false},
        {"turn record with a negative turn",
         [](auto& c) { return c.upsertWorldShard(SupabaseWorldShardRow{"shard:-2:5", -1, std::nullopt}); },
         "world_shards", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = failureOf<BackendError>(c.write(live));
        EXPECT_EQ(failure.has_value(), c.reported);
        if (failure) {
            EXPECT_EQ(failure->code(), 400) << failure->message();
        }
        // The proof for the cases the client does not report. It holds for one case only because
        // the ones before it wrote nothing either.
        EXPECT_EQ(count(std::string("public.") + c.table), 0);
    }
    // A value of the wrong type never reaches a column.
    const auto answer = gateway.answer(restRequest(
        "POST", "hex_tiles", {{"on_conflict", "coord_id"}},
        Json{{"coord_id", "1:1"}, {"q", "one"}, {"r", 1}, {"shard_id", "shard:0:0"}}, true));
    EXPECT_EQ(answer.status, 400);
    EXPECT_THAT(answer.body.toStdString(), ::testing::HasSubstr("22P02"));
}

TEST_F(BackendSchemaTest, ThePublicKeyCanDoNothingTheClientDoesNot) {
    upsertAda();
    awaitTask(live.upsertTileRow(ownedTile()));
    awaitTask(live.publishShardEvent(RegionShardEvent{UUID::generate(*random), Date(kTestNow), kShard, std::nullopt,
                                                      "Hello", std::nullopt, std::nullopt}));
    // Seeded past the client's role, which may not set is_ai, as two of the statements below show.
    seed("players", Json{{"id", "ai_raider_1_1_1"}, {"username", "Ashfall Raiders"}, {"faction_name", "Ashfall Raiders"},
                         {"color_hex", "#E63946"}, {"is_ai", true}, {"reserve_hx", 1}, {"wood", 0}, {"stone", 0},
                         {"water", 0}, {"is_privacy_safe", true}, {"diplomacy_karma", -50}, {"updated_at", "2024-05-01T12:34:56Z"}});

    // Covers changes to the schema, tables in other schemas, tables the client just reads and
    // columns it never sets. The client may add events and players, yet not rewrite an event's
    // message or set is_ai, so a right to one command or column does not carry over to the rest.
    const char* statements[] = {
        "TRUNCATE public.hex_tiles",
        "DROP TABLE public.players",
        "ALTER TABLE public.hex_tiles DISABLE ROW LEVEL SECURITY",
        "ALTER TABLE public.players DROP CONSTRAINT players_diplomacy_karma_range",
        "CREATE TABLE public.intruder (id int)",
        "CREATE SCHEMA intruder",
        "CREATE FUNCTION public.intruder() RETURNS int LANGUAGE sql AS 'SELECT 1'",
        "DROP POLICY anon_read ON public.players",
        "INSERT INTO auth.users VALUES (gen_random_uuid(), 'x@example.com')",
        "INSERT INTO tessavo_private.shard_ticks VALUES ('shard:0:0', 1, 1)",
        "INSERT INTO public.raider_camps (shard_id, coord_id, q, r, strength_hx, spawned_at_tick, last_raid_tick) "
        "VALUES ('shard:0:0', '0:0', 0, 0, 1, 1, 1)",
        "UPDATE public.shard_events SET message = 'rewritten'",
        "UPDATE public.players SET is_ai = true",
        "INSERT INTO public.players (id, username, is_ai) VALUES ('player-9', 'Zed', true)",
        "INSERT INTO public.action_idempotency_log (idempotency_key, player_id) VALUES ('k', 'p')",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        const auto result = gateway.asClient(sql);
        // 42501 is insufficient_privilege. The exact code matters: a missing table or a failed
        // constraint would also be refused, but under another code, and would prove nothing about
        // rights.
        EXPECT_EQ(result.sqlState, "42501") << result.message;
    }

    // Updates the client never sends: a PATCH over every tile, and an upsert over a raider's row.
    const auto patched = gateway.answer(
        restRequest("PATCH", "hex_tiles", {{"owner_id", "eq.player-1"}}, Json{{"owner_id", "intruder"}, {"hx", 999}}));
    // The request succeeds as such, so the status says nothing about the tile; the comparison
    // after it shows that owner and hx are as before.
    EXPECT_EQ(patched.status / 100, 2);
    EXPECT_EQ(awaitTask(live.fetchTiles(kShard)), std::vector{ownedTile()});
    const auto takeover = failureOf<BackendError>(live.upsertPlayer("ai_raider_1_1_1", "Mine", std::nullopt, "Vanguard",
                                                                    "#00E5FF", 99, std::nullopt, std::nullopt, false,
                                                                    true, std::nullopt));
    ASSERT_TRUE(takeover.has_value());
    // The REST layer answers a lack of rights with 401 when the caller is not logged in.
    EXPECT_EQ(takeover->code(), 401);
    EXPECT_EQ(db().exec("SELECT username FROM public.players WHERE id = 'ai_raider_1_1_1'").scalar(), "Ashfall Raiders");
    EXPECT_EQ(count("public.players"), 2);
}

TEST_F(BackendSchemaTest, EveryTableIsGuardedAndTheChangeFedTablesArePublished) {
    // Counts ordinary tables (relkind 'r') with row level security switched off in both schemas,
    // so a new table without it fails here.
    EXPECT_EQ(count("pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE n.nspname IN ('public', 'tessavo_private') AND c.relkind = 'r' AND NOT c.relrowsecurity"),
              0);
    const auto published = db().exec("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_publication_tables "
                                     "WHERE pubname = 'supabase_realtime'");
    // The whole list is compared, so publishing another table, or dropping one, needs a change
    // here.
    EXPECT_EQ(published.scalar(), "diplomatic_relations,hex_tiles,world_shards");
}

TEST_F(BackendSchemaTest, ApplyingTheMigrationsAgainChangesNothing) {
    upsertAda();
    awaitTask(live.upsertTileRow(ownedTile()));
    // Draws policies, grants, constraints, indexes and the publication into one text to compare
    // before and after. The lists are sorted, as string_agg promises no order by itself. A
    // policy's missing expression becomes '' because joining null to text gives null, and
    // string_agg would then skip that policy; concat_ws in turn leaves out a null part instead of
    // losing the whole text.
    const std::string catalogue =
        "SELECT concat_ws(' | ',"
        " (SELECT string_agg(tablename || '.' || policyname || ':' || cmd || ':' || coalesce(qual, '') || ':' ||"
        "   coalesce(with_check, ''), ',' ORDER BY tablename, policyname) FROM pg_policies),"
        " (SELECT string_agg(table_name || '.' || privilege_type, ',' ORDER BY table_name, privilege_type)"
        "   FROM information_schema.role_table_grants WHERE grantee = 'anon'),"
        " (SELECT string_agg(table_name || '.' || column_name || '.' || privilege_type, ','"
        "   ORDER BY table_name, column_name, privilege_type) FROM information_schema.column_privileges"
        "   WHERE grantee = 'anon'),"
        " (SELECT string_agg(conname, ',' ORDER BY conname) FROM pg_constraint"
        "   WHERE connamespace = 'public'::regnamespace),"
        " (SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes WHERE schemaname = 'public'),"
        " (SELECT string_agg(p.proname || ':' || array_to_string(p.proacl, ';'), ',' ORDER BY p.proname) FROM pg_proc p"
        "   WHERE p.pronamespace IN ('public'::regnamespace, 'tessavo_private'::regnamespace)),"
        " (SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_publication_tables"
        "   WHERE pubname = 'supabase_realtime'))";
    const auto before = db().exec(catalogue).scalar();
    // Runs over tables that hold rows, so it catches both a migration that cannot be repeated and
    // one that would wipe or rewrite data.
    applyMigrations(db());
    EXPECT_EQ(db().exec(catalogue).scalar(), before);
    EXPECT_EQ(awaitTask(live.fetchTiles(kShard)), std::vector{ownedTile()});
    EXPECT_EQ(count("public.players"), 1);
}

} // namespace TESSAVO_FILE_LOCAL
