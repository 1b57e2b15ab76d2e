#pragma once

#include "Foundation/Json.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// How far the local player has mastered the chosen playstyle: XP, tier 1 ... 3 and quests completed.
struct PlaystyleMasteryState {
    static constexpr std::int64_t tier2XPThreshold = 100;
    static constexpr std::int64_t tier3XPThreshold = 250;

    Playstyle playstyle = Playstyle::explorer;
    std::int64_t xp = 0;
    std::int64_t tier = 1;
    std::int64_t completedQuestCount = 0;

    PlaystyleMasteryState() = default;
    // Negative XP and quest counts become 0; a given tier is clamped to 1 ... 3, an absent one follows the XP.
    PlaystyleMasteryState(Playstyle playstyle, std::int64_t xp, std::optional<std::int64_t> tier,
                          std::int64_t completedQuestCount);

    static std::int64_t tierForXP(std::int64_t xp);

    std::int64_t currentTierBaseXP() const;
    std::optional<std::int64_t> nextTierXPThreshold() const;
    double progressToNextTier() const;
    std::vector<PlaystylePerk> unlockedPerks() const;
    std::optional<PlaystylePerk> nextLockedPerk() const;

    // Rule bonuses: 0 / false unless the playstyle matches and the tier is high enough.
    std::int64_t trailheadStrideBonusHX() const;
    bool hasFreeFirstFootholdPerStride() const;
    std::int64_t strideVisionRadiusBonus() const;
    std::int64_t structuredTileMaxHXBonus() const;
    std::int64_t homeBaseDefenseBonus() const;
    std::int64_t fortifiedAttackBonus() const;
    std::int64_t bonusSiegeAttrition() const;
    std::int64_t structureUpgradeHXDiscount() const { return 0; }
    ResourceBundle builderStartingResourceBonus() const { return ResourceBundle::zero(); }

    // Adds a positive amount and counts a completed quest; the tier only rises. Returns the tier reached when
    // it rose (a skipped tier is not reported on its own).
    std::optional<std::int64_t> awardXP(std::int64_t amount, bool questCompleted);

    bool operator==(const PlaystyleMasteryState&) const = default;
};

void to_json(Json& j, const PlaystyleMasteryState& state);
// Every key optional: see the definition for the corrections.
void from_json(const ParsedJson& j, PlaystyleMasteryState& state);

// What the engine returns when the player claims a completed regional quest.
struct RegionalQuestClaimResult {
    std::string questID;
    std::string title;
    std::int64_t hxAwarded = 0;
    std::int64_t xpAwarded = 0;
    ResourceBundle resourcesAwarded;
    std::int64_t previousTier = 1;
    std::int64_t newTier = 1;

    std::optional<std::int64_t> tierUpTo() const {
        return newTier > previousTier ? std::optional<std::int64_t>(newTier) : std::nullopt;
    }

    bool operator==(const RegionalQuestClaimResult&) const = default;
};

void to_json(Json& j, const RegionalQuestClaimResult& result);
void from_json(const ParsedJson& j, RegionalQuestClaimResult& result);

} // namespace tessavo
