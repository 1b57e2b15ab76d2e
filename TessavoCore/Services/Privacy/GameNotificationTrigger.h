#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Services/Privacy/PlayerPrivacySettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

class Clock;
class RandomSource;

// The three kinds of local notification; the identifier is the raw value.
enum class GameNotificationCategory { borderContest, tradeOffer, bankCapFull };

template <>
struct EnumTraits<GameNotificationCategory> {
    static constexpr std::array<std::pair<GameNotificationCategory, std::string_view>, 3> cases{{
        {GameNotificationCategory::borderContest, "borderContest"},
        {GameNotificationCategory::tradeOffer, "tradeOffer"},
        {GameNotificationCategory::bankCapFull, "bankCapFull"},
    }};
};
TESSAVO_RAW_ENUM_JSON(GameNotificationCategory)

inline std::string identifier(GameNotificationCategory category) { return std::string(rawValue(category)); }
std::string titleTemplate(GameNotificationCategory category);

// One local notification to raise.
struct GameNotificationTrigger {
    std::string id;
    GameNotificationCategory category = GameNotificationCategory::borderContest;
    std::string title;
    std::string body;
    std::optional<HexCoordinate> coordinate;
    std::optional<std::string> partnerFaction;
    Date timestamp;

    // The factories stamp the clock's time and take part of the id from a fresh random UUID.
    static GameNotificationTrigger borderContest(const HexCoordinate& coordinate, const std::string& rivalFactionName);
    static GameNotificationTrigger borderContest(const HexCoordinate& coordinate, const std::string& rivalFactionName,
                                                 const Clock& clock, RandomSource& random);
    static GameNotificationTrigger tradeOffer(const std::string& partnerFactionName, const std::string& offerSummary);
    static GameNotificationTrigger tradeOffer(const std::string& partnerFactionName, const std::string& offerSummary,
                                              const Clock& clock, RandomSource& random);
    static GameNotificationTrigger bankCapFull();
    static GameNotificationTrigger bankCapFull(const Clock& clock, RandomSource& random);

    bool operator==(const GameNotificationTrigger&) const = default;
};

void to_json(Json& j, const GameNotificationTrigger& trigger);
void from_json(const ParsedJson& j, GameNotificationTrigger& trigger);

// Whether a notification of a kind may be raised: the one opt-in of its kind decides.
struct NotificationEventEvaluator {
    NotificationEventEvaluator() = delete;
    static bool shouldTrigger(GameNotificationCategory category, const PlayerPrivacySettings& preferences);
};

} // namespace tessavo
