// A whole map frame on the software rasteriser, into a 1920 × 1080 image, as the map surface draws it: the base
// map's ground, then the board of about 2,000 visible hexes through the board canvas with the diorama's
// decorations (a structure on every fifth hex, 20 trade routes, 10 siphons, the walking avatar) while 30 effects
// animate, the clock moving a 60 Hz frame each time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "WholeFrameScene.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"

using namespace tessavo;

namespace {

using namespace tessavo::whole_frame;

// Arg 0: the board alone (no decorations, no effects drawn); 1: the whole frame with the diorama.
void BM_WholeFrame2000WithEffects(benchmark::State& state) {
    const bool withDiorama = state.range(0) != 0;
    BoardHost host;
    fillScene(host);

    DioramaBoardDecorations decorations;
    HexBoardCanvas board(host, withDiorama ? &decorations : nullptr);
    board.prepare(true);
    const MapCamera camera = wholeBoardCamera(host, board);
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
    state.counters["visible"] = double(visibleCount(board, view));
    state.counters["effects"] = frames > 0 ? effects / double(frames) : 0;
    // Of each frame, the base map's ground (milliseconds, wall clock).
    state.counters["groundMs"] = frames > 0 ? 1000 * baseMapSeconds / double(frames) : 0;
    state.counters["radius"] = view.pointsPerMeterAtCenter() * HexCoordinate::hexRadiusMeters();
}
BENCHMARK(BM_WholeFrame2000WithEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame where only the ambient animation moved, as the map surface draws it at 30 Hz: the boxes the animation
// held and holds laid back to the base map and the board drawn there again. The home base in the middle of the
// 2,000 hexes is selected for a quick pour, the rims of the tiles it may pour into pulsing; arg 1 adds the 20
// trade routes' caravans.
void BM_AmbientFrame2000(benchmark::State& state) {
    BoardHost host;
    fillMixedBoard(host, columns, rows);
    const HexCoordinate home = at(columns / 2, rows / 2);
    host.put(home, local, 9, [](HexTile& t) { t.isHomeBase = true; });
    host.selected = home;
    host.machine.replaceCorePhase(gesture_phase::QuickPour{});
    if (state.range(0) != 0) host.world.setTradeRoutes(tradeRoutes());
    host.visible.reset();

    DioramaBoardDecorations decorations;
    HexBoardCanvas board(host, &decorations);
    board.prepare(true);
    const MapCamera camera = wholeBoardCamera(host, board);
    const MapProjection view(camera, QSizeF(frameSize));
    const QRectF bounds(QPointF(0, 0), QSizeF(frameSize));

    BaseMapRenderer baseMap;
    const BaseMapStyle style{QColor(0x1B, 0x20, 0x27), QColor(0x2C, 0x33, 0x3D)};
    QImage base(frameSize, QImage::Format_ARGB32_Premultiplied);
    baseMap.render(base, view, nullptr, style);
    QImage frame = base;
    host.animationEngineInstance.startAmbientLoop();
    std::optional<std::vector<RasterRows>> held;
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        held = board.paint(painter, bounds, view).ambientRows;
    }
    if (!held) {
        state.SkipWithError("the board keeps to no rows");
        return;
    }
    const auto restore = [&](const RasterRows& rows) {
        const int left = std::clamp(rows.left, 0, frame.width()), right = std::clamp(rows.right, left, frame.width());
        for (int y = std::max(rows.begin, 0); y < std::min(rows.end, frame.height()); ++y)
            std::memcpy(reinterpret_cast<QRgb*>(frame.scanLine(y)) + left,
                        reinterpret_cast<const QRgb*>(base.constScanLine(y)) + left, sizeof(QRgb) * std::size_t(right - left));
    };
    double rowsDrawn = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        host.clock->advance(DioramaAnimationEngine::ambientFrameInterval);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        const MapBoardFrame drawn = board.paintRows(painter, bounds, view, MapBoardRowsRedraw{*held, restore});
        for (const RasterRows& r : drawn.redrawnRows)
            rowsDrawn += double(r.end - r.begin) * double(std::min(r.right, frame.width()) - r.left) / 1e3;
        held = drawn.ambientRows;
        ++frames;
        if (!held) {
            state.SkipWithError("the board no longer keeps to some rows");
            return;
        }
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["visible"] = double(visibleCount(board, view));
    // Thousands of pixels redrawn a frame.
    state.counters["kpx"] = frames > 0 ? rowsDrawn / double(frames) : 0;
}
BENCHMARK(BM_AmbientFrame2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
