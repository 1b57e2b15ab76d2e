#pragma once

// The real main window (its QML, the game view model, the map) over a saved world read back through the
// settings store's data file, for the application's benchmarks that measure what the player waits for.

#include "../BenchWorld.h"
#include "OfflineEnvironment.h"

#include "AppEntry.h"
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
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/MultiplayerSync.h"
#include "Views/Map/MapSurface.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace tessavo::bench {

// VmRSS and VmHWM in megabytes.
struct Memory {
    double residentMB = 0;
    double peakMB = 0;
};

inline Memory readMemory() {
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

    // `ownRadius` > 0: the local player also holds every hex that near the origin, each at 1 HX.
    SavedGame(std::int64_t tiles, std::int64_t minutesAway, std::int64_t ownRadius = 0)
        : settings(std::make_shared<DesktopSettingsStore>(folder.filePath("tessavo.conf"), folder.filePath("data"))),
          clock(std::make_shared<ManualClock>(Date(30 + 60.0 * double(minutesAway)))) {
        // Exactly what the view model writes when it saves (the snapshot text in the store's data file).
        auto world = bench::makeWorld(tiles);
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(ownRadius)) {
            HexTile tile = world->tile(hex);
            tile.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
            tile.hx = 1;
            world->setTile(tile);
        }
        settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey),
                          QByteArray::fromStdString(encodeSnapshotText(world->exportSnapshot(51.5, -0.12))));
        settings->setValue(QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey), QStringLiteral("Bench"));
        GameViewModelEnvironment::installStandard([this] {
            return offlineEnvironment(settings, scheduler, clock, Scheduler::system(), &notifications, &gameCenter);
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

// The program's application object, made once per process.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "TessavoBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QGuiApplication(argc, argv);
        configureApplication(*app);
        return app;
    }();
    (void)application;
}

// The benchmarks' main: the application first, so that every benchmark finds it.
inline int runWithApplication(int argc, char** argv) {
    ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tessavo::bench
