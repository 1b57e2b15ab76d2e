/*
 * Runs trade routes through processTradeRouteTicks and checks when goods move, when a route pauses
 * and when it disappears. A tick first drops routes between parties at war; for the rest it
 * advances turnsActive and, where goods are to be swapped, needs an anchor at both ends and, on a
 * due turn, enough stock on both sides. Pauses are not final: a later tick re-evaluates the route
 * and can set it active again. RouteWorld supplies two players with valid anchors and stock, and
 * each test breaks one of those conditions.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;

const ResourceBundle twoWood{2, 0, 0};
const ResourceBundle oneStone{0, 1, 0};

// "a" anchors on its home base at (0, 0), "b" on a Market at (3, 0); a route from a to b swaps 2 wood
// for 1 stone.
struct RouteWorld : CommandWorld {
    const HexCoordinate source{0, 0};
    const HexCoordinate destination{3, 0};

    RouteWorld() {
        own(source, "a", 3);
        editTile(source, [](HexTile& t) { t.isHomeBase = true; });
        own(destination, "b", 3);
        editTile(destination, [](HexTile& t) { t.improvement = RegionalImprovement::market; });
        // Each side holds just the good it pays with, so every unit of the other good must have
        // come through the route. Twenty wood covers the nine swaps of the longest run, which cost
        // 18.
        engine.setPlayerResources("a", ResourceBundle(20, 0, 0));
        engine.setPlayerResources("b", ResourceBundle(0, 20, 0));
    }

    void addRoute(std::int64_t interval, ResourceBundle offered = twoWood, ResourceBundle requested = oneStone,
                  std::int64_t turnsActive = 0) {
        TradeRoute route("r1", "a", "b", source, destination, turnsActive, 1, 1, offered, requested,
                         TradeRouteStatus::active, 0, 0);
        route.intervalTurns = interval; // stored as given, 0 included
        addTradeRoute(route);
    }
    // Needs at least one route in the list, so tests in which routes are dropped read
    // tradeRoutes() instead.
    const TradeRoute& route() const { return engine.tradeRoutes().front(); }
    std::int64_t karma(const std::string& id) const { return engine.players().at(id).diplomacyKarma; }
};

TEST(GameWorldEngineRouteTicks, WarSeversTheRouteWithoutReadingItsAnchors) {
    RouteWorld w;
    // No tile exists this far out. Reading the anchor could add one to the map, so an unchanged
    // tile count shows that the war check came first.
    const HexCoordinate unseen{30, 0};
    w.addTradeRoute(
        TradeRoute("war", "a", "b", unseen, {31, 0}, 0, 1, 1, twoWood, oneStone, TradeRouteStatus::active, 0, 0));
    w.addRoute(1);
    // The names are given in the opposite order to the route's own, so the war must apply in both
    // directions.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "b", "a");
    const auto tileCount = w.engine.tiles().size();
    const auto log = w.messages();

    w.engine.processTradeRouteTicks();

    EXPECT_TRUE(w.engine.tradeRoutes().empty());
    EXPECT_EQ(w.engine.tiles().size(), tileCount);
    // One message for each of the two severed routes.
    ASSERT_EQ(w.messages().size(), log.size() + 2);
    EXPECT_EQ(w.messages()[0], "⛓️ Trade route with b name severed due to war.");
    // With an interval of 1 the second route was due on this very tick, yet no wood left: severing
    // comes before any exchange.
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(20, 0, 0));
}

TEST(GameWorldEngineRouteTicks, DueOnMultiplesOfTheInterval) {
    struct Case {
        std::int64_t interval;
        std::vector<std::int64_t> exchangingTicks;
    };
    // Intervals of 0 and -2 behave like 1 and trade on each tick, so a bad stored value neither
    // divides by zero nor stalls the route.
    for (const Case& c : {Case{3, {3, 6, 9}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Case{-2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                          Case{4, {4, 8}}}) {
        RouteWorld w;
        w.addRoute(c.interval);
        std::vector<std::int64_t> exchanged;
        for (std::int64_t tick = 1; tick <= 9; ++tick) {
            // Read before the tick, so a rise in the counter tells which ticks exchanged goods.
            const auto cycles = w.route().cyclesCompleted;
            w.engine.processTradeRouteTicks();
            EXPECT_EQ(w.route().turnsActive, tick);
            EXPECT_EQ(w.route().status, TradeRouteStatus::active);
            if (w.route().cyclesCompleted > cycles) exchanged.push_back(tick);
        }
        EXPECT_EQ(exchanged, c.exchangingTicks) << "interval " << c.interval;
        const auto n = static_cast<std::int64_t>(exchanged.size());
        // For interval 3 there are 3 swaps: a ends with 14 wood and 3 stone, b with 6 wood and 17
        // stone, and each gains 6 karma, 2 per swap.
        EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(20 - 2 * n, n, 0));
        EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(2 * n, 20 - n, 0));
        EXPECT_EQ(w.karma("a"), 2 * n);
        EXPECT_EQ(w.karma("b"), 2 * n);
    }
}

TEST(GameWorldEngineRouteTicks, CycleRecordsTheTurnAndLogsTheSchedule) {
    RouteWorld w;
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 17);
    // Starting from 5, the tick makes turnsActive 6, a multiple of 2, so the cycle is due at once.
    // The count seeded with 2 then becomes the #3 in the message.
    w.addRoute(2, twoWood, oneStone, /*turnsActive=*/5);
    w.editRoutes([&](auto& routes) { routes.front().cyclesCompleted = 2; });

    w.engine.processTradeRouteTicks();

    EXPECT_EQ(w.route().cyclesCompleted, 3);
    // This is the engine's current turn, not the route's own count, which is 6 here.
    EXPECT_EQ(w.route().lastExecutedTurn, 17);
    EXPECT_EQ(w.lastMessage(), "🚆 Trade route cycle #3: a name ↔ b name (Every 2t: 🪵2 ↔ 🪨1).");
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, w.source);
}

TEST(GameWorldEngineRouteTicks, LostOwnerAnchorPausesWithoutReadingThePartnerAndResumesWhenRegained) {
    RouteWorld w;
    // Has no tile yet. It must still have none after the first tick, which shows that a failed
    // owner anchor ends the check before the partner's end is read.
    const HexCoordinate farDestination{40, 0};
    w.addTradeRoute(TradeRoute("r1", "a", "b", w.source, farDestination, 0, 1, 1, twoWood, oneStone,
                               TradeRouteStatus::active, 0, 0));
    w.addPlayer("c", false);
    w.own(w.source, "c", 3); // captured

    w.engine.processTradeRouteTicks();
    EXPECT_EQ(w.route().status, TradeRouteStatus::pausedMissingAnchor);
    // A paused tick still counts, so the schedule keeps running while the route is blocked.
    EXPECT_EQ(w.route().turnsActive, 1);
    EXPECT_FALSE(w.engine.tiles().count(farDestination));

    // A plain tile of the owner does not anchor either; a Market does, and the route resumes by itself.
    w.own(w.source, "a", 3);
    w.editTile(w.source, [](HexTile& t) { t.isHomeBase = false; });
    w.engine.processTradeRouteTicks();
    EXPECT_EQ(w.route().status, TradeRouteStatus::pausedMissingAnchor);

    // Both ends are repaired before the tick. The anchor kinds are now reversed, market at the
    // source and home base at the destination, so either kind must work at either end.
    w.editTile(w.source, [](HexTile& t) { t.improvement = RegionalImprovement::market; });
    w.own(farDestination, "b", 2);
    w.editTile(farDestination, [](HexTile& t) { t.isHomeBase = true; });
    w.engine.processTradeRouteTicks();
    EXPECT_EQ(w.route().status, TradeRouteStatus::active);
    // The tick that resumes the route also trades, without spending a turn on the change of
    // status. The two paused ticks are included in the 3 turns.
    EXPECT_EQ(w.route().cyclesCompleted, 1);
    EXPECT_EQ(w.route().turnsActive, 3);
}

TEST(GameWorldEngineRouteTicks, ShortInventoryPausesAndTheMissedCycleIsNotMadeUp) {
    RouteWorld w;
    w.engine.setPlayerResources("a", ResourceBundle(1, 0, 0)); // one wood short
    w.addRoute(2);
    const auto log = w.messages();

    // Stock is examined on due turns, so on turn 1 the shortage goes unnoticed and the route stays
    // active.
    w.engine.processTradeRouteTicks(); // not due
    EXPECT_EQ(w.route().status, TradeRouteStatus::active);
    w.engine.processTradeRouteTicks(); // due, cannot pay
    EXPECT_EQ(w.route().status, TradeRouteStatus::pausedMissingInventory);
    EXPECT_EQ(w.route().cyclesCompleted, 0);
    // The swap is all or nothing: b could pay its stone, but nothing moves, no karma is given and
    // no message is logged.
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(1, 0, 0));
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(0, 20, 0));
    EXPECT_EQ(w.karma("a"), 0);
    EXPECT_EQ(w.messages(), log);

    // Exactly the 2 wood needed, so the swap on turn 4 also shows that having just enough
    // suffices.
    w.engine.setPlayerResources("a", ResourceBundle(2, 0, 0));
    w.engine.processTradeRouteTicks(); // turn 3: not due, so not made up
    EXPECT_EQ(w.route().status, TradeRouteStatus::active);
    EXPECT_EQ(w.route().cyclesCompleted, 0);
    w.engine.processTradeRouteTicks();
    EXPECT_EQ(w.route().cyclesCompleted, 1);

    // A party without any stored resources can only afford an empty bundle.
    RouteWorld none;
    none.engine.setPlayerResources("b", ResourceBundle());
    none.addRoute(1);
    none.engine.processTradeRouteTicks();
    EXPECT_EQ(none.route().status, TradeRouteStatus::pausedMissingInventory);
}

TEST(GameWorldEngineRouteTicks, EmptyBundlesStayActiveWithoutAnchorsAndNeverCycle) {
    RouteWorld w;
    // Takes away the source anchor, which would pause a route that carries goods.
    w.editTile(w.source, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
    w.addRoute(1, ResourceBundle(), ResourceBundle());
    // Starts the route paused, so ending up active proves that the tick resets the status and does
    // not merely leave it untouched.
    w.editRoutes([&](auto& routes) { routes.front().status = TradeRouteStatus::pausedMissingAnchor; });
    const auto log = w.messages();
    for (int i = 0; i < 3; ++i) w.engine.processTradeRouteTicks();
    EXPECT_EQ(w.route().status, TradeRouteStatus::active);
    EXPECT_EQ(w.route().cyclesCompleted, 0);
    EXPECT_EQ(w.route().turnsActive, 3);
    EXPECT_EQ(w.messages(), log);
}

TEST(GameWorldEngineRouteTicks, KeepsListOrderAndDropsOnlyTheRoutesAtWar) {
    RouteWorld w;
    w.addPlayer("c", false);
    // The route at war sits in the middle, so removing it must close the gap without swapping r1
    // and r3. Empty bundles keep anchors and stock out of the result.
    for (const char* id : {"r1", "r2", "r3"}) {
        const std::string partner = std::string(id) == "r2" ? "c" : "b";
        w.addTradeRoute(TradeRoute(id, "a", partner, w.source, w.destination, 0, 1, 1, ResourceBundle(),
                                   ResourceBundle(), TradeRouteStatus::active, 0, 0));
    }
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "c");
    w.engine.processTradeRouteTicks();
    std::vector<std::string> ids;
    for (const auto& route : w.engine.tradeRoutes()) ids.push_back(route.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"r1", "r3"}));
}

} // namespace
} // namespace tessavo
