// The command and targeting overlays' share of a board frame on the software rasteriser, into a 1920 × 1080
// image over about 2,000 visible hexes: neighbour pills, a slingshot arrow, a Stride trail and a ranged aim, all
// at once. Only the time inside the overlay passes counts.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <array>
#include <chrono>

#include "../../tests/support/BoardFixture.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"
#include "Views/Map/TacticalOverlays.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace {

const QSize frameSize(1920, 1080);

// Forwards the overlay passes alone and clocks them.
struct TimedOverlays final : HexBoardDecorations {
    double seconds = 0;
    // Per pass, over all frames: neighbours, arrows, ranged, trail.
    std::array<double, 4> passes{};
    template <typename Draw>
    void timed(int pass, Draw draw) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += spent;
        passes[std::size_t(pass)] += spent;
    }
    void drawNeighborAndQuickPourOverlays(QPainter& p, const HexBoardFrameContext& f) override {
        timed(0, [&] { TacticalOverlays::drawNeighborAndQuickPourOverlays(p, f); });
    }
    void drawParabolicTacticalArrows(QPainter& p, const HexBoardFrameContext& f) override {
        timed(1, [&] { TacticalOverlays::drawParabolicTacticalArrows(p, f); });
    }
    void drawRangedTargetingOverlay(QPainter& p, const HexBoardFrameContext& f,
                                    const RangedTargetingSession& s) override {
        timed(2, [&] { TacticalOverlays::drawRangedTargetingOverlay(p, f, s); });
    }
    void drawStrideBreadcrumbTrail(QPainter& p, const HexBoardFrameContext& f) override {
        timed(3, [&] { TacticalOverlays::drawStrideBreadcrumbTrail(p, f); });
    }
};

void BM_OverlaysSlingshotAndRangedAim(benchmark::State& state) {
    const auto kind = RangedAttackKind(state.range(0));
    BoardHost host;
    fillMixedBoard(host, 50, 40);
    // A commandable own tile in the middle: the slingshot's source, command-ready so that its neighbours
    // carry their pills, dragged onto a neighbour.
    HexCoordinate source{0, 0};
    for (int step = 0; step < 20; ++step) {
        const HexTile tile = host.world.tile(source);
        if (tile.ownership.ownerID() == local && tile.hx >= 2) break;
        source = {source.q + 1, source.r};
    }
    host.world.setTile([&] {
        HexTile t = host.world.tile(source);
        t.hx = 6;
        return t;
    }());
    host.machine.enterCommandReady(source);
    host.selected = source;
    host.dragSource = source;
    host.dragTarget = source.neighbors().front();
    // The aim: every hex two or three away (a mortar's reach), or the beam's eighteen ray hexes.
    RangedTargetingSession aim{source, kind, 5, {}};
    for (const auto& c : source.hexesWithin(3))
        if (kind == RangedAttackKind::mortar ? source.distance(c) >= 2 : source.axialStepDirection(c).has_value())
            aim.validTargets.insert(c);
    aim.validTargets.erase(source);
    host.ranged = aim;
    StrideSession walk;
    for (int i = 0; i < 30; ++i) walk.pathCoordinates.push_back({source.q - 15 + i, source.r + (i % 3) - 1});
    walk.currentTile = walk.pathCoordinates.back();
    host.stride = walk;

    TimedOverlays overlays;
    HexBoardCanvas canvas(host, &overlays);
    canvas.prepare(true);
    MapCamera camera{host.anchor, 200, 32, 0};
    std::size_t visible = 0;
    for (camera.distance = 200; camera.distance < 40000; camera.distance *= 1.05) {
        const MapProjection view(camera, QSizeF(frameSize));
        visible = 0;
        for (const auto& entry : canvas.preparedEntries()) {
            const QPointF p = view.pointFor(entry.centerGPS);
            if (MapProjector::isValid(p) && QRectF(QPointF(0, 0), QSizeF(frameSize)).contains(p)) ++visible;
        }
        if (visible >= canvas.preparedEntries().size()) break;
    }
    const MapProjection view(camera, QSizeF(frameSize));
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&] {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(frameSize)), view);
    };
    draw();  // warm: the pill sprites are made once
    overlays.passes = {};
    for (auto _ : state) {
        overlays.seconds = 0;
        draw();
        state.SetIterationTime(overlays.seconds);
    }
    const double frames = double(state.iterations());
    state.counters["neighbours_ms"] = overlays.passes[0] / frames * 1e3;
    state.counters["arrows_ms"] = overlays.passes[1] / frames * 1e3;
    state.counters["ranged_ms"] = overlays.passes[2] / frames * 1e3;
    state.counters["trail_ms"] = overlays.passes[3] / frames * 1e3;
    state.counters["visible"] = double(visible);
    state.counters["targets"] = double(aim.validTargets.size());
}
BENCHMARK(BM_OverlaysSlingshotAndRangedAim)
    ->Arg(int(RangedAttackKind::mortar))
    ->Arg(int(RangedAttackKind::directionalBeamExplode))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
