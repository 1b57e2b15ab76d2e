/*
 * Fixes the data that defines AI factions: the archetypes with their texts and tuning numbers, the
 * JSON form of a faction, and the archetype derived from a bare faction id. Texts, numbers and key
 * order are compared exactly, so even a small rewording or a reordered field fails here.
 */
#include "Foundation/Keyed.h"
#include "Models/AIFaction.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(AIArchetypeTest, TextsAndTuning) {
    // The cases are compared as a vector, so their order counts as well as their presence.
    EXPECT_EQ(allCases<AIArchetype>(),
              (std::vector<AIArchetype>{AIArchetype::pragmaticMerchant, AIArchetype::ambitiousConqueror,
                                        AIArchetype::defensiveHermit, AIArchetype::raiderHorde}));
    EXPECT_EQ(displayName(AIArchetype::pragmaticMerchant), "Pragmatic Merchant");
    EXPECT_EQ(displayName(AIArchetype::raiderHorde), "Raider Horde");
    EXPECT_EQ(badgeEmoji(AIArchetype::ambitiousConqueror), "\xE2\x9A\x94\xEF\xB8\x8F");
    // Pirate flag: black flag, zero-width joiner, skull and crossbones, variation selector.
    EXPECT_EQ(badgeEmoji(AIArchetype::raiderHorde), "\xF0\x9F\x8F\xB4\xE2\x80\x8D\xE2\x98\xA0\xEF\xB8\x8F");
    EXPECT_EQ(summary(AIArchetype::ambitiousConqueror),
              "Aggressively expands borders, demands hegemony, and strikes when local power ratio exceeds 1.2x.");
    EXPECT_EQ(summary(AIArchetype::raiderHorde),
              "Permanently At War. Relentlessly marches toward nearby borders and attacks vulnerable frontier tiles. "
              "Eliminate all Raider tiles for a bounty.");

    struct Row { AIArchetype a; double war, pact; bool towers, raider; };
    for (const auto& row : {Row{AIArchetype::pragmaticMerchant, 2.5, 0.8, false, false},
                            Row{AIArchetype::ambitiousConqueror, 1.2, 0.2, false, false},
                            Row{AIArchetype::defensiveHermit, 3.0, 0.9, true, false},
                            Row{AIArchetype::raiderHorde, 0.0, 0.0, false, true}}) {
        // Doubles are compared exactly, which works while the functions return these constants as
        // they are. A computed value could differ in its last bits and fail.
        EXPECT_EQ(warDeclarationPowerRatioThreshold(row.a), row.war);
        EXPECT_EQ(pactAcceptanceThreshold(row.a), row.pact);
        EXPECT_EQ(prioritizesWatchtowers(row.a), row.towers);
        EXPECT_EQ(isRaider(row.a), row.raider);
    }
}

TEST(AIFactionTest, KeyedFormHasNoDefaults) {
    const AIFaction faction{"ai-1", "Northern Guild", AIArchetype::defensiveHermit, "#10B981", {4, -2}};
    const Json j = faction;
    EXPECT_EQ(j.dump(), R"({"id":"ai-1","name":"Northern Guild","archetype":"defensiveHermit",)"
                        R"("colorHex":"#10B981","homeCoordinate":{"q":4,"r":-2}})");
    EXPECT_EQ(keyed::decodeValue<AIFaction>(j), faction);

    for (const char* key : {"id", "name", "archetype", "colorHex", "homeCoordinate"}) {
        // Each round starts from a fresh copy, so exactly one key is missing and the error belongs
        // to it.
        Json missing = j;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<AIFaction>(missing), DecodingError) << key;
    }
    Json displayNameStored = j;
    // The stored form is the case name, as in "raiderHorde". The display text is not accepted in
    // its place, so changing a display name does not affect saved factions.
    displayNameStored["archetype"] = "Raider Horde";
    EXPECT_THROW(keyed::decodeValue<AIFaction>(displayNameStored), DecodingError);

    AIFaction renamed = faction;
    // Equality looks beyond the id: two factions that differ only in name are unequal.
    renamed.name = "Southern Guild";
    EXPECT_NE(renamed, faction);
}

TEST(AIArchetypeTest, DefaultArchetypeByIdentity) {
    // The cases settle which rule wins. A raider prefix beats "solaris", and "solaris" beats
    // "vanguard" even when it comes later in the id. Matching respects case, so "Solaris" falls
    // back to the merchant, and the raider prefix counts only at the very start, as
    // "x-raider-horde-1" shows.
    const std::vector<std::pair<std::string, AIArchetype>> cases = {
        {"raider-horde-solaris", AIArchetype::raiderHorde},   {"ai_raider_1234", AIArchetype::raiderHorde},
        {"faction-solaris", AIArchetype::ambitiousConqueror}, {"faction-vanguard", AIArchetype::defensiveHermit},
        {"Solaris", AIArchetype::pragmaticMerchant},          {"vanguard-solaris", AIArchetype::ambitiousConqueror},
        {"x-raider-horde-1", AIArchetype::pragmaticMerchant},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(defaultArchetype(id), expected) << id;
}

} // namespace
} // namespace tessavo
