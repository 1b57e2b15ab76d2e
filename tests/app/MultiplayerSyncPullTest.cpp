// The multiplayer half's pulls of the server's rows and events: view models over the loopback backend double,
// one per device.

#include "app/MultiplayerDeviceSupport.h"

#include "Backend/SupabaseShardRows.h"
#include "ViewModels/ServerMultiplayerSync.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

TEST(ServerMultiplayerSyncPull, TicksAtMostEveryFiftySecondsAndReadsInOrder) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    EXPECT_EQ(device.requestsTo("POST", "rpc/tick_shard_raiders"), 1);

    backend.clearRequests();
    device.harness.clock->advance(49);
    device.pull();
    EXPECT_EQ(device.requestsTo("POST", "rpc/tick_shard_raiders"), 0);
    std::vector<std::string> routes;
    for (const auto& request : backend.requests()) routes.push_back(request.route);
    EXPECT_EQ(routes, (std::vector<std::string>{"players", "hex_tiles", "diplomatic_relations", "trade_routes",
                                                "allied_troop_loans", "tile_trade_offers", "world_shards",
                                                "shard_events"}));

    backend.clearRequests();
    device.harness.clock->advance(1);
    device.pull();
    EXPECT_EQ(device.requestsTo("POST", "rpc/tick_shard_raiders"), 1);
    EXPECT_EQ(backend.requests().front().route, "rpc/tick_shard_raiders");
    EXPECT_EQ(backend.requests()[1].route, "rpc/tick_shard_structures");

    // An inactive application asks for no tick.
    backend.clearRequests();
    device.harness.clock->advance(60);
    device.harness.lifecycle->reportActive(false);
    device.pull();
    EXPECT_EQ(device.requestsTo("POST", "rpc/tick_shard_raiders"), 0);
}

TEST(ServerMultiplayerSyncPull, AnUnreachableSharedTurnIsNeverTaken) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    const std::string shard = viewModel.activeCanonicalShardID().description();

    // Taken, the world would save a turn that it refuses to read back at the next start.
    const std::int64_t before = viewModel.engine().currentTurn();
    const auto answerTurn = [&](std::int64_t turn) {
        backend.injectFault("GET", "world_shards",
                            LoopbackFault::jsonStatus(200, Json::array({Json(SupabaseWorldShardRow{shard, turn, std::nullopt})})));
    };
    answerTurn(std::int64_t{1} << 40);
    device.pull();
    EXPECT_EQ(viewModel.engine().currentTurn(), before);

    answerTurn(before + 3);
    device.pull();
    EXPECT_EQ(viewModel.engine().currentTurn(), before + 3);
}

TEST(ServerMultiplayerSyncPull, PullsNeverOverlapAndAResetDropsAStalePull) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    const auto version = viewModel.stateVersion();

    backend.clearRequests();
    backend.injectFault("GET", "players", LoopbackFault::delay(150));
    auto first = device.sync->pullPlayersAndShardTiles(viewModel.activeCanonicalShardID(), false, false);
    EXPECT_TRUE(viewModel.syncStatus().isShardPullInProgress());
    awaitTask(device.sync->pullPlayersAndShardTiles(viewModel.activeCanonicalShardID(), false, false));
    EXPECT_TRUE(viewModel.syncStatus().bookkeeping().isShardPullActive);  // the second returned at once
    // A reset while the first waits: its rows never reach the engine.
    viewModel.resetLocalDeviceToFreshInstall("reset", true);
    awaitTask(std::move(first));
    EXPECT_FALSE(viewModel.syncStatus().bookkeeping().isShardPullActive);
    EXPECT_FALSE(viewModel.syncStatus().isShardPullInProgress());
    EXPECT_EQ(device.requestsTo("GET", "players"), 1);
    EXPECT_TRUE(viewModel.localOwnedTiles().empty());
    EXPECT_TRUE(viewModel.isPlacingHomeBase());
    EXPECT_GE(viewModel.stateVersion(), version);
}

TEST(ServerMultiplayerSyncPull, ASilentPullThatChangesNothingLeavesTheBoardAndTheFeedAlone) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    device.pull(true);  // settles what the first pull brought in

    const auto version = viewModel.stateVersion();
    const auto presence = viewModel.syncStatus().presenceRevision();
    const auto synced = viewModel.syncStatus().lastShardSyncedAt();
    device.harness.clock->advance(5);
    device.pull(true);
    EXPECT_EQ(viewModel.stateVersion(), version);
    EXPECT_EQ(viewModel.syncStatus().presenceRevision(), presence);
    EXPECT_EQ(viewModel.syncStatus().lastShardSyncedAt(), synced);

    device.pull(false);
    EXPECT_EQ(viewModel.stateVersion(), version + 1);
    EXPECT_EQ(viewModel.syncStatus().lastShardSyncedAt(), viewModel.now());

    // A tile changed on the server is news even to a silent pull.
    Json row = backend.rows("hex_tiles").front();
    row["hx"] = row.at("hx").get<std::int64_t>() + 1;
    backend.seedRows("hex_tiles", {row});
    device.pull(true);
    EXPECT_EQ(viewModel.stateVersion(), version + 2);
}

TEST(ServerMultiplayerSyncPull, TheManualSyncReportsItsOutcomeOrReconnects) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    const auto waitForBanner = [&] {
        QElapsedTimer timer;
        timer.start();
        while (!viewModel.statusBanner() && !viewModel.errorBanner() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    viewModel.setStatusBanner(std::nullopt);
    device.sync->syncShardNow();
    waitForBanner();
    EXPECT_EQ(viewModel.statusBanner(), "Synced " + viewModel.activeCanonicalShardID().description() + " · Turn " +
                                            std::to_string(viewModel.engine().currentTurn()));

    viewModel.setStatusBanner(std::nullopt);
    backend.injectFault("GET", "hex_tiles", LoopbackFault::status(500, R"({"message":"tiles down"})", 1));
    device.sync->syncShardNow();
    waitForBanner();
    ASSERT_TRUE(viewModel.errorBanner());
    EXPECT_TRUE(viewModel.errorBanner()->starts_with("Shard sync failed: ")) << *viewModel.errorBanner();
    EXPECT_TRUE(viewModel.syncStatus().hasRecentShardSyncError());
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());  // a later failure keeps the gate open

    // With the gate closed the manual sync connects again.
    viewModel.syncStatus().setServerBootState(ServerBootState::failed("earlier"));
    backend.clearRequests();
    device.sync->syncShardNow();
    QCoreApplication::processEvents();
    device.waitUntilBooted();
    EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    EXPECT_EQ(device.requestsTo("GET", "hex_tiles"), 2);  // the probe and the pull
}

TEST(ServerMultiplayerSyncPull, TheSubscriptionFollowsTheShardAndAResetDropsItsPull) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    const HexShardID first = viewModel.activeCanonicalShardID();
    EXPECT_EQ(device.client->subscribedChannels(), (std::set<std::string>{first.description()}));

    backend.clearRequests();
    device.sync->refreshRemoteShardForCurrentAnchor();
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.requests().empty());

    // The candidate base far away: another shard.
    viewModel.setCandidateHomeBaseHex({400, -900});
    const HexShardID second = viewModel.activeCanonicalShardID();
    ASSERT_NE(second, first);
    device.sync->refreshRemoteShardForCurrentAnchor();
    EXPECT_EQ(device.client->subscribedChannels(), (std::set<std::string>{second.description()}));
    EXPECT_EQ(viewModel.syncStatus().connectedShardID(), second);
    device.waitUntilBooted();
    QElapsedTimer timer;
    timer.start();
    while (device.requestsTo("GET", "shard_events") == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(device.requestsTo("GET", "hex_tiles"), 1);

    // A subscription made just before a reset pulls nothing afterwards.
    backend.clearRequests();
    viewModel.setCandidateHomeBaseHex({-400, 900});
    device.sync->refreshRemoteShardForCurrentAnchor();
    viewModel.resetLocalDeviceToFreshInstall("reset", true);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(device.requestsTo("GET", "hex_tiles"), 0);
}

TEST(ServerMultiplayerSyncPull, TheServerResetCheckNeedsAConfirmedLossAndNothingPending) {
    struct Case {
        const char* name;
        bool deleteRow;
        bool deleteTiles;
        bool listCutShort;
        bool pending;
        bool expectReset;
    };
    const std::vector<Case> cases{
        {"row and tiles gone", true, true, false, false, true},
        {"a command still waits for its answer", true, true, false, true, false},
        {"tiles still on the server", true, false, false, false, false},
        {"the list missed a row the read by id finds", false, true, true, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackBackend backend;
        Device device(backend, "0a1b2c3d");
        device.seedPlayedWorld(kHomeAnchor);
        GameViewModel& viewModel = device.start();
        ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
        ASSERT_EQ(viewModel.statusBanner(), std::nullopt);

        if (test.deleteRow) awaitTask(device.client->deletePlayer("player-0a1b2c3d"));
        if (test.deleteTiles) awaitTask(device.client->deleteTiles(std::string("player-0a1b2c3d")));
        if (test.listCutShort) backend.injectFault("GET", "players", LoopbackFault::status(200, "[]", 1));
        if (test.pending) viewModel.syncStatus().bookkeeping().inFlightOptimisticCoordinates[1] = {HexCoordinate{0, 0}};
        backend.clearRequests();
        device.pull(true);
        device.waitUntilBooted();

        EXPECT_EQ(viewModel.statusBanner() == std::optional<std::string>(kServerReset), test.expectReset);
        EXPECT_EQ(viewModel.isPlacingHomeBase(), test.expectReset);
        // The reset reconnects, which registers the player again.
        EXPECT_EQ(device.requestsTo("POST", "players"), test.expectReset ? 1 : 0);
        EXPECT_TRUE(viewModel.syncStatus().serverBootState().isConnected());
    }
}

TEST(ServerMultiplayerSyncPull, ProtectsPendingAndFreshlyAcknowledgedCoordinates) {
    LoopbackBackend backend;
    Device device(backend, "0a1b2c3d");
    device.seedPlayedWorld(kHomeAnchor);
    GameViewModel& viewModel = device.start();
    ASSERT_TRUE(viewModel.syncStatus().serverBootState().isConnected());

    ASSERT_TRUE(viewModel.dispatchOptimisticAction(GameAction::ReinforceTile{GameWorldEngine::localPlayerID, {0, 0}, 1},
                                                   std::nullopt));
    const Date now = viewModel.now();
    auto& book = viewModel.syncStatus().bookkeeping();
    book.inFlightOptimisticCoordinates[7] = {HexCoordinate{5, 5}};
    book.recentlyAcknowledgedCoordinates = {{HexCoordinate{6, 6}, now.addingTimeInterval(-10)},
                                            {HexCoordinate{7, 7}, now.addingTimeInterval(-40)},
                                            {HexCoordinate{8, 8}, now.addingTimeInterval(-1)}};

    const auto protectedSet = device.sync->protectedOptimisticCoordinates(now.addingTimeInterval(-5));
    EXPECT_EQ(protectedSet, (std::unordered_set<HexCoordinate>{{0, 0}, {5, 5}, {8, 8}}));
    // The stale acknowledgement is forgotten; the one from before the read started is kept but not protected.
    EXPECT_EQ(book.recentlyAcknowledgedCoordinates.size(), 2u);
    EXPECT_EQ(device.sync->protectedOptimisticCoordinates(std::nullopt),
              (std::unordered_set<HexCoordinate>{{0, 0}, {5, 5}}));
}

TEST(ServerMultiplayerSyncPull, TwoDevicesSeeEachOtherUnderTheirOwnIdentities) {
    LoopbackBackend backend;
    Device first(backend, "aaaaaaaa");
    Device second(backend, "bbbbbbbb");
    first.seedPlayedWorld(kHomeAnchor);
    second.seedPlayedWorld(kNeighbourAnchor);
    GameViewModel& a = first.start();
    GameViewModel& b = second.start();
    ASSERT_TRUE(a.syncStatus().serverBootState().isConnected());
    ASSERT_TRUE(b.syncStatus().serverBootState().isConnected());

    // The first device claims a hex and writes it as the game writes every tile.
    const HexCoordinate claimed{4, -1};
    ASSERT_TRUE(a.engine().tile(claimed).ownership.isWild());
    HexTile tile = a.engine().tile(claimed);
    tile.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
    tile.hx = 2;
    const SupabaseHexTileRow row = canonicalRow(tile, first.sync->canonicalFrame(), a.now());
    awaitTask(first.client->upsertTileRow(row));

    second.pull();
    const HexCoordinate seenAt = HexCoordinate::fromCanonicalGlobal({row.q, row.r}, b.anchorCoordinate());
    const HexTile* seen = b.engine().tiles().count(seenAt) ? &b.engine().tiles().at(seenAt) : nullptr;
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->ownership.ownerID(), "player-aaaaaaaa");
    EXPECT_EQ(seen->hx, 2);
    EXPECT_TRUE(b.engine().players().count("player-aaaaaaaa"));
    EXPECT_FALSE(b.engine().players().count("player-bbbbbbbb"));
    EXPECT_FALSE(b.localOwnedTiles().empty());

    first.pull();
    EXPECT_TRUE(a.engine().players().count("player-bbbbbbbb"));
    EXPECT_FALSE(a.engine().players().count("player-aaaaaaaa"));
    EXPECT_EQ(a.localPlayer().displayName, "Tester aaaaaaaa");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
