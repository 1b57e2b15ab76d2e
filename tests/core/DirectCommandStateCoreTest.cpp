/*
 * Checks the state machine behind map gestures, which holds a current phase, the phase to return
 * to after a pan, and a ranged targeting source kept beside the phase. Tests drive a core from
 * idle through short call sequences and compare the result. Source and phase may differ: a pan
 * hides aiming without ending it. What endGesture does depends on what was begun before, so the
 * order of calls in a sequence matters.
 */
#include "Models/DirectCommandStateCore.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace gesture_phase;

// Two different hexes, so that a result shows which one an operation kept.
const HexCoordinate T{2, -1};
const HexCoordinate U{5, 3};
// Differs from the {0, 0} some drags start at, which makes a moved drag point visible.
const HexPoint2D P{10.5, 20.25};

// A core reached by a sequence of operations from idle.
DirectCommandStateCore after(const std::function<void(DirectCommandStateCore&)>& steps) {
    // A new core for each sequence, so the cases cannot affect one another.
    DirectCommandStateCore core;
    steps(core);
    return core;
}

TEST(DirectCommandStateCoreTest, Construction) {
    const DirectCommandStateCore idle;
    EXPECT_EQ(idle.phase(), HexGestureCorePhase{Idle{}});
    EXPECT_FALSE(idle.isRangedTargetingActive());
    // Starting in the aiming phase must also set the source, so that this core equals one that
    // entered aiming by a call.
    const DirectCommandStateCore aiming(RangedTargeting{T});
    EXPECT_EQ(aiming.rangedTargetingSource(), T);
    EXPECT_EQ(aiming.activeCoordinate(), T);
    EXPECT_EQ(aiming.commandSourceCoordinate(), std::nullopt);
    EXPECT_EQ(aiming, after([](auto& c) { c.enterRangedTargeting(T); }));
}

TEST(DirectCommandStateCoreTest, DerivedValues) {
    struct Case {
        HexGestureCorePhase phase;
        bool locked, pour;
        std::optional<HexCoordinate> command, active;
    };
    // Of these phases the drag alone locks map scrolling, and its command source is T, where it
    // began, not the target U. Inspecting and aiming have an active hex but no command source.
    const Case cases[] = {
        {Inspecting{T}, false, false, std::nullopt, T},
        {CommandReady{T}, false, false, T, T},
        {SlingshotDrag{T, U, P}, true, false, T, T},
        {RangedTargeting{T}, false, false, std::nullopt, T},
        {Idle{}, false, false, std::nullopt, std::nullopt},
        {QuickPour{}, false, true, std::nullopt, std::nullopt},
        {MapPanning{}, false, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const DirectCommandStateCore core(c.phase);
        // The index tells in a failure which phase it was.
        EXPECT_EQ(core.isMapScrollLocked(), c.locked) << c.phase.index();
        EXPECT_EQ(core.isQuickPourActive(), c.pour) << c.phase.index();
        EXPECT_EQ(core.commandSourceCoordinate(), c.command) << c.phase.index();
        EXPECT_EQ(core.activeCoordinate(), c.active) << c.phase.index();
    }
}

TEST(DirectCommandStateCoreTest, Transitions) {
    using Steps = std::function<void(DirectCommandStateCore&)>;
    // aimingSource is checked apart from phase, because during a pan the phase is MapPanning while
    // the source may still be T.
    struct Case {
        const char* name;
        Steps steps;
        HexGestureCorePhase phase;
        std::optional<HexCoordinate> aimingSource;
    };
    // A pan saves the phase it interrupts, and a second beginMapPan must not overwrite it: inspect
    // T, pan, pan, end gives Inspecting{T} again. A source synced during a pan waits: with U
    // inspected, pan, sync T and end make the core aim at T instead of returning to U. A drag is
    // not interrupted by a pan and ends in CommandReady at its source.
    const Case cases[] = {
        {"inspect clears aiming", [](auto& c) { c.enterRangedTargeting(U); c.enterInspecting(T); }, Inspecting{T},
         std::nullopt},
        {"arm clears aiming", [](auto& c) { c.enterRangedTargeting(U); c.enterCommandReady(T); }, CommandReady{T},
         std::nullopt},
        {"pan from inspecting returns", [](auto& c) { c.enterInspecting(T); c.beginMapPan(); c.endGesture(); },
         Inspecting{T}, std::nullopt},
        {"pan from idle returns", [](auto& c) { c.beginMapPan(); c.endGesture(); }, Idle{}, std::nullopt},
        {"pan from quick pour returns",
         [](auto& c) { c.toggleQuickPour(true); c.beginMapPan(); c.endGesture(); }, QuickPour{}, std::nullopt},
        {"pan during a pan keeps the first saved phase",
         [](auto& c) { c.enterInspecting(T); c.beginMapPan(); c.beginMapPan(); c.endGesture(); }, Inspecting{T},
         std::nullopt},
        {"pan during a drag does nothing", [](auto& c) { c.beginSlingshotDrag(T, P); c.beginMapPan(); },
         SlingshotDrag{T, std::nullopt, P}, std::nullopt},
        {"aiming survives a pan", [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); }, MapPanning{}, T},
        {"aiming resumes after a pan", [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); c.endGesture(); },
         RangedTargeting{T}, T},
        {"exit aiming without command", [](auto& c) { c.enterRangedTargeting(T); c.exitRangedTargeting(false); },
         Inspecting{T}, std::nullopt},
        {"exit aiming with command", [](auto& c) { c.enterRangedTargeting(T); c.exitRangedTargeting(true); },
         CommandReady{T}, std::nullopt},
        {"exit aiming during a pan with command",
         [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); c.exitRangedTargeting(true); }, CommandReady{T},
         std::nullopt},
        {"exit aiming during a pan without command stays panning",
         [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); c.exitRangedTargeting(false); }, MapPanning{},
         std::nullopt},
        {"a pan ends in aiming after aiming was left during it",
         [](auto& c) {
             c.enterRangedTargeting(T);
             // The pan saves RangedTargeting{T} as the phase to return to.
             c.beginMapPan();
             // Clears the source but leaves both the pan and the saved phase alone.
             c.exitRangedTargeting(false);
             // The source is already gone, so the command flag of this sync does not arm the hex.
             c.syncRangedTargeting(std::nullopt, true);
             // Restores the saved phase as it was: RangedTargeting{T} again, while the source
             // stays empty.
             c.endGesture();
         },
         RangedTargeting{T}, std::nullopt},
        {"exit aiming when not aiming and nothing remembered", [](auto& c) { c.enterInspecting(U); c.exitRangedTargeting(true); },
         Inspecting{U}, std::nullopt},
        {"sync with a source while panning defers aiming",
         [](auto& c) { c.enterInspecting(U); c.beginMapPan(); c.syncRangedTargeting(T, false); }, MapPanning{}, T},
        {"sync while panning then end",
         [](auto& c) { c.enterInspecting(U); c.beginMapPan(); c.syncRangedTargeting(T, false); c.endGesture(); },
         RangedTargeting{T}, T},
        {"sync with a source elsewhere aims at once", [](auto& c) { c.toggleQuickPour(true); c.syncRangedTargeting(T, false); },
         RangedTargeting{T}, T},
        {"sync without a source and nothing to exit", [](auto& c) { c.enterInspecting(U); c.syncRangedTargeting(std::nullopt, true); },
         Inspecting{U}, std::nullopt},
        {"sync without a source exits aiming", [](auto& c) { c.enterRangedTargeting(T); c.syncRangedTargeting(std::nullopt, true); },
         CommandReady{T}, std::nullopt},
        {"drag update", [](auto& c) { c.beginSlingshotDrag(T, {0, 0}); c.updateSlingshotDrag(U, P); },
         SlingshotDrag{T, U, P}, std::nullopt},
        {"drag update may drop the target",
         [](auto& c) { c.beginSlingshotDrag(T, {0, 0}); c.updateSlingshotDrag(U, P); c.updateSlingshotDrag(std::nullopt, P); },
         SlingshotDrag{T, std::nullopt, P}, std::nullopt},
        {"drag update outside a drag does nothing", [](auto& c) { c.enterInspecting(T); c.updateSlingshotDrag(U, P); },
         Inspecting{T}, std::nullopt},
        {"drag clears aiming", [](auto& c) { c.enterRangedTargeting(U); c.beginSlingshotDrag(T, P); },
         SlingshotDrag{T, std::nullopt, P}, std::nullopt},
        {"drag ends armed at its source",
         [](auto& c) { c.beginSlingshotDrag(T, {0, 0}); c.updateSlingshotDrag(U, P); c.endGesture(); }, CommandReady{T},
         std::nullopt},
        {"end gesture elsewhere does nothing", [](auto& c) { c.enterRangedTargeting(T); c.endGesture(); },
         RangedTargeting{T}, T},
        {"exit quick pour keeps aiming source",
         [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); c.exitQuickPour(); c.endGesture(); }, Idle{}, T},
        {"exit quick pour", [](auto& c) { c.toggleQuickPour(true); c.exitQuickPour(); }, Idle{}, std::nullopt},
        {"exit quick pour elsewhere", [](auto& c) { c.enterInspecting(T); c.exitQuickPour(); }, Inspecting{T},
         std::nullopt},
        {"reset", [](auto& c) { c.enterRangedTargeting(T); c.beginMapPan(); c.resetToIdle(); c.endGesture(); },
         Idle{}, std::nullopt},
        {"set down", [](auto& c) { c.enterRangedTargeting(T); c.setDownToIdle(); }, Idle{}, std::nullopt},
    };
    // EXPECT goes on after a failure, so one broken row does not hide the others.
    for (const auto& c : cases) {
        const auto core = after(c.steps);
        EXPECT_EQ(core.phase(), c.phase) << c.name;
        EXPECT_EQ(core.rangedTargetingSource(), c.aimingSource) << c.name;
        // Targeting counts as active by the source, not by the phase: true in a pan that hides
        // aiming, false in the row that ends in RangedTargeting{T} without a source.
        EXPECT_EQ(core.isRangedTargetingActive(), c.aimingSource.has_value()) << c.name;
    }
}

TEST(DirectCommandStateCoreTest, QuickPourToggle) {
    // One core runs through all steps, so each starts from the phase the last one left.
    DirectCommandStateCore core;
    EXPECT_TRUE(core.toggleQuickPour(true));
    EXPECT_TRUE(core.isQuickPourActive());
    // A second toggle switches pouring off; the result is the new state, not whether something
    // changed.
    EXPECT_FALSE(core.toggleQuickPour(true));
    EXPECT_EQ(core.phase(), HexGestureCorePhase{Idle{}});

    core.enterInspecting(T);
    // With false, pouring does not start, yet the inspected hex is given up all the same and the
    // core ends idle.
    EXPECT_FALSE(core.toggleQuickPour(false));
    EXPECT_EQ(core.phase(), HexGestureCorePhase{Idle{}});

    core.enterRangedTargeting(T);
    // Starting to pour clears the aiming source, unlike a pan, which keeps it.
    EXPECT_TRUE(core.toggleQuickPour(true));
    EXPECT_FALSE(core.isRangedTargetingActive());
}

TEST(DirectCommandStateCoreTest, EqualityIncludesTheSavedPanPhase) {
    const auto panFromIdle = after([](auto& c) { c.beginMapPan(); });
    const auto panFromInspecting = after([](auto& c) { c.enterInspecting(T); c.beginMapPan(); });
    // phase() is MapPanning for both. Equality has to look deeper, since endGesture would take one
    // core to idle and the other to Inspecting{T}.
    EXPECT_EQ(panFromIdle.phase(), panFromInspecting.phase());
    EXPECT_NE(panFromIdle, panFromInspecting);
}

} // namespace
} // namespace tessavo
