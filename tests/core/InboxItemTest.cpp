/*
 * Tests inbox messages: their age and expiry against a clock the test controls, their keyed form
 * with each kind of payload, and their display texts. A message on its own decodes strictly, so a
 * bad field or payload throws. A saved list is lenient and skips the entries that fail, so one
 * damaged message does not cost the player the others.
 */
#include "Foundation/Clock.h"
#include "Foundation/Keyed.h"
#include "Models/InboxItem.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

const UUID kID = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// The default timestamp of 1000 is the zero point for the age cases, which set the clock to 1000
// plus the age.
InboxItem item(std::optional<InboxPayload> payload = std::nullopt, Date timestamp = Date(1000)) {
    return {kID, timestamp, "Border clash", "Raiders hit Hex(1, 0)", InboxCategory::alert, InboxSeverity::warning,
            false, std::nullopt, std::move(payload)};
}

InboxPayload tradeProposal(Date expiresAt) {
    return InboxPayload::TradeProposal{"route-1", "Azure League", ResourceBundle(3, 0, 0), ResourceBundle(0, 2, 0),
                                       expiresAt};
}

// One payload of each kind. PayloadKeyedForms matches them to its key table by position and also
// picks out entries 3 and 4, so a change of order must be made there too.
std::vector<InboxPayload> everyPayloadKind() {
    const CombatResolution combat{"player-local", "raider-1", {0, 0}, {1, 0}, 3, 4, 2, true, 1.0, 0.31,
                                  ResourceBundle(1, 0, 0), "Victory"};
    const TileTradeOffer offer{"offer-1", "player-local", "ai-2", {2, -1}, std::nullopt, ResourceBundle(0, 0, 2),
                               ResourceBundle{}, TileTradeOfferStatus::pending, Date(2000)};
    return {InboxPayload::Combat{combat}, tradeProposal(Date(5000)), InboxPayload::TileTradeProposal{offer},
            InboxPayload::PactProposal{"Crimson Pact"}, InboxPayload::OfflineTurnSummary{12, 30, 4}};
}

TEST(InboxItemTest, RelativeTimeText) {
    struct Case { double age; const char* text; };
    // The cases sit on both sides of each change of unit. Ages are rounded down: 3599 s is 59 full
    // minutes and 86399 s is 23 full hours. A timestamp 10 s in the future reads "Just now" and
    // not as a negative age.
    const Case cases[] = {{59.9, "Just now"}, {60, "1m ago"},     {3599, "59m ago"}, {3600, "1h ago"},
                          {86399, "23h ago"}, {86400, "1d ago"},  {30 * 86400, "30d ago"}, {-10, "Just now"}};
    for (const auto& c : cases) {
        ManualClock clock(Date(1000 + c.age));
        EXPECT_EQ(item().relativeTimeText(clock), c.text) << c.age;
    }
    ManualClock clock(Date(1000));
    const auto i = item();
    clock.advance(7200);
    EXPECT_EQ(i.relativeTimeText(clock), "2h ago") << "computed anew on every read";
}

TEST(InboxItemTest, OnlyTradeProposalsExpire) {
    ManualClock clock(Date(5000));
    // The moment of expiry itself already counts as expired: at 5000 an offer until 5000 is over,
    // while one until 5001 still stands.
    EXPECT_TRUE(item(tradeProposal(Date(5000))).isExpired(clock));
    EXPECT_FALSE(item(tradeProposal(Date(5001))).isExpired(clock));
    EXPECT_FALSE(item(InboxPayload::PactProposal{"Crimson Pact"}).isExpired(clock));
    EXPECT_FALSE(item().isExpired(clock));
}

TEST(InboxItemTest, ItemKeyedForm) {
    auto plain = item();
    Json j = plain;
    // Only the seven required keys are written; coordinate, payload and answer are left out while
    // empty. Setting the first two below brings the count to nine.
    EXPECT_EQ(j.size(), 7u);
    EXPECT_EQ(j["id"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(keyed::decodeValue<InboxItem>(keyed::parseJson(j.dump())), plain);

    plain.targetCoordinate = HexCoordinate{1, 0};
    plain.payload = InboxPayload::OfflineTurnSummary{1, 2, 3};
    plain.isRead = true;
    j = plain;
    EXPECT_EQ(j.size(), 9u);
    EXPECT_EQ(keyed::decodeValue<InboxItem>(keyed::parseJson(j.dump())), plain);

    // The player's answer is written only once given (older saves have none).
    plain.answer = InboxOfferAnswer::countered;
    j = plain;
    EXPECT_EQ(j["answer"], "countered");
    EXPECT_EQ(keyed::decodeValue<InboxItem>(keyed::parseJson(j.dump())), plain);

    // Each copy starts from the full valid item, so the one change made to it is what causes the
    // exception.
    auto bad = j;
    bad["category"] = "news";
    EXPECT_THROW(keyed::decodeValue<InboxItem>(bad), DecodingError);
    bad = j;
    // The payload is optional, but one that is present must decode. This one lacks its
    // senderFaction, and the error fails the whole item instead of leaving it without a payload.
    bad["payload"] = keyed::parseJson(R"({"kind": "pactProposal"})");
    EXPECT_THROW(keyed::decodeValue<InboxItem>(bad), DecodingError);
    for (const char* key : {"id", "timestamp", "title", "subtitle", "category", "severity", "isRead"}) {
        auto missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<InboxItem>(missing), DecodingError) << key;
    }
}

TEST(InboxItemTest, PayloadKeyedForms) {
    // The expected keys in the order they are written, with "kind" first. Combat and tile trade
    // payloads nest their value under a single key, while the other kinds put their fields beside
    // "kind".
    const std::vector<std::vector<std::string>> keys = {
        {"kind", "combatResolution"},
        {"kind", "routeID", "senderFaction", "offered", "requested", "expiresAt"},
        {"kind", "tileTradeOffer"},
        {"kind", "senderFaction"},
        {"kind", "turnsPassed", "reserveHXGained", "affectedTilesCount"},
    };
    const auto payloads = everyPayloadKind();
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        const Json j = payloads[i];
        std::vector<std::string> written;
        for (auto it = j.begin(); it != j.end(); ++it) written.push_back(it.key());
        EXPECT_EQ(written, keys[i]) << j.dump();
        EXPECT_EQ(j["kind"], payloads[i].kind());
        EXPECT_EQ(keyed::decodeValue<InboxPayload>(keyed::parseJson(j.dump())), payloads[i]) << j.dump();
    }
    EXPECT_EQ(Json(payloads[4]).dump(),
              R"({"kind":"offlineTurnSummary","turnsPassed":12,"reserveHXGained":30,"affectedTilesCount":4})");
    EXPECT_NE(payloads[3], InboxPayload(InboxPayload::PactProposal{"Azure League"}));

    // The kind has to be known and all of its own fields present. The last text, for instance,
    // lacks affectedTilesCount, which gets no default of 0.
    for (const char* text : {R"({"kind": "gift"})", R"({"senderFaction": "x"})", R"({"kind": "pactProposal"})",
                             R"({"kind": "combat", "senderFaction": "x"})",
                             R"({"kind": "offlineTurnSummary", "turnsPassed": 1, "reserveHXGained": 2})"}) {
        EXPECT_THROW(keyed::decodeValue<InboxPayload>(keyed::parseJson(text)), DecodingError) << text;
    }
    // Keys of other cases are not read.
    EXPECT_EQ(keyed::decodeValue<InboxPayload>(keyed::parseJson(R"({"kind": "pactProposal", "senderFaction": "x",
                                                                     "turnsPassed": "junk"})")),
              InboxPayload(InboxPayload::PactProposal{"x"}));
}

TEST(InboxItemTest, SavedListKeepsTheItemsThatDecode) {
    Json list = Json::array();
    list.push_back(item(InboxPayload::PactProposal{"Crimson Pact"}));
    // The broken entry stands between two good ones, which shows that decoding goes on after a
    // failure instead of stopping there.
    Json broken = item();
    broken["category"] = "futureCategory";
    list.push_back(broken);
    list.push_back(item(std::nullopt, Date(9)));
    const auto items = InboxItem::decodeList(list);
    ASSERT_EQ(items.size(), 2u);
    // The timestamp of 9 identifies the second survivor as the item after the broken one, so the
    // order is kept.
    EXPECT_EQ(items[1].timestamp, Date(9));
    // A value that is not an array gives an empty inbox and does not throw.
    EXPECT_TRUE(InboxItem::decodeList(keyed::parseJson(R"({"not": "a list"})")).empty());
}

TEST(InboxItemTest, DisplayValues) {
    EXPECT_EQ(displayName(InboxCategory::turnSummary), "Turns");
    EXPECT_EQ(pillLabel(InboxCategory::turnSummary), "Turns \u23F3");
    EXPECT_EQ(pillLabel(InboxCategory::alert), "Alerts \u2694\uFE0F");
    EXPECT_EQ(pillLabel(InboxCategory::diplomacy), "Diplomacy \U0001F54A\uFE0F");
    EXPECT_EQ(colorHex(InboxSeverity::warning), "#FFB703");
    EXPECT_EQ(symbolName(InboxSeverity::critical), "flame.fill");
    EXPECT_EQ(allCases<InboxCategory>().size(), 4u);
    // An unknown raw value gives an empty optional; turning that into an error is left to the
    // caller.
    EXPECT_EQ(fromRawValue<InboxSeverity>("Info"), std::nullopt);
}

} // namespace
} // namespace tessavo
