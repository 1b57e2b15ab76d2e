/*
 * Holds the fixed traits of each AI archetype, picks an archetype from a faction id and converts
 * faction records to and from JSON. The trait functions all read one row of a constant table
 * through info, so a trait is changed in the table alone. The records store the archetype by its
 * raw name, not its table position.
 */
#include "Models/AIFaction.h"

#include "Foundation/Keyed.h"
#include "Models/RaiderTuning.h"

namespace tessavo {

namespace {

struct ArchetypeInfo {
    const char* displayName;
    const char* badgeEmoji;
    const char* summary;
    double warDeclarationPowerRatioThreshold;
    double pactAcceptanceThreshold;
    bool prioritizesWatchtowers;
    bool isRaider;
};

// Rows must follow the declaration order of AIArchetype, since info uses the enumerator's value as
// the index: defensiveHermit is 2 and reads the third row. A new archetype needs a row at the
// matching place. The conqueror's summary quotes its 1.2 threshold, so the two must change
// together.
constexpr std::array<ArchetypeInfo, 4> archetypeTable{{
    {"Pragmatic Merchant", "\u2696\uFE0F",
     "Focuses on commercial growth, trade routes, and non-aggression pacts. Avoids unnecessary conflicts.", 2.5, 0.8,
     false, false},
    {"Ambitious Conqueror", "\u2694\uFE0F",
     "Aggressively expands borders, demands hegemony, and strikes when local power ratio exceeds 1.2x.", 1.2, 0.2,
     false, false},
    {"Defensive Hermit", "\U0001F6E1\uFE0F",
     "Heavily fortifies perimeter hexes with watchtowers, prefers peace, and retaliates with stubborn resolve.", 3.0,
     0.9, true, false},
    {"Raider Horde", "\U0001F3F4\u200D\u2620\uFE0F",
     "Permanently At War. Relentlessly marches toward nearby borders and attacks vulnerable frontier tiles. "
     "Eliminate all Raider tiles for a bounty.",
     0.0, 0.0, false, true},
}};

// The index is not checked, so the value must be one of the declared enumerators.
const ArchetypeInfo& info(AIArchetype archetype) { return archetypeTable[static_cast<std::size_t>(archetype)]; }

} // namespace

// The view points into a string literal and stays valid for the whole run.
std::string_view displayName(AIArchetype archetype) { return info(archetype).displayName; }
std::string_view badgeEmoji(AIArchetype archetype) { return info(archetype).badgeEmoji; }
std::string_view summary(AIArchetype archetype) { return info(archetype).summary; }
double warDeclarationPowerRatioThreshold(AIArchetype archetype) {
    return info(archetype).warDeclarationPowerRatioThreshold;
}
double pactAcceptanceThreshold(AIArchetype archetype) { return info(archetype).pactAcceptanceThreshold; }
bool prioritizesWatchtowers(AIArchetype archetype) { return info(archetype).prioritizesWatchtowers; }
bool isRaider(AIArchetype archetype) { return info(archetype).isRaider; }

// The tests run in order and the first match wins: an id that passes the raider test is a raider
// whatever else it contains, and one with both "solaris" and "vanguard" gives ambitiousConqueror.
// The search is case-sensitive, so "Solaris" does not match here.
AIArchetype defaultArchetype(const std::string& factionID) {
    if (RaiderTuning::isRaiderFactionID(factionID)) return AIArchetype::raiderHorde;
    if (factionID.find("solaris") != std::string::npos) return AIArchetype::ambitiousConqueror;
    if (factionID.find("vanguard") != std::string::npos) return AIArchetype::defensiveHermit;
    return AIArchetype::pragmaticMerchant;
}

void to_json(Json& j, const AIFaction& f) {
    j = Json::object();
    keyed::put(j, "id", f.id);
    keyed::put(j, "name", f.name);
    keyed::put(j, "archetype", f.archetype);
    keyed::put(j, "colorHex", f.colorHex);
    keyed::put(j, "homeCoordinate", f.homeCoordinate);
}

// Fields are assigned one at a time; if a read throws, those before it already hold new values.
void from_json(const ParsedJson& j, AIFaction& f) {
    f.id = keyed::required<std::string>(j, "id");
    f.name = keyed::required<std::string>(j, "name");
    f.archetype = keyed::required<AIArchetype>(j, "archetype");
    f.colorHex = keyed::required<std::string>(j, "colorHex");
    f.homeCoordinate = keyed::required<HexCoordinate>(j, "homeCoordinate");
}

} // namespace tessavo
