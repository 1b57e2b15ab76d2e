/*
 * Checks what the base map renderer puts into a frame when it has no tile, the exact tile, or only
 * a coarser one. A lookup backed by a map hands out the images a test stores and logs the wanted
 * keys it lacks. The tile tests repeat the projection arithmetic to key one solid tile under the
 * frame's centre, then read the centre pixel back. The value render returns must tell whether any
 * tile image showed.
 */
#include <gtest/gtest.h>

#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/MapTileLayer.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// Tiles by key, and the keys the frame wanted.
struct Tiles final : MapTileLookup {
    std::unordered_map<MapTileKey, QImage> images;
    std::vector<MapTileKey> wanted;
    // A key is logged only when it is missing and want is set, and a repeated request logs it
    // again. The pointer refers into the map, so it lasts only while its entry does.
    const QImage* tile(const MapTileKey& key, bool want) override {
        if (const auto found = images.find(key); found != images.end()) return &found->second;
        if (want) wanted.push_back(key);
        return nullptr;
    }
};

QImage solid(QRgb colour) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

const BaseMapStyle style{QColor(0xEC, 0xE8, 0xDF), QColor(0x90, 0x80, 0x70)};

TEST(BaseMapRenderer, DrawsTheStyledGroundWithoutTiles) {
    QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
    BaseMapRenderer renderer;
    // Nothing of a map tile shows, so no attribution is owed (nor with a lookup that has no tile at hand).
    EXPECT_FALSE(renderer.render(frame, MapProjection({{47.37, 8.54}, 950, 40, 10}, frame.size()), nullptr, style));
    Tiles none;
    EXPECT_FALSE(renderer.render(frame, MapProjection({{47.37, 8.54}, 950, 40, 10}, frame.size()), &none, style));
    int ground = 0, lines = 0;
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7) (frame.pixel(x, y) == style.ground.rgb() ? ground : lines)++;
    EXPECT_GT(ground, lines * 5);  // mostly ground …
    EXPECT_GT(lines, 0);           // … with a grid that moves with the map
}

TEST(BaseMapRenderer, SamplesTheTileUnderEachPixelAndAsksForMissingOnes) {
    const MapCamera camera{{47.37, 8.54}, 950, 0, 0};
    QImage frame(512, 512, QImage::Format_ARGB32_Premultiplied);
    const MapProjection projection(camera, frame.size());
    // This must equal the zoom the renderer picks, or the tile below is stored under a key it does
    // not look up.
    const int zoom = BaseMapRenderer::zoomForFootprint(1 / projection.pointsPerMeterAtCenter() * projection.mercatorScale(), 19);
    const double n = 1 << zoom;
    // Columns count from the west edge and rows from the north, hence the subtraction for y. At
    // zoom 10, n is 1024 and longitude 8.54 gives 188.54 / 360 * 1024 = 536.3, so column 536.
    const int cx = int((mercator::x(8.54) + mercator::halfWorld) / mercator::worldSize * n);
    const int cy = int((mercator::halfWorld - mercator::y(47.37)) / mercator::worldSize * n);
    Tiles tiles;
    tiles.images[{zoom, cx, cy}] = solid(qRgb(200, 30, 40));
    BaseMapRenderer renderer;
    EXPECT_TRUE(renderer.render(frame, projection, &tiles, style));
    EXPECT_EQ(frame.pixel(256, 256), qRgb(200, 30, 40));
    EXPECT_FALSE(tiles.wanted.empty());
    for (const auto& key : tiles.wanted) EXPECT_EQ(key.z, zoom);
    // The nearest rows ask first.
    EXPECT_GE(tiles.wanted.front().y, cy);
}

TEST(BaseMapRenderer, AMissingTileShowsItsLoadedAncestor) {
    const MapCamera camera{{47.37, 8.54}, 950, 0, 0};
    QImage frame(256, 256, QImage::Format_ARGB32_Premultiplied);
    const MapProjection projection(camera, frame.size());
    const int zoom = BaseMapRenderer::zoomForFootprint(projection.mercatorScale() / projection.pointsPerMeterAtCenter(), 19);
    // Two levels up, one tile spans four columns and four rows: column 536 at zoom 10 falls in
    // column 134 at zoom 8.
    const double n = 1 << (zoom - 2);
    const MapTileKey grandparent{zoom - 2, int((mercator::x(8.54) + mercator::halfWorld) / mercator::worldSize * n),
                                 int((mercator::halfWorld - mercator::y(47.37)) / mercator::worldSize * n)};
    Tiles tiles;
    tiles.images[grandparent] = solid(qRgb(20, 90, 200));
    BaseMapRenderer renderer;
    EXPECT_TRUE(renderer.render(frame, projection, &tiles, style));
    EXPECT_EQ(frame.pixel(128, 128), qRgb(20, 90, 200));
}
} // namespace TESSAVO_FILE_LOCAL
