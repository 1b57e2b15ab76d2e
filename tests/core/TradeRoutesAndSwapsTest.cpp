/*
 * Exercises the engine's other dealings between players: opening and closing trade routes,
 * swapping resources, trading whole bundles and sending HX. Tests start from two players at their
 * home bases, run one command and compare stocks, karma, relations and the event log. The commands
 * differ in what they guard: routes, swaps and HX sends are refused between enemies, while a
 * bundle trade is not. In the refusal tests the order of the cases matters, because state set for
 * one carries over to the next.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// An empty bundle on both sides makes a plain route, one that carries no resources.
const ResourceBundle none;
const std::string raider = "raider-horde-1_1_1";

std::int64_t karma(const CommandWorld& w, const std::string& id) { return w.engine.players().at(id).diplomacyKarma; }

// "a" at home (0, 0), "b" at home (3, 0); both own their home bases.
struct TradeWorld : CommandWorld {
    // Both home bases serve as default anchors: a route opened without coordinates runs from (0,
    // 0) to (3, 0).
    TradeWorld() {
        own({0, 0}, "a", 3);
        editTile({0, 0}, [](HexTile& t) { t.isHomeBase = true; });
        player("b").homeBaseCoordinate = {3, 0};
        own({3, 0}, "b", 3);
        editTile({3, 0}, [](HexTile& t) { t.isHomeBase = true; });
    }
    // The partner is always "b". The owner comes last and defaults to "a", and a missing source or
    // destination is left for the engine to choose.
    TradeRoute open(const ResourceBundle& give = none, const ResourceBundle& take = none, std::int64_t interval = 3,
                    std::optional<HexCoordinate> source = std::nullopt,
                    std::optional<HexCoordinate> destination = std::nullopt, const std::string& by = "a") {
        return engine.openTradeRoute("b", source, destination, interval, give, take, by);
    }
};

// ---- Opening ----------------------------------------------------------------------------------------------

TEST(OpenTradeRoute, APlainRouteNeedsNoAnchorsAndMakesTradePartners) {
    TradeWorld w;
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 4);
    // Neither (9, 9) nor (-9, 9) belongs to anyone here, and the route still opens because it
    // carries no resources. The interval of 0 is raised to 1.
    const TradeRoute route = w.open(none, none, 0, HexCoordinate{9, 9}, HexCoordinate{-9, 9});
    EXPECT_EQ(route.ownerFactionId, "a");
    EXPECT_EQ(route.partnerFactionId, "b");
    EXPECT_EQ(route.sourceCoordinate, (HexCoordinate{9, 9}));
    EXPECT_EQ(route.destinationCoordinate, (HexCoordinate{-9, 9}));
    EXPECT_EQ(route.intervalTurns, 1);
    EXPECT_EQ(route.status, TradeRouteStatus::active);
    // A new route counts as executed on the turn it opens, here turn 4, not turn 0.
    EXPECT_EQ(route.lastExecutedTurn, 4);
    // 36 characters is the usual text form of a UUID, 32 hex digits and 4 hyphens, so the length
    // rules out a shortened form.
    EXPECT_EQ(route.id.size(), 36u);
    EXPECT_TRUE(UUID::parse(route.id));
    EXPECT_EQ(w.engine.tradeRoutes(), std::vector<TradeRoute>{route});
    EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), DiplomaticRelation::tradePartner);
    EXPECT_EQ(karma(w, "a"), 2);
    EXPECT_EQ(w.lastMessage(), "⚖️ Trade Route established with b name (+1 Reserve HX/turn).");
    // The event is placed at the route's source, not at its destination.
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, (HexCoordinate{9, 9}));
}

TEST(OpenTradeRoute, IntervalIsClampedAndAResourceRouteShowsItsSchedule) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-5, 1}, {0, 1}, {3, 3}, {12, 12}, {40, 12}};
    for (const auto& [asked, stored] : cases) {
        TradeWorld w;
        const TradeRoute route = w.open(ResourceBundle(2, 0, 0), ResourceBundle(0, 0, 1), asked);
        EXPECT_EQ(route.intervalTurns, stored);
        EXPECT_EQ(route.sourceCoordinate, (HexCoordinate{0, 0}));
        EXPECT_EQ(route.destinationCoordinate, (HexCoordinate{3, 0}));
        // The message quotes the stored interval, not the requested one: asking for 40 prints
        // "Every 12t".
        EXPECT_EQ(w.lastMessage(), "⚖️ Trade Route established with b name (Every " + std::to_string(stored) +
                                       "t: 🪵2 ↔ 💧1).");
    }
}

TEST(OpenTradeRoute, TheFirstMarketIsThePreferredAnchor) {
    TradeWorld w;
    // (3, 1) is added first, yet (2, 5) is chosen, so the pick does not follow the order in which
    // tiles were added. A market also wins over b's home base, the anchor used when there is none.
    for (const HexCoordinate at : {HexCoordinate{3, 1}, HexCoordinate{2, 5}}) {
        w.own(at, "b", 7);
        w.editTile(at, [](HexTile& t) { t.improvement = RegionalImprovement::market; });
    }
    EXPECT_EQ(w.open(ResourceBundle(1, 0, 0)).destinationCoordinate, (HexCoordinate{2, 5}));
}

TEST(OpenTradeRoute, SameTermsToTheSamePartnerAreTheSameRoute) {
    TradeWorld w;
    w.addPlayer("c", false);
    const TradeRoute first = w.open();
    // Taken after the first opening, so any entry written by the repeated calls would show.
    const auto log = w.engine.shardEventLog().size();
    EXPECT_EQ(w.open(), first);
    // The existing route is handed back even to c, so c gets no route of its own and no karma.
    // Callers cannot assume that the returned route belongs to them.
    EXPECT_EQ(w.open(none, none, 3, std::nullopt, HexCoordinate{3, 0}, "c").id, first.id) << "another owner, same terms";
    EXPECT_EQ(w.engine.tradeRoutes().size(), 1u);
    EXPECT_EQ(karma(w, "a"), 2);
    EXPECT_EQ(karma(w, "c"), 0);
    EXPECT_EQ(w.engine.shardEventLog().size(), log);
    // Another source is enough to make the terms different.
    EXPECT_NE(w.open(none, none, 3, HexCoordinate{1, 1}).id, first.id);
}

TEST(OpenTradeRoute, ACoalitionStaysAndAPactBecomesAPartnership) {
    // Opening a route never lowers a coalition; a pact and a neutral relation both turn into a
    // trade partnership.
    const std::pair<DiplomaticRelation, DiplomaticRelation> cases[] = {
        {DiplomaticRelation::coalitionAlly, DiplomaticRelation::coalitionAlly},
        {DiplomaticRelation::pact, DiplomaticRelation::tradePartner},
        {DiplomaticRelation::neutral, DiplomaticRelation::tradePartner}};
    for (const auto& [before, after] : cases) {
        TradeWorld w;
        w.engine.setDiplomaticRelation(before, "a", "b");
        w.open();
        EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), after);
    }
}

TEST(OpenTradeRoute, RefusalsInOrder) {
    TradeWorld w;
    // "c" has not been added to this world, so it is unknown as a partner.
    expectRefused(w.engine, GameEngineError::unknownPlayer(),
                  [&] { w.engine.openTradeRoute("c", std::nullopt, std::nullopt, 1, none, none, "a"); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade with yourself."),
                  [&] { w.engine.openTradeRoute("a", std::nullopt, std::nullopt, 1, none, none, "a"); });
    // Both anchors are unfit here, and the error names (1, 1), so the source is checked first. The
    // next case uses a's home base as source, which passes, and the error moves on to the
    // destination.
    expectRefused(w.engine, GameEngineError::tradingPostRequired({1, 1}),
                  [&] { w.open(ResourceBundle(1, 0, 0), none, 2, HexCoordinate{1, 1}, HexCoordinate{2, 2}); });
    // Resources on the requested side alone are enough to demand anchors.
    expectRefused(w.engine, GameEngineError::tradingPostRequired({2, 2}),
                  [&] { w.open(none, ResourceBundle(1, 0, 0), 2, HexCoordinate{0, 0}, HexCoordinate{2, 2}); });
    // The route asked for next is a plain one with default anchors, so war is the one thing left
    // to stop it.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade with a faction at war."),
                  [&] { w.open(); });
}

// ---- Closing ----------------------------------------------------------------------------------------------

TEST(CloseTradeRoute, KarmaByAgeAndStatus) {
    // Closing an active route costs the one who closes it karma: 4 after 2 active turns, but 2
    // after 3. Paused and severed routes cost nothing, whatever their age of 0 would suggest.
    struct Case {
        TradeRouteStatus status;
        std::int64_t turnsActive, karmaChange;
    };
    for (const Case& c : {Case{TradeRouteStatus::active, 2, -4}, Case{TradeRouteStatus::active, 3, -2},
                          Case{TradeRouteStatus::pausedMissingInventory, 0, 0}, Case{TradeRouteStatus::severed, 0, 0}}) {
        TradeWorld w;
        const std::string id = w.open().id;
        // Status and age are set directly, which spares the test from playing turns to reach them.
        w.editRoutes([&](auto& routes) { routes.front().status = c.status; });
        w.editRoutes([&](auto& routes) { routes.front().turnsActive = c.turnsActive; });
        const auto log = w.engine.shardEventLog().size();
        w.engine.closeTradeRoute(id, "b"); // the partner may close it too
        EXPECT_TRUE(w.engine.tradeRoutes().empty());
        // b starts from 0 because opening the route rewarded only a, so b's karma equals the
        // change.
        EXPECT_EQ(karma(w, "b"), c.karmaChange);
        EXPECT_EQ(w.engine.shardEventLog().size(), log);
    }
}

TEST(CloseTradeRoute, ThePartnershipFallsBackToAPactWithTheLastLink) {
    TradeWorld w;
    w.addPlayer("c", false);
    const TradeRoute first = w.open();
    // Needs other terms than the first, or the engine would return the first route again and there
    // would be nothing left after one closing.
    const TradeRoute second = w.open(none, none, 5, HexCoordinate{1, 1});
    // This route links c and a. It must neither keep a and b partners nor lose its own partnership
    // when theirs ends.
    w.engine.openTradeRoute("a", std::nullopt, std::nullopt, 2, none, none, "c");

    w.engine.closeTradeRoute(first.id, "a");
    EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), DiplomaticRelation::tradePartner);
    w.engine.closeTradeRoute(second.id, "a");
    // The relation steps back to a pact, not to neutral, even though a and b had no pact before
    // the route.
    EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), DiplomaticRelation::pact);
    EXPECT_EQ(w.engine.diplomaticRelation("a", "c"), DiplomaticRelation::tradePartner);
}

TEST(CloseTradeRoute, ARouteToTheSamePartnerFromAnyOwnerKeepsTheLink) {
    TradeWorld w;
    w.addPlayer("c", false);
    const TradeRoute own = w.open();
    // c's route also ends at b. After a's own route is closed, this one still counts as a link, so
    // a and b stay partners although no route joins them.
    w.engine.openTradeRoute("b", HexCoordinate{5, 5}, std::nullopt, 2, none, none, "c");
    w.engine.closeTradeRoute(own.id, "a");
    EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), DiplomaticRelation::tradePartner);
}

TEST(CloseTradeRoute, AnOutsiderOrAnUnknownIdChangesNothing) {
    TradeWorld w;
    w.addPlayer("c", false);
    const TradeRoute route = w.open();
    const auto routes = w.engine.tradeRoutes();
    // Generated tiles are left out of the comparison, since a lookup may add them. The routes are
    // compared separately below.
    const auto before = test::WorldFingerprint::of(w.engine);
    // Both calls return quietly: c is neither owner nor partner, and the second id matches no
    // route. A caller gets no error to tell it that nothing was closed.
    w.engine.closeTradeRoute(route.id, "c");
    w.engine.closeTradeRoute("nope", "a");
    test::expectUnchangedButGeneratedTiles(before, w.engine);
    EXPECT_EQ(w.engine.tradeRoutes(), routes);
}

// ---- Swaps and bundle trades ------------------------------------------------------------------------------

TEST(SwapResources, ThePlayerGetsTheFullRequestEvenFromAnEmptyPartner) {
    TradeWorld w;
    w.engine.setPlayerResources("a", ResourceBundle(5, 0, 0));
    w.engine.setPlayerResources("b", ResourceBundle(0, 1, 0));
    // b has no water at all, yet a receives the full 2 and b's water stays at 0 instead of going
    // negative. a pays 3 of its 5 wood, which b receives in full.
    w.engine.swapResources("b", ResourceType::wood, 3, ResourceType::water, 2, "a");
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(2, 0, 2));
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(3, 1, 0));
    EXPECT_EQ(w.lastMessage(), "🔄 Swapped 3 🪵 for 2 💧 with b name.");
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, (HexCoordinate{0, 0}));
    // A swap leaves the relation alone, unlike opening a route.
    EXPECT_EQ(w.engine.diplomaticRelation("a", "b"), DiplomaticRelation::neutral);
}

TEST(SwapResources, APartnerWithoutAStockIsLeftWithout) {
    TradeWorld w;
    w.addPlayer("c", false);
    w.engine.setPlayerResources("a", ResourceBundle(0, 4, 0));
    // c has no stock entry, and the swap does not create one. a still pays 4 stone and gains 1
    // wood, so what a paid is credited to nobody.
    w.engine.swapResources("c", ResourceType::stone, 4, ResourceType::wood, 1, "a");
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(1, 0, 0));
    EXPECT_FALSE(w.engine.playerResources().count("c"));
}

TEST(SwapResources, RefusalsInOrder) {
    TradeWorld w;
    w.engine.setPlayerResources("a", ResourceBundle(2, 0, 0));
    const auto positive = GameEngineError::invalidDiplomaticAction("Resource swap amounts must be positive.");
    // "c" is unknown here as well, but the amount is complained about first, so that check comes
    // before the player lookup.
    expectRefused(w.engine, positive,
                  [&] { w.engine.swapResources("c", ResourceType::wood, 0, ResourceType::water, 1, "a"); });
    expectRefused(w.engine, positive,
                  [&] { w.engine.swapResources("b", ResourceType::wood, 1, ResourceType::water, 0, "a"); });
    expectRefused(w.engine, GameEngineError::unknownPlayer(),
                  [&] { w.engine.swapResources("c", ResourceType::wood, 1, ResourceType::water, 1, "a"); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade with yourself."),
                  [&] { w.engine.swapResources("a", ResourceType::wood, 1, ResourceType::water, 1, "a"); });
    // a holds 2 wood and is asked for 3. The text names the amount and type in words, while bundle
    // errors use symbols.
    expectRefused(w.engine, GameEngineError::insufficientResources("3 Wood"),
                  [&] { w.engine.swapResources("b", ResourceType::wood, 3, ResourceType::water, 1, "a"); });
    // The amounts that follow are affordable, so the refusal can come only from the hostile
    // relation.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade resources with a hostile faction."),
                  [&] { w.engine.swapResources("b", ResourceType::wood, 1, ResourceType::water, 1, "a"); });
}

TEST(ResourceBundleTrade, ExchangesBundlesWithoutCheckingThePartner) {
    TradeWorld w;
    w.engine.setPlayerResources("a", ResourceBundle(3, 1, 0));
    w.engine.setPlayerResources("b", ResourceBundle(0, 0, 1));
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    // The trade goes through between enemies, and b's shortage does not stop it: b has 1 water, a
    // still gets 3, and b ends at 0.
    w.engine.executeResourceBundleTrade(ResourceBundle(2, 0, 0), ResourceBundle(0, 0, 3), "b", "a");
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(1, 1, 3));
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(2, 0, 0));
    EXPECT_EQ(w.lastMessage(), "🤝 Trade completed with b name: Exchanged 🪵2 for 💧3.");

    // An unknown partner is accepted too. The message falls back to the id because there is no
    // name, and no stock entry appears for it.
    w.engine.executeResourceBundleTrade(none, ResourceBundle(0, 1, 0), "ghost", "a");
    EXPECT_EQ(w.lastMessage(), "🤝 Trade completed with ghost: Exchanged None for 🪨1.");
    EXPECT_FALSE(w.engine.playerResources().count("ghost"));

    // The payer's own stock is the limit that does hold: a has 1 wood left and offers 5.
    expectRefused(w.engine, GameEngineError::insufficientResources("🪵5"),
                  [&] { w.engine.executeResourceBundleTrade(ResourceBundle(5, 0, 0), none, "b", "a"); });
}

// ---- HX sends -------------------------------------------------------------------------------------------------

TEST(SendHX, LimitedByTheRecipientsVault) {
    TradeWorld w;
    w.setReserve("a", 20);
    w.setReserve("b", 28);
    // b's vault holds at most 30, so with 28 in it there is room for 2. The call sends that much
    // instead of the 10 asked for, returns the amount sent and takes only 2 from a.
    EXPECT_EQ(w.engine.sendHX("a", "b", 10), 2);
    EXPECT_EQ(w.reserve("a"), 18);
    EXPECT_EQ(w.reserve("b"), 30);
    EXPECT_EQ(karma(w, "a"), 1);
    EXPECT_EQ(w.lastMessage(), "🤝 a name sent 2 Reserve HX to b name.");
    // With no room left the call throws; it does not return 0.
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("b name's Reserve HX vault is full (30/30 HX)."),
                  [&] { w.engine.sendHX("a", "b", 1); });
}

TEST(SendHX, RefusalsInOrder) {
    TradeWorld w;
    w.addPlayer(raider, true);
    w.setReserve("a", 3);
    // "c" is unknown, yet the amount of 0 is reported first.
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("HX transfer amount must be positive."),
                  [&] { w.engine.sendHX("a", "c", 0); });
    // An unknown sender and an unknown recipient give the same error, so each is tried with the
    // other side valid.
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.sendHX("c", "b", 1); });
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.sendHX("a", "c", 1); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot send HX to yourself."),
                  [&] { w.engine.sendHX("a", "a", 1); });
    // With a pact in place the refusal cannot be put down to war, so it must come from the raider
    // check.
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", raider);
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot send HX to a Raider faction."),
                  [&] { w.engine.sendHX("a", raider, 1); });
    // The error carries the amount needed, 4, and then the reserve held, 3.
    expectRefused(w.engine, GameEngineError::insufficientHX(4, 3), [&] { w.engine.sendHX("a", "b", 4); });
    // The amount drops to 1, which a can afford, so that only war stands in the way.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot send HX to a faction at war."),
                  [&] { w.engine.sendHX("a", "b", 1); });
}

} // namespace
} // namespace tessavo
