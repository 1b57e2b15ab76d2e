/*
 * Checks which animations the engine starts when one board replaces another. The usual path goes
 * through the fixture: diff adopts a board as the baseline, syncs the next one and returns the
 * running effects as text lines, which the tests compare as one joined string. The lines are
 * grouped by kind (projectiles, shockwaves, pop-ins, texts, springs) with the springs in q, r
 * order, so expected lists must keep that order. Cases within one test share an engine and rely on
 * resetBaseline to drop what the previous case left running. Access shows a baseline entry as
 * owner:HX, or as - when the hex is absent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DioramaTestSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace diorama_test;

// The test framework builds a new fixture object for each test, so no baseline, stamp or running
// effect carries over from one test to another. The clock must stay declared before the engine:
// members are initialised in declaration order, and the engine takes the clock in its constructor.
struct DioramaBoardDiff : ::testing::Test {
    // Shared with the engine, so a test that moves this clock ages the engine's stamps as well.
    std::shared_ptr<StallableScheduler> clock = std::make_shared<StallableScheduler>();
    DioramaAnimationEngine engine{false, clock, std::make_shared<SeededRandomSource>(5)};

    // Adopts `before`, then animates the step to `after`.
    std::vector<std::string> diff(const TileMap& before, const TileMap& after) {
        // Without this step the sync would find no baseline on the first call and adopt the board
        // silently, and on later calls the effects of the previous pair would mix into the result.
        engine.resetBaseline(before);
        engine.syncBoardState(after);
        return effects(engine);
    }
};

// A row of wild hexes (q = 0 ..< count, r = 0).
TileMap wildRow(int count) {
    // No owner and 0 HX on each hex, so giving one an owner later counts as a claim and not as a
    // capture. A count of zero gives an empty map, which a sync treats as a cleared board.
    TileMap tiles;
    for (int q = 0; q < count; ++q) tiles[{q, 0}] = tile({q, 0}, std::nullopt, 0);
    return tiles;
}

// A sync can animate only against a stored baseline. Both ways of having none are tried here: a
// new engine, and one that was just given an empty board.
TEST_F(DioramaBoardDiff, FirstSyncAndSyncAfterAnEmptyBoardAreSilent) {
    const auto first = board({tile({0, 0}, local, 3), tile({1, 0}, rival, 2)});
    // There is nothing to compare with yet, so the two owned hexes are stored and not shown as
    // claims.
    engine.syncBoardState(first);
    EXPECT_TRUE(Access::hasBaseline(engine));
    EXPECT_FALSE(engine.hasActiveTweens());

    // Starts an effect by hand, so that the checks after the empty sync prove something was
    // cleared; the silent first sync left nothing running.
    engine.triggerFloatingYield({0, 0}, "x", "#00E5FF");
    engine.syncBoardState({});  // clears the baseline and every effect
    EXPECT_FALSE(Access::hasBaseline(engine));
    EXPECT_FALSE(engine.hasActiveTweens());
    EXPECT_FALSE(engine.isActiveLoopRunning());

    // Both hexes swap owners compared with the first board. If the empty sync had kept the old
    // baseline, this would show up as two captures.
    const auto changed = board({tile({0, 0}, rival, 1), tile({1, 0}, local, 5)});
    engine.syncBoardState(changed);
    EXPECT_FALSE(engine.hasActiveTweens());
    // Silent does not mean ignored: the new owner and HX are stored, so the next sync compares
    // with this board.
    EXPECT_EQ(Access::baseline(engine, {0, 0}), "rival-1:1");

    // The same board again changes nothing; resetBaseline never animates.
    engine.syncBoardState(changed);
    // The first board differs from the current baseline on both hexes, so the silence comes from
    // resetBaseline itself and not from equal boards.
    engine.resetBaseline(first);
    EXPECT_FALSE(engine.hasActiveTweens());
}

// A sync that changes many owners at once is treated as a new board and not as play. The limit is
// checked from both sides: 20 changes still animate, 21 do not.
TEST_F(DioramaBoardDiff, MoreThanTwentyOwnerChangesAreAdoptedSilently) {
    for (int claimed : {20, 21}) {
        // Forty hexes leave some unclaimed in both rounds, so the baseline size checked below
        // differs from the number of claims.
        const auto before = wildRow(40);
        auto after = before;
        for (int q = 0; q < claimed; ++q) after[{q, 0}] = tile({q, 0}, rival, 1);
        engine.resetBaseline(before);
        // Lies off the board and starts before the sync. It is the extra floater in the first
        // round, and in the second it shows that a bulk change also drops effects that were
        // already running.
        engine.triggerFloatingYield({99, 99}, "running", "#00E5FF");
        // The hover hex is set to show that a bulk change clears it too, along with the tweens.
        engine.setCommandHoverCoordinate(HexCoordinate{1, 1});
        engine.syncBoardState(after);
        if (claimed == 20) {
            // Claims are not held to the caps of 4 shockwaves and 6 texts that apply to yields;
            // all 20 get their ring.
            EXPECT_EQ(engine.activeShockwaves().size(), 20u);
            // 20 claim texts plus the one already running make 21.
            EXPECT_EQ(engine.worldSpaceFloaters().size(), 21u);
            EXPECT_TRUE(engine.isActiveLoopRunning());
        } else {
            EXPECT_FALSE(engine.hasActiveTweens());
            EXPECT_FALSE(engine.isActiveLoopRunning());
            EXPECT_EQ(engine.activeCommandHoverCoord(), std::nullopt);
        }
        // Holds in both rounds: whether or not the step was animated, the baseline takes over the
        // whole new board.
        EXPECT_EQ(Access::baselineSize(engine), 40u);
        EXPECT_EQ(Access::baseline(engine, {0, 0}), "rival-1:1");
    }
}

// The baseline here is not empty, so this silence does not come from the first-sync rule. Hexes it
// lacks are counted as if they had been wild, which makes each owned newcomer an owner change.
TEST_F(DioramaBoardDiff, NewHexesCountAsWildForTheBulkCheck) {
    // 21 owned hexes the baseline never saw: a whole board arriving, not 21 claims.
    TileMap after = board({tile({50, 50}, local, 1)});
    // One more than the 20 changes that would still be animated. The hex at (50,50) is the same on
    // both boards and does not count.
    for (int q = 0; q < 21; ++q) after[{q, 0}] = tile({q, 0}, rival, 1);
    EXPECT_EQ(joined(diff(board({tile({50, 50}, local, 1)}), after)), "");
    // The 21 newcomers and the hex that was there before.
    EXPECT_EQ(Access::baselineSize(engine), 22u);
}

// Claims and captures take the neighbour of the same owner that lost the most HX as their source.
TEST_F(DioramaBoardDiff, ClaimSources) {
    // Each row is a full before and after board with the effects it must give. A spring line reads
    // start->target and v for its starting speed: 1.1 for a claim, 1 for a capture, 0 for a plain
    // change of height.
    struct Row {
        std::string name;
        TileMap before, after;
        std::vector<std::string> expected;
    };
    // East, west and se all touch the target, and so does second. Which of them is the source
    // depends on owner, on HX lost and, in a tie, on direction order.
    const HexCoordinate target{0, 0}, east{1, 0}, west{-1, 0}, se{0, 1}, second{0, -1};
    // In the larger-drop row, east goes from 5 to 4 and west from 5 to 2. West lost 3 against 1,
    // so the projectile leaves from west, and west floats no loss text; east was not used as a
    // source and shows its -1. In the tie row both lost 2, so east fires and west is the one that
    // shows a loss.
    const std::vector<Row> rows{
        {"no neighbour lost HX: no projectile",
         board({tile(target, std::nullopt, 0), tile(east, local, 3)}),
         board({tile(target, local, 2), tile(east, local, 3)}),
         {"shockwave (0,0) #00E5FF 0.55", "text (0,0) \"+2 ⬡\" #00E5FF seed 0 1.15", "spring (0,0) 0->2 v1.1"}},
        {"the larger drop wins",
         board({tile(target, std::nullopt, 0), tile(east, local, 5), tile(west, local, 5)}),
         board({tile(target, local, 3), tile(east, local, 4), tile(west, local, 2)}),
         {"projectile (-1,0)->(0,0) claim 3 #00E5FF 0.42", "shockwave (0,0) #00E5FF 0.55",
          "text (0,0) \"+3 ⬡\" #00E5FF seed 0 1.15", "text (1,0) \"-1 ⬡\" #E63946 seed 0 1.15",
          "spring (-1,0) 5->2 v0", "spring (0,0) 0->3 v1.1", "spring (1,0) 5->4 v0"}},
        {"a tie goes to the first neighbour in direction order (E before W)",
         board({tile(target, std::nullopt, 0), tile(east, rival, 5), tile(west, rival, 5)}),
         board({tile(target, rival, 2), tile(east, rival, 3), tile(west, rival, 3)}),
         {"projectile (1,0)->(0,0) claim 2 #E63946 0.42", "shockwave (0,0) #E63946 0.55",
          "text (0,0) \"+2 ⬡\" #E63946 seed 0 1.15", "text (-1,0) \"-2 ⬡\" #E63946 seed 0 1.15",
          "spring (-1,0) 5->3 v0", "spring (0,0) 0->2 v1.1", "spring (1,0) 5->3 v0"}},
        {"a neighbour of another owner, or one that changed owner, is no source",
         board({tile(target, std::nullopt, 0), tile(east, rival, 5), tile(west, std::nullopt, 0)}),
         board({tile(target, local, 1), tile(east, rival, 2), tile(west, local, 1)}),
         {"shockwave (-1,0) #00E5FF 0.55", "shockwave (0,0) #00E5FF 0.55", "text (-1,0) \"+1 ⬡\" #00E5FF seed 0 1.15",
          "text (0,0) \"+1 ⬡\" #00E5FF seed 0 1.15", "text (1,0) \"-3 ⬡\" #E63946 seed 0 1.15",
          "spring (-1,0) 0->1 v1.1", "spring (0,0) 0->1 v1.1", "spring (1,0) 5->2 v0"}},
        {"two claims by one source: the first in q, r order takes it, the second the next best",
         // (1,-1) neighbours both and lost the most; (0,-1) comes first and takes it, (0,0) falls back to (1,0).
         board({tile(target, std::nullopt, 0), tile(second, std::nullopt, 0), tile({1, -1}, local, 6),
                tile(east, local, 4)}),
         board({tile(target, local, 2), tile(second, local, 2), tile({1, -1}, local, 2), tile(east, local, 3)}),
         {"projectile (1,-1)->(0,-1) claim 2 #00E5FF 0.42", "projectile (1,0)->(0,0) claim 2 #00E5FF 0.42",
          "shockwave (0,-1) #00E5FF 0.55", "shockwave (0,0) #00E5FF 0.55",
          "text (0,-1) \"+2 ⬡\" #00E5FF seed 0 1.15", "text (0,0) \"+2 ⬡\" #00E5FF seed 0 1.15",
          "spring (0,-1) 0->2 v1.1", "spring (0,0) 0->2 v1.1", "spring (1,-1) 6->2 v0", "spring (1,0) 4->3 v0"}},
        {"capture with a source is a won attack",
         board({tile(target, rival, 3), tile(se, local, 6)}),
         board({tile(target, local, 2), tile(se, local, 3)}),
         {"projectile (0,1)->(0,0) attackVictory 1 #00E5FF 0.42", "shockwave (0,0) #F59E0B 0.55",
          "text (0,0) \"⚔️ Captured!\" #F59E0B seed 0 1.15", "spring (0,0) 3->2 v1", "spring (0,1) 6->3 v0"}},
        {"foreign capture without a source in the claim colour",
         board({tile(target, local, 3)}), board({tile(target, rival, 1)}),
         {"shockwave (0,0) #E63946 0.55", "text (0,0) \"⚔️ Captured!\" #E63946 seed 0 1.15", "spring (0,0) 3->1 v1"}},
        {"abandonment floats the lost HX and sinks without a shockwave",
         board({tile(target, local, 4)}), board({tile(target, std::nullopt, 0)}),
         {"text (0,0) \"-4 🍂\" #F59E0B seed 0 1.15", "spring (0,0) 4->0 v0"}},
        {"same-owner losses next to a foreign neighbour that also lost are repelled attacks, both ways",
         board({tile(target, local, 5), tile(east, rival, 4)}), board({tile(target, local, 3), tile(east, rival, 1)}),
         {"projectile (1,0)->(0,0) attackRepelled 1 #E63946 0.42",
          "projectile (0,0)->(1,0) attackRepelled 1 #E63946 0.42", "shockwave (0,0) #E63946 0.55",
          "shockwave (1,0) #E63946 0.55", "text (0,0) \"-1 🛡️\" #E63946 seed 0 1.15",
          "text (1,0) \"-1 🛡️\" #E63946 seed 0 1.15", "spring (0,0) 5->3 v0", "spring (1,0) 4->1 v0"}},
        {"a same-owner loss with no foreign neighbour that lost floats the amount",
         board({tile(target, local, 5), tile(east, rival, 4)}), board({tile(target, local, 3), tile(east, rival, 4)}),
         {"text (0,0) \"-2 ⬡\" #E63946 seed 0 1.15", "spring (0,0) 5->3 v0"}},
        {"wild hexes changing HX only move their spring",
         board({tile(target, std::nullopt, 2)}), board({tile(target, std::nullopt, 1)}),
         {"spring (0,0) 2->1 v0"}},
        {"a hex missing from the baseline that stays wild does nothing",
         board({tile(east, local, 1)}), board({tile(east, local, 1), tile(target, std::nullopt, 0)}), {}},
    };
    // The rows share the engine, so each one also checks that nothing from the row before is left.
    // The row name is printed on failure, as the lines alone do not tell which case broke.
    for (const auto& row : rows) EXPECT_EQ(joined(diff(row.before, row.after)), joined(row.expected)) << row.name;
}

// A hex that a presentation event has just handled must not get its ring and text again from the
// board diff. The stamp expires, so the test runs once on each side of the age limit.
TEST_F(DioramaBoardDiff, HexesAnEventJustAnimatedOnlyFollowTheirHeight) {
    // The first two hexes are stamped below, one as a claim and one as a gain. The third, which
    // gains 3, stays unstamped and shows that other hexes are animated as usual.
    const auto before = board({tile({0, 0}, std::nullopt, 0), tile({1, 0}, local, 3), tile({2, 0}, local, 3)});
    const auto after = board({tile({0, 0}, local, 2), tile({1, 0}, local, 5), tile({2, 0}, local, 6)});
    // One age is below the 1.2 that the branch uses and one is above it.
    for (double age : {1.0, 1.3}) {
        engine.resetBaseline(before);
        // An event without a board stamps the hexes but leaves the baseline alone.
        engine.applyPresentationEvent(GamePresentationEvent::StrideStepRecorded{{0, 0}, local, false, 0}, local,
                                      std::nullopt, {}, nullptr);
        // A step that claims nothing and earns nothing starts no effect of its own, so the lines
        // compared later come from the diff alone.
        engine.applyPresentationEvent(GamePresentationEvent::StrideStepRecorded{{1, 0}, local, false, 0}, local,
                                      std::nullopt, {}, nullptr);
        clock->stall(age);
        engine.syncBoardState(after);
        if (age < 1.2) {
            // The stamped claim on (0,0) gets only a spring, and with speed 0 in place of the 1.1
            // kick. The height must still follow, or the hex would stay at its old level.
            EXPECT_EQ(joined(effects(engine)),
                      joined({"shockwave (2,0) #00E5FF 0.55", "text (2,0) \"+3 ⬡\" #00E5FF seed 0 1.15",
                              "spring (0,0) 0->2 v0", "spring (1,0) 3->5 v0", "spring (2,0) 3->6 v0"}));
        } else {
            // With the stamps expired, both hexes get the full treatment. The claim has no
            // projectile because its neighbour (1,0) rose from 3 to 5 and so cannot have paid for
            // it.
            EXPECT_EQ(joined(effects(engine)),
                      joined({"shockwave (0,0) #00E5FF 0.55", "shockwave (1,0) #00E5FF 0.55",
                              "shockwave (2,0) #00E5FF 0.55", "text (0,0) \"+2 ⬡\" #00E5FF seed 0 1.15",
                              "text (1,0) \"+2 ⬡\" #00E5FF seed 0 1.15", "text (2,0) \"+3 ⬡\" #00E5FF seed 0 1.15",
                              "spring (0,0) 0->2 v1.1", "spring (1,0) 3->5 v0", "spring (2,0) 3->6 v0"}));
        }
    }
}

TEST_F(DioramaBoardDiff, ASourcesOwnDropIsNotALoss) {
    // The rival at (2,0) touches the source and keeps its 4 HX. Had it lost some too, the source's
    // drop could be read as a repelled attack.
    const auto before = board({tile({0, 0}, std::nullopt, 0), tile({1, 0}, local, 5), tile({2, 0}, rival, 4)});
    const auto after = board({tile({0, 0}, local, 2), tile({1, 0}, local, 3), tile({2, 0}, rival, 4)});
    // (1,0) fed the claim: its drop floats no loss text.
    EXPECT_EQ(joined(diff(before, after)),
              joined({"projectile (1,0)->(0,0) claim 2 #00E5FF 0.42", "shockwave (0,0) #00E5FF 0.55",
                      "text (0,0) \"+2 ⬡\" #00E5FF seed 0 1.15", "spring (0,0) 0->2 v1.1",
                      "spring (1,0) 5->3 v0"}));
}

// Gains on hexes that keep their owner are limited to 4 shockwaves and 6 texts in one sync, while
// height springs are not limited.
TEST_F(DioramaBoardDiff, YieldEffectsAreCappedPerSync) {
    TileMap before, after;
    // Seven is above both caps, so each of them cuts something off. The owners stay the same,
    // which keeps the bulk check out of it.
    for (int q = 0; q < 7; ++q) {
        before[{q, 0}] = tile({q, 0}, rival, 1);
        after[{q, 0}] = tile({q, 0}, rival, 2);
    }
    diff(before, after);
    // Asserted and not just expected, because the loops below index into these lists.
    ASSERT_EQ(engine.activeShockwaves().size(), 4u);
    ASSERT_EQ(engine.worldSpaceFloaters().size(), 6u);
    // A hex without a ring or text still has to reach its new height, so all seven move.
    EXPECT_EQ(engine.heightTweens().size(), 7u);
    // The first visited, in q, r order, get the effects.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engine.activeShockwaves()[i].coordinate, (HexCoordinate{i, 0}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(engine.worldSpaceFloaters()[i].coordinate, (HexCoordinate{i, 0}));
        EXPECT_EQ(engine.worldSpaceFloaters()[i].colorHex, "#E63946");
    }
}

// Only a structure that is new, of another kind or of a higher tier is celebrated; lower tiers and
// removals pass without an effect. HX stays equal in all rows but the capture, so only that one
// has a spring.
TEST_F(DioramaBoardDiff, Structures) {
    struct Row {
        std::string name;
        HexTile before, after;
        std::vector<std::string> expected;
    };
    const HexCoordinate c{0, 0};
    using RI = RegionalImprovement;
    // After the HX come the improvement, its tier and the home base flag. Kind is compared before
    // tier: a market of tier 2 turning into a siphon of tier 1 counts as a new structure, although
    // the tier fell. Going from tier 1 to 3 gives one text with the tier reached. In the capture
    // row the second text on the hex has seed 18 where the first has 0.
    const std::vector<Row> rows{
        {"a plain hex becomes a home base: pop-in without text", tile(c, local, 2), tile(c, local, 2, {}, 1, true),
         {"shockwave (0,0) #F59E0B 0.55", "popin (0,0) 0.48"}},
        {"a new structure", tile(c, local, 2), tile(c, local, 2, RI::market),
         {"shockwave (0,0) #F59E0B 0.55", "popin (0,0) 0.48", "text (0,0) \"🏗️ Market\" #F59E0B seed 0 1.15"}},
        {"one structure replaced by another", tile(c, rival, 2, RI::market, 2), tile(c, rival, 2, RI::siphon, 1),
         {"shockwave (0,0) #F59E0B 0.55", "popin (0,0) 0.48", "text (0,0) \"🏗️ Siphon\" #F59E0B seed 0 1.15"}},
        {"a higher tier", tile(c, local, 2, RI::beam, 1), tile(c, local, 2, RI::beam, 3),
         {"shockwave (0,0) #F59E0B 0.55", "popin (0,0) 0.48", "text (0,0) \"⬆️ Tier 3\" #F59E0B seed 0 1.15"}},
        {"a lower tier", tile(c, local, 2, RI::beam, 3), tile(c, local, 2, RI::beam, 2), {}},
        {"a structure removed", tile(c, local, 2, RI::artillery), tile(c, local, 2), {}},
        {"a home base given up", tile(c, local, 2, {}, 1, true), tile(c, local, 2), {}},
        {"a structure on a captured hex, with the capture",
         tile(c, rival, 2), tile(c, local, 1, RI::spring),
         {"shockwave (0,0) #00E5FF 0.55", "shockwave (0,0) #F59E0B 0.55", "popin (0,0) 0.48",
          "text (0,0) \"⚔️ Captured!\" #00E5FF seed 0 1.15", "text (0,0) \"🏗️ Spring\" #F59E0B seed 18 1.15",
          "spring (0,0) 2->1 v1"}},
    };
    // Boards of one hex have no neighbours, so the capture row finds no source and fires no
    // projectile.
    for (const auto& row : rows)
        EXPECT_EQ(joined(diff(board({row.before}), board({row.after}))), joined(row.expected)) << row.name;
}

TEST_F(DioramaBoardDiff, TheBaselineBecomesTheNewBoard) {
    // One hex of this board disappears, two stay the same and one new wild hex arrives, which
    // covers the ways the set of hexes can change without an animation.
    const auto before = board({tile({0, 0}, local, 1), tile({1, 0}, local, 2), tile({2, 0}, rival, 3)});
    const auto after = board({tile({0, 0}, local, 1), tile({2, 0}, rival, 3), tile({3, 0}, std::nullopt, 0)});
    diff(before, after);
    EXPECT_EQ(Access::baselineSize(engine), 3u);
    // A hex the new board lacks must leave the baseline; if it stayed, its return would be
    // compared with outdated values.
    EXPECT_EQ(Access::baseline(engine, {1, 0}), "-");
    EXPECT_EQ(Access::baseline(engine, {3, 0}), "wild:0");
    // Nothing left to animate: the loop stays off.
    EXPECT_FALSE(engine.isActiveLoopRunning());
}

// Choice of source and the yield caps both depend on which hex is visited first. This guards
// against that order coming from the map and not from the coordinates.
TEST_F(DioramaBoardDiff, TheOutcomeDoesNotDependOnTheMapsOrder) {
    TileMap before, forward, backward;
    // Columns 0, 3, 6 and 9 are wild, which gives 12 hexes to claim; the other 24 are local with 4
    // HX.
    for (int q = 0; q < 12; ++q)
        for (int r = 0; r < 3; ++r) before[{q, r}] = tile({q, r}, q % 3 ? std::optional<std::string>(local) : std::nullopt, q % 3 ? 4 : 0);
    // The 12 wild hexes become claims with 1 HX. Of the owned ones, the 8 in the middle row drop
    // from 4 to 2 and can serve as sources, and the other 16 rise to 6, far more than the caps
    // allow.
    std::vector<HexTile> changes;
    for (int q = 0; q < 12; ++q)
        for (int r = 0; r < 3; ++r)
            changes.push_back(q % 3 ? tile({q, r}, local, r == 1 ? 2 : 6) : tile({q, r}, local, 1));
    // A different reserved size and the reverse insertion order below are meant to make the two
    // maps iterate differently while holding the same tiles.
    forward.reserve(1);
    for (const auto& t : changes) forward[t.coordinate] = t;
    backward.reserve(4096);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) backward[it->coordinate] = *it;

    // Twelve claims (under the bulk limit), sources competing for dropped neighbours, capped yields.
    const auto one = diff(before, forward);
    // The call adopts the before board again, so both runs start from the same state.
    const auto two = diff(before, backward);
    EXPECT_EQ(joined(one), joined(two));
    // Two empty results would be equal as well, so this makes sure the comparison had something to
    // compare.
    EXPECT_FALSE(one.empty());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
