/*
 * Runs a table of client operations through the loopback backend in three ways. catalogue() builds
 * the rows, pairing a call with the method, route, query and body expected from it, and
 * expectRequest compares one recorded request with one row. The first test runs the rows against
 * healthy answers, the second injects failing statuses, and the third runs them on the mock client
 * and looks for an empty request log. The log is shared by all runs of a test, so the first two
 * tests clear it before each run and then read requests by index.
 */
#include "support/BackendTestSupport.h"

#include <functional>
#include <set>

// Every table operation and shard procedure of the client, one row each: the exact request it sends, which
// failing statuses it takes as done, and that its mock branch sends nothing.

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

using Query = std::vector<std::pair<std::string, std::string>>;
using Run = std::function<QCoro::Task<void>(SupabaseGameServiceClient&)>;

// Lets calls that return rows fit the void task type that Run expects: the result is awaited and
// dropped. The task is taken by value, so the coroutine frame owns it while suspended, and an
// exception thrown by it still reaches the caller, which failureOf depends on.
template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task) {
    // Task is move-only, hence the move into the await.
    co_await std::move(task);
}

// The query is compared as an ordered list, so a row gives its parameters in the order the client
// sends them. A row without a body, such as upsertTile, leaves the payload unchecked.
struct Operation {
    std::string name;
    Run run;
    std::string method;
    std::string route;
    Query query;
    std::set<int> tolerated;      // failing statuses that still count as done
    bool retriesOn400 = false;    // a 400 is answered with one more, reduced attempt
    std::optional<Json> body;     // checked when given; GET and DELETE never carry one

    // The defaults let a row stop after its tolerated statuses. The parameters hide the members of
    // the same name, so each std::move in the initialiser list takes from the parameter.
    Operation(std::string name, Run run, std::string method, std::string route, Query query,
              std::set<int> tolerated, bool retriesOn400 = false, std::optional<Json> body = std::nullopt)
        : name(std::move(name)), run(std::move(run)), method(std::move(method)), route(std::move(route)),
          query(std::move(query)), tolerated(std::move(tolerated)), retriesOn400(retriesOn400), body(std::move(body)) {}
};

// The expected texts spell this shard as shard:-2:5; the negative first coordinate makes the minus
// sign part of what the paths and bodies check.
const HexShardID kShard{-2, 5};

// Built once inside the call and once more for the expected body, so it has to be the same on
// every call; the fixed kTestNow keeps its timestamp equal.
SupabaseHexTileRow tileRow() {
    return SupabaseHexTileRow("-128:320", -128, 320, "shard:-2:5", "player-1", 2, "Grasslands", std::nullopt, 1, 0, 0,
                              {}, false, 0, 1, std::nullopt, std::nullopt, Date(kTestNow));
}

// The id is derived from both parties and the shard through the row type's own function, so the
// test does not fix its spelling.
SupabaseDiplomaticRelationRow relationRow() {
    return SupabaseDiplomaticRelationRow(SupabaseDiplomaticRelationRow::makeRelationID("player-1", "ai-1", kShard),
                                         kShard.description(), "player-1", "ai-1", "pact", Date(kTestNow));
}

SupabaseTradeRouteRow routeRow() {
    return SupabaseTradeRouteRow("route-1", kShard.description(), "player-1", "ai-1", 1, 2, 3, 4, 0, 1, 2, {}, {},
                                 "active", 0, 0);
}

// The random source is seeded anew on each call, so the event sent and the event in the expected
// body carry the same UUID. A source shared between calls would give the second event another id
// and the bodies would differ.
RegionShardEvent shardEvent() {
    SeededRandomSource ids(3);
    return RegionShardEvent{UUID::generate(ids), Date(kTestNow), kShard,
                            HexCoordinate{-128, 320}, "Claimed", "claimWildTile", std::nullopt};
}

// After the query comes the set of tolerated statuses: {} means every failing status is reported,
// {404, 400} that a missing table or procedure counts as done. For fetchTiles(several) the call
// passes -2:5 before -3:9, yet the filter expects -3:9 first. That is the numeric order of the
// coordinates, neither the caller's order nor the order of the texts, which would put -2:5 first.
std::vector<Operation> catalogue() {
    const std::string key = kShard.description();
    const Query byShard{{"shard_id", "eq." + key}, {"select", "*"}};
    return {
        {"fetchShardEvents", [](auto& c) { return discard(c.fetchShardEvents(kShard, 50)); }, "GET", "shard_events",
         {{"shard_id", "eq." + key}, {"select", "*"}, {"order", "created_at.desc"}, {"limit", "50"}}, {}},
        {"publishShardEvent", [](auto& c) { return c.publishShardEvent(shardEvent()); }, "POST", "shard_events", {}, {},
         false, Json(SupabaseShardEventRow(shardEvent()))},
        {"fetchTiles(one)", [](auto& c) { return discard(c.fetchTiles(kShard)); }, "GET", "hex_tiles", byShard, {}},
        {"fetchTiles(several)",
         [](auto& c) { return discard(c.fetchTiles(std::vector<HexShardID>{kShard, {-3, 9}})); }, "GET", "hex_tiles",
         {{"shard_id", R"(in.("shard:-3:9","shard:-2:5"))"}, {"select", "*"}}, {}},
        {"verifyConnection", [](auto& c) { return c.verifyConnection(10); }, "GET", "hex_tiles",
         {{"select", "coord_id"}, {"limit", "1"}}, {}},
        {"upsertTileRow", [](auto& c) { return c.upsertTileRow(tileRow()); }, "POST", "hex_tiles",
         {{"on_conflict", "coord_id"}}, {}, true, Json(tileRow())},
        {"upsertTile", [](auto& c) { return c.upsertTile(tileRow().toHexTile()); }, "POST", "hex_tiles",
         {{"on_conflict", "coord_id"}}, {}, true},
        {"deleteTiles(ownedBy)", [](auto& c) { return c.deleteTiles(std::string("player-1")); }, "DELETE",
         "hex_tiles", {{"owner_id", "eq.player-1"}}, {}},
        {"deleteTiles(in)", [](auto& c) { return c.deleteTiles(kShard); }, "DELETE", "hex_tiles",
         {{"shard_id", "eq." + key}}, {}},
        {"fetchPlayers", [](auto& c) { return discard(c.fetchPlayers()); }, "GET", "players", {{"select", "*"}}, {}},
        {"isDisplayNameAvailable",
         [](auto& c) { return discard(c.isDisplayNameAvailable("Ada", std::string("player-1"))); }, "GET", "players",
         {{"select", "id,username"}}, {}},
        {"upsertPlayer",
         [](auto& c) {
             // The four unset arguments leave no key in the expected body, not even a null, and of
             // the two false flags only is_privacy_safe appears. The call passes no time, so
             // updated_at is filled in by the client.
             return c.upsertPlayer("player-1", "Ada", std::nullopt, "Vanguard", "#00E5FF", 3, std::nullopt,
                                   std::nullopt, false, false, std::nullopt);
         },
         "POST", "players", {{"on_conflict", "id"}}, {}, true,
         Json{{"id", "player-1"}, {"username", "Ada"}, {"faction_name", "Vanguard"}, {"color_hex", "#00E5FF"},
              {"reserve_hx", 3}, {"is_privacy_safe", false}, {"updated_at", "2024-05-01T12:34:56Z"}}},
        {"deletePlayer", [](auto& c) { return c.deletePlayer("player-1"); }, "DELETE", "players",
         {{"id", "eq.player-1"}}, {}},
        {"fetchDiplomaticRelations", [](auto& c) { return discard(c.fetchDiplomaticRelations(kShard)); }, "GET",
         "diplomatic_relations", byShard, {404, 400}},
        {"upsertDiplomaticRelation", [](auto& c) { return c.upsertDiplomaticRelation(relationRow()); }, "POST",
         "diplomatic_relations", {{"on_conflict", "relation_id"}}, {404, 400}, false, Json(relationRow())},
        {"fetchAlliedTroopLoans", [](auto& c) { return discard(c.fetchAlliedTroopLoans(kShard)); }, "GET",
         "allied_troop_loans", byShard, {404, 400}},
        {"fetchTileTradeOffers", [](auto& c) { return discard(c.fetchTileTradeOffers(kShard)); }, "GET",
         "tile_trade_offers", byShard, {404, 400}},
        {"fetchTradeRoutes", [](auto& c) { return discard(c.fetchTradeRoutes(kShard)); }, "GET", "trade_routes",
         byShard, {404, 400}},
        {"upsertTradeRoute", [](auto& c) { return c.upsertTradeRoute(routeRow()); }, "POST", "trade_routes",
         {{"on_conflict", "id"}}, {404, 400}, false, Json(routeRow())},
        {"deleteTradeRoute", [](auto& c) { return c.deleteTradeRoute("route-1"); }, "DELETE", "trade_routes",
         {{"id", "eq.route-1"}}, {404, 400}},
        {"fetchWorldShard", [](auto& c) { return discard(c.fetchWorldShard(kShard)); }, "GET", "world_shards",
         {{"shard_id", "eq." + key}, {"select", "*"}, {"limit", "1"}}, {404, 400}},
        {"upsertWorldShard",
         [](auto& c) { return c.upsertWorldShard(SupabaseWorldShardRow{"shard:-2:5", 4, Date(kTestNow)}); }, "POST",
         "world_shards", {{"on_conflict", "shard_id"}}, {404, 400}, false,
         Json{{"shard_id", "shard:-2:5"}, {"current_turn", 4}, {"last_turn_at", "2024-05-01T12:34:56Z"}}},
        {"fetchRaiderCamps", [](auto& c) { return discard(c.fetchRaiderCamps(kShard)); }, "GET", "raider_camps",
         {{"shard_id", "eq." + key}, {"is_active", "eq.true"}, {"select", "*"}}, {404, 400}},
        {"fetchRaiderPatrols", [](auto& c) { return discard(c.fetchRaiderPatrols(kShard)); }, "GET", "raider_patrols",
         byShard, {404, 400}},
        {"spawnShardRaider", [](auto& c) { return discard(c.spawnShardRaider(kShard, HexCoordinate{-120, 322})); },
         "POST", "rpc/spawn_shard_raider", {}, {}, false,
         Json{{"p_shard_id", "shard:-2:5"}, {"p_origin_q", -120}, {"p_origin_r", 322}}},
        {"tickShardRaiders", [](auto& c) { return c.tickShardRaiders(kShard); }, "POST", "rpc/tick_shard_raiders", {},
         {404, 400}, false, Json{{"p_shard_id", "shard:-2:5"}}},
        {"tickShardStructures", [](auto& c) { return c.tickShardStructures(kShard, true); }, "POST",
         "rpc/tick_shard_structures", {}, {404, 400}, false, Json{{"p_shard_id", "shard:-2:5"}, {"p_force", true}}},
    };
}

class RequestCatalogueTest : public BackendClientTest {
protected:
    // Gives the spawn procedure a successful answer, an empty object, so that its row can complete
    // in the first test. In the failure test the injected status takes the place of this answer.
    RequestCatalogueTest() {
        backend.setProcedure("spawn_shard_raider", [](const Json&) { return LoopbackAnswer::json(200, Json::object()); });
    }

    // Derives the expected headers from the row instead of storing them. For example, upsertTile
    // is a POST with on_conflict and needs both content-type and prefer, while publishShardEvent
    // is a POST without a query and must have no prefer header.
    void expectRequest(const RecordedRequest& request, const Operation& op) {
        EXPECT_EQ(request.method, op.method);
        EXPECT_EQ(request.path, "/rest/v1/" + op.route);
        EXPECT_EQ(request.query, op.query);
        EXPECT_EQ(request.header("apikey"), backend.anonKey());
        EXPECT_EQ(request.header("authorization"), "Bearer " + backend.anonKey());
        const bool post = op.method == "POST";
        // Publishing and the procedures have an empty query, so emptiness is tested before
        // front(). A row counts as an upsert only if on_conflict is its first parameter.
        const bool upsert = !op.query.empty() && op.query.front().first == "on_conflict";
        // Comparing with nullopt demands that the header is absent, which an empty value would not
        // satisfy.
        EXPECT_EQ(request.header("content-type"), post ? std::optional<std::string>("application/json") : std::nullopt);
        EXPECT_EQ(request.header("prefer"),
                  upsert ? std::optional<std::string>("resolution=merge-duplicates") : std::nullopt);
        if (!post) {
            EXPECT_TRUE(request.body.isEmpty());
        }
        // Compared as parsed JSON, so spacing in the sent bytes does not matter.
        if (op.body) {
            EXPECT_EQ(request.json(), *op.body);
        }
    }
};

TEST_F(RequestCatalogueTest, EachOperationSendsExactlyItsRequest) {
    for (const auto& op : catalogue()) {
        SCOPED_TRACE(op.name);
        backend.clearRequests();
        awaitTask(op.run(live));
        // Exactly one request, and the assertion also guards the index below. It leaves the whole
        // test, so later rows are not run after a wrong count.
        ASSERT_EQ(backend.requests().size(), 1u);
        expectRequest(backend.requests()[0], op);
    }
}

// Each pair of operation and status has one of three outcomes. With upsertTileRow, 400 leads to a
// second request and success, while 404 is an error; with upsertTradeRoute, 404 is swallowed after
// one request, while 409 is an error.
TEST_F(RequestCatalogueTest, FailingStatusesAreToleratedRetriedOrReported) {
    const std::string errorBody = R"({"message":"injected"})";
    for (const auto& op : catalogue()) {
        for (const int status : {400, 404, 409, 500}) {
            SCOPED_TRACE(op.name + " answered " + std::to_string(status));
            backend.clearRequests();
            const std::string method = op.method;
            // The fault answers a single request, so a second attempt meets the backend's normal
            // answer and can succeed.
            backend.injectFault(method, op.route, LoopbackFault::status(status, QByteArray::fromStdString(errorBody)));
            const auto error = failureOf<BackendError>(op.run(live));
            // Handled before the general checks because this is the one case with two requests.
            if (status == 400 && op.retriesOn400) {
                EXPECT_FALSE(error.has_value());
                ASSERT_EQ(backend.requests().size(), 2u);
                EXPECT_EQ(backend.requests()[1].method, op.method);
                EXPECT_EQ(backend.requests()[1].query, op.query);
                EXPECT_EQ(backend.requests()[1].header("prefer"), "resolution=merge-duplicates");
                // The second attempt stays the same upsert with the same conflict key; only its
                // body may change, and it must, or the backend would be asked the same thing
                // twice.
                EXPECT_NE(backend.requests()[1].body, backend.requests()[0].body);
                continue;
            }
            // A tolerated status is not retried either.
            EXPECT_EQ(backend.requests().size(), 1u);
            if (op.tolerated.count(status)) {
                // The streamed message is evaluated only when the expectation fails, which is
                // exactly when the optional holds an error.
                EXPECT_FALSE(error.has_value()) << error->message();
                continue;
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->domain(), "Tessavo.Supabase");
            EXPECT_EQ(error->code(), status);
            // The raw body follows the status, so a 409 reads HTTP 409: {"message":"injected"}.
            EXPECT_EQ(error->message(), "HTTP " + std::to_string(status) + ": " + errorBody);
        }
    }
}

// The log is not cleared between rows, so the single check at the end covers every call made here.
TEST_F(RequestCatalogueTest, TheMockBranchOfEveryOperationSendsNothing) {
    for (const auto& op : catalogue()) {
        SCOPED_TRACE(op.name);
        awaitTask(op.run(mock));
    }
    // These two operations are not rows of the catalogue, so their mock branches are run
    // separately.
    awaitTask(mock.clearPlayerBackendData("player-1"));
    awaitTask(mock.resetEntireServerWorld());
    EXPECT_TRUE(backend.requests().empty());
}

} // namespace
