/*
 * Drives tickStreamingYields with elapsed seconds and checks who is paid, what is logged and when
 * the tile timers move. Tiles harvest in cycles of 600 seconds, part cycles carry over to the next
 * tick, and the harvests go to the reserve of the player named in the call. Ticks with a bad
 * duration, an unknown player or no home base must leave the timers alone.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;

// The local player's home at (0, 0) with two more tiles; a computer player "ai" owns one tile far away.
struct StreamWorld : EngineHarness {
    StreamWorld() {
        soloWorld();
        own({1, 0}, test::local, 2);
        own({0, 1}, test::local, 2);
        addPlayer("ai", true, {20, 0});
        own({20, 0}, "ai", 2);
    }
};

TEST(GameWorldEngineStreaming, LocalHarvestsArePaidPastTheVaultAndLoggedAtTheLastHarvest) {
    StreamWorld w;
    // The vault limit does not apply to streamed yields: three tiles pay 1 HX each, taking the
    // reserve from 30 to 33.
    w.player(test::local).hxBalance = 30; // at the vault
    const auto harvests = w.engine.tickStreamingYields(600, test::local);
    ASSERT_EQ(harvests.size(), 3u);
    EXPECT_EQ(w.reserve(test::local), 33);
    EXPECT_EQ(w.lastMessage(), "⚡️ Streamed +3 Reserve HX from live tile yields.");
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, harvests.back().coordinate);
    EXPECT_EQ(harvests.back().coordinate, (HexCoordinate{1, 0})); // harvested in q, r order
}

TEST(GameWorldEngineStreaming, ComputerPlayerIsPaidWithoutAMessage) {
    StreamWorld w;
    const auto log = w.engine.shardEventLog();
    const auto filtered = w.engine.filteredOutOfShardEventsCount();
    // Two full cycles on one tile are reported as two harvests, not as one of double size.
    EXPECT_EQ(w.engine.tickStreamingYields(1200, "ai").size(), 2u);
    EXPECT_EQ(w.reserve("ai"), 2);
    EXPECT_EQ(w.engine.shardEventLog(), log);
    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered);
}

TEST(GameWorldEngineStreaming, ShortTickAdvancesTimersWithoutPaying) {
    StreamWorld w;
    const auto log = w.engine.shardEventLog();
    EXPECT_TRUE(w.engine.tickStreamingYields(300, test::local).empty());
    EXPECT_EQ(w.reserve(test::local), 3);
    EXPECT_EQ(w.engine.shardEventLog(), log);
    // The half cycle was kept.
    EXPECT_EQ(w.engine.tickStreamingYields(300, test::local).size(), 3u);
}

TEST(GameWorldEngineStreaming, RefusedTicksChangeNothing) {
    // NaN fails every ordered comparison, so a plain test for a negative delta would let it
    // through to the timers.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double delta : {-1.0, nan}) {
        StreamWorld w;
        // A copy, because the comparison needs the state from before the tick.
        const auto manager = w.engine.streamingYieldManager()->copy();
        EXPECT_TRUE(w.engine.tickStreamingYields(delta, test::local).empty());
        EXPECT_EQ(*w.engine.streamingYieldManager(), *manager);
    }
    StreamWorld unknown;
    EXPECT_TRUE(unknown.engine.tickStreamingYields(600, "nobody").empty());
    EXPECT_TRUE(unknown.engine.streamingYieldManager()->tileStates.empty());

    // Before a home base is placed the timers do not move.
    EngineHarness fresh;
    fresh.addPlayer(test::local, false);
    fresh.own({0, 0}, test::local, 2);
    ASSERT_FALSE(fresh.engine.hasPlacedHomeBase());
    // Ten cycles' worth of time, so a tick that got past the home base check would certainly pay.
    EXPECT_TRUE(fresh.engine.tickStreamingYields(6000, test::local).empty());
    EXPECT_TRUE(fresh.engine.streamingYieldManager()->tileStates.empty());
    EXPECT_EQ(fresh.reserve(test::local), 0);
}

} // namespace
} // namespace tessavo
