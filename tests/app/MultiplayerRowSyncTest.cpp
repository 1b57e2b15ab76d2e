// The rows written directly (home base, turns and the shared turn clock, relations, trade routes, the player),
// presence and the players dashboard, and the developer tools' resets and server switching, over the loopback
// double.

#include "app/MultiplayerDeviceSupport.h"

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

// The id under which the server knows this device's player. Rows, events and requests carry it,
// while the engine's own tiles and routes use kLocal, so the tests below also check the
// translation between the two.
const std::string kRemote = "player-0a1b2c3d";

// One device whose id suffix matches kRemote, with helpers that read the backend's request log.
// Several tests count requests right after start() without clearing the log, so they rely on
// start() handing back an idle device with an empty log.
struct Connected : ConnectedDevice {
    explicit Connected(LoopbackBackend& backend) : ConnectedDevice(backend, "0a1b2c3d") {}
    // Flattens the log into strings such as "POST players", in the order the requests were
    // recorded, so a test can compare a whole sequence with one assertion.
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        for (const auto& request : device.backend.requests()) out.push_back(request.method + " " + request.route);
        return out;
    }
    long count(const std::string& methodAndRoute) const {
        // Kept in a local because begin() and end() must come from the same vector; two calls of
        // routes() would give iterators into two different temporaries.
        const auto all = routes();
        return std::count(all.begin(), all.end(), methodAndRoute);
    }
    void waitQuiet() { waitUntilQuiet(device); }
    // A server reset: the player's row and tiles are gone.
    void forgetOnServer() {
        // Both are awaited, so the row and the tiles are gone before the caller starts the sync
        // that has to notice it.
        awaitTask(device.client->deletePlayer(kRemote));
        awaitTask(device.client->deleteTiles(kRemote));
    }
};

// Builds the row through the client's own row type, so a seeded clock has the same JSON shape as
// one the client writes. An empty time stands for a clock that never recorded a turn.
Json worldShardRow(const HexShardID& shard, std::int64_t turn, std::optional<Date> at) {
    return Json(SupabaseWorldShardRow{shard.description(), turn, at});
}

// ---- Turns and the shared clock -----------------------------------------------------------------------------

TEST(MultiplayerRowSync, TheTurnSyncAdvancesTheSharedClockAtMostEveryFiftySeconds) {
    // The row is optional at two levels: no outer value means the table has no clock for the
    // shard, while a row without the inner value is a clock with a turn but no time.
    struct Case {
        const char* name;
        std::optional<std::pair<std::int64_t, std::optional<double>>> row;  // turn, seconds since the last turn
        bool readFails;
        std::optional<std::int64_t> written;                                // none: the clock is left alone
    };
    // The pair 49 and 50 pins the edge: at 49 seconds turn 41 stays, at 50 it becomes 42, so the
    // limit itself already counts as due. A time in the future has a negative age, which lies
    // below the limit and so counts as recent.
    const std::vector<Case> cases{
        {"no row: turn 1", std::nullopt, false, 1},
        {"two minutes old: the next turn", std::pair{41, std::optional<double>(120)}, false, 42},
        {"49 seconds: recent", std::pair{41, std::optional<double>(49)}, false, std::nullopt},
        {"50 seconds: due", std::pair{41, std::optional<double>(50)}, false, 42},
        {"in the future: recent", std::pair{41, std::optional<double>(-30)}, false, std::nullopt},
        {"no time: never recent", std::pair{41, std::optional<double>()}, false, 42},
        {"a failed read leaves the clock alone", std::pair{41, std::optional<double>(120)}, true, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackBackend backend;
        Connected c(backend);
        c.device.realtimeEnabled = true;  // so that the turn event reaches the table
        GameViewModel& vm = c.start();
        const HexShardID shard = vm.activeCanonicalShardID();
        if (test.row) {
            std::optional<Date> at;
            // The age is subtracted from the device's clock: 120 gives a time two minutes back,
            // and -30 gives one half a minute ahead.
            if (test.row->second) at = vm.now().addingTimeInterval(-*test.row->second);
            // Seeded after start(), because the shard id that keys the row is known from then on.
            backend.seedRows("world_shards", {worldShardRow(shard, test.row->first, at)});
        }
        // Injected after the device has connected, so that the fault meets the turn sync's read of
        // the clock and not a read made while booting.
        if (test.readFails) backend.injectFault("GET", "world_shards", LoopbackFault::status(503, {}, 1));
        // From here the log holds the turn sync's requests alone, which the exact counts below
        // depend on.
        backend.clearRequests();
        vm.multiplayerSync().syncTurnAdvanceToServer();
        EXPECT_TRUE(backend.requests().empty());  // nothing is sent before the call returns
        c.waitQuiet();

        // The list holds the read of the clock as well as a possible write, so the writes are
        // picked out by method.
        const auto clocks = backend.requestsTo("world_shards");
        const auto writes = std::count_if(clocks.begin(), clocks.end(),
                                          [](const RecordedRequest& r) { return r.method == "POST"; });
        ASSERT_EQ(writes, test.written ? 1 : 0);
        const auto stored = backend.rows("world_shards");
        // A written clock must replace the seeded one: turn 41 advanced to 42 still leaves one
        // row. The table stays empty only if nothing was seeded and nothing written.
        ASSERT_EQ(stored.size(), test.written || test.row ? 1u : 0u);
        if (test.written) {
            EXPECT_EQ(stored.back().at("current_turn"), *test.written);
        } else if (test.row) {
            // Without an advance the seeded turn must come through untouched, also when the read
            // failed and the client never learned its value.
            EXPECT_EQ(stored.front().at("current_turn"), test.row->first);
        }
        // The raiders and structures tick, and the turn is announced, only with an advance.
        EXPECT_EQ(c.count("POST rpc/tick_shard_raiders") > 0, test.written.has_value());
        EXPECT_EQ(c.count("POST rpc/tick_shard_structures") > 0, test.written.has_value());
        // Takes the bodies that were posted, not the rows of the table, so a second announcement
        // of the same turn would be counted too.
        std::vector<Json> announced;
        for (const auto& r : backend.requestsTo("shard_events"))
            if (r.method == "POST") announced.push_back(r.json());
        ASSERT_EQ(announced.size(), test.written ? 1u : 0u);
        if (test.written) {
            EXPECT_EQ(announced[0].at("message"), "Turn " + std::to_string(*test.written) + " advanced on shard");
            EXPECT_EQ(announced[0].at("event_type"), "turnAdvance");
            // The payload carries the turn as text, "42", whereas current_turn in the clock's row
            // is a number.
            EXPECT_EQ(announced[0].at("payload").at("turn"), std::to_string(*test.written));
            EXPECT_EQ(announced[0].at("payload").at("playerID"), kRemote);
        }
        // The player's row and every owned tile go up, and a silent pull follows, in every case.
        EXPECT_EQ(c.count("POST players"), 1);
        // The tiles go up one request per tile, so the number of posts equals the number of owned
        // tiles. The cast matches the signed result of count().
        EXPECT_EQ(c.count("POST hex_tiles"), static_cast<long>(vm.localOwnedTiles().size()));
        EXPECT_EQ(c.count("GET hex_tiles"), 1);
        // Once the device is quiet the pull must have lowered its flag again.
        EXPECT_FALSE(vm.syncStatus().isShardPullInProgress());
    }
}

// Four separate devices cover the ways a turn sync can end early or go wrong: a player the server
// has lost, an absence that can't be confirmed, a reset that starts midway, and a player who was
// never registered.
TEST(MultiplayerRowSync, TheTurnSyncResetsAForgottenPlayerAndStopsAtAReset) {
    {
        LoopbackBackend backend;
        Connected c(backend);
        GameViewModel& vm = c.start();
        // Both the list of players and the read by id now come back without the player, which is
        // the proof the sync needs before it gives up the local world.
        c.forgetOnServer();
        vm.multiplayerSync().syncTurnAdvanceToServer();
        c.waitQuiet();
        c.device.waitUntilBooted();
        EXPECT_EQ(vm.statusBanner(), kServerReset);
        EXPECT_TRUE(vm.isPlacingHomeBase());
        // The sync ends at the missing player, before it gets to the shared clock, so a forgotten
        // device doesn't advance the turn for the others.
        EXPECT_EQ(c.count("POST world_shards"), 0);
        EXPECT_TRUE(vm.syncStatus().serverBootState().isConnected());
    }
    {
        // A list without the row is no proof while the read by id fails: nothing is reset.
        LoopbackBackend backend;
        Connected c(backend);
        GameViewModel& vm = c.start();
        // The two faults are used up in order: the list read gets a successful but empty answer,
        // then the read by id gets the 503. Had the empty list alone been taken as proof, the
        // player would have lost the world to a passing server error.
        backend.injectFault("GET", "players", LoopbackFault::status(200, "[]", 1));
        backend.injectFault("GET", "players", LoopbackFault::status(503, R"({"message":"down"})", 1));
        vm.multiplayerSync().syncTurnAdvanceToServer();
        c.waitQuiet();
        EXPECT_NE(vm.statusBanner(), std::optional<std::string>(kServerReset));
        EXPECT_FALSE(vm.isPlacingHomeBase());
        EXPECT_FALSE(vm.localOwnedTiles().empty());
    }
    {
        // A reset while the tiles go up stops the uploads at the next row.
        LoopbackBackend backend;
        Connected c(backend);
        GameViewModel& vm = c.start();
        // Gives the device at least three tiles to send, so that stopping after the first post is
        // a visible result.
        for (int i = 1; i <= 3; ++i) {
            HexTile tile = vm.engine().tile({i, 0});
            tile.ownership = TileOwnership::owned(kLocal);
            tile.hx = 1;
            vm.engine().setTile(tile);
        }
        // The slow answer keeps the first tile post in flight long enough for the reset flag to be
        // raised before the next tile is due.
        backend.injectFault("POST", "hex_tiles", LoopbackFault::delay(200, 1));
        vm.multiplayerSync().syncTurnAdvanceToServer();
        ASSERT_TRUE(waitUntil([&] { return c.count("POST hex_tiles") == 1; }));
        // Raised by hand in place of a real reset, so that the flag is the sole reason for the
        // uploads to stop.
        vm.syncStatus().setIsBackendResetInProgress(true);
        c.waitQuiet();
        EXPECT_EQ(c.count("POST hex_tiles"), 1);
        // The pull that normally closes a turn sync is dropped as well; it would otherwise bring
        // rows into a world that is being reset.
        EXPECT_EQ(c.count("GET hex_tiles"), 0);
        vm.syncStatus().setIsBackendResetInProgress(false);
    }
    {
        // Not registered: nothing at all.
        LoopbackBackend backend;
        Connected c(backend);
        GameViewModel& vm = c.start();
        // The device is connected but counts as unregistered, so both calls must return before
        // they send anything.
        vm.setHasRegisteredPlayerOnServer(false);
        vm.multiplayerSync().syncTurnAdvanceToServer();
        vm.multiplayerSync().syncPlayerStateToServer();
        c.waitQuiet();
        EXPECT_TRUE(backend.requests().empty());
    }
}

// ---- Home base ----------------------------------------------------------------------------------------------

TEST(MultiplayerRowSync, TheHomeBaseUploadWritesInOrderAndNeverSetsAnExistingClockBack) {
    // The script runs between start() and the upload, and clockAfter is what the table must hold
    // at the end, whoever wrote it.
    struct Case {
        const char* name;
        std::function<void(LoopbackBackend&, const HexShardID&)> script;
        std::optional<std::int64_t> clockAfter;  // none: no row
        bool completes;
    };
    const std::vector<Case> cases{
        {"no clock yet: turn 1", [](LoopbackBackend&, const HexShardID&) {}, 1, true},
        {"an existing clock is kept", [](LoopbackBackend& b, const HexShardID& s) {
             // Turn 77 is far from the 1 that a new clock starts with, so an upload that overwrote
             // the clock would show at once.
             b.seedRows("world_shards", {worldShardRow(s, 77, Date(699999000))});
         }, 77, true},
        {"an unreadable clock is not written", [](LoopbackBackend& b, const HexShardID& s) {
             b.seedRows("world_shards", {worldShardRow(s, 77, Date(699999000))});
             // With the read failing, the client can't tell a missing clock from an existing one.
             // Writing turn 1 on that basis would set the shard back from 77 to 1.
             b.injectFault("GET", "world_shards", LoopbackFault::status(500, R"({"message":"down"})", 1));
         }, 77, true},
        {"a failed tile write stops the upload", [](LoopbackBackend& b, const HexShardID&) {
             // The player's row has gone up by then, but the upload stops at the tile: the clock
             // is neither read nor written, so the table stays empty.
             b.injectFault("POST", "hex_tiles", LoopbackFault::status(500, R"({"message":"tiles down"})", 1));
         }, std::nullopt, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackBackend backend;
        Connected c(backend);
        GameViewModel& vm = c.start();
        // Lowered first, so that finding the flag set afterwards can only be due to this upload.
        vm.syncStatus().setHasCompletedInitialServerUpload(false);
        const HexShardID shard = vm.activeCanonicalShardID();
        test.script(backend, shard);
        vm.multiplayerSync().syncPlacedHomeBaseToServer();
        c.waitQuiet();

        const auto routes = c.routes();
        // Guards the two indexed reads below. The order counts: the player's row goes up before
        // the tile that belongs to it, and the failing case still has both requests.
        ASSERT_GE(routes.size(), 2u);
        EXPECT_EQ(routes[0], "POST players");
        EXPECT_EQ(routes[1], "POST hex_tiles");
        const auto rows = backend.rows("world_shards");
        if (test.clockAfter) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows.front().at("current_turn"), *test.clockAfter);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        EXPECT_EQ(vm.syncStatus().hasCompletedInitialServerUpload(), test.completes);
        EXPECT_EQ(c.count("POST shard_events"), 0);  // realtime is off on this client: nothing is posted
        if (!test.completes) {
            // The warning shows the HTTP status followed by the server's answer unchanged.
            EXPECT_EQ(vm.syncStatus().multiplayerStatus(), "⚠️ Sync warning: HTTP 500: {\"message\":\"tiles down\"}");
            EXPECT_EQ(c.count("GET world_shards"), 0);
        }
        // Checked for the failed upload too: a failure while writing rows doesn't take away the
        // shard the device is connected to.
        EXPECT_EQ(vm.syncStatus().connectedShardID(), shard);
    }
}

// ---- Relations and trade routes -----------------------------------------------------------------------------

TEST(MultiplayerRowSync, OnlyThePlayersOwnRoutesWithOtherPlayersAreWritten) {
    LoopbackBackend backend;
    Connected c(backend);
    GameViewModel& vm = c.start();
    GameWorldEngine& engine = vm.engine();
    // Makes this id known to the engine as a computer faction. The partner "player-friend" is
    // never registered, yet its route must still be written.
    engine.spawnRivalFactionNearby("faction-solaris", "Solaris Guild", "#F59E0B");
    const auto route = [](std::string id, std::string owner, std::string partner) {
        TradeRoute r;
        r.id = std::move(id);
        r.ownerFactionId = std::move(owner);
        r.partnerFactionId = std::move(partner);
        r.sourceCoordinate = {0, 0};
        r.destinationCoordinate = {1, 0};
        r.intervalTurns = 2;
        return r;
    };
    // Ours with a player, ours with a computer faction, and another player's route with us brought in by a pull.
    engine.setTradeRoutes({route("ours", kLocal, "player-friend"), route("computer", kLocal, "faction-solaris"),
                           route("theirs", "player-friend", kLocal)});

    // The argument names a route that has been closed. The delete goes out before the routes that
    // remain, and the exact comparison below also rules out any request for the computer's route
    // or the other player's.
    vm.multiplayerSync().syncTradeRoutesToServer(std::string("closed-1"));
    c.waitQuiet();
    ASSERT_EQ(c.routes(), (std::vector<std::string>{"DELETE trade_routes", "POST trade_routes"}));
    const Json written = backend.requestsTo("trade_routes").back().json();
    // The body may be a single object or a list of rows; either way the first row is the one to
    // check.
    const Json row = written.is_array() ? written.at(0) : written;
    EXPECT_EQ(row.at("id"), "ours");
    // The engine's route is owned by kLocal; the row must carry the id the server knows.
    EXPECT_EQ(row.at("owner_id"), kRemote);
    EXPECT_EQ(row.at("partner_id"), "player-friend");
    // Engine coordinates are relative to the device's anchor, so (1, 0) is converted to the shared
    // frame before it can be compared with the row.
    const HexCoordinate destination = canonicalCoordinate({1, 0}, vm.anchorCoordinate());
    EXPECT_EQ(row.at("dest_q"), destination.q);
    EXPECT_EQ(row.at("interval_turns"), 2);

    // Nothing to write and nothing closed: no request.
    engine.setTradeRoutes({});
    backend.clearRequests();
    vm.multiplayerSync().syncTradeRoutesToServer(std::nullopt);
    c.waitQuiet();
    EXPECT_TRUE(backend.requests().empty());
}

// Realtime is switched on, so the silence after the computer faction's update comes from the kind
// of faction and not from a channel that is off.
TEST(MultiplayerRowSync, RelationsWithPlayersAreWrittenAndAnnouncedThoseWithComputersStayHere) {
    LoopbackBackend backend;
    Connected c(backend);
    c.device.realtimeEnabled = true;
    GameViewModel& vm = c.start();
    vm.engine().spawnRivalFactionNearby("faction-solaris", "Solaris Guild", "#F59E0B");
    vm.multiplayerSync().syncDiplomacyToServer("faction-solaris");
    c.waitQuiet();
    EXPECT_TRUE(backend.requests().empty());

    vm.multiplayerSync().syncDiplomacyToServer("player-aardvark");
    c.waitQuiet();
    ASSERT_EQ(c.count("POST diplomatic_relations"), 1);
    const Json relation = backend.rows("diplomatic_relations").front();
    // The local player appears under its server id. As '0' sorts before 'a', the pair is in
    // alphabetical order too.
    EXPECT_EQ(relation.at("faction_a"), "player-0a1b2c3d");
    EXPECT_EQ(relation.at("faction_b"), "player-aardvark");
    EXPECT_EQ(relation.at("status"), "neutral");
    const auto events = backend.rows("shard_events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().at("event_type"), "diplomacyUpdate");
    EXPECT_EQ(events.front().at("payload").at("targetFactionID"), "player-aardvark");
    EXPECT_EQ(events.front().at("message"), c.device.sync->remoteDisplayName() + " set diplomacy to neutral");
}

// ---- Presence -----------------------------------------------------------------------------------------------

TEST(MultiplayerPresence, TheHeartbeatRefreshesEveryMinuteWhileActiveAndNoticesAForgottenPlayer) {
    LoopbackBackend backend;
    Connected c(backend);
    GameViewModel& vm = c.start();
    c.device.sync->startPresenceHeartbeat();  // a second start changes nothing
    vm.stopRealTimeTurnTimer();                // no turn syncs in between
    // The revision is compared with this starting value, since connecting may already have moved
    // it.
    const auto revision = vm.syncStatus().presenceRevision();

    // 58 seconds pass without a beat and two more make up the full minute, which brings exactly
    // one.
    c.device.harness.advance(58);
    c.waitQuiet();
    EXPECT_EQ(c.count("POST players"), 0);
    c.device.harness.advance(2);
    c.waitQuiet();
    // A beat first reads the players, which is how it would notice a missing row, and then posts
    // its own row. That is why the last request to "players" below is the post.
    EXPECT_EQ(c.count("GET players"), 1);
    ASSERT_EQ(c.count("POST players"), 1);
    EXPECT_EQ(vm.syncStatus().presenceRevision(), revision + 1);
    const Json sent = backend.requestsTo("players").back().json();
    EXPECT_EQ(sent.at("id"), kRemote);

    // Away: the loop runs on but sends nothing.
    backend.clearRequests();
    c.device.harness.lifecycle->reportActive(false);
    // Two full periods go by, enough for two beats if being away didn't hold them back.
    c.device.harness.advance(120);
    c.waitQuiet();
    EXPECT_EQ(c.count("POST players"), 0);

    // Back: a silent pull, then a refresh at once.
    c.device.harness.lifecycle->reportActive(true);
    // The clock isn't moved here, so the pull and the refresh come from the return itself and not
    // from a beat that fell due.
    c.waitQuiet();
    EXPECT_EQ(c.count("GET hex_tiles"), 1);
    EXPECT_EQ(c.count("POST players"), 1);
    // The test stopped this timer by hand at the start; becoming active starts it again.
    EXPECT_TRUE(vm.isTurnTimerRunning());

    // A failed read of the players never resets; a list without the player does.
    backend.clearRequests();
    // The failed read says nothing about whether the player exists, so the presence is still
    // posted and the world is kept.
    backend.injectFault("GET", "players", LoopbackFault::status(500, R"({"message":"x"})", 1));
    c.device.sync->touchLocalPlayerPresence();
    c.waitQuiet();
    EXPECT_EQ(c.count("POST players"), 1);
    EXPECT_FALSE(vm.isPlacingHomeBase());

    c.forgetOnServer();
    c.device.sync->touchLocalPlayerPresence();
    c.waitQuiet();
    c.device.waitUntilBooted();
    EXPECT_EQ(vm.statusBanner(), kServerReset);
    EXPECT_TRUE(vm.isPlacingHomeBase());

    // Not connected, or a reset running: nothing is sent.
    backend.clearRequests();
    // The two conditions are tried one at a time: first a failed boot without a reset, then a good
    // connection with a reset running. Restoring the boot state in between keeps the first from
    // hiding the second.
    vm.syncStatus().setServerBootState(ServerBootState::failed("down"));
    c.device.sync->touchLocalPlayerPresence();
    vm.syncStatus().setServerBootState(ServerBootState::connected());
    vm.syncStatus().setIsBackendResetInProgress(true);
    c.device.sync->touchLocalPlayerPresence();
    c.waitQuiet();
    EXPECT_TRUE(backend.requests().empty());
    vm.syncStatus().setIsBackendResetInProgress(false);
}

// Sleep and window activity are reported separately. After the wake the last activity report still
// says inactive, so the app must stay away: no turn timer and no pull.
TEST(MultiplayerPresence, AWakeBehindAnotherWindowChangesNothing) {
    LoopbackBackend backend;
    Connected c(backend);
    GameViewModel& vm = c.start();
    auto& lifecycle = *c.device.harness.lifecycle;
    lifecycle.reportPrepareForSleep(true);
    EXPECT_FALSE(vm.worldHub().isAppActiveForPresence());
    EXPECT_FALSE(vm.isTurnTimerRunning());
    lifecycle.reportActive(false);
    lifecycle.reportPrepareForSleep(false);
    c.waitQuiet();
    EXPECT_FALSE(vm.worldHub().isAppActiveForPresence());
    EXPECT_FALSE(vm.isTurnTimerRunning());
    EXPECT_TRUE(backend.requests().empty());
}

TEST(MultiplayerPresence, OnlinePlayersTheDashboardAndItsFlights) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& vm = harness.start();
    WorldHubPart& hub = vm.worldHub();
    GameWorldEngine& engine = vm.engine();
    // The ages below count from this one instant, which lets the test place a player exactly on
    // the limit.
    const Date now = vm.now();
    // Registers a human player and returns a copy for the direct calls. Without seenAgo the player
    // has no last-seen time at all, which must count as offline.
    const auto human = [&](std::string id, std::string name, std::optional<double> seenAgo, HexCoordinate home) {
        PlayerState p;
        p.id = std::move(id);
        p.displayName = std::move(name);
        p.isAI = false;
        p.homeBaseCoordinate = home;
        if (seenAgo) p.lastSeenAt = now.addingTimeInterval(-*seenAgo);
        engine.registerPlayer(p);
        return p;
    };
    // Exactly 180 seconds is still online and 180.5 is not, so the limit belongs to the online
    // side.
    const PlayerState exact = human("player-b", "bravo", 180, {2, 0});
    const PlayerState late = human("player-c", "Charlie", 180.5, {9, 9});
    const PlayerState never = human("player-a", "alpha", std::nullopt, {-9, 9});
    const PlayerState same = human("player-d", "ALPHA", 10, {6, 6});
    // A faction that is no human player: it must be missing from both the online count and the
    // dashboard below.
    engine.spawnRaiderFactionNearby(std::nullopt, std::nullopt, std::nullopt, now);

    EXPECT_TRUE(hub.isPlayerOnline(exact, now));
    EXPECT_FALSE(hub.isPlayerOnline(late, now));
    EXPECT_FALSE(hub.isPlayerOnline(never, now));
    EXPECT_TRUE(hub.isPlayerOnline(vm.localPlayer(), now));
    // Now: the local player, bravo at exactly 180 s and ALPHA; right after a pull began, measured from its start.
    EXPECT_EQ(hub.onlinePlayersCount(), 3);
    // With a pull begun 3 seconds ago the ages are measured from that moment, so Charlie's 180.5
    // becomes 177.5 and he counts as the fourth. A pull begun 5 seconds ago is too old for this,
    // and the count falls back to three.
    vm.syncStatus().bookkeeping().lastPlayerPullDate = now.addingTimeInterval(-3);
    EXPECT_EQ(hub.onlinePlayersCount(), 4);
    vm.syncStatus().bookkeeping().lastPlayerPullDate = now.addingTimeInterval(-5);
    EXPECT_EQ(hub.onlinePlayersCount(), 3);

    std::vector<std::string> order;
    for (const auto& p : hub.dashboardPlayers()) order.push_back(p.id);
    // The local player comes first, then the names without regard to case. "alpha" and "ALPHA" are
    // equal that way, and their ids decide: player-a before player-d.
    EXPECT_EQ(order, (std::vector<std::string>{kLocal, "player-a", "player-d", "player-b", "player-c"}));

    // Jumps: the own base, a discovered base, an ally's base; not another's, not a player without a base.
    EXPECT_TRUE(hub.canJumpToBase(vm.localPlayer()));
    EXPECT_TRUE(hub.canJumpToBase(exact));  // (2, 0) lies within sight of the home
    EXPECT_FALSE(hub.canJumpToBase(late));
    PlayerState homeless = late;
    homeless.hasPlacedBase = false;
    EXPECT_FALSE(hub.canJumpToBase(homeless));

    // The sheet is opened so that a flight can be seen to close it. The trigger goes up with a
    // recentring, so an unchanged value means that the camera stayed put.
    vm.worldHub().setIsShowingRegionSheet(true);
    const auto trigger = vm.camera().cameraRecenterTrigger();
    hub.flyToPlayerBase(late);
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger);
    EXPECT_TRUE(vm.worldHub().isShowingRegionSheet());
    // This event has no coordinate, so there is nowhere to fly and the camera stays.
    hub.flyToShardEvent(RegionShardEvent{UUID::generate(), now, vm.activeCanonicalShardID(), std::nullopt, "x",
                                        std::nullopt, std::nullopt});
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger);
    // An event's coordinate is in the shared frame. The flight has to convert it back, so the hex
    // selected afterwards is the local (3, 0).
    hub.flyToShardEvent(RegionShardEvent{UUID::generate(), now, vm.activeCanonicalShardID(),
                                        canonicalCoordinate({3, 0}, vm.anchorCoordinate()), "x", std::nullopt,
                                        std::nullopt});
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
    EXPECT_FALSE(vm.worldHub().isShowingRegionSheet());
    EXPECT_EQ(vm.selection().selectedCoordinate(), HexCoordinate(3, 0));
}

TEST(MultiplayerPresence, TheFeedIsThrottledAndMergedWithTheEnginesLog) {
    LoopbackBackend backend;
    Connected c(backend);
    GameViewModel& vm = c.start();
    WorldHubPart& hub = vm.worldHub();
    auto& clock = *c.device.harness.clock;
    // Moves the last fetch far back, so that the throttle starts from a known state whatever
    // happened while connecting.
    vm.syncStatus().bookkeeping().lastShardFeedFetchDate = Date::distantPast();
    // Two forced refreshes in a row both go out: force skips the throttle.
    for (const bool force : {true, true}) hub.refreshShardFeed(force);
    c.waitQuiet();
    EXPECT_EQ(c.count("GET shard_events"), 2);

    backend.clearRequests();
    vm.syncStatus().bookkeeping().lastShardFeedFetchDate = Date::distantPast();
    // The calls come at 0, 10 and 10.5 seconds. The first is sent, the second is held back at
    // exactly 10, and the third is sent, which makes two reads.
    hub.refreshShardFeed(false);
    clock.advance(10);
    hub.refreshShardFeed(false);
    clock.advance(0.5);
    hub.refreshShardFeed(false);
    c.waitQuiet();
    EXPECT_EQ(c.count("GET shard_events"), 2);

    // A failed read leaves the feed as it was.
    const RegionShardEvent remote{UUID::generate(), Date(700000100), vm.activeCanonicalShardID(), std::nullopt,
                                  "remote", std::nullopt, std::nullopt};
    hub.setRemoteShardFeed({remote});
    backend.injectFault("GET", "shard_events", LoopbackFault::status(500, {}, 1));
    hub.refreshShardFeed(true);
    c.waitQuiet();
    EXPECT_EQ(hub.remoteShardFeed(), std::vector<RegionShardEvent>{remote});

    // The merged feed: each event once (the remote copy), newest first, ties in their order.
    const auto& log = vm.engine().shardEventLog();
    ASSERT_FALSE(log.empty());
    // Same id as an event in the engine's log but another message, so the merged feed shows which
    // of the two copies was kept.
    RegionShardEvent duplicate = log.front();
    duplicate.message = "remote copy";
    // Same timestamp as "remote" but its own id, so both must stay, with "tie" directly after
    // "remote" as in the feed that was set.
    RegionShardEvent tie = remote;
    tie.id = UUID::generate();
    tie.message = "tie";
    hub.setRemoteShardFeed({remote, duplicate, tie});
    const auto merged = hub.mergedShardFeed();
    // Three remote events join the log and one of them shares an id with it: log + 3 - 1.
    EXPECT_EQ(merged.size(), log.size() + 2);
    const auto found = std::find_if(merged.begin(), merged.end(), [&](const RegionShardEvent& e) { return e.id == duplicate.id; });
    ASSERT_NE(found, merged.end());
    EXPECT_EQ(found->message, "remote copy");
    // The strict comparison accepts equal timestamps next to each other, so the tie doesn't count
    // as disorder.
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end(),
                               [](const RegionShardEvent& a, const RegionShardEvent& b) { return a.timestamp > b.timestamp; }));
    const auto first = std::find_if(merged.begin(), merged.end(), [](const RegionShardEvent& e) { return e.message == "remote"; });
    ASSERT_NE(first, merged.end());
    ASSERT_NE(first + 1, merged.end());
    EXPECT_EQ((first + 1)->message, "tie");
}

// ---- Resets and servers -------------------------------------------------------------------------------------

TEST(MultiplayerResets, UnlockingDeveloperModeAnnouncesItOnce) {
    ViewModelHarness harness;
    GameViewModel& vm = harness.start();
    vm.unlockDeveloperMode();
    // The second call must do nothing more; the single haptic cue counted below shows it.
    vm.unlockDeveloperMode();
    EXPECT_TRUE(vm.isDeveloperModeUnlocked());
    EXPECT_EQ(vm.statusBanner(), "🛠 Developer mode unlocked");
    EXPECT_EQ(std::count(harness.feedback->cues.begin(), harness.feedback->cues.end(), "genericHaptic"), 1);
}

TEST(MultiplayerResets, APlayerDataWipeAnnouncesItselfAndReconnectsOrReportsItsFailure) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        LoopbackBackend backend;
        Connected c(backend);
        // Events reach the table only with realtime on, and the wipe's announcement is looked up
        // there.
        c.device.realtimeEnabled = true;
        GameViewModel& vm = c.start();
        // Read before the wipe, because a new identity is registered afterwards while the
        // announcement still carries the old name and id.
        const std::string name = c.device.sync->remoteDisplayName();
        if (fails) backend.injectFault("DELETE", "hex_tiles", LoopbackFault::status(500, R"({"message":"no"})", -1));
        vm.clearPlayerData();
        // The flag is up as soon as the call returns, before any answer from the server, so other
        // work is held off from the start.
        EXPECT_TRUE(vm.syncStatus().isBackendResetInProgress());
        // The wipe goes on in the background. The test waits for the flag to fall, then for the
        // boot that follows a successful wipe, then for the remaining requests.
        ASSERT_TRUE(waitUntil([&] { return !vm.syncStatus().isBackendResetInProgress(); }));
        c.device.waitUntilBooted();
        c.waitQuiet();
        if (fails) {
            ASSERT_TRUE(vm.errorBanner());
            EXPECT_TRUE(vm.errorBanner()->starts_with("Clear player data failed: ")) << *vm.errorBanner();
            EXPECT_EQ(c.count("GET hex_tiles"), 0);  // no reconnection
            // The checks below belong to a wipe that succeeded.
            continue;
        }
        const auto events = backend.rows("shard_events");
        const auto wipe = std::find_if(events.begin(), events.end(),
                                       [](const Json& e) { return e.value("event_type", "") == "resetTerritory"; });
        ASSERT_NE(wipe, events.end());
        EXPECT_EQ(wipe->at("payload").at("playerID"), kRemote);
        EXPECT_EQ(wipe->at("message"), name + " cleared their player data");
        EXPECT_TRUE(vm.syncStatus().serverBootState().isConnected());
        EXPECT_EQ(vm.statusBanner(), "🧹 Player data cleared · Choose your display name");
        // A new identity registered afresh.
        EXPECT_NE(c.device.sync->persistentRemotePlayerID(), kRemote);
    }
}

TEST(MultiplayerResets, AServerResetOvertakesAWaitingWipeAndEventsWaitForIt) {
    LoopbackBackend backend;
    Connected c(backend);
    GameViewModel& vm = c.start();
    // The slow delete keeps the wipe waiting in the middle of its work, which gives the server
    // reset something to overtake.
    backend.injectFault("DELETE", "hex_tiles", LoopbackFault::delay(300, 1));
    vm.clearPlayerData();
    settle(5);
    vm.resetServer();
    // The flag must stay up while the reset takes over from the wipe, or events and syncs could
    // slip in between.
    EXPECT_TRUE(vm.syncStatus().isBackendResetInProgress());
    // While the reset runs, other players' events are dropped.
    c.device.sync->handleRemoteShardEvent(RegionShardEvent{UUID::generate(), vm.now(), vm.activeCanonicalShardID(),
                                                           std::nullopt, "x", "claimWildTile", std::nullopt});
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    ASSERT_TRUE(waitUntil([&] { return !vm.syncStatus().isBackendResetInProgress(); }, 15000));
    c.device.waitUntilBooted();
    c.waitQuiet();
    // The overtaken wipe leaves neither an error nor its own banner behind; the message shown is
    // the server reset's.
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(vm.statusBanner(), "🌐 Server reset · Choose your display name");
    EXPECT_TRUE(vm.syncStatus().serverBootState().isConnected());
    // Events count again after the reset.
    c.device.sync->handleRemoteShardEvent(RegionShardEvent{UUID::generate(), vm.now(), vm.activeCanonicalShardID(),
                                                           std::nullopt, "after", "claimWildTile", std::nullopt});
    // Just one item: the event that came during the reset was dropped for good, not kept back and
    // delivered now.
    EXPECT_EQ(vm.inbox().inboxItems().size(), 1u);
    c.waitQuiet();
}

// Goes through a refused host, an accepted one and the way back to the default, checking both the
// stored settings and the client in use at the first two steps.
TEST(MultiplayerResets, SwitchingServersStoresTheCleanedAddressAndRefusesForeignHosts) {
    LoopbackBackend backend;
    LoopbackBackend other("other-key");
    Connected c(backend);
    GameViewModel& vm = c.start();
    auto& settings = *c.device.harness.settings;
    const QString urlKey = QString::fromLatin1(SupabaseBackendConfig::urlSettingsKey);
    const QString keyKey = QString::fromLatin1(SupabaseBackendConfig::anonKeySettingsKey);

    // A host the tools may not change: nothing is stored or switched.
    const auto client = vm.serviceClient();
    vm.connectToCustomSupabase("https://example.com/", "key");
    EXPECT_TRUE(vm.errorBanner().has_value());
    EXPECT_FALSE(settings.value(urlKey).isValid());
    EXPECT_EQ(vm.serviceClient(), client);

    vm.setErrorBanner(std::nullopt);
    // The address comes with the REST path and a trailing slash, and the key with surrounding
    // white space. The settings must hold the bare endpoint and the trimmed key.
    vm.connectToCustomSupabase(other.endpoint().toString() + "/rest/v1/", "  other-key \n");
    EXPECT_EQ(settings.value(urlKey).toString(), other.endpoint().toString());
    EXPECT_EQ(settings.value(keyKey).toString(), "other-key");
    // Checked before waiting for the boot, as this status belongs to the attempt and names just
    // the host.
    EXPECT_EQ(vm.syncStatus().multiplayerStatus(), "Connecting to 127.0.0.1...");
    EXPECT_NE(vm.serviceClient(), client);
    c.device.waitUntilBooted();
    // The banner is waited for on its own, since a finished boot doesn't promise that it is
    // already set.
    ASSERT_TRUE(waitUntil([&] { return vm.statusBanner() == std::optional<std::string>("Connected to 127.0.0.1"); }));
    EXPECT_TRUE(vm.syncStatus().serverBootState().isConnected());
    // Shows that the new client really talks to the second backend and that not just the stored
    // settings have changed.
    EXPECT_FALSE(other.requestsTo("players").empty());

    // Back to the default: the custom backend is forgotten.
    vm.disconnectFromSupabase();
    // An invalid value means the key is gone from the settings, which differs from an empty string
    // being stored there.
    EXPECT_FALSE(settings.value(urlKey).isValid());
    EXPECT_FALSE(settings.value(keyKey).isValid());
    c.device.waitUntilBooted();
    ASSERT_TRUE(waitUntil(
        [&] { return vm.statusBanner() == std::optional<std::string>("Connected to default Tessavo server"); }));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
