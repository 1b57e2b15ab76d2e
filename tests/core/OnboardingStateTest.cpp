/*
 * Covers the onboarding flow at three levels. TutorialStep supplies raw numbers and texts,
 * TutorialStateMachine tracks the current step and the completed set, and OnboardingState wraps
 * that machine together with playstyle, starter quests, chosen origin and completion flags. The
 * tests drive each level through its own calls, then send it through JSON and back. At the end, a
 * fake world supplies tiles and a home-base flag to check when each step's condition holds.
 */
#include "Foundation/Keyed.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/WorldTileQuery.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Steps = std::set<TutorialStep>;

TEST(TutorialStepTest, RawValuesAndTexts) {
    // Valid raw values run from 1 to 5, so 0 and 6 sit just outside each end.
    EXPECT_EQ(tutorialStepFromRawValue(0), std::nullopt);
    EXPECT_EQ(tutorialStepFromRawValue(6), std::nullopt);
    EXPECT_EQ(tutorialStepFromRawValue(5), TutorialStep::completed);
    EXPECT_EQ(nextStep(TutorialStep::completed), std::nullopt);
    EXPECT_EQ(nextStep(TutorialStep::reinforceTile), TutorialStep::buildWatchtower);
    EXPECT_TRUE(isTerminal(TutorialStep::completed));
    EXPECT_FALSE(isTerminal(TutorialStep::buildWatchtower));
    EXPECT_LT(TutorialStep::claimHub, TutorialStep::marchAdjacent);
    EXPECT_EQ(allTutorialSteps().size(), 5u);
    EXPECT_EQ(title(TutorialStep::reinforceTile), "Stack Territory (+1 HX)");
    EXPECT_EQ(shortLabel(TutorialStep::completed), "Done");
    EXPECT_EQ(systemIcon(TutorialStep::buildWatchtower), "building.2.crop.circle.fill");
    EXPECT_EQ(tacticalHint(TutorialStep::reinforceTile), "Tip: Every tile you own generates +1 Reserve HX every 1-minute tick.");

    EXPECT_EQ(Json(TutorialStep::buildWatchtower).dump(), "4");
    EXPECT_EQ(keyed::decodeValue<TutorialStep>(Json(2)), TutorialStep::marchAdjacent);
    // Two numbers out of range, a case name as text, and a fraction: steps are stored as whole
    // numbers, not names.
    for (const char* bad : {"0", "6", "\"claimHub\"", "2.5"})
        EXPECT_THROW(keyed::decodeValue<TutorialStep>(keyed::parseJson(bad)), DecodingError) << bad;
}

TEST(TutorialStateMachineTest, Advance) {
    TutorialStateMachine m;
    EXPECT_EQ(m.activeStepIndex(), 1);
    EXPECT_EQ(m.progressFraction(), 0.0);
    // Three advances lead from claimHub to buildWatchtower. Three of the four working steps are
    // then done, hence 0.75.
    for (int i = 0; i < 3; ++i) m.advance();
    EXPECT_EQ(m.currentStep, TutorialStep::buildWatchtower);
    EXPECT_EQ(m.activeStepIndex(), 4);
    EXPECT_EQ(m.progressFraction(), 0.75);
    m.advance();
    EXPECT_TRUE(m.isCompleted());
    // The index stays at 4, since the completed step is not a working step with a number of its
    // own.
    EXPECT_EQ(m.activeStepIndex(), 4);
    EXPECT_EQ(m.progressFraction(), 1.0);
    const auto done = m;
    // On the final step advance() has no next step to go to and must leave the whole machine as it
    // was, including the completed set.
    m.advance();
    EXPECT_EQ(m, done);
    EXPECT_FALSE(m.hasCompleted(TutorialStep::completed));
    m.completeCurrentStep();
    EXPECT_TRUE(m.hasCompleted(TutorialStep::completed)) << "unlike advance, completing marks the final step";
}

TEST(TutorialStateMachineTest, CompleteSkipReset) {
    TutorialStateMachine m;
    // Completing a step other than the current one records it without moving currentStep. One of
    // four steps gives 0.25.
    m.completeStep(TutorialStep::buildWatchtower);
    EXPECT_EQ(m.currentStep, TutorialStep::claimHub);
    EXPECT_TRUE(m.hasCompleted(TutorialStep::buildWatchtower));
    EXPECT_EQ(m.progressFraction(), 0.25);
    // This is the current step, so the machine moves on to the one after it.
    m.completeStep(TutorialStep::claimHub);
    EXPECT_EQ(m.currentStep, TutorialStep::marchAdjacent);

    m.skipTutorial();
    EXPECT_EQ(m.completedSteps, (Steps{TutorialStep::claimHub, TutorialStep::marchAdjacent, TutorialStep::reinforceTile,
                                       TutorialStep::buildWatchtower, TutorialStep::completed}));
    // Five steps are in the set, yet the fraction is 1.0 and not 1.25.
    EXPECT_EQ(m.progressFraction(), 1.0);
    m.reset();
    EXPECT_EQ(m, TutorialStateMachine{});

    const TutorialStateMachine stored{TutorialStep::reinforceTile, {TutorialStep::claimHub, TutorialStep::marchAdjacent}};
    EXPECT_EQ(keyed::decodeValue<TutorialStateMachine>(keyed::parseJson(Json(stored).dump())), stored);
    // completedSteps is required; its absence is an error and not read as an empty set.
    EXPECT_THROW(keyed::decodeValue<TutorialStateMachine>(keyed::parseJson(R"({"currentStep": 1})")), DecodingError);
}

TEST(OnboardingStateTest, PlaystyleOriginAndQuests) {
    OnboardingState s;
    // No playstyle is chosen yet, so a builder quest id finds nothing to claim.
    EXPECT_EQ(s.claimQuestReward("starter-bld-1"), std::nullopt);
    s.selectPlaystyle(Playstyle::builder);
    ASSERT_EQ(s.starterQuests.size(), 3u);
    // A copy taken here shows that unknown quest ids change no field, whether progress is reported
    // or a reward is claimed.
    const auto before = s;
    s.updateQuestProgress("no-such-quest", 4);
    EXPECT_EQ(s.claimQuestReward("no-such-quest"), std::nullopt);
    EXPECT_EQ(s, before);

    // One unit of progress is enough for this quest, which sits at index 1.
    s.updateQuestProgress("starter-bld-2", 1);
    EXPECT_TRUE(s.starterQuests[1].isCompleted);
    EXPECT_EQ(s.claimQuestReward("starter-bld-1"), std::nullopt) << "open quests pay nothing";
    EXPECT_EQ(s.claimQuestReward("starter-bld-2"), (StarterQuest::Reward{4, ResourceBundle::zero()}));
    // A reward is paid once; the second claim returns nothing although the quest is still
    // complete.
    EXPECT_EQ(s.claimQuestReward("starter-bld-2"), std::nullopt);

    // The playstyle is the same as before, yet the completed and claimed quest returns to its
    // initial state.
    s.selectPlaystyle(Playstyle::builder);
    EXPECT_EQ(s.starterQuests, initialStarterQuests(Playstyle::builder)) << "reselecting resets the quests";

    const SafeOriginOption origin{"safe-origin-park", "Nearby Park / Green Space", "…", {1, -2},
                                  SafeOriginType::nearbyPark, 103.9, true, "tree.fill", std::nullopt};
    // The origin is set on a copy and then cleared, so any other field changed by the selection
    // would break the equality with s.
    auto withOrigin = s;
    withOrigin.selectSafeOrigin(origin);
    EXPECT_EQ(withOrigin.selectedOriginOption, origin);
    withOrigin.selectedOriginOption.reset();
    EXPECT_EQ(withOrigin, s) << "selecting an origin changes nothing else";
}

TEST(OnboardingStateTest, TutorialCompletionAndSkip) {
    OnboardingState s;
    s.completeTutorialStep(TutorialStep::claimHub);
    s.completeTutorialStep(TutorialStep::marchAdjacent);
    s.completeTutorialStep(TutorialStep::reinforceTile);
    EXPECT_FALSE(s.hasCompletedOnboarding);
    // The fourth working step is what sets the flag; no separate call for the completed step is
    // needed.
    s.completeTutorialStep(TutorialStep::buildWatchtower);
    EXPECT_TRUE(s.hasCompletedOnboarding);

    OnboardingState plain;
    // Skipping on the inner machine bypasses OnboardingState, whose own methods are what set its
    // flag.
    plain.tutorial.skipTutorial();
    EXPECT_FALSE(plain.hasCompletedOnboarding) << "the machine alone never completes onboarding";

    OnboardingState builder;
    builder.selectPlaystyle(Playstyle::builder);
    // Gives the quests a state that differs from the initial one, so the comparison below would
    // notice a reset during the skip.
    builder.updateQuestProgress("starter-bld-3", 1);
    const auto quests = builder.starterQuests;
    builder.skipOnboarding();
    EXPECT_EQ(builder.selectedPlaystyle, Playstyle::builder);
    EXPECT_EQ(builder.starterQuests, quests);
    EXPECT_TRUE(builder.hasCompletedOnboarding);
    EXPECT_TRUE(builder.hasDismissedWelcome);
    EXPECT_TRUE(builder.tutorial.isCompleted());

    OnboardingState fresh;
    // With no playstyle chosen, skipping falls back to explorer and fills in its quests.
    fresh.skipOnboarding();
    EXPECT_EQ(fresh.selectedPlaystyle, Playstyle::explorer);
    EXPECT_EQ(fresh.starterQuests, initialStarterQuests(Playstyle::explorer));
    fresh.reset();
    EXPECT_EQ(fresh, OnboardingState{});
}

TEST(OnboardingStateTest, KeyedForm) {
    OnboardingState s;
    // Unset optionals are left out of the JSON, and their absence must decode back to unset.
    Json j = s;
    EXPECT_FALSE(j.contains("selectedPlaystyle"));
    EXPECT_FALSE(j.contains("selectedOriginOption"));
    EXPECT_EQ(keyed::decodeValue<OnboardingState>(j), s);

    s.selectPlaystyle(Playstyle::strategist);
    s.selectSafeOrigin({"safe-origin-neighborhood", "Neighborhood Offset (Recommended)", "Offsets", {1, 0},
                        SafeOriginType::offsetNeighborhood, 51.96152422706631, true, "shield.lefthalf.filled",
                        "Recommended"});
    s.completeTutorialStep(TutorialStep::claimHub);
    j = s;
    EXPECT_EQ(j["selectedPlaystyle"], "Strategist");
    // Steps appear as raw numbers: claimHub is 1 and the current step marchAdjacent is 2.
    EXPECT_EQ(j["tutorial"].dump(), R"({"currentStep":2,"completedSteps":[1]})");
    EXPECT_EQ(keyed::decodeValue<OnboardingState>(keyed::parseJson(j.dump())), s);

    // These four keys are required, unlike the playstyle and the origin, which may be missing.
    for (const char* key : {"hasCompletedOnboarding", "tutorial", "starterQuests", "hasDismissedWelcome"}) {
        auto missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<OnboardingState>(missing), DecodingError) << key;
    }
}

TEST(SafeOriginOptionTest, KeyedForm) {
    const SafeOriginOption o{"safe-origin-exact", "Exact Residence (Unblurred)", "Caution", {0, 0},
                             SafeOriginType::exactLocation, 0, false, "mappin.and.ellipse", std::nullopt};
    Json j = o;
    EXPECT_FALSE(j.contains("recommendedBadge"));
    EXPECT_EQ(j["type"], "exactLocation");
    EXPECT_EQ(keyed::decodeValue<SafeOriginOption>(j), o);
    // Differs from a valid raw value in the first letter alone, and is still refused.
    j["type"] = "OffsetNeighborhood";
    EXPECT_THROW(keyed::decodeValue<SafeOriginOption>(j), DecodingError);
    EXPECT_EQ(displayName(SafeOriginType::civicPlaza), "Civic Plaza / Crossroads");
    EXPECT_EQ(fromRawValue<SafeOriginType>("nearbyPark"), SafeOriginType::nearbyPark);
}

} // namespace
} // namespace tessavo

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// The engine's side of the step conditions: a tile map and the home-base flag.
class FakeWorld final : public WorldTileQuery {
public:
    // Public so that a test can change a tile after adding it; the order of adding is kept.
    std::vector<HexTile> tiles;
    bool homeBasePlaced = false;

    // Returns copies of the tiles whose owner matches, so later edits to the world need a new
    // query to be seen.
    std::vector<HexTile> ownedTiles(const std::string& playerID) const override {
        std::vector<HexTile> owned;
        for (const auto& t : tiles)
            if (t.ownership.ownerID() == playerID) owned.push_back(t);
        return owned;
    }
    bool hasPlacedHomeBase() const override { return homeBasePlaced; }

    // Adds an owned tile with the given HX and, unless one is passed, no improvement.
    void add(HexCoordinate c, std::string owner, std::int64_t hx,
             std::optional<RegionalImprovement> improvement = std::nullopt) {
        tiles.emplace_back(c, TileOwnership::owned(std::move(owner)), TerrainBiome::grassland, ResourceBundle{}, hx, 0, 0,
                           improvement);
    }
};

TEST(TutorialStateMachineTest, StepConditionsReadTheWorld) {
    // Fixes the player, so each check below varies just the step and the world. The world is
    // queried anew each time, and conditions follow its changes.
    const auto satisfied = [](TutorialStep step, const FakeWorld& world) {
        return TutorialStateMachine::isStepSatisfied(step, world, "player-local");
    };
    FakeWorld world;
    EXPECT_TRUE(satisfied(TutorialStep::completed, world)) << "even without tiles";
    EXPECT_FALSE(satisfied(TutorialStep::claimHub, world));

    world.add({0, 0}, "player-local", 1);
    EXPECT_FALSE(satisfied(TutorialStep::claimHub, world)) << "owning tiles is not enough before the base is placed";
    world.homeBasePlaced = true;
    EXPECT_TRUE(satisfied(TutorialStep::claimHub, world));
    EXPECT_FALSE(satisfied(TutorialStep::marchAdjacent, world));

    // With its 9 HX and market, this tile would meet the three later conditions if ownership were
    // ignored.
    world.add({5, 5}, "rival", 9, RegionalImprovement::market);
    EXPECT_FALSE(satisfied(TutorialStep::marchAdjacent, world)) << "other players' tiles do not count";
    EXPECT_FALSE(satisfied(TutorialStep::reinforceTile, world));
    EXPECT_FALSE(satisfied(TutorialStep::buildWatchtower, world));

    world.add({1, 0}, "player-local", 1);
    EXPECT_TRUE(satisfied(TutorialStep::marchAdjacent, world));
    EXPECT_FALSE(satisfied(TutorialStep::reinforceTile, world)) << "every owned tile holds exactly 1 HX";
    // The last tile added is the player's second one, so raising it to 2 HX is enough for the
    // reinforce step.
    world.tiles.back().hx = 2;
    EXPECT_TRUE(satisfied(TutorialStep::reinforceTile, world));
    // A market instead of a watchtower shows that the step does not depend on the kind of
    // improvement.
    world.tiles.back().improvement = RegionalImprovement::market;
    EXPECT_TRUE(satisfied(TutorialStep::buildWatchtower, world)) << "any structure counts";
}

} // namespace
} // namespace tessavo
