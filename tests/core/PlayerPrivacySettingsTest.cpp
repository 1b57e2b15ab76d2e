/*
 * Covers the privacy settings of a player and the notifications those settings let through. The
 * cooldown tests pass the current time in as an argument, so they need no clock. The name tests
 * combine privacy mode, viewer and relation to decide between the real name and an alias. The
 * keyed tests send settings and triggers through JSON and back, and the trigger factories get a
 * fixed clock so that their timestamps are exact.
 */
#include "Foundation/Clock.h"
#include "Foundation/Keyed.h"
#include "Foundation/Random.h"
#include "Services/Privacy/GameNotificationTrigger.h"
#include "Services/Privacy/PlayerPrivacySettings.h"

#include <gtest/gtest.h>

#include <regex>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

constexpr double kWeek = PlayerPrivacySettings::defaultRelocationCooldownDuration;

// The fixed display name lets the visibility test tell the real name from the alias, and the id is
// what makes two of these players differ.
PlayerState player(std::string id, bool isAI = false) {
    PlayerState p;
    p.id = std::move(id);
    p.displayName = "Ada";
    p.isAI = isAI;
    return p;
}

TEST(PlayerPrivacySettingsTest, RelocationCooldown) {
    PlayerPrivacySettings s;
    const Date t(800000000);
    // With no relocation on record there is nothing to wait for.
    EXPECT_TRUE(s.canRelocateHomeBase(t));
    EXPECT_EQ(s.remainingRelocationCooldown(t), 0);
    EXPECT_EQ(s.formattedRemainingCooldown(t), "Ready");

    s.recordHomeBaseRelocation(t);
    EXPECT_EQ(s.lastHomeBaseRelocationDate, t);
    // The cooldown is 604800 seconds and its end is inclusive: one second earlier is refused, the
    // exact second is allowed. That last second still reads "1m", because a wait under a minute is
    // shown as one minute rather than zero.
    EXPECT_FALSE(s.canRelocateHomeBase(t.addingTimeInterval(604799)));
    EXPECT_EQ(s.formattedRemainingCooldown(t.addingTimeInterval(604799)), "1m");
    EXPECT_TRUE(s.canRelocateHomeBase(t.addingTimeInterval(604800)));
    EXPECT_EQ(s.remainingRelocationCooldown(t.addingTimeInterval(604800)), 0);
    EXPECT_EQ(s.formattedRemainingCooldown(t.addingTimeInterval(604800)), "Ready");
    EXPECT_EQ(s.remainingRelocationCooldown(t.addingTimeInterval(900000)), 0) << "never negative";

    // A relocation recorded in the future: refused, and the wait includes the time still to come.
    EXPECT_FALSE(s.canRelocateHomeBase(t.addingTimeInterval(-100)));
    // Asked 100 seconds before the recorded move, the wait is 604800 + 100 = 604900 seconds.
    EXPECT_EQ(s.remainingRelocationCooldown(t.addingTimeInterval(-100)), kWeek + 100);
}

TEST(PlayerPrivacySettingsTest, FormattedRemainingCooldownTruncates) {
    struct Case { double remaining; const char* text; };
    // Two units at most are shown and the rest is cut off, not rounded. 90061 seconds is one day,
    // one hour and 61 seconds, hence "1d 1h"; 119.9 gives "1m". Zero and negative waits both read
    // "Ready".
    const Case cases[] = {
        {90061, "1d 1h"}, {86400, "1d 0h"}, {86399.9, "23h 59m"}, {3600, "1h 0m"}, {3599, "59m"}, {120, "2m"},
        {119.9, "1m"},    {59, "1m"},       {0.5, "1m"},          {0, "Ready"},     {-3, "Ready"},
        {kWeek, "7d 0h"}, {2 * 86400 + 5 * 3600 + 3599, "2d 5h"},
    };
    for (const auto& c : cases) {
        PlayerPrivacySettings s;
        s.homeBaseRelocationCooldownDuration = c.remaining;
        // Moving and asking at the same instant makes the remaining time equal to the whole
        // duration under test.
        s.lastHomeBaseRelocationDate = Date(1000);
        EXPECT_EQ(s.formattedRemainingCooldown(Date(1000)), c.text) << c.remaining;
    }
}

TEST(PlayerPrivacySettingsTest, VisibleNames) {
    // This alias is reused as the expected text in the table below, so it must belong to the same
    // id, p-7.
    const auto alias = PlayerPrivacySettings::generateAnonymizedAlias(player("p-7"));
    EXPECT_TRUE(std::regex_match(alias, std::regex("Player #[0-9]{4}"))) << alias;
    EXPECT_EQ(alias, PlayerPrivacySettings::generateAnonymizedAlias(player("p-7"))) << "stable within a run";

    using M = UsernamePrivacyMode;
    using R = DiplomaticRelation;
    struct Case { M mode; std::optional<std::string> viewer; std::optional<R> relation; bool isAI; bool showsName; };
    // Being the player or a computer faction outranks the mode, as the first two rows show the
    // name even under anonymous. For alliesOnly a pact, a trade partner and a coalition ally count
    // as allies; neutral, hostile and no relation do not. A missing viewer still sees a public
    // name.
    const Case cases[] = {
        {M::anonymous, "p-7", std::nullopt, false, true},          // players see themselves
        {M::anonymous, "p-1", R::coalitionAlly, true, true},       // computer factions always by name
        {M::publicMode, std::nullopt, R::hostile, false, true},
        {M::alliesOnly, "p-1", std::nullopt, false, false},
        {M::alliesOnly, "p-1", R::neutral, false, false},
        {M::alliesOnly, "p-1", R::hostile, false, false},
        {M::alliesOnly, "p-1", R::pact, false, true},
        {M::alliesOnly, "p-1", R::tradePartner, false, true},
        {M::alliesOnly, "p-1", R::coalitionAlly, false, true},
        {M::anonymous, "p-1", R::coalitionAlly, false, false},
        {M::anonymous, std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        PlayerPrivacySettings s;
        s.usernamePrivacyMode = c.mode;
        const auto shown = s.effectiveDisplayName(player("p-7", c.isAI), c.viewer, c.relation);
        EXPECT_EQ(shown, c.showsName ? "Ada" : alias) << rawValue(c.mode) << " " << c.viewer.value_or("-");
    }
}

TEST(PlayerPrivacySettingsTest, KeyedForm) {
    PlayerPrivacySettings s;
    s.blockedPlayerIDs = {"p-2", "p-9"};
    Json j = s;
    // An unset date is left out of the object rather than written as null.
    EXPECT_FALSE(j.contains("lastHomeBaseRelocationDate"));
    EXPECT_EQ(j["usernamePrivacyMode"], "alliesOnly");
    EXPECT_EQ(keyed::decodeValue<PlayerPrivacySettings>(j), s);
    // The stored text is "public", which differs from the enumerator because public is a C++
    // keyword. Renaming the enumerator must not change the stored text.
    s.usernamePrivacyMode = UsernamePrivacyMode::publicMode;
    s.recordHomeBaseRelocation(Date(42));
    j = s;
    EXPECT_EQ(j["usernamePrivacyMode"], "public");
    // Dumping and parsing again checks the written text, not just the Json value in memory.
    EXPECT_EQ(keyed::decodeValue<PlayerPrivacySettings>(keyed::parseJson(j.dump())), s);

    // Working on a copy keeps j intact for the loop below.
    auto bad = j;
    bad["usernamePrivacyMode"] = "private";
    EXPECT_THROW(keyed::decodeValue<PlayerPrivacySettings>(bad), DecodingError);
    // Every key but the relocation date is required, so leaving one out must throw instead of
    // falling back to a default. The erase is done on a copy, since erasing from j would
    // invalidate the iterator.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "lastHomeBaseRelocationDate") continue;
        auto missing = j;
        missing.erase(it.key());
        EXPECT_THROW(keyed::decodeValue<PlayerPrivacySettings>(missing), DecodingError) << it.key();
    }
    EXPECT_EQ(displayName(UsernamePrivacyMode::alliesOnly), "Allies Only");
    // Lookup goes by stored text, so the enumerator's own name finds nothing.
    EXPECT_EQ(fromRawValue<UsernamePrivacyMode>("publicMode"), std::nullopt);
}

TEST(GameNotificationTriggerTest, Factories) {
    // This clock is not moved during the test, so both border triggers carry the timestamp 5000
    // and differ through the random end of their ids.
    ManualClock clock(Date(5000));
    SystemRandomSource& random = SystemRandomSource::shared();
    const auto border = GameNotificationTrigger::borderContest({3, -2}, "Crimson Pact", clock, random);
    EXPECT_TRUE(std::regex_match(border.id, std::regex("border-contest-3,-2-[0-9A-F]{6}"))) << border.id;
    EXPECT_EQ(border.title, "Border Contested! \u2694\uFE0F");
    EXPECT_EQ(border.body,
              "Rival faction Crimson Pact is contesting your hex tile at (3, -2)! Stack your border to defend territory.");
    EXPECT_EQ(border.coordinate, (HexCoordinate{3, -2}));
    EXPECT_EQ(border.partnerFaction, "Crimson Pact");
    EXPECT_EQ(border.timestamp, Date(5000));
    const auto again = GameNotificationTrigger::borderContest({3, -2}, "Crimson Pact", clock, random);
    EXPECT_NE(again.id, border.id);
    EXPECT_NE(again, border);

    const auto trade = GameNotificationTrigger::tradeOffer("Azure League", "3 Wood for 2 Stone", clock, random);
    EXPECT_TRUE(std::regex_match(trade.id, std::regex("trade-offer-[0-9A-F]{8}"))) << trade.id;
    EXPECT_EQ(trade.body,
              "Azure League sent a diplomatic trade proposal: 3 Wood for 2 Stone. Review in the Diplomacy Dashboard.");
    // A trade offer has a partner but no tile, and the bank trigger below has neither. Together
    // with the border trigger this covers the optional fields both set and unset.
    EXPECT_EQ(trade.coordinate, std::nullopt);
    const auto bank = GameNotificationTrigger::bankCapFull(clock, random);
    EXPECT_EQ(bank.id.size(), 22u);
    EXPECT_EQ(bank.title, "Hexi Reserve Full! \u2B21");
    EXPECT_EQ(bank.partnerFaction, std::nullopt);

    // Keys must appear exactly when their optional holds a value, and decoding the text must
    // restore an equal trigger.
    for (const auto& t : {border, trade, bank}) {
        const Json j = t;
        EXPECT_EQ(j.contains("coordinate"), t.coordinate.has_value());
        EXPECT_EQ(j.contains("partnerFaction"), t.partnerFaction.has_value());
        EXPECT_EQ(keyed::decodeValue<GameNotificationTrigger>(keyed::parseJson(j.dump())), t);
    }
    // Called without arguments, the factory supplies its own clock and random source, so only the
    // category can be predicted here.
    EXPECT_EQ(GameNotificationTrigger::bankCapFull().category, GameNotificationCategory::bankCapFull);
}

TEST(GameNotificationTriggerTest, OptInFollowsItsCategoryOnly) {
    PlayerPrivacySettings s;
    // Two switches are off, but only the border one has a say: the trade and bank alerts still
    // pass, and the spoof detection switch has no effect on them.
    s.optInBorderContestAlerts = false;
    s.isGPSSpoofDetectionEnabled = false;
    EXPECT_FALSE(NotificationEventEvaluator::shouldTrigger(GameNotificationCategory::borderContest, s));
    EXPECT_TRUE(NotificationEventEvaluator::shouldTrigger(GameNotificationCategory::tradeOffer, s));
    EXPECT_TRUE(NotificationEventEvaluator::shouldTrigger(GameNotificationCategory::bankCapFull, s));
    s.optInBankCapAlerts = false;
    EXPECT_FALSE(NotificationEventEvaluator::shouldTrigger(GameNotificationCategory::bankCapFull, s));
}

} // namespace
} // namespace tessavo
