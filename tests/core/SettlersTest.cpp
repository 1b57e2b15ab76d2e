/*
 * Runs the engine commands that give a player a home-flagged tile: founding a settler hub,
 * respawning after a wipe-out and moving the home base. The tests share one pattern: build a small
 * CommandWorld, arrange tiles and reserves, run a command, then compare tile, player state and
 * last message. They read the earlier state before the command, because the expected result is
 * often that state with a few fields changed. Refusals are passed as lambdas together with the
 * exact error they should raise, and several of them also fix the order of the checks.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

const HexCoordinate home{0, 0};

// ---- Settler hubs ----------------------------------------------------------------------------------------

TEST(FoundSettlerHub, FoundsASecondHomeFlaggedTileAnywhereWild) {
    CommandWorld w;
    const HexCoordinate hub{70, -20}; // another shard, far from everything
    w.own(home, "a", 3);
    w.setReserve("a", 5);
    // Both bundles are copied before the command, since the player should end up with the old
    // holdings plus what the hub tile naturally bears.
    const ResourceBundle natural = w.engine.tile(hub).naturalResources;
    const ResourceBundle held = w.resourcesOf("a");

    w.engine.foundSettlerHub("a", hub);

    const HexTile tile = w.engine.tile(hub);
    EXPECT_TRUE(isOwnedBy(tile, "a"));
    EXPECT_EQ(tile.hx, 1);
    EXPECT_TRUE(tile.isHomeBase);
    EXPECT_TRUE(tile.discoveredByPlayerIDs.count("a"));
    // The hub carries the home flag, yet the player's own home coordinate stays where it was. Code
    // that looks for the home must therefore not rely on the tile flag alone.
    EXPECT_EQ(w.player("a").homeBaseCoordinate, home);
    // Founding costs 5 HX from the reserve, here the whole of it; the 3 HX on the home tile are
    // not used.
    EXPECT_EQ(w.reserve("a"), 0);
    ResourceBundle expected = held;
    expected.add(natural);
    EXPECT_EQ(w.resourcesOf("a"), expected);
    EXPECT_TRUE(w.engine.subscribedShards().count(hub.shardID()));
    EXPECT_EQ(w.lastMessage(),
              "🏛️ Settler expedition founded a new Settlement Hub at Hex(70, -20) (1 HX)! Expansion borders established.");
}

TEST(FoundSettlerHub, Refusals) {
    CommandWorld w;
    w.own(home, "b", 3);
    w.setReserve("a", 4);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.foundSettlerHub("c", {3, 3}); });
    // The reserve is also too small here, 4 of the 5 needed, so this error shows that the target
    // is checked before the cost.
    expectRefused(w.engine, GameEngineError::settlerTargetMustBeWild(), [&] { w.engine.foundSettlerHub("a", home); });
    expectRefused(w.engine, GameEngineError::insufficientHX(5, 4), [&] { w.engine.foundSettlerHub("a", {3, 3}); });
}

// ---- Respawns --------------------------------------------------------------------------------------------

TEST(Respawn, ComebackNeedsFiveHexesFromTheOldHomeAndGrantsAShieldedBase) {
    CommandWorld w;
    w.setReserve("a", 2); // a owns nothing: wiped out, old home (0, 0)
    // Owning no tile is what counts as wiped out; the 2 HX left in reserve do not prevent it.
    EXPECT_TRUE(w.engine.isPlayerWipedOut("a"));
    // (4, 0) is one hex short of the limit, and the error reports the measured distance. (5, 0)
    // below is the nearest accepted distance.
    expectRefused(w.engine, GameEngineError::respawnMustBeAtLeastFiveHexesAway(4),
                  [&] { w.engine.comebackRespawn("a", {4, 0}); });

    const HexCoordinate target{5, 0};
    // The target gets 4 HX and a landmark to show which parts of a wild tile survive: HX is set to
    // 1, while the landmark stays.
    w.editTile(target, [](HexTile& t) {
        t.hx = 4;
        t.landmark = LandmarkInfo{"Old Mill", LandmarkCategory::publicPark, "+2 Turn HX to controlling faction", 2};
    });
    const HexTile before = w.engine.tile(target);
    w.engine.comebackRespawn("a", target);

    const HexTile tile = w.engine.tile(target);
    EXPECT_TRUE(isOwnedBy(tile, "a"));
    EXPECT_EQ(tile.hx, 1);
    EXPECT_TRUE(tile.isHomeBase);
    // Six shield turns are what the message announces as 60 minutes.
    EXPECT_EQ(tile.starterShieldTurns, 6);
    EXPECT_EQ(tile.landmark, before.landmark);
    const PlayerState& a = w.player("a");
    EXPECT_EQ(a.homeBaseCoordinate, target);
    EXPECT_TRUE(a.hasPlacedBase);
    // The grant is added to what was left, 2 + 5 = 7, and does not replace it.
    EXPECT_EQ(a.hxBalance, 7);
    EXPECT_FALSE(w.engine.isPlayerWipedOut("a"));
    EXPECT_EQ(w.lastMessage(),
              "🛡️ a name executed a Comeback Respawn at Hex(5, 0) (1 HX + 5 Reserve HX + 60m Starter Shield)!");
}

TEST(Respawn, MultiplayerRespawnHasNoDistanceRule) {
    CommandWorld w;
    // Cleared first, so that finding it true afterwards proves the command set it.
    w.player("a").hasPlacedBase = false;
    // One step from the old home, a target closer than the four hexes that comebackRespawn
    // refuses.
    w.engine.respawnWipedPlayer("a", {1, 0});
    EXPECT_TRUE(isOwnedBy(w.engine.tile({1, 0}), "a"));
    EXPECT_TRUE(w.player("a").hasPlacedBase);
    EXPECT_EQ(w.reserve("a"), 5);
    EXPECT_EQ(w.lastMessage(),
              "🛡️ a name executed a Multiplayer Respawn at Hex(1, 0) (1 HX + 5 Reserve HX + 60m Starter Shield)!");
}

TEST(Respawn, RefusalsInOrder) {
    CommandWorld w;
    w.own({9, 9}, "a", 1);
    w.own({8, 0}, "b", 1);
    for (const bool comeback : {true, false}) {
        const auto respawn = [&](const std::string& player, HexCoordinate target) {
            // The returned lambda runs after respawn has returned, so player and target are
            // captured by value; a reference to target would dangle.
            return [&w, comeback, player, target] {
                comeback ? w.engine.comebackRespawn(player, target) : w.engine.respawnWipedPlayer(player, target);
            };
        };
        // (7, 0) is free and far enough from the old home, so neither of those rules can cause the
        // refusal.
        expectRefused(w.engine, GameEngineError::unknownPlayer(), respawn("c", {7, 0}));
        expectRefused(w.engine, GameEngineError::notWipedOut(), respawn("a", {7, 0}));
    }
    // A second world is needed because a must own nothing here, or the wipe-out check would answer
    // first. (8, 0) lies beyond five hexes, which leaves its owner as the reason.
    CommandWorld wiped;
    wiped.own({8, 0}, "b", 1);
    expectRefused(wiped.engine, GameEngineError::settlerTargetMustBeWild(),
                  [&] { wiped.engine.comebackRespawn("a", {8, 0}); });
    expectRefused(wiped.engine, GameEngineError::settlerTargetMustBeWild(),
                  [&] { wiped.engine.respawnWipedPlayer("a", {8, 0}); });
    // The query does not check that the player exists: an unknown ID owns no tiles and so counts
    // as wiped out.
    EXPECT_TRUE(wiped.engine.isPlayerWipedOut("nobody"));
}

// ---- Home relocation -------------------------------------------------------------------------------------

TEST(RelocateHomeBase, CarriesTheOldTilesHXToANewHome) {
    struct Case {
        std::string oldOwner; // "" when the world holds no tile at the old home
        std::int64_t oldHX;
        std::int64_t expectedHX;
    };
    // The new home takes the HX stored on the tile at the old home, whoever owns that tile, and
    // gets 1 when there is none.
    for (const Case& c : {Case{"a", 6, 6}, Case{"b", 7, 7}, Case{"", 0, 1}}) {
        CommandWorld w;
        const HexCoordinate newHome{3, 0};
        if (!c.oldOwner.empty()) {
            w.own(home, c.oldOwner, c.oldHX);
            w.editTile(home, [](HexTile& t) { t.isHomeBase = true; });
        }
        // With no old tile the engine is not asked for one, so the test itself cannot bring into
        // being the tile that is later expected to be absent.
        const HexTile oldBefore = c.oldOwner.empty() ? HexTile() : w.engine.tile(home);

        w.engine.relocateHomeBase("a", newHome, false);

        const HexTile moved = w.engine.tile(newHome);
        EXPECT_TRUE(isOwnedBy(moved, "a"));
        EXPECT_TRUE(moved.isHomeBase);
        EXPECT_EQ(moved.hx, c.expectedHX) << c.oldOwner;
        const PlayerState& a = w.player("a");
        EXPECT_EQ(a.homeBaseCoordinate, newHome);
        EXPECT_FALSE(a.isPrivacySafeHomeBase);
        EXPECT_TRUE(a.discoveredCoordinates.count(newHome));
        if (c.oldOwner == "a") {
            // Comparing the whole tile shows that it loses the home flag and nothing else: it
            // stays owned by a and keeps its 6 HX.
            HexTile expectedOld = oldBefore;
            expectedOld.isHomeBase = false;
            EXPECT_EQ(w.engine.tile(home), expectedOld);
        } else if (c.oldOwner == "b") {
            EXPECT_EQ(w.engine.tile(home), oldBefore); // the rival's tile is untouched
        } else {
            EXPECT_FALSE(w.engine.tiles().count(home)); // the old home is not generated
        }
        EXPECT_EQ(w.lastMessage(), "🔒 Home Base set to Hex(3, 0) (Privacy-Safe Mode: OFF).");
    }
}

TEST(RelocateHomeBase, TogglingPrivacyInPlaceChangesOnlyTheFlag) {
    CommandWorld w;
    w.own(home, "a", 6);
    // The defence level is there to be lost: treating this as a real move and setting the tile up
    // again would show in the comparison.
    w.editTile(home, [](HexTile& t) {
        t.isHomeBase = true;
        t.defenseLevel = 2;
    });
    const HexTile tileBefore = w.engine.tile(home);
    const ResourceBundle resourcesBefore = w.resourcesOf("a");

    w.engine.relocateHomeBase("a", home, true);

    EXPECT_EQ(w.engine.tile(home), tileBefore);
    EXPECT_EQ(w.resourcesOf("a"), resourcesBefore); // the home's resources are not collected twice
    EXPECT_TRUE(w.player("a").isPrivacySafeHomeBase);
    EXPECT_EQ(w.lastMessage(), "🔒 Home Base set to Hex(0, 0) (Privacy-Safe Mode: ON).");
}

TEST(RelocateHomeBase, RefusesAnotherFactionsTile) {
    CommandWorld w;
    w.own(home, "a", 3);
    w.own({2, 0}, "b", 4);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.relocateHomeBase("c", {3, 0}, true); });
    expectRefused(w.engine, GameEngineError::tileAlreadyOwned(), [&] { w.engine.relocateHomeBase("a", {2, 0}, true); });
}

TEST(RelocateHomeBase, TheMessageOfAnUnsubscribedShardIsOnlyCounted) {
    CommandWorld w;
    const auto filtered = w.engine.filteredOutOfShardEventsCount();
    // auto makes a copy of the log, which the later comparison needs.
    const auto log = w.engine.shardEventLog();
    // (100, 0) lies in a shard that is not subscribed, and moving there does not subscribe it,
    // unlike founding a hub. The message therefore raises the counter and stays out of the log.
    w.engine.relocateHomeBase("a", {100, 0}, true);
    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered + 1);
    EXPECT_EQ(w.engine.shardEventLog(), log);
    EXPECT_FALSE(w.engine.subscribedShards().count(HexCoordinate{100, 0}.shardID()));
}

} // namespace
} // namespace tessavo
