/*
 * Drives the engine's quest rules on small worlds: a test edits tiles or discoveries, calls
 * evaluateQuests to bring progress up to date, then claims and checks the reserve, the mastery XP
 * and the event log. Order matters, because a world edit shows in a quest's progress after the
 * next evaluation, and a claim needs a quest already marked complete. The later tests cover rules
 * beside the quests: display order, region geometry, first contact and playstyle mastery. Each
 * test builds its own harness, so no state carries over between them.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// The id must be in the active list, because the search result is dereferenced without a
// comparison against end(). Tests call this again after each evaluation instead of keeping a
// reference, so they read the current state of the list.
const RegionalQuest& quest(const GameWorldEngine& engine, const std::string& id) {
    const auto& quests = engine.activeQuests();
    return *std::find_if(quests.begin(), quests.end(), [&](const RegionalQuest& q) { return q.id == id; });
}

// Keeps the input order, so comparing two id lists checks the sequence as well as the membership.
std::vector<std::string> idsOf(const std::vector<RegionalQuest>& quests) {
    std::vector<std::string> ids;
    for (const auto& q : quests) ids.push_back(q.id);
    return ids;
}

// The order is part of the contract: the display order test below picks quests out of this list by
// position.
TEST(GameWorldEngineQuests, DefaultQuestsInOrder) {
    const auto quests = GameWorldEngine::defaultRegionalQuests();
    EXPECT_EQ(idsOf(quests), (std::vector<std::string>{"quest-exp-1", "quest-exp-2", "quest-bld-1", "quest-bld-2",
                                                       "quest-str-1", "quest-str-2"}));
    EXPECT_EQ(quests[0].title, "Wanderer's Path");
    EXPECT_EQ(quests[0].objective, "Walk and discover 5 hexes via Stride");
    EXPECT_EQ(quests[4].archetype, Playstyle::strategist);
    EXPECT_EQ(quests[4].rewardHX, 10);
    EXPECT_EQ(quests[4].rewardXP, 100);
    EXPECT_EQ(quests[3].targetCount, 2);
    // Every default quest starts untouched and grants no resources, which is why the claim result
    // in the next test carries an empty bundle.
    for (const auto& q : quests) {
        EXPECT_EQ(q.currentProgress, 0);
        EXPECT_FALSE(q.isCompleted);
        EXPECT_FALSE(q.isClaimed);
        EXPECT_TRUE(q.rewardResources.isEmpty());
    }
}

TEST(GameWorldEngineQuests, DiscoveryQuestCompletesAndPaysOnce) {
    EngineHarness h;
    h.soloWorld({100, 100}); // 19 hexes discovered at setup
    // Replaces the 19 hexes from setup, which would already exceed the target of 5. With three
    // left, progress must come out as 3 and a claim must return nothing.
    h.player(local).discoveredCoordinates = {HexCoordinate{0, 0}, HexCoordinate{0, 1}, HexCoordinate{0, 2}};
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-exp-1").currentProgress, 3);
    EXPECT_FALSE(quest(h.engine, "quest-exp-1").isCompleted);
    EXPECT_FALSE(h.engine.claimCompletedQuest("quest-exp-1", local).has_value());

    // Two more hexes make exactly 5, so this also checks that reaching the target is enough to
    // complete the quest.
    h.player(local).discoveredCoordinates.insert(HexCoordinate{0, 3});
    h.player(local).discoveredCoordinates.insert(HexCoordinate{0, 4});
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-exp-1").currentProgress, 5);
    EXPECT_TRUE(quest(h.engine, "quest-exp-1").isCompleted);

    // Taken just before the claim, so the checks measure the payout itself and do not depend on
    // the starting balance.
    const std::int64_t reserve = h.reserve(local);
    const auto result = h.engine.claimCompletedQuest("quest-exp-1", local);
    ASSERT_TRUE(result.has_value());
    // The quest pays 5 HX and 50 XP. The two trailing ones are the mastery tier before and after:
    // 50 XP is not enough to leave tier 1.
    EXPECT_EQ(*result, RegionalQuestClaimResult("quest-exp-1", "Wanderer's Path", 5, 50, ResourceBundle(), 1, 1));
    EXPECT_EQ(h.reserve(local), reserve + 5);
    ASSERT_TRUE(h.engine.playstyleMastery().has_value());
    EXPECT_EQ(h.engine.playstyleMastery()->xp, 50);
    EXPECT_EQ(h.engine.playstyleMastery()->playstyle, Playstyle::explorer); // the quest's archetype
    EXPECT_EQ(h.lastMessage(), "🏆 Quest completed: Wanderer's Path! Claimed +5 Reserve HX (+50 XP).");
    EXPECT_TRUE(quest(h.engine, "quest-exp-1").isClaimed);

    // The isClaimed flag blocks a second payout: the call returns nothing and the reserve stays at
    // the first +5.
    EXPECT_FALSE(h.engine.claimCompletedQuest("quest-exp-1", local).has_value());
    EXPECT_EQ(h.reserve(local), reserve + 5);
    // An unknown player throws even though this quest is already claimed, while an unknown quest
    // id for a real player is tolerated.
    EXPECT_THROW(h.engine.claimQuestReward("quest-exp-1", "ghost"), GameEngineError);
    EXPECT_NO_THROW(h.engine.claimQuestReward("no-such-quest", local));
}

// Until completion, progress is a fresh count of the world and can fall as well as rise.
// Completion latches it.
TEST(GameWorldEngineQuests, ProgressFollowsTheWorldUntilCompleted) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local);
    h.editTile({1, 0}, [](HexTile& t) { t.improvement = RegionalImprovement::spring; });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 1);
    h.editTile({1, 0}, [](HexTile& t) { t.improvement.reset(); });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 0);

    // The beam and the market together meet the target of 2 for quest-bld-2. The tier and the
    // landmark set on the second tile let the three other quests complete in the same evaluation.
    h.editTile({1, 0}, [](HexTile& t) { t.improvement = RegionalImprovement::beam; });
    h.editTile({0, 0}, [](HexTile& t) {
        t.improvement = RegionalImprovement::market;
        t.structureTier = 2;
        t.landmark = LandmarkInfo("Plaza", LandmarkCategory::civicMonument, "bonus", 2);
    });
    h.engine.evaluateQuests(local);
    for (const char* id : {"quest-bld-2", "quest-bld-1", "quest-str-2", "quest-exp-2"})
        EXPECT_TRUE(quest(h.engine, id).isCompleted) << id;

    // One structure is left, so a recount would give 1. Progress staying at 2 shows that
    // evaluation leaves a completed quest alone, and a player cannot lose a reward by losing a
    // building before claiming.
    h.editTile({1, 0}, [](HexTile& t) { t.improvement.reset(); });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 2);
    EXPECT_TRUE(quest(h.engine, "quest-bld-2").isCompleted);
}

// Structures count for whoever holds the tile now: one on another owner's land does not count, and a
// tile changing hands with its structure moves the count with it.
TEST(GameWorldEngineQuests, StructureCountFollowsTheTilesOwner) {
    EngineHarness h;
    h.soloWorld();
    h.own({1, 0}, local);
    h.own({3, 0}, "rival");
    // Both tiles get the same structure, so ownership is the only thing that can make the count 1
    // instead of 2.
    for (const HexCoordinate at : {HexCoordinate{1, 0}, HexCoordinate{3, 0}})
        h.editTile(at, [](HexTile& t) { t.improvement = RegionalImprovement::spring; });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 1);

    // Changes the owner and leaves the spring standing. A count tied to the builder would stay at
    // 1; a count tied to the holder drops to 0.
    h.editTile({1, 0}, [](HexTile& t) { t.ownership = TileOwnership::owned("rival"); });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 0);

    h.editTile({3, 0}, [](HexTile& t) { t.ownership = TileOwnership::owned(local); });
    h.engine.evaluateQuests(local);
    EXPECT_EQ(quest(h.engine, "quest-bld-2").currentProgress, 1);
}

TEST(GameWorldEngineQuests, EncirclementQuestCountsOnlyOthersSieges) {
    EngineHarness h;
    h.soloWorld();
    // A siege of the player's own home tile must not count as one the player is carrying out.
    h.editTile({0, 0}, [](HexTile& t) { t.isUnderSiege = true; });
    h.engine.evaluateQuests(local);
    EXPECT_FALSE(quest(h.engine, "quest-str-1").isCompleted);
    h.editTile({1, 1}, [](HexTile& t) { t.isUnderSiege = true; }); // a wild tile
    h.engine.evaluateQuests(local);
    EXPECT_TRUE(quest(h.engine, "quest-str-1").isCompleted);
}

TEST(GameWorldEngineQuests, ClaimThatCrossesATierAnnouncesThePerk) {
    EngineHarness h;
    h.soloWorld();
    h.engine.selectPlaystyle(Playstyle::strategist);
    // Starts at 60 XP in tier 1, so the quest's 100 XP brings the total to 160 and crosses into
    // tier 2 within a single claim.
    h.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::strategist, 60, 1, 0));
    h.editTile({1, 1}, [](HexTile& t) { t.isUnderSiege = true; });
    h.engine.evaluateQuests(local);
    const auto result = h.engine.claimCompletedQuest("quest-str-1", local); // +100 XP
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->previousTier, 1);
    EXPECT_EQ(result->newTier, 2);
    const auto& log = h.engine.shardEventLog();
    // Asserted before indexing, so a missing entry ends the test instead of reading past the end
    // of the log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].message, "🏆 Quest completed: Iron Ring Encirclement! Claimed +10 Reserve HX (+100 XP).");
    EXPECT_EQ(log[1].message, "🌟 Strategist Mastery Tier 2 Unlocked: " +
                                  perk(Playstyle::strategist, 2)->title + "!");

    // The return value is the tier just reached: 160 + 200 = 360 XP lands in tier 3. Ten more XP
    // crosses no boundary, so nothing is returned.
    EXPECT_EQ(h.engine.awardPlaystyleXP(200, false), std::optional<std::int64_t>(3));
    EXPECT_EQ(h.engine.awardPlaystyleXP(10, false), std::nullopt);
}

TEST(GameWorldEngineQuests, StarterQuestsAreTheLocalPlayersAndGiveFiftyXP) {
    EngineHarness h;
    h.soloWorld();
    h.engine.selectPlaystyle(Playstyle::builder);
    // Calling front() on an empty list is undefined, so the test stops here if the playstyle
    // brought no starter quests.
    ASSERT_FALSE(h.engine.onboardingState().starterQuests.empty());
    // A copy, so the expected title and reward stay fixed while the engine's own entry is marked
    // completed and then claimed.
    const StarterQuest first = h.engine.onboardingState().starterQuests.front();
    h.addPlayer("rival", true);
    h.engine.modifyOnboardingState([&](OnboardingState& s) { s.starterQuests.front().isCompleted = true; });

    // The quest is complete, so the player id is the sole reason for this refusal. The local claim
    // below then succeeds, which shows that the failed attempt did not use the quest up.
    EXPECT_FALSE(h.engine.claimCompletedQuest(first.id, "rival").has_value());
    const std::int64_t reserve = h.reserve(local);
    const auto result = h.engine.claimCompletedQuest(first.id, local);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->xpAwarded, 50);
    EXPECT_EQ(result->hxAwarded, first.rewardHX);
    EXPECT_EQ(result->title, first.title);
    EXPECT_EQ(h.reserve(local), reserve + first.rewardHX);
    EXPECT_EQ(h.engine.playstyleMastery()->xp, 50);
    EXPECT_EQ(h.lastMessage(), "🏆 Starter quest completed: " + first.title + "! Claimed +" +
                                   std::to_string(first.rewardHX) + " Reserve HX (+50 XP).");
    EXPECT_TRUE(h.engine.onboardingState().starterQuests.front().isClaimed);
    EXPECT_FALSE(h.engine.claimCompletedQuest(first.id, local).has_value());
}

TEST(GameWorldEngineQuests, DisplayOrderByReadinessClaimStyleProgressAndId) {
    EngineHarness h;
    h.soloWorld();
    h.engine.selectPlaystyle(Playstyle::builder);
    // Indexes follow the default order: 0 is quest-exp-1, 3 is quest-bld-2 and 5 is quest-str-2.
    auto quests = GameWorldEngine::defaultRegionalQuests();
    // exp-1 claimable; str-2 claimed; bld-2 at 1 of 2; exp-2 and str-1 open at 0; bld-1 open at 0.
    quests[0].currentProgress = 5;
    quests[0].isCompleted = true;
    quests[5].currentProgress = 1;
    quests[5].isCompleted = true;
    quests[5].isClaimed = true;
    quests[3].currentProgress = 1;
    // Installs the states directly and skips evaluateQuests, which would recount open quests from
    // the world and overwrite the progress set here.
    h.engine.setActiveQuests(quests);
    // Claimable comes first and claimed last. Between them the chosen builder style leads, with 1
    // of 2 ahead of 0. quest-exp-2 and quest-str-1 tie on everything else, so the id decides.
    EXPECT_EQ(idsOf(h.engine.prioritizedActiveQuests()),
              (std::vector<std::string>{"quest-exp-1", "quest-bld-2", "quest-bld-1", "quest-exp-2", "quest-str-1",
                                        "quest-str-2"}));
}

TEST(GameWorldEngineQuests, RegionAndFirstContactReach) {
    EngineHarness h;
    h.soloWorld({0, 0});
    h.addPlayer("rival", true, {4, 0});
    h.own({4, 0}, "rival"); // region: centre (4, 0), radius max(0 + 1.5, 2.0) = 2.0, reach 3
    const auto region = h.engine.regionCenterAndRadius("rival");
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->center, (HexCoordinate{4, 0}));
    EXPECT_DOUBLE_EQ(region->radius, 2.0);
    EXPECT_FALSE(h.engine.regionCenterAndRadius("ghost").has_value());

    // Calls the contact check directly, so no tile changes hands and the rival's region stays the
    // same for both probes. Distance 4 is outside the reach of 3; the next probe, at exactly 3, is
    // inside, so the limit is inclusive.
    GameWorldEngineTestAccess::firstContact(h.engine, {0, 0}, local); // 4 away
    EXPECT_TRUE(h.engine.encounteredFactionIDs().empty());
    GameWorldEngineTestAccess::firstContact(h.engine, {1, 0}, local); // 3 away
    EXPECT_EQ(h.engine.encounteredFactionIDs(), (std::set<std::string>{"rival"}));
    ASSERT_TRUE(h.engine.latestFirstContactRival().has_value());
    EXPECT_EQ(*h.engine.latestFirstContactRival(),
              (GameWorldEngine::FirstContactRival{"rival", "rival name", HexCoordinate{4, 0}}));
    EXPECT_EQ(h.engine.diplomaticRelation("rival"), DiplomaticRelation::neutral);
    EXPECT_EQ(h.engine.diplomaticRelations().count("rival"), 1u);
    h.engine.clearLatestFirstContact();
    EXPECT_FALSE(h.engine.latestFirstContactRival().has_value());

    // A rival claiming near the local region is met; an existing war stays.
    h.addPlayer("raider", true, {-9, 0});
    // Set before the contact, because meeting the first rival gave a neutral relation. The same
    // step must not turn this war into peace.
    h.engine.setDiplomaticRelation(DiplomaticRelation::hostile, local, "raider");
    GameWorldEngineTestAccess::firstContact(h.engine, {-2, 0}, "raider"); // local reach: radius 2.0 -> 3
    EXPECT_EQ(h.engine.encounteredFactionIDs().count("raider"), 1u);
    // The first rival was reported at its region centre. The raider owns no tiles, so the
    // coordinate of its claim is used instead.
    EXPECT_EQ(h.engine.latestFirstContactRival()->coordinate, (HexCoordinate{-2, 0})); // no region of its own
    EXPECT_EQ(h.engine.diplomaticRelation("raider"), DiplomaticRelation::hostile);
}

TEST(GameWorldEngineQuests, RegionCentreRoundsHalvesAwayFromZero) {
    EngineHarness h;
    h.addPlayer("a", false);
    h.own({-1, 0}, "a");
    // One negative and one positive half are needed to pin the rule: rounding halves up would turn
    // -1.5 into -1, and rounding to even would turn 0.5 into 0. The tiles lie 1 and 0 from the
    // rounded centre, hence the mean distance of 0.5.
    h.own({-2, 1}, "a"); // mean q -1.5 -> -2, mean r 0.5 -> 1
    const auto region = h.engine.regionCenterAndRadius("a");
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->center, (HexCoordinate{-2, 1}));
    EXPECT_DOUBLE_EQ(region->radius, 2.0); // mean distance 0.5 + 1.5
}

TEST(GameWorldEngineQuests, SwitchingPlaystyleKeepsXPAndReplacesStarterQuests) {
    EngineHarness h;
    h.soloWorld();
    h.engine.selectPlaystyle(Playstyle::explorer);
    h.engine.awardPlaystyleXP(120, false);
    EXPECT_EQ(h.engine.playstyleMastery()->tier, 2);
    h.engine.selectPlaystyle(Playstyle::builder);
    // XP and tier belong to the player and survive the switch; the style is what changes. The
    // starter quests, in contrast, are swapped for the builder's set.
    EXPECT_EQ(h.engine.playstyleMastery(), PlaystyleMasteryState(Playstyle::builder, 120, 2, 0));
    EXPECT_EQ(h.engine.onboardingState().selectedPlaystyle, Playstyle::builder);
    EXPECT_EQ(h.engine.onboardingState().starterQuests, initialStarterQuests(Playstyle::builder));
    // The builder's starting bonus is empty: nothing is paid, and the flag stays down.
    EXPECT_FALSE(h.engine.hasGrantedBuilderStartingBonus());
    EXPECT_EQ(h.engine.resources(local), h.engine.tile({0, 0}).naturalResources);
}

TEST(GameWorldEngineQuests, EffectiveMasteryWithoutAMasteryStoresNothing) {
    EngineHarness h;
    // With no mastery chosen, the getter answers with a default of explorer, 0 XP, tier 1. The
    // next check makes sure that reading it did not create a stored mastery.
    EXPECT_EQ(h.engine.effectivePlaystyleMastery(), PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0));
    EXPECT_FALSE(h.engine.playstyleMastery().has_value());
}

} // namespace
} // namespace tessavo
