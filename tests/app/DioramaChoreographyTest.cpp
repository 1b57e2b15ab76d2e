/*
 * Checks how the engine turns each presentation event into effects, and how that fits with the
 * board diff that follows. An event is applied to an engine whose baseline is the before board,
 * mostly together with the after board; the running effects, the stamped hexes and the changed
 * baseline entries are then compared as text. Stamps and copied entries are what keep the next
 * sync from animating the same change twice. Tables of rows share one engine, so each row starts
 * with resetBaseline, which clears effects, springs and stamps left by the row before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "DioramaTestSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace diorama_test;
using E = GamePresentationEvent;

// Passed to the engine as the home base. It lies on neither board, so effects at (5,5) can only
// come from events that are shown at home, such as HX sent or a completed quest.
const HexCoordinate home{5, 5};

// The board before the event (the diff baseline) and after it.
TileMap beforeBoard() {
    // The two boards hold the same six hexes, so a row's start height can be looked up here and
    // its end height in the board below.
    return board({tile({0, 0}, local, 5), tile({1, 0}, local, 3), tile({2, 0}, std::nullopt, 0),
                  tile({0, 1}, rival, 4), tile({1, 1}, local, 2), tile({3, 0}, rival, 6)});
}
// Four hexes differ from before: (0,0) falls from 5 to 2, (1,0) rises from 3 to 6, (2,0) turns
// from wild to local with 3, and (0,1) falls from 4 to 1. One board serves all rows, so an event
// need not match it, and a row can show whether a height came from the event or from the board.
TileMap afterBoard() {
    return board({tile({0, 0}, local, 2), tile({1, 0}, local, 6), tile({2, 0}, local, 3), tile({0, 1}, rival, 1),
                  tile({1, 1}, local, 2), tile({3, 0}, rival, 6)});
}

// Fills in just the fields listed here and leaves the rest at their defaults. The attacker is the
// local player in all uses, so the rows vary only in the hexes, the HX and the result.
CombatResolution resolution(HexCoordinate source, HexCoordinate target, std::int64_t committed, bool won) {
    CombatResolution r;
    r.attackerID = local;
    r.sourceTile = source;
    r.targetTile = target;
    r.committedHX = committed;
    r.attackerWon = won;
    return r;
}

// Holds both boards along with the engine, so that outcome can tell what an event changed in the
// baseline. A test that resets to a board other than the member before would make that comparison
// wrong.
struct DioramaChoreography : ::testing::Test {
    // Time moves only when a test advances this clock, so effects and stamps are read exactly as
    // the event left them.
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    // Takes the clock in its constructor and so has to be declared after it.
    DioramaAnimationEngine engine{false, clock, std::make_shared<SeededRandomSource>(3)};
    TileMap before = beforeBoard();
    TileMap after = afterBoard();

    // Effects and springs, then the stamped hexes, then every baseline entry the event changed.
    std::vector<std::string> outcome() {
        // Reads the state without changing it, so it can be called after each event. The order of
        // the parts matters, because the expected lists are compared as one joined string.
        auto lines = effects(engine);
        // Events such as HX sent stamp nothing; then the line is left out instead of being printed
        // with an empty list.
        const auto marked = Access::marked(engine);
        if (!marked.empty()) lines.push_back("marked " + hexes(marked));
        // Taking the hexes from both boards would also catch one that an event added or removed,
        // and the set puts the lines in a fixed order. Hexes on neither board are not looked at:
        // the siege row stamps (4,0), but no baseline line could appear for it.
        std::set<HexCoordinate> all;
        for (const auto& [c, t] : before) all.insert(c);
        for (const auto& [c, t] : after) all.insert(c);
        for (const auto& c : all) {
            // Has to be written the same way as the engine's entry is, as owner:HX with wild for
            // no owner and - for an absent hex. Any difference in form would report each hex as
            // changed.
            const auto was = before.count(c) ? (before.at(c).ownership.ownerID().value_or("wild") + ":" +
                                                std::to_string(before.at(c).hx))
                                             : std::string("-");
            const auto now = Access::baseline(engine, c);
            // Only changes are listed. A hex copied with the values it already had leaves no
            // trace, which is why (1,1), with 2 HX on both boards, can be stamped without a
            // baseline line.
            if (now != was) lines.push_back("baseline " + hex(c) + " " + now);
        }
        return lines;
    }
};

// One event with everything it should leave behind. Without a board the engine has only the event
// and its baseline to work from, and can copy nothing into that baseline.
struct Row {
    std::string name;
    GamePresentationEvent event;
    bool withBoard;
    std::vector<std::string> expected;
};

// Goes through the event kinds in the order of the variant and checks effects, stamps and baseline
// for each. Kinds that show nothing have rows too, so an effect added by accident would be
// noticed.
TEST_F(DioramaChoreography, EveryEventCase) {
    // Built with the bundle's own text, so the row checks that the summary is shown after a plus
    // sign and does not depend on its wording.
    const std::string wood3 = "+" + ResourceBundle(3, 0, 0).summaryText();
    // Start heights are not always the baseline's. In the siphon row the drained hex has 1 HX on
    // the new board and lost 2, so its spring starts at 3, although the baseline says 4. In the
    // siege row (3,0) has 6 left after losing 1 and starts at 7. End heights may come from the
    // event: a claim with 0 HX is raised to 1 in text and spring, while the board has 3.
    const std::vector<Row> rows{
        // 0 tileReinforced
        {"own reinforcement", E::TileReinforced{{1, 0}, local, 3, 6, 3}, true,
         {"shockwave (1,0) #00E5FF 0.55", "text (1,0) \"+3 ⬡\" #00E5FF seed 0 1.15", "spring (1,0) 3->6 v1.1",
          "marked [(1,0)]", "baseline (1,0) player-local:6"}},
        {"reinforcement under the multiplayer id is own", E::TileReinforced{{1, 0}, remote, 3, 6, 3}, true,
         {"shockwave (1,0) #00E5FF 0.55", "text (1,0) \"+3 ⬡\" #00E5FF seed 0 1.15", "spring (1,0) 3->6 v1.1",
          "marked [(1,0)]", "baseline (1,0) player-local:6"}},
        {"foreign loss", E::TileReinforced{{0, 1}, rival, 4, 1, -3}, true,
         {"text (0,1) \"-3 ⬡\" #E63946 seed 0 1.15", "spring (0,1) 4->1 v-0.6", "marked [(0,1)]",
          "baseline (0,1) rival-1:1"}},
        {"foreign gain is red", E::TileReinforced{{0, 1}, rival, 4, 1, 2}, true,
         {"shockwave (0,1) #E63946 0.55", "text (0,1) \"+2 ⬡\" #E63946 seed 0 1.15", "spring (0,1) 4->1 v1.1",
          "marked [(0,1)]", "baseline (0,1) rival-1:1"}},
        {"no change moves only the spring", E::TileReinforced{{1, 1}, local, 2, 2, 0}, true,
         {"spring (1,1) 2->2 v-0.6", "marked [(1,1)]"}},
        // 1 wildTileClaimed
        {"own claim with a source", E::WildTileClaimed{HexCoordinate{0, 0}, {2, 0}, local, 3, {}}, true,
         {"projectile (0,0)->(2,0) claim 3 #00E5FF 0.42", "shockwave (2,0) #00E5FF 0.55",
          "text (2,0) \"+3 ⬡\" #00E5FF seed 0 1.15", "spring (0,0) 5->2 v0", "spring (2,0) 0->3 v1.2",
          "marked [(0,0) (2,0)]", "baseline (0,0) player-local:2", "baseline (2,0) player-local:3"}},
        {"foreign claim without a source, no HX", E::WildTileClaimed{std::nullopt, {2, 0}, rival, 0, {}}, true,
         {"shockwave (2,0) #E63946 0.55", "text (2,0) \"+1 ⬡\" #E63946 seed 0 1.15", "spring (2,0) 0->1 v1.2",
          "marked [(2,0)]", "baseline (2,0) player-local:3"}},
        // 2 friendlyHXTransferred
        {"own transfer", E::FriendlyHXTransferred{{0, 0}, {1, 0}, local, 3, 6}, true,
         {"projectile (0,0)->(1,0) transfer 3 #2EC4B6 0.4", "shockwave (1,0) #2EC4B6 0.48",
          "text (1,0) \"+3 ⬡\" #2EC4B6 seed 0 1.15", "spring (0,0) 5->2 v0", "spring (1,0) 3->6 v1",
          "marked [(0,0) (1,0)]", "baseline (0,0) player-local:2", "baseline (1,0) player-local:6"}},
        {"foreign transfer without a board falls back to the event and the baseline",
         E::FriendlyHXTransferred{{3, 0}, {0, 1}, rival, 2, 3}, false,
         {"projectile (3,0)->(0,1) transfer 2 #E63946 0.4", "shockwave (0,1) #E63946 0.48",
          "text (0,1) \"+2 ⬡\" #E63946 seed 0 1.15", "spring (0,1) 4->3 v1", "spring (3,0) 6->4 v0",
          "marked [(0,1) (3,0)]"}},
        {"transfer onto its own hex of nothing", E::FriendlyHXTransferred{{1, 1}, {1, 1}, local, 0, 2}, true,
         {"shockwave (1,1) #2EC4B6 0.48", "spring (1,1) 2->2 v0", "marked [(1,1)]"}},
        // 3 tacticalAttackResolved
        {"repelled attack", E::TacticalAttackResolved{resolution({1, 1}, {0, 1}, 1, false), 3}, true,
         {"projectile (1,1)->(0,1) attackRepelled 1 #E63946 0.42", "shockwave (0,1) #E63946 0.55",
          "text (0,1) \"-1 🛡️\" #E63946 seed 0 1.15", "spring (0,1) 4->1 v0", "spring (1,1) 3->2 v0",
          "marked [(0,1) (1,1)]", "baseline (0,1) rival-1:1"}},
        {"won attack without a board", E::TacticalAttackResolved{resolution({1, 0}, {3, 0}, 2, true), 1}, false,
         {"projectile (1,0)->(3,0) attackVictory 1 #00E5FF 0.42", "shockwave (3,0) #F59E0B 0.55",
          "text (3,0) \"⚔️ Captured!\" #F59E0B seed 0 1.15", "spring (3,0) 6->1 v0", "marked [(1,0) (3,0)]"}},
        // 4-6 structures
        {"structure built", E::StructureBuilt{{1, 0}, local, RegionalImprovement::market, 1}, true,
         {"shockwave (1,0) #F59E0B 0.55", "popin (1,0) 0.48", "text (1,0) \"🏗️ Market\" #F59E0B seed 0 1.15",
          "marked [(1,0)]", "baseline (1,0) player-local:6"}},
        {"structure upgraded", E::StructureUpgraded{{3, 0}, rival, RegionalImprovement::beam, 3}, true,
         {"shockwave (3,0) #F59E0B 0.55", "popin (3,0) 0.48", "text (3,0) \"⬆️ Tier 3\" #F59E0B seed 0 1.15",
          "marked [(3,0)]"}},
        {"structure demolished", E::StructureDemolished{{1, 1}, local, RegionalImprovement::artillery}, true,
         {"shockwave (1,1) #94A3B8 0.55", "text (1,1) \"Demolished Artillery\" #94A3B8 seed 0 1.15",
          "marked [(1,1)]"}},
        // 7 hxSent: on the home base, only when the local player takes part; never stamped or synced
        {"HX sent by the local player", E::HxSent{local, rival, 5}, true,
         {"text (5,5) \"-5 ⬡\" #F59E0B seed 0 1.15"}},
        {"HX received under the multiplayer id", E::HxSent{rival, remote, 4}, true,
         {"text (5,5) \"+4 ⬡\" #2EC4B6 seed 0 1.15"}},
        {"HX between two others", E::HxSent{rival, "rival-2", 4}, true, {}},
        // 8 settlerFounded
        {"settler founded", E::SettlerFounded{{2, 0}, rival}, true,
         {"shockwave (2,0) #F59E0B 0.55", "popin (2,0) 0.48", "text (2,0) \"⛺️ Settled!\" #F59E0B seed 0 1.15",
          "spring (2,0) 0->3 v1.1", "marked [(2,0)]", "baseline (2,0) player-local:3"}},
        {"settler founded without a board", E::SettlerFounded{{2, 0}, rival}, false,
         {"shockwave (2,0) #F59E0B 0.55", "popin (2,0) 0.48", "text (2,0) \"⛺️ Settled!\" #F59E0B seed 0 1.15",
          "marked [(2,0)]"}},
        // 9 strideStepRecorded
        {"own step claiming underfoot", E::StrideStepRecorded{{2, 0}, local, true, 0}, true,
         {"shockwave (2,0) #2EC4B6 0.55", "text (2,0) \"+1 ⬡\" #2EC4B6 seed 0 1.15", "spring (2,0) 0->1 v1.2",
          "marked [(2,0)]", "baseline (2,0) player-local:3"}},
        {"foreign step earning HX", E::StrideStepRecorded{{2, 0}, rival, false, 2}, true,
         {"text (2,0) \"+2 ⬡\" #F59E0B seed 0 1.15", "marked [(2,0)]", "baseline (2,0) player-local:3"}},
        {"step earning nothing", E::StrideStepRecorded{{2, 0}, local, false, 0}, true,
         {"marked [(2,0)]", "baseline (2,0) player-local:3"}},
        // 10 yieldStreamed
        {"own yield with resources", E::YieldStreamed{{1, 0}, local, 2, ResourceBundle(3, 0, 0)}, true,
         {"text (1,0) \"+2 ⬡\" #00E5FF seed 0 1.15", "text (1,0) \"" + wood3 + "\" #2EC4B6 seed 18 1.15",
          "marked [(1,0)]", "baseline (1,0) player-local:6"}},
        {"foreign yield", E::YieldStreamed{{0, 1}, rival, 1, {}}, true,
         {"text (0,1) \"+1 ⬡\" #F59E0B seed 0 1.15", "marked [(0,1)]", "baseline (0,1) rival-1:1"}},
        // 11 siphonDrained: the HX flies from the drained hex to the siphon
        {"siphon drain", E::SiphonDrained{{1, 0}, {0, 1}, 2}, true,
         {"projectile (0,1)->(1,0) siphon 2 #F59E0B 0.48", "shockwave (1,0) #F59E0B 0.55",
          "text (0,1) \"-2 ⬡\" #E63946 seed 0 1.15", "text (1,0) \"+2 ⬡\" #F59E0B seed 0 1.15",
          "spring (0,1) 3->1 v0", "marked [(0,1) (1,0)]", "baseline (0,1) rival-1:1",
          "baseline (1,0) player-local:6"}},
        // 12 siegeAttritionTicked: seven hexes stamped and synced, the first six animated
        {"siege over seven hexes",
         E::SiegeAttritionTicked{{{1, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 0}}, 1}, true,
         {"shockwave (1,1) #E63946 0.55", "shockwave (3,0) #E63946 0.55", "shockwave (4,0) #E63946 0.55",
          "shockwave (5,0) #E63946 0.55", "shockwave (6,0) #E63946 0.55", "shockwave (7,0) #E63946 0.55",
          "text (1,1) \"-1 🛡️\" #E63946 seed 0 1.15", "text (3,0) \"-1 🛡️\" #E63946 seed 0 1.15",
          "text (4,0) \"-1 🛡️\" #E63946 seed 0 1.15", "text (5,0) \"-1 🛡️\" #E63946 seed 0 1.15",
          "text (6,0) \"-1 🛡️\" #E63946 seed 0 1.15", "text (7,0) \"-1 🛡️\" #E63946 seed 0 1.15",
          "spring (1,1) 3->2 v0", "spring (3,0) 7->6 v0",
          "marked [(0,0) (1,1) (3,0) (4,0) (5,0) (6,0) (7,0)]", "baseline (0,0) player-local:2"}},
        // 13 diplomacyChanged
        {"diplomacy", E::DiplomacyChanged{local, rival, DiplomaticRelation::hostile}, true, {}},
        // 14 questCompleted
        {"quest with a reward", E::QuestCompleted{"q1", "First steps", 4}, true,
         {"shockwave (5,5) #F59E0B 0.55", "text (5,5) \"🏆 +4 ⬡\" #F59E0B seed 0 1.15"}},
        {"quest without a reward", E::QuestCompleted{"q2", "Look around", 0}, true,
         {"shockwave (5,5) #F59E0B 0.55"}},
        // 15 hivePulseTriggered
        {"hive pulse", E::HivePulseTriggered{{1, 0}, local, HivePulseVariant::bomb, {{0, 1}}}, true, {}},
        // 16 rangedAttackFired
        {"mortar", E::RangedAttackFired{RangedAttackKind::mortar, {1, 0}, {0, 1}, {}, {{0, 1}}, local, 2}, true,
         {"projectile (1,0)->(0,1) mortar 2 #EF4444 0.68", "blast (0,1) x1.4 #EF4444 0.68",
          "shockwave (0,1) #EF4444 0.66", "text (0,1) \"-2 ⬡\" #EF4444 seed 0 1.15", "marked [(0,1) (1,0)]",
          "baseline (0,1) rival-1:1", "baseline (1,0) player-local:6"}},
        {"mortar dealing nothing", E::RangedAttackFired{RangedAttackKind::mortar, {1, 0}, {0, 1}, {}, {}, rival, 0},
         true,
         {"projectile (1,0)->(0,1) mortar 1 #EF4444 0.68", "blast (0,1) x1.4 #EF4444 0.68",
          "shockwave (0,1) #EF4444 0.66", "text (0,1) \"-0 ⬡\" #EF4444 seed 0 1.15", "marked [(1,0)]",
          "baseline (1,0) player-local:6"}},
        {"directional beam",
         E::RangedAttackFired{RangedAttackKind::directionalBeam, {1, 0}, {3, 0}, {{2, 0}, {3, 0}}, {{3, 0}}, local, 1},
         true,
         {"beam (1,0)->(3,0) ray[(2,0) (3,0)] splash[] plain #38BDF8 0.58", "shockwave (3,0) #38BDF8 0.62",
          "text (3,0) \"-1 ⬡\" #38BDF8 seed 0 1.15", "marked [(1,0) (3,0)]", "baseline (1,0) player-local:6"}},
        {"exploding beam: no splash on the target",
         E::RangedAttackFired{RangedAttackKind::directionalBeamExplode, {1, 0}, {3, 0}, {{2, 0}, {3, 0}},
                              {{3, 0}, {4, 0}, {3, 1}, {3, 0}}, rival, 3},
         true,
         {"beam (1,0)->(3,0) ray[(2,0) (3,0)] splash[(4,0) (3,1)] explosive #F97316 0.58",
          "blast (3,0) x1.55 #F97316 0.6", "shockwave (3,0) #F97316 0.62", "shockwave (4,0) #FB923C 0.46",
          "shockwave (3,1) #FB923C 0.46", "text (3,0) \"-3 ⬡\" #F97316 seed 0 1.15",
          "marked [(1,0) (3,0) (3,1) (4,0)]", "baseline (1,0) player-local:6"}},
        // 17 mineTriggered
        {"mine", E::MineTriggered{{0, 1}, local, rival, 2}, true, {}},
        // 18-19 troop loans
        {"loan from a hex to itself", E::AlliedTroopsLoaned{local, rival, {1, 0}, {1, 0}, 2}, true,
         {"projectile (1,0)->(1,0) reinforce 2 #00E5FF 0.42", "text (1,0) \"+2 🛡️ Loan\" #00E5FF seed 0 1.15",
          "marked [(1,0)]", "baseline (1,0) player-local:6"}},
        {"recall", E::AlliedTroopsRecalled{"loan-1", local, {0, 1}, 3}, true,
         {"text (0,1) \"↩️ 3 ⬡\" #2EC4B6 seed 0 1.15", "marked [(0,1)]", "baseline (0,1) rival-1:1"}},
        {"recall of nothing", E::AlliedTroopsRecalled{"loan-1", local, {0, 1}, 0}, true,
         {"marked [(0,1)]", "baseline (0,1) rival-1:1"}},
        // 20 tileTradeUpdated: only an accepted trade
        {"accepted trade",
         E::TileTradeUpdated{"offer", local, rival, {0, 0}, HexCoordinate{0, 1}, TileTradeOfferStatus::accepted}, true,
         {"shockwave (0,0) #2EC4B6 0.55", "shockwave (0,1) #2EC4B6 0.55", "text (0,0) \"📜 Traded\" #2EC4B6 seed 0 1.15",
          "text (0,1) \"📜 Traded\" #2EC4B6 seed 0 1.15", "marked [(0,0) (0,1)]", "baseline (0,0) player-local:2",
          "baseline (0,1) rival-1:1"}},
        {"accepted gift of one hex",
         E::TileTradeUpdated{"offer", rival, local, {0, 0}, std::nullopt, TileTradeOfferStatus::accepted}, true,
         {"shockwave (0,0) #2EC4B6 0.55", "text (0,0) \"📜 Traded\" #2EC4B6 seed 0 1.15", "marked [(0,0)]",
          "baseline (0,0) player-local:2"}},
        {"pending trade", E::TileTradeUpdated{"o", local, rival, {0, 0}, HexCoordinate{0, 1}, TileTradeOfferStatus::pending},
         true, {}},
        {"declined trade",
         E::TileTradeUpdated{"o", local, rival, {0, 0}, HexCoordinate{0, 1}, TileTradeOfferStatus::declined}, true, {}},
        {"cancelled trade",
         E::TileTradeUpdated{"o", local, rival, {0, 0}, HexCoordinate{0, 1}, TileTradeOfferStatus::cancelled}, true,
         {}},
        // 21 tradeRouteCycleExecuted
        {"trade route cycle", E::TradeRouteCycleExecuted{"route", local, rival, {}, {}}, true, {}},
    };

    // Collects which kinds of event the rows have used, by their index in the variant.
    std::set<std::size_t> casesCovered;
    for (const auto& row : rows) {
        // The clock is never advanced in this loop, so effects and stamps from the previous row
        // would still be alive. The rows that expect no marked line depend on this call clearing
        // them.
        engine.resetBaseline(before);
        // Two ids stand for the player, the local one and the multiplayer one, and events under
        // either get the player's colours. Null is passed for rows without a board.
        engine.applyPresentationEvent(row.event, local, remote, home, row.withBoard ? &after : nullptr);
        EXPECT_EQ(joined(outcome()), joined(row.expected)) << row.name;
        // The loop must run exactly when there is something to animate. A step that earns nothing
        // stamps its hex but starts no effect, and has to leave the loop off.
        EXPECT_EQ(engine.isActiveLoopRunning(), !effects(engine).empty()) << row.name;
        casesCovered.insert(row.event.value.index());
    }
    // The set size equals the number of alternatives only if each has at least one row, so a new
    // kind of event fails here until a row is added for it.
    EXPECT_EQ(casesCovered.size(), std::variant_size_v<GamePresentationEvent::Value>);
}

// "keep": a spring already moving on the hex keeps its position (and, where the event says so, its speed).
TEST_F(DioramaChoreography, RunningSpringsAreKeptAsEachCaseSays) {
    // The running spring is put in place before the event, and expected is the one line that
    // should result on the hex. The spring's fields are hex, position, target and speed.
    struct KeepRow {
        std::string name;
        GamePresentationEvent event;
        HexHeightSpringTween running;
        std::string expected;
    };
    // Most running springs aim at 9, a height that no expected line contains, so a target left
    // unchanged would be noticed. Position and speed are judged apart: a reinforcement goes on
    // from 4.5 with speed 2, the source of a claim goes on from 4.4 but its speed of 3 becomes 0,
    // and the settler goes on from 0.4 with a fixed 1.1. In the second row the spring sits on
    // (9,9), so the event's own hex has none and starts from 3.
    const std::vector<KeepRow> rows{
        {"reinforcement keeps position and speed", E::TileReinforced{{1, 0}, local, 3, 6, 3}, {{1, 0}, 4.5, 9, 2},
         "spring (1,0) 4.5->6 v2"},
        {"negative reinforcement without a spring kicks downwards", E::TileReinforced{{1, 0}, local, 3, 6, -1},
         {{9, 9}, 1, 1, 1}, "spring (1,0) 3->6 v-0.6"},
        {"claim source keeps position, stops", E::WildTileClaimed{HexCoordinate{0, 0}, {4, 4}, local, 3, {}},
         {{0, 0}, 4.4, 9, 3}, "spring (0,0) 4.4->2 v0"},
        {"claim target keeps motion through the trigger", E::WildTileClaimed{std::nullopt, {2, 0}, local, 2, {}},
         {{2, 0}, 0.7, 9, 2.5}, "spring (2,0) 0.7->2 v2.5"},
        {"transfer target keeps both", E::FriendlyHXTransferred{{0, 0}, {1, 0}, local, 3, 6}, {{1, 0}, 4.5, 9, 2},
         "spring (1,0) 4.5->6 v2"},
        {"attack target keeps position, stops", E::TacticalAttackResolved{resolution({1, 1}, {0, 1}, 1, false), 3},
         {{0, 1}, 3.2, 9, -1}, "spring (0,1) 3.2->1 v0"},
        {"settler keeps position, fixed speed", E::SettlerFounded{{2, 0}, local}, {{2, 0}, 0.4, 9, 5},
         "spring (2,0) 0.4->3 v1.1"},
        {"siphon target keeps position", E::SiphonDrained{{1, 0}, {0, 1}, 2}, {{0, 1}, 2.5, 9, 4},
         "spring (0,1) 2.5->1 v0"},
        {"siege keeps position", E::SiegeAttritionTicked{{{0, 1}}, 1}, {{0, 1}, 2.5, 9, 4}, "spring (0,1) 2.5->1 v0"},
    };
    for (const auto& row : rows) {
        // Has to come before the spring is set, because it would clear the spring again.
        engine.resetBaseline(before);
        Access::setSpring(engine, row.running);
        // No multiplayer id this time. The board is given in all rows, so end heights can be taken
        // from it, such as the 2 HX left on (0,0).
        engine.applyPresentationEvent(row.event, local, std::nullopt, home, &after);
        const auto lines = effects(engine);
        // Looks for the single spring line, as the other effects of these events are covered by
        // the table above. All lines are printed on failure, to show which spring appeared
        // instead.
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.expected), lines.end())
            << row.name << "\n" << joined(lines);
    }
}

// An event may arrive before the first sync. It must not create a baseline from its few hexes,
// because the next sync would then take the rest of the board for new arrivals.
TEST_F(DioramaChoreography, WithoutABaselineTheHexesAreStampedButNothingIsCopied) {
    // Uses the engine as it was constructed, before any reset or sync, though a board to copy from
    // is offered.
    engine.applyPresentationEvent(E::StructureBuilt{{1, 0}, local, RegionalImprovement::spring, 1}, local,
                                  std::nullopt, home, &after);
    EXPECT_TRUE(engine.wasRecentlyAnimated({1, 0}));
    EXPECT_FALSE(Access::hasBaseline(engine));
    // Checked apart from the flag above, so an entry slipped into a baseline that counts as absent
    // would be found.
    EXPECT_EQ(Access::baselineSize(engine), 0u);

    // With a baseline, a hex the board no longer has leaves it.
    engine.resetBaseline(before);
    // A copy, so the fixture's own after board stays whole.
    auto without = after;
    without.erase({2, 0});
    // The founded hex is missing from the board passed along. The copy step has to carry over its
    // absence and not just skip it, or the old wild entry would remain.
    engine.applyPresentationEvent(E::SettlerFounded{{2, 0}, local}, local, std::nullopt, home, &without);
    EXPECT_EQ(Access::baseline(engine, {2, 0}), "-");
}

// What one event animated, the board diff that follows does not animate again, even once the stamps expired:
// the event copied its hexes into the baseline. Without a board to copy, the diff animates the change.
TEST_F(DioramaChoreography, TheFollowingBoardDiffDoesNotRepeatTheEvent) {
    // The board that results from the claim: (1,0) pays 2 of its 3 HX and (2,0) holds them. Event
    // and board agree here, so a correct diff has nothing left to show.
    auto claimed = before;
    claimed[{1, 0}] = tile({1, 0}, local, 1);
    claimed[{2, 0}] = tile({2, 0}, local, 2);
    // Used in both halves, so the only difference between them is whether the board is passed
    // along.
    const GamePresentationEvent claim = E::WildTileClaimed{HexCoordinate{1, 0}, {2, 0}, local, 2, {}};

    engine.resetBaseline(before);
    engine.applyPresentationEvent(claim, local, std::nullopt, home, &claimed);
    // Long enough for the effects to end and the stamps to expire. With live stamps the diff would
    // be quiet for another reason, and the copied baseline would not be tested.
    clock->advance(3);
    // If effects of the event were still running, the empty result below could not be told from
    // leftovers, so the test stops here.
    ASSERT_FALSE(engine.hasActiveTweens());
    // Both hexes already match their baseline entries, so the diff finds no change.
    engine.syncBoardState(claimed);
    EXPECT_EQ(joined(effects(engine)), "");

    // Puts the old board back for the second half, so (1,0) has 3 HX and (2,0) is wild again.
    engine.resetBaseline(before);
    // Without a board the event still stamps its hexes, but their baseline entries stay as they
    // were before the claim.
    engine.applyPresentationEvent(claim, local, std::nullopt, home, nullptr);
    clock->advance(3);
    // The stamps have expired and the baseline still shows the old state, so the diff sees the
    // claim as new.
    engine.syncBoardState(claimed);
    // These lines come from the diff and not from the event: the claimed hex starts with speed
    // 1.1, where the event would have given it 1.2. The source was found by comparing boards, as
    // (1,0) fell from 3 to 1 beside the claim.
    EXPECT_EQ(joined(effects(engine)), joined({"projectile (1,0)->(2,0) claim 2 #00E5FF 0.42",
                                               "shockwave (2,0) #00E5FF 0.55",
                                               "text (2,0) \"+2 ⬡\" #00E5FF seed 0 1.15", "spring (1,0) 3->1 v0",
                                               "spring (2,0) 0->2 v1.1"}));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
