#pragma once

#include "Models/Onboarding/Playstyle.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/StreamingYieldManager.h"
#include "ViewModels/ChangeSettling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

class GameFeedback;

// What the objectives panel reads and asks beyond the onboarding part: the local player's mastery, streaming
// yields and quests.
class ObjectivesSource {
public:
    virtual ~ObjectivesSource() = default;

    virtual std::optional<PlaystyleMasteryState> playstyleMastery() const = 0;
    // The playstyle chosen in onboarding, if any.
    virtual std::optional<Playstyle> selectedPlaystyle() const = 0;
    virtual std::int64_t streamingRatePer10Minutes() const = 0;
    virtual double streamingRatePerHour() const = 0;
    // The local tile whose next streaming cycle comes first.
    virtual std::optional<TileStreamingYieldState> nextTileCycle() const = 0;
    virtual std::vector<RegionalQuest> prioritizedActiveQuests() const = 0;
    virtual GameFeedback& feedback() const = 0;

    // None when the engine refuses the claim (nothing changed then).
    virtual std::optional<RegionalQuestClaimResult> claimCompletedQuest(const std::string& questID) = 0;
    virtual void selectPlaystyle(Playstyle style) = 0;
    // Shows `banner` after a claim or a switch, saves, and tells every reader of the player and progression.
    virtual void announceProgress(const std::string& banner) = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followObjectives(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
