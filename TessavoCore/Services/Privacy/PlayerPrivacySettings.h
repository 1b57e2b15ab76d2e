#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Models/DiplomaticRelation.h"
#include "Models/PlayerState.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

// Who sees a player's real display name rather than an alias.
enum class UsernamePrivacyMode { publicMode, alliesOnly, anonymous };

template <>
struct EnumTraits<UsernamePrivacyMode> {
    static constexpr std::array<std::pair<UsernamePrivacyMode, std::string_view>, 3> cases{{
        {UsernamePrivacyMode::publicMode, "public"},
        {UsernamePrivacyMode::alliesOnly, "alliesOnly"},
        {UsernamePrivacyMode::anonymous, "anonymous"},
    }};
};
TESSAVO_RAW_ENUM_JSON(UsernamePrivacyMode)

std::string displayName(UsernamePrivacyMode mode);
std::string description(UsernamePrivacyMode mode);

// One player's privacy and alert preferences.
struct PlayerPrivacySettings {
    // Seven days.
    static constexpr double defaultRelocationCooldownDuration = 604800;

    UsernamePrivacyMode usernamePrivacyMode = UsernamePrivacyMode::alliesOnly;
    bool delayStrideBroadcastUntilCompleted = true;
    double homeBaseRelocationCooldownDuration = defaultRelocationCooldownDuration;
    std::optional<Date> lastHomeBaseRelocationDate;
    std::set<std::string> blockedPlayerIDs;
    bool optInBorderContestAlerts = true;
    bool optInTradeOfferAlerts = true;
    bool optInBankCapAlerts = true;
    bool isGPSSpoofDetectionEnabled = true;
    bool isRestrictedZoneFilterEnabled = true;

    bool canRelocateHomeBase(Date at) const;
    // Seconds still to wait, never negative.
    double remainingRelocationCooldown(Date at) const;
    // "Ready", "2d 5h", "3h 0m" or "59m" (at least "1m" while any time remains).
    std::string formattedRemainingCooldown(Date at) const;
    void recordHomeBaseRelocation(Date at) { lastHomeBaseRelocationDate = at; }

    // The name under which `player`, governed by these settings, is shown to the viewer.
    std::string effectiveDisplayName(const PlayerState& player, const std::optional<std::string>& viewerFactionID,
                                     const std::optional<DiplomaticRelation>& relationship) const;
    // "Player #" and four digits; stable within one run of the program only.
    static std::string generateAnonymizedAlias(const PlayerState& player);

    bool operator==(const PlayerPrivacySettings&) const = default;
};

void to_json(Json& j, const PlayerPrivacySettings& settings);
void from_json(const ParsedJson& j, PlayerPrivacySettings& settings);

} // namespace tessavo
