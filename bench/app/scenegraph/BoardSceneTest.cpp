// The scene-graph board's triangles for a tile lie on the raster board's shapes of the same prepared entry: the top
// it fills has the raster top's corners (midway between its opaque core and its faded fringe), and nothing it
// writes strays outside the tile's hit outline by more than an outline's half width and the fringe.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../../../tests/support/BoardFixture.h"
#include "BoardScene.h"
#include "Models/HexPolygon2D.h"
#include "Views/Map/HexBoardCanvas.h"

using namespace tessavo;
using namespace tessavo::board_test;
using namespace tessavo::board_scene;

namespace {

// Distance of `p` outside the convex polygon (0 inside).
double outside(const std::vector<HexPoint2D>& hull, const QPointF& p) {
    double area = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % hull.size()];
        area += a.x * b.y - b.x * a.y;
    }
    double worst = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length < 1e-9) continue;
        // Signed distance to the edge's line, positive outward.
        const double cross = ((b.x - a.x) * (p.y() - a.y) - (b.y - a.y) * (p.x() - a.x)) / length;
        worst = std::max(worst, area > 0 ? -cross : cross);
    }
    return worst;
}

TEST(BoardSceneTest, TileTrianglesLieOnTheRasterTilesShapes) {
    BoardHost host;
    fillMixedBoard(host, 6, 6, true);
    HexBoardCanvas board(host);
    board.prepare(true);
    struct Case {
        const char* name;
        double radius;
        double pitch;
    };
    const Case cases[] = {{"top down, small", 14, 0}, {"pitched, large", 48, 40}, {"steep", 30, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrthographicProjector projector(host.anchor, c.radius / HexCoordinate::hexRadiusMeters(), QPointF(400, 300),
                                              c.pitch);
        BoardFrame frame;
        projectBoard(frame, board.preparedEntries(), QRectF(0, 0, 800, 600), projector, host.animationEngineInstance);
        ASSERT_FALSE(frame.sorted.empty());
        int raised = 0;
        for (const auto* tile : frame.sorted) {
            ColorMesh mesh;
            appendTile(mesh, *tile);
            if (mesh.vertices.empty()) continue;
            // Outlines reach at most half their width (2.6 × 1.45 points at most) and the fringe past the edge.
            const std::vector<HexPoint2D> hull = HexBoardRenderer::hitHull(*tile);
            for (const auto& v : mesh.vertices) ASSERT_LE(outside(hull, QPointF(v.x, v.y)), 0.5 * 2.6 * 1.45 + 0.5 + 1e-3);

            if (!tile->entry->isOwned || tile->totalExtrusionPx <= 0.5) continue;
            ++raised;
            HexRing top = tile->outerBase.raised(tile->totalExtrusionPx);
            QPointF core[6], fringe[6];
            offsetConvex(top.begin(), top.size(), -0.5, core);
            offsetConvex(top.begin(), top.size(), 0.5, fringe);
            for (int i = 0; i < top.size(); ++i) {
                EXPECT_NEAR((core[i].x() + fringe[i].x()) / 2, top[i].x(), 1e-9);
                EXPECT_NEAR((core[i].y() + fringe[i].y()) / 2, top[i].y(), 1e-9);
                const auto has = [&](const QPointF& p, bool clear) {
                    return std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [&](const auto& v) {
                        return std::abs(v.x - p.x()) < 1e-3 && std::abs(v.y - p.y()) < 1e-3 && (v.a == 0) == clear;
                    });
                };
                EXPECT_TRUE(has(core[i], false)) << "corner " << i;
                EXPECT_TRUE(has(fringe[i], true)) << "corner " << i;
            }
        }
        EXPECT_GT(raised, 0);
    }
}

TEST(BoardSceneTest, OffsetsKeepTheirSideWhateverTheWinding) {
    const QPointF clockwise[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QPointF counter[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const QPointF* square : {clockwise, counter}) {
        QPointF out[4];
        offsetConvex(square, 4, 1, out);
        for (int i = 0; i < 4; ++i) {
            // Each corner moves one point out along both of its edges' normals.
            EXPECT_NEAR(std::abs(out[i].x() - 5), 6, 1e-9);
            EXPECT_NEAR(std::abs(out[i].y() - 5), 6, 1e-9);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
