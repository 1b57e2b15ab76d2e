/*
 * Runs view model commands against a small test board and checks what comes out of them: ranged
 * fire, aiming, hive pulses, siphons, building, respawning, stepping through suggested moves, and
 * calls made by name. A test usually sets tile ownership and HX through a harness, issues a
 * command, then reads back the world, selection, phase, banner text, sync calls and feedback cues.
 * The harness keeps recording across calls, so tests clear the records between setup and the
 * command whose effects they compare exactly. Steps within a test often build on the state left by
 * earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;

// The two hexes are neighbours. Tests use east as the nearest tile that the local player doesn't
// own unless a test says otherwise.
const HexCoordinate home{0, 0}, east{1, 0};

// An own weapon tile at home and an enemy tile `distance` hexes east of it.
struct WeaponHarness : BoardHarness {
    // The tile is owned before its structure is set, and the rival goes in after that. The records
    // are cleared last, so a test sees just the cues, calls and messages of its own commands.
    WeaponHarness(RegionalImprovement structure, std::int64_t tier, std::int64_t hx, std::int64_t distance = 2) {
        own(home, local, hx);
        editTile(home, [&](HexTile& tile) {
            tile.improvement = structure;
            tile.structureTier = tier;
        });
        target = {distance, 0};
        addRival("rival", target, 3);
        clearRecords();
    }
    // Set from the distance in the constructor. Tests use it both as the hex to fire at and as the
    // expected entry in the target lists.
    HexCoordinate target;
};

// Kind depends on structure, tier and HX together. A tier 2 beam gives the plain beam and tier 3
// the exploding one, while artillery with 5 HX gives a mortar but with 1 HX gives nothing, because
// one HX has to stay behind.
TEST(GameViewModelWeapons, DirectFireTakesItsKindFromTheStructure) {
    struct Case {
        RegionalImprovement structure;
        std::int64_t tier;
        std::int64_t hx;
        std::optional<RangedAttackKind> kind;
    };
    // Neighbouring rows differ in one thing where possible: the beam rows in tier, the artillery
    // rows in HX. The market row has HX to spare, so its missing weapon is what rules it out.
    const std::vector<Case> cases{
        {RegionalImprovement::beam, 2, 5, RangedAttackKind::directionalBeam},
        {RegionalImprovement::beam, 3, 5, RangedAttackKind::directionalBeamExplode},
        {RegionalImprovement::artillery, 1, 5, RangedAttackKind::mortar},
        {RegionalImprovement::artillery, 1, 1, std::nullopt},
        {RegionalImprovement::market, 1, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.structure)) + " tier " + std::to_string(c.tier));
        // A fresh harness per row keeps a row's tiles and records from leaking into the next.
        WeaponHarness h(c.structure, c.tier, c.hx);
        const auto spec = h.vm().tileCommands().directRangedSpec(home);
        // Stops the test on a mismatch, so past the check below both optionals hold a value and
        // can be dereferenced.
        ASSERT_EQ(spec.has_value(), c.kind.has_value());
        if (!spec) continue;
        EXPECT_EQ(spec->kind, *c.kind);
        EXPECT_EQ(spec->validTargets, (std::set<HexCoordinate>{h.target}));
    }
}

// The amount is worked out from the stack, not passed in: 5 HX at home fires 4, and 4 HX fires 3.
// The kind picks the banner text and the launch cues.
TEST(GameViewModelWeapons, ADirectShotCommitsAllButOneAndCuesByKind) {
    {
        WeaponHarness h(RegionalImprovement::artillery, 1, 5);
        h.vm().tileCommands().executeDirectRangedAttack(home, h.target, RangedAttackKind::mortar);
        EXPECT_EQ(h.status(), "☄️ Mortar fired -4 HX at Hex(2, 0)!");
        // Comparing the whole list shows that one shot sends one envelope and nothing else.
        EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(launchRangedAttack)"}));
        EXPECT_EQ(h.vm().selection().selectedCoordinate(), home);
        EXPECT_EQ(h.phase(), inspecting(home));
        // Guards the iterator arithmetic below, since end() - 2 is undefined on a shorter list.
        ASSERT_GE(h.feedback->cues.size(), 2u);
        // Just the last two cues are compared, so cues recorded before the launch don't matter
        // here.
        const Cues last2(h.feedback->cues.end() - 2, h.feedback->cues.end());
        EXPECT_EQ(last2, (Cues{"playMortarLaunch", "playMortarArcAndImpactHaptic"}));
        // The impact follows 0.42 s later, once.
        h.clearRecords();
        // Stops just short of the delay. The next step brings the total to 0.43 s, past 0.42 s,
        // and the extra second after it would reveal a repeated impact.
        h.advance(0.41, 0.41);
        EXPECT_TRUE(h.feedback->cues.empty());
        h.advance(0.02, 0.02);
        h.advance(1.0, 1.0);
        EXPECT_EQ(h.feedback->cues, (Cues{"playMortarImpact"}));
    }
    {
        WeaponHarness h(RegionalImprovement::beam, 3, 4);
        h.vm().tileCommands().executeDirectRangedAttack(home, h.target, RangedAttackKind::directionalBeamExplode);
        EXPECT_EQ(h.status(), "💥 Blast Beam fired -3 HX at Hex(2, 0)!");
        const Cues last2(h.feedback->cues.end() - 2, h.feedback->cues.end());
        EXPECT_EQ(last2, (Cues{"playBlastBeamDischarge", "playBlastBeamDischargeHaptic"}));
    }
    {
        // A 1-HX source does nothing and shows nothing.
        WeaponHarness h(RegionalImprovement::artillery, 1, 1);
        // All but one of 1 HX is 0, so there is nothing to commit and the command ends before any
        // banner, call or cue.
        h.vm().tileCommands().executeDirectRangedAttack(home, h.target, RangedAttackKind::mortar);
        EXPECT_EQ(h.status(), "<none>");
        EXPECT_TRUE(h.sync->calls.empty());
        EXPECT_TRUE(h.feedback->cues.empty());
    }
}

TEST(GameViewModelWeapons, AimingOpensFiresAndCancels) {
    WeaponHarness h(RegionalImprovement::beam, 1, 5);
    auto& vm = h.vm();

    // Refusals open no aim.
    vm.tileCommands().beginRangedTargeting(RangedAttackKind::mortar, home, std::nullopt);
    // Home does have a beam, but a mortar was asked for. The refusal is about the structure not
    // matching the requested kind.
    EXPECT_EQ(h.error(), "Requires a Beam or Artillery structure");
    EXPECT_EQ(vm.selection().activeRangedTargeting(), std::nullopt);
    // A second beam with enough HX but no enemy it can reach, so this refusal comes from the
    // target search and not from the structure check.
    h.own({0, 3}, local, 5);
    h.editTile({0, 3}, [](HexTile& tile) { tile.improvement = RegionalImprovement::beam; });
    h.clearRecords();
    vm.tileCommands().beginRangedTargeting(RangedAttackKind::directionalBeam, HexCoordinate{0, 3}, std::nullopt);
    EXPECT_EQ(h.error(), "No hostile targets in range for Beam");
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerCombatDefeat"}));
    EXPECT_EQ(vm.selection().activeRangedTargeting(), std::nullopt);

    // From the selection, with all but one HX.
    vm.selection().selectTile(home);
    // Taken after the selection, so the difference checked below belongs to opening the aim alone.
    const auto version = vm.stateVersion();
    // With no source given the selected tile is used, and with no amount the session takes all but
    // one of the stack: 5 - 1 = 4.
    vm.tileCommands().beginRangedTargeting(RangedAttackKind::directionalBeam, std::nullopt, std::nullopt);
    ASSERT_TRUE(vm.selection().activeRangedTargeting());
    EXPECT_EQ(*vm.selection().activeRangedTargeting(),
              (RangedTargetingSession{home, RangedAttackKind::directionalBeam, 4, {h.target}}));
    EXPECT_EQ(h.phase(), HexGesturePhase(hex_gesture_phase::RangedTargeting{home}));
    EXPECT_EQ(h.status(), "⚡️ Tap a highlighted orange target (1 in range)");
    // Opening an aim raises the version by exactly two. A change that adds or drops a state
    // notification on this path fails here.
    EXPECT_EQ(vm.stateVersion(), version + 2);

    // A tap elsewhere cancels the aim and leaves the weapon ready; a tap on the weapon ends there.
    vm.handleHexTap(home);
    EXPECT_EQ(vm.selection().activeRangedTargeting(), std::nullopt);
    EXPECT_EQ(h.phase(), commandReady(home));
    EXPECT_TRUE(h.sync->calls.empty());

    // A tap on a neighbour that is no target cancels and then acts from the ready weapon: a claim.
    vm.tileCommands().beginRangedTargeting(RangedAttackKind::directionalBeam, std::nullopt, std::nullopt);
    // One tap does both steps: it drops the aim, then is handled again as an ordinary tap from the
    // ready weapon at home.
    vm.handleHexTap({0, 1});
    EXPECT_EQ(vm.selection().activeRangedTargeting(), std::nullopt);
    EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(claimWildTile)"}));

    // A tap on a highlighted target fires, and the source stays ready while it holds 2 HX or more.
    h.own(home, local, 5);
    vm.selection().selectTile(home);
    // An explicit amount replaces the default. Firing 2 of 5 HX leaves 3, which is enough for the
    // source to stay ready, as the phase check at the end expects.
    vm.tileCommands().beginRangedTargeting(RangedAttackKind::directionalBeam, std::nullopt, 2);
    h.clearRecords();
    vm.handleHexTap(h.target);
    EXPECT_EQ(vm.selection().activeRangedTargeting(), std::nullopt);
    EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(launchRangedAttack)"}));
    EXPECT_EQ(h.status(), "⚡️ Beam struck Hex(2, 0)!");
    EXPECT_EQ(h.phase(), commandReady(home));
}

// The HX needed differs by variant: at 2 HX raiseHive is allowed and bomb is not, and at 3 HX bomb
// and mine are allowed too.
TEST(GameViewModelWeapons, HivePulseChecks) {
    BoardHarness h;
    auto& vm = h.vm();
    // Ample resources, so the refusals below come from the tile or the reserve and not from a
    // shortage of these.
    h.world().grantResources(ResourceBundle(100, 100, 100), local);
    h.own(home, local, 2);
    EXPECT_FALSE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::bomb, home));
    EXPECT_TRUE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::raiseHive, home));
    h.own(home, local, 3);
    EXPECT_TRUE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::bomb, home));
    EXPECT_TRUE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::mine, home));
    // A default trap state counts as a trap. The mine was allowed a moment ago on the same stack,
    // so the trap alone now blocks it.
    h.editTile(home, [](HexTile& tile) { tile.trap = TileTrapState{}; });
    EXPECT_FALSE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::mine, home));
    EXPECT_FALSE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::raiseHive, east)) << "not own";
    h.setReserve(-1);
    EXPECT_FALSE(vm.tileCommands().canTriggerHivePulse(HivePulseVariant::raiseHive, home)) << "reserve in debt";
}

// Lower case input is accepted and stored in upper case, so "ne" becomes "NE". A name that isn't a
// valid direction, such as "N", leaves the tile unchanged and sends nothing.
TEST(GameViewModelWeapons, SiphonDirections) {
    struct Case {
        const char* direction;
        Calls calls;
        // Holds the expected tile value and also decides whether a banner is expected. Without a
        // value, the tile must have no direction set.
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases{
        {"ne", {"submitOptimisticEnvelope(activateSiphon)"}, "NE"},
        {"SW", {"submitOptimisticEnvelope(activateSiphon)"}, "SW"},
        {"N", {}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        BoardHarness h;
        h.own(home, local, 3);
        h.editTile(home, [](HexTile& tile) { tile.improvement = RegionalImprovement::siphon; });
        h.clearRecords();
        h.vm().tileCommands().setSiphonDirection(c.direction, home);
        EXPECT_EQ(h.sync->calls, c.calls);
        EXPECT_EQ(h.world().tile(home).siphonPreferredDirection, c.stored);
        if (c.stored) {
            EXPECT_EQ(h.status(), "🩸 Siphon focused toward " + *c.stored);
        }
    }
}

TEST(GameViewModelWeapons, StructuresAndRefusals) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 10);
    h.setReserve(50);
    vm.selection().selectTile(home);
    h.clearRecords();
    vm.tileCommands().buildImprovementOnSelectedTile(RegionalImprovement::market);
    // The demolition below needs the market to stand, so a failed build stops the test here and
    // prints the refusal message.
    ASSERT_EQ(h.world().tile(home).improvement, RegionalImprovement::market) << h.error();
    EXPECT_EQ(h.status(), "Built Market (Tier 1)");
    vm.tileCommands().demolishStructureOnSelectedTile();
    EXPECT_EQ(h.world().tile(home).improvement, std::nullopt);
    EXPECT_EQ(h.status(), "Demolished Market");

    // Nothing to demolish: nothing sent. A refused build: its message, the defeat cues.
    h.clearRecords();
    vm.tileCommands().demolishStructureOnSelectedTile();
    EXPECT_TRUE(h.sync->calls.empty());
    // The player doesn't own east, so the build there is refused. Clearing the records after the
    // selection keeps its cues out of the exact list checked below.
    vm.selection().selectTile(east);
    h.clearRecords();
    vm.tileCommands().buildImprovementOnSelectedTile(RegionalImprovement::market);
    EXPECT_NE(h.error(), "<none>");
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerCombatDefeat", "playDefeat"}));
    EXPECT_TRUE(h.sync->calls.empty());
}

TEST(GameViewModelWeapons, WipedOutAndRespawn) {
    BoardHarness h;
    auto& vm = h.vm();
    EXPECT_FALSE(vm.tileCommands().isPlayerWipedOut());
    // Home is the player's sole tile on this board, so making it wild is enough to wipe the player
    // out.
    h.editTile(home, [](HexTile& tile) { tile.ownership = TileOwnership::wild(); });
    EXPECT_TRUE(vm.tileCommands().isPlayerWipedOut());

    // The trap-free respawn goes around the dispatcher and tells the server of the new base.
    h.clearRecords();
    vm.tileCommands().executeTrapFreeRespawn({4, 0});
    // The haptic comes first, before the outcome is known, which is why the refused respawn
    // further down records it too.
    EXPECT_EQ(h.feedback->cues.front(), "triggerReinforce");
    ASSERT_EQ(h.error(), "<none>");
    EXPECT_EQ(h.status(), "Respawned · +5 HX · 60m shield");
    EXPECT_EQ(vm.selection().selectedCoordinate(), (HexCoordinate{4, 0}));
    EXPECT_EQ(h.world().tile({4, 0}).ownership.ownerID(), std::optional<std::string>(local));
    EXPECT_EQ(h.sync->calls, (Calls{"syncPlacedHomeBaseToServer"}));
    // Owning a tile again ends the wiped-out state, and that is what makes the second respawn
    // fail.
    EXPECT_FALSE(vm.tileCommands().isPlayerWipedOut());

    // Refused (the player is no longer wiped out): the message, and only the haptic that came first.
    h.clearRecords();
    vm.tileCommands().executeTrapFreeRespawn({8, 0});
    EXPECT_NE(h.error(), "<none>");
    EXPECT_EQ(h.feedback->cues, (Cues{"triggerReinforce"}));
    EXPECT_TRUE(h.sync->calls.empty());
}

TEST(GameViewModelWeapons, BeforeAHomeBaseNobodyIsWipedOutAndEveryTileIsActionable) {
    ViewModelHarness h;
    auto& vm = h.start();
    ASSERT_TRUE(vm.isPlacingHomeBase());
    EXPECT_FALSE(vm.tileCommands().isPlayerWipedOut());
    // An arbitrary hex away from the origin. While the base is being placed, the usual rule of
    // being near an own tile doesn't apply.
    EXPECT_TRUE(vm.tileCommands().isTileActionable({7, 7}));
    EXPECT_TRUE(vm.availableTacticalMoves().empty());
}

// Own tiles and tiles next to them are actionable. The rival at {1, 0} borders home and passes,
// while the one at {5, 0} is out of reach, so being hostile is not enough.
TEST(GameViewModelWeapons, ActionableTiles) {
    BoardHarness h;
    auto& vm = h.vm();
    h.addRival("rival", east, 2);
    h.addRival("far", {5, 0}, 2);
    EXPECT_TRUE(vm.tileCommands().isTileActionable(home));
    EXPECT_TRUE(vm.tileCommands().isTileActionable(east));
    EXPECT_FALSE(vm.tileCommands().isTileActionable({5, 0}));
    EXPECT_FALSE(vm.tileCommands().isTileActionable({2, 0})) << "a wild tile two hexes from the nearest own tile";
}

TEST(GameViewModelNextMove, CyclingWrapsAndFollowsTheList) {
    BoardHarness h;
    auto& vm = h.vm();
    // The tiles lie four hexes apart, so none borders another, and 3 HX on each gives one
    // suggested move per tile.
    for (const HexCoordinate at : {HexCoordinate{0, 0}, HexCoordinate{4, 0}, HexCoordinate{8, 0}})
        h.own(at, local, 3);
    const auto moves = vm.availableTacticalMoves();
    ASSERT_EQ(moves.size(), 3u);
    // Source and target are the same hex in these moves, so the selected tile can be compared with
    // the target below.
    for (const auto& move : moves) EXPECT_EQ(move.source, std::optional<HexCoordinate>(move.target));

    std::vector<HexCoordinate> visited;
    const auto trigger = vm.camera().cameraRecenterTrigger();
    // Four presses on three moves visit 0, 1, 2 and then 0 again, which shows the wrap.
    for (int press = 0; press < 4; ++press) {
        vm.cycleToNextAvailableMove();
        visited.push_back(*vm.selection().selectedCoordinate());
    }
    EXPECT_EQ(visited, (std::vector<HexCoordinate>{moves[0].target, moves[1].target, moves[2].target,
                                                   moves[0].target}));
    EXPECT_EQ(vm.camera().cameraRecenterTrigger(), trigger + 4);
    EXPECT_EQ(vm.camera().cameraTargetCoordinate(), moves[0].target.centerCoordinate(vm.anchorCoordinate(), 0, 0));
    EXPECT_EQ(h.phase(), commandReady(moves[0].target));

    // Two presses more point at index 2; when the list shrinks to two, the next press wraps to the first.
    vm.cycleToNextAvailableMove();
    vm.cycleToNextAvailableMove();
    // The stored index is that of the next move, not the one just shown. Four presses left it at
    // 1, and two more visit 1 and 2 and wrap it to 0.
    ASSERT_EQ(vm.selection().currentNextMoveIndex(), 0);
    vm.cycleToNextAvailableMove();
    vm.cycleToNextAvailableMove();
    ASSERT_EQ(vm.selection().currentNextMoveIndex(), 2);
    // A tile with 1 HX offers no move, so the list drops to two entries while the stored index is
    // still 2, past its end. The next press must restart at 0 and leave the index at 1.
    h.own({8, 0}, local, 1);
    vm.cycleToNextAvailableMove();
    EXPECT_EQ(vm.selection().selectedCoordinate(), moves[0].target);
    EXPECT_EQ(vm.selection().currentNextMoveIndex(), 1);

    // No moves: nothing happens.
    h.own({0, 0}, local, 1);
    h.own({4, 0}, local, 1);
    const auto selected = vm.selection().selectedCoordinate();
    vm.cycleToNextAvailableMove();
    EXPECT_EQ(vm.selection().selectedCoordinate(), selected);
    // A press on an empty list changes neither the selection nor the index, so cycling does not
    // divide by or index into zero entries.
    EXPECT_EQ(vm.selection().currentNextMoveIndex(), 1);
}

TEST(GameViewModelNextMove, TheDockButtonWalksWhenThereIsNothingToDo) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 1);
    ASSERT_FALSE(vm.hasAvailableMoves());
    // Without moves the button acts as a switch: the first tap starts the stride and the second
    // ends it.
    vm.handleNextOrStrideTap();
    EXPECT_TRUE(vm.walking().isStrideActive());
    vm.handleNextOrStrideTap();
    EXPECT_FALSE(vm.walking().isStrideActive());

    // With a suggested move the button takes it instead.
    h.own(home, local, 3);
    // Home now has HX to spare, so the same tap selects it and leaves the stride off.
    vm.handleNextOrStrideTap();
    EXPECT_FALSE(vm.walking().isStrideActive());
    EXPECT_EQ(vm.selection().selectedCoordinate(), home);
}

// The screens call the commands by name, with hexes as q and r and kinds by their raw values.
TEST(GameViewModelQmlCommands, CommandsAreReachableByNameWithRawValues) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own(home, local, 10);
    h.setReserve(50);
    // invokeMethod returns false when no invokable method matches the name and argument types, so
    // the assertion guards the signature the screens rely on.
    ASSERT_TRUE(QMetaObject::invokeMethod(&vm.selection(), "selectTile", Q_ARG(int, 0), Q_ARG(int, 0)));
    EXPECT_EQ(vm.selection().selectedCoordinate(), home);

    // An unknown structure name does nothing; a known one builds.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&vm.tileCommands(), "buildImprovementOnSelectedTile", Q_ARG(QString, "Watchtower")));
    // The call itself succeeds, because the method exists. The unknown name is dropped inside it,
    // before anything is sent.
    EXPECT_TRUE(h.sync->calls.empty());
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&vm.tileCommands(), "buildImprovementOnSelectedTile", Q_ARG(QString, "Artillery")));
    EXPECT_EQ(h.world().tile(home).improvement, RegionalImprovement::artillery) << h.error();

    h.addRival("rival", {2, 0}, 2);
    h.editTile(home, [](HexTile& tile) { tile.hx = 5; }); // building took HX off the stack
    QVariant spec;
    ASSERT_TRUE(QMetaObject::invokeMethod(&vm.tileCommands(), "directRangedSpec", Q_RETURN_ARG(QVariant, spec),
                                          Q_ARG(int, 0), Q_ARG(int, 0)));
    ASSERT_TRUE(spec.isValid());
    // The map carries the raw value of the mortar kind, which differs from its enumerator name.
    // Screens that compare kinds depend on this exact text.
    EXPECT_EQ(spec.toMap().value("kind").toString(), QString("Catapult / Mortar"));
    EXPECT_EQ(spec.toMap().value("validTargets").toList().size(), 1);

    int capacity = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(&vm.tileCommands(), "remainingHXCapacity", Q_RETURN_ARG(int, capacity),
                                          Q_ARG(int, 0), Q_ARG(int, 0)));
    // Compares the named call with the same figure worked out from the C++ side: the tile's
    // maximum less the HX it holds.
    EXPECT_EQ(capacity, vm.tileCommands().maxTileHXCapacity(home) - h.world().tile(home).hx);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
