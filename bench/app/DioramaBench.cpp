// The diorama's drawing cost on the software rasteriser, into a 1920 × 1080 image: props on every fifth of
// 2,000 visible hexes, 20 caravan routes, 10 siphons, 30 live effects and the avatar.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <unordered_map>

#include "Views/Diorama/QPainterDioramaCanvas.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

using namespace tessavo;
namespace D = TactileDiorama3DRenderer;

namespace {

// Centre to corner, in pixels. With the 30-pixel margin in `centerOf`, the last hex of the grid is
// centred near (1856, 1028), so the whole field fits the 1920 × 1080 image; a larger radius or
// grid would push hexes off it.
constexpr double hexRadius = 19;
constexpr int columns = 56, rows = 36;  // 2,016 hexes

// Axial coordinates to pixels: one q is √3 radii (about 32.9 px) to the right, one r is 1.5 radii
// (28.5 px) down and half a hex to the right.
QPointF centerOf(const HexCoordinate& c) {
    return QPointF(30 + hexRadius * std::sqrt(3.0) * (double(c.q) + double(c.r) / 2.0),
                   30 + hexRadius * 1.5 * double(c.r));
}

// Corners at 30°, 90° and so on to 330°, which gives the upright hexes that `centerOf` spaces edge
// to edge.
std::vector<QPointF> ring(const QPointF& center, double radius) {
    std::vector<QPointF> out;
    for (int i = 0; i < 6; ++i) {
        const double a = (30 + 60 * i) * M_PI / 180;
        out.emplace_back(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    }
    return out;
}

// Built once before the timing and then only read: no effect's `elapsed` moves on, so every frame
// draws the same effects at the same stage and only the phases passed in change.
struct Scene {
    struct Prop {
        HexTile tile;
        std::vector<QPointF> outer, inner;
        QPointF center;
    };
    // The outlines are worked out here, so drawing props is timed without `ring`; the effects get
    // theirs through `polygons()`, inside the timing.
    std::vector<Prop> props;
    std::unordered_map<HexCoordinate, HexTile> tiles;
    std::vector<HexTile> siphons;
    std::vector<TradeRoute> routes;
    std::vector<ParabolicProjectileTween> projectiles;
    std::vector<BeamRayTween> beams;
    std::vector<HexShockwaveTween> shockwaves;
    std::vector<BlastShockwaveTween> blasts;
    std::vector<WorldSpaceFloaterTween> floaters;

    Scene() {
        const RegionalImprovement kinds[] = {RegionalImprovement::market, RegionalImprovement::spring,
                                             RegionalImprovement::siphon, RegionalImprovement::beam,
                                             RegionalImprovement::artillery};
        int index = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column, ++index) {
                // Taking off half the row cancels the slant of the axial grid, leaving a
                // rectangle. The literal coordinates below do the same: in row 16, column 5 is
                // written 5 - 8.
                const HexCoordinate c{column - row / 2, row};
                const std::string owner = index % 3 == 0 ? "me" : "foe";
                HexTile tile(c, TileOwnership::owned(owner), TerrainBiome::grassland, ResourceBundle{}, 1 + index % 9);
                // Indices 0, 5, … 2015 make 404 props. Index 35, for example, is a siphon (35 / 5
                // = 7, 7 % 5 = 2) of tier 3 (35 / 7 = 5, 5 % 3 = 2), and every sixth prop is a
                // home base.
                if (index % 5 == 0) {
                    tile.isHomeBase = index % 30 == 0;
                    tile.improvement = kinds[(index / 5) % 5];
                    tile.structureTier = 1 + (index / 7) % 3;
                    // The inner outline is the top face: 82% of the radius and raised by 6 px, the
                    // same lift that `tops()` and `polygons()` give the effects.
                    props.push_back({tile, ring(centerOf(c), hexRadius), ring(centerOf(c) - QPointF(0, 6), hexRadius * 0.82),
                                     centerOf(c) - QPointF(0, 6)});
                }
                tiles.insert_or_assign(c, tile);
            }
        for (int i = 0; i < 10; ++i) {
            // Columns 5 to 50 of row 16, all within the grid; `at` would throw for a hex outside
            // it. Their indices (901, 906, …) are not multiples of five, so none of them is also a
            // prop.
            HexTile siphon = tiles.at(HexCoordinate{5 + 5 * i - 8, 16});
            siphon.ownership = TileOwnership::owned("me");
            siphon.improvement = RegionalImprovement::siphon;
            siphon.structureTier = 3;
            // The map and the list must agree, since the siphon pass is given both.
            tiles.insert_or_assign(siphon.coordinate, siphon);
            siphons.push_back(siphon);
        }
        for (int i = 0; i < 20; ++i) {
            TradeRoute route;
            route.sourceCoordinate = {2 + 2 * i - 3, 6};
            route.destinationCoordinate = {6 + 2 * i - 4, 9 + i % 4};
            route.offeredResources = ResourceBundle(2, i % 2, 3);
            route.requestedResources = ResourceBundle(0, 1, i % 3);
            // Routes 0, 7 and 14 are paused, so both states are drawn.
            route.status = i % 7 == 0 ? TradeRouteStatus::pausedMissingInventory : TradeRouteStatus::active;
            routes.push_back(route);
        }
        // The effects' ages are staggered but stay below their durations (here at most 0.7 of 1.2
        // s), so all 30 are caught in mid-flight.
        for (int i = 0; i < 8; ++i)
            projectiles.push_back({.id = {}, .source = {10 + 3 * i - 12, 24}, .target = {14 + 3 * i - 13, 26},
                                   .kind = i % 4 == 0 ? ProjectileKind::mortar : ProjectileKind::claim,
                                   .colorHex = "#FF8A00", .elapsed = 0.1 * i, .duration = 1.2});
        for (int i = 0; i < 4; ++i)
            beams.push_back({.id = {}, .source = {30 + 4 * i - 14, 28},
                             .target = {36 + 4 * i - 14, 28},
                             .rayCoords = {{31 + 4 * i - 14, 28}, {33 + 4 * i - 14, 28}, {36 + 4 * i - 14, 28}},
                             .splashCoords = {},
                             .isExplosive = i % 2 == 0,
                             .colorHex = "#22CCFF",
                             .elapsed = 0.2 + 0.15 * i,
                             .duration = 1.4});
        for (int i = 0; i < 8; ++i)
            shockwaves.push_back({.id = {}, .coordinate = {40 + i - 15, 30}, .colorHex = "#FFD23F", .elapsed = 0.1 * i, .duration = 1});
        for (int i = 0; i < 4; ++i)
            blasts.push_back({.id = {}, .coordinate = {20 + 5 * i - 16, 32}, .maxRadiusMultiplier = 1.6, .colorHex = "#FF3344",
                              .elapsed = 0.15 * i, .duration = 0.9});
        for (int i = 0; i < 6; ++i)
            floaters.push_back({.id = {}, .coordinate = {8 + 6 * i - 10, 20}, .text = "+" + std::to_string(i + 1) + " HX",
                                .colorHex = "#FFD23F", .elapsed = 0.2 * i, .duration = 1.6});
    }
};

// Answers for every coordinate, on the grid or not, so no effect is skipped for want of a
// position.
D::TopCenterResolver tops() {
    return [](const HexCoordinate& c) -> std::optional<QPointF> { return centerOf(c) - QPointF(0, 6); };
}
D::HexPolygonResolver polygons() {
    return [](const HexCoordinate& c) -> std::optional<D::ResolvedHexPolygon> {
        const QPointF center = centerOf(c) - QPointF(0, 6);
        return D::ResolvedHexPolygon{ring(center, hexRadius), center, hexRadius};
    };
}

// Each phase is wrapped to one turn of 2π; the three rates differ, so the animations drift against
// each other instead of repeating together.
void drawProps(DioramaCanvas& canvas, const Scene& scene, double t) {
    const D::StructurePropPhases phases{std::fmod(1.1 * t, 2 * M_PI), std::fmod(2.2 * t, 2 * M_PI),
                                        std::fmod(2.6 * t, 2 * M_PI)};
    for (const auto& prop : scene.props)
        D::drawStructureProp(canvas, prop.tile, prop.outer, prop.inner, prop.center, hexRadius,
                             prop.tile.ownership.ownerID() == "me", prop.tile.ownership.ownerID() != "me", phases, 1);
}

// Later calls paint over earlier ones, which leaves the avatar on top.
void drawEverythingElse(DioramaCanvas& canvas, const Scene& scene, double t) {
    const QRectF bounds(0, 0, 1920, 1080);
    const double phase = std::fmod(2.6 * t, 2 * M_PI);
    D::drawAnimatedTradeSupplyBeads(canvas, bounds, scene.routes, tops(), std::fmod(1.1 * t, 2 * M_PI));
    D::drawSiphonDrainBeams(canvas, bounds, scene.siphons, scene.tiles, "me", nullptr, tops(), phase);
    D::drawHexShockwaves(canvas, scene.shockwaves, polygons());
    D::drawBeamRays(canvas, scene.beams, tops(), polygons());
    D::drawBlastShockwaves(canvas, scene.blasts, polygons());
    D::drawParabolicProjectiles(canvas, scene.projectiles, tops());
    D::drawWorldSpaceFloaters(canvas, scene.floaters, tops());
    D::drawLowPoly3DAvatar(canvas, QPointF(960, 540), 40, 10, 45, hexRadius, true, std::fmod(7 * t, 2 * M_PI),
                           std::fmod(1.1 * t, 2 * M_PI), "#7B61FF");
}

// Draws the scene with `draw` into one full-HD frame per iteration, the clock moving a 60 Hz frame each time.
template <typename Draw>
void runFrames(benchmark::State& state, const Scene& scene, Draw draw) {
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    // Filled only once: each frame is painted over the one before, and clearing is not part of the
    // measured time.
    frame.fill(QColor(40, 56, 48));
    double t = 0;
    for (auto _ : state) {
        // Setting up and ending the painter is timed too. It has to end within the iteration,
        // because an image takes only one active painter at a time; the canvas, declared after it,
        // is destroyed first.
        QPainter painter(&frame);
        QPainterDioramaCanvas canvas(painter);
        draw(canvas, scene, t);
        // Scene time follows the iteration count, not the wall clock, so a slow machine draws the
        // same sequence of frames.
        t += 1 / 60.0;
        // `constBits` gives the pixels without detaching the image, so no copy of the frame is
        // timed.
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_DioramaPass(benchmark::State& state) {
    Scene scene;
    runFrames(state, scene, [](DioramaCanvas& canvas, const Scene& s, double t) {
        drawProps(canvas, s, t);
        drawEverythingElse(canvas, s, t);
    });
    state.counters["props"] = double(scene.props.size());
}
BENCHMARK(BM_DioramaPass)->Unit(benchmark::kMillisecond);

// The temporary scene is built before the loop starts and lives until `runFrames` returns.
void BM_StructurePropsOnly(benchmark::State& state) { runFrames(state, Scene(), drawProps); }
BENCHMARK(BM_StructurePropsOnly)->Unit(benchmark::kMillisecond);

void BM_EffectsCaravansSiphonsAvatar(benchmark::State& state) { runFrames(state, Scene(), drawEverythingElse); }
BENCHMARK(BM_EffectsCaravansSiphonsAvatar)->Unit(benchmark::kMillisecond);

// Each part of the pass on its own: where the time goes.
void BM_DioramaPart(benchmark::State& state) {
    Scene scene;
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(40, 56, 48));
    const QRectF bounds(0, 0, 1920, 1080);
    double t = 0;
    for (auto _ : state) {
        QPainter painter(&frame);
        QPainterDioramaCanvas canvas(painter);
        const double phase = std::fmod(2.6 * t, 2 * M_PI);
        // The argument picks one call of `drawEverythingElse`, in the same order and with the same
        // inputs; 7, the avatar, falls to `default`. Each part also carries the cost of its own
        // painter.
        switch (state.range(0)) {
        case 0: D::drawAnimatedTradeSupplyBeads(canvas, bounds, scene.routes, tops(), std::fmod(1.1 * t, 2 * M_PI)); break;
        case 1: D::drawSiphonDrainBeams(canvas, bounds, scene.siphons, scene.tiles, "me", nullptr, tops(), phase); break;
        case 2: D::drawHexShockwaves(canvas, scene.shockwaves, polygons()); break;
        case 3: D::drawBeamRays(canvas, scene.beams, tops(), polygons()); break;
        case 4: D::drawBlastShockwaves(canvas, scene.blasts, polygons()); break;
        case 5: D::drawParabolicProjectiles(canvas, scene.projectiles, tops()); break;
        case 6: D::drawWorldSpaceFloaters(canvas, scene.floaters, tops()); break;
        default:
            D::drawLowPoly3DAvatar(canvas, QPointF(960, 540), 40, 10, 45, hexRadius, true, std::fmod(7 * t, 2 * M_PI),
                                   std::fmod(1.1 * t, 2 * M_PI), "#7B61FF");
        }
        t += 1 / 60.0;
        benchmark::DoNotOptimize(frame.constBits());
    }
}
// Both ends are included, giving eight runs; a new case needs a higher upper end here.
BENCHMARK(BM_DioramaPart)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is made, so this must come first; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The floaters draw text, and Qt's fonts need a living application object, so it outlasts all
    // the runs.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
