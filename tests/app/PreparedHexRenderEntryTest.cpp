/*
 * Checks the per-hex entries that HexBoardCanvas prepares from its host. Each test fills a
 * BoardHost with tiles, rivals, a selection or a gesture phase, calls prepare and looks up entries
 * by coordinate. An unforced prepare compares the host with what the last build saw and may keep
 * its entries, while a forced one builds again regardless, which is why tests that edit the host
 * between checks force it. Badges and pills are compared by pointer with what the shared sprite
 * caches return for the expected key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/BoardFixture.h"
#include "Views/Map/HexBoardCanvas.h"

using namespace tessavo;
using namespace tessavo::board_test;

namespace TESSAVO_FILE_LOCAL {

// The reference leads into the canvas's own list, which a later prepare may replace, so look the
// entry up again after each one.
const PreparedHexRenderEntry& entryAt(const HexBoardCanvas& canvas, const HexCoordinate& c) {
    for (const auto& e : canvas.preparedEntries())
        if (e.tile.coordinate == c) return e;
    // A hex with no entry ends the test with its name, instead of handing back a reference to
    // nothing.
    throw std::runtime_error("no entry at " + c.description());
}

SharedBadgeSprite pill(const std::string& text, TacticalPillTint tint, bool capture) {
    // Asks the shared cache for the sprite under the expected text, tint and capture flag. If the
    // canvas used the same key, both hold the same object and compare equal.
    return TacticalOverlayPillCache::shared().sprite({text, tint, capture});
}

// The player's tile at (0, 0) with `hx`, ready to command.
void commandFrom(BoardHost& host, std::int64_t hx) {
    host.put({0, 0}, local, hx);
    host.selected = HexCoordinate{0, 0};
    // The phase names the same hex as the selection. A second call with another stack overwrites
    // the tile, which the hints test uses to strengthen the source.
    host.machine.replaceCorePhase(gesture_phase::CommandReady{{0, 0}});
}

TEST(PreparedHexRenderEntries, RebuildOnlyWhenTheSignatureChangesOrWhenForced) {
    BoardHost host;
    host.put({0, 0}, local, 3);
    host.put({1, 0}, std::nullopt, 0);
    HexBoardCanvas canvas(host);
    canvas.prepare(false);
    ASSERT_EQ(canvas.rebuildCount(), 1);  // nothing stored yet counts as a change
    canvas.prepare(false);
    EXPECT_EQ(canvas.rebuildCount(), 1);
    canvas.prepare(true);
    EXPECT_EQ(canvas.rebuildCount(), 2);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    StrideSession walk;
    walk.currentTile = {0, 0};
    walk.pathCoordinates = {{0, 0}};
    // The changes run in this order on one host and build on each other: the renaming needs the
    // bookmark, and the Stride step needs the Stride set just before it.
    const std::vector<Change> changes{
        {"a bookmark",
         [&] {
             auto marks = host.world.tileBookmarks();
             marks[{0, 0}] = TileBookmark({}, {0, 0}, "Camp", TileBookmarkTag::rally, {}, {});
             host.world.setTileBookmarks(std::move(marks));
         }},
        {"the bookmark's name",
         [&] {
             auto marks = host.world.tileBookmarks();
             marks[{0, 0}].name = "Fort";
             host.world.setTileBookmarks(std::move(marks));
         }},
        {"a Stride", [&] { host.stride = walk; }},
        {"a Stride step", [&] { host.stride->pathCoordinates.push_back({1, 0}); }},
        {"the reserve", [&] { host.reserve += 1; }},
        {"the visible tiles", [&] { host.put({2, 0}, std::nullopt, 0); }},
        {"the state version", [&] { ++host.version; }},
        {"the drag target", [&] { host.dragTarget = HexCoordinate{1, 0}; }},
        {"the phase", [&] { host.machine.replaceCorePhase(gesture_phase::QuickPour{}); }},
    };
    for (const auto& change : changes) {
        const auto before = canvas.rebuildCount();
        change.apply();
        canvas.prepare(false);
        EXPECT_EQ(canvas.rebuildCount(), before + 1) << change.what;
        // The repeat shows that the new state was stored by the rebuild. If it were not, each
        // later prepare would count as a change again.
        canvas.prepare(false);
        EXPECT_EQ(canvas.rebuildCount(), before + 1) << change.what << ", twice";
    }

    // An anchor that is not a number never equals itself.
    host.anchor.latitude = std::numeric_limits<double>::quiet_NaN();
    // This call takes in the change to NaN. The rebuild counted next happens with nothing changed,
    // because NaN compares unequal even to the stored NaN.
    canvas.prepare(false);
    const auto before = canvas.rebuildCount();
    canvas.prepare(false);
    EXPECT_EQ(canvas.rebuildCount(), before + 1);

    // An empty list means that no hex is visible. This differs from leaving the list unset, as
    // other tests here do and still get entries for the tiles they put.
    host.visible = std::vector<HexCoordinate>{};
    canvas.prepare(true);
    EXPECT_TRUE(canvas.preparedEntries().empty());
}

TEST(PreparedHexRenderEntries, DistanceToTheTerritoryAndTheFrontier) {
    BoardHost host;
    host.rival("rival-a", "#F97316", DiplomaticRelation::neutral);
    HexBoardCanvas canvas(host);
    // Nobody's tile: everything lies 99 away and nothing is adjacent-wild.
    host.put({0, 0}, std::nullopt, 0);
    host.put({4, 0}, std::nullopt, 0);
    canvas.prepare(true);
    for (const auto& e : canvas.preparedEntries()) {
        // With no territory to measure from, 99 stands for "far away", so tests for being next to
        // owned land fail without a special case.
        EXPECT_EQ(e.distToOwned, 99);
        EXPECT_FALSE(e.isAdjacentWild);
        EXPECT_EQ(e.frontierEdgeMask, 0);
    }

    // Own (0,0) and (1,0), a rival at (0,1); everything else within 3 wild.
    for (const auto& c : HexCoordinate{0, 0}.hexesWithin(3)) host.put(c, std::nullopt, 0);
    host.put({0, 0}, local, 3);
    host.put({1, 0}, local, 2);
    host.put({0, 1}, "rival-a", 2);
    host.visible = HexCoordinate{0, 0}.hexesWithin(3);
    // (−1, 0) stays in the world as wild ground but is hidden, so that the mask of (0, 0) also
    // covers an invisible neighbour.
    host.visible->erase(std::find(host.visible->begin(), host.visible->end(), HexCoordinate{-1, 0}));
    canvas.prepare(true);
    // Bits in direction order (+1,0) (0,+1) (−1,+1) (−1,0) (0,−1) (+1,−1): a neighbour of the same owner clears
    // its bit; another owner, wild ground or an invisible hex sets it.
    EXPECT_EQ(entryAt(canvas, {0, 0}).frontierEdgeMask, 0b111110);
    // The only neighbour of the same owner is (0, 0), in direction (−1, 0). That is the fourth in
    // the order, so bit 3 is clear. For (0, 0) the same border clears bit 0, and the rival has no
    // neighbour of its own and keeps all six.
    EXPECT_EQ(entryAt(canvas, {1, 0}).frontierEdgeMask, 0b110111);
    EXPECT_EQ(entryAt(canvas, {0, 1}).frontierEdgeMask, 0b111111);
    EXPECT_EQ(entryAt(canvas, {2, 0}).distToOwned, 1);
    EXPECT_TRUE(entryAt(canvas, {2, 0}).isAdjacentWild);
    // (−2, 1) is two steps from (0, 0) and three from (1, 0), and the smaller one counts.
    EXPECT_EQ(entryAt(canvas, {-2, 1}).distToOwned, 2);
    EXPECT_TRUE(entryAt(canvas, {-2, 1}).isOuterDiscovered);
    EXPECT_EQ(entryAt(canvas, {0, 1}).distToOwned, 1);  // a rival's tile too
    EXPECT_FALSE(entryAt(canvas, {0, 1}).isAdjacentWild);
    EXPECT_EQ(entryAt(canvas, {0, 1}).diplomaticRelation, DiplomaticRelation::neutral);
    EXPECT_EQ(entryAt(canvas, {0, 1}).factionColorHex, std::optional<std::string>("#F97316"));
    EXPECT_EQ(entryAt(canvas, {0, 0}).factionColorHex, std::optional<std::string>(host.factionColor));
    EXPECT_DOUBLE_EQ(entryAt(canvas, {0, 0}).brickScale, 0.97);
    EXPECT_DOUBLE_EQ(entryAt(canvas, {2, 0}).brickScale, 1.0);
}

TEST(PreparedHexRenderEntries, DistancesAgreeWithTheNearestOwnedTileOnScatteredBoards) {
    // The fixed seed gives the same random sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 6; ++round) {
        BoardHost host;
        std::vector<HexCoordinate> owned;
        std::uniform_int_distribution<int> spot(-12, 12);
        // Rounds 0 to 5 place 1, 5, 9, 13, 17 and 21 own tiles. A spot drawn twice does no harm,
        // since a repeated tile cannot change the nearest distance.
        for (int i = 0; i < 1 + round * 4; ++i) {
            const HexCoordinate c{spot(random), spot(random)};
            host.put(c, local, 2);
            owned.push_back(c);
        }
        // A far outpost makes the box too big to walk, so the rings search and the fallback answer.
        if (round % 2) {
            host.put({4000, -3000}, local, 2);
            owned.push_back({4000, -3000});
        }
        for (int i = 0; i < 150; ++i) {
            // Doubling one axis spreads the wild tiles over −24 to 24 while the own cluster stays
            // within 12, so many distances are measured from outside it.
            const HexCoordinate c{spot(random) * 2, spot(random)};
            // Skips hexes that already hold a tile. Otherwise wild ground could replace an own
            // tile that the list still counts as owned.
            if (!host.world.tiles().count(c)) host.put(c, std::nullopt, 0);
        }
        HexBoardCanvas canvas(host);
        canvas.prepare(true);
        for (const auto& e : canvas.preparedEntries()) {
            // The reference answer tries every own tile. The list is never empty, as round 0
            // already places one, so the starting maximum is always replaced.
            std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
            for (const auto& o : owned) nearest = std::min(nearest, e.tile.coordinate.distance(o));
            ASSERT_EQ(e.distToOwned, nearest) << e.tile.coordinate.description() << " round " << round;
        }
    }
}

TEST(PreparedHexRenderEntries, PlacingTheHomeBase) {
    BoardHost host;
    host.rival("rival-a", "#F97316", DiplomaticRelation::neutral);
    for (const auto& c : HexCoordinate{0, 0}.hexesWithin(2)) host.put(c, std::nullopt, 0);
    host.put({2, 0}, "rival-a", 3);
    host.placing = true;
    host.candidate = {0, 0};
    host.selected = HexCoordinate{1, 1};                                  // ignored: the candidate is the selection
    host.machine.replaceCorePhase(gesture_phase::CommandReady{{0, 0}});  // no command while placing
    host.dragTarget = HexCoordinate{1, 0};
    HexBoardCanvas canvas(host);
    canvas.prepare(true);
    // The candidate is drawn as if it were the player's, with the smaller brick scale of an own
    // tile, although the world has not given it an owner.
    const auto& candidate = entryAt(canvas, {0, 0});
    EXPECT_TRUE(candidate.isPlayerOwned);
    EXPECT_FALSE(candidate.isOwned);  // still wild in the world
    EXPECT_TRUE(candidate.isCandidateHomeBase);
    EXPECT_TRUE(candidate.isSelected);
    // All six edges are set, since no neighbour counts as the same owner while placing.
    EXPECT_EQ(candidate.frontierEdgeMask, 0x3f);
    EXPECT_DOUBLE_EQ(candidate.brickScale, 0.97);
    for (const auto& e : canvas.preparedEntries()) {
        EXPECT_FALSE(e.isCommandSource);
        EXPECT_FALSE(e.isSlingshotTarget);
        EXPECT_FALSE(e.isQuickPourEligible);
        EXPECT_FALSE(e.neighborIndicator.has_value());
        // The six hexes around the candidate are marked as expansion targets, and distances are
        // counted from the candidate in place of owned land.
        EXPECT_EQ(e.isExpansionTarget, e.tile.coordinate.distance({0, 0}) == 1) << e.tile.coordinate.description();
        EXPECT_EQ(e.distToOwned, e.tile.coordinate.distance({0, 0}));
        // Only the candidate shows a border here. Even the rival's tile at (2, 0) has an empty
        // mask, while in the frontier test above a lone rival tile has all six bits set.
        if (e.tile.coordinate != HexCoordinate{0, 0}) {
            EXPECT_EQ(e.frontierEdgeMask, 0);
        }
    }
    EXPECT_TRUE(entryAt(canvas, {2, 0}).isRivalOwned);
}

TEST(PreparedHexRenderEntries, TheHintsAroundACommandSource) {
    BoardHost host;
    host.rival("rival-neutral", "#F97316", DiplomaticRelation::neutral);
    host.rival("rival-pact", "#A855F7", DiplomaticRelation::pact);
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    // With 2 HX the source can send just 1, because one always stays behind.
    commandFrom(host, 2);
    host.put({1, 0}, local, 5);  // room 5 at capacity 10
    host.put({0, 1}, "rival-hostile", 1);
    host.put({-1, 1}, "rival-pact", 2);
    host.put({-1, 0}, "rival-neutral", 2);
    host.put({0, -1}, std::nullopt, 0);
    host.put({1, -1}, local, 10);  // full
    host.put({2, 0}, std::nullopt, 0);  // two away
    HexBoardCanvas canvas(host);
    canvas.prepare(true);

    using namespace neighbor_indicator;
    const auto& transfer = entryAt(canvas, {1, 0});
    ASSERT_TRUE(transfer.neighborIndicator);
    const auto* friendly = std::get_if<FriendlyTransfer>(&*transfer.neighborIndicator);
    ASSERT_TRUE(friendly);
    // The amount is the smaller of what the source can spare and what the target has room for: 2 −
    // 1 = 1 against a room of 5.
    EXPECT_EQ(friendly->movedHX, 1);
    EXPECT_EQ(friendly->pill, pill("⇢ +1", TacticalPillTint::emerald, true));

    const auto& war = entryAt(canvas, {-1, 0});
    ASSERT_TRUE(war.neighborIndicator);
    const auto* neutral = std::get_if<CombatOutcome>(&*war.neighborIndicator);
    ASSERT_TRUE(neutral);
    // A neutral rival gets the question whether to go to war, and no estimate of the outcome.
    EXPECT_EQ(neutral->tint, TacticalPillTint::warGold);
    EXPECT_EQ(neutral->pill, pill("⚖️ War?", TacticalPillTint::warGold, false));

    EXPECT_FALSE(entryAt(canvas, {-1, 1}).neighborIndicator);  // pact partner
    EXPECT_FALSE(entryAt(canvas, {1, -1}).neighborIndicator);  // no room
    EXPECT_FALSE(entryAt(canvas, {2, 0}).neighborIndicator);   // not a neighbour
    EXPECT_FALSE(entryAt(canvas, {0, 0}).neighborIndicator);   // the source itself
    EXPECT_TRUE(std::holds_alternative<WildDot>(*entryAt(canvas, {0, -1}).neighborIndicator));
    EXPECT_TRUE(entryAt(canvas, {0, 0}).isCommandSource);

    // The hostile neighbour: an attack with HX − 1 committed, shown with its surviving estimate when at least 1.
    const auto odds = host.world.calculateCombatOdds({0, 0}, {0, 1}, 1);
    const auto& hostile = entryAt(canvas, {0, 1});
    // The expected estimate is asked of the world, so the combat formula is not repeated here.
    // Without odds, or with no survivors estimated, the entry must carry no hint.
    if (odds && odds->attackerSurvivingEstimate >= 1) {
        ASSERT_TRUE(hostile.neighborIndicator);
        const auto* attack = std::get_if<CombatOutcome>(&*hostile.neighborIndicator);
        ASSERT_TRUE(attack);
        EXPECT_EQ(attack->tint, TacticalPillTint::crimson);
        EXPECT_EQ(attack->pill,
                  pill("⚔️ +" + std::to_string(odds->attackerSurvivingEstimate), TacticalPillTint::crimson, true));
    } else {
        EXPECT_FALSE(hostile.neighborIndicator);
    }

    // A stronger source previews a surviving attack.
    commandFrom(host, 9);
    canvas.prepare(true);
    // The source now holds 9 and commits 8, following the same rule of HX − 1.
    const auto strong = host.world.calculateCombatOdds({0, 0}, {0, 1}, 8);
    // Fails if the stronger source still has no surviving estimate, so the check of the pill below
    // always runs.
    ASSERT_TRUE(strong && strong->attackerSurvivingEstimate >= 1);
    const auto* attack = std::get_if<CombatOutcome>(&*entryAt(canvas, {0, 1}).neighborIndicator);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->pill, pill("⚔️ +" + std::to_string(strong->attackerSurvivingEstimate), TacticalPillTint::crimson, true));
    // The source could spare 8, but the neighbour has room for only 5.
    EXPECT_EQ(std::get<FriendlyTransfer>(*entryAt(canvas, {1, 0}).neighborIndicator).movedHX, 5);  // the room

    // A besieged own neighbour takes a transfer only from a besieged source.
    host.put({1, 0}, local, 5, [](HexTile& t) { t.isUnderSiege = true; });
    canvas.prepare(true);
    EXPECT_FALSE(entryAt(canvas, {1, 0}).neighborIndicator);
    // The source is written again with the same 9 HX and only the siege flag added, so the
    // returning hint depends on that flag alone.
    host.put({0, 0}, local, 9, [](HexTile& t) { t.isUnderSiege = true; });
    canvas.prepare(true);
    EXPECT_TRUE(entryAt(canvas, {1, 0}).neighborIndicator);
}

TEST(PreparedHexRenderEntries, TrapsRangedFlagsAndQuickPour) {
    BoardHost host;
    host.rival("rival-neutral", "#F97316", DiplomaticRelation::neutral);
    host.rival("rival-ally", "#A855F7", DiplomaticRelation::coalitionAlly);
    const TileTrapState foreignTrap{TileTrapKind::mine, "rival-neutral", 2, 1};
    host.put({3, 0}, "rival-neutral", 2, [&](HexTile& t) { t.trap = foreignTrap; });
    host.put({4, 0}, "rival-ally", 2, [&](HexTile& t) {
        // The trap is a copy of the first one with another armer, so the three tiles differ in who
        // armed the trap.
        t.trap = foreignTrap;
        t.trap->armedByPlayerID = "rival-ally";
    });
    host.put({5, 0}, std::nullopt, 0, [&](HexTile& t) {
        t.trap = foreignTrap;
        t.trap->armedByPlayerID = local;
    });
    host.put({0, 0}, local, 4);
    host.put({1, 0}, local, 10);
    HexBoardCanvas canvas(host);
    canvas.prepare(true);
    // A neutral rival's trap stays hidden, while an ally's and the player's own are shown. The one
    // at (5, 0) lies on unowned ground, so the player need not own the tile to see it.
    EXPECT_FALSE(entryAt(canvas, {3, 0}).showsVisibleTrap);
    EXPECT_TRUE(entryAt(canvas, {4, 0}).showsVisibleTrap);
    EXPECT_TRUE(entryAt(canvas, {5, 0}).showsVisibleTrap);

    // A direct ranged attack of the command source marks its source and targets.
    host.machine.replaceCorePhase(gesture_phase::CommandReady{{0, 0}});
    // The host lists this attack under (0, 0), and it takes effect because the command phase names
    // that hex as its source.
    host.rangedSpecs[{0, 0}] = {RangedAttackKind::mortar, {{3, 0}, {4, 0}}};
    canvas.prepare(true);
    EXPECT_TRUE(entryAt(canvas, {0, 0}).isRangedSource);
    EXPECT_TRUE(entryAt(canvas, {3, 0}).isRangedTarget);
    EXPECT_EQ(entryAt(canvas, {3, 0}).rangedTargetingKind, RangedAttackKind::mortar);
    // A hex that is not a target carries no attack kind, so the kind can be read only together
    // with the target flag.
    EXPECT_FALSE(entryAt(canvas, {5, 0}).rangedTargetingKind);

    // An aimed shot takes over from the direct one.
    host.ranged = RangedTargetingSession{{1, 0}, RangedAttackKind::directionalBeam, 3, {{5, 0}}};
    // The command phase and the direct attack are still set on the host, so the flags that move
    // from (0, 0) to (1, 0) show that the aimed session takes precedence.
    canvas.prepare(true);
    EXPECT_FALSE(entryAt(canvas, {0, 0}).isRangedSource);
    EXPECT_TRUE(entryAt(canvas, {1, 0}).isRangedSource);
    EXPECT_FALSE(entryAt(canvas, {3, 0}).isRangedTarget);
    EXPECT_TRUE(entryAt(canvas, {5, 0}).isRangedTarget);
    EXPECT_EQ(entryAt(canvas, {5, 0}).rangedTargetingKind, RangedAttackKind::directionalBeam);

    // Quick pour: own tiles below their capacity, with their "hx/max" pill.
    host.ranged.reset();
    host.machine.replaceCorePhase(gesture_phase::QuickPour{});
    canvas.prepare(true);
    const auto& room = entryAt(canvas, {0, 0});
    EXPECT_TRUE(room.isQuickPourEligible);
    // The pill text is built from the entry's own capacity, so this holds if the capacity rule
    // changes, as long as the tile still has room.
    EXPECT_EQ(room.quickPourBadge, pill("4/" + std::to_string(room.maxHXCapacity), TacticalPillTint::cyan, false));
    // This tile holds 10 HX and is full, so it gets neither the flag nor a pill.
    EXPECT_FALSE(entryAt(canvas, {1, 0}).isQuickPourEligible);
    EXPECT_FALSE(entryAt(canvas, {1, 0}).quickPourBadge);
    EXPECT_FALSE(entryAt(canvas, {3, 0}).isQuickPourEligible);
}

TEST(PreparedHexRenderEntries, TheFullBadgeListsTheNaturalResources) {
    BoardHost host;
    host.put({0, 0}, local, 4, [](HexTile& t) { t.naturalResources = ResourceBundle(2, 0, 5); });
    host.put({1, 0}, std::nullopt, 0, [](HexTile& t) { t.naturalResources = ResourceBundle(0, 7, 0); });
    host.put({2, 0}, std::nullopt, 0, [](HexTile& t) { t.naturalResources = ResourceBundle(); });
    HexBoardCanvas canvas(host);
    canvas.prepare(true);

    const auto& own = entryAt(canvas, {0, 0});
    // The compact key has no resource text. The full badge uses the same key with only that text
    // filled in, so the two differ for a tile with resources.
    const BadgeCacheKey ownKey{false, 4, true, false, {}, host.factionColor, false};
    EXPECT_EQ(own.compactBadge, BadgeSpriteCache::shared().sprite(ownKey));
    BadgeCacheKey ownFull = ownKey;
    ownFull.resources = ResourceBundle(2, 0, 5).summaryText();
    EXPECT_EQ(own.fullBadge, BadgeSpriteCache::shared().sprite(ownFull));

    // A wild tile has no power part: its compact badge is empty, its full one the resources.
    const auto& wild = entryAt(canvas, {1, 0});
    EXPECT_FALSE(wild.compactBadge);
    // Asserted before the comparison below, because a missing sprite would also differ from the
    // own tile's and let that check pass.
    ASSERT_TRUE(wild.fullBadge);
    EXPECT_NE(wild.fullBadge, own.fullBadge);

    const auto& bare = entryAt(canvas, {2, 0});
    // With neither a power part nor resources there is nothing to draw, so both sprites stay null
    // and any user of them has to allow for that.
    EXPECT_FALSE(bare.compactBadge);
    EXPECT_FALSE(bare.fullBadge);
}
} // namespace TESSAVO_FILE_LOCAL
