/*
 * Takes a regional quest from counted progress through completion to one payout, and carries it to
 * and from JSON. Progress goes through the shared quest rules, which may set isCompleted; claim
 * then needs isCompleted set and isClaimed clear before it hands out the reward. The constructor
 * and the decoder both derive completion from the corrected numbers, so a quest stored at its
 * target counts as completed even when its flag says false.
 */
#include "Models/Onboarding/RegionalQuest.h"

#include "Foundation/Keyed.h"
#include "Models/Onboarding/QuestProgress.h"

#include <algorithm>

namespace tessavo {

// The completion test reads the members through this->, because the parameters of the same name
// still hold the uncorrected values. Target 0 with progress 0 becomes 0 of 1 and stays open, while
// the raw 0 >= 0 would complete it. Members initialise in declaration order, so targetCount and
// currentProgress must stay declared before isCompleted. Progress above the target is kept: 7 of 5
// remains 7.
RegionalQuest::RegionalQuest(std::string id, Playstyle archetype, std::string title, std::string objective,
                             std::int64_t targetCount, std::int64_t currentProgress, std::int64_t rewardHX,
                             std::int64_t rewardXP, ResourceBundle rewardResources, bool isCompleted, bool isClaimed)
    : id(std::move(id)),
      archetype(archetype),
      title(std::move(title)),
      objective(std::move(objective)),
      targetCount(std::max<std::int64_t>(targetCount, 1)),
      currentProgress(std::max<std::int64_t>(currentProgress, 0)),
      rewardHX(rewardHX),
      rewardXP(std::max<std::int64_t>(rewardXP, 0)),
      rewardResources(std::move(rewardResources)),
      isCompleted(isCompleted || this->currentProgress >= this->targetCount),
      isClaimed(isClaimed) {}

double RegionalQuest::progressFraction() const { return quest::progressFraction(currentProgress, targetCount); }

// The count is the new total, not an increment. With target 5, a count of 7 stores 5 and completes
// the quest; a later 3 stores 3 and leaves it completed.
void RegionalQuest::updateProgress(std::int64_t count) {
    quest::applyProgress(count, targetCount, currentProgress, isCompleted);
}

std::optional<RegionalQuest::Reward> RegionalQuest::claim() {
    if (!isReadyToClaim()) return std::nullopt;
    // Set before the reward leaves, so a second call returns nullopt. Nothing is credited here:
    // the caller must pay out the returned Reward or it is lost.
    isClaimed = true;
    return Reward{rewardHX, rewardXP, rewardResources};
}

void to_json(Json& j, const RegionalQuest& q) {
    j = Json::object();
    keyed::put(j, "id", q.id);
    keyed::put(j, "archetype", q.archetype);
    keyed::put(j, "title", q.title);
    keyed::put(j, "objective", q.objective);
    keyed::put(j, "targetCount", q.targetCount);
    keyed::put(j, "currentProgress", q.currentProgress);
    keyed::put(j, "rewardHX", q.rewardHX);
    keyed::put(j, "rewardXP", q.rewardXP);
    keyed::put(j, "rewardResources", q.rewardResources);
    keyed::put(j, "isCompleted", q.isCompleted);
    keyed::put(j, "isClaimed", q.isClaimed);
}

void from_json(const ParsedJson& j, RegionalQuest& q) {
    q.id = keyed::required<std::string>(j, "id");
    q.archetype = keyed::required<Playstyle>(j, "archetype");
    q.title = keyed::required<std::string>(j, "title");
    q.objective = keyed::required<std::string>(j, "objective");
    // Raised to 1 and 0 whatever their size; only the other side is bounded.
    q.targetCount = keyed::withinIntegerLimit(
        std::max<std::int64_t>(keyed::required<keyed::AnyInteger>(j, "targetCount"), 1), "targetCount");
    q.currentProgress = keyed::withinIntegerLimit(
        std::max<std::int64_t>(keyed::valueOr<keyed::AnyInteger>(j, "currentProgress", 0), 0), "currentProgress");
    // Stored rewards pass unchanged (a negative XP reward included); only missing ones take the defaults.
    q.rewardHX = keyed::valueOr<std::int64_t>(j, "rewardHX", 5);
    q.rewardXP = keyed::valueOr<std::int64_t>(j, "rewardXP", 50);
    q.rewardResources = keyed::valueOr<ResourceBundle>(j, "rewardResources", ResourceBundle::zero());
    // Has to follow the two corrections above. A stored target of 0 with no progress reads as 0 of
    // 1 and is not completed by the comparison.
    q.isCompleted = keyed::valueOr<bool>(j, "isCompleted", false) || q.currentProgress >= q.targetCount;
    q.isClaimed = keyed::valueOr<bool>(j, "isClaimed", false);
}

} // namespace tessavo
