// The board's drawing costs on the software rasteriser, into a 1920 × 1080 image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include "../../tests/support/BoardFixture.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/MapProjection.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace {

const QSize frameSize(1920, 1080);

struct Board {
    BoardHost host;
    HexBoardCanvas canvas{host};
    MapCamera camera;

    // A mixed board of `columns` × `rows` hexes under a camera at `pitch` that just takes all of it in.
    Board(int columns, int rows, double pitch, bool tall = false) {
        fillMixedBoard(host, columns, rows, tall);
        canvas.prepare(true);
        const std::size_t all = canvas.preparedEntries().size();
        camera = MapCamera{host.anchor, 200, pitch, 0};
        QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
        for (camera.distance = 200; camera.distance < 40000; camera.distance *= 1.05) {
            QPainter painter(&probe);
            const MapProjection view(camera, QSizeF(frameSize));
            if (visibleCount(view) >= all) break;
        }
    }
    std::size_t visibleCount(const MapProjection& view) {
        std::size_t count = 0;
        for (const auto& entry : canvas.preparedEntries()) {
            const QPointF p = view.pointFor(entry.centerGPS);
            if (MapProjector::isValid(p) && p.x() >= 0 && p.x() <= frameSize.width() && p.y() >= 0 &&
                p.y() <= frameSize.height())
                ++count;
        }
        return count;
    }
};

void BM_BoardFrame(benchmark::State& state) {
    const int columns = int(state.range(0)), rows = int(state.range(1));
    Board board(columns, rows, 32, state.range(2) != 0);
    board.canvas.setBands(int(state.range(3)));
    const MapProjection view(board.camera, QSizeF(frameSize));
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    std::size_t shapes = 0;
    auto drawHere = [&] {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        shapes = board.canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(frameSize)), view).hitShapes.size();
    };
    auto draw = [&] {
        if (!qEnvironmentVariableIsSet("IN_POOL")) return drawHere();
        QSemaphore done;
        QThreadPool::globalInstance()->start([&] { drawHere(); done.release(); });
        done.acquire();
    };
    draw();  // warm: every badge sprite is made once
    // The frame, to compare pictures between builds.
    if (const QString dir = qEnvironmentVariable("BOARD_BENCH_FRAMES"); !dir.isEmpty())
        frame.save(dir + QString("/board-%1-%2-%3-bands%4.png").arg(columns).arg(rows).arg(state.range(2)).arg(state.range(3)));

    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["visible"] = double(board.visibleCount(view));
    state.counters["drawn"] = double(shapes);
    state.counters["radius"] = view.pointsPerMeterAtCenter() * HexCoordinate::hexRadiusMeters();
    if (state.range(3) != 1) state.counters["bands"] = HexBoardRenderer::bandsFor(frameSize.height());
}
// 200 and 2,000 hexes, pitch 32; then 2,000 with every owned tile 8 to 12 HX high (the most wall there is). Each
// on the painting thread alone (bands 1) and in as many bands as the machine suits (bands 0).
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"columns", "rows", "tall", "bands"})
    ->ArgsProduct({{20}, {10}, {0}, {1, 0}})
    ->ArgsProduct({{50}, {40}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_RebuildEntries2000(benchmark::State& state) {
    BoardHost host;
    fillMixedBoard(host, 50, 40);
    HexBoardCanvas canvas(host);
    canvas.prepare(true);
    for (auto _ : state) {
        ++host.version;  // a full-board change
        canvas.prepare(false);
        benchmark::DoNotOptimize(canvas.preparedEntries().data());
    }
    state.counters["entries"] = double(canvas.preparedEntries().size());
}
BENCHMARK(BM_RebuildEntries2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
