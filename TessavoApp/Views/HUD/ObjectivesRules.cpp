#include "Views/HUD/ObjectivesRules.h"

#include "Foundation/HexText.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tessavo::hud {

namespace {

constexpr std::array<PlaystylePresentation, 3> presentations{{
    {"🧭", "#10B981", "Explorer", "Master Scout"},
    {"🔨", "#F59E0B", "Builder", "Master Architect"},
    {"♟️", "#3B82F6", "Strategist", "Grand Strategist"},
}};

} // namespace

const PlaystylePresentation& playstylePresentation(Playstyle style) {
    return presentations[static_cast<std::size_t>(style)];
}

Playstyle currentPlaystyle(const std::optional<PlaystyleMasteryState>& mastery,
                           const std::optional<Playstyle>& selected) {
    if (mastery) return mastery->playstyle;
    return selected.value_or(Playstyle::explorer);
}

QColor objectivesColor(QStringView hex) {
    const std::string digits = text::trimNonAlphanumerics(hex.toString().toStdString());
    const std::uint64_t value = text::scanHexPrefix(digits).value_or(0);
    const auto byte = [value](int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    switch (text::graphemeCount(digits)) {
    case 6: return QColor(byte(16), byte(8), byte(0), 255);
    case 8: return QColor(byte(16), byte(8), byte(0), static_cast<int>(std::min<std::uint64_t>(value >> 24, 255)));
    default: return QColor(0, 229, 255, 255);
    }
}

std::optional<RegionalQuest> topQuest(const std::vector<RegionalQuest>& prioritized) {
    if (prioritized.empty()) return std::nullopt;
    const auto open = std::find_if(prioritized.begin(), prioritized.end(), [](const auto& q) { return !q.isClaimed; });
    return open != prioritized.end() ? *open : prioritized.front();
}

std::int64_t readyToClaimCount(const std::vector<RegionalQuest>& quests) {
    return std::count_if(quests.begin(), quests.end(), [](const auto& q) { return q.isCompleted && !q.isClaimed; });
}

std::optional<std::int64_t> nextTierXPThreshold(const std::optional<PlaystyleMasteryState>& mastery) {
    const std::int64_t tier = mastery ? mastery->tier : 1;
    if (tier <= 1) return PlaystyleMasteryState::tier2XPThreshold;
    if (tier == 2) return PlaystyleMasteryState::tier3XPThreshold;
    return std::nullopt;
}

double masteryProgress(const std::optional<PlaystyleMasteryState>& mastery, Playstyle current) {
    return mastery ? mastery->progressToNextTier() : PlaystyleMasteryState(current, 0, 1, 0).progressToNextTier();
}

bool isPerkUnlocked(const std::optional<PlaystyleMasteryState>& mastery, const PlaystylePerk& perk) {
    return mastery && mastery->tier >= perk.tier;
}

double questFraction(const RegionalQuest& quest) {
    if (quest.targetCount <= 0) return 1;
    return std::clamp(static_cast<double>(quest.currentProgress) / static_cast<double>(quest.targetCount), 0.0, 1.0);
}

double remainingCycleSeconds(const TileStreamingYieldState& state) {
    if (!(state.cycleDurationSeconds > 0)) return 0;
    return std::max(state.cycleDurationSeconds - state.accumulatedSeconds, 0.0);
}

std::string formattedDuration(double seconds) {
    // A value that is not finite would make the ceiling's conversion undefined.
    const double whole = std::isfinite(seconds) ? std::max(std::ceil(seconds), 0.0) : 0.0;
    const auto total = static_cast<long long>(std::min(whole, 1e15));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    return buffer;
}

std::int64_t roundedHourlyRate(double perHour) {
    return std::isfinite(perHour) ? roundHalfAwayFromZero(perHour) : 0;
}

std::vector<RegionalQuest> visibleQuests(const std::vector<RegionalQuest>& prioritized, bool showAllQuests) {
    if (showAllQuests || prioritized.size() < 3) return prioritized;
    return {prioritized.begin(), prioritized.begin() + 2};
}

bool showsShowAllQuestsButton(std::size_t activeQuestCount) { return activeQuestCount >= 3; }

std::string showAllQuestsButtonText(bool showAllQuests, std::size_t activeQuestCount) {
    return showAllQuests ? "Show Top" : "Show All (" + std::to_string(activeQuestCount) + ")";
}

std::string questClaimBanner(const RegionalQuestClaimResult& result) {
    const std::string rewards =
        " HX & +" + std::to_string(result.xpAwarded) + " XP";
    if (result.previousTier < result.newTier) {
        return "🌟 Mastery Tier " + std::to_string(result.newTier) + " Unlocked! +" +
               std::to_string(result.hxAwarded) + rewards;
    }
    return "🏆 " + result.title + " Claimed! +" + std::to_string(result.hxAwarded) + rewards;
}

std::string playstyleActivatedBanner(Playstyle style, std::int64_t tier) {
    return "Activated " + std::string(playstylePresentation(style).name) + " Mastery • Tier " + std::to_string(tier);
}

} // namespace tessavo::hud
