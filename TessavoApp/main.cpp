#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <variant>

#include "AppEntry.h"
#include "Platform/CommandLine.h"
#include "Platform/SceneBackend.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/MapTileLayer.h"

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

namespace {

// Every frame allocates and frees blocks of megabytes (the map's picture, its texture's copy in a software
// renderer, the band threads' rows). glibc raises its mmap threshold after the first such block is freed, and
// from then on carves them out of the threads' heaps, which keep the freed space: the resident memory crept up
// by 100-200 MB over a quarter of an hour of play. A fixed threshold gives big blocks back to the system when
// they are freed, and a trim now and then returns what small allocations left free inside the heaps.
void keepFreedMemoryReturned() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void trimFreedMemoryPeriodically(QObject* owner) {
#ifdef __GLIBC__
    auto* timer = new QTimer(owner);
    timer->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [] { malloc_trim(0); });
    timer->start(30 * 1000);
#else
    (void)owner;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    keepFreedMemoryReturned();
    QGuiApplication app(argc, argv);
    trimFreedMemoryPeriodically(&app);
    tessavo::configureApplication(app);

    const auto commandLine = tessavo::parseCommandLine(app.arguments());
    if (const auto* exit = std::get_if<tessavo::CommandLineExit>(&commandLine))
        return tessavo::reportCommandLineExit(*exit);
    // Where the player's position comes from; the location tracking takes it up when the game starts it.
    tessavo::LocationService::installShared(
        tessavo::makeLocationService(std::get<tessavo::CommandLineOptions>(commandLine).location));

    // The base map's tiles: the source named in the settings, cached on disk in the user's cache folder.
    tessavo::MapTileLayer mapTiles(tessavo::SettingsStore::standard(), tessavo::Scheduler::system(),
                                   tessavo::MapTileLayer::standardCacheFolder());
    tessavo::MapTileLayer::installShared(&mapTiles);

    tessavo::applySceneBackend();
    QQmlApplicationEngine engine;
    if (!tessavo::loadMainWindow(engine)) return 1;
    return app.exec();
}
