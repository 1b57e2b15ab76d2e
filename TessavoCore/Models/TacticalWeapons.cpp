/*
 * Holds the fixed display texts, ranges and costs of the hive pulse variants and ranged attack
 * kinds, and the JSON conversion of traps and of resolved attacks. The lookups depend on their
 * arguments alone and keep no state. Nothing here applies damage or changes a tile: the resolution
 * types only carry results that were worked out elsewhere.
 */
#include "Models/TacticalWeapons.h"

#include "Foundation/Keyed.h"

namespace tessavo {

// The switch has no default, so a compiler can warn when a new variant lacks a case. The empty
// view after it is reached only by a value outside the enum.
std::string_view emoji(HivePulseVariant variant) {
    switch (variant) {
    case HivePulseVariant::raiseHive: return "🧬";
    case HivePulseVariant::bomb: return "💣";
    case HivePulseVariant::mine: return "🪤";
    case HivePulseVariant::mixed: return "🌊";
    }
    return {};
}

std::string_view systemImage(HivePulseVariant variant) {
    switch (variant) {
    case HivePulseVariant::raiseHive: return "hexagon.fill";
    case HivePulseVariant::bomb: return "flame.fill";
    case HivePulseVariant::mine: return "exclamationmark.triangle.fill";
    case HivePulseVariant::mixed: return "waveform.path.ecg";
    }
    return {};
}

// Counted in rings around the center tile: 0 is the center alone, 1 adds its 6 neighbors and 2
// adds the 12 tiles beyond them, 19 in all. The rings named in summaryDescription match these
// numbers, so change both together.
std::int64_t affectedRadius(HivePulseVariant variant) {
    switch (variant) {
    case HivePulseVariant::raiseHive: return 1;
    case HivePulseVariant::bomb: return 1;
    case HivePulseVariant::mine: return 0;
    case HivePulseVariant::mixed: return 2;
    }
    return 0;
}

// The amounts are written into the texts, not computed, so a change to the effect of a pulse has
// to be repeated here by hand.
std::string_view summaryDescription(HivePulseVariant variant) {
    switch (variant) {
    case HivePulseVariant::raiseHive:
        return "+1 HX on center & all owned Ring-1 neighbors (respects tile cap).";
    case HivePulseVariant::bomb:
        return "Deals 2 HX splash damage to all hostile Ring-1 borders around this tile.";
    case HivePulseVariant::mine:
        return "Arms a hidden 2 HX defensive trap that retaliates against hostile melee/stride entry.";
    case HivePulseVariant::mixed:
        return "Cascading wave: +2 center, +1 owned / -2 hostile Ring-1, -1 hostile Ring-2.";
    }
    return {};
}

// The variant is ignored: each pulse has the zero bundle as its cost. The caller gets a const
// reference, not a bundle of its own.
const ResourceBundle& resourceCost(HivePulseVariant) { return ResourceBundle::zero(); }

std::string_view displayName(RangedAttackKind kind) {
    switch (kind) {
    case RangedAttackKind::directionalBeam: return "Beam";
    case RangedAttackKind::directionalBeamExplode: return "Blast Beam";
    case RangedAttackKind::mortar: return "Mortar";
    }
    return {};
}

std::string_view emoji(RangedAttackKind kind) {
    switch (kind) {
    // The second code point, FE0F, is the Unicode variation selector that asks for the colored
    // emoji form. Without it some fonts draw the plain text symbol.
    case RangedAttackKind::directionalBeam: return "\u26A1\uFE0F";
    case RangedAttackKind::directionalBeamExplode: return "💥";
    case RangedAttackKind::mortar: return "\u2604\uFE0F";
    }
    return {};
}

std::string_view systemImage(RangedAttackKind kind) {
    switch (kind) {
    case RangedAttackKind::directionalBeam: return "bolt.horizontal.fill";
    case RangedAttackKind::directionalBeamExplode: return "burst.fill";
    case RangedAttackKind::mortar: return "scope";
    }
    return {};
}

// A mortar cannot hit a tile next to its source, while both beams can.
std::int64_t minRange(RangedAttackKind kind) { return kind == RangedAttackKind::mortar ? 2 : 1; }

// The kind has no influence, only the tier: 1 or lower, including 0 and negative values, gives 2,
// tier 2 gives 3, and 3 or higher gives 4. Together with minRange, a tier 1 mortar can reach
// targets at distance 2 only.
std::int64_t maxRange(RangedAttackKind, std::int64_t forTier) {
    if (forTier <= 1) return 2;
    if (forTier == 2) return 3;
    return 4;
}

// Both beam kinds share one structure. A newly added kind would also get the beam text, with no
// compiler warning, because this is not a switch.
std::string_view requiredStructureSummary(RangedAttackKind kind) {
    return kind == RangedAttackKind::mortar ? "Artillery structure (Tier 1+)" : "Beam structure (Tier 1+)";
}

// No attack kind adds a resource cost; HX committed to an attack is recorded separately in its
// resolution.
const ResourceBundle& extraResourceCost(RangedAttackKind) { return ResourceBundle::zero(); }

void to_json(Json& j, const TileTrapState& trap) {
    j = Json::object();
    keyed::put(j, "kind", trap.kind);
    keyed::put(j, "armedByPlayerID", trap.armedByPlayerID);
    keyed::put(j, "damageHX", trap.damageHX);
    keyed::put(j, "armedAtTurn", trap.armedAtTurn);
}

// Each field is required, so a trap without its owner or turn gets no default. The keys must stay
// equal to those written by to_json above.
void from_json(const ParsedJson& j, TileTrapState& trap) {
    trap.kind = keyed::required<TileTrapKind>(j, "kind");
    trap.armedByPlayerID = keyed::required<std::string>(j, "armedByPlayerID");
    trap.damageHX = keyed::required<std::int64_t>(j, "damageHX");
    trap.armedAtTurn = keyed::required<std::int64_t>(j, "armedAtTurn");
}

void to_json(Json& j, const HivePulseResolution& resolution) {
    j = Json::object();
    keyed::put(j, "variant", resolution.variant);
    keyed::put(j, "playerID", resolution.playerID);
    keyed::put(j, "centerTile", resolution.centerTile);
    keyed::put(j, "affectedCoords", resolution.affectedCoords);
    keyed::put(j, "hxAddedTotal", resolution.hxAddedTotal);
    keyed::put(j, "damageDealtTotal", resolution.damageDealtTotal);
    keyed::put(j, "summary", resolution.summary);
}

// Fields are assigned one after another into the caller's object. If a read throws, the earlier
// ones are already overwritten, so do not go on using the object after a failure.
void from_json(const ParsedJson& j, HivePulseResolution& resolution) {
    resolution.variant = keyed::required<HivePulseVariant>(j, "variant");
    resolution.playerID = keyed::required<std::string>(j, "playerID");
    resolution.centerTile = keyed::required<HexCoordinate>(j, "centerTile");
    resolution.affectedCoords = keyed::required<std::vector<HexCoordinate>>(j, "affectedCoords");
    resolution.hxAddedTotal = keyed::required<std::int64_t>(j, "hxAddedTotal");
    resolution.damageDealtTotal = keyed::required<std::int64_t>(j, "damageDealtTotal");
    resolution.summary = keyed::required<std::string>(j, "summary");
}

// The ray and the affected tiles are stored as two separate lists, and so are the HX committed and
// the damage dealt. Neither value can be rebuilt from the other when loading.
void to_json(Json& j, const RangedAttackResolution& resolution) {
    j = Json::object();
    keyed::put(j, "kind", resolution.kind);
    keyed::put(j, "attackerID", resolution.attackerID);
    keyed::put(j, "sourceTile", resolution.sourceTile);
    keyed::put(j, "targetTile", resolution.targetTile);
    keyed::put(j, "rayCoords", resolution.rayCoords);
    keyed::put(j, "affectedCoords", resolution.affectedCoords);
    keyed::put(j, "committedHX", resolution.committedHX);
    keyed::put(j, "totalDamageHX", resolution.totalDamageHX);
    keyed::put(j, "tilesNeutralized", resolution.tilesNeutralized);
    keyed::put(j, "summary", resolution.summary);
}

// Totals and summary are taken as stored and are not checked against the coordinate lists.
void from_json(const ParsedJson& j, RangedAttackResolution& resolution) {
    resolution.kind = keyed::required<RangedAttackKind>(j, "kind");
    resolution.attackerID = keyed::required<std::string>(j, "attackerID");
    resolution.sourceTile = keyed::required<HexCoordinate>(j, "sourceTile");
    resolution.targetTile = keyed::required<HexCoordinate>(j, "targetTile");
    resolution.rayCoords = keyed::required<std::vector<HexCoordinate>>(j, "rayCoords");
    resolution.affectedCoords = keyed::required<std::vector<HexCoordinate>>(j, "affectedCoords");
    resolution.committedHX = keyed::required<std::int64_t>(j, "committedHX");
    resolution.totalDamageHX = keyed::required<std::int64_t>(j, "totalDamageHX");
    resolution.tilesNeutralized = keyed::required<std::int64_t>(j, "tilesNeutralized");
    resolution.summary = keyed::required<std::string>(j, "summary");
}

} // namespace tessavo
