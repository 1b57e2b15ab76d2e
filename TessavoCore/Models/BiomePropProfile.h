#pragma once

#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Models/TerrainBiome.h"

#include <cstdint>
#include <vector>

namespace tessavo {

enum class BiomePropKind { pineTree, deciduousTree, stoneBoulders, waterReeds, palmTree, desertMesa, flowerPatch };

template <>
struct EnumTraits<BiomePropKind> {
    static constexpr std::array<std::pair<BiomePropKind, std::string_view>, 7> cases{{
        {BiomePropKind::pineTree, "pineTree"},
        {BiomePropKind::deciduousTree, "deciduousTree"},
        {BiomePropKind::stoneBoulders, "stoneBoulders"},
        {BiomePropKind::waterReeds, "waterReeds"},
        {BiomePropKind::palmTree, "palmTree"},
        {BiomePropKind::desertMesa, "desertMesa"},
        {BiomePropKind::flowerPatch, "flowerPatch"},
    }};
};

TESSAVO_RAW_ENUM_JSON(BiomePropKind)

// One prop placed near a corner of the hex.
struct BiomePropSlot {
    std::int64_t vertexIndex = 0; // 0 ... 5
    double edgeFraction = 0;      // 0 ... 0.236
    BiomePropKind kind = BiomePropKind::pineTree;
    double scale = 1;       // 0.80 ... 1.19
    double rotationDeg = 0; // whole degrees 0 ... 359

    bool operator==(const BiomePropSlot&) const = default;
};

void to_json(Json& j, const BiomePropSlot& slot);
void from_json(const ParsedJson& j, BiomePropSlot& slot);

// The decorative props of one tile, derived from its biome and coordinate alone, identical on every device.
struct HexBiomeProfile {
    static constexpr double defaultOuterScale = 0.92;
    static constexpr double innerTranslucentWindowRatio = 0.7416198487;
    static constexpr double defaultInnerScale = defaultOuterScale * innerTranslucentWindowRatio;

    TerrainBiome biome = TerrainBiome::forestAndJungle;
    std::uint64_t seed = 0;
    std::vector<BiomePropSlot> propSlots; // two or three

    HexBiomeProfile() = default;
    HexBiomeProfile(TerrainBiome biome, const HexCoordinate& coordinate);

    // SplitMix64 output mix over the coordinate (wrapping arithmetic, logical shifts).
    static std::uint64_t seedFor(const HexCoordinate& coordinate);

    bool operator==(const HexBiomeProfile&) const = default;
};

void to_json(Json& j, const HexBiomeProfile& profile);
void from_json(const ParsedJson& j, HexBiomeProfile& profile);

} // namespace tessavo
