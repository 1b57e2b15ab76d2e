#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <variant>

#include "Platform/AppEntry.h"
#include "Platform/CommandLine.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/MapTileLayer.h"

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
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

    QQmlApplicationEngine engine;
    if (!tessavo::loadMainWindow(engine)) return 1;
    return app.exec();
}
