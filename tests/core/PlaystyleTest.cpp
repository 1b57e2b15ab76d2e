/*
 * Tests the playstyle catalogue, its perks and the starter quests built from it. Decoding a
 * playstyle from JSON is forgiving about case and unknown words, while lookup by raw value is
 * exact. Perks are found by style and tier. A quest moves from progress to completion to a single
 * claim, and the last test sets the constructor, which works out completion, against the decoder,
 * which keeps what was stored.
 */
#include "Foundation/Keyed.h"
#include "Models/Onboarding/Playstyle.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(PlaystyleTest, LenientKeyedFormExactRawValues) {
    struct Case { const char* json; Playstyle style; };
    // Case is ignored, and a word that matches no style becomes explorer instead of an error. The
    // forgiveness ends at text: the number below throws.
    const Case cases[] = {
        {R"("Builder")", Playstyle::builder},    {R"("builder")", Playstyle::builder},
        {R"("BUILDER")", Playstyle::builder},    {R"("sTrAtEgIsT")", Playstyle::strategist},
        {R"("Wizard")", Playstyle::explorer},    {R"("")", Playstyle::explorer},
    };
    for (const auto& c : cases) EXPECT_EQ(keyed::decodeValue<Playstyle>(keyed::parseJson(c.json)), c.style) << c.json;
    EXPECT_THROW(keyed::decodeValue<Playstyle>(keyed::parseJson("1")), DecodingError);
    EXPECT_EQ(fromRawValue<Playstyle>("builder"), std::nullopt);
    EXPECT_EQ(fromRawValue<Playstyle>("Builder"), Playstyle::builder);
    EXPECT_EQ(Json(Playstyle::strategist).dump(), R"("Strategist")");
    // The order matters as well as the content, because the perk test relies on explorer coming
    // first and strategist last.
    EXPECT_EQ(allCases<Playstyle>(), (std::vector{Playstyle::explorer, Playstyle::builder, Playstyle::strategist}));
}

TEST(PlaystyleTest, CatalogueTexts) {
    EXPECT_EQ(displayName(Playstyle::builder), "Builder");
    EXPECT_EQ(subtitle(Playstyle::explorer), "Trailblazer & Scout");
    EXPECT_EQ(icon(Playstyle::strategist), "\u265F\uFE0F");
    EXPECT_EQ(icon(Playstyle::explorer), "\U0001F9ED");
    EXPECT_EQ(accentColorHex(Playstyle::builder), "#F59E0B");
    EXPECT_EQ(systemIcon(Playstyle::strategist), "shield.lefthalf.filled");
    EXPECT_EQ(badgeTitle(Playstyle::strategist), "Grand Strategist");
    EXPECT_EQ(primaryFocus(Playstyle::builder), "Resource Harvesting & Structure Building");
    EXPECT_EQ(starterGoalsSummary(Playstyle::strategist).back(), "Scout and monitor rival faction borders");
    EXPECT_FALSE(locksAnyMechanics(Playstyle::builder));
    EXPECT_EQ(playstyleMasteryXPThresholds(), (std::map<std::int64_t, std::int64_t>{{1, 0}, {2, 100}, {3, 250}}));
}

TEST(PlaystyleTest, PerkCatalogue) {
    std::vector<std::string> ids;
    for (auto style : allCases<Playstyle>()) {
        const auto perks = masteryPerks(style);
        // Stops the test on a wrong size, since the loop below indexes up to perks[2].
        ASSERT_EQ(perks.size(), 3u);
        // Tiers count from 1 and the vector from 0, so tier 3 sits at index 2.
        for (std::int64_t tier = 1; tier <= 3; ++tier) EXPECT_EQ(perks[tier - 1].tier, tier);
        for (const auto& p : perks) ids.push_back(p.id());
    }
    EXPECT_EQ(ids.front(), "Explorer-tier-1");
    EXPECT_EQ(ids.back(), "Strategist-tier-3");
    // Valid tiers are 1 to 3; the values on either side give no perk rather than an error.
    EXPECT_EQ(perk(Playstyle::builder, 0), std::nullopt);
    EXPECT_EQ(perk(Playstyle::builder, 4), std::nullopt);
    const auto efficient = perk(Playstyle::builder, 2);
    // The optional is dereferenced below, so the test must stop here if it is unset.
    ASSERT_TRUE(efficient);
    EXPECT_EQ(efficient->title, "Efficient Upgrades");
    EXPECT_EQ(perk(Playstyle::builder, 1)->badgeText, "+1\U0001FAB5 +1\U0001FAA8 Bonus");
    EXPECT_EQ(keyed::decodeValue<PlaystylePerk>(Json(*efficient)), *efficient);
}

TEST(StarterQuestTest, Catalogue) {
    const auto quests = initialStarterQuests(Playstyle::strategist);
    ASSERT_EQ(quests.size(), 3u);
    // The three rewards rise in list order, so index 0 pays 3 and index 2 pays 5.
    const std::int64_t rewards[] = {3, 4, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(quests[i].id, "starter-str-" + std::to_string(i + 1));
        EXPECT_EQ(quests[i].targetCount, 1);
        EXPECT_EQ(quests[i].currentProgress, 0);
        EXPECT_EQ(quests[i].rewardHX, rewards[i]);
        EXPECT_EQ(quests[i].rewardResources, ResourceBundle::zero());
        EXPECT_FALSE(quests[i].isCompleted);
        EXPECT_FALSE(quests[i].isClaimed);
    }
    auto first = initialStarterQuests(Playstyle::explorer);
    // Progress is written to this local copy; a catalogue that handed out shared quests would show
    // 3 in the next call.
    first[1].updateProgress(3);
    EXPECT_EQ(initialStarterQuests(Playstyle::explorer)[1].currentProgress, 0) << "every call hands out fresh copies";
    EXPECT_EQ(first[1].targetCount, 3) << "only starter-exp-2 needs more than one step";
}

TEST(StarterQuestTest, ProgressAndClaim) {
    // This is the quest with a target of 3, which leaves room for partial progress.
    auto q = initialStarterQuests(Playstyle::explorer)[1];
    // Negative progress is held at 0, and a claim on an unfinished quest pays nothing and leaves
    // it unclaimed.
    q.updateProgress(-3);
    EXPECT_EQ(q.currentProgress, 0);
    EXPECT_FALSE(q.isCompleted);
    EXPECT_EQ(q.claim(), std::nullopt);
    EXPECT_FALSE(q.isClaimed);
    // Progress is capped at the target, so 5 is stored as 3.
    q.updateProgress(5);
    EXPECT_EQ(q.currentProgress, 3);
    EXPECT_TRUE(q.isCompleted);
    // The argument replaces the progress and is not added to it: after 3, passing 1 leaves 1.
    q.updateProgress(1);
    EXPECT_EQ(q.currentProgress, 1);
    EXPECT_TRUE(q.isCompleted) << "completion is never taken back";
    EXPECT_EQ(q.claim(), (StarterQuest::Reward{4, ResourceBundle::zero()}));
    EXPECT_TRUE(q.isClaimed);
    // The reward is paid once; a second claim returns nothing.
    EXPECT_EQ(q.claim(), std::nullopt);
}

TEST(StarterQuestTest, ProgressFractionAndConstructorVersusDecoder) {
    // A target of 0 counts as fully done, which avoids dividing by zero.
    StarterQuest q("q", Playstyle::builder, "t", "d", 1, {}, 0, 0, false, false);
    EXPECT_EQ(q.progressFraction(), 1.0);
    q.targetCount = 2;
    q.currentProgress = 1;
    EXPECT_EQ(q.progressFraction(), 0.5);

    // Progress 3 of 3 makes the constructor mark the quest completed even though false was passed.
    const StarterQuest built("q", Playstyle::builder, "t", "d", 1, {}, 3, 3, false, false);
    EXPECT_TRUE(built.isCompleted);
    Json j = built;
    j["isCompleted"] = false;
    // The decoder neither caps the 7 at the target of 3 nor recomputes completion. The fraction
    // does its own capping and stays at 1.0.
    j["currentProgress"] = 7;
    const auto decoded = keyed::decodeValue<StarterQuest>(j);
    EXPECT_FALSE(decoded.isCompleted) << "the decoder stores what it reads";
    EXPECT_EQ(decoded.currentProgress, 7);
    EXPECT_EQ(decoded.progressFraction(), 1.0);
    // The claim flag has no default, so a stored quest without it is refused.
    j.erase("isClaimed");
    EXPECT_THROW(keyed::decodeValue<StarterQuest>(j), DecodingError);
}

} // namespace
} // namespace tessavo
