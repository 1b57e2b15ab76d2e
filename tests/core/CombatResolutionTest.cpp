#include "Dispatch/CombatResolution.h"
#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace {

TEST(CombatResolutionTest, RoundTripLeavesOutAbsentOptionals) {
    CombatResolution r{"player-local", std::nullopt, {0, 0}, {1, 0}, 4, 6, 5, true, 0.75, std::nullopt,
                       ResourceBundle(2, 0, 1), "Captured Hex(1, 0)"};
    Json j = r;
    EXPECT_FALSE(j.contains("defenderID"));
    EXPECT_FALSE(j.contains("combatRoll"));
    EXPECT_EQ(j.size(), 10u);
    EXPECT_EQ(j.begin().key(), "attackerID");
    EXPECT_EQ(keyed::decodeValue<CombatResolution>(keyed::parseJson(j.dump())), r);

    r.defenderID = "raider-3";
    r.combatRoll = 0.4213;
    j = r;
    EXPECT_EQ(j.size(), 12u);
    EXPECT_EQ(keyed::decodeValue<CombatResolution>(keyed::parseJson(j.dump())), r);
    auto changed = r;
    changed.summary += ".";
    EXPECT_NE(changed, r);
}

TEST(CombatResolutionTest, MissingWinProbabilityIsDerivedFromTheScores) {
    struct Case { std::int64_t attack, defense; double probability; };
    const Case cases[] = {{3, 6, 0.0}, {4, 6, 0.0}, {5, 6, 0.25}, {6, 6, 0.5}, {7, 6, 0.75}, {8, 6, 1.0},
                          {INT64_MIN, INT64_MAX, 0.0}, {INT64_MAX, INT64_MIN, 1.0}};
    for (const auto& c : cases) {
        Json j = CombatResolution{"a", "d", {0, 0}, {0, 1}, 1, c.attack, c.defense, false, 0, 0.5, {}, "s"};
        j.erase("winProbability");
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, c.probability) << c.attack << " " << c.defense;
        j["winProbability"] = nullptr;
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, c.probability);
        j["winProbability"] = 0.33;
        EXPECT_EQ(keyed::decodeValue<CombatResolution>(j).winProbability, 0.33) << "a stored chance is kept";
    }
}

TEST(CombatResolutionTest, RequiredKeys) {
    const Json full = CombatResolution{"a", std::nullopt, {0, 0}, {0, 1}, 1, 2, 3, false, 0.25, std::nullopt, {}, "s"};
    for (const auto& key : {"attackerID", "sourceTile", "targetTile", "committedHX", "attackScore", "defenseScore",
                            "attackerWon", "resourcesCaptured", "summary"}) {
        auto j = full;
        j.erase(key);
        EXPECT_THROW(keyed::decodeValue<CombatResolution>(j), DecodingError) << key;
    }
}

} // namespace
} // namespace tessavo
