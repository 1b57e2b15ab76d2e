#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

const HexCoordinate origin{0, 0};
const HexCoordinate east{1, 0};

// "a" walks from (0, 0) with auto-claim off, so the tiles it enters stay wild.
struct Walk : CommandWorld {
    Walk() {
        engine.startStride("a", origin);
        engine.toggleStrideAutoClaim("a", false);
    }
    const StrideSession& session() { return *player("a").activeStride; }
};

// ---- Walk progress ---------------------------------------------------------------------------------------

TEST(WalkProgress, PartialProgressAddsUpUntilTheTileIsEntered) {
    Walk w;
    w.engine.addWalkProgress("a", east, 0.4);
    const HexTile partial = w.engine.addWalkProgress("a", east, 0.4);
    EXPECT_DOUBLE_EQ(partial.walkProgress, 0.8);
    EXPECT_EQ(partial, w.engine.tile(east));
    EXPECT_EQ(w.lastMessage(), "🚶 Walk progress on Hex(1, 0): 80%");
    EXPECT_EQ(w.session().currentTile, origin);
    EXPECT_TRUE(w.player("a").footstepVisitedCoordinates.count(east));
    EXPECT_FALSE(w.player("a").discoveredCoordinates.count(east));

    w.engine.toggleStrideAutoClaim("a", true);
    const std::string summary = w.engine.tile(east).naturalResources.summaryText();
    const HexTile entered = w.engine.addWalkProgress("a", east, 0.4); // 1.2, clamped to 1

    EXPECT_EQ(entered.walkProgress, 1.0);
    EXPECT_TRUE(isOwnedBy(entered, "a"));
    EXPECT_EQ(entered.hx, 1);
    EXPECT_TRUE(entered.discoveredByPlayerIDs.count("a"));
    EXPECT_EQ(w.session().currentTile, east);
    EXPECT_EQ(w.session().pathCoordinates, (std::vector<HexCoordinate>{origin, east}));
    EXPECT_EQ(w.session().walkProgressByCoordinate.at(east), 1.0);
    EXPECT_EQ(w.session().newlyDiscoveredTilesCount, 1);
    EXPECT_TRUE(w.player("a").discoveredCoordinates.count(east));
    EXPECT_EQ(w.lastMessage(), "🧭 Discovered new tile Hex(1, 0) (" +
                                   std::string(shortName(entered.biome)) +
                                   ")! +1 HX Exploration Bonus! · ⚡️ Auto-Claimed underfoot! (+" + summary + ")");
}

TEST(WalkProgress, ProgressIsClampedAndReportedCutDown) {
    struct Case {
        double progress;
        double recorded;
        std::string message; // empty: the tile is entered
    };
    const Case cases[] = {
        {-0.5, 0.0, "🚶 Walk progress on Hex(1, 0): 0%"},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, "🚶 Walk progress on Hex(1, 0): 0%"},
        {0.999, 0.999, "🚶 Walk progress on Hex(1, 0): 99%"},
        {0.5, 0.5, "🚶 Walk progress on Hex(1, 0): 50%"},
        {7.0, 1.0, ""},
    };
    for (const Case& c : cases) {
        Walk w;
        const HexTile tile = w.engine.recordWalkProgress("a", east, c.progress);
        EXPECT_EQ(tile.walkProgress, c.recorded);
        EXPECT_EQ(w.session().walkProgressByCoordinate.at(east), c.recorded);
        if (c.message.empty()) {
            EXPECT_EQ(w.session().currentTile, east);
        } else {
            EXPECT_EQ(w.session().currentTile, origin);
            EXPECT_EQ(w.lastMessage(), c.message);
        }
    }
}

TEST(WalkProgress, ATileFullyWalkedOnAnEarlierWalkCompletesAtOnce) {
    Walk w;
    w.editTile(east, [](HexTile& t) { t.walkProgress = 1.0; });
    w.engine.addWalkProgress("a", east, 0.01);
    EXPECT_EQ(w.session().currentTile, east);
}

TEST(WalkProgress, CompletingProgressSetsOffNoMine) {
    Walk w;
    w.editTile(east, [](HexTile& t) { t.trap = TileTrapState{TileTrapKind::mine, "b", 3, 1}; });
    w.setReserve("a", 5);
    w.engine.recordWalkProgress("a", east, 1.0);
    EXPECT_TRUE(w.engine.tile(east).trap.has_value());
    EXPECT_EQ(w.reserve("a"), 6); // only the discovery bonus
    EXPECT_EQ(w.engine.lastTriggeredMineEvent(), std::nullopt);
}

TEST(WalkProgress, PartialReportsInANewShardAreOnlyCountedCompletedOnesSubscribeFirst) {
    CommandWorld w;
    const HexCoordinate edge{31, 0};
    const HexCoordinate across{32, 0};
    w.engine.startStride("a", edge);
    const auto filtered = w.engine.filteredOutOfShardEventsCount();

    w.engine.recordWalkProgress("a", across, 0.3);
    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered + 1);
    EXPECT_FALSE(w.engine.subscribedShards().count(across.shardID()));

    w.engine.recordWalkProgress("a", across, 1.0);
    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered + 1);
    EXPECT_TRUE(w.engine.subscribedShards().count(across.shardID()));
    EXPECT_EQ(w.lastMessage().rfind("🧭 Discovered new tile Hex(32, 0)", 0), 0u);
}

TEST(WalkProgress, Refusals) {
    CommandWorld w;
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.recordWalkProgress("c", east, 0.5); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.recordWalkProgress("a", east, 0.5); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.addWalkProgress("a", east, 0.5); });
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.stepStride("c", east, 0.5); });
    w.engine.startStride("a", origin);
    expectRefused(w.engine, GameEngineError::strideStepMustBeAdjacent(),
                  [&] { w.engine.recordWalkProgress("a", {2, 0}, 0.5); });
    // Nothing is generated to learn the progress of a tile the world does not hold.
    expectRefused(w.engine, GameEngineError::strideStepMustBeAdjacent(),
                  [&] { w.engine.stepStride("a", {0, 5}, 0.5); });
    EXPECT_FALSE(w.engine.tiles().count({0, 5}));
}

// ---- Claiming the tile underfoot -------------------------------------------------------------------------

TEST(ClaimUnderfootTile, OneReserveHXForTheWildTileUnderfoot) {
    Walk w;
    w.engine.stepStride("a", east);
    w.setReserve("a", 3);
    const ResourceBundle natural = w.engine.tile(east).naturalResources;
    const auto discovered = w.player("a").discoveredCoordinates;

    w.engine.claimUnderfootTile("a");

    const HexTile tile = w.engine.tile(east);
    EXPECT_TRUE(isOwnedBy(tile, "a"));
    EXPECT_EQ(tile.hx, 1);
    EXPECT_EQ(tile.walkProgress, 1.0);
    EXPECT_EQ(w.reserve("a"), 2);
    EXPECT_FALSE(w.player("a").footstepVisitedCoordinates.count(east));
    EXPECT_EQ(w.player("a").discoveredCoordinates, discovered);
    EXPECT_EQ(w.session().tilesClaimedDuringStride, 2);
    EXPECT_TRUE(w.session().claimedCoordinates.count(east));
    EXPECT_FALSE(w.session().walkProgressByCoordinate.count(east));
    EXPECT_EQ(w.lastMessage(), "🚩 Claimed Wild tile underfoot at Hex(1, 0) (-1 HX)! Collected " +
                                   natural.summaryText() + ".");
}

TEST(ClaimUnderfootTile, Refusals) {
    Walk w;
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.claimUnderfootTile("c"); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.claimUnderfootTile("b"); });
    w.setReserve("a", 9);
    expectRefused(w.engine, GameEngineError::underfootTileAlreadyOwned(), [&] { w.engine.claimUnderfootTile("a"); });
    w.engine.stepStride("a", east);
    w.setReserve("a", 0);
    expectRefused(w.engine, GameEngineError::insufficientHX(1, 0), [&] { w.engine.claimUnderfootTile("a"); });
}

// ---- Footholds -------------------------------------------------------------------------------------------

TEST(Footholds, APartlyWalkedTileBecomesAFootholdForOneReserveHX) {
    Walk w;
    w.engine.recordWalkProgress("a", east, 0.3);
    w.setReserve("a", 2);
    ASSERT_TRUE(w.engine.canEstablishFootstepFoothold("a", east));
    const ResourceBundle natural = w.engine.tile(east).naturalResources;

    w.engine.establishFootstepFoothold("a", east);

    const HexTile tile = w.engine.tile(east);
    EXPECT_TRUE(isOwnedBy(tile, "a"));
    EXPECT_EQ(tile.hx, 1);
    EXPECT_EQ(tile.walkProgress, 1.0);
    EXPECT_EQ(w.reserve("a"), 1);
    EXPECT_TRUE(w.player("a").discoveredCoordinates.count(east));
    EXPECT_FALSE(w.player("a").footstepVisitedCoordinates.count(east));
    EXPECT_EQ(w.session().tilesClaimedDuringStride, 2);
    EXPECT_FALSE(w.session().walkProgressByCoordinate.count(east));
    EXPECT_EQ(w.session().newlyDiscoveredTilesCount, 0); // no exploration bonus
    EXPECT_EQ(w.lastMessage(), "👣 Established Couch Footstep Foothold at Hex(1, 0) (-1 HX)! Collected " +
                                   natural.summaryText() + ".");
}

TEST(Footholds, RefusalsAgreeWithTheQuery) {
    Walk w;
    w.engine.stepStride("a", east);
    w.engine.toggleStrideAutoClaim("a", true);
    w.engine.stepStride("a", {2, 0}); // auto-claimed
    w.own({3, 0}, "b");
    w.player("a").footstepVisitedCoordinates.insert({3, 0});

    struct Case {
        std::string player;
        HexCoordinate target;
        std::int64_t reserve;
        GameEngineError expected;
    };
    const Case cases[] = {
        {"c", east, 5, GameEngineError::unknownPlayer()},
        {"a", {2, 0}, 5, GameEngineError::tileAlreadyOwned()},
        {"a", {3, 0}, 5, GameEngineError::tileAlreadyOwned()},
        {"a", {0, 4}, 5, GameEngineError::notVisitedInFootsteps({0, 4})},
        {"a", east, 0, GameEngineError::insufficientHX(1, 0)},
    };
    for (const Case& c : cases) {
        w.setReserve("a", c.reserve);
        EXPECT_FALSE(w.engine.canEstablishFootstepFoothold(c.player, c.target));
        expectRefused(w.engine, c.expected, [&] { w.engine.establishFootstepFoothold(c.player, c.target); });
    }
}

TEST(Footholds, WorkAfterTheWalkHasEnded) {
    Walk w;
    w.engine.stepStride("a", east);
    w.engine.endStride("a");
    w.setReserve("a", 1);
    w.engine.establishFootstepFoothold("a", east);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(east), "a"));
    EXPECT_FALSE(w.player("a").activeStride.has_value());
    EXPECT_EQ(w.reserve("a"), 0);
}

TEST(Footholds, TheLocalExplorerAtTierTwoGetsOneFreeFootholdPerWalk) {
    struct Case {
        std::optional<PlaystyleMasteryState> mastery;
        bool local;
        std::int64_t firstCost, secondCost;
    };
    const Case cases[] = {
        {PlaystyleMasteryState(Playstyle::explorer, 0, 2, 0), true, 0, 1},
        {PlaystyleMasteryState(Playstyle::explorer, 0, 3, 0), true, 0, 1},
        {PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0), true, 1, 1},
        {PlaystyleMasteryState(Playstyle::builder, 0, 3, 0), true, 1, 1},
        {PlaystyleMasteryState(Playstyle::explorer, 0, 3, 0), false, 1, 1},
    };
    for (const Case& c : cases) {
        test::EngineHarness w;
        w.soloWorld(origin);
        w.engine.setPlaystyleMastery(c.mastery);
        std::string walker = test::local;
        if (!c.local) {
            walker = "a";
            w.addPlayer("a", false);
        }
        w.player(walker).hxBalance = 5;
        w.engine.startStride(walker, origin);
        w.engine.toggleStrideAutoClaim(walker, false);
        w.engine.stepStride(walker, east);
        w.engine.stepStride(walker, {2, 0});

        for (const auto& [target, cost] : {std::pair{east, c.firstCost}, std::pair{HexCoordinate{2, 0}, c.secondCost}}) {
            EXPECT_EQ(w.engine.footstepFootholdCost(walker), cost);
            const auto reserve = w.engine.players().at(walker).hxBalance;
            w.engine.establishFootstepFoothold(walker, target);
            EXPECT_EQ(w.engine.players().at(walker).hxBalance, reserve - cost);
            EXPECT_NE(w.lastMessage().find(cost == 0 ? "(0 HX Mastery Perk)!" : "(-1 HX)!"), std::string::npos);
        }
        // The next walk of the local player offers the perk again.
        w.engine.startStride(walker, east);
        EXPECT_EQ(w.engine.footstepFootholdCost(walker), c.firstCost);
    }
}

TEST(Footholds, UnestablishedFootholdsListTheWildTilesWalkedThrough) {
    Walk w;
    w.engine.stepStride("a", {0, 1});
    w.engine.stepStride("a", {-1, 1});
    w.engine.recordWalkProgress("a", {-1, 0}, 0.2);
    w.own({0, 1}, "b");
    std::vector<HexCoordinate> listed;
    for (const auto& tile : w.engine.unestablishedFootholds("a")) listed.push_back(tile.coordinate);
    EXPECT_EQ(listed, (std::vector<HexCoordinate>{{-1, 0}, {-1, 1}}));
    EXPECT_TRUE(w.engine.unestablishedFootholds("c").empty());
}

} // namespace
} // namespace tessavo
