/*
 * Exercises quests, mastery state and claim results through their constructors, the keyed decoder
 * and the calls that change them, and compares the resulting fields. Quest cases begin from one
 * small JSON object and alter or erase a single key, so a failure points at that key. Constructor
 * and decoder do not correct the same fields, which is why both paths are run on similar bad
 * input. Mastery cases set XP and tier independently, because the two may disagree until an award
 * re-evaluates the tier. Each test builds its own values, so the order of the tests does not
 * matter.
 */
#include "Foundation/Keyed.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Holds just the five keys the decoder insists on, so the remaining fields of a decoded quest show
// its defaults. It returns a fresh value, which lets a caller overwrite or erase a key without
// affecting the next case.
Json minimalQuest() {
    return keyed::parseJson(
        R"({"id": "rq-1", "archetype": "Builder", "title": "Raise a Market", "objective": "Build one", "targetCount": 3})");
}

RegionalQuest decode(const Json& j) { return keyed::decodeValue<RegionalQuest>(j); }

TEST(RegionalQuestTest, DecoderDefaultsAndCorrections) {
    const auto q = decode(minimalQuest());
    EXPECT_EQ(q.archetype, Playstyle::builder);
    EXPECT_EQ(q.targetCount, 3);
    EXPECT_EQ(q.currentProgress, 0);
    EXPECT_EQ(q.rewardHX, 5);
    EXPECT_EQ(q.rewardXP, 50);
    EXPECT_EQ(q.rewardResources, ResourceBundle::zero());
    EXPECT_FALSE(q.isCompleted);
    EXPECT_FALSE(q.isClaimed);

    // `stored` is Json so that numbers, text and booleans fit one table. The target is 3 in each
    // row that leaves targetCount alone: progress 9 stays 9 and completes the quest, progress 3
    // completes it exactly, and -4 rises to 0. A stored isCompleted of true is kept even at
    // progress 0, so the flag is not recomputed from progress alone.
    struct Case { const char* key; Json stored; std::function<bool(const RegionalQuest&)> check; };
    const Case cases[] = {
        {"targetCount", 0, [](auto& r) { return r.targetCount == 1; }},
        {"targetCount", -2, [](auto& r) { return r.targetCount == 1; }},
        {"currentProgress", -4, [](auto& r) { return r.currentProgress == 0; }},
        {"currentProgress", 9, [](auto& r) { return r.currentProgress == 9 && r.isCompleted; }},
        {"currentProgress", 3, [](auto& r) { return r.isCompleted && r.isReadyToClaim(); }},
        {"rewardXP", -10, [](auto& r) { return r.rewardXP == -10; }},
        {"rewardHX", -1, [](auto& r) { return r.rewardHX == -1; }},
        {"archetype", "strategist", [](auto& r) { return r.archetype == Playstyle::strategist; }},
        {"archetype", "Druid", [](auto& r) { return r.archetype == Playstyle::explorer; }},
        {"isCompleted", true, [](auto& r) { return r.isCompleted && r.currentProgress == 0; }},
    };
    for (const auto& c : cases) {
        auto j = minimalQuest();
        j[c.key] = c.stored;
        EXPECT_TRUE(c.check(decode(j))) << c.key << " = " << c.stored.dump();
    }
    // A missing required key fails the decode, whereas an odd value may be corrected: archetype
    // "Druid" becomes explorer, but no archetype at all throws.
    for (const char* key : {"id", "archetype", "title", "objective", "targetCount"}) {
        auto j = minimalQuest();
        j.erase(key);
        EXPECT_THROW(decode(j), DecodingError) << key;
    }
}

TEST(RegionalQuestTest, InitializerNormalises) {
    // The numbers are target, progress, HX and XP, in that order. Raising the target from 0 to 1
    // keeps progress 0 below it; otherwise an untouched quest would already count as complete.
    const RegionalQuest q("rq", Playstyle::explorer, "t", "o", 0, -3, -2, -10, {}, false, false);
    EXPECT_EQ(q.targetCount, 1);
    EXPECT_EQ(q.currentProgress, 0);
    EXPECT_EQ(q.rewardHX, -2);
    EXPECT_EQ(q.rewardXP, 0) << "the initializer raises a negative XP reward, the decoder does not";
    EXPECT_FALSE(q.isCompleted);

    // Construction leaves progress above the target, 7 of 3, and still marks completion although
    // false was passed. The fraction is capped, since 7/3 would exceed 1.0.
    const RegionalQuest over("rq", Playstyle::explorer, "t", "o", 3, 7, 5, 50, {}, false, false);
    EXPECT_EQ(over.currentProgress, 7);
    EXPECT_TRUE(over.isCompleted);
    EXPECT_EQ(over.progressFraction(), 1.0);
    const RegionalQuest quarter("rq", Playstyle::explorer, "t", "o", 4, 1, 5, 50, {}, false, false);
    EXPECT_EQ(quarter.progressFraction(), 0.25);
    // The round trip works for an overshooting quest because the decoder does not cap progress
    // either.
    EXPECT_EQ(decode(Json(over)), over);
}

TEST(RegionalQuestTest, ProgressAndClaim) {
    RegionalQuest q("rq", Playstyle::builder, "t", "o", 4, 0, 6, 40, ResourceBundle(1, 2, 0), false, false);
    EXPECT_EQ(q.claim(), std::nullopt);
    // updateProgress sets an absolute value and limits it to 0 through the target: 10 becomes 4,
    // then -1 becomes 0 rather than 3. Completion is sticky, so the later drop to 0 does not take
    // the reward away.
    q.updateProgress(10);
    EXPECT_EQ(q.currentProgress, 4);
    EXPECT_TRUE(q.isReadyToClaim());
    q.updateProgress(-1);
    EXPECT_EQ(q.currentProgress, 0);
    EXPECT_TRUE(q.isCompleted);
    // The first claim after completion hands out the reward and marks it taken; the next one gets
    // nullopt. The early claim above changed nothing, or this one would fail.
    EXPECT_EQ(q.claim(), (RegionalQuest::Reward{6, 40, ResourceBundle(1, 2, 0)}));
    EXPECT_FALSE(q.isReadyToClaim());
    EXPECT_EQ(q.claim(), std::nullopt);
}

TEST(PlaystyleMasteryStateTest, AwardXP) {
    // `returned` is the tier reached when the award raised it, and nullopt when the tier stayed
    // put. Tier 2 starts at 100 XP and tier 3 at 250, so 90 + 10 reaches tier 2 exactly, while a
    // negative amount leaves XP alone.
    struct Case {
        std::int64_t xp, tier, amount;
        bool quest;
        std::int64_t xpAfter, tierAfter, questsAfter;
        std::optional<std::int64_t> returned;
    };
    const Case cases[] = {
        {90, 1, 10, true, 100, 2, 1, 2},
        {240, 2, 20, false, 260, 3, 0, 3},
        {260, 3, 5, false, 265, 3, 0, std::nullopt},
        {0, 1, 300, false, 300, 3, 0, 3},                  // tier 2 passed over
        {120, 1, 0, true, 120, 2, 1, 2},                   // nothing added, tier still re-evaluated
        {50, 1, -40, false, 50, 1, 0, std::nullopt},
        {0, 3, 10, false, 10, 3, 0, std::nullopt},         // never falls
    };
    for (const auto& c : cases) {
        PlaystyleMasteryState s(Playstyle::explorer, c.xp, c.tier, 0);
        // This expectation performs the award, so the reads below depend on it having run.
        EXPECT_EQ(s.awardXP(c.amount, c.quest), c.returned) << c.xp << "+" << c.amount;
        EXPECT_EQ(s.xp, c.xpAfter);
        EXPECT_EQ(s.tier, c.tierAfter);
        EXPECT_EQ(s.completedQuestCount, c.questsAfter);
    }
    // With nullopt the constructor works the tier out from XP. The sum is held at INT64_MAX,
    // because a plain signed addition would overflow.
    PlaystyleMasteryState huge(Playstyle::builder, INT64_MAX - 1, std::nullopt, 0);
    huge.awardXP(10, false);
    EXPECT_EQ(huge.xp, INT64_MAX);
}

TEST(PlaystyleMasteryStateTest, DerivedValues) {
    struct Case { std::int64_t xp, tier; double progress; std::optional<std::int64_t> next; std::int64_t base; };
    const Case cases[] = {
        {50, 1, 0.5, 100, 0}, {175, 2, 0.5, 250, 100}, {90, 2, 0.0, 250, 100}, {400, 1, 1.0, 100, 0},
        {300, 3, 1.0, std::nullopt, 250},
    };
    for (const auto& c : cases) {
        // Assigning the fields directly keeps mismatched pairs as given. At 175 XP in tier 2
        // progress is (175 - 100) / (250 - 100) = 0.5; 90 XP lies below the tier's base and gives
        // 0.0, and 400 XP in tier 1 stops at 1.0.
        PlaystyleMasteryState s;
        s.xp = c.xp;
        s.tier = c.tier;
        EXPECT_EQ(s.progressToNextTier(), c.progress) << c.xp << "@" << c.tier;
        EXPECT_EQ(s.nextTierXPThreshold(), c.next);
        EXPECT_EQ(s.currentTierBaseXP(), c.base);
    }
    const PlaystyleMasteryState tier2(Playstyle::strategist, 0, 2, 0);
    ASSERT_EQ(tier2.unlockedPerks().size(), 2u);
    EXPECT_EQ(tier2.unlockedPerks()[1].title, "Outpost Offensive");
    EXPECT_EQ(tier2.nextLockedPerk()->tier, 3);
    EXPECT_EQ(PlaystyleMasteryState(Playstyle::strategist, 0, 3, 0).nextLockedPerk(), std::nullopt);
    // An explicit tier is clamped to 3 even with 0 XP, and negative counters become 0.
    EXPECT_EQ(PlaystyleMasteryState(Playstyle::strategist, 0, 9, 0).tier, 3);
    EXPECT_EQ(PlaystyleMasteryState(Playstyle::strategist, -5, std::nullopt, -2),
              PlaystyleMasteryState(Playstyle::strategist, 0, 1, 0));
}

// A bonus needs both the right playstyle and a high enough tier. The last two calls yield nothing
// even for a builder at tier 3.
TEST(PlaystyleMasteryStateTest, RuleBonuses) {
    using S = PlaystyleMasteryState;
    EXPECT_EQ(S(Playstyle::builder, 0, 2, 0).structuredTileMaxHXBonus(), 0);
    EXPECT_EQ(S(Playstyle::builder, 0, 3, 0).structuredTileMaxHXBonus(), 5);
    EXPECT_EQ(S(Playstyle::explorer, 0, 1, 0).trailheadStrideBonusHX(), 1);
    EXPECT_EQ(S(Playstyle::builder, 0, 3, 0).trailheadStrideBonusHX(), 0);
    EXPECT_FALSE(S(Playstyle::explorer, 0, 1, 0).hasFreeFirstFootholdPerStride());
    EXPECT_TRUE(S(Playstyle::explorer, 0, 2, 0).hasFreeFirstFootholdPerStride());
    EXPECT_EQ(S(Playstyle::explorer, 0, 3, 0).strideVisionRadiusBonus(), 1);
    EXPECT_EQ(S(Playstyle::strategist, 0, 1, 0).homeBaseDefenseBonus(), 1);
    EXPECT_EQ(S(Playstyle::strategist, 0, 1, 0).fortifiedAttackBonus(), 0);
    EXPECT_EQ(S(Playstyle::strategist, 0, 2, 0).fortifiedAttackBonus(), 1);
    EXPECT_EQ(S(Playstyle::strategist, 0, 3, 0).bonusSiegeAttrition(), 1);
    EXPECT_EQ(S(Playstyle::builder, 0, 3, 0).structureUpgradeHXDiscount(), 0);
    EXPECT_TRUE(S(Playstyle::builder, 0, 3, 0).builderStartingResourceBonus().isEmpty());
}

TEST(PlaystyleMasteryStateTest, LenientKeyedForm) {
    // A missing tier is derived from XP, so 120 gives 2, but a stored tier is only clamped: 7
    // becomes 3 despite 0 XP. A playstyle of the wrong JSON type still throws.
    auto decode = [](const char* text) { return keyed::decodeValue<PlaystyleMasteryState>(keyed::parseJson(text)); };
    EXPECT_EQ(decode(R"({"xp": 120})"), PlaystyleMasteryState(Playstyle::explorer, 120, 2, 0));
    EXPECT_EQ(decode(R"({"xp": -5, "tier": 7})"), PlaystyleMasteryState(Playstyle::explorer, 0, 3, 0));
    EXPECT_EQ(decode(R"({})"), PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0));
    EXPECT_EQ(decode(R"({"playstyle": "builder", "tier": 0, "completedQuestCount": -1})"),
              PlaystyleMasteryState(Playstyle::builder, 0, 1, 0));
    EXPECT_THROW(decode(R"({"playstyle": 2})"), DecodingError);
    const PlaystyleMasteryState s(Playstyle::strategist, 180, 2, 4);
    // Comparing the dumped text fixes the key order as well as the values.
    EXPECT_EQ(Json(s).dump(), R"({"playstyle":"Strategist","xp":180,"tier":2,"completedQuestCount":4})");
    EXPECT_EQ(keyed::decodeValue<PlaystyleMasteryState>(Json(s)), s);
}

TEST(RegionalQuestClaimResultTest, TierUpAndKeyedForm) {
    RegionalQuestClaimResult r{"rq-1", "Raise a Market", 5, 50, ResourceBundle(0, 1, 0), 2, 2};
    EXPECT_EQ(r.tierUpTo(), std::nullopt);
    // tierUpTo reports the new tier only once the earlier tier differs from it, here 1 against 2.
    r.previousTier = 1;
    EXPECT_EQ(r.tierUpTo(), 2);
    const Json j = r;
    EXPECT_EQ(j.size(), 7u);
    EXPECT_EQ(keyed::decodeValue<RegionalQuestClaimResult>(j), r);
    auto missing = j;
    missing.erase("newTier");
    EXPECT_THROW(keyed::decodeValue<RegionalQuestClaimResult>(missing), DecodingError);
}

} // namespace
} // namespace tessavo
