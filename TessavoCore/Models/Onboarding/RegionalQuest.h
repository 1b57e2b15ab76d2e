#pragma once

#include "Foundation/Json.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// A goal of the game world that belongs to one playstyle and pays HX, mastery XP and resources once claimed.
struct RegionalQuest {
    std::string id;
    Playstyle archetype = Playstyle::explorer;
    std::string title;
    std::string objective;
    std::int64_t targetCount = 1;
    std::int64_t currentProgress = 0;
    std::int64_t rewardHX = 5;
    std::int64_t rewardXP = 50;
    ResourceBundle rewardResources;
    bool isCompleted = false;
    bool isClaimed = false;

    struct Reward {
        std::int64_t hx = 0;
        std::int64_t xp = 0;
        ResourceBundle resources;
        bool operator==(const Reward&) const = default;
    };

    RegionalQuest() = default;
    // Target at least 1, progress and XP reward not negative, completed when the progress reaches the target.
    RegionalQuest(std::string id, Playstyle archetype, std::string title, std::string objective,
                  std::int64_t targetCount, std::int64_t currentProgress, std::int64_t rewardHX, std::int64_t rewardXP,
                  ResourceBundle rewardResources, bool isCompleted, bool isClaimed);

    bool isReadyToClaim() const { return isCompleted && !isClaimed; }
    double progressFraction() const;
    void updateProgress(std::int64_t count);
    std::optional<Reward> claim();

    bool operator==(const RegionalQuest&) const = default;
};

void to_json(Json& j, const RegionalQuest& quest);
// Lenient: see the defaults and corrections in the definition.
void from_json(const ParsedJson& j, RegionalQuest& quest);

} // namespace tessavo
