// What a player waits for and what the program holds: the real main window (its QML, the game view model, the
// map) started over a saved 20k-tile world read back through the settings store's data file, up to its first
// drawn frame; the resident memory then; and 1,000 turns of play in that window, per-turn time and memory at
// the start against the end. Memory is reported from /proc/self/status (VmRSS now, VmHWM the peak).
//
// Run on its own (`build/ci/bench/PlayBudgetBench`), cold start first: each benchmark's memory figures
// include what the ones before it left behind.

#include "../BenchWorld.h"

#include "Engine/GameWorldSnapshotText.h"
#include "Platform/AppEntry.h"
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
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/MultiplayerSync.h"
#include "Views/Map/MapSurface.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

namespace {

using namespace tessavo;

// VmRSS and VmHWM in megabytes.
struct Memory {
    double residentMB = 0;
    double peakMB = 0;
};

Memory readMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    Memory memory;
    if (!status.open(QIODevice::ReadOnly)) return memory;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto kilobytes = [&line] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; };
        if (line.startsWith("VmRSS:")) memory.residentMB = kilobytes();
        if (line.startsWith("VmHWM:")) memory.peakMB = kilobytes();
    }
    return memory;
}

// The program's surroundings over a real settings store in a temporary folder, a saved world in it. The view
// model's timers run on a manual scheduler (its turns come when the bench says), the map's on the system's.
// The clock starts `minutesAway` minutes after the saved world's last turn: 0 starts without a turn due, 60
// makes start-up catch up the most turns it plays.
struct SavedGame {
    QTemporaryDir folder;
    std::shared_ptr<DesktopSettingsStore> settings;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualClock> clock;
    LocalNotificationService notifications{
        std::make_shared<NotificationCenter>(scheduler, std::make_shared<RecordingNotificationBus>()), clock};
    GameCenterService gameCenter{std::make_shared<ScriptedGameServiceAuthProvider>()};

    SavedGame(std::int64_t tiles, std::int64_t minutesAway)
        : settings(std::make_shared<DesktopSettingsStore>(folder.filePath("tessavo.conf"), folder.filePath("data"))),
          clock(std::make_shared<ManualClock>(Date(30 + 60.0 * double(minutesAway)))) {
        // Exactly what the view model writes when it saves (the snapshot text in the store's data file).
        auto world = bench::makeWorld(tiles);
        settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey),
                          QByteArray::fromStdString(encodeSnapshotText(world->exportSnapshot(51.5, -0.12))));
        settings->setValue(QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey), QStringLiteral("Bench"));
        GameViewModelEnvironment::installStandard([this] {
            GameViewModelEnvironment environment;
            environment.settings = settings;
            environment.scheduler = scheduler;
            environment.clock = clock;
            environment.location = std::make_shared<FakeLocationService>();
            environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
            environment.lifecycle = std::make_shared<ApplicationLifecycle>();
            environment.feedback = std::make_shared<RecordingGameFeedback>();
            environment.makeAnimator = [] { return std::make_unique<EngineDioramaAnimator>(Scheduler::system()); };
            // Offline: the embedded mock backend starts empty in every process and takes a saved world for
            // one the server no longer knows.
            environment.makeMultiplayerSync = [](GameViewModel&) {
                return std::make_unique<OfflineMultiplayerSync>();
            };
            environment.notificationService = &notifications;
            environment.gameCenter = &gameCenter;
            return environment;
        });
    }
    ~SavedGame() { GameViewModelEnvironment::installStandard({}); }
};

// The main window as the program loads it.
struct Window {
    std::unique_ptr<QQmlApplicationEngine> engine = std::make_unique<QQmlApplicationEngine>();
    QQuickWindow* window = nullptr;
    MapSurface* map = nullptr;
    GameViewModel* viewModel = nullptr;

    Window() {
        if (!loadMainWindow(*engine)) return;
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        if (!window) return;
        map = window->findChild<MapSurface*>(QStringLiteral("mapSurface"));
        viewModel = window->findChild<GameViewModel*>(QStringLiteral("gameViewModel"));
    }
    ~Window() {
        engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    bool ok() const { return window && map && viewModel; }

    // Until the window has put a frame holding a drawn map on screen (or `seconds` have gone).
    bool waitForMapFrame(int afterMapFrames, double seconds) {
        QEventLoop loop;
        bool shown = false;
        const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (map->framesRendered() > afterMapFrames) {
                shown = true;
                loop.quit();
            }
        });
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        window->requestUpdate();
        loop.exec();
        QObject::disconnect(connection);
        return shown;
    }
};

void ensureApplication() {
    static int argc = 1;
    static char name[] = "PlayBudgetBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QGuiApplication(argc, argv);
        configureApplication(*app);
        return app;
    }();
    (void)application;
}

// From loading the main window (its QML, the view model reading and restoring the saved world, turns and
// the offline backend started) to the first frame on screen with the map drawn. The first iteration is the
// coldest (nothing of the QML loaded yet): `firstMs`. Memory is read with the first window still up.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    ensureApplication();
    const Memory before = readMemory();
    SavedGame game(20000, state.range(0));
    double firstMs = -1;
    Memory shown;
    std::size_t tiles = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Window window;
        if (!window.ok() || !window.waitForMapFrame(0, 30)) {
            state.SkipWithError("the main window showed no map frame");
            return;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (firstMs < 0) {
            firstMs = seconds * 1000;
            shown = readMemory();
            tiles = window.viewModel->engine().tiles().size();
        }
    }
    state.counters["firstMs"] = firstMs;
    state.counters["tiles"] = double(tiles);
    state.counters["rssBeforeMB"] = before.residentMB;
    state.counters["rssMB"] = shown.residentMB;
    state.counters["hwmMB"] = shown.peakMB;
}
// 0: a world saved a moment ago; 60: an hour away, start-up plays the missed turns first.
BENCHMARK(BM_ColdStartToFirstFrame)->Arg(0)->Arg(60)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 turns of play in the window, one a minute, each through the view model's turn timer (the engine's turn,
// the save), the map drawing the result. Time per turn over turns 1-10 and the last ten; memory after turn 1,
// half-way and at the end.
void BM_ThousandTurns(benchmark::State& state) {
    ensureApplication();
    SavedGame game(20000, 0);
    Window window;
    if (!window.ok() || !window.waitForMapFrame(0, 30)) {
        state.SkipWithError("the main window showed no map frame");
        return;
    }
    const int turns = int(state.range(0));
    double earlyMs = 0, lateMs = 0;
    Memory afterFirst, halfWay, afterLast;
    std::int64_t stateVersions = 0;
    for (auto _ : state) {
        for (int turn = 1; turn <= turns; ++turn) {
            const auto versionBefore = window.viewModel->stateVersion();
            game.clock->advance(GameWorldEngine::turnDurationSeconds);
            QElapsedTimer timer;
            timer.start();
            game.scheduler->advance(GameViewModel::turnCheckIntervalSeconds);
            QCoreApplication::sendPostedEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (turn <= 10) earlyMs += ms / 10;
            if (turn > turns - 10) lateMs += ms / 10;
            stateVersions += window.viewModel->stateVersion() - versionBefore;
            // The map draws the turn's board before the next one.
            window.waitForMapFrame(window.map->framesRendered(), 0.2);
            if (turn == 1) afterFirst = readMemory();
            if (turn == turns / 2) halfWay = readMemory();
        }
        afterLast = readMemory();
    }
    state.counters["turnMsEarly"] = earlyMs;
    state.counters["turnMsLate"] = lateMs;
    state.counters["rssTurn1MB"] = afterFirst.residentMB;
    state.counters["rssHalfMB"] = halfWay.residentMB;
    state.counters["rssLastMB"] = afterLast.residentMB;
    state.counters["hwmMB"] = afterLast.peakMB;
    state.counters["stateChanges"] = double(stateVersions);
    state.counters["inboxItems"] = double(window.viewModel->inboxItems().size());
}
BENCHMARK(BM_ThousandTurns)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
