#pragma once

#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

// Behaviour archetype of a computer-controlled faction.
enum class AIArchetype { pragmaticMerchant, ambitiousConqueror, defensiveHermit, raiderHorde };

template <>
struct EnumTraits<AIArchetype> {
    static constexpr std::array<std::pair<AIArchetype, std::string_view>, 4> cases{{
        {AIArchetype::pragmaticMerchant, "pragmaticMerchant"},
        {AIArchetype::ambitiousConqueror, "ambitiousConqueror"},
        {AIArchetype::defensiveHermit, "defensiveHermit"},
        {AIArchetype::raiderHorde, "raiderHorde"},
    }};
};
TESSAVO_RAW_ENUM_JSON(AIArchetype)

std::string_view displayName(AIArchetype archetype);
std::string_view badgeEmoji(AIArchetype archetype);
std::string_view summary(AIArchetype archetype);
// Ratio of own power to a rival's at which the archetype is ready to declare war.
double warDeclarationPowerRatioThreshold(AIArchetype archetype);
double pactAcceptanceThreshold(AIArchetype archetype);
bool prioritizesWatchtowers(AIArchetype archetype);
bool isRaider(AIArchetype archetype);
// The archetype of a faction that has no AIFaction record, derived from its id.
AIArchetype defaultArchetype(const std::string& factionID);

// One computer-controlled faction; `id` is also its player id and its key in the engine's map of factions.
struct AIFaction {
    std::string id;
    std::string name;
    AIArchetype archetype = AIArchetype::pragmaticMerchant;
    std::string colorHex;
    HexCoordinate homeCoordinate;

    bool operator==(const AIFaction&) const = default;
};

void to_json(Json& j, const AIFaction& faction);
void from_json(const ParsedJson& j, AIFaction& faction);

} // namespace tessavo
