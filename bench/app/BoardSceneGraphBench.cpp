// The map's whole frame in a real window, drawn two ways side by side in one run: the raster map surface as the
// program shows it (the frame drawn on the CPU, its texture uploaded, the scene graph rendered and swapped) and a
// scene-graph form of the same board (nodes written, rendered and swapped). The scene of the whole-frame
// benchmark: about 2,000 hexes at 1920 × 1080 with 30 effects animating, the clock moving a 60 Hz frame each
// time. Each path runs still (the effects move) and with the camera panning every frame.
//
// A frame's time is the gap between two swaps while every swap asks for the next frame at once. Run it under an
// X server with the GL of the machine, for instance Mesa's software GL on two cores:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 QT_QPA_PLATFORM=xcb taskset -c 6,7
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/ci/bench/BoardSceneGraphBench --frames 240
// Options: --frames N (measured frames per row, 240), --rounds N (the rows take turns in N slices of their
// frames, 4), --warm N (frames left out at the start of each slice, 10), --shots DIR (a picture of each path into
// DIR).
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "WholeFrameScene.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/MapSurface.h"
#include "scenegraph/BoardScene.h"

using namespace tessavo;
using namespace tessavo::whole_frame;

namespace {

struct Figures {
    double median = 0, p90 = 0, mean = 0;
    std::size_t frames = 0;
};

Figures figuresOf(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(std::ceil(q * double(ms.size())) - 1))]; };
    f.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    f.p90 = at(0.9);
    double sum = 0;
    for (const double v : ms) sum += v;
    f.mean = sum / double(ms.size());
    return f;
}

// Swaps, stamped on the thread that swaps.
class SwapClock {
public:
    explicit SwapClock(QQuickWindow& window) {
        timer_.start();
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            std::lock_guard lock(mutex_);
            stamps_.push_back(double(timer_.nsecsElapsed()) / 1e6);
        }, Qt::DirectConnection);
    }
    void clear() {
        std::lock_guard lock(mutex_);
        stamps_.clear();
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return stamps_.size();
    }
    // Milliseconds between consecutive swaps after the first `warm`.
    std::vector<double> gaps(std::size_t warm) {
        std::lock_guard lock(mutex_);
        std::vector<double> out;
        for (std::size_t i = warm + 1; i < stamps_.size(); ++i) out.push_back(stamps_[i] - stamps_[i - 1]);
        return out;
    }

private:
    QElapsedTimer timer_;
    std::mutex mutex_;
    std::vector<double> stamps_;
};

// The board as the map surface draws it, timed (the base map and the upload are not in it).
class TimedBoard final : public MapBoardPainter {
public:
    explicit TimedBoard(HexBoardCanvas& board) : board_(board) {}
    void prepare(bool force) override { board_.prepare(force); }
    MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) override {
        QElapsedTimer timer;
        timer.start();
        MapBoardFrame frame = board_.paint(painter, bounds, projector);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        return frame;
    }
    MapBoardFrame paintRows(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                            const MapBoardRowsRedraw& redraw) override {
        return board_.paintRows(painter, bounds, projector, redraw);
    }
    double seconds = 0;

private:
    HexBoardCanvas& board_;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 240, warm = 10, rounds = 4;
    QString shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") frames = std::max(2, std::atoi(argv[i + 1]));
        else if (option == "--warm") warm = std::max(0, std::atoi(argv[i + 1]));
        else if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--shots") shots = QString::fromLocal8Bit(argv[i + 1]);
    }
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);  // no waiting for a display's refresh: the work alone
    QSurfaceFormat::setDefaultFormat(format);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);

    BoardHost host;
    fillScene(host);
    DioramaBoardDecorations decorations;
    HexBoardCanvas board(host, &decorations);
    board.prepare(true);
    const MapCamera camera = wholeBoardCamera(host, board);
    startEffects(host);

    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(frameSize);
    auto* surface = new MapSurface(window.contentItem());
    surface->setTileLayer(nullptr);
    surface->setSize(QSizeF(frameSize));
    TimedBoard timedBoard(board);
    surface->setBoardPainter(&timedBoard);
    surface->setCamera(camera, false);
    auto* scene = new BoardSceneItem(window.contentItem());
    scene->setSize(QSizeF(frameSize));
    scene->setBoard(&board, &host, &host.animationEngineInstance);
    scene->setCamera(camera);

    std::string renderer = "unknown";
    QObject::connect(&window, &QQuickWindow::beforeRendering, &window, [&renderer] {
        if (renderer != "unknown" || !QOpenGLContext::currentContext()) return;
        const auto* name = QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER);
        if (name) renderer = reinterpret_cast<const char*>(name);
    }, Qt::DirectConnection);

    SwapClock swaps(window);
    window.show();

    const double hexLatitude = HexCoordinate::hexRadiusMeters() / 111320.0;
    enum class Path { none, raster, sceneGraph, aliased };
    struct Row {
        const char* path;
        const char* frame;
        Path drawn;
        bool cameraMoves;
        std::vector<double> gaps;
        double workSeconds = 0;
        std::size_t vertices = 0;
    };
    std::vector<Row> rows = {{"nothing (clear and swap)", "empty window", Path::none, false, {}},
                             {"CPU raster (MapSurface)", "whole frame, effects", Path::raster, false, {}},
                             {"scene graph", "whole frame, effects", Path::sceneGraph, false, {}},
                             {"scene graph, no edge fringes", "whole frame, effects", Path::aliased, false, {}},
                             {"CPU raster (MapSurface)", "camera move", Path::raster, true, {}},
                             {"scene graph", "camera move", Path::sceneGraph, true, {}},
                             {"scene graph, no edge fringes", "camera move", Path::aliased, true, {}}};
    // The rows take turns, a slice of their frames each, so that a neighbour's load falls on all of them alike.
    const int slice = (frames + rounds - 1) / rounds;
    for (int round = 0; round < rounds; ++round)
        for (Row& row : rows) {
            const bool sceneGraph = row.drawn == Path::sceneGraph || row.drawn == Path::aliased;
            surface->setVisible(row.drawn == Path::raster);
            scene->setVisible(sceneGraph);
            scene->setAntialiased(row.drawn != Path::aliased);
            surface->setCamera(camera, false);
            scene->setCamera(camera);
            startEffects(host);
            int index = 0;
            const int total = warm + slice + 1;
            QEventLoop loop;
            const auto step = [&] {
                if (index >= total) {
                    loop.quit();
                    return;
                }
                if (sceneGraph && index > warm) row.workSeconds += scene->lastUpdateSeconds();
                if (index == warm) timedBoard.seconds = 0;
                ++index;
                if (index % 24 == 0) startEffects(host);
                host.clock->advance(DioramaAnimationEngine::activeFrameInterval);
                MapCamera moved = camera;
                if (row.cameraMoves) {
                    // A pan back and forth over about a hex.
                    moved.centerCoordinate.latitude += hexLatitude * std::sin(0.15 * index);
                    moved.centerCoordinate.longitude += hexLatitude * std::cos(0.1 * index);
                }
                if (sceneGraph) {
                    if (row.cameraMoves) scene->setCamera(moved);
                    scene->update();
                } else if (row.drawn == Path::raster) {
                    if (row.cameraMoves) surface->setCamera(moved, false);
                    surface->requestRedraw();
                } else {
                    window.update();
                }
            };
            const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, step, Qt::QueuedConnection);
            swaps.clear();
            step();
            QTimer::singleShot(600000, &loop, &QEventLoop::quit);
            loop.exec();
            QObject::disconnect(connection);
            const std::vector<double> gaps = swaps.gaps(std::size_t(warm));
            row.gaps.insert(row.gaps.end(), gaps.begin(), gaps.end());
            if (row.drawn == Path::raster) row.workSeconds += timedBoard.seconds;
            if (sceneGraph) row.vertices = scene->boardVertexCount();
            if (!shots.isEmpty() && row.drawn != Path::none && round == 0) {
                QDir().mkpath(shots);
                const char* names[] = {"none", "raster", "scenegraph", "aliased"};
                const QString name = QString("%1-%2.png").arg(names[int(row.drawn)], row.cameraMoves ? "camera" : "frame");
                window.grabWindow().save(QDir(shots).filePath(name));
            }
        }

    std::printf("GL renderer: %s; render loop: %s; %zu hexes prepared, %zu visible; %d rounds\n", renderer.c_str(),
                qEnvironmentVariableIsSet("QSG_RENDER_LOOP") ? qgetenv("QSG_RENDER_LOOP").constData() : "default",
                board.preparedEntries().size(), visibleCount(board, MapProjection(camera, QSizeF(frameSize))), rounds);
    // The last column: the scene graph's node writing in its paint step, or the raster board's drawing in the
    // polish step (mean of the measured frames).
    std::printf("| path | frame | median ms | p90 ms | mean ms | frames | nodes or board raster ms (mean) | board vertices |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const Figures f = figuresOf(row.gaps);
        const std::string work =
            row.drawn != Path::none ? std::to_string(1000 * row.workSeconds / double(std::max<std::size_t>(1, f.frames))).substr(0, 5) : "-";
        const std::string vertices = row.vertices ? std::to_string(row.vertices) : "-";
        std::printf("| %s | %s | %.2f | %.2f | %.2f | %zu | %s | %s |\n", row.path, row.frame, f.median, f.p90, f.mean,
                    f.frames, work.c_str(), vertices.c_str());
    }
    return 0;
}
