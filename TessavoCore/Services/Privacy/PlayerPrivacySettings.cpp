/*
 * Answers the questions that depend on a player's privacy settings: whether the home base may move
 * again, how long the wait still is, and under which name the player is shown. The three cooldown
 * methods work from the same two fields, the last relocation date and the cooldown length, and
 * take the current time from the caller. The name is either the real one or an alias derived from
 * the player's id.
 */
#include "Services/Privacy/PlayerPrivacySettings.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessavo {

std::string displayName(UsernamePrivacyMode mode) {
    switch (mode) {
    case UsernamePrivacyMode::publicMode: return "Public";
    case UsernamePrivacyMode::alliesOnly: return "Allies Only";
    case UsernamePrivacyMode::anonymous: return "Anonymous";
    }
    return {};
}

std::string description(UsernamePrivacyMode mode) {
    switch (mode) {
    case UsernamePrivacyMode::publicMode:
        return "Your real display name is visible to everyone on the map and leaderboard.";
    case UsernamePrivacyMode::alliesOnly: return "Only Allies see your name. Other players see an anonymized alias.";
    case UsernamePrivacyMode::anonymous: return "Your name is masked with an anonymized alias for all other players.";
    }
    return {};
}

bool PlayerPrivacySettings::canRelocateHomeBase(Date at) const {
    // A player who has never moved has no cooldown to wait out.
    if (!lastHomeBaseRelocationDate) return true;
    // The end of the cooldown is included: with the default of 604800 seconds, a move exactly
    // 604800 seconds after the last one is allowed. A time before the last move gives a negative
    // interval, which a cooldown of zero or more refuses.
    return at.timeIntervalSince(*lastHomeBaseRelocationDate) >= homeBaseRelocationCooldownDuration;
}

double PlayerPrivacySettings::remainingRelocationCooldown(Date at) const {
    if (!lastHomeBaseRelocationDate) return 0;
    // At 100000 seconds after the last move the default cooldown leaves 504800. Once the interval
    // exceeds the cooldown the difference turns negative, and the next line holds it at 0.
    const double remaining = homeBaseRelocationCooldownDuration - at.timeIntervalSince(*lastHomeBaseRelocationDate);
    return remaining > 0 ? remaining : 0;
}

std::string PlayerPrivacySettings::formattedRemainingCooldown(Date at) const {
    if (!lastHomeBaseRelocationDate) return "Ready";
    const double remaining = homeBaseRelocationCooldownDuration - at.timeIntervalSince(*lastHomeBaseRelocationDate);
    // The negated test also catches not-a-number, which must not reach the integer conversion
    // below.
    if (!(remaining > 0)) return "Ready";
    // Whole seconds, the fraction cut off; an absurd cooldown is held to a representable count.
    const auto s = static_cast<std::int64_t>(std::min(remaining, 9.0e18));
    // Only the two largest units are shown and the rest is cut off, not rounded: 504800 seconds is
    // 5 days with 72800 left over, which is 20 whole hours, so "5d 20h".
    if (s >= 86400) return std::to_string(s / 86400) + "d " + std::to_string(s % 86400 / 3600) + "h";
    if (s >= 3600) return std::to_string(s / 3600) + "h " + std::to_string(s % 3600 / 60) + "m";
    // Below an hour, 3599 seconds gives "59m". With 45 seconds left the division gives 0, which is
    // raised to 1 so that a running cooldown does not read as "0m".
    return std::to_string(std::max<std::int64_t>(s / 60, 1)) + "m";
}

std::string PlayerPrivacySettings::effectiveDisplayName(const PlayerState& player,
                                                        const std::optional<std::string>& viewerFactionID,
                                                        const std::optional<DiplomaticRelation>& relationship) const {
    // This check and the next come before the privacy mode, so players see their own real name and
    // AI players show theirs even when the mode is anonymous.
    if (viewerFactionID && *viewerFactionID == player.id) return player.displayName;
    if (player.isAI) return player.displayName;
    switch (usernamePrivacyMode) {
    case UsernamePrivacyMode::publicMode: return player.displayName;
    case UsernamePrivacyMode::alliesOnly:
        // A missing relationship counts as no pact, so the viewer gets the alias.
        if (relationship && hasNonAggression(*relationship)) return player.displayName;
        break;
    case UsernamePrivacyMode::anonymous: break;
    }
    return generateAnonymizedAlias(player);
}

std::string PlayerPrivacySettings::generateAnonymizedAlias(const PlayerState& player) {
    // Seeded once per run, so an alias cannot be traced back across runs or devices.
    static const std::uint64_t seed = SystemRandomSource::shared().nextUInt64();
    // FNV-1a over the bytes of the id, started from a seeded basis. The unsigned 64-bit product
    // wraps around by design, and reading the id as unsigned char keeps bytes above 127 from being
    // sign-extended.
    std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
    for (unsigned char c : player.id) h = (h ^ c) * 0x100000001b3ull;
    h = hashing::splitMix64Finalize(h);
    char digits[8];
    // The remainder lies in 0 to 9999 and is padded with zeros, so 42 gives "Player #0042"; four
    // digits and the terminator fit the buffer. With only 10000 aliases two players can share one,
    // so an alias must not serve as a key.
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(h % 10000));
    return std::string("Player #") + digits;
}

void to_json(Json& j, const PlayerPrivacySettings& s) {
    j = Json::object();
    keyed::put(j, "usernamePrivacyMode", s.usernamePrivacyMode);
    keyed::put(j, "delayStrideBroadcastUntilCompleted", s.delayStrideBroadcastUntilCompleted);
    keyed::put(j, "homeBaseRelocationCooldownDuration", s.homeBaseRelocationCooldownDuration);
    keyed::putOptional(j, "lastHomeBaseRelocationDate", s.lastHomeBaseRelocationDate);
    keyed::put(j, "blockedPlayerIDs", s.blockedPlayerIDs);
    keyed::put(j, "optInBorderContestAlerts", s.optInBorderContestAlerts);
    keyed::put(j, "optInTradeOfferAlerts", s.optInTradeOfferAlerts);
    keyed::put(j, "optInBankCapAlerts", s.optInBankCapAlerts);
    keyed::put(j, "isGPSSpoofDetectionEnabled", s.isGPSSpoofDetectionEnabled);
    keyed::put(j, "isRestrictedZoneFilterEnabled", s.isRestrictedZoneFilterEnabled);
}

// Only the relocation date is read as optional: its absence means the player has not moved yet,
// which the cooldown methods take as ready.
void from_json(const ParsedJson& j, PlayerPrivacySettings& s) {
    s.usernamePrivacyMode = keyed::required<UsernamePrivacyMode>(j, "usernamePrivacyMode");
    s.delayStrideBroadcastUntilCompleted = keyed::required<bool>(j, "delayStrideBroadcastUntilCompleted");
    s.homeBaseRelocationCooldownDuration = keyed::required<double>(j, "homeBaseRelocationCooldownDuration");
    s.lastHomeBaseRelocationDate = keyed::optional<Date>(j, "lastHomeBaseRelocationDate");
    s.blockedPlayerIDs = keyed::required<std::set<std::string>>(j, "blockedPlayerIDs");
    s.optInBorderContestAlerts = keyed::required<bool>(j, "optInBorderContestAlerts");
    s.optInTradeOfferAlerts = keyed::required<bool>(j, "optInTradeOfferAlerts");
    s.optInBankCapAlerts = keyed::required<bool>(j, "optInBankCapAlerts");
    s.isGPSSpoofDetectionEnabled = keyed::required<bool>(j, "isGPSSpoofDetectionEnabled");
    s.isRestrictedZoneFilterEnabled = keyed::required<bool>(j, "isRestrictedZoneFilterEnabled");
}

} // namespace tessavo
