/*
 * Builds local notifications, converts them to and from JSON, and decides from a player's settings
 * whether a kind may be raised. Each short factory hands the system clock and system random source
 * to its longer overload, which does the building, so a fixed clock and random source make the
 * result repeatable. The factories do not look at the settings: a caller that must respect the
 * opt-ins asks shouldTrigger itself.
 */
#include "Services/Privacy/GameNotificationTrigger.h"

#include "Foundation/Clock.h"
#include "Foundation/Keyed.h"
#include "Foundation/Random.h"
#include "Foundation/UUID.h"

namespace tessavo {

namespace {

// In the standard text form of a UUID the first hyphen follows eight hex digits, so the lengths 6
// and 8 used here give a part without a hyphen. A length beyond the text would give the whole
// text, because substr clips it.
std::string randomPart(RandomSource& random, std::size_t length) {
    return UUID::generate(random).uuidString().substr(0, length);
}

} // namespace

std::string titleTemplate(GameNotificationCategory category) {
    switch (category) {
    case GameNotificationCategory::borderContest: return "Border Contested! ⚔️";
    case GameNotificationCategory::tradeOffer: return "New Trade Offer! 🤝";
    case GameNotificationCategory::bankCapFull: return "Hexi Reserve Full! ⬡";
    }
    // Reached only by a value outside the three enumerators, such as a cast integer. Leaving out a
    // default case lets the compiler warn when a new category has no title.
    return {};
}

GameNotificationTrigger GameNotificationTrigger::borderContest(const HexCoordinate& coordinate,
                                                               const std::string& rivalFactionName) {
    return borderContest(coordinate, rivalFactionName, *SystemClock::shared(), SystemRandomSource::shared());
}

GameNotificationTrigger GameNotificationTrigger::borderContest(const HexCoordinate& coordinate,
                                                               const std::string& rivalFactionName,
                                                               const Clock& clock, RandomSource& random) {
    // The same decimal text goes into both the id and the body. For the tile (3, -2) the id is
    // "border-contest-3,-2-" plus six random characters, so repeated contests of one tile still
    // get ids of their own unless the random parts coincide.
    const auto q = std::to_string(coordinate.q);
    const auto r = std::to_string(coordinate.r);
    // The braces fill the struct by position: id, category, title, body, coordinate,
    // partnerFaction, timestamp. Reordering the fields in the header means reordering all three
    // builders, and two swapped strings would still compile.
    return {"border-contest-" + q + "," + r + "-" + randomPart(random, 6),
            GameNotificationCategory::borderContest,
            titleTemplate(GameNotificationCategory::borderContest),
            "Rival faction " + rivalFactionName + " is contesting your hex tile at (" + q + ", " + r +
                ")! Stack your border to defend territory.",
            coordinate,
            rivalFactionName,
            clock.now()};
}

GameNotificationTrigger GameNotificationTrigger::tradeOffer(const std::string& partnerFactionName,
                                                            const std::string& offerSummary) {
    return tradeOffer(partnerFactionName, offerSummary, *SystemClock::shared(), SystemRandomSource::shared());
}

GameNotificationTrigger GameNotificationTrigger::tradeOffer(const std::string& partnerFactionName,
                                                            const std::string& offerSummary, const Clock& clock,
                                                            RandomSource& random) {
    // With no tile in the id, the random part alone tells two offers apart, even two from the same
    // faction.
    return {"trade-offer-" + randomPart(random, 8),
            GameNotificationCategory::tradeOffer,
            titleTemplate(GameNotificationCategory::tradeOffer),
            partnerFactionName + " sent a diplomatic trade proposal: " + offerSummary +
                ". Review in the Diplomacy Dashboard.",
            std::nullopt,
            partnerFactionName,
            clock.now()};
}

GameNotificationTrigger GameNotificationTrigger::bankCapFull() {
    return bankCapFull(*SystemClock::shared(), SystemRandomSource::shared());
}

GameNotificationTrigger GameNotificationTrigger::bankCapFull(const Clock& clock, RandomSource& random) {
    // Neither a tile nor another faction is involved, so both optional fields stay empty.
    return {"bank-cap-full-" + randomPart(random, 8),
            GameNotificationCategory::bankCapFull,
            titleTemplate(GameNotificationCategory::bankCapFull),
            "Your Hexi Power Reserve is full! Claim wild hexes or upgrade structures to keep earning.",
            std::nullopt,
            std::nullopt,
            clock.now()};
}

void to_json(Json& j, const GameNotificationTrigger& t) {
    j = Json::object();
    keyed::put(j, "id", t.id);
    keyed::put(j, "category", t.category);
    keyed::put(j, "title", t.title);
    keyed::put(j, "body", t.body);
    keyed::putOptional(j, "coordinate", t.coordinate);
    keyed::putOptional(j, "partnerFaction", t.partnerFaction);
    keyed::put(j, "timestamp", t.timestamp);
}

// Only the coordinate and the partner faction are read as optional, because a full-reserve
// notification has neither and a trade offer has no coordinate. Title and body are taken as
// stored, not rebuilt from the category, so a decoded notification keeps the wording it was
// created with.
void from_json(const ParsedJson& j, GameNotificationTrigger& t) {
    t.id = keyed::required<std::string>(j, "id");
    t.category = keyed::required<GameNotificationCategory>(j, "category");
    t.title = keyed::required<std::string>(j, "title");
    t.body = keyed::required<std::string>(j, "body");
    t.coordinate = keyed::optional<HexCoordinate>(j, "coordinate");
    t.partnerFaction = keyed::optional<std::string>(j, "partnerFaction");
    t.timestamp = keyed::required<Date>(j, "timestamp");
}

bool NotificationEventEvaluator::shouldTrigger(GameNotificationCategory category,
                                               const PlayerPrivacySettings& preferences) {
    switch (category) {
    case GameNotificationCategory::borderContest: return preferences.optInBorderContestAlerts;
    case GameNotificationCategory::tradeOffer: return preferences.optInTradeOfferAlerts;
    case GameNotificationCategory::bankCapFull: return preferences.optInBankCapAlerts;
    }
    // A value outside the enumeration has no opt-in to consult, so it is not raised.
    return false;
}

} // namespace tessavo
