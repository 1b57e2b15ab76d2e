/*
 * Builds combat previews from a few scores and checks the values derived from them: the score
 * difference, the win chance, the surviving estimate and the percentage text. It then sends
 * previews through their JSON form, where the derived values are read back as stored instead of
 * being worked out again.
 */
#include "Foundation/Keyed.h"
#include "Models/CombatOddsPreview.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Fixes the coordinates and the remaining constructor arguments so that a test states just the
// scores, the capacity and the two optional values. The attack score fills two constructor
// parameters.
CombatOddsPreview preview(std::int64_t attack, std::int64_t defence, std::int64_t capacity,
                          std::optional<std::int64_t> baseHX = std::nullopt,
                          std::optional<std::string> summary = std::nullopt) {
    return CombatOddsPreview({0, 0}, {1, 0}, attack, attack, defence, capacity, baseHX, 2, 1, std::move(summary), 0);
}

TEST(CombatOddsPreviewTest, ProbabilityTableAndSurvivors) {
    struct Case { std::int64_t attack, defence, capacity; double p; std::int64_t survivors; const char* text; };
    // The chance climbs by 0.25 per point of difference, from 0 at -2 to 1 at +2. Survivors follow
    // the difference, with a floor of 1 while there is a chance of winning, but capacity caps
    // them: 12 against 7 leads by 5, yet a capacity of 3 gives 3 and a capacity of 0 gives 0.
    for (const auto& c : {Case{1, 9, 10, 0.0, 0, "0%"}, Case{5, 7, 10, 0.0, 0, "0%"},
                          Case{6, 7, 10, 0.25, 1, "25%"}, Case{7, 7, 10, 0.5, 1, "50%"},
                          Case{8, 7, 10, 0.75, 1, "75%"}, Case{9, 7, 10, 1.0, 2, "100%"},
                          Case{12, 7, 3, 1.0, 3, "100%"}, Case{12, 7, 0, 1.0, 0, "100%"},
                          Case{7, 7, 0, 0.5, 0, "50%"}}) {
        const auto p = preview(c.attack, c.defence, c.capacity);
        EXPECT_EQ(p.delta, c.attack - c.defence);
        // Exact comparison works because multiples of 0.25 have exact binary forms.
        EXPECT_EQ(p.winProbability, c.p) << p.delta;
        EXPECT_EQ(p.attackerSurvivingEstimate, c.survivors) << p.delta << " cap " << c.capacity;
        EXPECT_EQ(p.winPercentageText(), c.text);
    }
    EXPECT_EQ(CombatOddsPreview::calculateWinProbability(-1000), 0.0);
    EXPECT_EQ(CombatOddsPreview::calculateWinProbability(1000), 1.0);
}

TEST(CombatOddsPreviewTest, BaseHXDefaultsToTheDefenceScore) {
    EXPECT_EQ(preview(5, 7, 10).defenderBaseHX, 7);
    EXPECT_EQ(preview(5, 7, 10, 4).defenderBaseHX, 4);
}

TEST(CombatOddsPreviewTest, KeyedFormKeepsStoredDerivedValues) {
    const auto plain = preview(6, 7, 10);
    const Json j = plain;
    EXPECT_FALSE(j.contains("defenderNeighborSummary"));
    EXPECT_EQ(j.size(), 13u);
    EXPECT_EQ(keyed::decodeValue<CombatOddsPreview>(j), plain);

    const auto withSummary = preview(6, 7, 10, 3, "+1 Ally DEF");
    EXPECT_EQ(keyed::decodeValue<CombatOddsPreview>(Json(withSummary)), withSummary);

    // Stored derived values are not recomputed.
    Json edited = j;
    edited["winProbability"] = 0.9;
    edited["delta"] = 42;
    // Scores of 6 and 7 would give 0.25 and -1, so 0.9 and 42 can only come from the stored keys;
    // the text follows the stored chance.
    const auto decoded = keyed::decodeValue<CombatOddsPreview>(edited);
    EXPECT_EQ(decoded.winProbability, 0.9);
    EXPECT_EQ(decoded.delta, 42);
    EXPECT_EQ(decoded.winPercentageText(), "90%");

    // A derived value is still a required key: its absence is an error, not a cue to calculate it.
    Json missing = j;
    missing.erase("attackerSurvivingEstimate");
    EXPECT_THROW(keyed::decodeValue<CombatOddsPreview>(missing), DecodingError);
}

} // namespace
} // namespace tessavo
