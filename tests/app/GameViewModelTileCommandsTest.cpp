/*
 * Drives the view model's tile commands on a small board and checks the banner, the error, the
 * feedback cues and the calls to the multiplayer half that each one leaves. A typical test gives
 * tiles and a reserve to the local player, clears the records of that setup, runs a command and
 * compares what was recorded since. Accepted commands change the world, play their cues and submit
 * an optimistic envelope. Refused ones show an error with a defeat cue and submit nothing, and
 * some impossible requests are ignored silently. The last two tests count signals instead, to keep
 * the parts from announcing changes they did not make.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "GameViewModelBoardSupport.h"
#include "SignalSteps.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;

// The origin and two neighbours on opposite sides of it: a command from home reaches either, while
// east and west are two steps apart.
const HexCoordinate home{0, 0}, east{1, 0}, west{-1, 0};

struct Outcome {
    std::string status;
    std::string error;
    Cues cues;
    Calls calls;
};

// Cues and calls are compared as whole lists, in order, so one too many fails like one too few. A
// test must therefore call clearRecords() after its setup, or the setup's own cues would be
// counted.
void expectOutcome(BoardHarness& h, const Outcome& expected) {
    EXPECT_EQ(h.status(), expected.status);
    EXPECT_EQ(h.error(), expected.error);
    EXPECT_EQ(h.feedback->cues, expected.cues);
    EXPECT_EQ(h.sync->calls, expected.calls);
}

// The amount stacked is the request raised to at least 1, then cut to the headroom and to the
// reserve. With 8 HX on the tile, a limit of 10 and a reserve of 5, a request for 3 adds 2.
TEST(GameViewModelTileCommands, Stacking) {
    struct Case {
        const char* name;
        HexCoordinate at;
        std::int64_t tileHX;
        std::int64_t reserve;
        std::int64_t by;
        bool applied;
        std::int64_t hxAfter;
        Outcome outcome;
    };
    const Calls sent{"submitOptimisticEnvelope(reinforceTile)"};
    const Cues stacked{"playReinforce", "triggerReinforce"};
    const std::vector<Case> cases{
        {"stacks no more than the headroom", home, 8, 5, 3, true, 10, {"Stacked to 10 HX", "<none>", stacked, sent}},
        {"stacks no more than the reserve", home, 1, 2, 5, true, 3, {"Stacked to 3 HX", "<none>", stacked, sent}},
        {"a request of 0 stacks 1", home, 4, 5, 0, true, 5, {"Stacked to 5 HX", "<none>", stacked, sent}},
        {"a request below 0 stacks 1", home, 4, 5, -3, true, 5, {"Stacked to 5 HX", "<none>", stacked, sent}},
        {"a full tile is refused", home, 10, 5, 1, false, 10,
         {"<none>", "Tile is at maximum HX capacity (⬡10)", {"triggerCombatDefeat"}, {}}},
        {"an empty reserve is refused", home, 4, 0, 1, false, 4,
         {"<none>", "No Reserve HX left · Wait for next tick", {"triggerCombatDefeat"}, {}}},
        {"a tile that is not own is ignored", east, 0, 5, 1, false, 0, {"<none>", "<none>", {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness h;
        // The row at east leaves its tile unowned with 0 HX, which makes it the case that is
        // ignored without an error.
        if (c.at == home) h.own(home, local, c.tileHX);
        h.setReserve(c.reserve);
        h.clearRecords();
        EXPECT_EQ(h.vm().tileCommands().reinforceTile(c.at, c.by, 0, false), c.applied);
        EXPECT_EQ(h.world().tile(c.at).hx, c.hxAfter);
        // What the tile gains is what the reserve loses: in the first row 5 - (10 - 8) leaves 3.
        // In the refused rows the difference is 0 and the reserve must be untouched.
        EXPECT_EQ(h.reserve(), c.reserve - (c.hxAfter - c.tileHX));
        expectOutcome(h, c.outcome);
    }
}

TEST(GameViewModelTileCommands, AStackOnTheSelectionLiftsItIntoCommandUnlessAimingOrPouring) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 1);
    vm.selection().selectTile(home);
    // Selecting an own tile only inspects it. This starting phase is asserted so that the change
    // after stacking can be credited to the stack.
    ASSERT_EQ(h.phase(), inspecting(home));
    vm.tileCommands().reinforceSelectedTile(1);
    EXPECT_EQ(h.phase(), commandReady(home));

    // Without the lift flag the phase stays.
    h.own(east, local, 1);
    vm.selection().selectTile(east);
    vm.tileCommands().reinforceTile(east, 1, 0, false);
    // The tile is selected and its stack grows, yet it stays under inspection because the last
    // argument was false.
    EXPECT_EQ(h.phase(), inspecting(east));
}

TEST(GameViewModelTileCommands, ReinforcingTheAttackSourceShowsItsNewStack) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 4);
    vm.selection().selectTile(east);
    // Selecting the neighbour picks home as the attack source and commits all of its HX but one,
    // so 4 gives 3.
    ASSERT_EQ(vm.selection().committedHXForAttack(), 3);
    vm.tileCommands().reinforceAttackSourceForSelectedTile();
    EXPECT_EQ(h.world().tile(home).hx, 5);
    EXPECT_EQ(h.status(), "Stacked to 5 HX · Ready to expand");
    // The commitment follows the source's new size: after the stack home holds 5, of which 4 can
    // go. Without this update the panel would still offer the old 3.
    EXPECT_EQ(vm.selection().committedHXForAttack(), 4);
}

TEST(GameViewModelTileCommands, QuickPour) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 1);

    // No reserve: not entered, nothing shown.
    h.setReserve(0);
    h.clearRecords();
    vm.tileCommands().toggleQuickPourMode();
    EXPECT_EQ(h.phase(), idle);
    expectOutcome(h, {"<none>", "<none>", {}, {}});

    // A reserve of 2 allows exactly two pours, so the second tap below is the one that empties it.
    h.setReserve(2);
    vm.selection().selectTile(home);
    h.clearRecords();
    vm.tileCommands().toggleQuickPourMode();
    EXPECT_EQ(h.phase(), quickPour);
    // Entering the mode drops the selection, because taps now pour instead of selecting.
    EXPECT_EQ(vm.selection().selectedCoordinate(), std::nullopt);
    expectOutcome(h, {"Quick-Pour active · Tap owned tiles to add +1 ⬡", "<none>",
                      {"playTileSelect", "triggerPanelDismiss"}, {}});

    // Each pour adds one HX with the rising step and no banner of its own; the one that empties the reserve
    // ends the mode.
    h.clearRecords();
    // Goes through the ordinary tap handler, which shows that the mode changes what a tap means:
    // the tile gains HX and is not selected.
    vm.handleHexTap(home);
    EXPECT_EQ(vm.tileCommands().activePourStepIndex(), 1);
    EXPECT_EQ(h.phase(), quickPour);
    EXPECT_EQ(h.status(), "Quick-Pour active · Tap owned tiles to add +1 ⬡");
    vm.handleHexTap(home);
    EXPECT_EQ(h.world().tile(home).hx, 3);
    EXPECT_EQ(h.phase(), idle);
    // The step index returns to 0 when the mode ends, so the next series of pours starts again
    // from its lowest step.
    EXPECT_EQ(vm.tileCommands().activePourStepIndex(), 0);
    EXPECT_EQ(h.status(), "Reserve depleted · Quick-Pour complete");
    // The steps are numbered from 0 and the cue plays the number before it is raised. Ending
    // through an empty reserve adds no dismiss cue, unlike leaving by the toggle.
    EXPECT_EQ(h.feedback->cues, (Cues{"playReinforceStep(0)", "triggerReinforcePourTick(0)", "playReinforceStep(1)",
                                      "triggerReinforcePourTick(1)"}));

    // Toggling off plays only the light haptic.
    h.setReserve(3);
    vm.tileCommands().toggleQuickPourMode();
    // Clears the cues of entering the mode, so that the list below holds just those of leaving it.
    h.clearRecords();
    vm.tileCommands().toggleQuickPourMode();
    EXPECT_EQ(h.phase(), idle);
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerPanelDismiss"}));
}

TEST(GameViewModelTileCommands, HoldToPourKeepsItsCadence) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 1);
    // A reserve of 3 gives three pours, taking the tile from 1 to 4, and lets the fourth one fail.
    h.setReserve(3);

    // The inspector's button: nothing before 280 ms, then one HX every 160 ms with a rising step, until the
    // reserve runs out.
    vm.tileCommands().beginInspectorHoldPour(home, false);
    // Stops 10 ms short of the 280 ms delay; the next 10 ms step reaches it. The second argument
    // lets the time pass in a single step, so the check falls exactly where it is meant to.
    h.advance(0.27, 0.27);
    EXPECT_EQ(h.world().tile(home).hx, 1);
    h.advance(0.01, 0.01);
    EXPECT_EQ(h.world().tile(home).hx, 2);
    // The same test of both sides for the repeat: 150 ms after the first pour nothing more has
    // come, and at 160 ms the second pour lands.
    h.advance(0.15, 0.15);
    EXPECT_EQ(h.world().tile(home).hx, 2);
    h.advance(0.01, 0.01);
    EXPECT_EQ(h.world().tile(home).hx, 3);
    EXPECT_EQ(vm.tileCommands().activePourStepIndex(), 2);
    h.advance(0.16, 0.16);
    EXPECT_EQ(h.world().tile(home).hx, 4);
    // The reserve is empty but the hold is still running here. It is the next tick, 160 ms later,
    // that finds nothing to pour and stops it with an error.
    EXPECT_EQ(h.reserve(), 0);
    h.clearRecords();
    h.advance(0.16, 0.16);
    EXPECT_FALSE(vm.tileCommands().isHoldPourActive()) << "stops at the first pour that fails";
    EXPECT_EQ(h.error(), "No Reserve HX left · Wait for next tick");
    EXPECT_EQ(vm.tileCommands().activePourStepIndex(), 0);

    // Released early: no more pours.
    h.setReserve(5);
    vm.tileCommands().beginInspectorHoldPour(home, false);
    h.advance(0.28, 0.28);
    // The first pour at 280 ms has taken the tile from 4 to 5. The full second that follows has
    // time for several more, so a timer left running would show in the tile's HX.
    vm.tileCommands().endHoldPour();
    h.advance(1.0, 0.16);
    EXPECT_EQ(h.world().tile(home).hx, 5);

    // The map's press-and-hold in quick pour pours at once, then every 160 ms until the pour that empties
    // the reserve ends quick pour.
    h.setReserve(2);
    vm.tileCommands().toggleQuickPourMode();
    // The first pour does not wait for the 280 ms delay, so the tile goes from 5 to 6 before any
    // time has passed.
    vm.tileCommands().beginMapHoldPour(home);
    EXPECT_EQ(h.world().tile(home).hx, 6);
    h.advance(0.16, 0.16);
    EXPECT_EQ(h.world().tile(home).hx, 7);
    EXPECT_EQ(h.phase(), idle);
    // In quick pour the hold ends together with the mode, on the pour that empties the reserve.
    // The inspector's hold needs one more, failing tick to end.
    EXPECT_FALSE(vm.tileCommands().isHoldPourActive());
}

// The amount sent is the smaller of the source's HX less one and the destination's headroom. From
// 5 HX to a tile with 9, a limit of 10 sends 1, and a limit of 15 sends 4, since at least one HX
// must stay behind.
TEST(GameViewModelTileCommands, SendingSupplies) {
    struct Case {
        const char* name;
        std::int64_t sourceHX;
        std::int64_t destinationHX;
        std::int64_t tileLimit;
        HexCoordinate to;
        Outcome outcome;
    };
    const Cues refused{"triggerCombatDefeat"};
    const Calls sent{"submitOptimisticEnvelope(transferFriendlyHX)"};
    const Cues marched{"playMarch", "genericHaptic"};
    const std::vector<Case> cases{
        {"sends up to the headroom", 5, 9, 10, west, {"Transferred +1 ⬡ → ", "<none>", marched, sent}},
        {"sends all but one", 5, 9, 15, west, {"Transferred +4 ⬡ → ", "<none>", marched, sent}},
        {"a 1-HX source is refused", 1, 1, 10, west,
         {"<none>", "Need at least ⬡2 HX to send supplies", refused, {}}},
        {"a full destination is refused", 5, 10, 10, west,
         {"<none>", "Destination tile at maximum capacity (⬡10)", refused, {}}},
        {"a destination that is not adjacent is ignored", 5, 1, 10, {-2, 0}, {"<none>", "<none>", {}, {}}},
        {"a destination that is not own is ignored", 5, 0, 10, east, {"<none>", "<none>", {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness h;
        // Sets the per-tile limit before the tiles are given out, as the row with limit 15 needs a
        // headroom of 6 to show that the source is what limits it.
        h.world().unlockMaxTileHXCapacity(local, c.tileLimit);
        h.own(home, local, c.sourceHX);
        // A destination with 0 HX is not given to the player, so that row tests a tile that is not
        // own.
        if (c.destinationHX > 0) h.own(c.to, local, c.destinationHX);
        h.clearRecords();
        h.vm().tileCommands().transferFriendlyHX(home, c.to);
        Outcome expected = c.outcome;
        if (!c.outcome.calls.empty())
            expected.status += std::string(shortName(h.world().tile(c.to).biome));
        expectOutcome(h, expected);
        if (!c.outcome.calls.empty()) {
            // After a transfer the selection moves on to the tile that received the HX. Rows that
            // send nothing are left out of this check.
            EXPECT_EQ(h.vm().selection().selectedCoordinate(), c.to);
        }
    }
}

TEST(GameViewModelTileCommands, ClaimingSelectsTheNewTile) {
    BoardHarness h;
    h.own(home, local, 3);
    // The banner names the biome of the claimed tile, which is looked up in the world and not
    // written into the test.
    const std::string biome(shortName(h.world().tile(east).biome));
    h.vm().tileCommands().claimWildTileFromSource(home, east);
    EXPECT_EQ(h.status(), "Captured " + biome);
    EXPECT_EQ(h.vm().selection().selectedCoordinate(), east);
    EXPECT_EQ(h.world().tile(east).ownership.ownerID(), std::optional<std::string>(local));

    // A refusal plays the defeat haptic and sound and leaves the selection.
    h.clearRecords();
    // No source is named and (9, 9) is far from the player's tiles, so the claim is refused.
    h.vm().tileCommands().claimWildTileFromSource(std::nullopt, {9, 9});
    // Only the presence of an error is checked, which leaves its wording free to change.
    EXPECT_NE(h.error(), "<none>");
    EXPECT_EQ(h.vm().selection().selectedCoordinate(), east);
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerCombatDefeat", "playDefeat"}));
    EXPECT_TRUE(h.sync->calls.empty());
}

// An attack goes out only against a hostile owner. Neutral and allied owners first raise the war
// confirmation, which remembers the faction, the source and the target so that the attack can be
// resumed, and no tile changes hands.
TEST(GameViewModelTileCommands, AttackingThroughTheWarGate) {
    struct Case {
        const char* name;
        DiplomaticRelation relation;
        std::int64_t rivalHX;
        // The chance value fed to the combat in place of a random one. With 7 HX at home, 0.0
        // against 2 HX wins and 0.999 against 10 HX loses.
        double roll;
        bool sent;
        std::optional<HexCoordinate> selected;
        // Read only for rows whose attack is sent. The value -1 means the expectation depends on
        // the combat's losses and is worked out from the world afterwards.
        std::int64_t committed;
    };
    const std::vector<Case> cases{
        {"a neutral owner asks for war first", DiplomaticRelation::neutral, 2, 0.0, false, std::nullopt, 1},
        {"an ally asks for war first", DiplomaticRelation::pact, 2, 0.0, false, std::nullopt, 1},
        {"a won attack selects the captured tile", DiplomaticRelation::hostile, 2, 0.0, true, east, 6},
        {"a lost attack selects the source again", DiplomaticRelation::hostile, 10, 0.999, true, home, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness h;
        auto& vm = h.vm();
        h.own(home, local, 7);
        // Adding the rival also sets the relation, so the attack below meets the gate in the state
        // the row asks for.
        h.addRival("rival", east, c.rivalHX, c.relation);
        *h.roll = c.roll;
        h.clearRecords();
        vm.tileCommands().attackRivalTileFromSource(home, east, std::nullopt);

        // The dialog and the sent attack exclude each other: a row has one or the other.
        EXPECT_EQ(vm.diplomacy().isShowingDeclareWarConfirmation(), !c.sent);
        EXPECT_EQ(vm.selection().selectedCoordinate(), c.selected);
        if (!c.sent) {
            EXPECT_EQ(vm.diplomacy().pendingWarDeclarationFactionID(), std::optional<std::string>("rival"));
            EXPECT_EQ(vm.diplomacy().pendingWarAttackSource(), home);
            EXPECT_EQ(vm.diplomacy().pendingWarAttackTarget(), east);
            EXPECT_EQ(h.feedback->cues, (Cues{"triggerPanelDismiss", "playTileSelect"}));
            EXPECT_TRUE(h.sync->calls.empty());
            EXPECT_EQ(h.world().tile(east).ownership.ownerID(), std::optional<std::string>("rival"));
            // The checks after this need a fought battle, which a row stopped at the gate does not
            // have.
            continue;
        }
        EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(launchTacticalAttack)"}));
        // The summary below is read through this optional, so the test stops here if no combat
        // took place.
        ASSERT_TRUE(h.world().lastCombatResolution());
        EXPECT_EQ(h.status(), h.world().lastCombatResolution()->summary);
        // After a defeat the source is selected again and commits what it has left less one, but
        // never under 1: a source reduced to 1 HX still shows 1, not 0.
        const std::int64_t expected = c.committed > 0 ? c.committed
                                                      : std::max<std::int64_t>(1, h.world().tile(home).hx - 1);
        EXPECT_EQ(vm.selection().committedHXForAttack(), expected);
    }
}

TEST(GameViewModelTileCommands, AttackingTheSelectionNeedsAnAdjacentOwnTile) {
    BoardHarness h;
    // The rival sits five hexes from the origin and the test gives the player no tile beside it,
    // so no attack source can be found.
    h.addRival("rival", {5, 0}, 2);
    h.vm().selection().selectTile({5, 0});
    h.vm().tileCommands().launchTacticalAttackOnSelectedTile();
    EXPECT_EQ(h.error(), "Attack from an adjacent hex");
    EXPECT_TRUE(h.sync->calls.empty());
}

TEST(GameViewModelTileCommands, SlingshotDrag) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 5);
    h.own(west, local, 3);
    h.addRival("rival", east, 2);

    // What a drag does depends on its target: supplies to an own neighbour, an attack on a rival
    // one, a claim on a wild one. The last two of these checks fail on distance, as (3, 0) is
    // three steps from home and (-3, 0) is two from west.
    EXPECT_TRUE(vm.tileCommands().canExecuteDragAction(home, west));
    EXPECT_TRUE(vm.tileCommands().canExecuteDragAction(home, east));
    EXPECT_TRUE(vm.tileCommands().canExecuteDragAction(home, {0, 1}));
    EXPECT_FALSE(vm.tileCommands().canExecuteDragAction(home, {3, 0}));
    EXPECT_FALSE(vm.tileCommands().canExecuteDragAction(west, {-3, 0}));
    // An own neighbour under siege takes supplies only from a source under siege too.
    h.editTile(west, [](HexTile& tile) { tile.isUnderSiege = true; });
    // Only the destination is besieged at this point. Once home is marked as well, the same drag
    // is allowed.
    EXPECT_FALSE(vm.tileCommands().canExecuteDragAction(home, west));
    h.editTile(home, [](HexTile& tile) { tile.isUnderSiege = true; });
    EXPECT_TRUE(vm.tileCommands().canExecuteDragAction(home, west));
    // The target (2, -1) is right next to this tile, so it is the single HX, which may not leave,
    // that rules the drag out and not the distance.
    h.own({1, -1}, local, 1);
    EXPECT_FALSE(vm.tileCommands().canExecuteDragAction({1, -1}, {2, -1})) << "a 1-HX source cannot act";

    // A release on a far hex that is no target only clears the drag hexes.
    vm.selection().setActiveDragSourceHex(home);
    vm.selection().setActiveDragTargetHex(HexCoordinate{3, 0});
    h.clearRecords();
    // The release checks its target again instead of relying on the drag's preview, and it clears
    // both drag hexes even when nothing is carried out.
    vm.tileCommands().executeDragAction(home, {3, 0});
    EXPECT_EQ(vm.selection().activeDragSourceHex(), std::nullopt);
    EXPECT_EQ(vm.selection().activeDragTargetHex(), std::nullopt);
    EXPECT_TRUE(h.sync->calls.empty());

    // A release on a wild neighbour claims it.
    vm.tileCommands().executeDragAction(home, {0, 1});
    // Home is still marked as under siege from the steps above, so this also shows that a siege
    // does not stop a claim.
    EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(claimWildTile)"}));
}

TEST(GameViewModelTileCommands, FirstContactPansTheCameraOnce) {
    BoardHarness h;
    auto& vm = h.vm();
    const auto trigger = vm.camera().cameraRecenterTrigger();
    // With no rival met there is nothing to show, so the call must leave the camera alone.
    vm.tileCommands().checkAndTriggerFirstContactCameraPan();
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger);

    // A rival next to the claimed tile is met.
    h.own(home, local, 4);
    // The rival at (2, 0) is two steps from home but next to east. It comes into contact through
    // the claim below and not before.
    h.addRival("rival", {2, 0}, 2, DiplomaticRelation::neutral);
    vm.tileCommands().claimWildTileFromSource(home, east);
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), (HexCoordinate{2, 0}.centerCoordinate(vm.anchorCoordinate(), 0, 0)));
    EXPECT_EQ(h.status(), "Rival spotted: rival name");
    // Showing the contact uses it up in the engine. That is why the second call finds nothing and
    // the trigger stays at one more than it was.
    EXPECT_EQ(h.world().latestFirstContactRival(), std::nullopt);
    vm.tileCommands().checkAndTriggerFirstContactCameraPan();
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 1);
}

TEST(GameViewModelTileCommands, EngineActionsTakeTheirRoad) {
    BoardHarness h;
    auto& vm = h.vm();
    // Versions are compared with this starting value, since setting up the board may have raised
    // the counter already.
    const auto version = vm.stateVersion();

    // The turn actions go straight to the dispatcher and the turn sync.
    vm.performEngineAction(GameAction::ProcessTurn{}, "Turn");
    // The list holds the turn sync and no optimistic envelope, so the two roads do not overlap.
    EXPECT_EQ(h.sync->calls, (Calls{"syncTurnAdvanceToServer"}));
    EXPECT_EQ(h.status(), "Turn");
    EXPECT_EQ(vm.stateVersion(), version + 1);

    // Every other action takes the optimistic road; a refusal plays the defeat haptic and sound.
    h.clearRecords();
    vm.performEngineAction(GameAction::ReinforceTile{local, {8, 8}, 1}, "never");
    EXPECT_NE(h.error(), "<none>");
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerCombatDefeat", "playDefeat"}));
    EXPECT_TRUE(h.sync->calls.empty());
    // Still one above the start: the refused action changed nothing, so it must not make the
    // screen refresh.
    EXPECT_EQ(vm.stateVersion(), version + 1);
}

// Counts the signals of the selection part after each step. Setters that hold plain values stay
// silent when nothing changes, so repeated clicks and other parts' sheets cause no redraw.
TEST(GameViewModelTileCommands, TheSelectionTellsEachRealChangeOnceAndNothingForOtherCommands) {
    BoardHarness h;
    auto& vm = h.vm();
    // Five HX next to a rival make the first selection a change of three things at once: the hex,
    // the source and the committed HX, which goes to 4.
    h.own(home, local, 5);
    h.addRival("rival", east, 2);
    auto& selection = vm.selection();
    // hex, attack source, committed HX, drag source, aimed shot, the selection's context
    const auto spies = watch(&selection, &SelectionPart::selectedCoordinateChanged,
                             &SelectionPart::selectedAttackSourceChanged, &SelectionPart::committedHXForAttackChanged,
                             &SelectionPart::activeDragSourceHexChanged, &SelectionPart::activeRangedTargetingChanged,
                             &SelectionPart::selectionContextChanged);
    // The numbers in a row follow the order in which the signals were listed above. The steps
    // share one board and build on each other: the clear at the end reports a drag change because
    // the step before it set a drag source.
    expectSignalsPerStep(spies,
                         {
                             {"sheets elsewhere",
                              [&] {
                                  // Opens sheets that belong to other parts, which must not reach
                                  // the selection's listeners.
                                  vm.inbox().setIsShowingInboxSheet(true);
                                  vm.diplomacy().setIsShowingDiplomacySheet(true);
                                  vm.worldHub().setIsShowingRegionSheet(true);
                              },
                              {0, 0, 0, 0, 0, 0}},
                             // The rival's tile: its own neighbour becomes the source, committing all of it but one HX.
                             {"select", [&] { selection.selectTile(east); }, {1, 1, 1, 0, 0, 2}},
                             {"the same hex again", [&] { selection.selectTile(east); }, {0, 0, 0, 0, 0, 0}},
                             {"the same source again", [&] { selection.chooseAttackSource(home); }, {0, 0, 0, 0, 0, 0}},
                             {"a stack changes the world, not the selection",
                              [&] { EXPECT_TRUE(vm.tileCommands().reinforceTile(home, 1, 0, false)); },
                              {0, 0, 0, 0, 0, -1}},
                             {"a drag, twice",
                              [&] {
                                  // The hex is assigned twice but published once, as the second
                                  // assignment repeats the first.
                                  selection.setActiveDragSourceHex(home);
                                  selection.setActiveDragSourceHex(home);
                              },
                              {0, 0, 0, 1, 0, 0}},
                             // Clearing publishes the aimed shot even when there was none, as every assignment of it.
                             {"clear", [&] { selection.clearSelection(); }, {1, 0, 0, 1, 1, -1}},
                         });
}

TEST(GameViewModelTileCommands, EachCommandTellsThePartsItChangesAndARefusalTellsNone) {
    BoardHarness h;
    auto& vm = h.vm();
    const HexCoordinate full{0, 1};
    h.own(home, local, 5);
    // Fills the tile to the capacity reported for that very tile, so it is full whatever the limit
    // happens to be.
    h.own(full, local, vm.tileCommands().maxTileHXCapacity(full));
    h.addRival("rival", east, 2, DiplomaticRelation::neutral);
    // Large enough that the refused stack below fails because the tile is full and not for want of
    // reserve.
    h.setReserve(20);
    // the board redrawn, the selected hex, the war confirmation
    auto spies = watch(&vm.tileCommands(), &TileCommandsPart::worldRedrawn);
    // The spies watch three different parts and are appended in the order of the columns below;
    // moving one means moving its column in each row.
    spies.push_back(std::make_unique<QSignalSpy>(&vm.selection(), &SelectionPart::selectedCoordinateChanged));
    spies.push_back(
        std::make_unique<QSignalSpy>(&vm.diplomacy(), &DiplomacyPart::isShowingDeclareWarConfirmationChanged));
    // The steps run in order on one board. The attack on the neutral rival stops at the
    // confirmation, so the board is not redrawn and the selection is kept, while the claim that
    // follows still has home's HX to draw on.
    expectSignalsPerStep(
        spies, {
                   {"a stack", [&] { EXPECT_TRUE(vm.tileCommands().reinforceTile(home, 1, 0, false)); }, {1, 0, 0}},
                   {"a stack on a full tile is refused",
                    [&] { EXPECT_FALSE(vm.tileCommands().reinforceTile(full, 1, 0, false)); },
                    {0, 0, 0}},
                   {"aiming from a tile without a weapon is refused",
                    [&] { vm.tileCommands().beginRangedTargeting(RangedAttackKind::mortar, home, std::nullopt); },
                    {0, 0, 0}},
                   {"an attack on a neutral owner only asks for war",
                    [&] { vm.tileCommands().attackRivalTileFromSource(home, east, std::nullopt); },
                    {0, 0, 1}},
                   {"a claim selects the new tile",
                    [&] { vm.tileCommands().claimWildTileFromSource(home, west); },
                    {-1, 1, 0}},
               });
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
