// What a player waits for and what the program holds: the real main window (its QML, the game view model, the
// map) started over a saved 20k-tile world read back through the settings store's data file, up to its first
// drawn frame; the resident memory then; and 1,000 turns of play in that window, per-turn time and memory at
// the start against the end. Memory is reported from /proc/self/status (VmRSS now, VmHWM the peak).
//
// Run on its own (`build/ci/bench/PlayBudgetBench`), cold start first: each benchmark's memory figures
// include what the ones before it left behind.

#include "MainWindowBench.h"

#include <QElapsedTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

namespace {

using namespace tessavo;
using namespace tessavo::bench;

// From loading the main window (its QML, the view model reading and restoring the saved world, turns and
// the offline backend started) to the first frame on screen with the map drawn. The first iteration is the
// coldest (nothing of the QML loaded yet): `firstMs`. Memory is read with the first window still up.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    ensureApplication();
    const Memory before = readMemory();
    SavedGame game(20000, state.range(0));
    double firstMs = -1;
    Memory shown;
    std::size_t tiles = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Window window;
        if (!window.ok() || !window.waitForMapFrame(0, 30)) {
            state.SkipWithError("the main window showed no map frame");
            return;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (firstMs < 0) {
            firstMs = seconds * 1000;
            shown = readMemory();
            tiles = window.viewModel->engine().tiles().size();
        }
    }
    state.counters["firstMs"] = firstMs;
    state.counters["tiles"] = double(tiles);
    state.counters["rssBeforeMB"] = before.residentMB;
    state.counters["rssMB"] = shown.residentMB;
    state.counters["hwmMB"] = shown.peakMB;
}
// 0: a world saved a moment ago; 60: an hour away, start-up plays the missed turns first.
BENCHMARK(BM_ColdStartToFirstFrame)->Arg(0)->Arg(60)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 turns of play in the window, one a minute, each through the view model's turn timer (the engine's turn,
// the save), the map drawing the result. Time per turn over turns 1-10 and the last ten; memory after turn 1,
// half-way and at the end.
void BM_ThousandTurns(benchmark::State& state) {
    ensureApplication();
    SavedGame game(20000, 0);
    Window window;
    if (!window.ok() || !window.waitForMapFrame(0, 30)) {
        state.SkipWithError("the main window showed no map frame");
        return;
    }
    const int turns = int(state.range(0));
    double earlyMs = 0, lateMs = 0;
    Memory afterFirst, halfWay, afterLast;
    std::int64_t stateVersions = 0;
    for (auto _ : state) {
        for (int turn = 1; turn <= turns; ++turn) {
            const auto versionBefore = window.viewModel->stateVersion();
            game.clock->advance(GameWorldEngine::turnDurationSeconds);
            QElapsedTimer timer;
            timer.start();
            game.scheduler->advance(GameViewModel::turnCheckIntervalSeconds);
            QCoreApplication::sendPostedEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (turn <= 10) earlyMs += ms / 10;
            if (turn > turns - 10) lateMs += ms / 10;
            stateVersions += window.viewModel->stateVersion() - versionBefore;
            // The map draws the turn's board before the next one.
            window.waitForMapFrame(window.map->framesRendered(), 0.2);
            if (turn == 1) afterFirst = readMemory();
            if (turn == turns / 2) halfWay = readMemory();
        }
        afterLast = readMemory();
    }
    state.counters["turnMsEarly"] = earlyMs;
    state.counters["turnMsLate"] = lateMs;
    state.counters["rssTurn1MB"] = afterFirst.residentMB;
    state.counters["rssHalfMB"] = halfWay.residentMB;
    state.counters["rssLastMB"] = afterLast.residentMB;
    state.counters["hwmMB"] = afterLast.peakMB;
    state.counters["stateChanges"] = double(stateVersions);
    state.counters["inboxItems"] = double(window.viewModel->inbox().inboxItems().size());
}
BENCHMARK(BM_ThousandTurns)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return tessavo::bench::runWithApplication(argc, argv); }
