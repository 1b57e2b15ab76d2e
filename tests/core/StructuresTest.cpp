/*
 * Checks how the engine charges for strengthening owned tiles and what it leaves behind. Two
 * purses are kept apart: fortifying is paid from the player's reserve, while building and raising
 * a structure's tier consume HX stacked on the tile itself. The successful cases set up a tile,
 * run one command and compare tile, message and, where it matters, reserve. The refusal tests line
 * up tiles that each break one rule, so that the error shows which rule was applied.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

const HexCoordinate site{0, 0};

// Writes the structure straight onto the tile, so no build cost is charged and no limit is
// checked; this is how the tests reach tier 0 or several markets at once. Callers that care about
// the stack set its HX afterwards.
void placeStructure(CommandWorld& w, const HexCoordinate& at, RegionalImprovement kind, std::int64_t tier = 1) {
    w.own(at, "a");
    w.editTile(at, [&](HexTile& t) {
        t.improvement = kind;
        t.structureTier = tier;
    });
}

// ---- Fortification ---------------------------------------------------------------------------------------

TEST(UpgradeTile, PaysFromTheReserveAndRaisesALevel) {
    // The caller passes the cost along with the level gains. The first case spends the reserve of
    // 4 down to exactly 0, which must be allowed.
    struct Case {
        std::int64_t attackDelta, defenseDelta, cost;
        std::string gain;
    };
    for (const Case& c : {Case{0, 4, 4, "+4 DEF"}, Case{2, 0, 2, "+2 ATK"}}) {
        CommandWorld w;
        w.own(site, "a", 3);
        w.editTile(site, [](HexTile& t) {
            // Levels begin at 1 so that adding can be told from overwriting: a gain of 4 has to
            // end at 5.
            t.attackLevel = 1;
            t.defenseLevel = 1;
            t.turnsNeglected = 3;
        });
        w.setReserve("a", 4);
        w.engine.upgradeTile("a", site, c.attackDelta, c.defenseDelta, c.cost);
        const HexTile tile = w.engine.tile(site);
        EXPECT_EQ(tile.attackLevel, 1 + c.attackDelta);
        EXPECT_EQ(tile.defenseLevel, 1 + c.defenseDelta);
        EXPECT_EQ(tile.turnsNeglected, 3); // fortifying does not tend the tile
        EXPECT_EQ(w.reserve("a"), 4 - c.cost);
        EXPECT_EQ(w.lastMessage(), "a name fortified Hex(0, 0) (" + c.gain + " for " + std::to_string(c.cost) + " HX).");
    }
}

TEST(UpgradeTile, RefusalsAndTheIgnoredNonPositiveCost) {
    CommandWorld w;
    w.own(site, "a", 3);
    // This tile has an owner, but the wrong one, for the ownership refusal below.
    w.own({1, 0}, "b", 3);
    w.setReserve("a", 3);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.upgradeTile("c", site, 0, 1, 1); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.upgradeTile("a", {1, 0}, 0, 1, 1); });
    // The error carries the cost first and the available reserve second, here 4 against 3.
    expectRefused(w.engine, GameEngineError::insufficientHX(4, 3), [&] { w.engine.upgradeTile("a", site, 0, 4, 4); });

    const auto before = test::WorldFingerprint::of(w.engine);
    // A cost of 0 ends the call before anything else is looked at. Neither the unknown player nor
    // the foreign tile raises an error, and the attack gain of 5 is not applied.
    w.engine.upgradeTile("c", {1, 0}, 5, 0, 0);
    test::expectUnchangedButGeneratedTiles(before, w.engine);
}

// ---- Building ----------------------------------------------------------------------------------------------

TEST(BuildImprovement, CostGrowsWithStructuresOfTheSameKind) {
    // The cost is 5 HX for the first structure of a kind and 2 more for each one already owned, up
    // to two: 5, 7, 9. The tile must hold one HX more than the cost, so at least 1 is left on it.
    // With three markets the requirement is still 10, the same as with two.
    struct Case {
        RegionalImprovement kind;
        int marketsOwned;
        std::int64_t tileHX;
        std::int64_t expectedCost; // 0: refused
        std::int64_t required;
    };
    const auto market = RegionalImprovement::market;
    const Case cases[] = {
        {market, 0, 6, 5, 6},  {market, 0, 5, 0, 6},  {market, 1, 8, 7, 8},
        {market, 1, 7, 0, 8},  {market, 2, 10, 9, 10}, {market, 3, 9, 0, 10},
        {RegionalImprovement::spring, 2, 6, 5, 6}, // springs are counted apart from markets
    };
    for (const Case& c : cases) {
        CommandWorld w;
        // The existing markets stand well away from the building site, so they affect the count
        // but not the tile under test.
        for (int i = 0; i < c.marketsOwned; ++i) placeStructure(w, {5 + i, 5}, market);
        w.own(site, "a");
        w.setHX(site, c.tileHX);
        // The spring case owns two markets and must still count 0, which is why its price stays at
        // the base of 5.
        EXPECT_EQ(w.engine.ownedStructureCount(c.kind, "a"), c.kind == market ? c.marketsOwned : 0);
        EXPECT_EQ(w.engine.buildMinimumTileHX(c.kind, "a"), c.required);
        // These rows hold exactly one HX less than required, for example 7 where 8 is needed, and
        // so pin the lower edge.
        if (c.expectedCost == 0) {
            expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, c.required, c.tileHX),
                          [&] { w.engine.buildImprovement("a", site, c.kind); });
            continue;
        }
        EXPECT_EQ(w.engine.buildStackCompressionCost(c.kind, "a"), c.expectedCost);
        // The reserve is given a value only to show that it is left alone; the whole price comes
        // off the tile.
        w.setReserve("a", 2);
        w.engine.buildImprovement("a", site, c.kind);
        const HexTile tile = w.engine.tile(site);
        EXPECT_EQ(tile.hx, c.tileHX - c.expectedCost);
        EXPECT_EQ(tile.improvement, c.kind);
        EXPECT_EQ(tile.structureTier, 1);
        EXPECT_EQ(w.reserve("a"), 2);
        EXPECT_EQ(w.lastMessage(), "a name built " + std::string(rawValue(c.kind)) + " on Hex(0, 0) (-" +
                                       std::to_string(c.expectedCost) + " stack HX)!");
    }
}

// The site holds 9 HX and a owns no market, so the stack would cover the 6 HX a first market
// needs. The last refusal can therefore come only from the beam already standing there.
TEST(BuildImprovement, Refusals) {
    CommandWorld w;
    placeStructure(w, site, RegionalImprovement::beam);
    w.setHX(site, 9);
    w.own({1, 0}, "b", 9);
    expectRefused(w.engine, GameEngineError::unknownPlayer(),
                  [&] { w.engine.buildImprovement("c", site, RegionalImprovement::market); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.buildImprovement("a", {1, 0}, RegionalImprovement::market); });
    expectRefused(w.engine, GameEngineError::improvementAlreadyPresent(),
                  [&] { w.engine.buildImprovement("a", site, RegionalImprovement::market); });
}

// The tutorial is waiting at its watchtower step, yet building artillery completes it, so the kind
// of structure is not checked. The onboarding flag has to be set along with the step.
TEST(BuildImprovement, AnyStructureFinishesTheLocalTutorial) {
    test::EngineHarness w;
    w.soloWorld(site);
    OnboardingState onboarding;
    onboarding.tutorial.currentStep = TutorialStep::buildWatchtower;
    w.engine.setOnboardingState(onboarding);
    // Six HX is the least a tile needs for the first structure of a kind.
    w.editTile(site, [](HexTile& t) { t.hx = 6; });
    w.engine.buildImprovement(test::local, site, RegionalImprovement::artillery);
    EXPECT_EQ(w.engine.onboardingState().tutorial.currentStep, TutorialStep::completed);
    EXPECT_TRUE(w.engine.onboardingState().hasCompletedOnboarding);
}

// ---- Tier upgrades and demolition ------------------------------------------------------------------------

TEST(UpgradeStructure, CompressesTheStackForTheNextTier) {
    // The price depends on the current tier: 9 HX from tier 1 and 11 from tier 2. So 12 HX leave 3
    // in the second case but 1 in the third. The cap in the message belongs to the new tier, 12
    // for tier 2 and 15 for tier 3.
    struct Case {
        std::int64_t tier, hx, expectedHX, expectedCap;
    };
    for (const Case& c : {Case{1, 10, 1, 12}, Case{1, 12, 3, 12}, Case{2, 12, 1, 15}}) {
        CommandWorld w;
        placeStructure(w, site, RegionalImprovement::beam, c.tier);
        w.setHX(site, c.hx);
        // The call returns the tier reached, which must match the one stored on the tile.
        EXPECT_EQ(w.engine.upgradeStructure(site, "a"), c.tier + 1);
        const HexTile tile = w.engine.tile(site);
        EXPECT_EQ(tile.structureTier, c.tier + 1);
        EXPECT_EQ(tile.hx, c.expectedHX);
        EXPECT_EQ(w.lastMessage(), "a name upgraded Beam on Hex(0, 0) to Tier " + std::to_string(c.tier + 1) +
                                       " (Max Cap: " + std::to_string(c.expectedCap) + " HX)!");
    }
}

// Each tile fails for a single reason and is otherwise well supplied, apart from the site, which
// is one HX short.
TEST(UpgradeStructure, RefusalsInOrder) {
    CommandWorld w;
    placeStructure(w, site, RegionalImprovement::beam);
    w.setHX(site, 9);
    placeStructure(w, {1, 0}, RegionalImprovement::market, 3);
    w.setHX({1, 0}, 15);
    // Tier 0 lies outside the range that can be raised. It is refused with the same error as tier
    // 3, and the error reports the stored tier.
    placeStructure(w, {2, 0}, RegionalImprovement::market, 0);
    w.own({3, 0}, "a", 10);
    w.own({4, 0}, "b", 10);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.upgradeStructure(site, "c"); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.upgradeStructure({4, 0}, "a"); });
    expectRefused(w.engine, GameEngineError::noStructurePresent({3, 0}), [&] { w.engine.upgradeStructure({3, 0}, "a"); });
    expectRefused(w.engine, GameEngineError::structureAtMaxTier({1, 0}, 3),
                  [&] { w.engine.upgradeStructure({1, 0}, "a"); });
    expectRefused(w.engine, GameEngineError::structureAtMaxTier({2, 0}, 0),
                  [&] { w.engine.upgradeStructure({2, 0}, "a"); });
    // Nine HX would pay the price of 9 but leave the tile empty, so the requirement is 10.
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, 10, 9),
                  [&] { w.engine.upgradeStructure(site, "a"); });
}

TEST(DemolishStructure, KeepsAtMostTenHX) {
    // Without its structure the tile holds at most 10 HX: 14 is cut to 10, whereas 6 is below the
    // limit and stays.
    for (const auto& [hx, expected] : std::vector<std::pair<std::int64_t, std::int64_t>>{{14, 10}, {6, 6}}) {
        CommandWorld w;
        placeStructure(w, site, RegionalImprovement::siphon, 3);
        // The init capture makes a copy because a structured binding cannot be captured by name in
        // C++17.
        w.editTile(site, [hx = hx](HexTile& t) {
            t.hx = hx;
            // A direction is set so the test can see that demolition clears the siphon's own
            // setting too, and not just the structure.
            t.siphonPreferredDirection = "W";
        });
        w.engine.demolishStructure(site, "a");
        const HexTile tile = w.engine.tile(site);
        EXPECT_EQ(tile.hx, expected);
        EXPECT_EQ(tile.improvement, std::nullopt);
        // The tier goes back to 1, the value of a newly built structure, and not to 0.
        EXPECT_EQ(tile.structureTier, 1);
        EXPECT_EQ(tile.siphonPreferredDirection, std::nullopt);
        EXPECT_EQ(w.lastMessage(), "a name demolished Siphon on Hex(0, 0).");
    }

    // A second world for the refusals: one tile of a's without a structure and one with a spring.
    // "b" exists but owns neither, so it gets the ownership error where "c" is unknown.
    CommandWorld w;
    w.own(site, "a", 5);
    placeStructure(w, {1, 0}, RegionalImprovement::spring);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.demolishStructure({1, 0}, "c"); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.demolishStructure({1, 0}, "b"); });
    expectRefused(w.engine, GameEngineError::noStructurePresent(site), [&] { w.engine.demolishStructure(site, "a"); });
}

} // namespace
} // namespace tessavo
