// The board drawn in bands at once must be the board drawn on one thread, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <vector>

#include "support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/BoardRaster.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"
#include "Views/Map/RasterRowBand.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace {

// A busy board: tall walls with grooves in three territories, a home base and a structure of each kind, a
// landmark and a siege, ranged targeting (reticles), a selection, bookmarks, and wild ground around.
void busyWorld(BoardHost& host) {
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    host.rival("rival-pact", "#A855F7", DiplomaticRelation::pact);
    for (int q = -9; q <= 9; ++q)
        for (int r = -7; r <= 7; ++r) {
            const HexCoordinate c{q, r};
            const std::int64_t hx = 1 + (q * 7 + r * 13 + 40) % 12;
            if (c.distance({0, 0}) <= 2)
                host.put(c, local, hx, [&](HexTile& t) {
                    placeStructures(t);
                    if (c == HexCoordinate{2, -1}) t.isUnderSiege = true;
                    if (c == HexCoordinate{-2, 2}) t.landmark = LandmarkInfo{"Old Tower"};
                });
            else if (c.distance({4, -2}) <= 2)
                host.put(c, "rival-hostile", hx);
            else if (c.distance({-4, 3}) <= 1)
                host.put(c, "rival-pact", hx);
            else
                host.put(c, std::nullopt, 0);
        }
    host.selected = HexCoordinate{1, 1};
    host.ranged = RangedTargetingSession{{1, -1}, RangedAttackKind::directionalBeam, 3, {{3, -2}, {4, -3}}};
    std::map<HexCoordinate, TileBookmark> bookmarks;
    for (const HexCoordinate c : {HexCoordinate{2, 0}, HexCoordinate{-3, 0}, HexCoordinate{5, -2}}) {
        TileBookmark mark;
        mark.coordinate = c;
        mark.name = "Mark";
        bookmarks[c] = mark;
    }
    host.world.setTileBookmarks(bookmarks);
}

// The diorama, noting whether the home base's citadel and the reticles were drawn inside a band (a clipped
// painter) rather than on the whole frame.
class WatchedDiorama : public DioramaBoardDecorations {
public:
    void drawTileTop(QPainter& painter, const HexTile& tile, const HexBiomeProfile& profile,
                     const TileTopPlacement& place, const TileTopMarks& marks,
                     const DioramaAnimationEngine& animation) override {
        if (marks.structure && tile.isHomeBase && painter.hasClipping()) citadelInBand = true;
        DioramaBoardDecorations::drawTileTop(painter, tile, profile, place, marks, animation);
    }
    void drawRangedTargetReticle(QPainter& painter, const TileTopPlacement& place, bool isSource, bool isTarget,
                                 std::optional<RangedAttackKind> kind, double phase) override {
        if (painter.hasClipping()) reticleInBand = true;
        DioramaBoardDecorations::drawRangedTargetReticle(painter, place, isSource, isTarget, kind, phase);
    }
    std::atomic<bool> citadelInBand{false}, reticleInBand{false};
};

QImage frame(BoardHost& host, const MapProjector& projector, const QSize& logical, int ratio, int bands,
             HexBoardDecorations* decorations, MapBoardFrame* left = nullptr) {
    HexBoardCanvas canvas(host, decorations);
    canvas.prepare(true);
    canvas.setBands(bands);
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0xEC, 0xE8, 0xDF));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    MapBoardFrame done = canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(logical)), projector);
    if (left) *left = std::move(done);
    return image;
}

// The first pixel where two frames differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "same";
}

}  // namespace

TEST(HexBoardBands, EveryBandCountDrawsTheSerialFramePixelForPixel) {
    BoardHost host;
    busyWorld(host);
    const QSize size(900, 640);
    struct View {
        const char* name;
        MapCamera camera;
        int ratio;
    };
    // Near (full badges, props on every structure), far (the power numbers of middle zoom), turned, and at
    // twice the pixels per point.
    const View views[] = {{"near at pitch 32", MapCamera{host.anchor, 700, 32, 0}, 1},
                          {"far at pitch 45", MapCamera{host.anchor, 1500, 45, 0}, 1},
                          {"turned", MapCamera{host.anchor, 900, 40, 25}, 1},
                          {"ratio 2", MapCamera{host.anchor, 800, 32, 10}, 2}};
    // The diorama's props and reticles are drawn in the bands too, within the reach the diorama gives.
    for (const bool decorated : {false, true})
        for (const View& view : views) {
            const MapProjection projection(view.camera, QSizeF(size));
            DioramaBoardDecorations diorama;
            MapBoardFrame serialFrame;
            const QImage serial =
                frame(host, projection, size, view.ratio, 1, decorated ? &diorama : nullptr, &serialFrame);
            // Band edges at 640 / n rows fall through hexes, walls, props and badges alike.
            for (const int bands : {2, 3, 7, 16}) {
                WatchedDiorama watched;
                MapBoardFrame bandedFrame;
                const QImage banded =
                    frame(host, projection, size, view.ratio, bands, decorated ? &watched : nullptr, &bandedFrame);
                // The tiles projected and their hit shapes, worked out on the band threads, in the same order.
                ASSERT_EQ(bandedFrame.hitShapes.size(), serialFrame.hitShapes.size()) << view.name;
                for (std::size_t i = 0; i < serialFrame.hitShapes.size(); ++i) {
                    const ProjectedHexHitShape &a = bandedFrame.hitShapes[i], &b = serialFrame.hitShapes[i];
                    ASSERT_TRUE(a.coordinate == b.coordinate && a.topCenter == b.topCenter &&
                                a.hullPoints2D == b.hullPoints2D)
                        << view.name << ", hit shape " << i;
                }
                EXPECT_TRUE(banded == serial) << view.name << (decorated ? ", decorated, " : ", ") << bands
                                              << " bands: " << firstDifference(banded, serial);
                if (decorated) {
                    EXPECT_TRUE(watched.citadelInBand && watched.reticleInBand) << view.name << ", " << bands
                                                                                << " bands";
                }
            }
        }
}

// A band's raster writes its own rows only, and exactly the pixels the whole image gets there.
TEST(HexBoardBands, RasterKeepsToTheMarkedRowsAndLaysTheSamePixels) {
    const QSize size(64, 48);
    auto draw = [&](QImage& image, const RasterRows* rows) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        std::optional<ScopedRasterRows> marked;
        if (rows) {
            painter.setClipRect(QRect(0, rows->begin, size.width(), rows->end - rows->begin));
            marked.emplace(painter, *rows);
        }
        BoardRaster raster(painter);
        EXPECT_TRUE(raster.isDirect());
        const QPointF triangle[3] = {{3.3, -7.1}, {61.7, 20.4}, {9.2, 52.6}};
        raster.fillPolygon(triangle, 3, QColor(200, 40, 60, 150));
        raster.fillWall({5.5, 40.2}, {58.1, 30.7}, 27.3, QColor(20, 90, 200, 170));
        raster.strokeStackedLines({4.1, 44.6}, {60.3, 36.2}, 6, 4.4, 0.8, QColor(0, 0, 0, 120));
        const QLineF steep(30.2, -3.0, 34.9, 50.5);
        raster.strokeLines(&steep, 1, 0.9, QColor(250, 250, 250, 200));
    };
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    draw(whole, nullptr);
    for (const RasterRows rows : {RasterRows{0, 17}, RasterRows{17, 18}, RasterRows{18, 48}}) {
        QImage band(size, QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        draw(band, &rows);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = rows.contains(y) ? whole.pixel(x, y) : 0;
                ASSERT_EQ(band.pixel(x, y), expected) << "rows " << rows.begin << "-" << rows.end << " at " << x
                                                      << ", " << y;
            }
    }
}

// What lies outside some boxes is every pixel of the rows in none of them, each once: the band layer's pieces are
// cut there and what the animation left is drawn again there.
TEST(RasterRowSets, TheRowsOutsideBoxesAreEveryPixelInNoneOfThem) {
    struct Case {
        const char* what;
        std::vector<RasterRows> rows, cut;
    };
    const Case cases[] = {
        {"a box inside a block", {{0, 16, 0, 40}}, {{4, 9, 10, 20}}},
        {"boxes over the block's edges", {{0, 16, 0, 40}}, {{-3, 5, 30, 50}, {12, 20, -5, 8}}},
        {"whole rows", {{0, 16}, {20, 24}}, {{3, 6}}},
        {"overlapping boxes", {{0, 16, 0, 40}}, {{2, 10, 5, 25}, {6, 14, 15, 35}}},
        {"nothing cut", {{0, 8, 0, 40}}, {}},
    };
    const auto inside = [](const std::vector<RasterRows>& boxes, int x, int y) {
        return int(std::count_if(boxes.begin(), boxes.end(), [&](const RasterRows& r) {
            return r.contains(y) && x >= r.left && x < r.right;
        }));
    };
    for (const Case& c : cases) {
        const std::vector<RasterRows> left = rowsOutside(c.rows, c.cut);
        for (int y = -4; y < 28; ++y)
            for (int x = -8; x < 56; ++x) {
                const bool expected = inside(c.rows, x, y) > 0 && inside(c.cut, x, y) == 0;
                ASSERT_EQ(inside(left, x, y), expected ? 1 : 0) << c.what << " at " << x << ", " << y;
            }
    }
}
