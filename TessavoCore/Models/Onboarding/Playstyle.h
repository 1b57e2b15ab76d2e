#pragma once

#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Models/ResourceBundle.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// The style a player chooses during onboarding. It decides starter quests, mastery perks and presentation;
// it locks no game mechanic.
enum class Playstyle { explorer, builder, strategist };

template <>
struct EnumTraits<Playstyle> {
    static constexpr std::array<std::pair<Playstyle, std::string_view>, 3> cases{{
        {Playstyle::explorer, "Explorer"},
        {Playstyle::builder, "Builder"},
        {Playstyle::strategist, "Strategist"},
    }};
};

// Written as the raw value; read ignoring letter case, and an unrecognised text reads as explorer.
// Only a value that is not a text fails. fromRawValue stays exact.
void to_json(Json& j, const Playstyle& style);
void from_json(const ParsedJson& j, Playstyle& style);

// Playstyle's static members.
inline constexpr bool playstyleLocksMechanics = false;
inline constexpr bool playstyleUnlocksAllMechanics = true;
// Mastery tier -> the XP at which it begins.
const std::map<std::int64_t, std::int64_t>& playstyleMasteryXPThresholds();

std::string displayName(Playstyle style);
std::string subtitle(Playstyle style);
std::string description(Playstyle style);
std::string icon(Playstyle style);
std::string systemIcon(Playstyle style);
std::string accentColorHex(Playstyle style);
std::string badgeTitle(Playstyle style);
std::string primaryFocus(Playstyle style);
std::vector<std::string> starterGoalsSummary(Playstyle style);
constexpr bool locksAnyMechanics(Playstyle) { return false; }

// One perk of a mastery track. The records only name and describe the perks.
struct PlaystylePerk {
    Playstyle playstyle = Playstyle::explorer;
    std::int64_t tier = 1;
    std::string title;
    std::string description;
    std::string badgeText;
    std::string systemIcon;

    // "Builder-tier-2"
    std::string id() const;

    bool operator==(const PlaystylePerk&) const = default;
};

void to_json(Json& j, const PlaystylePerk& perk);
void from_json(const ParsedJson& j, PlaystylePerk& perk);

// The three perks of the style, tiers 1, 2, 3.
std::vector<PlaystylePerk> masteryPerks(Playstyle style);
std::optional<PlaystylePerk> perk(Playstyle style, std::int64_t forTier);

// One onboarding quest of a playstyle.
struct StarterQuest {
    std::string id;
    Playstyle playstyle = Playstyle::explorer;
    std::string title;
    std::string details;
    std::int64_t rewardHX = 0;
    ResourceBundle rewardResources;
    std::int64_t targetCount = 1;
    std::int64_t currentProgress = 0;
    bool isCompleted = false;
    bool isClaimed = false;

    struct Reward {
        std::int64_t hx = 0;
        ResourceBundle resources;
        bool operator==(const Reward&) const = default;
    };

    StarterQuest() = default;
    // Marks the quest completed when the progress already reaches the target.
    StarterQuest(std::string id, Playstyle playstyle, std::string title, std::string details, std::int64_t rewardHX,
                 ResourceBundle rewardResources, std::int64_t targetCount, std::int64_t currentProgress,
                 bool isCompleted, bool isClaimed);

    double progressFraction() const;
    // Progress is capped at the target; completion is never taken back.
    void updateProgress(std::int64_t count);
    // The rewards once, for a completed quest; none otherwise.
    std::optional<Reward> claim();

    bool operator==(const StarterQuest&) const = default;
};

// Stored exactly as written: no clamping, completion not recomputed.
void to_json(Json& j, const StarterQuest& quest);
void from_json(const ParsedJson& j, StarterQuest& quest);

// A fresh copy of the style's three catalogue quests.
std::vector<StarterQuest> initialStarterQuests(Playstyle style);

} // namespace tessavo
