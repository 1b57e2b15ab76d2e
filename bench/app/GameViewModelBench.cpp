// The game view model's saved world: saving and reading back a 20k-tile world through its own save path (the
// snapshot text in a data file of the desktop settings store), and a whole start-up over such a save.

#include "../BenchWorld.h"
#include "OfflineEnvironment.h"

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/DesktopSettingsStore.h"
#include "Platform/GameServiceAuthProvider.h"
#include "Platform/LocationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Services/GameCenterService.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tessavo;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "GameViewModelBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// A view model's surroundings over a real settings store in a temporary folder; the clock stands within the
// first minute of the saved world's turn, so no turn is due.
struct Surroundings {
    QTemporaryDir folder;
    std::shared_ptr<DesktopSettingsStore> settings;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(30));
    LocalNotificationService notifications{
        std::make_shared<NotificationCenter>(scheduler, std::make_shared<RecordingNotificationBus>()), clock};
    GameCenterService gameCenter{std::make_shared<ScriptedGameServiceAuthProvider>()};

    Surroundings()
        : settings(std::make_shared<DesktopSettingsStore>(folder.filePath("tessavo.conf"), folder.filePath("data"))) {}

    GameViewModelEnvironment environment() {
        return bench::offlineEnvironment(settings, scheduler, clock, scheduler, &notifications, &gameCenter);
    }

    std::unique_ptr<GameViewModel> start(std::shared_ptr<GameWorldEngine> engine = nullptr) {
        return std::make_unique<GameViewModel>(
            std::move(engine), std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig::mock()),
            environment());
    }

    // `ownRadius` > 0: the local player also holds every hex that near the origin, stacked 1 to 15 HX.
    void saveWorld(std::int64_t tiles, std::int64_t ownRadius = 0) {
        auto world = bench::makeWorld(tiles);
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(ownRadius)) {
            HexTile tile = world->tile(hex);
            tile.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
            tile.hx = 1 + (hex.q * 7 + hex.r * 3 + 210) % 15;
            world->setTile(tile);
        }
        settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey),
                          QByteArray::fromStdString(encodeSnapshotText(world->exportSnapshot(51.5, -0.12))));
    }
};

void BM_ViewModelSaveWorld(benchmark::State& state) {
    ensureApplication();
    Surroundings surroundings;
    surroundings.saveWorld(state.range(0));
    auto viewModel = surroundings.start();
    // The whole save written at once (the copy, the text, the file), as on quitting.
    for (auto _ : state) {
        viewModel->saveWorldSnapshot();
        viewModel->flushWorldSave();
    }
    state.counters["tiles"] = static_cast<double>(viewModel->engine().tiles().size());
}
BENCHMARK(BM_ViewModelSaveWorld)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ViewModelRestoreWorld(benchmark::State& state) {
    ensureApplication();
    Surroundings surroundings;
    surroundings.saveWorld(state.range(0));
    auto viewModel = surroundings.start();
    for (auto _ : state) {
        auto snapshot = viewModel->storage().loadWorld();
        viewModel->engine().restore(std::move(*snapshot));
    }
    state.counters["tiles"] = static_cast<double>(viewModel->engine().tiles().size());
}
BENCHMARK(BM_ViewModelRestoreWorld)->Arg(20000)->Unit(benchmark::kMillisecond);

// Construction to the end of start-up: the saved world read and restored, its visible tiles classified, the
// inbox loaded, location, turns and the backend started.
void BM_ViewModelStartUpWithSavedWorld(benchmark::State& state) {
    ensureApplication();
    Surroundings surroundings;
    surroundings.saveWorld(state.range(0));
    for (auto _ : state) {
        auto viewModel = surroundings.start();
        benchmark::DoNotOptimize(viewModel.get());
        state.PauseTiming();
        viewModel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ViewModelStartUpWithSavedWorld)->Arg(20000)->Unit(benchmark::kMillisecond);

// The map's tiles in drawing order for a view of about 2,000 hexes (an own disc of radius 24 and the vision
// around it) in a 20k-tile world.
void BM_ViewModelVisibleTiles(benchmark::State& state) {
    ensureApplication();
    Surroundings surroundings;
    surroundings.saveWorld(20000, state.range(0));
    auto viewModel = surroundings.start();
    std::size_t shown = 0;
    for (auto _ : state) {
        auto tiles = viewModel->visibleTiles();
        shown = tiles.size();
        benchmark::DoNotOptimize(tiles.data());
    }
    state.counters["visible"] = static_cast<double>(shown);
}
BENCHMARK(BM_ViewModelVisibleTiles)->Arg(24)->Unit(benchmark::kMillisecond);

// One click on the same view, resolved against the raised tiles and routed (alternately selecting two hexes,
// so every click changes the selection).
void BM_ViewModelMapClick(benchmark::State& state) {
    ensureApplication();
    Surroundings surroundings;
    surroundings.saveWorld(20000, 24);
    auto viewModel = surroundings.start();
    const auto anchor = viewModel->anchorCoordinate();
    const LocationCoordinate2D clicks[] = {HexCoordinate{3, -2}.centerCoordinate(anchor, 60, 0),
                                           HexCoordinate{-5, 4}.centerCoordinate(anchor, 30, 0)};
    viewModel->visibleTiles();
    std::size_t i = 0;
    for (auto _ : state) viewModel->handleMapTap(clicks[i++ % 2]);
}
BENCHMARK(BM_ViewModelMapClick)->Unit(benchmark::kMicrosecond);

} // namespace

