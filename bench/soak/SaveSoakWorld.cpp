// Writes a saved 20k-tile world (the benchmarks' world) where the program reads its own: the settings store
// at the standard locations, which XDG_CONFIG_HOME and XDG_DATA_HOME move. scripts/soak starts the program
// over it. An optional argument gives the number of tiles.

#include "../BenchWorld.h"

#include "AppEntry.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Platform/DesktopSettingsStore.h"
#include "ViewModels/GameViewModel.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace tessavo;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    configureApplication(app);
    bool ok = true;
    const std::int64_t tiles = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong(&ok) : 20000;
    if (!ok || tiles <= 0) {
        std::fprintf(stderr, "usage: SaveSoakWorld [TILES]\n");
        return 2;
    }
    auto settings = DesktopSettingsStore::standardLocations();
    auto world = bench::makeWorld(tiles);
    if (!settings->setData(QString::fromLatin1(GameViewModel::savedWorldSnapshotKey),
                           QByteArray::fromStdString(encodeSnapshotText(world->exportSnapshot(51.5, -0.12))))) {
        std::fprintf(stderr, "SaveSoakWorld: the saved world could not be written\n");
        return 1;
    }
    settings->setValue(QString::fromLatin1(GameViewModel::playerDisplayNameDefaultsKey), QStringLiteral("Soak"));
    std::printf("saved a world of %zu tiles\n", world->tiles().size());
    return 0;
}
