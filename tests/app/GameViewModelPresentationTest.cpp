/*
 * Feeds single presentation events to the view model's action dispatcher and checks which sound
 * and haptic cues follow and what reaches the animator. The first test runs a table of events,
 * each against a fresh harness, and compares what the recording feedback and animator collected.
 * The second builds a view model around the engine-backed animator instead and checks that an own
 * claim starts tweens. Both save the solo world before they create the view model.
 */
#include <gtest/gtest.h>

#include "GameViewModelTestSupport.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/HexInteractionStateMachine.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;
using E = GamePresentationEvent;

// Events can name this device by either of two ids. As the actor, `local` gets the cues of an own
// action while `remote` marks an echo that is dropped. As the target of an attack, a pact or a
// trade, `remote` counts as this player too.
const std::string local = GameWorldEngine::localPlayerID;
const std::string remote = "player-0a1b2c3d";  // this device on the backend (the recording sync's identity)
// Neither this id nor the next is this device, so an event between the two shows what a bystander
// sees and hears.
const std::string rival = "player-rival";
const std::string other = "ai-solaris";

// Varies only the two sides and the winner; the other numbers stay fixed, so they cannot explain a
// difference in cues. The flag is seen from the attacker: fight(rival, local, false) means this
// player held, and expects the victory cues. An empty defender stands for a wild tile.
CombatResolution fight(const std::string& attacker, std::optional<std::string> defender, bool attackerWon) {
    return CombatResolution::make(attacker, std::move(defender), {0, 0}, {1, 0}, 3, 4, 2, attackerWon, std::nullopt,
                                  0.4, {}, "");
}

// One event with its expected outcome. Rows are filled by position, so a row that sets a pour step
// must also spell out the two flags before it. A row that stops after the cues expects an
// animation without the board.
struct Row {
    const char* name;
    GamePresentationEvent event;
    // Compared as a whole list, so order and repeats count, and an empty list demands silence.
    std::vector<std::string> cues;
    // Whether the event reaches the animations at all (an echo of this device does not), and with the board.
    bool animated = true;
    // Does not simply follow whether the event is this player's: diplomacy between two others
    // still expects the board, while a trade between them does not.
    bool withTiles = false;
    // Set before the event is recorded. Step 3 turns the plain reinforcement cues into
    // playReinforceStep(3) and its matching haptic tick.
    int pourStep = 0;
    // Tells step 0 of a running pour from no pour at all: with step 0 alone the plain
    // reinforcement cues are expected, with this flag the cues for step 0.
    bool quickPour = false;
};

TEST(GameViewModelPresentation, EachEventAnimatesSoundsAndFeelsAsTheTableSays) {
    // In these shared lists the sound comes before the haptic. A row that pairs cues differently
    // spells them out, as the declared war does with playDefeat and triggerCombatVictory.
    const std::vector<std::string> generic{"genericHaptic"};
    const std::vector<std::string> victory{"playVictory", "triggerCombatVictory"};
    const std::vector<std::string> defeat{"playDefeat", "triggerCombatDefeat"};
    const std::vector<std::string> tileSelect{"playTileSelect", "genericHaptic"};
    const std::vector<std::string> treaty{"playTreatyCompletionBell", "alignmentHaptic"};
    const std::vector<std::string> delivery{"playTradeDeliveryChime", "genericHaptic"};
    // Silence says nothing about animation: an own empty yield is silent yet animated, while an
    // echo is neither heard nor animated.
    const std::vector<std::string> none{};

    // Neighbouring rows often change one input to isolate a rule. The same reinforcement of (0, 0)
    // from 1 to 2 gives the reinforcement cues for `local` and nothing for `remote`. A yield of
    // (1, 0, 0) ticks while an empty one is silent, and a shot fired by another picks its sound by
    // the kind of weapon.
    const std::vector<Row> rows{
        {"own reinforcement", E::TileReinforced{{0, 0}, local, 1, 2, 1}, {"playReinforce", "triggerReinforce"}, true, true},
        {"own pour step", E::TileReinforced{{0, 0}, local, 2, 3, 1}, {"playReinforceStep(3)", "triggerReinforcePourTick(3)"},
         true, true, 3},
        {"own quick pour at step 0", E::TileReinforced{{0, 0}, local, 2, 3, 1},
         {"playReinforceStep(0)", "triggerReinforcePourTick(0)"}, true, true, 0, true},
        {"another's reinforcement", E::TileReinforced{{5, 5}, rival, 1, 2, 1}, generic},
        {"this device's echo", E::TileReinforced{{0, 0}, remote, 1, 2, 1}, none, false},
        {"own claim", E::WildTileClaimed{HexCoordinate{0, 0}, {1, 0}, local, 1, {}}, {"playCapture", "triggerClaimWild"},
         true, true},
        {"another's claim", E::WildTileClaimed{std::nullopt, {6, 5}, rival, 1, {}}, generic},
        {"own transfer", E::FriendlyHXTransferred{{0, 0}, {1, 0}, local, 1, 2}, {"playMarch", "genericHaptic"}, true, true},
        {"another's transfer", E::FriendlyHXTransferred{{5, 5}, {6, 5}, rival, 1, 2}, generic},
        {"own attack won", E::TacticalAttackResolved{fight(local, rival, true), 2}, victory, true, true},
        {"own attack lost", E::TacticalAttackResolved{fight(local, rival, false), 2}, defeat, true, true},
        {"attacked on this device's remote identity, lost", E::TacticalAttackResolved{fight(rival, remote, true), 2},
         defeat},
        {"attacked locally, held", E::TacticalAttackResolved{fight(rival, local, false), 2}, victory},
        {"an attack on a wild tile", E::TacticalAttackResolved{fight(rival, std::nullopt, true), 2}, generic},
        {"an attack between others", E::TacticalAttackResolved{fight(rival, other, true), 2}, generic},
        {"this device's own attack echoed", E::TacticalAttackResolved{fight(remote, rival, true), 2}, none, false},
        {"own structure", E::StructureBuilt{{0, 0}, local, RegionalImprovement::market, 1},
         {"playUpgrade", "triggerConstruction"}, true, true},
        {"another's structure", E::StructureBuilt{{5, 5}, rival, RegionalImprovement::market, 1}, none},
        {"own upgrade", E::StructureUpgraded{{0, 0}, local, RegionalImprovement::market, 2}, {"playUpgrade"}, true, true},
        {"own demolition", E::StructureDemolished{{0, 0}, local, RegionalImprovement::market}, generic, true, true},
        {"HX received", E::HxSent{rival, local, 3}, delivery, true, true},
        {"HX between others", E::HxSent{rival, other, 3}, none},
        {"own settler", E::SettlerFounded{{2, 0}, local}, {"playCapture", "triggerConstruction"}, true, true},
        {"own step that claims", E::StrideStepRecorded{{1, 0}, local, true, 1},
         {"playStrideAutoClaim", "triggerStrideAutoClaimTick"}, true, true},
        {"own plain step", E::StrideStepRecorded{{1, 0}, local, false, 0}, {"playStrideStep", "triggerStrideStep"}, true,
         true},
        {"another's step", E::StrideStepRecorded{{5, 5}, rival, false, 0}, none},
        {"own yield of resources", E::YieldStreamed{{0, 0}, local, 0, ResourceBundle(1, 0, 0)},
         {"playTurnTick", "triggerTurnTick"}, true, true},
        {"own empty yield", E::YieldStreamed{{0, 0}, local, 0, {}}, none, true, true},
        {"a siphon drain", E::SiphonDrained{{1, 0}, {2, 0}, 1}, none, true, true},
        {"siege attrition", E::SiegeAttritionTicked{{{1, 0}}, 1}, none, true, true},
        {"war declared by this player", E::DiplomacyChanged{local, rival, DiplomaticRelation::hostile},
         {"playDefeat", "triggerCombatVictory"}, true, true},
        {"a pact with this device's remote identity", E::DiplomacyChanged{rival, remote, DiplomaticRelation::pact},
         treaty, true, true},
        {"a coalition with the local player", E::DiplomacyChanged{rival, local, DiplomaticRelation::coalitionAlly},
         treaty, true, true},
        {"peace with the local player", E::DiplomacyChanged{rival, local, DiplomaticRelation::neutral}, tileSelect, true,
         true},
        {"trade partners with the local player", E::DiplomacyChanged{rival, local, DiplomaticRelation::tradePartner},
         tileSelect, true, true},
        {"diplomacy between others", E::DiplomacyChanged{rival, other, DiplomaticRelation::hostile}, none, true, true},
        {"a quest completed", E::QuestCompleted{"q", "Quest", 3}, {"playVictory", "triggerClaimWild"}, true, true},
        {"own hive pulse", E::HivePulseTriggered{{0, 0}, local, HivePulseVariant::bomb, {}}, none, true, true},
        {"own ranged shot", E::RangedAttackFired{RangedAttackKind::mortar, {0, 0}, {3, 0}, {}, {}, local, 2}, none, true,
         true},
        {"a beam fired by another",
         E::RangedAttackFired{RangedAttackKind::directionalBeam, {5, 5}, {0, 0}, {}, {}, rival, 2},
         {"playBeamDischarge", "triggerCombatDefeat"}},
        {"a blast beam fired by another",
         E::RangedAttackFired{RangedAttackKind::directionalBeamExplode, {5, 5}, {0, 0}, {}, {}, rival, 2},
         {"playBlastBeamDischarge", "triggerCombatDefeat"}},
        {"a mortar fired by another", E::RangedAttackFired{RangedAttackKind::mortar, {5, 5}, {0, 0}, {}, {}, rival, 2},
         {"playMortarImpact", "triggerCombatDefeat"}},
        {"a mine under the local player", E::MineTriggered{{1, 0}, rival, local, 2}, none, true, true},
        {"a mine between others", E::MineTriggered{{5, 5}, rival, other, 2}, none},
        {"troops lent to the local player", E::AlliedTroopsLoaned{rival, local, {5, 5}, {1, 0}, 2}, tileSelect, true,
         true},
        {"troops lent between others", E::AlliedTroopsLoaned{rival, other, {5, 5}, {6, 5}, 2}, tileSelect},
        {"troops recalled by another", E::AlliedTroopsRecalled{"loan", rival, {1, 0}, 2}, tileSelect},
        {"own troops recalled", E::AlliedTroopsRecalled{"loan", local, {5, 5}, 2}, tileSelect, true, true},
        {"a trade accepted by this device's remote identity",
         E::TileTradeUpdated{"offer", rival, remote, {5, 5}, std::nullopt, TileTradeOfferStatus::accepted}, treaty},
        {"own trade proposed",
         E::TileTradeUpdated{"offer", local, rival, {1, 0}, std::nullopt, TileTradeOfferStatus::pending}, tileSelect,
         true, true},
        {"a trade between others accepted",
         E::TileTradeUpdated{"offer", rival, other, {5, 5}, std::nullopt, TileTradeOfferStatus::accepted}, tileSelect},
        {"a route cycle to this device's remote identity", E::TradeRouteCycleExecuted{"route", rival, remote, {}, {}},
         delivery, true, true},
        {"a route cycle between others", E::TradeRouteCycleExecuted{"route", rival, other, {}, {}}, none, true, true},
    };

    // The harness is rebuilt for each row, so a pour step, quick pour or recorded event cannot
    // leak into the next one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ViewModelHarness harness;
        harness.saveSoloWorld();
        auto& vm = harness.start();
        // Drops cues from starting up. The animator's list is not cleared, so the count below also
        // requires that starting applied no event.
        harness.feedback->cues.clear();
        vm.tileCommands().setActivePourStepIndex(row.pourStep);
        if (row.quickPour) {
            // If quick pour did not switch on, this row would look just like a plain reinforcement
            // at step 0.
            ASSERT_TRUE(vm.interactionStateMachine().toggleQuickPour(true));
        }

        // The checks follow directly, with no scheduler step between, so cues and animation must
        // both happen before this call returns.
        vm.actionDispatcher().recordPresentationEvent(row.event);

        EXPECT_EQ(harness.feedback->cues, row.cues);
        // Guards the front() below. A failed assertion returns from the whole test, so the
        // remaining rows do not run either.
        ASSERT_EQ(harness.animator->appliedEvents.size(), row.animated ? 1u : 0u);
        if (!row.animated) continue;
        const auto& applied = harness.animator->appliedEvents.front();
        EXPECT_EQ(applied.event, row.event);
        EXPECT_EQ(applied.localPlayerID, local);
        EXPECT_EQ(applied.remotePlayerID, std::optional<std::string>(remote));
        // Taken from the view model rather than written as a literal, so the check holds wherever
        // the saved world puts the home base.
        EXPECT_EQ(applied.homeBaseCoordinate, vm.localPlayer().homeBaseCoordinate);
        EXPECT_EQ(applied.hadCurrentTiles, row.withTiles);
        // The animator carries the id itself, apart from the copy passed along with the event.
        EXPECT_EQ(harness.animator->localPlayerID, local);
    }
}

// The program's animator is the diorama's animation engine: an own claim starts its effects.
TEST(GameViewModelPresentation, TheProgramAnimatesThroughTheDioramaEngine) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto environment = harness.environment();
    // The factory must be replaced before the view model is constructed, which is why this test
    // does not use start(). The lambda captures its own copy of the scheduler handle.
    environment.makeAnimator = [scheduler = harness.scheduler] {
        return std::make_unique<EngineDioramaAnimator>(scheduler);
    };
    // Declared after the harness, so it is destroyed first, while the harness it was built from
    // still exists.
    GameViewModel vm(harness.engine, ViewModelHarness::mockClient(), environment);
    DioramaAnimationEngine* engine = vm.dioramaAnimationEngine().animationEngine();
    ASSERT_NE(engine, nullptr);
    // An idle baseline: without it, the tweens found at the end could have come from starting up
    // rather than from the claim.
    EXPECT_FALSE(engine->isAmbientLoopRunning());
    EXPECT_FALSE(engine->hasActiveTweens());

    vm.actionDispatcher().recordPresentationEvent(E::WildTileClaimed{HexCoordinate{0, 0}, {1, 0}, local, 1, {}});
    EXPECT_EQ(engine->localPlayerID, local);
    EXPECT_TRUE(engine->hasActiveTweens());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
