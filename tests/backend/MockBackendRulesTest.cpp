/*
 * Runs the tile rules of a ClientStateManager for reinforcing, claiming, transferring, attacking
 * and helping an ally, and checks the numbers they return against the rows they leave behind. In
 * the table tests each case empties the mock world, seeds rows, calls one rule as player "p1" and
 * reads the tiles back through the fixture's lookups. The state manager is shared by all cases of
 * a test, so the reset has to come before the seeding. Seeded rows carry an older time and
 * distinctive values, which lets a check tell a field that was kept from one that was reset or
 * newly written.
 */
#include "Backend/ClientStateManager.h"
#include "Engine/GameEngineError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The mock backend's tile rules, one table of cases per rule, run directly on a state manager.

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// Rules are called with kNow while seeded rows are stamped kEarlier, so a row's updatedAt shows
// whether a rule rewrote it, even when its HX did not change.
const Date kNow(700000000.0);
const Date kEarlier(600000000.0);

struct Seed {
    HexCoordinate at;
    std::optional<std::string> owner;
    std::int64_t hx;
    std::int64_t tier = 1;
};

// Builds a row whose extras differ from those of a freshly created one: "Forest" against
// "Grasslands", last active turn 7 against 1, a "Market", a trap and a siphon direction. The
// checks below rely on these differences, so changing a value here means changing the expectations
// too.
SupabaseHexTileRow makeRow(const Seed& s) {
    SupabaseHexTileRow row(SupabaseHexTileRow::coordinateKey(s.at.q, s.at.r), s.at.q, s.at.r,
                           s.at.shardID().description(), s.owner, s.hx, "Forest", std::string("Market"), 1, 2, 3,
                           {{"Wood", 4}}, true, 5, 7, TileTrapState{}, std::string("east"), kEarlier);
    row.structureTier = s.tier;  // the constructor clamps; rules must cope with rows that were stored unclamped
    return row;
}

class MockRules : public ::testing::Test {
protected:
    // Adds to whatever the state already holds and clears nothing, so a test may call it several
    // times to build up one world.
    void seed(const std::vector<Seed>& seeds) {
        for (const auto& s : seeds) state.setMockTile(makeRow(s));
    }
    // Returns a copy, so a row fetched before a rule runs does not show what the rule did. A shard
    // without tiles is treated like an empty list and gives nullopt.
    std::optional<SupabaseHexTileRow> rowAt(const HexCoordinate& c) const {
        for (const auto& row : state.getMockTiles(c.shardID()).value_or(std::vector<SupabaseHexTileRow>{}))
            if (row.q == c.q && row.r == c.r) return row;
        return std::nullopt;
    }
    // Gives -1 when there is no row, which the tables use to say that a tile must not have been
    // created.
    std::int64_t hxAt(const HexCoordinate& c) const { return rowAt(c) ? rowAt(c)->hx : -1; }

    ClientStateManager state;
};

const HexCoordinate A{0, 0};
const HexCoordinate B{1, 0};   // next to A
const HexCoordinate C{2, 0};   // two from A
const HexCoordinate Far{40, 0}; // another shard

TEST_F(MockRules, ReinforceCapsByTierAndTakesTheRow) {
    struct Case {
        std::optional<Seed> row;
        std::int64_t spent;
        std::int64_t oldHX, newHX, tier;
    };
    // The new HX is the old plus the amount spent, held to a cap of 10, 12 or 15 for tiers 1, 2
    // and 3. A missing row counts as 1 HX, so 1 + 4 = 5, and 11 + 5 at tier 2 stops at 12. A
    // negative amount adds nothing, tiers 0 and 5 are stored as 1 and 3, and the largest int64
    // must reach the cap without wrapping around.
    const std::vector<Case> cases{
        {std::nullopt, 4, 1, 5, 1},
        {Seed{Far, "rival", 11, 2}, 5, 11, 12, 2},
        {Seed{Far, "rival", 8, 1}, -3, 8, 8, 1},
        {Seed{Far, "p1", 14, 1}, 2, 14, 10, 1},  // held more than its tier allows: lowered to the cap
        {Seed{Far, "p1", 3, 0}, 20, 3, 10, 1},
        {Seed{Far, "p1", 3, 5}, 20, 3, 15, 3},
        {Seed{Far, "p1", 3, 1}, std::numeric_limits<std::int64_t>::max(), 3, 10, 1},
    };
    for (const auto& c : cases) {
        state.resetMockServerWorld();
        if (c.row) seed({*c.row});
        const auto result = state.executeMockReinforce("p1", Far, c.spent, kNow);
        EXPECT_EQ(result.oldHX, c.oldHX);
        EXPECT_EQ(result.newHX, c.newHX);
        const auto row = rowAt(Far);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->ownerId, "p1");
        EXPECT_EQ(row->hx, c.newHX);
        EXPECT_EQ(row->structureTier, c.tier);
        EXPECT_EQ(row->shardId, Far.shardID().description());
        // Reinforcing clears the trap and siphon direction that the seeded row had, whoever owned
        // it, while its biome, turn and improvement below are kept.
        EXPECT_FALSE(row->trap);
        EXPECT_FALSE(row->siphonDirection);
        EXPECT_EQ(row->updatedAt, kNow);
        EXPECT_EQ(row->biome, c.row ? "Forest" : "Grasslands");
        EXPECT_EQ(row->lastActiveTurn, c.row ? 7 : 1);
        EXPECT_EQ(row->improvement, c.row ? std::optional<std::string>("Market") : std::nullopt);
    }
}

TEST_F(MockRules, ClaimTakesUpToTenFromTheSourceAndLeavesTheRest) {
    struct Case {
        std::optional<std::int64_t> sourceHX;  // none: no source given
        bool sourceRowExists;
        std::int64_t placed, sourceLeft;
    };
    // A claim places what the source can spare above 1 HX, at most 10 and at least 1: 15 gives 10
    // and keeps 5, while 1 still places 1 and keeps 1. The source is rewritten within 1 to its
    // tier's cap, so 0 becomes 1, and 40 ends at 10 rather than 30. A source without a row places
    // 1 and gets no row.
    for (const Case& c : {Case{std::nullopt, false, 1, -1}, Case{15, true, 10, 5}, Case{2, true, 1, 1},
                          Case{1, true, 1, 1}, Case{0, true, 1, 1}, Case{4, false, 1, -1}, Case{40, true, 10, 10}}) {
        state.resetMockServerWorld();
        // The HX is dereferenced only here, so a case with sourceRowExists set must also give
        // sourceHX.
        if (c.sourceRowExists) seed({{A, "p1", *c.sourceHX, 1}});
        seed({{B, "rival", 6, 2}});
        const auto source = c.sourceHX ? std::optional(A) : std::nullopt;
        EXPECT_EQ(state.executeMockClaimWild("p1", source, B, kNow), c.placed);
        EXPECT_EQ(hxAt(A), c.sourceLeft);
        const auto target = rowAt(B);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->ownerId, "p1");
        EXPECT_EQ(target->hx, c.placed);
        EXPECT_EQ(target->structureTier, 1);
        EXPECT_FALSE(target->improvement);
        EXPECT_EQ(target->attackLevel, 0);
        EXPECT_FALSE(target->isHomeBase);
        EXPECT_EQ(target->lastActiveTurn, 1);
        EXPECT_EQ(target->biome, "Forest");  // the ground stays
        EXPECT_EQ(target->naturalResources, (std::map<std::string, std::int64_t>{{"Wood", 4}}));
    }
}

TEST_F(MockRules, TransferRefusesInOrderAndChangesNothingWhenRefused) {
    struct Case {
        std::string name;
        std::vector<Seed> rows;
        HexCoordinate source, target;
        std::optional<GameEngineError> refusal;
        std::int64_t moved = 0, sourceLeft = 0, targetNow = 0;
    };
    // Accepted transfers are bounded by the target's room: a tier-2 target at 10 has 12 - 10 = 2
    // left, so 2 move and the source of 6 keeps 4. A tile is not its own neighbour, so a transfer
    // onto itself is refused like one two tiles away.
    const std::vector<Case> cases{
        {"two apart", {{A, "p1", 6}, {C, "p1", 2}}, A, C, GameEngineError::targetNotAdjacentToRegion()},
        {"same tile", {{A, "p1", 6}}, A, A, GameEngineError::targetNotAdjacentToRegion()},
        {"no source row", {{B, "p1", 2}}, A, B, GameEngineError::tileNotOwnedByPlayer()},
        {"no target row", {{A, "p1", 6}}, A, B, GameEngineError::tileNotOwnedByPlayer()},
        {"target not own", {{A, "p1", 6}, {B, "rival", 2}}, A, B, GameEngineError::tileNotOwnedByPlayer()},
        {"source unowned", {{A, std::nullopt, 6}, {B, "p1", 2}}, A, B, GameEngineError::tileNotOwnedByPlayer()},
        {"source of 1", {{A, "p1", 1}, {B, "p1", 2}}, A, B, GameEngineError::insufficientSourceTileHX(A, 2, 1)},
        {"target full", {{A, "p1", 6}, {B, "p1", 10}}, A, B, GameEngineError::tileAtMaxHXCapacity(B, 10)},
        {"tier-2 target", {{A, "p1", 6}, {B, "p1", 10, 2}}, A, B, std::nullopt, 2, 4, 12},
        {"6 into 7", {{A, "p1", 6}, {B, "p1", 7}}, A, B, std::nullopt, 3, 3, 10},
    };
    for (const auto& c : cases) {
        state.resetMockServerWorld();
        seed(c.rows);
        // Taken after seeding, so the comparison in the refused branch catches a rule that wrote
        // one of the tiles before it threw.
        const auto before = state.getMockTiles(A.shardID());
        if (c.refusal) {
            try {
                state.executeMockTransferFriendlyHX("p1", c.source, c.target, kNow);
                // Without this, a call that returned quietly and moved nothing would pass the
                // unchanged-tiles check below.
                ADD_FAILURE() << c.name << ": not refused";
            } catch (const GameEngineError& e) {
                EXPECT_EQ(e.description(), c.refusal->description()) << c.name;
            }
            EXPECT_EQ(state.getMockTiles(A.shardID()), before) << c.name;
            continue;
        }
        const auto result = state.executeMockTransferFriendlyHX("p1", c.source, c.target, kNow);
        EXPECT_EQ(result.movedHX, c.moved) << c.name;
        EXPECT_EQ(result.newSourceHX, c.sourceLeft) << c.name;
        EXPECT_EQ(result.newTargetHX, c.targetNow) << c.name;
        EXPECT_EQ(hxAt(c.source), c.sourceLeft) << c.name;
        EXPECT_EQ(hxAt(c.target), c.targetNow) << c.name;
        EXPECT_EQ(rowAt(c.target)->ownerId, "p1") << c.name;
    }
}

TEST_F(MockRules, AttackFollowsTheMarginAndTheRoll) {
    struct Case {
        std::string name;
        std::vector<Seed> rows;
        std::int64_t committed;
        std::optional<double> roll;
        bool won;
        double probability;
        std::optional<double> usedRoll;
        std::int64_t sourceAfter, targetAfter;  // -1: no row
        std::optional<std::string> defender;
        std::int64_t defence;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The margin is committed minus defence; here -2 or less gives probability 0, -1 gives 0.25, 0
    // gives 0.5 and +2 or more gives 1. The attacker wins only if the roll is below that, so 0.5
    // against 0.5 loses. A winner holds the margin, at least 1 and at most the cap, and the excess
    // goes home: 13 on an empty tile of defence 1 leaves 12, of which 10 stay and 2 return, making
    // the source 14 - 13 + 2 = 3. A lost battle costs the defender 1 HX.
    const std::vector<Case> cases{
        {"5 on empty", {{A, "p1", 8}}, 5, 0.9, true, 1.0, 0.9, 3, 4, std::nullopt, 1},
        {"13 on empty", {{A, "p1", 14, 3}}, 13, 0.2, true, 1.0, 0.2, 3, 10, std::nullopt, 1},
        {"13 on empty, small source", {{A, "p1", 14, 1}}, 13, 0.2, true, 1.0, 0.2, 3, 10, std::nullopt, 1},
        {"3 on 3 at 0.5", {{A, "p1", 5}, {B, "ai", 3}}, 3, 0.5, false, 0.5, 0.5, 2, 2, "ai", 3},
        {"3 on 3 at 0.49", {{A, "p1", 5}, {B, "ai", 3}}, 3, 0.49, true, 0.5, 0.49, 2, 1, "ai", 3},
        {"roll 1.0 clamped", {{A, "p1", 9}, {B, "ai", 3}}, 5, 1.0, true, 1.0, 0.999999, 4, 2, "ai", 3},
        {"margin -2", {{A, "p1", 9}, {B, "ai", 5}}, 3, 0.0, false, 0.0, 0.0, 6, 4, "ai", 5},
        {"margin -1, NaN roll", {{A, "p1", 9}, {B, "ai", 5}}, 4, nan, true, 0.25, 0.0, 5, 1, "ai", 5},
        {"negative roll", {{A, "p1", 9}, {B, "ai", 5}}, 4, -3.0, true, 0.25, 0.0, 5, 1, "ai", 5},
        {"one HX lost", {{A, "p1", 9}, {B, "ai", 5}}, 1, 0.1, false, 0.0, 0.1, 8, 4, "ai", 5},
        {"no battle", {{A, "p1", 9}, {B, "ai", 5}}, 0, 0.1, false, 0.0, std::nullopt, 9, 5, "ai", 5},
        {"no source row", {{B, std::nullopt, 2}}, 6, 0.1, true, 1.0, 0.1, -1, 4, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        state.resetMockServerWorld();
        seed(c.rows);
        // Every case passes a roll, so this source only fills the parameter; the drawing of a roll
        // is tested separately below.
        SeededRandomSource unused(1);
        const auto r = state.executeMockAttack("p1", A, B, c.committed, c.roll, unused, kNow);
        EXPECT_EQ(r.attackerWon, c.won) << c.name;
        EXPECT_EQ(r.attackScore, c.committed) << c.name;
        EXPECT_EQ(r.defenseScore, c.defence) << c.name;
        // The comparison is exact, which works because 0, 0.25, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(r.winProbability, c.probability) << c.name;
        EXPECT_EQ(r.combatRoll, c.usedRoll) << c.name;
        EXPECT_EQ(r.defenderID, c.defender) << c.name;
        EXPECT_EQ(hxAt(A), c.sourceAfter) << c.name;
        EXPECT_EQ(hxAt(B), c.targetAfter) << c.name;
        if (c.won) {
            EXPECT_EQ(rowAt(B)->ownerId, "p1") << c.name;
            // A conquered tile that had a row keeps its turn and biome, whereas one without a row
            // is created with the defaults.
            const bool targetSeeded =
                std::any_of(c.rows.begin(), c.rows.end(), [](const Seed& s) { return s.at == B; });
            EXPECT_EQ(rowAt(B)->lastActiveTurn, targetSeeded ? 7 : 1) << c.name;
            EXPECT_EQ(rowAt(B)->biome, targetSeeded ? "Forest" : "Grasslands") << c.name;
        } else if (c.defender) {
            EXPECT_EQ(rowAt(B)->ownerId, c.defender) << c.name;
        }
    }
}

TEST_F(MockRules, AttackWithoutARollDrawsOne) {
    seed({{A, "p1", 9}, {B, "ai", 5}});
    ScriptedRandomSource random({0});  // the lowest draw
    const auto r = state.executeMockAttack("p1", A, B, 5, std::nullopt, random, kNow);
    EXPECT_EQ(r.combatRoll, 0.0);
    EXPECT_TRUE(r.attackerWon);  // margin 0: 0.5 > 0
}

TEST_F(MockRules, ReinforcingAnAllyCreditsRoomLeftAndDrawsOnTheSource) {
    struct Case {
        std::string name;
        std::vector<Seed> rows;
        std::int64_t sent;
        bool withSource;
        std::int64_t applied, targetAfter, sourceAfter;
        std::int64_t targetTierAfter = 1;
    };
    // The amount applied is the smallest of what was sent, the target's room and, if the source
    // has a row, its HX less 1; it is not below 0. So 7 into 8 applies 2, and a source of 3 sends
    // 2 of the 5. A full target is not written, so its tier of 0 or 4 stays as stored, while a
    // target that receives HX has its tier brought into 1 to 3.
    const std::vector<Case> cases{
        {"no target row", {{A, "p1", 9}}, 5, true, 0, -1, 9},
        {"target full, tier 1", {{B, "ally", 10}}, 5, false, 0, 10, -1},
        {"target full, tier 0", {{B, "ally", 10, 0}}, 5, false, 0, 10, -1, 0},
        {"target full, tier 2", {{B, "ally", 12, 2}}, 5, false, 0, 12, -1, 2},
        {"target full, tier 4", {{B, "ally", 15, 4}}, 5, false, 0, 15, -1, 4},
        {"7 into 8", {{B, "ally", 8}}, 7, false, 2, 10, -1},
        {"source of 3", {{A, "p1", 3}, {B, "ally", 1}}, 5, true, 2, 3, 1},
        {"source of 1", {{A, "p1", 1}, {B, "ally", 1}}, 5, true, 0, 1, 1},
        {"source without a row", {{B, "ally", 1}}, 4, true, 4, 5, -1},
        {"negative amount", {{A, "p1", 9}, {B, "ally", 1}}, -4, true, 0, 1, 9},
        {"tier 0 written as 1", {{B, "ally", 2, 0}}, 1, false, 1, 3, -1, 1},
        {"tier 5 written as 3", {{B, "ally", 2, 5}}, 1, false, 1, 3, -1, 3},
    };
    for (const auto& c : cases) {
        state.resetMockServerWorld();
        seed(c.rows);
        const auto applied =
            state.executeMockReinforceAlly("p1", B, c.sent, c.withSource ? std::optional(A) : std::nullopt, kNow);
        EXPECT_EQ(applied, c.applied) << c.name;
        EXPECT_EQ(hxAt(B), c.targetAfter) << c.name;
        EXPECT_EQ(hxAt(A), c.sourceAfter) << c.name;
        if (const auto target = rowAt(B)) {
            EXPECT_EQ(target->structureTier, c.targetTierAfter) << c.name;
            EXPECT_EQ(target->ownerId, "ally") << c.name;  // an ally's tile stays the ally's
        }
    }
}

// A source of 1 can spare nothing, yet the call is not without effect: the source loses its trap
// and siphon direction and gets the new time.
TEST_F(MockRules, AnEmptySourceIsStillRewritten) {
    seed({{A, "p1", 1}, {B, "ally", 1}});
    EXPECT_EQ(state.executeMockReinforceAlly("p1", B, 5, A, kNow), 0);
    const auto source = rowAt(A);
    EXPECT_FALSE(source->trap);
    EXPECT_FALSE(source->siphonDirection);
    EXPECT_EQ(source->updatedAt, kNow);
    EXPECT_EQ(rowAt(B)->updatedAt, kEarlier);  // the target is untouched
}

TEST_F(MockRules, SetMockTileFilesARowUnderTheShardItsKeyNames) {
    // The row keeps Far's coordinates throughout, so only the text in shardId can decide where it
    // is filed. Empty parts between colons are skipped, as "::shard::3:4" gives {3, 4}, and one
    // unreadable number drops the whole key to {0, 0}: "shard:x:1" does not become {0, 1}.
    SupabaseHexTileRow row = makeRow({Far, "p1", 3});
    for (const auto& [text, shard] : std::vector<std::pair<std::string, HexShardID>>{
             {"shard:1:0", {1, 0}}, {"shard:-2:7", {-2, 7}}, {"::shard::3:4", {3, 4}}, {"shard:x:1", {0, 0}},
             {"shard:1", {0, 0}}, {"", {0, 0}}}) {
        // Several keys end in shard {0, 0}, so without the reset a row filed by an earlier case
        // could satisfy the check.
        state.resetMockServerWorld();
        row.shardId = text;
        state.setMockTile(row);
        ASSERT_TRUE(state.getMockTiles(shard)) << text;
        EXPECT_EQ(state.getMockTiles(shard)->size(), 1u) << text;
    }
}

} // namespace
