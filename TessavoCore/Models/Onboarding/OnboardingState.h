#pragma once

#include "Foundation/Json.h"
#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/SafeOriginOption.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavo {

class WorldTileQuery;

// The tutorial's steps in order; the raw values (and keyed form) are the integers 1 to 5.
enum class TutorialStep : std::int64_t {
    claimHub = 1,
    marchAdjacent = 2,
    reinforceTile = 3,
    buildWatchtower = 4,
    completed = 5,
};

constexpr std::int64_t rawValue(TutorialStep step) { return static_cast<std::int64_t>(step); }
constexpr std::int64_t id(TutorialStep step) { return rawValue(step); }
constexpr std::optional<TutorialStep> tutorialStepFromRawValue(std::int64_t raw) {
    if (raw < 1 || raw > 5) return std::nullopt;
    return static_cast<TutorialStep>(raw);
}
std::vector<TutorialStep> allTutorialSteps();

std::string title(TutorialStep step);
std::string shortLabel(TutorialStep step);
std::string systemIcon(TutorialStep step);
std::string objectiveDescription(TutorialStep step);
std::string tacticalHint(TutorialStep step);
constexpr std::optional<TutorialStep> nextStep(TutorialStep step) { return tutorialStepFromRawValue(rawValue(step) + 1); }
constexpr bool isTerminal(TutorialStep step) { return step == TutorialStep::completed; }

void to_json(Json& j, const TutorialStep& step);
void from_json(const ParsedJson& j, TutorialStep& step);

// Progress through the four working steps.
struct TutorialStateMachine {
    static constexpr std::int64_t totalTutorialSteps = 4;

    TutorialStep currentStep = TutorialStep::claimHub;
    std::set<TutorialStep> completedSteps;

    bool isCompleted() const { return currentStep == TutorialStep::completed; }
    // The step number shown to the player, 1 to 4.
    std::int64_t activeStepIndex() const { return isCompleted() ? 4 : rawValue(currentStep); }
    double progressFraction() const;
    bool hasCompleted(TutorialStep step) const { return completedSteps.count(step) > 0; }

    void advance();
    // Marks the step; only completing the current step moves on.
    void completeStep(TutorialStep step);
    void completeCurrentStep() { completeStep(currentStep); }
    void skipTutorial();
    void reset();

    // Whether the world as it is now meets the step's condition for the player; reads only.
    static bool isStepSatisfied(TutorialStep step, const WorldTileQuery& engine, const std::string& playerID);

    bool operator==(const TutorialStateMachine&) const = default;
};

void to_json(Json& j, const TutorialStateMachine& machine);
void from_json(const ParsedJson& j, TutorialStateMachine& machine);

// How far the player got through first-run onboarding.
struct OnboardingState {
    bool hasCompletedOnboarding = false;
    std::optional<Playstyle> selectedPlaystyle;
    std::optional<SafeOriginOption> selectedOriginOption;
    TutorialStateMachine tutorial;
    std::vector<StarterQuest> starterQuests;
    bool hasDismissedWelcome = false;

    // Always replaces the quests with fresh ones, also for the style already selected.
    void selectPlaystyle(Playstyle style);
    void selectSafeOrigin(SafeOriginOption option) { selectedOriginOption = std::move(option); }
    void completeTutorialStep(TutorialStep step);
    std::optional<StarterQuest::Reward> claimQuestReward(const std::string& questID);
    void updateQuestProgress(const std::string& questID, std::int64_t count);
    // Skips the tutorial and finishes onboarding; picks explorer only when no style was chosen.
    void skipOnboarding();
    void reset() { *this = OnboardingState{}; }

    bool operator==(const OnboardingState&) const = default;
};

void to_json(Json& j, const OnboardingState& state);
void from_json(const ParsedJson& j, OnboardingState& state);

} // namespace tessavo
