#pragma once

// Devices over the loopback backend double: each one a view model with the real multiplayer half, its own fakes
// and its own client, for the multiplayer tests.

#include "app/GameViewModelTestSupport.h"
#include "support/BackendTestSupport.h"
#include "support/LoopbackBackend.h"

#include "Foundation/Random.h"
#include "ViewModels/ServerMultiplayerSync.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tessavo::testing {

// Near the middle of a shard's columns, so that a neighbour a few hundred metres away shares the shard.
inline const LocationCoordinate2D kHomeAnchor{51.5, -0.095};
// About 300 m north of the first device, in the same shard.
inline const LocationCoordinate2D kNeighbourAnchor{51.5027, -0.095};
constexpr const char* kServerReset = "🌐 Server reset · Choose your display name";

inline std::string playerID(const std::string& device) { return "player-" + device; }

// One device: its fakes, its client on the double and its view model with the real multiplayer half.
struct Device {
    explicit Device(LoopbackBackend& backend, std::string deviceID) : backend(backend), deviceID(std::move(deviceID)) {
        harness.settings->setValue(QString::fromLatin1(GameViewModel::baseDeviceUUIDDefaultsKey),
                                   QString::fromStdString(this->deviceID));
    }

    // A device that played: the solo world saved around `anchor`, and (when `onServer`) its row and tiles on
    // the double, as the game would have uploaded them.
    void seedPlayedWorld(const LocationCoordinate2D& anchor, bool onServer = true, bool rowHasHome = true) {
        GameWorldEngineServices services;
        services.clock = harness.clock;
        GameWorldEngine world(false, 2, std::move(services));
        world.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Tester " + deviceID,
                                    .initialLastTurnTimestamp = harness.clock->now()});
        const auto text = encodeSnapshotText(world.exportSnapshot(anchor.latitude, anchor.longitude));
        harness.settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey),
                                  QByteArray::fromStdString(text));
        if (!onServer) return;
        const CanonicalFrame frame{HexCoordinate::snapToGlobalGrid(anchor), playerID(deviceID)};
        const HexCoordinate home = canonicalCoordinate({0, 0}, frame.anchor);
        SupabasePlayerRow row(frame.remotePlayerID, "Tester " + deviceID, std::nullopt, "Tester " + deviceID,
                              "#33AA55", false, 9);
        if (rowHasHome) {
            row.homeQ = home.q;
            row.homeR = home.r;
        }
        backend.seedRows("players", {Json(row)});
        // A player without a home has no tiles on the server either.
        if (!rowHasHome) return;
        std::vector<Json> tiles;
        for (const HexTile& tile : world.ownedTiles(GameWorldEngine::localPlayerID))
            tiles.push_back(Json(canonicalRow(tile, frame, harness.clock->now())));
        backend.seedRows("hex_tiles", tiles);
    }

    // What the device remembers of a backend that has held its player row (for `remoteID`, else its own).
    void rememberRowHeldBy(const SupabaseBackendConfig& config, std::optional<std::string> remoteID = std::nullopt) {
        harness.settings->setValue(ServerMultiplayerSync::playerRowHeldKey(config),
                                   QString::fromStdString(remoteID.value_or(playerID(deviceID))));
    }
    QVariant rememberedRowHeldBy(const SupabaseBackendConfig& config) const {
        return harness.settings->value(ServerMultiplayerSync::playerRowHeldKey(config));
    }

    SupabaseBackendConfig liveConfig() const {
        return SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), realtimeEnabled, false);
    }

    // Starts the view model and waits until the start-up connection has ended.
    GameViewModel& start(std::optional<SupabaseBackendConfig> config = std::nullopt) {
        client = std::make_shared<SupabaseGameServiceClient>(
            config.value_or(liveConfig()),
            SupabaseGameServiceClient::Dependencies{harness.clock, std::make_shared<SeededRandomSource>(3), timeouts,
                                                    realtime});
        GameViewModelEnvironment environment = harness.environment();
        environment.makeMultiplayerSync = [this](GameViewModel& viewModel) {
            auto made = std::make_unique<ServerMultiplayerSync>(viewModel.syncSurroundings(),
                                                                std::make_shared<SeededRandomSource>(11));
            sync = made.get();
            return made;
        };
        viewModel = std::make_unique<GameViewModel>(harness.engine, client, environment);
        waitUntilBooted();
        return *viewModel;
    }

    void waitUntilBooted() {
        QElapsedTimer timer;
        timer.start();
        while ((viewModel->syncStatus().serverBootState().isConnecting() || viewModel->syncStatus().bookkeeping().isShardPullActive) &&
               timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(viewModel->syncStatus().serverBootState().isConnecting()) << "the connection did not end";
    }

    void pull(bool silent = false) {
        awaitTask(sync->pullPlayersAndShardTiles(viewModel->activeCanonicalShardID(), silent, false));
    }

    long requestsTo(const std::string& method, const std::string& route) const {
        const auto all = backend.requestsTo(route);
        return std::count_if(all.begin(), all.end(), [&](const RecordedRequest& r) { return r.method == method; });
    }

    LoopbackBackend& backend;
    std::string deviceID;
    ViewModelHarness harness;
    std::shared_ptr<SupabaseGameServiceClient> client;
    ServerMultiplayerSync* sync = nullptr;
    std::unique_ptr<GameViewModel> viewModel;
    // The client's settings: realtime off and no polling unless a test turns them on.
    bool realtimeEnabled = false;
    SupabaseRequestTimeouts timeouts;
    SupabaseRealtimeIntervals realtime{1000, 1000};
};

// Runs the event loop until the condition holds or ten seconds have passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Lets queued main-thread work and quick loopback answers run.
inline void settle(int rounds = 30) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until every task of the sync has ended, no pull is running and the backend has had no
// request for 50 ms of wall time (the answers arrive from the network thread, so an empty event queue alone
// proves nothing).
inline void waitUntilQuiet(Device& device) {
    QElapsedTimer sinceLastRequest;
    sinceLastRequest.start();
    std::size_t seen = device.backend.requests().size();
    const auto quiet = [&] {
        if (device.backend.requests().size() != seen) {
            seen = device.backend.requests().size();
            sinceLastRequest.restart();
        }
        return !device.sync->hasRunningTasks() && !device.viewModel->syncStatus().bookkeeping().isShardPullActive &&
               sinceLastRequest.elapsed() >= 50;
    };
    EXPECT_TRUE(waitUntil(quiet, 30000)) << "the sync did not settle";
}

inline const std::string kLocal = GameWorldEngine::localPlayerID;

// A device (played unless told otherwise), connected, with its requests forgotten.
struct ConnectedDevice {
    explicit ConnectedDevice(LoopbackBackend& backend, std::string id = "0a1b2c3d") : device(backend, std::move(id)) {}

    GameViewModel& start(bool played = true) {
        if (played) device.seedPlayedWorld(kHomeAnchor);
        GameViewModel& vm = device.start();
        EXPECT_TRUE(vm.syncStatus().serverBootState().isConnected()) << vm.syncStatus().serverBootState().message();
        device.backend.clearRequests();
        return vm;
    }
    GameViewModel& vm() { return *device.viewModel; }
    // Until every command is answered and what followed the answers is done.
    bool waitForAnswers() {
        const bool answered = waitUntil([&] { return vm().syncStatus().bookkeeping().inFlightOptimisticCoordinates.empty(); });
        waitUntilQuiet(device);
        return answered;
    }
    std::vector<RecordedRequest> writes(const std::string& route) const {
        std::vector<RecordedRequest> out;
        for (const auto& request : device.backend.requestsTo(route))
            if (request.method == "POST") out.push_back(request);
        return out;
    }

    Device device;
};

} // namespace tessavo::testing
