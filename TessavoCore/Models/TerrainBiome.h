#pragma once

#include "Foundation/RawEnum.h"
#include "Models/ResourceType.h"

#include <string_view>
#include <vector>

namespace tessavo {

// Declaration order is part of the contract: wild-tile generation indexes `allCases<TerrainBiome>()`.
enum class TerrainBiome { forestAndJungle, lakeAndRiver, cobblestone, beach, swamp, grassland, desert };

template <>
struct EnumTraits<TerrainBiome> {
    static constexpr std::array<std::pair<TerrainBiome, std::string_view>, 7> cases{{
        {TerrainBiome::forestAndJungle, "Forests & Jungles"},
        {TerrainBiome::lakeAndRiver, "Lakes & Rivers"},
        {TerrainBiome::cobblestone, "Cobblestone"},
        {TerrainBiome::beach, "Beaches"},
        {TerrainBiome::swamp, "Swamps"},
        {TerrainBiome::grassland, "Grasslands"},
        {TerrainBiome::desert, "Deserts"},
    }};
};

// The raw value is also the display name.
inline std::string_view displayName(TerrainBiome biome) { return rawValue(biome); }
std::string_view shortName(TerrainBiome biome);
std::string_view symbolName(TerrainBiome biome);
// Ordered: wild-tile generation picks from it by index.
const std::vector<ResourceType>& possibleResources(TerrainBiome biome);

// Written as the raw value; read leniently (older names, unknown text becomes grassland).
void to_json(Json& j, const TerrainBiome& biome);
void from_json(const ParsedJson& j, TerrainBiome& biome);
// The biome a stored name reads as: retired highland names as cobblestone, anything unknown as grassland.
TerrainBiome terrainBiomeFromStoredName(std::string_view text);

} // namespace tessavo
