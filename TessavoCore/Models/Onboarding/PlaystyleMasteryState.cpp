/*
 * Tracks a player's mastery of one playstyle: XP adds up, thresholds turn it into a tier from 1 to
 * 3, and the tier unlocks perks and small gameplay bonuses. awardXP is the way forward, and it
 * never lowers a tier. The bonus methods each test style and tier, giving zero or false when the
 * perk does not apply. The tier is stored beside the XP and may be higher than the XP alone would
 * give. The result of a regional quest claim is saved and loaded here too.
 */
#include "Models/Onboarding/PlaystyleMasteryState.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <limits>

namespace tessavo {

namespace {

constexpr std::int64_t clampTier(std::int64_t tier) { return clampValue<std::int64_t>(tier, 1, 3); }

} // namespace

// An explicit tier wins over the XP but is clamped: 9 becomes 3. Without one, the tier comes from
// this->xp, the already corrected member, so xp must be declared before tier in the class. XP of
// -50 is stored as 0 and gives tier 1.
PlaystyleMasteryState::PlaystyleMasteryState(Playstyle playstyle, std::int64_t xp, std::optional<std::int64_t> tier,
                                             std::int64_t completedQuestCount)
    : playstyle(playstyle),
      xp(std::max<std::int64_t>(xp, 0)),
      tier(clampTier(tier ? *tier : tierForXP(this->xp))),
      completedQuestCount(std::max<std::int64_t>(completedQuestCount, 0)) {}

// Tests the highest threshold first, since XP that passes it passes the lower one as well.
std::int64_t PlaystyleMasteryState::tierForXP(std::int64_t xp) {
    if (xp >= tier3XPThreshold) return 3;
    if (xp >= tier2XPThreshold) return 2;
    return 1;
}

std::int64_t PlaystyleMasteryState::currentTierBaseXP() const {
    if (tier == 2) return tier2XPThreshold;
    if (tier == 3) return tier3XPThreshold;
    return 0;
}

std::optional<std::int64_t> PlaystyleMasteryState::nextTierXPThreshold() const {
    if (tier == 1) return tier2XPThreshold;
    if (tier == 2) return tier3XPThreshold;
    return std::nullopt;
}

// If tier 2 begins at 100 XP and tier 3 at 250, then 175 XP at tier 2 gives 75 / 150 = 0.5. Tier
// and XP can disagree, so a tier 2 with only 40 XP reads 0, and XP beyond the next threshold reads
// 1.
double PlaystyleMasteryState::progressToNextTier() const {
    std::int64_t gained = 0;
    std::int64_t span = 0;
    if (tier == 1) {
        gained = xp;
        span = tier2XPThreshold;
    } else if (tier == 2) {
        gained = xp - tier2XPThreshold;
        span = tier3XPThreshold - tier2XPThreshold;
    } else {
        return 1.0;
    }
    return std::clamp(static_cast<double>(std::max<std::int64_t>(gained, 0)) / static_cast<double>(span), 0.0, 1.0);
}

// Tiers are cumulative: tier 3 returns all three perks of the style.
std::vector<PlaystylePerk> PlaystyleMasteryState::unlockedPerks() const {
    std::vector<PlaystylePerk> unlocked;
    for (auto& p : masteryPerks(playstyle))
        if (p.tier <= tier) unlocked.push_back(std::move(p));
    return unlocked;
}

// Relies on masteryPerks listing tiers in ascending order; at tier 3 nothing is left.
std::optional<PlaystylePerk> PlaystyleMasteryState::nextLockedPerk() const {
    for (auto& p : masteryPerks(playstyle))
        if (p.tier > tier) return std::move(p);
    return std::nullopt;
}

// Lower-tier bonuses remain at higher tiers, because each check is a minimum and not an exact
// match.
std::int64_t PlaystyleMasteryState::trailheadStrideBonusHX() const {
    return playstyle == Playstyle::explorer && tier >= 1 ? 1 : 0;
}
bool PlaystyleMasteryState::hasFreeFirstFootholdPerStride() const {
    return playstyle == Playstyle::explorer && tier >= 2;
}
std::int64_t PlaystyleMasteryState::strideVisionRadiusBonus() const {
    return playstyle == Playstyle::explorer && tier >= 3 ? 1 : 0;
}
std::int64_t PlaystyleMasteryState::structuredTileMaxHXBonus() const {
    return playstyle == Playstyle::builder && tier >= 3 ? 5 : 0;
}
std::int64_t PlaystyleMasteryState::homeBaseDefenseBonus() const {
    return playstyle == Playstyle::strategist && tier >= 1 ? 1 : 0;
}
std::int64_t PlaystyleMasteryState::fortifiedAttackBonus() const {
    return playstyle == Playstyle::strategist && tier >= 2 ? 1 : 0;
}
std::int64_t PlaystyleMasteryState::bonusSiegeAttrition() const {
    return playstyle == Playstyle::strategist && tier >= 3 ? 1 : 0;
}

// An amount of zero or less leaves the XP alone, but a completed quest is still counted. Returns
// the tier only when it rises, and a jump reports just the last one: passing both thresholds from
// tier 1 returns 3.
std::optional<std::int64_t> PlaystyleMasteryState::awardXP(std::int64_t amount, bool questCompleted) {
    const auto previousTier = tier;
    // Saturates instead of overflowing on absurd totals.
    if (amount > 0 && __builtin_add_overflow(xp, amount, &xp)) xp = std::numeric_limits<std::int64_t>::max();
    if (questCompleted) ++completedQuestCount;
    const auto reached = tierForXP(xp);
    // Keeps a tier that was set above what the XP earns; such a state returns nothing until the XP
    // passes that tier.
    tier = std::min<std::int64_t>(std::max(previousTier, reached), 3);
    if (reached > previousTier) return reached;
    return std::nullopt;
}

void to_json(Json& j, const PlaystyleMasteryState& s) {
    j = Json::object();
    keyed::put(j, "playstyle", s.playstyle);
    keyed::put(j, "xp", s.xp);
    keyed::put(j, "tier", s.tier);
    keyed::put(j, "completedQuestCount", s.completedQuestCount);
}

void from_json(const ParsedJson& j, PlaystyleMasteryState& s) {
    s.playstyle = keyed::valueOr<Playstyle>(j, "playstyle", Playstyle::explorer);
    // Negative values read 0 and a tier is clamped, whatever their size; only the other side is bounded.
    s.xp = keyed::withinIntegerLimit(std::max<std::int64_t>(keyed::valueOr<keyed::AnyInteger>(j, "xp", 0), 0), "xp");
    // Read as optional to tell a missing tier from a stored one: missing is derived from the XP,
    // while a stored 0 becomes 1. The XP must be read first for this.
    const auto tier = keyed::optional<keyed::AnyInteger>(j, "tier");
    s.tier = clampTier(tier ? tier->value : PlaystyleMasteryState::tierForXP(s.xp));
    s.completedQuestCount = keyed::withinIntegerLimit(
        std::max<std::int64_t>(keyed::valueOr<keyed::AnyInteger>(j, "completedQuestCount", 0), 0),
        "completedQuestCount");
}

void to_json(Json& j, const RegionalQuestClaimResult& r) {
    j = Json::object();
    keyed::put(j, "questID", r.questID);
    keyed::put(j, "title", r.title);
    keyed::put(j, "hxAwarded", r.hxAwarded);
    keyed::put(j, "xpAwarded", r.xpAwarded);
    keyed::put(j, "resourcesAwarded", r.resourcesAwarded);
    keyed::put(j, "previousTier", r.previousTier);
    keyed::put(j, "newTier", r.newTier);
}

// Takes the values as stored, without the clamping that the mastery state applies to its tier and
// XP.
void from_json(const ParsedJson& j, RegionalQuestClaimResult& r) {
    r.questID = keyed::required<std::string>(j, "questID");
    r.title = keyed::required<std::string>(j, "title");
    r.hxAwarded = keyed::required<std::int64_t>(j, "hxAwarded");
    r.xpAwarded = keyed::required<std::int64_t>(j, "xpAwarded");
    r.resourcesAwarded = keyed::required<ResourceBundle>(j, "resourcesAwarded");
    r.previousTier = keyed::required<std::int64_t>(j, "previousTier");
    r.newTier = keyed::required<std::int64_t>(j, "newTier");
}

} // namespace tessavo
