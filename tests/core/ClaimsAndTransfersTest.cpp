/*
 * Exercises the ways a player's HX reaches a tile: from the reserve, by marching onto a wild
 * neighbour, by claiming the hex underfoot, and between two owned tiles. Amounts are cut to what
 * fits under the cap of 10, and a tile that sends HX must keep one. The refusal tests fix the
 * order of the engine's checks by choosing calls that often break more than one rule. The reach
 * queries at the end ask the same questions without changing anything.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// The first three hexes all border one another, while the fourth is 3 steps from its nearest, so
// it can stand for a target out of reach.
const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexCoordinate northEast{1, -1};
const HexCoordinate farAway{4, 0};

// ---- Reinforcement ---------------------------------------------------------------------------------------

TEST(ReinforceTile, MovesTheClampedAmountFromTheReserve) {
    struct Case {
        std::int64_t tileHX, reserve, spent, expectedMoved;
    };
    // A different limit applies in each case: room for 2 out of 5 asked, then the full request of
    // 3, then room for 1 out of 40. In the last one a reserve of 1 suffices, because only the
    // amount that fits has to be paid.
    for (const Case& c : {Case{8, 10, 5, 2}, Case{2, 10, 3, 3}, Case{9, 1, 40, 1}}) {
        CommandWorld w;
        w.own(home, "a", c.tileHX);
        w.setReserve("a", c.reserve);
        // Starts neglected so that the reset to 0 and the new tending turn can be seen.
        w.editTile(home, [](HexTile& t) { t.turnsNeglected = 4; });
        GameWorldEngineTestAccess::setCurrentTurn(w.engine, 7);

        w.engine.reinforceTile("a", home, c.spent);

        const HexTile tile = w.engine.tile(home);
        EXPECT_EQ(tile.hx, c.tileHX + c.expectedMoved);
        EXPECT_EQ(w.reserve("a"), c.reserve - c.expectedMoved);
        EXPECT_EQ(tile.lastTendedTurn, 7);
        EXPECT_EQ(tile.turnsNeglected, 0);
        EXPECT_EQ(w.lastMessage(), "a name reinforced Hex(0, 0) to ⬡" + std::to_string(tile.hx) + " HX (+" +
                                       std::to_string(c.expectedMoved) + " HX).");
    }
}

TEST(ReinforceTile, NonPositiveAmountsDoNothing) {
    for (std::int64_t spent : {0, -3}) {
        CommandWorld w;
        const auto before = test::WorldFingerprint::of(w.engine);
        w.engine.reinforceTile("nobody", home, spent); // not even the player is checked
        test::expectUnchangedButGeneratedTiles(before, w.engine);
        // Stronger than the comparison above: the call returned without even creating the target
        // tile.
        EXPECT_TRUE(w.engine.tiles().empty());
    }
}

TEST(ReinforceTile, RefusalsInOrder) {
    CommandWorld w;
    w.own(home, "a", 8);
    w.own(east, "b", 3);
    w.own(northEast, "a", 10);
    w.own(farAway, "a", 3);
    w.editTile(farAway, [](HexTile& t) { t.isUnderSiege = true; });
    // One HX covers the siege and capacity attempts below, so those refusals cannot come from a
    // short reserve. It falls short only for the last call, where 2 would fit.
    w.setReserve("a", 1);

    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.reinforceTile("c", home, 2); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.reinforceTile("a", east, 2); });
    // A hex nobody owns gives the same error as a rival's tile.
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.reinforceTile("a", {9, 9}, 2); });
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(farAway),
                  [&] { w.engine.reinforceTile("a", farAway, 1); });
    expectRefused(w.engine, GameEngineError::tileAtMaxHXCapacity(northEast, 10),
                  [&] { w.engine.reinforceTile("a", northEast, 1); });
    // The requirement is the amount that fits, not the amount asked for.
    expectRefused(w.engine, GameEngineError::insufficientHX(2, 1), [&] { w.engine.reinforceTile("a", home, 5); });
}

TEST(ReinforceTile, BesiegedTileAcceptsHXOnlyFromThePlayerStandingOnIt) {
    CommandWorld w;
    w.own(home, "a", 3);
    w.editTile(home, [](HexTile& t) { t.isUnderSiege = true; });
    w.setReserve("a", 5);
    // Standing on the neighbouring hex is not enough. The second attempt differs only in the
    // player's position, and then 2 HX move: 3 to 5 on the tile, 5 to 3 in the reserve.
    w.standOn("a", east);
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(home),
                  [&] { w.engine.reinforceTile("a", home, 2); });

    w.standOn("a", home);
    w.engine.reinforceTile("a", home, 2);
    EXPECT_EQ(w.engine.tile(home).hx, 5);
    EXPECT_EQ(w.reserve("a"), 3);
}

TEST(ReinforceTile, AdvancesTheLocalTutorialFromItsReinforceStep) {
    test::EngineHarness w;
    w.soloWorld(home);
    OnboardingState onboarding;
    // The tutorial must already be on this step, as the reinforcement completes the current step
    // and moves on to the next.
    onboarding.tutorial.currentStep = TutorialStep::reinforceTile;
    w.engine.setOnboardingState(onboarding);
    w.player(test::local).hxBalance = 3;

    w.engine.reinforceTile(test::local, home, 1);
    EXPECT_EQ(w.engine.onboardingState().tutorial.currentStep, TutorialStep::buildWatchtower);
    EXPECT_TRUE(w.engine.onboardingState().tutorial.hasCompleted(TutorialStep::reinforceTile));
}

// ---- Claiming wild tiles ---------------------------------------------------------------------------------

TEST(ClaimWildTile, MarchesAllButOneFromTheStrongestNeighbour) {
    CommandWorld w;
    w.own(home, "a", 3);
    w.own(northEast, "a", 9);
    // Both are read before the claim, because claiming hands the tile's natural resources to the
    // player.
    const ResourceBundle natural = w.engine.tile(east).naturalResources;
    const ResourceBundle held = w.resourcesOf("a");

    // No source is named, so the engine picks one. Both owned tiles border the target, and the one
    // with 9 HX is chosen over the one with 3; it sends 8 and keeps 1.
    w.engine.claimWildTile("a", std::nullopt, east);

    const HexTile claimed = w.engine.tile(east);
    EXPECT_TRUE(isOwnedBy(claimed, "a"));
    EXPECT_EQ(claimed.hx, 8);
    EXPECT_EQ(w.engine.tile(northEast).hx, 1);
    EXPECT_EQ(w.engine.tile(home).hx, 3);
    ResourceBundle expected = held;
    expected.add(natural);
    EXPECT_EQ(w.resourcesOf("a"), expected);
    // Claiming also reveals the surroundings, every hex within two steps of the new tile.
    for (const auto& hex : east.hexesWithin(2)) EXPECT_TRUE(w.player("a").discoveredCoordinates.count(hex));
    EXPECT_TRUE(claimed.discoveredByPlayerIDs.count("a"));
    EXPECT_EQ(w.lastMessage(),
              "a name captured Hex(1, 0) from Hex(1, -1) (moved 8 HX) & collected " + natural.summaryText() + "!");
}

TEST(ClaimWildTile, MovesWhatFitsAndTheSourceKeepsNoMoreThanItsCapacity) {
    struct Case {
        std::int64_t sourceHX, expectedMoved, expectedKept;
    };
    // The amount moved is the smaller of the source's HX less one and the cap of 10. From 15, 10
    // move and 5 stay. From 25, 10 move and 15 would stay, but the source is trimmed to 10, so 5
    // HX vanish.
    for (const Case& c : {Case{2, 1, 1}, Case{9, 8, 1}, Case{15, 10, 5}, Case{25, 10, 10}}) {
        CommandWorld w;
        w.own(home, "a");
        // Set separately because some cases start the source above the normal cap.
        w.setHX(home, c.sourceHX);
        w.engine.claimWildTile("a", home, east);
        EXPECT_EQ(w.engine.tile(east).hx, c.expectedMoved) << c.sourceHX;
        EXPECT_EQ(w.engine.tile(home).hx, c.expectedKept) << c.sourceHX;
    }
}

TEST(ClaimWildTile, RefusalsInOrder) {
    CommandWorld w;
    w.own(home, "a", 1);
    w.own({-1, 0}, "a", 5);
    w.own({0, 1}, "b", 5);

    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.claimWildTile("c", home, east); });
    // Owned targets are refused as owned, also the player's own.
    expectRefused(w.engine, GameEngineError::tileAlreadyOwned(), [&] { w.engine.claimWildTile("a", home, {-1, 0}); });
    expectRefused(w.engine, GameEngineError::tileAlreadyOwned(), [&] { w.engine.claimWildTile("a", home, {0, 1}); });
    // The target is wild but borders none of the player's tiles, so there is no source to pick.
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(),
                  [&] { w.engine.claimWildTile("a", std::nullopt, farAway); });
    // This hex does border the target, so the refusal is about its owner, not its distance.
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.claimWildTile("a", HexCoordinate{0, 1}, east); });
    // Owned and strong enough with 5 HX, but two steps from the target.
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(),
                  [&] { w.engine.claimWildTile("a", HexCoordinate{-1, 0}, east); });
    // The source must hold at least 2, one to send and one to keep. The claim on {-1, 0} above
    // used the same weak source, which shows that a target's ownership is checked before strength.
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(home, 2, 1),
                  [&] { w.engine.claimWildTile("a", home, east); });
}

TEST(ClaimWildTile, TheWalkerClaimsTheTileUnderfootForOneReserveHX) {
    CommandWorld w;
    // Far from the only owned tile, so the claim can succeed only because the player stands there.
    // The price is 1 HX from the reserve, which becomes the new tile's garrison; no owned tile
    // sends anything.
    const HexCoordinate underfoot{6, 3};
    w.own(home, "a", 5);
    w.standOn("a", underfoot);
    w.setReserve("a", 3);
    // Keeps a copy for comparison, since this kind of claim must add no entry, unlike a march.
    const auto log = w.engine.shardEventLog();

    w.engine.claimWildTile("a", std::nullopt, underfoot);

    EXPECT_EQ(w.reserve("a"), 2);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(underfoot), "a"));
    EXPECT_EQ(w.engine.tile(underfoot).hx, 1);
    EXPECT_EQ(w.engine.tile(home).hx, 5);
    EXPECT_EQ(w.player("a").activeStride->tilesClaimedDuringStride, 1);
    for (const auto& hex : underfoot.hexesWithin(2)) EXPECT_TRUE(w.player("a").discoveredCoordinates.count(hex));
    EXPECT_EQ(w.engine.shardEventLog(), log); // nothing logged

    // This player has no owned tile and an empty reserve, so the claim fails on its price.
    CommandWorld broke;
    broke.standOn("a", underfoot);
    expectRefused(broke.engine, GameEngineError::insufficientHX(1, 0),
                  [&] { broke.engine.claimWildTile("a", std::nullopt, underfoot); });
}

TEST(ClaimWildTile, AdvancesTheLocalTutorialFromItsMarchStep) {
    test::EngineHarness w;
    w.soloWorld(home);
    OnboardingState onboarding;
    onboarding.tutorial.currentStep = TutorialStep::marchAdjacent;
    w.engine.setOnboardingState(onboarding);
    // Gives the source HX to spare; a march from a tile of 1 would be refused before the tutorial
    // could advance.
    w.editTile(home, [](HexTile& t) { t.hx = 4; });

    w.engine.claimWildTile(test::local, std::nullopt, east);
    EXPECT_EQ(w.engine.onboardingState().tutorial.currentStep, TutorialStep::reinforceTile);
}

TEST(ClaimWildTile, AMarchMeetsANearbyRivalAStrideClaimDoesNot) {
    for (const bool onFoot : {false, true}) {
        test::EngineHarness w;
        w.soloWorld(home);
        w.addPlayer("b", true);
        // Three steps from the tile being claimed: close enough for a march there to count as
        // meeting the rival.
        w.own({4, 0}, "b", 2);
        w.editTile(home, [](HexTile& t) { t.hx = 3; });
        w.player(test::local).hxBalance = 2;
        // The target borders the home tile in both runs, so either kind of claim is possible. With
        // a stride on that hex, the claim on foot takes precedence and no first contact happens.
        if (onFoot) {
            w.player(test::local).activeStride =
                StrideSession(UUID(), w.clock->now(), east, false, true, {}, {{east, 1.0}});
        }

        w.engine.claimWildTile(test::local, std::nullopt, east);

        EXPECT_TRUE(isOwnedBy(w.engine.tile(east), test::local));
        EXPECT_EQ(w.engine.encounteredFactionIDs().count("b"), onFoot ? 0u : 1u) << onFoot;
        EXPECT_EQ(w.engine.latestFirstContactRival().has_value(), !onFoot);
    }
}

// ---- Transfers between own tiles -------------------------------------------------------------------------

TEST(TransferFriendlyHX, MovesWhatFitsAndLeavesOneBehind) {
    struct Case {
        std::int64_t sourceHX, targetHX, expectedMoved;
    };
    // The source can spare its HX less one, and the target can take 10 less its own. The cases
    // give 1 from spare 1, 5 from room 5, and 8 from spare 8 although there is room for 9.
    for (const Case& c : {Case{2, 1, 1}, Case{9, 5, 5}, Case{9, 1, 8}}) {
        CommandWorld w;
        w.own(home, "a", c.sourceHX);
        w.own(east, "a", c.targetHX);
        GameWorldEngineTestAccess::setCurrentTurn(w.engine, 4);

        EXPECT_EQ(w.engine.transferFriendlyHX("a", home, east), c.expectedMoved);
        EXPECT_EQ(w.engine.tile(home).hx, c.sourceHX - c.expectedMoved);
        EXPECT_EQ(w.engine.tile(east).hx, c.targetHX + c.expectedMoved);
        // Both ends count as tended, not just the tile that receives.
        EXPECT_EQ(w.engine.tile(home).lastTendedTurn, 4);
        EXPECT_EQ(w.engine.tile(east).lastTendedTurn, 4);
        EXPECT_EQ(w.lastMessage(),
                  "a name marched " + std::to_string(c.expectedMoved) + " HX from Hex(0, 0) to Hex(1, 0).");
    }
}

TEST(TransferFriendlyHX, RefusalsInOrder) {
    CommandWorld w;
    w.own(home, "a", 5);
    w.own(east, "a", 10);
    w.own({-1, 0}, "a", 1);
    w.own({0, 1}, "b", 5);
    w.own(northEast, "a", 2);
    w.editTile(northEast, [](HexTile& t) { t.isUnderSiege = true; });

    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.transferFriendlyHX("c", home, east); });
    // A tile is not its own neighbour, so a transfer to itself fails on adjacency.
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(),
                  [&] { w.engine.transferFriendlyHX("a", home, home); });
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(),
                  [&] { w.engine.transferFriendlyHX("a", {-1, 0}, east); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.transferFriendlyHX("a", {0, 1}, home); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.transferFriendlyHX("a", home, {0, 1}); });
    // Wild land is refused here; moving HX onto it is a claim, not a transfer.
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.transferFriendlyHX("a", home, {0, -1}); });
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX({-1, 0}, 2, 1),
                  [&] { w.engine.transferFriendlyHX("a", {-1, 0}, home); });
    // The sending tile is free of siege, which is what makes this a refusal. A besieged sender is
    // let through in the next test.
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(northEast),
                  [&] { w.engine.transferFriendlyHX("a", home, northEast); });
    expectRefused(w.engine, GameEngineError::tileAtMaxHXCapacity(east, 10),
                  [&] { w.engine.transferFriendlyHX("a", home, east); });
}

// A siege blocks supply coming from outside but not between two besieged tiles. The usual limit
// holds: 6 less the one kept moves 5, raising the target from 1 to 6.
TEST(TransferFriendlyHX, BesiegedTilesSupplyEachOther) {
    CommandWorld w;
    w.own(home, "a", 6);
    w.own(east, "a", 1);
    w.editTile(home, [](HexTile& t) { t.isUnderSiege = true; });
    w.editTile(east, [](HexTile& t) { t.isUnderSiege = true; });
    EXPECT_EQ(w.engine.transferFriendlyHX("a", home, east), 5);
    EXPECT_EQ(w.engine.tile(east).hx, 6);
}

// ---- Reach queries ---------------------------------------------------------------------------------------

TEST(ReachQueries, AdjacencyStrideAndSourceStrength) {
    CommandWorld w;
    w.own(home, "a", 1);
    w.own({-1, 0}, "a", 2);
    w.setReserve("a", 0);

    // Reach asks only about position: the bordering tile has just 1 HX, too little to march, and
    // the answer is still yes.
    EXPECT_TRUE(w.engine.canPlayerReach("a", east));
    EXPECT_FALSE(w.engine.canPlayerReach("a", farAway));
    EXPECT_FALSE(w.engine.canPlayerReach("c", east));

    // Only home borders east, and it holds 1 HX.
    EXPECT_FALSE(w.engine.canPlayerCaptureFromAdjacentTile("a", east));
    // This hex borders both owned tiles. Without a named source the stronger one, with 2 HX, is
    // enough; naming the other, with 1 HX, makes the answer no.
    EXPECT_TRUE(w.engine.canPlayerCaptureFromAdjacentTile("a", {-1, 1}));
    EXPECT_TRUE(w.engine.canPlayerCaptureFromAdjacentTile("a", {-1, 1}, HexCoordinate{-1, 0}));
    EXPECT_FALSE(w.engine.canPlayerCaptureFromAdjacentTile("a", {-1, 1}, home));       // 1 HX
    EXPECT_FALSE(w.engine.canPlayerCaptureFromAdjacentTile("a", east, HexCoordinate{-1, 0})); // 2 hexes away
    // Naming a source does not help a player who does not own it.
    EXPECT_FALSE(w.engine.canPlayerCaptureFromAdjacentTile("b", {-1, 1}, HexCoordinate{-1, 0}));

    // Standing on a distant hex makes it reachable at once, but capturing it costs 1 reserve HX,
    // so the answer changes only when the reserve goes from 0 to 1.
    w.standOn("a", farAway);
    EXPECT_TRUE(w.engine.canPlayerReach("a", farAway));
    EXPECT_FALSE(w.engine.canPlayerCaptureFromAdjacentTile("a", farAway));
    w.setReserve("a", 1);
    EXPECT_TRUE(w.engine.canPlayerCaptureFromAdjacentTile("a", farAway));
}

} // namespace
} // namespace tessavo
