/*
 * Runs MapTileLayer against a loopback server whose tiles are plain colours worked out from their
 * keys, with settings in memory, a clock moved by hand and a temporary directory as the disk
 * cache. A test wants tiles between beginFrame and endFrame, turns the event loop in waitFor until
 * the answers are in, then looks at the layer's memory and the server's request log. The last test
 * needs no layer: it feeds plain images to darkTintedTile.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/MapTileLayer.h"
#include "support/LoopbackTileServer.h"

using namespace tessavo;
using tessavo::testing::LoopbackTileServer;

namespace TESSAVO_FILE_LOCAL {

// Runs the event loop until `done` or five seconds (the loopback answers in milliseconds).
template <typename F>
bool waitFor(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met by the last batch of events counts even
    // when the time is up.
    return done();
}

// Tells tiles apart by colour: {3, 4, 2} gives qRgb(30, 148, 106). The red part fits a byte up to
// zoom 25.
QRgb colourOf(int z, int x, int y) { return qRgb(10 * z, (x * 37) % 256, (y * 53) % 256); }

struct Fixture {
    LoopbackTileServer server{[](int z, int x, int y) { return LoopbackTileServer::solidPng(colourOf(z, x, y), 8); }};
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    QTemporaryDir cache;
    // Initialised from the server, so it must stay declared below it. Being a copy, it still
    // serves a layer made after the server was shut down.
    const QString urlTemplate = server.urlTemplate();

    // Layers made by one fixture share settings, clock and cache directory, so a second one stands
    // for a later run of the program.
    std::unique_ptr<MapTileLayer> makeLayer() {
        settings->setValue(MapTileSource::templateKey, urlTemplate);
        return std::make_unique<MapTileLayer>(settings, scheduler, cache.path());
    }
    // One frame that wants the given tiles.
    static void frame(MapTileLayer& layer, std::initializer_list<MapTileKey> keys) {
        layer.beginFrame(false);
        for (const auto& key : keys) layer.tile(key, true);
        layer.endFrame();
    }
};

TEST(MapTileLayer, FetchesMissingTilesNamingTheProgramAndDecodesThemOnce) {
    Fixture f;
    auto layer = f.makeLayer();
    int arrivals = 0;
    QObject::connect(layer.get(), &MapTileLayer::tileArrived, [&] { ++arrivals; });
    Fixture::frame(*layer, {{3, 4, 2}, {3, 5, 2}});
    ASSERT_TRUE(waitFor([&] { return arrivals == 2; }));
    ASSERT_EQ(f.server.requests().size(), 2u);
    EXPECT_EQ(f.server.requests()[0].path, QStringLiteral("/3/4/2.png"));
    EXPECT_TRUE(f.server.requests()[0].userAgent.startsWith("Tessavo/"));

    layer->beginFrame(false);
    const QImage* image = layer->tile({3, 4, 2}, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(256, 256));  // scaled up from the server's 8 px
    EXPECT_EQ(image->pixel(128, 128), colourOf(3, 4, 2));
    layer->endFrame();
    EXPECT_EQ(f.server.requests().size(), 2u);  // from memory now
}

TEST(MapTileLayer, KeepsTilesOnDiskAcrossRuns) {
    Fixture f;
    {
        // The block ends this layer's life and its memory with it; the next layer can have the
        // tile from the cache directory alone.
        auto layer = f.makeLayer();
        Fixture::frame(*layer, {{2, 1, 1}});
        ASSERT_TRUE(waitFor([&] { return layer->hasTileInMemory({2, 1, 1}); }));
    }
    f.server.shutDown();  // offline now
    auto again = f.makeLayer();
    Fixture::frame(*again, {{2, 1, 1}});
    ASSERT_TRUE(waitFor([&] { return again->hasTileInMemory({2, 1, 1}); }));
    EXPECT_EQ(f.server.requests().size(), 1u);
}

TEST(MapTileLayer, OfflineLeavesTheGroundAndTriesAgainLater) {
    Fixture f;
    auto layer = f.makeLayer();
    f.server.setFailureStatus(503);
    Fixture::frame(*layer, {{4, 3, 3}});
    // The request is logged before its answer is back, so the wait also takes in that nothing is
    // in flight any more.
    ASSERT_TRUE(waitFor([&] { return f.server.requests().size() == 1 && layer->requestsInFlight() == 0; }));
    EXPECT_FALSE(layer->hasTileInMemory({4, 3, 3}));

    // Not again before the pause is over …
    Fixture::frame(*layer, {{4, 3, 3}});
    EXPECT_EQ(layer->requestsInFlight(), 0);
    // The clock stands still until it is advanced, so the pause passes without real waiting.
    f.scheduler->advance(MapTileLayer::retryAfterFailureSeconds + 1);
    f.server.setFailureStatus(0);
    // … then fetched.
    Fixture::frame(*layer, {{4, 3, 3}});
    ASSERT_TRUE(waitFor([&] { return layer->hasTileInMemory({4, 3, 3}); }));
    // One failed and one good request; the frame during the pause added none.
    EXPECT_EQ(f.server.requests().size(), 2u);
}

TEST(MapTileLayer, AnEmptyTemplateFetchesNothing) {
    Fixture f;
    auto layer = f.makeLayer();
    // Written after makeLayer, which stores the server's template itself; the layer takes up the
    // change in reloadSettings.
    f.settings->setValue(MapTileSource::templateKey, QString());
    int changes = 0;
    QObject::connect(layer.get(), &MapTileLayer::sourceChanged, [&] { ++changes; });
    layer->reloadSettings();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(layer->source().isEnabled());
    Fixture::frame(*layer, {{1, 0, 0}});
    EXPECT_EQ(layer->requestsInFlight(), 0);
    EXPECT_TRUE(f.server.requests().empty());
}

TEST(MapTileLayer, NoMoreThanSixRequestsAtOnce) {
    Fixture f;
    auto layer = f.makeLayer();
    layer->beginFrame(false);
    // Zoom 4 has 16 columns, so x from 0 to 15 are valid tiles and well above the limit.
    for (int x = 0; x < 16; ++x) layer->tile({4, x, 5}, true);
    layer->endFrame();
    // Checked before the event loop turns, while no answer can have freed a place yet. The other
    // ten requests then follow without a further frame.
    EXPECT_EQ(layer->requestsInFlight(), MapTileLayer::maximumRequestsInFlight);
    ASSERT_TRUE(waitFor([&] { return f.server.requests().size() == 16; }));
}

TEST(MapTileLayer, DarkTilesInvertTheLightnessButKeepTheHue) {
    QImage light(4, 4, QImage::Format_ARGB32_Premultiplied);
    light.fill(qRgb(240, 240, 235));  // a pale street-map ground
    const QImage dark = darkTintedTile(light);
    EXPECT_LT(qGray(dark.pixel(1, 1)), 60);
    light.fill(qRgb(40, 120, 200));  // water
    // Inverting the channels one by one would give (215, 135, 55), more red than blue; the water
    // has to stay blue.
    const QRgb water = darkTintedTile(light).pixel(1, 1);
    EXPECT_GT(qBlue(water), qRed(water));
}
} // namespace TESSAVO_FILE_LOCAL
