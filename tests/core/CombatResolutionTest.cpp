/*
 * Covers the combat record in three respects: its JSON round trip, the win chance filled in when
 * none is given, and equality with hashing. Both decoding and make derive an absent chance from
 * the attack and defense scores, and both keep a chance that is supplied.
 */
#include "Foundation/Keyed.h"
#include "Models/CombatResolution.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(CombatResolutionTest, RoundTripLeavesOutAbsentOptionals) {
    CombatResolution r{"player-local", std::nullopt, {0, 0}, {1, 0}, 4, 6, 5, true, 0.75, std::nullopt,
                       ResourceBundle(2, 0, 1), "Captured Hex(1, 0)"};
    Json j = r;
    EXPECT_FALSE(j.contains("defenderID"));
    EXPECT_FALSE(j.contains("combatRoll"));
    EXPECT_EQ(j.size(), 10u);
    // Keys keep the order they were written in; sorted by character code, attackScore would come
    // first because a capital S precedes a small e.
    EXPECT_EQ(j.begin().key(), "attackerID");
    EXPECT_EQ(keyed::decodeValue<CombatResolution>(keyed::parseJson(j.dump())), r);

    r.defenderID = "raider-3";
    r.combatRoll = 0.4213;
    // Both optionals now hold values, so the ten keys grow to twelve.
    j = r;
    EXPECT_EQ(j.size(), 12u);
    EXPECT_EQ(keyed::decodeValue<CombatResolution>(keyed::parseJson(j.dump())), r);
    auto changed = r;
    changed.summary += ".";
    EXPECT_NE(changed, r);
}

TEST(CombatResolutionTest, MissingWinProbabilityIsDerivedFromTheScores) {
    struct Case { std::int64_t attack, defense; double probability; };
    constexpr auto limit = keyed::kIntegerLimit;
    // The same quarter steps as in the preview: 5 against 6 is one point short and gives 0.25. The
    // last two rows put the scores at opposite ends of the accepted range, where the outcome must
    // still settle at 0 or 1.
    const Case cases[] = {{3, 6, 0.0}, {4, 6, 0.0}, {5, 6, 0.25}, {6, 6, 0.5}, {7, 6, 0.75}, {8, 6, 1.0},
                          {-limit, limit, 0.0}, {limit, -limit, 1.0}};
    for (const auto& c : cases) {
        // The record starts with 0.5, which differs from most expected values, so a leftover
        // default would show once the key is erased.
        Json j = CombatResolution{"a", "d", {0, 0}, {0, 1}, 1, c.attack, c.defense, false, 0, 0.5, {}, "s"};
        j.erase("winProbability");
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, c.probability) << c.attack << " " << c.defense;
        // An explicit null counts as absent and leads to the same derivation.
        j["winProbability"] = nullptr;
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, c.probability);
        j["winProbability"] = 0.33;
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, 0.33) << "a stored chance is kept";
    }
}

TEST(CombatResolutionTest, RequiredKeys) {
    const Json full = CombatResolution{"a", std::nullopt, {0, 0}, {0, 1}, 1, 2, 3, false, 0.25, std::nullopt, {}, "s"};
    // The keys left out of this list are winProbability, which can be derived, and the optionals
    // defenderID and combatRoll.
    for (const auto& key : {"attackerID", "sourceTile", "targetTile", "committedHX", "attackScore", "defenseScore",
                            "attackerWon", "resourcesCaptured", "summary"}) {
        auto j = full;
        j.erase(key);
        EXPECT_THROW(keyed::decodeValue<CombatResolution>(j), DecodingError) << key;
    }
}

TEST(CombatResolutionTest, MakeDerivesAnAbsentWinProbability) {
    const struct {
        std::int64_t attack, defense;
        std::optional<double> given;
        double stored;
    } cases[] = {{7, 9, std::nullopt, 0.0}, {8, 9, std::nullopt, 0.25}, {9, 9, std::nullopt, 0.5},
                 {10, 9, std::nullopt, 0.75}, {12, 9, std::nullopt, 1.0}, {12, 9, 0.3, 0.3}, {0, 9, 0.0, 0.0},
                 // Compared without subtracting, so no score can overflow.
                 {INT64_MIN, INT64_MAX, std::nullopt, 0.0}, {INT64_MAX, INT64_MIN, std::nullopt, 1.0}};
    for (const auto& c : cases) {
        // A supplied chance wins over the scores: 12 against 9 would derive 1.0, but the given 0.3
        // is stored.
        const auto r = CombatResolution::make("a", std::nullopt, {0, 0}, {0, 1}, 2, c.attack, c.defense, true, c.given,
                                              0.1, ResourceBundle(1, 0, 0), "s");
        EXPECT_EQ(r.winProbability, c.stored) << c.attack << " vs " << c.defense;
        EXPECT_EQ(r.attackScore, c.attack);
        EXPECT_EQ(r.combatRoll, 0.1);
        EXPECT_EQ(r.resourcesCaptured, ResourceBundle(1, 0, 0));
    }
}

TEST(CombatResolutionTest, HashingFollowsEquality) {
    const auto base = CombatResolution::make("a", "d", {0, 0}, {0, 1}, 2, 5, 5, true, std::nullopt, std::nullopt,
                                             ResourceBundle(0, 3, 0), "s");
    auto noDefender = base;
    noDefender.defenderID.reset();
    auto otherLoot = base;
    otherLoot.resourcesCaptured = ResourceBundle(3, 0, 0);
    auto withRoll = base;
    // A roll of 0.0 is a value and must stay distinct from no roll at all.
    withRoll.combatRoll = 0.0;
    const std::unordered_set<CombatResolution> set{base, base, noDefender, otherLoot, withRoll};
    // The repeated base collapses into one entry, and each of the three variants differs from it
    // in a single field, which makes four.
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(std::hash<CombatResolution>{}(base), std::hash<CombatResolution>{}(CombatResolution(base)));
}

} // namespace
} // namespace tessavo
