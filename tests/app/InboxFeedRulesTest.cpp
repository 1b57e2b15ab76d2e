/*
 * Checks the functions that turn inbox items, trade offers, pacts, tile offers and combat results
 * into filter matches, counts, labels and card states. Each test builds its input by hand, calls
 * the functions directly and compares the returned value, so no board or view is needed. Time is
 * passed in as an argument, which lets the expiry cases sit exactly on a boundary. The tests share
 * no state and can run in any order; larger ones walk a table of cases, with the failing row named
 * in the message.
 */
#include "Views/Hub/InboxFeedRules.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace inboxfeed;

// Sets just the two members that the filter and count tests vary; the rest of the item keeps its
// default values.
InboxItem itemOf(InboxCategory category, bool isRead) {
    InboxItem item;
    item.category = category;
    item.isRead = isRead;
    return item;
}

TEST(InboxFeedRules, FiltersMatchTheirCategories) {
    struct Case {
        InboxFeedFilter filter;
        InboxCategory category;
        bool matches;
    };
    // Categories and filters are not one to one: diplomacyAndTrade accepts two categories and all
    // accepts both of those tried with it, so each narrower filter also has a row that must be
    // refused.
    const Case cases[] = {
        {InboxFeedFilter::all, InboxCategory::alert, true},
        {InboxFeedFilter::all, InboxCategory::turnSummary, true},
        {InboxFeedFilter::alerts, InboxCategory::alert, true},
        {InboxFeedFilter::alerts, InboxCategory::trade, false},
        {InboxFeedFilter::diplomacyAndTrade, InboxCategory::diplomacy, true},
        {InboxFeedFilter::diplomacyAndTrade, InboxCategory::trade, true},
        {InboxFeedFilter::diplomacyAndTrade, InboxCategory::alert, false},
        {InboxFeedFilter::turns, InboxCategory::turnSummary, true},
        {InboxFeedFilter::turns, InboxCategory::diplomacy, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches(c.filter, itemOf(c.category, false)), c.matches)
            << rawValue(c.filter) << " / " << rawValue(c.category);
    // The titles are the raw values, and only they name a filter.
    EXPECT_EQ(fromRawValue<InboxFeedFilter>("Diplomacy & Trade ⚖️"), InboxFeedFilter::diplomacyAndTrade);
    // "turns" is the spelling of the enumerator, not its title, so the lookup yields an empty
    // optional instead of a near match.
    EXPECT_EQ(fromRawValue<InboxFeedFilter>("turns"), std::nullopt);
}

TEST(InboxFeedRules, TheTurnsPillShowsWhileAnyTurnSummaryExistsReadOrNot) {
    // These three pills are expected even for an empty inbox. Vector equality also compares order,
    // so turns has to come last when it is added below.
    const std::vector<InboxFeedFilter> basic{InboxFeedFilter::all, InboxFeedFilter::alerts,
                                             InboxFeedFilter::diplomacyAndTrade};
    EXPECT_EQ(visibleFilters({}), basic);
    auto withTurns = basic;
    withTurns.push_back(InboxFeedFilter::turns);
    const std::vector<InboxItem> readSummary{itemOf(InboxCategory::turnSummary, true)};
    EXPECT_EQ(visibleFilters(readSummary), withTurns);
    // Visibility asks whether a turn summary exists, the count asks whether it is unread. One read
    // summary therefore gives a visible pill with a count of 0.
    EXPECT_EQ(countForFilter(InboxFeedFilter::turns, readSummary), 0);
}

TEST(InboxFeedRules, CountsAreUnreadMatchesAndTheHeaderCountsTheWholeInboxFirst) {
    // Three read alerts and one unread trade item, the Alerts pill active.
    const std::vector<InboxItem> items{itemOf(InboxCategory::alert, true), itemOf(InboxCategory::alert, true),
                                       itemOf(InboxCategory::alert, true), itemOf(InboxCategory::trade, false)};
    EXPECT_EQ(countForFilter(InboxFeedFilter::alerts, items), 0);
    // The single unread item is the trade one, so it counts under all and under diplomacyAndTrade
    // but not under alerts, whose three matches are all read.
    EXPECT_EQ(countForFilter(InboxFeedFilter::all, items), 1);
    EXPECT_EQ(countForFilter(InboxFeedFilter::diplomacyAndTrade, items), 1);
    // The first argument is the unread count of the whole inbox, the second the length of the
    // filtered list. With 1 unread, the 3 alerts on show do not reach the text; the second number
    // is used once the first is 0.
    EXPECT_EQ(headerText(1, 3), "1 Unread");
    // Everything read: the filtered list's size, with no singular form.
    EXPECT_EQ(headerText(0, 3), "3 Notifications");
    EXPECT_EQ(headerText(0, 1), "1 Notifications");
    EXPECT_EQ(headerText(0, 0), "0 Notifications");
}

TEST(InboxFeedRules, BadgesAndFlyButtonTexts) {
    EXPECT_EQ(categoryBadgeText(InboxCategory::alert), "ALERTS");
    EXPECT_EQ(categoryBadgeText(InboxCategory::turnSummary), "TURNS");
    // The braces give the hex as q then r, and a negative q keeps its sign in the label.
    EXPECT_EQ(flyToHexText({-3, 7}), "Fly to Hex 📍 (-3, 7)");
}

// Remaining seconds are cut down to whole minutes, never rounded up: 3599 s is 59m 59s and reads
// 59m. Hours are not folded into days, so 90061 s, which is 25 h, 1 min and 1 s, reads 25h 1m.
// Zero already counts as expired, while 59 s is still open and reads 0m.
TEST(InboxFeedRules, ExpirationTextAtTheBoundaries) {
    // An arbitrary fixed instant; the text depends on the distance between the two dates, so each
    // case is stated as an offset from it.
    const Date now(1000000);
    const struct {
        double remaining;
        const char* text;
    } cases[] = {
        {-5, "Expired"},           {0, "Expired"},
        {59, "Expires in 0m"},     {3599, "Expires in 59m"},
        {3600, "Expires in 1h 0m"}, {90061, "Expires in 25h 1m"},
        {7500.9, "Expires in 2h 5m"},
    };
    for (const auto& c : cases) EXPECT_EQ(expirationText(now.addingTimeInterval(c.remaining), now), c.text) << c.remaining;
}

TEST(InboxFeedRules, ExchangeTexts) {
    // Two empty bundles mean a caravan route, not an exchange of nothing. As soon as one side
    // holds something, the empty side is written as None.
    EXPECT_EQ(exchangeText(ResourceBundle(), ResourceBundle()), "Caravan Trade Route (+1 HX/m)");
    EXPECT_EQ(exchangeText(ResourceBundle(3, 0, 0), ResourceBundle(0, 2, 0)), "🪵3 ⇄ 🪨2");
    EXPECT_EQ(exchangeText(ResourceBundle(), ResourceBundle(0, 2, 0)), "None ⇄ 🪨2");
    // The constructor takes wood, stone, water, but the text lists wood, water, stone: (1, 2, 3)
    // prints water 3 ahead of stone 2. Swapping either order would break this line alone, since
    // the other cases hold one resource per side.
    EXPECT_EQ(exchangeText(ResourceBundle(1, 2, 3), ResourceBundle()), "🪵1 💧3 🪨2 ⇄ None");
}

TEST(InboxFeedRules, TradeCardStates) {
    const Date now(5000);
    // The offer gives 3 wood and asks for 2 stone, expiring one hour after now. The player pays
    // the requested side, so stone is what decides whether accepting is possible.
    const InboxPayload::TradeProposal offer{"route-1", "Verdant Dominion", ResourceBundle(3, 0, 0),
                                            ResourceBundle(0, 2, 0), now.addingTimeInterval(3600)};
    // With 2 stone asked, 5 covers the price and 1 does not.
    const ResourceBundle rich(0, 5, 0);
    const ResourceBundle poor(0, 1, 0);
    auto expiredOffer = offer;
    expiredOffer.expiresAt = now;  // exactly now: expired
    auto emptyOffer = offer;
    emptyOffer.offered = emptyOffer.requested = ResourceBundle();

    struct Case {
        const char* name;
        InboxPayload::TradeProposal trade;
        std::optional<InboxOfferAnswer> answer;
        ResourceBundle own;
        bool accept, counter, decline;
        // The warning names the full request, not the shortfall: a player holding 1 of 2 stone
        // still reads a need of 2. It is absent on an expired offer even when the player cannot
        // pay, because expiry alone already blocks accepting.
        std::optional<std::string> need;
        std::optional<std::string> answerText;
        std::string expiry;
    };
    // Three things can disable accepting: a missing resource, the expiry and an earlier answer.
    // Expiry also blocks countering but leaves declining open. Accepted closes all three buttons,
    // whereas countered keeps counter and decline, and in both cases the time left is still shown.
    const Case cases[] = {
        {"pending, affordable", offer, std::nullopt, rich, true, true, true, std::nullopt, std::nullopt,
         "Expires in 1h 0m"},
        {"pending, cannot pay", offer, std::nullopt, poor, false, true, true, "⚠️ Need 🪨2", std::nullopt,
         "Expires in 1h 0m"},
        {"empty request is always affordable", emptyOffer, std::nullopt, ResourceBundle(), true, true, true,
         std::nullopt, std::nullopt, "Expires in 1h 0m"},
        {"expired at its expiry", expiredOffer, std::nullopt, poor, false, false, true, std::nullopt, std::nullopt,
         "Offer Expired"},
        {"accepted: settled", offer, InboxOfferAnswer::accepted, rich, false, false, false, std::nullopt,
         "✅ Accepted", "Expires in 1h 0m"},
        {"countered: the player's own proposal", offer, InboxOfferAnswer::countered, rich, false, true, true,
         std::nullopt, "🤝 Counter-offer sent · awaiting reply", "Expires in 1h 0m"},
    };
    for (const auto& c : cases) {
        const auto state = tradeCardState(c.trade, c.answer, c.own, now);
        EXPECT_EQ(state.acceptEnabled, c.accept) << c.name;
        EXPECT_EQ(state.counterEnabled, c.counter) << c.name;
        EXPECT_EQ(state.declineEnabled, c.decline) << c.name;
        EXPECT_EQ(state.needText, c.need) << c.name;
        EXPECT_EQ(state.answerText, c.answerText) << c.name;
        EXPECT_EQ(state.expiryText, c.expiry) << c.name;
    }
    // The symbol follows the expiry and not the price: the same poor player gets the clock while
    // the offer is open.
    EXPECT_EQ(tradeCardState(expiredOffer, std::nullopt, poor, now).expirySymbol, "exclamationmark.circle.fill");
    EXPECT_EQ(tradeCardState(offer, std::nullopt, poor, now).expirySymbol, "clock.fill");
}

TEST(InboxFeedRules, APactOnceSignedCannotBeAnsweredAgain) {
    EXPECT_TRUE(pactCardState(std::nullopt).signEnabled);
    EXPECT_TRUE(pactCardState(std::nullopt).declineEnabled);
    // The trailing underscore is needed because signed is a C++ keyword.
    const auto signed_ = pactCardState(InboxOfferAnswer::accepted);
    EXPECT_FALSE(signed_.signEnabled);
    EXPECT_FALSE(signed_.declineEnabled);
    EXPECT_EQ(signed_.answerText, std::optional<std::string>("✅ Pact signed"));
}

TEST(InboxFeedRules, TileTradeCards) {
    HexTile forest;
    forest.biome = TerrainBiome::forestAndJungle;
    forest.hx = 12;
    HexTile beach;
    beach.biome = TerrainBiome::beach;
    beach.hx = 5;
    // Copied from the forest, so the biome stays forest while a structure is added; the swap case
    // below relies on the two giving different names.
    HexTile spring = forest;
    spring.hx = 8;
    spring.improvement = RegionalImprovement::spring;

    TileTradeOffer gift;
    gift.id = "offer-1";
    gift.offeredCoordinate = {4, -7};
    // The arguments are the offer, its status, the tile offered, the tile requested, the player's
    // own resources and the player's answer. No tile is requested here, so the fourth is empty.
    const auto giftState =
        tileTradeCardState(gift, TileTradeOfferStatus::pending, forest, std::nullopt, ResourceBundle(), std::nullopt);
    EXPECT_EQ(giftState.symbol, "hexagon.fill");
    EXPECT_EQ(giftState.badge, "Tile Gift");
    EXPECT_EQ(giftState.title, "Receive Forest ⬡12");
    EXPECT_EQ(giftState.receiveLine, "Forest · ⬡12");
    EXPECT_EQ(giftState.receiveCoordinate, "Hex(4, -7)");
    EXPECT_FALSE(giftState.showsTransferPanel);
    EXPECT_TRUE(giftState.showsActions);
    EXPECT_TRUE(giftState.acceptEnabled);

    // Asking for resources without a hex: still a gift, the transfer panel holds only the resources.
    auto paid = gift;
    paid.requestedResources = ResourceBundle(0, 2, 0);
    paid.offeredResources = ResourceBundle(1, 0, 0);
    const auto paidState =
        tileTradeCardState(paid, TileTradeOfferStatus::pending, forest, std::nullopt, ResourceBundle(), std::nullopt);
    EXPECT_EQ(paidState.badge, "Tile Gift");
    EXPECT_TRUE(paidState.showsTransferPanel);
    EXPECT_EQ(paidState.transferLine, std::nullopt);
    EXPECT_EQ(paidState.transferResources, std::optional<std::string>("🪨2"));
    EXPECT_EQ(paidState.receiveResources, std::optional<std::string>("+ 🪵1"));
    // The offer asks for 2 stone and the player holds an empty bundle, so accepting is disabled.
    // The plain gift above asks for nothing and stays acceptable with the same empty bundle.
    EXPECT_FALSE(paidState.acceptEnabled);

    // A swap of a hex with a structure: the panel names the structure, the title the biome.
    auto swap = gift;
    // A requested coordinate is what turns the gift into a swap; the badge, symbol and title
    // change with it.
    swap.requestedCoordinate = HexCoordinate{1, 1};
    const auto swapState =
        tileTradeCardState(swap, TileTradeOfferStatus::pending, spring, beach, ResourceBundle(), std::nullopt);
    EXPECT_EQ(swapState.symbol, "arrow.left.arrow.right.square.fill");
    EXPECT_EQ(swapState.badge, "Tile Swap");
    EXPECT_EQ(swapState.title, "Forest ⬡8 ⇄ Beach ⬡5");
    EXPECT_EQ(swapState.receiveLine, "Spring · ⬡8");
    EXPECT_EQ(swapState.transferLine, std::optional<std::string>("Beach · ⬡5"));
    EXPECT_EQ(swapState.transferCoordinate, std::optional<std::string>("Hex(1, 1)"));

    // Settled offers keep their panels and lose their buttons.
    for (auto status : {TileTradeOfferStatus::accepted, TileTradeOfferStatus::declined, TileTradeOfferStatus::cancelled})
        EXPECT_FALSE(tileTradeCardState(gift, status, forest, std::nullopt, ResourceBundle(), std::nullopt).showsActions);
    // An answer already given hides the buttons even while the offer's own status is still
    // pending.
    EXPECT_FALSE(tileTradeCardState(gift, TileTradeOfferStatus::pending, forest, std::nullopt, ResourceBundle(),
                                    InboxOfferAnswer::accepted)
                     .showsActions);
}

TEST(InboxFeedRules, CombatAndTurnSummaryTexts) {
    const auto victory = combatCardTexts(7, 4, true, ResourceBundle(3, 2, 0));
    EXPECT_EQ(victory.attackText, "⚔️ 7");
    EXPECT_EQ(victory.defenseText, "🛡️ 4");
    EXPECT_EQ(victory.outcomeText, "VICTORY 🏆");
    EXPECT_EQ(victory.outcomeTint, "strideEmerald");
    EXPECT_TRUE(victory.showsLoot);
    const auto defended = combatCardTexts(2, 5, false, ResourceBundle());
    EXPECT_EQ(defended.outcomeText, "DEFENDED 🛡️");
    EXPECT_EQ(defended.outcomeTint, "electricCyanText");
    EXPECT_FALSE(defended.showsLoot);
    // Loot of 3 wood and 2 stone: wood then stone, no water.
    const std::vector<std::pair<std::string, std::int64_t>> loot{{"🪵", 3}, {"🪨", 2}};
    EXPECT_EQ(resourceRowEntries(ResourceBundle(3, 2, 0)), loot);

    // The arguments are turns, reserve and harvested hexes. Only the turn count has a singular
    // form; a reserve of 0 keeps its plus sign, and one hex still reads Hexes.
    EXPECT_EQ(turnSummaryTexts(1, 0, 1).processed, "⏳ 1 Turn");
    EXPECT_EQ(turnSummaryTexts(0, 0, 0).processed, "⏳ 0 Turns");
    EXPECT_EQ(turnSummaryTexts(2, 0, 0).processed, "⏳ 2 Turns");
    EXPECT_EQ(turnSummaryTexts(2, 0, 1).reserve, "⚡️ +0 HX");
    EXPECT_EQ(turnSummaryTexts(2, 12, 1).harvested, "⬡ 1 Hexes");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
