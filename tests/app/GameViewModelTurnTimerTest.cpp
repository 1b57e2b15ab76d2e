#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelTestSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);

// A player with a home base, started on it, the turn clock at the start of a minute, the classification of
// the visible tiles settled.
struct PlayingHarness : ViewModelHarness {
    // The world must be saved before start(), which otherwise leaves the player placing a home
    // base, where no turns run. Cues and sync calls from starting up are dropped last, so that the
    // tests can compare whole lists and not just their ends.
    PlayingHarness() {
        saveSoloWorld();
        start();
        scheduler->advance(1);
        QCoreApplication::processEvents();
        feedback->cues.clear();
        sync->calls.clear();
    }
    GameViewModel& vm() { return *viewModel; }
    std::int64_t reserve() { return vm().localPlayer().hxBalance; }
};

// The checks fall at 59, 61 and 301 seconds: no full minute, one, then five, hence turns 1, 2 and
// 6. Since ticks keep coming, each of the five turns is sent on its own.
TEST(GameViewModelTurnTimer, TurnsAdvanceEveryMinuteWhileActive) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    harness.advance(59);
    EXPECT_EQ(vm.engine().currentTurn(), 1);
    harness.advance(2);
    EXPECT_EQ(vm.engine().currentTurn(), 2);
    harness.advance(4 * 60);
    EXPECT_EQ(vm.engine().currentTurn(), 6);
    EXPECT_EQ(harness.sync->count("syncTurnAdvanceToServer"), 5);
}

TEST(GameViewModelTurnTimer, ATickWithinTheMinuteDoesNothing) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    const auto version = vm.stateVersion();
    // With the stored world removed first, even a save of unchanged data would show up at the end.
    harness.forgetSavedWorld();
    harness.advance(30);
    EXPECT_EQ(vm.stateVersion(), version);
    EXPECT_TRUE(harness.feedback->cues.empty());
    EXPECT_TRUE(harness.sync->calls.empty());
    EXPECT_EQ(harness.savedWorldData(), std::nullopt);
}

TEST(GameViewModelTurnTimer, AYieldingTurnIsAnimatedAtHomeWithItsBanner) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    const auto before = harness.reserve();
    const auto version = vm.stateVersion();
    // Three minutes pass before the next tick, which catches them all up.
    harness.clock->advance(3 * 60);
    // By this tick 182 seconds have gone by, three full minutes, so turn 1 becomes turn 4. The
    // catch-up counts as one advance: one event carrying the summed gain, one pair of cues, one
    // version step and one sync call.
    harness.advance(2);
    const auto gain = harness.reserve() - before;
    ASSERT_GE(gain, 1);
    EXPECT_EQ(vm.engine().currentTurn(), 4);

    ASSERT_EQ(harness.animator->appliedEvents.size(), 1u);
    const auto* yield = harness.animator->appliedEvents[0].event.as<GamePresentationEvent::YieldStreamed>();
    ASSERT_NE(yield, nullptr);
    EXPECT_EQ(yield->coord, vm.localPlayer().homeBaseCoordinate);
    EXPECT_EQ(yield->playerID, GameWorldEngine::localPlayerID);
    EXPECT_EQ(yield->hxDelta, gain);
    EXPECT_TRUE(yield->resources.isEmpty());
    EXPECT_EQ(harness.feedback->cues, (std::vector<std::string>{"playTurnTick", "triggerTurnTick"}));
    EXPECT_EQ(vm.statusBanner(), "New turn · +" + std::to_string(gain) + " HX");
    EXPECT_EQ(vm.stateVersion(), version + 1);
    EXPECT_EQ(decodeSnapshotText(harness.savedWorldData()->toStdString()).currentTurn, 4);
    EXPECT_EQ(harness.sync->calls, (std::vector<std::string>{"syncTurnAdvanceToServer"}));
}

TEST(GameViewModelTurnTimer, ATurnThatYieldsNothingOnlyTicks) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    // A full vault: the turn adds nothing to the reserve.
    vm.engine().grantBonusHX(vm.engine().maxReserveHXCapacity(GameWorldEngine::localPlayerID) + 10,
                             GameWorldEngine::localPlayerID);
    // Read after the grant, so that only the change made by the turn itself is counted.
    const auto version = vm.stateVersion();
    harness.advance(60);
    EXPECT_EQ(vm.engine().currentTurn(), 2);
    EXPECT_TRUE(harness.animator->appliedEvents.empty());
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(harness.feedback->cues, (std::vector<std::string>{"playTurnTick", "triggerTurnTick"}));
    EXPECT_EQ(vm.stateVersion(), version + 1);
    EXPECT_EQ(harness.sync->calls, (std::vector<std::string>{"syncTurnAdvanceToServer"}));
}

// Without a saved world the view model waits for a home base. The five minutes would be five turns
// in a placed world; here nothing is sent and the version stays at its initial 0.
TEST(GameViewModelTurnTimer, NoTurnsWhilePlacingTheHomeBase) {
    ViewModelHarness harness;
    auto& vm = harness.start();
    harness.sync->calls.clear();
    harness.advance(5 * 60);
    EXPECT_TRUE(harness.sync->calls.empty());
    EXPECT_EQ(vm.stateVersion(), 0);
}

TEST(GameViewModelTurnTimer, TheClockStopsWhileTheApplicationIsInactiveOrAsleep) {
    for (const bool bySleep : {false, true}) {
        SCOPED_TRACE(bySleep ? "sleep" : "resign");
        PlayingHarness harness;
        auto& vm = harness.vm();
        const auto leave = [&] {
            if (bySleep)
                harness.lifecycle->reportPrepareForSleep(true);
            else
                harness.lifecycle->reportActive(false);
        };
        const auto comeBack = [&] {
            if (bySleep)
                harness.lifecycle->reportPrepareForSleep(false);
            else
                harness.lifecycle->reportActive(true);
        };

        // A tick queued just before the application leaves finds it gone and does nothing.
        harness.clock->advance(60);
        // The timer fires here, but its tick still waits in the event queue. Leaving before
        // processEvents() makes the tick run in an application that is already inactive, although
        // a full minute is due.
        harness.scheduler->advance(2);
        leave();
        QCoreApplication::processEvents();
        EXPECT_EQ(vm.engine().currentTurn(), 1);
        EXPECT_FALSE(vm.isTurnTimerRunning());
        EXPECT_FALSE(vm.worldHub().isAppActiveForPresence());

        harness.advance(10 * 60);
        EXPECT_EQ(vm.engine().currentTurn(), 1);

        // Back: the first tick catches up the whole time away.
        comeBack();
        EXPECT_TRUE(vm.isTurnTimerRunning());
        // The time since the last turn is 60 + 600 + 2 seconds, eleven full minutes, which takes
        // turn 1 to turn 12. All eleven go out in a single sync call, after the two activity
        // changes.
        harness.advance(2);
        EXPECT_EQ(vm.engine().currentTurn(), 12);
        EXPECT_EQ(harness.sync->calls,
                  (std::vector<std::string>{"applicationActivityChanged(false)", "applicationActivityChanged(true)",
                                            "syncTurnAdvanceToServer"}));
    }
}

TEST(GameViewModelTurnTimer, OneTurnTimerAtATime) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    vm.flushWorldSave();  // no save waiting for its interval: the timers counted are the turns'
    const int timers = harness.scheduler->activeTimerCount();
    vm.startRealTimeTurnTimer();
    vm.startRealTimeTurnTimer();
    EXPECT_EQ(harness.scheduler->activeTimerCount(), timers);
    // Becoming active with a timer running keeps that timer.
    harness.lifecycle->reportActive(false);
    harness.lifecycle->reportActive(true);
    // A wake-up with no sleep before it must not add a second timer either.
    harness.lifecycle->reportPrepareForSleep(false);
    EXPECT_EQ(harness.scheduler->activeTimerCount(), timers);
}

TEST(GameViewModelBanners, BothBannersClearTogetherAfterTheLatest) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    vm.setStatusBanner("status");
    harness.advance(2);
    vm.setErrorBanner("error");
    // Time is now 5.19 s. The status banner alone would have gone at 3.2 s, but the error set at 2
    // s moved the shared dismissal to 5.2 s.
    harness.advance(3.19);
    EXPECT_EQ(vm.statusBanner(), "status");
    EXPECT_EQ(vm.errorBanner(), "error");
    harness.advance(0.02);  // past 5.2 s after the first, 3.2 s after the latest
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_FALSE(vm.hasPendingBannerDismissal());
}

TEST(GameViewModelBanners, ClearingABannerSchedulesNothingAndEverySetIsPublished) {
    PlayingHarness harness;
    auto& vm = harness.vm();
    QSignalSpy spy(&vm, &GameViewModel::statusBannerChanged);
    // Clearing a banner that is not shown still emits the signal, as does repeating the same text
    // below, which gives three signals for three calls.
    vm.setStatusBanner(std::nullopt);
    EXPECT_FALSE(vm.hasPendingBannerDismissal());
    vm.setStatusBanner("same");
    vm.setStatusBanner("same");
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(vm.hasPendingBannerDismissal());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
