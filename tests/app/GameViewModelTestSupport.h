#pragma once

// A game view model over fakes for every platform layer: settings in memory, a manual scheduler and clock, a
// fake location service, a lifecycle the test drives, and recorders for feedback, animations and the
// multiplayer half.

#include <QCoreApplication>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Engine/GameWorldEngine.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Clock.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/GameServiceAuthProvider.h"
#include "Platform/LocationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/GameCenterService.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"

namespace tessavo::testing {

// Every call of the view model into its multiplayer half, as "name" or "name(argument)".
class RecordingMultiplayerSync final : public MultiplayerSync {
public:
    std::string baseDeviceUUID() override { return deviceUUID; }
    std::string remoteDisplayName() override { return displayName; }
    GameAction canonicalizeAction(const GameAction& action) override { return action; }
    void startMultiplayerServices() override { calls.push_back("startMultiplayerServices"); }
    void startPresenceHeartbeat() override { calls.push_back("startPresenceHeartbeat"); }
    void applicationActivityChanged(bool isActive) override {
        calls.push_back(std::string("applicationActivityChanged(") + (isActive ? "true" : "false") + ")");
    }
    void refreshRemoteShardForCurrentAnchor() override { calls.push_back("refreshRemoteShardForCurrentAnchor"); }
    void cancelActiveResetTask() override { calls.push_back("cancelActiveResetTask"); }
    void submitOptimisticEnvelope(const GameCommandEnvelope& envelope, std::optional<double>) override {
        calls.push_back("submitOptimisticEnvelope(" + envelope.action.actionTypeName() + ")");
    }
    void syncActionToRemote(const GameAction& action) override {
        calls.push_back("syncActionToRemote(" + action.actionTypeName() + ")");
    }
    void syncDiplomacyToServer(const std::string& factionID) override {
        calls.push_back("syncDiplomacyToServer(" + factionID + ")");
    }
    void syncPlacedHomeBaseToServer() override { calls.push_back("syncPlacedHomeBaseToServer"); }
    void syncPlayerStateToServer() override { calls.push_back("syncPlayerStateToServer"); }
    void syncTradeRoutesToServer(const std::optional<std::string>& closedRouteID) override {
        calls.push_back(closedRouteID ? "syncTradeRoutesToServer(" + *closedRouteID + ")" : "syncTradeRoutesToServer");
    }
    void syncTurnAdvanceToServer() override { calls.push_back("syncTurnAdvanceToServer"); }
    void submitCanonicalEnvelope(const GameCommandEnvelope& envelope, const GameAction& localAction,
                                 const std::optional<HexCoordinate>& targetCoord,
                                 const std::optional<HexCoordinate>& sourceCoord) override {
        const auto text = [](const std::optional<HexCoordinate>& hex) { return hex ? hex->description() : "none"; };
        calls.push_back("submitCanonicalEnvelope(" + localAction.actionTypeName() + ", " + text(targetCoord) + ", " +
                        text(sourceCoord) + ")");
        canonicalEnvelopes.push_back(envelope);
    }
    QCoro::Task<void> pullPlayersAndShardTiles(HexShardID, bool, bool) override {
        calls.push_back("pullPlayersAndShardTiles");
        if (failPulls) throw std::runtime_error("pull failed");
        co_return;
    }
    void clearPlayerDataOnServerAndReconnect(const std::string& oldRemoteID, const std::string& oldName) override {
        calls.push_back("clearPlayerDataOnServerAndReconnect(" + oldRemoteID + ", " + oldName + ")");
    }
    void resetServerWorldAndReconnect() override { calls.push_back("resetServerWorldAndReconnect"); }

    std::string deviceUUID = "0a1b2c3d";
    std::string displayName = "Explorer TEST01";
    std::vector<std::string> calls;
    std::vector<GameCommandEnvelope> canonicalEnvelopes;
    bool failPulls = false;

    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

// Builds view models over one set of fakes; a second view model over the same settings is a restart.
class ViewModelHarness {
public:
    ViewModelHarness() {
        GameWorldEngineServices services;
        services.clock = clock;
        engine = std::make_shared<GameWorldEngine>(false, 2, std::move(services));
    }

    GameViewModelEnvironment environment() {
        GameViewModelEnvironment environment;
        environment.settings = settings;
        environment.scheduler = scheduler;
        environment.clock = clock;
        environment.location = location;
        environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
        environment.lifecycle = lifecycle;
        environment.feedback = feedback;
        environment.makeAnimator = [this] {
            auto animator = std::make_unique<RecordingDioramaAnimator>();
            this->animator = animator.get();
            return animator;
        };
        environment.makeMultiplayerSync = [this](GameViewModel&) {
            auto recording = std::make_unique<RecordingMultiplayerSync>();
            this->sync = recording.get();
            return recording;
        };
        environment.notificationService = notifications.get();
        environment.gameCenter = gameCenter.get();
        return environment;
    }

    // Starts a view model over `engine` (a new one of the screen's kind after the first).
    GameViewModel& start(std::shared_ptr<SupabaseGameServiceClient> client = mockClient()) {
        viewModel.reset();
        if (!engine) {
            GameWorldEngineServices services;
            services.clock = clock;
            engine = std::make_shared<GameWorldEngine>(false, 2, std::move(services));
        }
        viewModel = std::make_unique<GameViewModel>(engine, std::move(client), environment());
        engine.reset();
        return *viewModel;
    }

    static std::shared_ptr<SupabaseGameServiceClient> mockClient() {
        return std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig::mock());
    }

    // A world with the local player's home base at (0, 0), saved as the game saves it.
    void saveSoloWorld(const LocationCoordinate2D& anchor = {51.5, -0.12}) {
        GameWorldEngineServices services;
        services.clock = clock;
        GameWorldEngine world(false, 2, std::move(services));
        world.setupSoloPlayerWorld(
            {.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = clock->now()});
        const auto text = encodeSnapshotText(world.exportSnapshot(anchor.latitude, anchor.longitude));
        settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey), QByteArray::fromStdString(text));
    }

    // The saved world once what the view model asked to save is written (a save otherwise waits for the end
    // of its interval, and is written on a thread of its own).
    std::optional<QByteArray> savedWorldData() const {
        if (viewModel) viewModel->flushWorldSave();
        return settings->data(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey));
    }
    // Removes the saved world, after what the view model asked to save is written.
    void forgetSavedWorld() const {
        if (viewModel) viewModel->flushWorldSave();
        settings->remove(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey));
    }

    // Time passes for the clock and the timers together, in steps of at most two seconds, with queued main
    // thread work run after each step.
    void advance(double seconds, double step = 2.0) {
        while (seconds > 0) {
            const double now = std::min(step, seconds);
            clock->advance(now);
            scheduler->advance(now);
            QCoreApplication::processEvents();
            seconds -= now;
        }
    }

    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    std::shared_ptr<FakeLocationService> location = std::make_shared<FakeLocationService>();
    std::shared_ptr<ApplicationLifecycle> lifecycle = std::make_shared<ApplicationLifecycle>();
    std::shared_ptr<RecordingGameFeedback> feedback = std::make_shared<RecordingGameFeedback>();
    std::unique_ptr<LocalNotificationService> notifications = std::make_unique<LocalNotificationService>(
        std::make_shared<NotificationCenter>(scheduler, std::make_shared<RecordingNotificationBus>()), clock);
    std::unique_ptr<GameCenterService> gameCenter =
        std::make_unique<GameCenterService>(std::make_shared<ScriptedGameServiceAuthProvider>());
    std::shared_ptr<GameWorldEngine> engine;
    RecordingDioramaAnimator* animator = nullptr;
    RecordingMultiplayerSync* sync = nullptr;
    std::unique_ptr<GameViewModel> viewModel;
};

} // namespace tessavo::testing
