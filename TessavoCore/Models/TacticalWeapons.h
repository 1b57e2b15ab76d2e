#pragma once

#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

// Pulses fired around a centre tile.
enum class HivePulseVariant { raiseHive, bomb, mine, mixed };

template <>
struct EnumTraits<HivePulseVariant> {
    static constexpr std::array<std::pair<HivePulseVariant, std::string_view>, 4> cases{{
        {HivePulseVariant::raiseHive, "Raise Hive"},
        {HivePulseVariant::bomb, "Bomb"},
        {HivePulseVariant::mine, "Mine"},
        {HivePulseVariant::mixed, "Mixed Wave"},
    }};
};

// The raw value is also the display name.
inline std::string_view displayName(HivePulseVariant variant) { return rawValue(variant); }
std::string_view emoji(HivePulseVariant variant);
std::string_view systemImage(HivePulseVariant variant);
// The outermost ring the pulse reaches (0 = the centre only).
std::int64_t affectedRadius(HivePulseVariant variant);
std::string_view summaryDescription(HivePulseVariant variant);
const ResourceBundle& resourceCost(HivePulseVariant variant);

TESSAVO_RAW_ENUM_JSON(HivePulseVariant)

// Attacks fired from a beam or artillery structure.
enum class RangedAttackKind { directionalBeam, directionalBeamExplode, mortar };

template <>
struct EnumTraits<RangedAttackKind> {
    static constexpr std::array<std::pair<RangedAttackKind, std::string_view>, 3> cases{{
        {RangedAttackKind::directionalBeam, "Directional Beam"},
        {RangedAttackKind::directionalBeamExplode, "Beam + Explode"},
        {RangedAttackKind::mortar, "Catapult / Mortar"},
    }};
};

std::string_view displayName(RangedAttackKind kind);
std::string_view emoji(RangedAttackKind kind);
std::string_view systemImage(RangedAttackKind kind);
// The nearest hex distance the attack can strike.
std::int64_t minRange(RangedAttackKind kind);
// The farthest hex distance, by the firing structure's tier: 2 at tier 1 or less, 3 at tier 2, 4 from tier 3.
std::int64_t maxRange(RangedAttackKind kind, std::int64_t forTier);
std::string_view requiredStructureSummary(RangedAttackKind kind);
const ResourceBundle& extraResourceCost(RangedAttackKind kind);

TESSAVO_RAW_ENUM_JSON(RangedAttackKind)

enum class TileTrapKind { mine };

template <>
struct EnumTraits<TileTrapKind> {
    // Lower case, unlike the pulse's "Mine".
    static constexpr std::array<std::pair<TileTrapKind, std::string_view>, 1> cases{{
        {TileTrapKind::mine, "mine"},
    }};
};

TESSAVO_RAW_ENUM_JSON(TileTrapKind)

// A trap armed on a tile.
struct TileTrapState {
    TileTrapKind kind = TileTrapKind::mine;
    std::string armedByPlayerID;
    std::int64_t damageHX = 0;
    std::int64_t armedAtTurn = 0;

    bool operator==(const TileTrapState&) const = default;
};

void to_json(Json& j, const TileTrapState& trap);
void from_json(const ParsedJson& j, TileTrapState& trap);

// What a hive pulse did.
struct HivePulseResolution {
    HivePulseVariant variant = HivePulseVariant::raiseHive;
    std::string playerID;
    HexCoordinate centerTile;
    std::vector<HexCoordinate> affectedCoords;
    std::int64_t hxAddedTotal = 0;
    std::int64_t damageDealtTotal = 0;
    std::string summary;

    bool operator==(const HivePulseResolution&) const = default;
};

void to_json(Json& j, const HivePulseResolution& resolution);
void from_json(const ParsedJson& j, HivePulseResolution& resolution);

// What a ranged attack did.
struct RangedAttackResolution {
    RangedAttackKind kind = RangedAttackKind::directionalBeam;
    std::string attackerID;
    HexCoordinate sourceTile;
    HexCoordinate targetTile;
    // The shot's path in order from the source; a mortar's path is its target alone.
    std::vector<HexCoordinate> rayCoords;
    std::vector<HexCoordinate> affectedCoords;
    std::int64_t committedHX = 0;
    std::int64_t totalDamageHX = 0;
    std::int64_t tilesNeutralized = 0;
    std::string summary;

    bool operator==(const RangedAttackResolution&) const = default;
};

void to_json(Json& j, const RangedAttackResolution& resolution);
void from_json(const ParsedJson& j, RangedAttackResolution& resolution);

} // namespace tessavo
