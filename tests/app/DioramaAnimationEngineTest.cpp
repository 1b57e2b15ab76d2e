/*
 * Checks the animation engine of the diorama: its springs and timed effects, the heights and
 * offsets it reports per hex, and the two frame loops that drive it. Triggers add records to the
 * engine's lists, steps age them and drop the finished ones, and queries read what is left. Many
 * tests call the steps directly through Access, which leaves the loops out; the loop tests move a
 * manual clock instead and count frame ticks. The active loop runs while something is animating
 * and the ambient loop runs otherwise, while suspension holds both. The last test uses real timers
 * on the Qt event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <memory>
#include <set>

#include "DioramaTestSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace diorama_test;

constexpr double activeFrame = DioramaAnimationEngine::activeFrameInterval;
constexpr double ambientFrame = DioramaAnimationEngine::ambientFrameInterval;

// Members are initialised in the order they are declared. clock has to come before engine, because
// make hands it to the new engine, and it also outlives the engine on teardown.
struct DioramaAnimationEngineTest : ::testing::Test {
    std::shared_ptr<StallableScheduler> clock = std::make_shared<StallableScheduler>();
    std::unique_ptr<DioramaAnimationEngine> engine = make(false);
    int ticks = 0;

    // Every engine made here shares the fixture's clock and adds to the same tick counter, so a
    // test with two of them must know which one is running. The fixed seed makes random choices
    // repeat from run to run.
    std::unique_ptr<DioramaAnimationEngine> make(bool autoStartAmbient) {
        auto e = std::make_unique<DioramaAnimationEngine>(autoStartAmbient, clock,
                                                          std::make_shared<SeededRandomSource>(7));
        e->onFrameTick = [this] { ++ticks; };
        return e;
    }
};

// ---- Springs and steps --------------------------------------------------------------------------------------

TEST_F(DioramaAnimationEngineTest, HeightSpringStepsBySemiImplicitEuler) {
    // The fields are hex, current height, target and velocity. The pull of 210 times the distance
    // gives 210 * 5 / 60 = 17.5. The position then moves by the new velocity, 17.5 / 60; explicit
    // Euler would have used the old velocity and left it at 0. Starting at rest keeps damping out
    // of the numbers.
    Access::setSpring(*engine, {{2, 3}, 0, 5, 0});
    Access::step(*engine, 1.0 / 60);
    const auto& spring = engine->heightTweens().at({2, 3});
    EXPECT_NEAR(spring.velocity, 17.5, 1e-9);
    EXPECT_NEAR(spring.currentHX, 17.5 / 60, 1e-9);
    EXPECT_EQ(spring.targetHX, 5);
}

TEST_F(DioramaAnimationEngineTest, SpringFallingToNothingStopsAtTheGroundAndIsDropped) {
    // The step that would carry it under the ground sets it to rest at 0, which also settles it.
    Access::setSpring(*engine, {{0, 0}, 0.01, 0, -10});
    Access::step(*engine, 1.0 / 60);
    EXPECT_TRUE(engine->heightTweens().empty());
    // A target above 0.001 may overshoot below it.
    Access::setSpring(*engine, {{0, 0}, 0.01, 0.5, -10});
    Access::step(*engine, 1.0 / 60);
    EXPECT_LT(engine->heightTweens().at({0, 0}).currentHX, 0);

    // From 3 to 0 the underdamped spring would overshoot; it never shows below 0 and ends removed.
    Access::setSpring(*engine, {{1, 0}, 3, 0, 0});
    // The bound of 120 steps, two seconds, makes a spring that never settles fail the final check
    // instead of hanging the test.
    for (int i = 0; i < 120 && engine->heightTweens().count({1, 0}); ++i) {
        Access::step(*engine, 1.0 / 60);
        // The step may just have removed the spring, and at() would throw on a missing key.
        if (engine->heightTweens().count({1, 0})) {
            EXPECT_GE(engine->heightTweens().at({1, 0}).currentHX, 0);
        }
    }
    EXPECT_EQ(engine->heightTweens().count({1, 0}), 0u);
}

TEST_F(DioramaAnimationEngineTest, SpringsSettleAndEveryTweenIsRemovedOnceComplete) {
    Access::setSpring(*engine, {{0, 0}, 0, 5, 0});
    engine->triggerMortarStrike({0, 0}, {2, 0}, 3, "#EF4444");
    engine->triggerStructureBuild({1, 0});
    int steps = 0;
    // The limit of 1000 steps turns an effect that never ends into a failed count. 0.68 * 60 is
    // 40.8, so the 41st frame is the first to pass the end.
    while (engine->hasActiveTweens() && steps < 1000) {
        Access::step(*engine, 1.0 / 60);
        ++steps;
    }
    EXPECT_FALSE(engine->hasActiveTweens());
    // The 0.68 s shell and blast outlive the pop-in and the spring: 41 frames of 1/60 s.
    EXPECT_EQ(steps, 41);
}

TEST_F(DioramaAnimationEngineTest, StepsAreClampedAndTweensNeverDrawnAtTheirEnd) {
    engine->triggerFloatingYield({0, 0}, "x", "#00E5FF");
    Access::step(*engine, 10);  // counts as 0.05
    ASSERT_EQ(engine->worldSpaceFloaters().size(), 1u);
    EXPECT_DOUBLE_EQ(engine->worldSpaceFloaters()[0].elapsed, 0.05);
    Access::step(*engine, -3);  // counts as 0
    EXPECT_DOUBLE_EQ(engine->worldSpaceFloaters()[0].elapsed, 0.05);
    // One step of 0.05 plus these 21 makes 1.10, just short of the 1.15 lifetime. The next step
    // reaches 1.15 and removes the text in that same step, so a reader never sees an effect at its
    // full age.
    for (int i = 0; i < 21; ++i) Access::step(*engine, 0.05);
    ASSERT_EQ(engine->worldSpaceFloaters().size(), 1u);
    EXPECT_LT(engine->worldSpaceFloaters()[0].elapsed, 1.15);
    Access::step(*engine, 0.05);
    EXPECT_TRUE(engine->worldSpaceFloaters().empty());
}

TEST_F(DioramaAnimationEngineTest, AmbientPhasesAdvanceByTheirRatesAndWrap) {
    // Each phase starts at 0, so after one second it equals its rate. The full second counts here:
    // the limit on long ambient steps is applied by the loop, not by this step.
    Access::stepAmbient(*engine, 1.0);
    EXPECT_NEAR(engine->ambientPhase(), 1.4, 1e-12);
    EXPECT_NEAR(engine->windmillRotation(), 1.85, 1e-12);
    EXPECT_NEAR(engine->waterRipplePhase(), 2.15, 1e-12);
    EXPECT_NEAR(engine->beamPulsePhase(), 2.75, 1e-12);
    EXPECT_NEAR(engine->avatarWalkBobPhase(), 1.6, 1e-12);
    EXPECT_NEAR(engine->caravanPhase(), 0.65, 1e-12);
    EXPECT_NEAR(engine->raiderEmberPhase(), 3.1, 1e-12);
    EXPECT_NEAR(engine->raiderBobPhase(), 4.4, 1e-12);
    // Walking raises the bob rate from 1.6 to 8.2 without resetting the phase: 1.6 + 8.2 = 9.8,
    // which wraps to about 3.52.
    engine->isStrideWalking = true;
    Access::stepAmbient(*engine, 1.0);
    EXPECT_NEAR(engine->avatarWalkBobPhase(), 1.6 + 8.2 - 2 * M_PI, 1e-12);
    EXPECT_NEAR(engine->raiderBobPhase(), 8.8 - 2 * M_PI, 1e-12);
    // A negative step counts as 0, so the phase stays at 2 * 1.4 = 2.8 and never runs backwards.
    Access::stepAmbient(*engine, -5);
    EXPECT_NEAR(engine->ambientPhase(), 2.8, 1e-12);
    // 77 seconds in uneven steps take these phases round the circle many times; the wrapped value
    // must stay at or above 0 and strictly below a full turn.
    for (int i = 0; i < 100; ++i) Access::stepAmbient(*engine, 0.77);
    for (double phase : {engine->ambientPhase(), engine->avatarWalkBobPhase(), engine->raiderBobPhase()}) {
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, 2 * M_PI);
    }
}

// ---- Hover ------------------------------------------------------------------------------------------------

TEST_F(DioramaAnimationEngineTest, HoverSpringsKickMoveBackAndIgnoreRepeats) {
    const HexCoordinate a{1, 1}, b{2, 1};
    engine->setCommandHoverCoordinate(a);
    // The fields are hex, current factor, target and velocity. A newly hovered hex starts flat
    // with a speed of 3.4 towards full lift.
    EXPECT_EQ(engine->hoverLiftTweens().at(a), (HexHoverLiftTween{a, 0, 1, 3.4}));
    EXPECT_TRUE(engine->isActiveLoopRunning());
    Access::step(*engine, 0.05);
    const auto midway = engine->hoverLiftTweens().at(a);

    engine->setCommandHoverCoordinate(a);  // same hex: nothing changes
    EXPECT_EQ(engine->hoverLiftTweens().at(a), midway);

    engine->setCommandHoverCoordinate(b);
    // Only the target of the hex left behind changes. Keeping its position and speed lets it sink
    // from where it was without a jump.
    EXPECT_EQ(engine->hoverLiftTweens().at(a), (HexHoverLiftTween{a, midway.currentFactor, 0, midway.velocity}));
    EXPECT_EQ(engine->hoverLiftTweens().at(b), (HexHoverLiftTween{b, 0, 1, 3.4}));
    EXPECT_EQ(engine->activeCommandHoverCoord(), b);

    // Back to a: it keeps its own position and speed rather than a fresh kick.
    Access::step(*engine, 0.02);
    const auto aNow = engine->hoverLiftTweens().at(a);
    engine->setCommandHoverCoordinate(a);
    EXPECT_EQ(engine->hoverLiftTweens().at(a), (HexHoverLiftTween{a, aNow.currentFactor, 1, aNow.velocity}));

    // A released hex with no spring left starts back from the full lift.
    DioramaAnimationEngine other(false, clock);
    other.setCommandHoverCoordinate(a);
    // Ten seconds of steps let the spring settle and be removed. The hex is still hovered, so its
    // lift then comes from the resting value of 6.
    for (int i = 0; i < 200; ++i) Access::step(other, 0.05);
    ASSERT_TRUE(other.hoverLiftTweens().empty());
    EXPECT_EQ(other.hoverLiftOffsetPx(a), 6);
    other.setCommandHoverCoordinate(std::nullopt);
    // It has to start at factor 1, since the hex was being drawn fully raised; starting at 0 would
    // make it drop at once.
    EXPECT_EQ(other.hoverLiftTweens().at(a), (HexHoverLiftTween{a, 1, 0, 0}));

    // Clearing a hover that was never set must not create a spring or wake the active loop.
    DioramaAnimationEngine idle(false, clock);
    idle.setCommandHoverCoordinate(std::nullopt);
    EXPECT_FALSE(idle.hasActiveTweens());
    EXPECT_FALSE(idle.isActiveLoopRunning());
}

// ---- Queries ------------------------------------------------------------------------------------------------

TEST_F(DioramaAnimationEngineTest, HeightCurve) {
    // Up to 5 the factor equals the input. Beyond that, whole numbers follow 5 + 6 * ln(1 + 0.17 *
    // (x - 5)), so 10 gives ln(1.85). Between them the result is linear: 5.5 lies halfway between
    // the values for 5 and 6, about 5.471, where the curve itself would give about 5.490. Input is
    // held to 0 ... 15, so 20 reads as 15, and NaN reads as 0.
    const std::vector<std::pair<double, double>> cases{
        {-1, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 1.5}, {5, 5},
        {5.5, 5 + 3 * std::log(1.17)}, {6, 5 + 6 * std::log(1.17)}, {10, 5 + 6 * std::log(1.85)},
        {15, 5 + 6 * std::log(2.7)}, {20, 5 + 6 * std::log(2.7)}, {std::nan(""), 0},
    };
    for (const auto& [x, expected] : cases) EXPECT_NEAR(DioramaAnimationEngine::heightFactor(x), expected, 1e-12) << x;
    EXPECT_NEAR(DioramaAnimationEngine::heightFactor(5.5), 5.47, 0.005);
    EXPECT_NEAR(DioramaAnimationEngine::heightFactor(15), 10.96, 0.005);
}

TEST_F(DioramaAnimationEngineTest, PerHexQueries) {
    const HexCoordinate sprung{0, 0}, plain{1, 0}, hover{2, 0};
    Access::setSpring(*engine, {sprung, 3.5, 5, 0});
    // A running spring overrides the height passed in, so 9 is ignored here. Without a spring the
    // argument is used, held to 0 ... 15.
    EXPECT_DOUBLE_EQ(engine->displayedHX(sprung, 9), 3.5);
    EXPECT_DOUBLE_EQ(engine->displayedHX(plain, 20), 15);
    EXPECT_DOUBLE_EQ(engine->displayedHX(plain, -3), 0);
    EXPECT_DOUBLE_EQ(engine->continuousHeightFactor(sprung, 9, false, false), DioramaAnimationEngine::heightFactor(3.5));
    // With neither flag set and no spring, height counts for nothing. The second flag alone gives
    // a fixed 0.36, and the first follows the height curve but starts from 1 even at height 0.
    EXPECT_DOUBLE_EQ(engine->continuousHeightFactor(plain, 4, false, false), 0);
    EXPECT_DOUBLE_EQ(engine->continuousHeightFactor(plain, 4, false, true), 0.36);
    EXPECT_DOUBLE_EQ(engine->continuousHeightFactor(plain, 0, true, false), 1);
    EXPECT_NEAR(engine->continuousHeightFactor(plain, 40, true, false), 10.96, 0.005);
    // A spring below the ground is shown as 0. It also wins over both flags, so the minimum of 1
    // does not lift a hex whose spring has sunk.
    Access::setSpring(*engine, {sprung, -0.4, 0, 0});
    EXPECT_DOUBLE_EQ(engine->displayedHX(sprung, 9), 0);
    EXPECT_DOUBLE_EQ(engine->continuousHeightFactor(sprung, 9, true, true), 0);

    // Hover lift from the spring, clamped to 0 ... 1.22 of 6 points; without one, 6 for the hover hex only.
    engine->setCommandHoverCoordinate(hover);
    EXPECT_DOUBLE_EQ(engine->hoverLiftOffsetPx(hover), 0);  // the fresh spring starts at 0
    EXPECT_DOUBLE_EQ(engine->hoverLiftOffsetPx(plain), 0);
    engine->resetBaseline({});
    // A hovered hex without a spring would read 6, so 0 means that the lift did not jump to its
    // resting value on the reset.
    EXPECT_DOUBLE_EQ(engine->hoverLiftOffsetPx(hover), 0);
    engine->setCommandHoverCoordinate(hover);
    Access::step(*engine, 0.05);
    const double lifted = engine->hoverLiftTweens().at(hover).currentFactor;
    EXPECT_NEAR(engine->hoverLiftOffsetPx(hover), 6 * lifted, 1e-12);
    for (int i = 0; i < 200; ++i) Access::step(*engine, 0.05);
    EXPECT_TRUE(engine->hoverLiftTweens().empty());
    EXPECT_DOUBLE_EQ(engine->hoverLiftOffsetPx(hover), 6);
    EXPECT_DOUBLE_EQ(engine->hoverLiftOffsetPx(plain), 0);

    // Pop-in scale and projectiles in flight.
    EXPECT_DOUBLE_EQ(engine->structureScale(plain), 1);
    engine->triggerStructureBuild(plain);
    // The pop-in starts at 0.15 of full size and not at 0, and a hex without a pop-in is drawn at
    // scale 1.
    EXPECT_DOUBLE_EQ(engine->structureScale(plain), 0.15);
    EXPECT_FALSE(engine->hasActiveProjectile(plain));
    engine->triggerAttack(sprung, plain, true);
    // A projectile is counted for the hex it flies to, not for the one it left.
    EXPECT_TRUE(engine->hasActiveProjectile(plain));
    EXPECT_FALSE(engine->hasActiveProjectile(sprung));
}

TEST_F(DioramaAnimationEngineTest, HoverLiftClampsTheSpringValue) {
    const HexCoordinate c{0, 0};
    // 1.3 is held to 1.22, which gives 6 * 1.22 = 7.32; -0.2 is held to 0, and 0.5 is within range
    // and gives 3.
    for (auto [factor, expected] : std::vector<std::pair<double, double>>{{1.3, 7.32}, {-0.2, 0}, {0.5, 3}}) {
        Access::setHover(*engine, {c, factor, 1, 0});
        EXPECT_NEAR(engine->hoverLiftOffsetPx(c), expected, 1e-12) << factor;
    }
}

TEST_F(DioramaAnimationEngineTest, RecentMarksLastExactlyTheWindow) {
    const HexCoordinate c{4, -2};
    EXPECT_FALSE(engine->wasRecentlyAnimated(c));
    engine->applyPresentationEvent(GamePresentationEvent::StructureBuilt{c, local, RegionalImprovement::market, 1}, local,
                                   std::nullopt, {0, 0}, nullptr);
    // stall moves the clock without running frames. The mark still holds at exactly 1.2 s and is
    // gone a microsecond later, so the end of the window is inclusive.
    clock->stall(1.2);
    EXPECT_TRUE(engine->wasRecentlyAnimated(c));
    clock->stall(1e-6);
    EXPECT_FALSE(engine->wasRecentlyAnimated(c));
}

TEST_F(DioramaAnimationEngineTest, ColourParser) {
    struct Case {
        std::string text;
        int r, g, b;  // bytes; -1 for the fallback
    };
    // Surrounding spaces, lower case and a missing # are accepted, but exactly six hex digits are
    // required. Short forms, a seventh digit, other letters and empty text give the fallback
    // colour.
    const std::vector<Case> cases{
        {"#22C55E", 34, 197, 94},
        {"  #22c55e  ", 34, 197, 94},
        {"22C55E", 34, 197, 94},
        {"#000000", 0, 0, 0},
        {"#FFFFFF", 255, 255, 255},
        {"#FFF", -1, 0, 0},
        {"#22C55E0", -1, 0, 0},
        {"#GGGGGG", -1, 0, 0},
        {"", -1, 0, 0},
        {"#", -1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto colour = DioramaAnimationEngine::cgColor(c.text, 0.5);
        if (c.r < 0) {
            // The fallback is (0, 0.9, 1) and still takes the requested alpha. The tolerance
            // covers QColor's rounding, as it stores channels as 16-bit integers.
            EXPECT_NEAR(colour.redF(), 0, 1e-4) << c.text;
            EXPECT_NEAR(colour.greenF(), 0.9, 1e-4) << c.text;
            EXPECT_NEAR(colour.blueF(), 1, 1e-4) << c.text;
        } else {
            EXPECT_NEAR(colour.redF(), c.r / 255.0, 1e-4) << c.text;
            EXPECT_NEAR(colour.greenF(), c.g / 255.0, 1e-4) << c.text;
            EXPECT_NEAR(colour.blueF(), c.b / 255.0, 1e-4) << c.text;
        }
        EXPECT_NEAR(colour.alphaF(), 0.5, 1e-4) << c.text;
    }
}

// ---- Frame loops ------------------------------------------------------------------------------------------

TEST_F(DioramaAnimationEngineTest, NewEngineWithoutAmbientRunsNothing) {
    clock->advance(1.0);
    EXPECT_FALSE(engine->isAmbientLoopRunning());
    EXPECT_FALSE(engine->isActiveLoopRunning());
    // An idle engine holds no timer at all, so it costs nothing until something is triggered.
    EXPECT_EQ(clock->activeTimerCount(), 0);
    EXPECT_EQ(engine->ambientPhase(), 0);
    EXPECT_EQ(ticks, 0);

    auto ambient = make(true);
    EXPECT_TRUE(ambient->isAmbientLoopRunning());
    clock->advance(ambientFrame);
    // The fixture's own engine has no loop running, so this single tick comes from the second one.
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(ambient->ambientPhase(), 1.4 * ambientFrame, 1e-9);
}

TEST_F(DioramaAnimationEngineTest, ActiveLoopDeliversOneTickAfterTheLastTweenThenHandsOver) {
    // Both loops are wanted from here on, which sets up the handover: the active loop has to
    // silence the ambient one and give way to it at the end.
    engine->startAmbientLoop();
    engine->triggerFloatingYield({0, 0}, "+1 \u2B21", "#00E5FF");
    ASSERT_TRUE(engine->isActiveLoopRunning());

    int framesWithFloater = 0;
    int ticksAfterLast = -1;
    for (int frame = 0; frame < 200 && engine->isActiveLoopRunning(); ++frame) {
        const int before = ticks;
        clock->advance(activeFrame);
        EXPECT_EQ(ticks, before + 1) << "one tick per active frame, none from the ambient loop";
        if (!engine->worldSpaceFloaters().empty()) ++framesWithFloater;
        else ticksAfterLast = ticks - before;
    }
    // The frame that removes the last floater still ticks, so a listener can draw the scene once
    // without it. If that tick were missing, the last drawn frame of the text would stay on
    // screen.
    EXPECT_EQ(ticksAfterLast, 1);
    EXPECT_EQ(framesWithFloater, 68);  // 1.15 s at 1/60 s: the 69th frame removes it
    EXPECT_FALSE(engine->isActiveLoopRunning());
    EXPECT_TRUE(engine->isAmbientLoopRunning());

    // The ambient loop measures its next step from the last active frame (a 1/60 s step here), not from its
    // own last step more than a second ago (which would be clamped to 0.1 s).
    const double phase = engine->ambientPhase();
    const int before = ticks;
    clock->advance(ambientFrame);
    EXPECT_EQ(ticks, before + 1);
    EXPECT_NEAR(engine->ambientPhase() - phase, 1.4 / 60, 1e-9);
}

TEST_F(DioramaAnimationEngineTest, LoopStepsAreClampedAfterStallsAndEarlyFrames) {
    auto ambient = make(true);
    clock->advance(ambientFrame);
    EXPECT_NEAR(ambient->ambientPhase(), 1.4 * ambientFrame, 1e-9);
    const double before = ambient->ambientPhase();
    clock->stall(2.0);  // the main thread was blocked for two seconds
    clock->advance(ambientFrame);
    // The two-second gap counts as 0.1 s at most: 1.4 * 0.1 = 0.14. Without the limit the phase
    // would leap by 2.8.
    EXPECT_NEAR(ambient->ambientPhase() - before, 0.14, 1e-9);

    // An active frame after a stall moves tweens and phases by at most 0.05 s.
    ambient->triggerFloatingYield({0, 0}, "x", "#00E5FF");
    const double phase = ambient->ambientPhase();
    clock->stall(5);
    clock->advance(activeFrame);
    EXPECT_NEAR(ambient->worldSpaceFloaters()[0].elapsed, 0.05, 1e-12);
    // Active frames move the ambient phases as well, by the same limited step as the tweens, so
    // the scenery does not freeze while an effect plays.
    EXPECT_NEAR(ambient->ambientPhase() - phase, 1.4 * 0.05, 1e-9);

    // A frame 1 ms after the previous one is stepped as 1/120 s.
    DioramaAnimationEngine early(false, clock);
    early.triggerFloatingYield({0, 0}, "x", "#00E5FF");
    // Moving the clock back by all but 1 ms of a frame makes the next advance land 1 ms after the
    // trigger. The step is then raised to 1/120 s, so early frames still make visible progress.
    clock->stall(-(activeFrame - 0.001));
    clock->advance(activeFrame);
    EXPECT_NEAR(early.worldSpaceFloaters()[0].elapsed, 1.0 / 120, 1e-12);
    EXPECT_NEAR(early.ambientPhase(), 1.4 / 120, 1e-12);
}

TEST_F(DioramaAnimationEngineTest, StartActiveLoopWithEmptyTablesStopsIt) {
    engine->triggerFloatingYield({0, 0}, "x", "#00E5FF");
    ASSERT_TRUE(engine->isActiveLoopRunning());
    // Emptying the list behind the engine's back leaves the active loop running with nothing to
    // do. The start call must notice that and stop it, releasing the timer.
    Access::clearFloaters(*engine);
    engine->startActiveLoopIfNeeded();
    EXPECT_FALSE(engine->isActiveLoopRunning());
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(DioramaAnimationEngineTest, EmptyTextStartsNothing) {
    engine->triggerFloatingYield({0, 0}, "", "#00E5FF");
    // An empty text would be an invisible effect that kept the active loop busy for its whole
    // lifetime.
    EXPECT_FALSE(engine->hasActiveTweens());
    EXPECT_FALSE(engine->isActiveLoopRunning());
}

TEST_F(DioramaAnimationEngineTest, SuspensionHoldsBothLoopsAndTheRecordsWait) {
    engine->setLifecycleSuspended(false);  // not suspended: nothing happens, no ambient loop
    EXPECT_FALSE(engine->isAmbientLoopRunning());

    engine->setLifecycleSuspended(true);
    // Triggers are still recorded during suspension; only the loops are held. Both explicit start
    // calls below must be refused as well.
    engine->triggerStructureBuild({1, 1});
    engine->startActiveLoopIfNeeded();
    engine->startAmbientLoop();
    clock->advance(0.2);
    EXPECT_FALSE(engine->isActiveLoopRunning());
    EXPECT_FALSE(engine->isAmbientLoopRunning());
    EXPECT_EQ(clock->activeTimerCount(), 0);
    EXPECT_EQ(ticks, 0);
    ASSERT_EQ(engine->activeStructurePopIns().size(), 1u);
    // The pop-in has not aged in the 0.2 s that passed, and it is still young enough to be kept
    // and played when the suspension ends.
    EXPECT_EQ(engine->activeStructurePopIns().begin()->second.elapsed, 0);
    EXPECT_EQ(engine->ambientPhase(), 0);

    // Lifting starts the ambient loop and, with something to animate, the active one.
    engine->setLifecycleSuspended(false);
    // The ambient loop starts although this engine was made without it: lifting a real suspension
    // starts it in any case, unlike the call at the top that changed nothing.
    EXPECT_TRUE(engine->isAmbientLoopRunning());
    EXPECT_TRUE(engine->isActiveLoopRunning());
    clock->advance(activeFrame);
    EXPECT_EQ(ticks, 1);

    // Suspending again stops both; lifting with nothing to animate starts the ambient loop only.
    engine->setLifecycleSuspended(true);
    EXPECT_FALSE(engine->isActiveLoopRunning());
    EXPECT_FALSE(engine->isAmbientLoopRunning());
    // The reset drops the waiting pop-in, so the active loop has no reason to start on the next
    // return.
    engine->resetBaseline({});
    engine->setLifecycleSuspended(false);
    EXPECT_TRUE(engine->isAmbientLoopRunning());
    EXPECT_FALSE(engine->isActiveLoopRunning());

    engine->stopAllLoops();
    EXPECT_FALSE(engine->isAmbientLoopRunning());
    // Stopping the loops is not a suspension, which is why a plain resume is enough to bring the
    // ambient loop back.
    EXPECT_FALSE(engine->isLifecycleSuspended());
    engine->resumeAmbientLoop();
    EXPECT_TRUE(engine->isAmbientLoopRunning());
}

TEST_F(DioramaAnimationEngineTest, FrameTickMaySuspendTheEngine) {
    // The map suspends the engine from inside the tick when its overlay went away.
    engine->onFrameTick = [this] {
        ++ticks;
        engine->setLifecycleSuspended(true);
    };
    engine->triggerFloatingYield({0, 0}, "x", "#00E5FF");
    // Time for five frames passes but only one tick arrives. The loop must look at its state again
    // after the callback, or it would set up another frame and undo the suspension made inside it.
    clock->advance(activeFrame * 5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(engine->isActiveLoopRunning());
    EXPECT_EQ(engine->worldSpaceFloaters().size(), 1u);
}

// A long hidden window must not pile up effects that all play at once on return.
TEST_F(DioramaAnimationEngineTest, EffectsThatExpiredWhileHiddenAreDroppedOnReturnAndListsAreCapped) {
    const HexCoordinate a{0, 0}, b{1, 0};
    engine->triggerClaim(a, b, 3, "#00E5FF");  // before the suspension: projectile, shockwave, text, spring
    engine->setLifecycleSuspended(true);
    // Ten minutes of remote events while hidden.
    for (int i = 0; i < 600; ++i) {
        engine->triggerAttack(a, b, i % 2 == 0);
        engine->triggerMortarStrike(a, b, 2, "#EF4444");
        engine->triggerBeamStrike(a, b, {a, b}, true, {b}, std::nullopt);
        clock->advance(1.0);
    }
    for (auto size : {engine->activeProjectiles().size(), engine->activeShockwaves().size(),
                      engine->activeBlastShockwaves().size(), engine->activeBeamRays().size(),
                      engine->worldSpaceFloaters().size()})
        EXPECT_EQ(size, DioramaAnimationEngine::maxEffectsPerList);
    // Birth times are kept for the waiting effects of five capped lists. When an old effect is
    // pushed out its birth time has to go with it, or these entries would grow for as long as the
    // window is hidden.
    EXPECT_LE(Access::pendingBirths(*engine), 5 * DioramaAnimationEngine::maxEffectsPerList);
    // Strikes and attacks add no height springs, so the only one is still the claim's.
    EXPECT_EQ(engine->heightTweens().size(), 1u);

    // Effects born in the last half second are still within their time.
    engine->triggerStructureBuild(b);
    engine->triggerFloatingYield(a, "late", "#F59E0B");
    // The last remote effects were born one second before the loop ended, so they are now 1.5 s
    // old and past even the 1.15 s of a text. The two late triggers are 0.5 s old, which decides
    // which of their parts survive.
    clock->advance(0.5);
    engine->setLifecycleSuspended(false);

    EXPECT_TRUE(engine->activeProjectiles().empty());
    EXPECT_TRUE(engine->activeBeamRays().empty());
    EXPECT_TRUE(engine->activeBlastShockwaves().empty());
    EXPECT_EQ(engine->activeShockwaves().size(), 1u);  // the pop-in's outline (0.55 s)
    ASSERT_EQ(engine->worldSpaceFloaters().size(), 1u);
    EXPECT_EQ(engine->worldSpaceFloaters()[0].text, "late");
    EXPECT_EQ(engine->worldSpaceFloaters()[0].elapsed, 0);  // plays from its start
    EXPECT_EQ(engine->activeStructurePopIns().size(), 0u);  // 0.48 s: over
    // The claim's spring stays: it carries the board's height.
    EXPECT_EQ(engine->heightTweens().size(), 1u);
    EXPECT_TRUE(engine->isActiveLoopRunning());
}

TEST_F(DioramaAnimationEngineTest, TheOldestEffectGoesWhenAListIsFull) {
    // The first 44 texts, numbered 0 to 43, make room for the rest: 300 - 256 = 44. New effects
    // are appended, so the front is always the oldest.
    for (int i = 0; i < 300; ++i) engine->triggerFloatingYield({i, 0}, std::to_string(i), "#00E5FF");
    ASSERT_EQ(engine->worldSpaceFloaters().size(), 256u);
    EXPECT_EQ(engine->worldSpaceFloaters().front().text, "44");
    EXPECT_EQ(engine->worldSpaceFloaters().back().text, "299");
}

TEST_F(DioramaAnimationEngineTest, EveryTweenGetsAFreshIdentifier) {
    engine->triggerAttack({0, 0}, {1, 0}, true);
    // The second attack repeats the first exactly, so identifiers derived from the hexes would
    // collide. The set drops duplicates, and any shared identifier among the three lists would
    // lower the count of six.
    engine->triggerAttack({0, 0}, {1, 0}, true);
    std::set<UUID> ids;
    for (const auto& p : engine->activeProjectiles()) ids.insert(p.id);
    for (const auto& s : engine->activeShockwaves()) ids.insert(s.id);
    for (const auto& f : engine->worldSpaceFloaters()) ids.insert(f.id);
    EXPECT_EQ(ids.size(), 6u);
}

// The program's driver: the system scheduler's timers on the Qt event loop.
TEST(DioramaAnimationEngineDriver, RunsOnTheEventLoop) {
    // No scheduler is passed in, so the engine uses its default one. This test needs a running
    // QCoreApplication, without which Qt delivers no timer events.
    DioramaAnimationEngine engine(true);
    QEventLoop loop;
    int ticks = 0;
    engine.onFrameTick = [&] {
        if (++ticks == 3) loop.quit();
    };
    engine.triggerFloatingYield({0, 0}, "+1 \u2B21", "#00E5FF");
    // If no frames arrive, the loop ends after five seconds and the tick count below fails, so the
    // test cannot hang.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // quit only asks the loop to end, so more than three ticks are allowed.
    EXPECT_GE(ticks, 3);
    // Three frames are normally far shorter than the 1.15 s lifetime, so the text is still there
    // and must have aged by real time.
    ASSERT_FALSE(engine.worldSpaceFloaters().empty());
    EXPECT_GT(engine.worldSpaceFloaters().front().elapsed, 0);
    EXPECT_GT(engine.ambientPhase(), 0);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
