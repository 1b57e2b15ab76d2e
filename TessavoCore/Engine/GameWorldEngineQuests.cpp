/*
 * Tracks quests, finds first contacts with rivals and advances the local player's playstyle
 * mastery. evaluateQuests measures open quests against the player record and the tile store and
 * marks them completed; claimCompletedQuest later pays out a completed one, looking among the
 * regional quests first and then the local player's starter quests. Claims by the local player
 * feed awardPlaystyleXP, which stores the mastery and then tries the builder starting bonus. That
 * bonus depends on the home base and on the mastery, so several paths try it, and a flag in world_
 * keeps it to one grant.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

constexpr std::int64_t starterQuestXP = 50;

RegionalQuest makeQuest(const char* id, Playstyle archetype, const char* title, const char* objective,
                        std::int64_t targetCount, std::int64_t rewardHX, std::int64_t rewardXP) {
    return RegionalQuest(id, archetype, title, objective, targetCount, 0, rewardHX, rewardXP, ResourceBundle(), false,
                         false);
}

PlaystyleMasteryState freshMastery(Playstyle style) { return PlaystyleMasteryState(style, 0, 1, 0); }

double clampedFraction(const RegionalQuest& quest) {
    // A target of zero or less counts as done, which also avoids dividing by zero; 3 of 5 gives
    // 0.6.
    if (quest.targetCount <= 0) return 1.0;
    return std::clamp(static_cast<double>(quest.currentProgress) / static_cast<double>(quest.targetCount), 0.0, 1.0);
}

bool carriesWeapon(const HexTile& tile) {
    if (!tile.improvement) return false;
    const auto kind = *tile.improvement;
    return kind == RegionalImprovement::siphon || kind == RegionalImprovement::beam ||
           kind == RegionalImprovement::artillery;
}

} // namespace

std::vector<RegionalQuest> GameWorldEngine::defaultRegionalQuests() {
    // evaluateQuests picks its measure by these ids, so an id changed here and not there leaves
    // that quest without progress.
    return {
        makeQuest("quest-exp-1", Playstyle::explorer, "Wanderer's Path", "Walk and discover 5 hexes via Stride", 5, 5,
                  50),
        makeQuest("quest-exp-2", Playstyle::explorer, "Landmark Pilgrim", "Visit or claim a real-world POI Landmark", 1,
                  8, 80),
        makeQuest("quest-bld-1", Playstyle::builder, "Citadel Architect", "Upgrade any structure to Tier 2 or Tier 3",
                  1, 6, 60),
        makeQuest("quest-bld-2", Playstyle::builder, "Board Architect", "Build 2 structures across your territory", 2,
                  5, 50),
        makeQuest("quest-str-1", Playstyle::strategist, "Iron Ring Encirclement",
                  "Besiege a rival border pocket with encirclement", 1, 10, 100),
        makeQuest("quest-str-2", Playstyle::strategist, "Frontline Arsenal",
                  "Deploy a Siphon, Beam, or Artillery on your territory", 1, 6, 60),
    };
}

void GameWorldEngine::evaluateQuests(const std::string& playerID) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) return;
    // What the open quests look for among the owned tiles, found in one walk over them, made only when one of
    // those quests is open and ended once everything is found (nothing below writes a tile).
    struct Found {
        bool landmark = false;
        bool upgraded = false;
        bool weapon = false;
    };
    std::optional<Found> found;
    const auto ownedHold = [&]() -> const Found& {
        if (found) return *found;
        // Created before the walk, so a player with no tiles gets all false and later quests reuse
        // that answer.
        found.emplace();
        if (const auto* coordinates = tiles_.ownedCoordinates(playerID))
            for (const auto& coordinate : *coordinates) {
                const HexTile& tile = *tiles_.find(coordinate);
                found->landmark = found->landmark || tile.landmark.has_value();
                found->upgraded = found->upgraded || tile.structureTier >= 2;
                found->weapon = found->weapon || carriesWeapon(tile);
                if (found->landmark && found->upgraded && found->weapon) break;
            }
        return *found;
    };

    // Gives the current measure for a quest id, or nothing for an id it does not know. The
    // yes-or-no quests return a bool, which becomes 1 or 0 against their target of 1.
    const auto progressOf = [&](const std::string& id) -> std::optional<std::int64_t> {
        if (id == "quest-exp-1") {
            const auto discovered = static_cast<std::int64_t>(player->discoveredCoordinates.size());
            const std::int64_t walked = player->activeStride ? player->activeStride->newlyDiscoveredTilesCount : 0;
            // The larger of the two counts, not their sum, as the hexes of a stride may be in
            // both.
            return std::max(discovered, walked);
        }
        if (id == "quest-exp-2")
            return ownedHold().landmark;
        if (id == "quest-bld-1")
            return ownedHold().upgraded;
        if (id == "quest-bld-2") {
            // The owned tiles with a structure, as the store keeps them.
            const TileStore::OwnerTally* tally = tiles_.ownerTally(playerID);
            return tally ? static_cast<std::int64_t>(tally->structures.size()) : 0;
        }
        if (id == "quest-str-1") {
            for (const auto& coordinate : tiles_.besiegedCoordinates())
                if (!isOwnedBy(*tiles_.find(coordinate), playerID)) return 1;
            return 0;
        }
        if (id == "quest-str-2")
            return ownedHold().weapon;
        return std::nullopt;
    };

    for (RegionalQuest& quest : world_.activeQuests) {
        // Completion is kept: a player who loses the tile that completed a quest can still claim
        // it.
        if (quest.isCompleted) continue;
        const auto progress = progressOf(quest.id);
        if (!progress) continue;
        // Open progress follows the present state and may fall again. With 7 hexes discovered and
        // a target of 5, 5 is stored and the quest completes.
        quest.currentProgress = std::min(*progress, quest.targetCount);
        if (*progress >= quest.targetCount) quest.isCompleted = true;
    }
}

std::vector<RegionalQuest> GameWorldEngine::prioritizedActiveQuests() const {
    // The stored mastery decides the preferred style; before one exists the onboarding choice
    // does, and with neither the style plays no part in the order.
    const std::optional<Playstyle> reference = world_.playstyleMastery
                                                   ? std::optional<Playstyle>(world_.playstyleMastery->playstyle)
                                                   : onboarding().selectedPlaystyle;
    std::vector<RegionalQuest> quests = world_.activeQuests;
    const auto before = [&](const RegionalQuest& a, const RegionalQuest& b) {
        // Completed quests waiting to be claimed come before unfinished ones, and claimed ones go
        // behind both.
        const bool aReady = a.isCompleted && !a.isClaimed;
        const bool bReady = b.isCompleted && !b.isClaimed;
        if (aReady && !b.isCompleted) return true;
        if (bReady && !a.isCompleted) return false;
        if (a.isClaimed != b.isClaimed) return !a.isClaimed;
        if (reference) {
            // Style outranks progress: with explorer as the reference, an explorer quest at 0.2
            // comes before a builder quest at 0.6.
            const bool aMatches = a.archetype == *reference;
            const bool bMatches = b.archetype == *reference;
            if (aMatches != bMatches) return aMatches;
        }
        const double fa = clampedFraction(a);
        const double fb = clampedFraction(b);
        if (std::abs(fa - fb) > 0.001) return fa > fb;
        return a.id < b.id;
    };
    std::stable_sort(quests.begin(), quests.end(), before);
    return quests;
}

std::optional<RegionalQuestClaimResult> GameWorldEngine::claimCompletedQuest(const std::string& questID,
                                                                             const std::string& playerID) {
    if (!findPlayer(playerID)) return std::nullopt;

    const auto regional = std::find_if(world_.activeQuests.begin(), world_.activeQuests.end(),
                                       [&](const RegionalQuest& q) { return q.id == questID; });
    if (regional != world_.activeQuests.end()) {
        if (!regional->isCompleted || regional->isClaimed) return std::nullopt;
        // Marked before anything is paid, so a second claim stops at the check above and the
        // reward goes out once.
        regional->isClaimed = true;
        const RegionalQuest quest = *regional;
        // Added straight to the balance and not through addReserveHX, so the vault capacity does
        // not cut a quest reward.
        findPlayer(playerID)->hxBalance += quest.rewardHX;
        if (!quest.rewardResources.isEmpty()) world_.playerResources[playerID].add(quest.rewardResources);

        const std::int64_t previousTier = world_.playstyleMastery ? world_.playstyleMastery->tier : 1;
        if (playerID == localPlayerID) {
            // Created here so that the quest's own archetype is the fallback style;
            // awardPlaystyleXP alone would fall back to explorer.
            if (!world_.playstyleMastery)
                world_.playstyleMastery = freshMastery(onboarding().selectedPlaystyle.value_or(quest.archetype));
            awardPlaystyleXP(quest.rewardXP, true);
        }
        const std::int64_t newTier = world_.playstyleMastery ? world_.playstyleMastery->tier : previousTier;
        emitAtHomeBase(playerID, "🏆 Quest completed: " + quest.title + "! Claimed +" + std::to_string(quest.rewardHX) +
                                     " Reserve HX (+" + std::to_string(quest.rewardXP) + " XP).");
        return RegionalQuestClaimResult(questID, quest.title, quest.rewardHX, quest.rewardXP, quest.rewardResources,
                                        previousTier, newTier);
    }

    if (playerID != localPlayerID) return std::nullopt;
    const auto& starters = onboarding().starterQuests;
    const auto starter =
        std::find_if(starters.begin(), starters.end(), [&](const StarterQuest& q) { return q.id == questID; });
    if (starter == starters.end()) return std::nullopt;
    // Title and style are copied out because the change to the onboarding state below may leave
    // the iterator dangling.
    const std::string title = starter->title;
    const Playstyle starterStyle = starter->playstyle;

    std::optional<StarterQuest::Reward> reward;
    modifyOnboardingState([&](OnboardingState& state) { reward = state.claimQuestReward(questID); });
    // The reward is settled before any payout, so a refused claim leaves balance, resources and
    // mastery as they were.
    if (!reward) return std::nullopt;

    findPlayer(playerID)->hxBalance += reward->hx;
    if (!reward->resources.isEmpty()) world_.playerResources[playerID].add(reward->resources);

    std::int64_t previousTier = 1;
    if (!world_.playstyleMastery)
        world_.playstyleMastery = freshMastery(onboarding().selectedPlaystyle.value_or(starterStyle));
    else
        previousTier = world_.playstyleMastery->tier;
    awardPlaystyleXP(starterQuestXP, true);
    // awardPlaystyleXP stores the mastery on each call, so it can be read here without a test.
    const std::int64_t newTier = world_.playstyleMastery->tier;
    emitAtHomeBase(playerID, "🏆 Starter quest completed: " + title + "! Claimed +" + std::to_string(reward->hx) +
                                 " Reserve HX (+" + std::to_string(starterQuestXP) + " XP).");
    return RegionalQuestClaimResult(questID, title, reward->hx, starterQuestXP, reward->resources, previousTier,
                                    newTier);
}

void GameWorldEngine::claimQuestReward(const std::string& questID, const std::string& playerID) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    claimCompletedQuest(questID, playerID);
}

// Describes a player's territory as a circle: the mean of the owned coordinates, rounded to a hex,
// and the mean distance to it plus 1.5. Tiles (0,0), (1,0) and (2,0) give the centre (1,0) and a
// radius of 2/3 + 1.5, about 2.17. The centre need not be an owned tile, and a player without
// tiles has no region.
std::optional<GameWorldEngine::Region> GameWorldEngine::regionCenterAndRadius(const std::string& playerID) const {
    const auto* owned = tiles_.ownedCoordinates(playerID);
    if (!owned || owned->empty()) return std::nullopt;
    double sumQ = 0, sumR = 0;
    for (const auto& c : *owned) {
        sumQ += static_cast<double>(c.q);
        sumR += static_cast<double>(c.r);
    }
    const double count = static_cast<double>(owned->size());
    const HexCoordinate center{roundHalfAwayFromZero(sumQ / count), roundHalfAwayFromZero(sumR / count)};
    double distances = 0;
    for (const auto& c : *owned) distances += static_cast<double>(center.distance(c));
    // The lower bound matters for tiny territories: one tile gives 0 + 1.5, raised to 2.
    return Region{center, std::max(distances / count + 1.5, 2.0)};
}

// A claim by the local player is tested against the rivals' regions, and a claim by a rival
// against the local player's region, so either side can bring about the meeting.
void GameWorldEngine::evaluateFirstContactProximity(const HexCoordinate& claimedTile, const std::string& byPlayerID) {
    const auto withinReach = [&](const Region& region) {
        // A radius of 2.17 rounds up to 3 and reaches 4 hexes; the single-tile radius of 2 reaches
        // 3.
        const auto reach = static_cast<std::int64_t>(std::ceil(region.radius)) + 1;
        return claimedTile.distance(region.center) <= reach;
    };
    const auto meet = [&](const std::string& id, const std::string& name, const HexCoordinate& where) {
        transient_.encounteredFactionIDs.insert(id);
        transient_.latestFirstContactRival = FirstContactRival{id, name, where};
        // An existing standing is kept, so meeting a faction already at war does not reset it to
        // neutral.
        if (!world_.diplomaticRelations.count(id)) world_.diplomaticRelations[id] = DiplomaticRelation::neutral;
    };

    if (byPlayerID == localPlayerID) {
        for (const auto& [id, player] : world_.players) {
            if (id == localPlayerID || transient_.encounteredFactionIDs.count(id)) continue;
            const auto region = regionCenterAndRadius(id);
            // One meeting per claim: latestFirstContactRival holds a single rival, and another one
            // within reach is left for a later claim.
            if (region && withinReach(*region)) {
                meet(id, player.displayName, region->center);
                return;
            }
        }
        return;
    }
    if (transient_.encounteredFactionIDs.count(byPlayerID)) return;
    const PlayerState* claimer = findPlayer(byPlayerID);
    if (!claimer) return;
    const auto localRegion = regionCenterAndRadius(localPlayerID);
    if (!localRegion || !withinReach(*localRegion)) return;
    const auto claimerRegion = regionCenterAndRadius(byPlayerID);
    // The claimer may have no region, in which case the claimed tile marks the place.
    meet(byPlayerID, claimer->displayName, claimerRegion ? claimerRegion->center : claimedTile);
}

// ---- Playstyle progression -----------------------------------------------------------------------------

void GameWorldEngine::syncMastery(Playstyle style) {
    if (!world_.playstyleMastery)
        world_.playstyleMastery = freshMastery(style);
    else if (world_.playstyleMastery->playstyle != style)
        world_.playstyleMastery->playstyle = style;
}

void GameWorldEngine::runOnboardingSteps() {
    // During a restore the world's own mastery and bonus flag are being put back, and these steps
    // could write over them.
    if (isRestoringSnapshot_) return;
    if (!onboarding().selectedPlaystyle) return;
    // Mastery comes first, because the bonus check reads the style from it.
    syncMastery(*onboarding().selectedPlaystyle);
    applyBuilderStartingBonusIfNeeded(localPlayerID);
}

void GameWorldEngine::syncPlaystyleMasteryFromOnboarding(std::optional<Playstyle> explicitStyle) {
    const auto style = explicitStyle ? explicitStyle : onboarding().selectedPlaystyle;
    if (!style) return;
    syncMastery(*style);
    applyBuilderStartingBonusIfNeeded(localPlayerID);
}

PlaystyleMasteryState GameWorldEngine::effectivePlaystyleMastery() const {
    if (world_.playstyleMastery) return *world_.playstyleMastery;
    return freshMastery(onboarding().selectedPlaystyle.value_or(Playstyle::explorer));
}

void GameWorldEngine::selectPlaystyle(Playstyle style) {
    // Choosing the same style again leaves the starter quests alone, since replacing them as below
    // would lose their progress.
    if (onboarding().selectedPlaystyle == style) {
        syncPlaystyleMasteryFromOnboarding(style);
        return;
    }
    modifyOnboardingState([&](OnboardingState& state) {
        state.selectedPlaystyle = style;
        state.starterQuests = initialStarterQuests(style);
    });
}

std::optional<std::int64_t> GameWorldEngine::awardPlaystyleXP(std::int64_t xp, bool questCompleted) {
    PlaystyleMasteryState mastery = effectivePlaystyleMastery();
    const auto risen = mastery.awardXP(xp, questCompleted);
    // Stored before the bonus call, which reads world_.playstyleMastery and not this local copy.
    world_.playstyleMastery = mastery;
    applyBuilderStartingBonusIfNeeded(localPlayerID);
    if (risen && findPlayer(localPlayerID)) {
        if (const auto unlocked = perk(mastery.playstyle, *risen))
            emitAtHomeBase(localPlayerID, "🌟 " + std::string(displayName(mastery.playstyle)) + " Mastery Tier " +
                                              std::to_string(*risen) + " Unlocked: " + unlocked->title + "!");
    }
    return risen;
}

void GameWorldEngine::applyBuilderStartingBonusIfNeeded(const std::string& playerID) {
    // Callers need not check anything first: the grant waits until the home base stands and a
    // builder mastery exists, in whichever order they come about.
    if (playerID != localPlayerID || !world_.hasPlacedHomeBase || world_.hasGrantedBuilderStartingBonus) return;
    if (!world_.playstyleMastery || world_.playstyleMastery->playstyle != Playstyle::builder ||
        world_.playstyleMastery->tier < 1)
        return;
    const ResourceBundle bonus = world_.playstyleMastery->builderStartingResourceBonus();
    // An empty bonus leaves the flag unset, so a later call can still grant one.
    if (bonus.isEmpty()) return;
    world_.hasGrantedBuilderStartingBonus = true;
    world_.playerResources[localPlayerID].add(bonus);
}

} // namespace tessavo
