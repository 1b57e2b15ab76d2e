// The GUI thread's time for the commonest commands in the real main window over a saved 20k-tile world:
// stacking one HX on an own tile, and a hold-to-pour run, each with what follows on the GUI thread (the
// world saved, the view model's signals delivered, the presenters and the QML bound to them refreshed: the
// events posted by the command processed until none is left). Drawing the next frame is the map's own budget:
// when the window's frame falls into that time it is counted too, and told apart (`frameMs`, and the rest in
// `withoutFrameMs`).
//
// Run on two cores: `taskset -c 4,5 build/ci/bench/TileCommandBench`.

#include "MainWindowBench.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <vector>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

namespace {

using namespace tessavo;
using namespace tessavo::bench;

// The own disc the commands run on: 1,261 tiles at 1 HX in the saved world.
constexpr std::int64_t ownRadius = 20;

// What the command posted (queued signals, deferred deletions, bindings) until nothing is left.
void processUntilIdle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The GUI thread's time in the window's frames (polish, the map's frame, sync and render), each delivered
// through this filter while it watches.
class FrameClock : public QObject {
public:
    explicit FrameClock(QQuickWindow* window) : window_(window) {
        if (window_) window_->installEventFilter(this);
    }
    ~FrameClock() override {
        if (window_) window_->removeEventFilter(this);
    }
    double seconds() const { return double(nanoseconds_) / 1e9; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::UpdateRequest || inFrame_) return false;
        inFrame_ = true;
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(watched, event);
        nanoseconds_ += timer.nsecsElapsed();
        inFrame_ = false;
        return true;
    }

private:
    QPointer<QQuickWindow> window_;
    bool inFrame_ = false;
    qint64 nanoseconds_ = 0;
};

// Untimed upkeep between commands: a full reserve, and the tile brought back to 1 HX once it is full.
struct OwnTiles {
    GameViewModel& viewModel;
    std::vector<HexCoordinate> hexes = HexCoordinate{0, 0}.hexesWithin(ownRadius);
    std::size_t next = 0;

    void fillReserve() {
        PlayerState player = *viewModel.engine().player(GameWorldEngine::localPlayerID);
        player.hxBalance = 1000;
        viewModel.engine().registerPlayer(player);
    }
    HexCoordinate nextTileWithRoom() {
        const HexCoordinate at = hexes[next++ % hexes.size()];
        HexTile tile = viewModel.engine().tile(at);
        if (tile.hx >= viewModel.engine().maxTileHXCapacity(at, GameWorldEngine::localPlayerID)) {
            tile.hx = 1;
            viewModel.engine().setTile(tile);
        }
        return at;
    }
};

// The saved world with its own disc, in the main window with its map drawn.
struct Session {
    SavedGame game{20000, 0, ownRadius};
    Window window;

    bool open(benchmark::State& state) {
        if (window.ok() && window.waitForMapFrame(0, 30)) return true;
        state.SkipWithError("the main window showed no map frame");
        return false;
    }
};

// One stack of 1 HX on an own tile, as the inspector's stack button asks for it. `commandMs`: the call alone
// (the engine, asking for the save, the signals delivered at once); the iteration's time adds what it posted.
// The save itself comes once per save interval however many commands ask: `snapshotMs` is its part on the GUI
// thread (the copy of the world taken when the interval ends), `saveMs` the whole save written at once (as on
// quitting), for scale.
void BM_StackCommand(benchmark::State& state) {
    ensureApplication();
    Session session;
    if (!session.open(state)) return;
    GameViewModel& viewModel = *session.window.viewModel;
    OwnTiles own{viewModel};
    double commandNs = 0;
    double totalSeconds = 0;
    std::int64_t applied = 0;
    FrameClock frames(session.window.window);
    for (auto _ : state) {
        own.fillReserve();
        const HexCoordinate at = own.nextTileWithRoom();
        QElapsedTimer timer;
        timer.start();
        applied += viewModel.tileCommands().reinforceTile(at, 1, 0, false) ? 1 : 0;
        commandNs += double(timer.nsecsElapsed());
        processUntilIdle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        totalSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double frameSeconds = frames.seconds();
    double snapshotNs = 0;
    double saveNs = 0;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        // What the save takes on the GUI thread when its interval ends: the copy of the world.
        const GameWorldSnapshot copy = viewModel.engine().exportSnapshot(51.5, -0.12);
        snapshotNs += double(timer.nsecsElapsed());
        benchmark::DoNotOptimize(copy.tiles.size());
        viewModel.saveWorldSnapshot();
        timer.restart();
        viewModel.flushWorldSave();
        saveNs += double(timer.nsecsElapsed());
    }
    state.counters["snapshotMs"] = snapshotNs / 1e6 / 10;
    state.counters["saveMs"] = saveNs / 1e6 / 10;
    state.counters["commandMs"] = commandNs / 1e6 / double(state.iterations());
    state.counters["frameMs"] = frameSeconds * 1000 / double(state.iterations());
    state.counters["withoutFrameMs"] = (totalSeconds - frameSeconds) * 1000 / double(state.iterations());
    state.counters["applied"] = double(applied);
    state.counters["tiles"] = double(viewModel.engine().tiles().size());
}
BENCHMARK(BM_StackCommand)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// 50 steps of the inspector's hold-to-pour on the view model's timers (280 ms to the first, then one every
// 160 ms), each step timed from the timer firing until what it posted is processed (with the copy of the
// world for the save whenever a save interval ends in the step; the write is the worker's). A tile that fills ends
// its hold; the next hold starts on the next tile, untimed. `corePercent`: the steps' time against the
// 50 × 160 ms they run over.
void BM_HoldToPourFiftySteps(benchmark::State& state) {
    ensureApplication();
    Session session;
    if (!session.open(state)) return;
    GameViewModel& viewModel = *session.window.viewModel;
    OwnTiles own{viewModel};
    constexpr int steps = 50;
    double totalSeconds = 0;
    double frameSeconds = 0;
    FrameClock frames(session.window.window);
    for (auto _ : state) {
        double seconds = 0;
        int poured = 0;
        while (poured < steps) {
            own.fillReserve();
            const HexCoordinate at = own.nextTileWithRoom();
            viewModel.tileCommands().beginInspectorHoldPour(at, false);
            double delay = TileCommandsPart::holdPourFirstDelaySeconds;
            const auto room = [&] {
                return viewModel.engine().tile(at).hx < viewModel.engine().maxTileHXCapacity(at, GameWorldEngine::localPlayerID);
            };
            while (poured < steps && room()) {
                QElapsedTimer timer;
                timer.start();
                const double framesBefore = frames.seconds();
                session.game.scheduler->advance(delay);
                processUntilIdle();
                seconds += double(timer.nsecsElapsed()) / 1e9;
                frameSeconds += frames.seconds() - framesBefore;
                delay = TileCommandsPart::holdPourIntervalSeconds;
                ++poured;
            }
            viewModel.tileCommands().endHoldPour();
            viewModel.tileCommands().resetPourCadence();
        }
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    const double perRun = totalSeconds / double(state.iterations());
    const double framesPerRun = frameSeconds / double(state.iterations());
    state.counters["stepMs"] = perRun * 1000 / steps;
    state.counters["corePercent"] = 100 * perRun / (steps * TileCommandsPart::holdPourIntervalSeconds);
    state.counters["withoutFramesCorePercent"] =
        100 * (perRun - framesPerRun) / (steps * TileCommandsPart::holdPourIntervalSeconds);
}
BENCHMARK(BM_HoldToPourFiftySteps)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tessavo::bench::runWithApplication(argc, argv); }
