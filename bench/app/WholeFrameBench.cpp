// A whole map frame on the software rasteriser, into a 1920 × 1080 image, as the map surface draws it: the base
// map's ground, then the board of about 2,000 visible hexes through the board canvas with the diorama's
// decorations (a structure on every fifth hex, 20 trade routes, 10 siphons, the walking avatar) while 30 effects
// animate, the clock moving a 60 Hz frame each time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <chrono>

#include "../../tests/support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace {

const QSize frameSize(1920, 1080);
constexpr int columns = 50, rows = 40;

// The board's coordinate at a column and row of the mixed board's rectangle.
HexCoordinate at(int column, int row) {
    const std::int64_t r = row - rows / 2;
    return {column - columns / 2 - (r - (r & 1)) / 2, r};
}

// Every fifth hex carries a structure (a wild one is taken by the local player for it), the kinds and tiers in
// turn; ten siphons of the local player stand in one row among them.
void addStructures(BoardHost& host) {
    const RegionalImprovement kinds[] = {RegionalImprovement::market, RegionalImprovement::spring,
                                         RegionalImprovement::beam, RegionalImprovement::artillery};
    int index = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++index) {
            if (index % 5 != 0) continue;
            HexTile tile = host.world.tile(at(column, row));
            if (!tile.ownership.ownerID()) {
                tile.ownership = TileOwnership::owned(local);
                tile.hx = 1 + index % 4;
            }
            tile.improvement = kinds[(index / 5) % 4];
            tile.structureTier = 1 + (index / 7) % 3;
            host.world.setTile(tile);
        }
    for (int i = 0; i < 10; ++i) {
        HexTile tile = host.world.tile(at(8 + 3 * i + 1, 22));
        tile.ownership = TileOwnership::owned(local);
        tile.hx = std::max<std::int64_t>(tile.hx, 2);
        tile.improvement = RegionalImprovement::siphon;
        tile.structureTier = 3;
        host.world.setTile(tile);
    }
    HexTile home = host.world.tile(at(columns / 2, rows / 2));
    home.ownership = TileOwnership::owned(local);
    home.isHomeBase = true;
    host.world.setTile(home);
}

std::vector<TradeRoute> tradeRoutes() {
    std::vector<TradeRoute> routes;
    for (int i = 0; i < 20; ++i) {
        TradeRoute route;
        route.id = "route-" + std::to_string(i);
        route.sourceCoordinate = at(4 + 2 * i, 8);
        route.destinationCoordinate = at(6 + 2 * i, 11 + i % 4);
        route.offeredResources = ResourceBundle(2, i % 2, 3);
        route.requestedResources = ResourceBundle(0, 1, i % 3);
        route.status = i % 7 == 0 ? TradeRouteStatus::pausedMissingInventory : TradeRouteStatus::active;
        routes.push_back(route);
    }
    return routes;
}

// 30 effects: three attacks and three claims (shot, outline, text each), two mortar strikes (shell, outline,
// blast) and two explosive beams (ray, outline, blast). Starts them over, dropping what was running.
void startEffects(BoardHost& host) {
    auto& engine = host.animationEngineInstance;
    engine.resetBaseline(host.world.tiles());
    for (int i = 0; i < 3; ++i) engine.triggerAttack(at(6 + 4 * i, 28), at(7 + 4 * i, 29), i % 2 == 0);
    for (int i = 0; i < 3; ++i) engine.triggerClaim(at(20 + 4 * i, 30), at(21 + 4 * i, 31), 3, host.factionColor);
    for (int i = 0; i < 2; ++i) engine.triggerMortarStrike(at(34 + 5 * i, 26), at(37 + 5 * i, 29), 3, "#EF4444");
    for (int i = 0; i < 2; ++i)
        engine.triggerBeamStrike(at(10 + 6 * i, 34), at(14 + 6 * i, 34),
                                 {at(11 + 6 * i, 34), at(12 + 6 * i, 34), at(13 + 6 * i, 34), at(14 + 6 * i, 34)},
                                 true, {}, std::nullopt);
}

std::size_t effectCount(const DioramaAnimationEngine& e) {
    return e.activeProjectiles().size() + e.activeBeamRays().size() + e.activeBlastShockwaves().size() +
           e.activeShockwaves().size() + e.worldSpaceFloaters().size();
}

// Arg 0: the board alone (no decorations, no effects drawn); 1: the whole frame with the diorama.
void BM_WholeFrame2000WithEffects(benchmark::State& state) {
    const bool withDiorama = state.range(0) != 0;
    BoardHost host;
    fillMixedBoard(host, columns, rows);
    addStructures(host);
    host.world.setTradeRoutes(tradeRoutes());
    StrideSession walk;
    walk.originTile = at(22, 18);
    walk.currentTile = at(25, 18);
    walk.pathCoordinates = {at(22, 18), at(23, 18), at(24, 18), at(25, 18)};
    host.stride = walk;
    host.visible.reset();

    DioramaBoardDecorations decorations;
    HexBoardCanvas board(host, withDiorama ? &decorations : nullptr);
    board.prepare(true);
    const std::size_t hexes = board.preparedEntries().size();

    // The nearest camera at pitch 32 that takes in every hex.
    MapCamera camera{host.anchor, 200, 32, 0};
    const auto visibleCount = [&](const MapProjection& view) {
        std::size_t count = 0;
        for (const auto& entry : board.preparedEntries()) {
            const QPointF p = view.pointFor(entry.centerGPS);
            if (MapProjector::isValid(p) && QRectF(QPointF(0, 0), QSizeF(frameSize)).contains(p)) ++count;
        }
        return count;
    };
    for (; camera.distance < 40000; camera.distance *= 1.05)
        if (visibleCount(MapProjection(camera, QSizeF(frameSize))) >= hexes) break;
    const MapProjection view(camera, QSizeF(frameSize));

    BaseMapRenderer baseMap;
    const BaseMapStyle style{QColor(0x1B, 0x20, 0x27), QColor(0x2C, 0x33, 0x3D)};
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    double baseMapSeconds = 0;
    const auto draw = [&] {
        const auto start = std::chrono::steady_clock::now();
        baseMap.render(frame, view, nullptr, style);
        baseMapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        board.paint(painter, QRectF(QPointF(0, 0), QSizeF(frameSize)), view);
    };

    // The effects start over every 24 frames (0.4 s): none has run out by then.
    startEffects(host);
    draw();  // warm: sprites are made once
    baseMapSeconds = 0;
    double effects = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 24 == 0) {
            state.PauseTiming();
            startEffects(host);
            state.ResumeTiming();
        }
        host.clock->advance(DioramaAnimationEngine::activeFrameInterval);
        effects += double(effectCount(host.animationEngineInstance));
        ++frames;
        draw();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["visible"] = double(visibleCount(view));
    state.counters["effects"] = frames > 0 ? effects / double(frames) : 0;
    // Of each frame, the base map's ground (milliseconds, wall clock).
    state.counters["groundMs"] = frames > 0 ? 1000 * baseMapSeconds / double(frames) : 0;
    state.counters["radius"] = view.pointsPerMeterAtCenter() * HexCoordinate::hexRadiusMeters();
}
BENCHMARK(BM_WholeFrame2000WithEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
