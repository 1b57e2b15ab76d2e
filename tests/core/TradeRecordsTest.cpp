/*
 * Checks the three trade records on their own, without an engine: the limits their constructors
 * apply, the texts they produce and their JSON form. The records differ in strictness, and the
 * tests pin that down: a trade route fills in missing keys and limits its interval when decoded,
 * while a tile offer demands its keys and a troop loan keeps even a value its constructor would
 * raise.
 */
#include "Foundation/Keyed.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Varies only the terms under test and keeps the other values fixed, so two routes from here
// differ just where the arguments do.
TradeRoute route(std::int64_t interval, ResourceBundle offered = {}, ResourceBundle requested = {},
                 std::int64_t yield = 1) {
    return TradeRoute("route-1", "player-local", "ai-1", {0, 0}, {3, -1}, 0, yield, interval, std::move(offered),
                      std::move(requested), TradeRouteStatus::active, 4, 0);
}

TEST(TradeRouteTest, ConstructorLimitsTheInterval) {
    struct Case { std::int64_t given, held; };
    // The interval is held within 1 to 12: -5 and 0 become 1, 13 becomes 12, and both ends pass
    // unchanged.
    for (const auto c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{7, 7}, Case{12, 12}, Case{13, 12}})
        EXPECT_EQ(route(c.given).intervalTurns, c.held) << c.given;
    auto r = route(3);
    r.intervalTurns = 40;  // a later assignment is stored as given
    EXPECT_EQ(r.intervalTurns, 40);
}

TEST(TradeRouteTest, ScheduleSummaryAndExchange) {
    // With both bundles empty the text shows the yield, 3, and the interval of 5 does not appear.
    const auto plain = route(5, {}, {}, 3);
    EXPECT_FALSE(plain.isResourceExchangeRoute());
    EXPECT_EQ(plain.scheduleSummaryText(), "+3 HX/turn");

    const auto oneWay = route(3, ResourceBundle(2, 0, 0));
    EXPECT_TRUE(oneWay.isResourceExchangeRoute());
    // The literal is split before the digit because a hex escape takes every hex digit that
    // follows: "\xB52" would be read as one escape. The empty side of the exchange prints as 0.
    EXPECT_EQ(oneWay.scheduleSummaryText(), "Every 3t: \xF0\x9F\xAA\xB5" "2 \xE2\x86\x94 0");

    const auto swap = route(12, ResourceBundle(0, 4, 0), ResourceBundle(1, 0, 2));
    EXPECT_EQ(swap.scheduleSummaryText(), "Every 12t: \xF0\x9F\xAA\xA8" "4 \xE2\x86\x94 " +
                                              ResourceBundle(1, 0, 2).summaryText());

    // Only positive amounts make an exchange.
    EXPECT_FALSE(route(2, ResourceBundle(std::map<ResourceType, std::int64_t>{{ResourceType::wood, -2}}))
                     .isResourceExchangeRoute());
}

TEST(TradeRouteStatusTest, TextsAndPauses) {
    EXPECT_EQ(displayName(TradeRouteStatus::pausedMissingInventory), "Paused (Low Stock)");
    EXPECT_EQ(displayName(TradeRouteStatus::pausedMissingAnchor), "Paused (No Anchor)");
    EXPECT_EQ(displayName(TradeRouteStatus::severed), "Severed");
    std::vector<bool> paused;
    for (auto s : allCases<TradeRouteStatus>()) paused.push_back(isPaused(s));
    // Fixes the order and number of the cases as well as the answers, so a new status needs an
    // entry here.
    EXPECT_EQ(paused, (std::vector<bool>{false, true, true, false}));
}

TEST(TradeRouteTest, KeyedFormRoundTripsAndReadsLeniently) {
    auto full = route(4, ResourceBundle(2, 0, 0), ResourceBundle(0, 1, 0));
    full.status = TradeRouteStatus::pausedMissingAnchor;
    full.cyclesCompleted = 3;
    const Json j = full;
    // The exact count makes an added or dropped key fail, even one that decoding would tolerate.
    EXPECT_EQ(j.size(), 13u);
    EXPECT_EQ(j["status"], "pausedMissingAnchor");
    EXPECT_EQ(keyed::decodeValue<TradeRoute>(j), full);

    // Absent keys take defaults, a null yieldBonus counts as absent and becomes 1, and the unknown
    // key is skipped.
    const auto minimal = keyed::decodeValue<TradeRoute>(keyed::parseJson(R"({
        "id": "r", "partnerFactionId": "ai-2", "sourceCoordinate": {"q": 1, "r": 2},
        "destinationCoordinate": {"q": 2, "r": 2}, "yieldBonus": null, "unknown": true})"));
    const TradeRoute expected("r", "player-local", "ai-2", {1, 2}, {2, 2}, 0, 1, 1, ResourceBundle::zero(),
                              ResourceBundle::zero(), TradeRouteStatus::active, 0, 0);
    EXPECT_EQ(minimal, expected);

    // Decoding applies the constructor's limits, unlike a plain assignment: 40 is read as 12 and
    // -2 as 1.
    Json wide = j;
    wide["intervalTurns"] = 40;
    EXPECT_EQ(keyed::decodeValue<TradeRoute>(wide).intervalTurns, 12);
    wide["intervalTurns"] = -2;
    EXPECT_EQ(keyed::decodeValue<TradeRoute>(wide).intervalTurns, 1);

    for (const char* key : {"id", "partnerFactionId", "sourceCoordinate", "destinationCoordinate"}) {
        Json missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<TradeRoute>(missing), DecodingError) << key;
    }
    // Leniency ends at values that are present but wrong: an unknown status or a string in place
    // of a number throws instead of falling back to the default.
    Json badStatus = j;
    badStatus["status"] = "paused";
    EXPECT_THROW(keyed::decodeValue<TradeRoute>(badStatus), DecodingError);
    Json mistyped = j;
    mistyped["yieldBonus"] = "1";
    EXPECT_THROW(keyed::decodeValue<TradeRoute>(mistyped), DecodingError);
}

TEST(TileTradeOfferTest, KeyedForm) {
    const TileTradeOffer oneWay{"offer-1", "player-local", "ai-1", {2, 2}, std::nullopt,
                                ResourceBundle(1, 0, 0), ResourceBundle::zero(), TileTradeOfferStatus::pending,
                                Date(1000.5)};
    const Json j = oneWay;
    // A trade without a requested tile leaves the key out instead of writing null.
    EXPECT_FALSE(j.contains("requestedCoordinate"));
    EXPECT_EQ(j["createdAt"], 1000.5);
    EXPECT_EQ(keyed::decodeValue<TileTradeOffer>(j), oneWay);

    auto swap = oneWay;
    swap.requestedCoordinate = HexCoordinate{3, 3};
    swap.status = TileTradeOfferStatus::cancelled;
    EXPECT_EQ(keyed::decodeValue<TileTradeOffer>(Json(swap)), swap);

    // All keys but requestedCoordinate are required, so there are no defaults as in a trade route.
    for (const char* key : {"id", "proposerID", "recipientID", "offeredCoordinate", "offeredResources",
                            "requestedResources", "status", "createdAt"}) {
        Json missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<TileTradeOffer>(missing), DecodingError) << key;
    }
}

TEST(AlliedTroopLoanTest, ConstructorFloorAndKeyedForm) {
    EXPECT_EQ(AlliedTroopLoan("l", "a", "b", {0, 0}, {1, 0}, 0, 7).loanedHX, 1);
    EXPECT_EQ(AlliedTroopLoan("l", "a", "b", {0, 0}, {1, 0}, -4, 7).loanedHX, 1);
    const AlliedTroopLoan loan("l", "a", "b", {0, 0}, {1, 0}, 5, 7);
    Json j = loan;
    // Comparing the dumped text fixes the order of the keys too.
    EXPECT_EQ(j.dump(), R"({"id":"l","lenderID":"a","borrowerID":"b","sourceCoordinate":{"q":0,"r":0},)"
                        R"("targetCoordinate":{"q":1,"r":0},"loanedHX":5,"createdTurn":7})");
    EXPECT_EQ(keyed::decodeValue<AlliedTroopLoan>(j), loan);
    // The floor of 1 belongs to the constructor; a stored 0 is read back as 0.
    j["loanedHX"] = 0;
    EXPECT_EQ(keyed::decodeValue<AlliedTroopLoan>(j).loanedHX, 0);
    j.erase("createdTurn");
    EXPECT_THROW(keyed::decodeValue<AlliedTroopLoan>(j), DecodingError);
}

} // namespace
} // namespace tessavo
