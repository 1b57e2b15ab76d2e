#pragma once

// The objectives panel's rules (playstyle presentation, quests, mastery and streaming-yield figures, banner
// texts) as plain functions over the world's values.

#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/StreamingYieldManager.h"

#include <QColor>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::hud {

// How the panel shows a playstyle.
struct PlaystylePresentation {
    std::string_view emoji;
    std::string_view colorHex;
    std::string_view name;
    std::string_view masteryTitle;
};

const PlaystylePresentation& playstylePresentation(Playstyle style);

// The mastery's playstyle, else the onboarding selection, else explorer.
Playstyle currentPlaystyle(const std::optional<PlaystyleMasteryState>& mastery, const std::optional<Playstyle>& selected);

// The panel's own colour reading: letters and digits kept (trimmed at both ends), read as hex as far as the
// digits go; 6 characters are RGB, 8 are ARGB (alpha first), any other length the cyan (0, 229, 255).
QColor objectivesColor(QStringView hex);

// The first unclaimed quest of the prioritised list, else its first quest; none for an empty list.
std::optional<RegionalQuest> topQuest(const std::vector<RegionalQuest>& prioritized);
std::int64_t readyToClaimCount(const std::vector<RegionalQuest>& quests);

// The XP at which the next tier begins: 100 from tier 1 (or without a mastery), 250 from tier 2, none at 3.
std::optional<std::int64_t> nextTierXPThreshold(const std::optional<PlaystyleMasteryState>& mastery);
// The mastery bar's fill; without a mastery that of a fresh one of `current`.
double masteryProgress(const std::optional<PlaystyleMasteryState>& mastery, Playstyle current);
bool isPerkUnlocked(const std::optional<PlaystyleMasteryState>& mastery, const PlaystylePerk& perk);

// Progress over target in 0 ... 1; a quest without a positive target is full.
double questFraction(const RegionalQuest& quest);

// Seconds left in a tile's cycle (never below 0; 0 for a cycle without length).
double remainingCycleSeconds(const TileStreamingYieldState& state);
// "m:ss" for the ceiling of the seconds; negative or not finite counts as 0.
std::string formattedDuration(double seconds);
// A rate per hour rounded to whole HX, halves away from zero; not finite counts as 0.
std::int64_t roundedHourlyRate(double perHour);

// The quests the card lists: all of them, or the first two of three or more.
std::vector<RegionalQuest> visibleQuests(const std::vector<RegionalQuest>& prioritized, bool showAllQuests);
bool showsShowAllQuestsButton(std::size_t activeQuestCount);
std::string showAllQuestsButtonText(bool showAllQuests, std::size_t activeQuestCount);

std::string questClaimBanner(const RegionalQuestClaimResult& result);
std::string playstyleActivatedBanner(Playstyle style, std::int64_t tier);

} // namespace tessavo::hud
