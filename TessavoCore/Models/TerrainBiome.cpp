/*
 * Turns a biome into its short label, its symbol name and the resources its tiles can yield, and
 * moves biomes to and from JSON. The lookups are switches over the enum. Writing emits the raw
 * value, while reading goes through terrainBiomeFromStoredName, so freshly written text and the
 * retired names take the same path back to an enum value.
 */
#include "Models/TerrainBiome.h"

namespace tessavo {

std::string_view shortName(TerrainBiome biome) {
    switch (biome) {
    case TerrainBiome::forestAndJungle: return "Forest";
    case TerrainBiome::lakeAndRiver: return "Waterway";
    case TerrainBiome::cobblestone: return "Cobblestone";
    case TerrainBiome::beach: return "Beach";
    case TerrainBiome::swamp: return "Swamp";
    case TerrainBiome::grassland: return "Grassland";
    case TerrainBiome::desert: return "Desert";
    }
    return {};
}

std::string_view symbolName(TerrainBiome biome) {
    switch (biome) {
    case TerrainBiome::forestAndJungle: return "tree.fill";
    case TerrainBiome::lakeAndRiver: return "water.waves";
    case TerrainBiome::cobblestone: return "square.grid.3x3.fill";
    case TerrainBiome::beach: return "beach.umbrella.fill";
    case TerrainBiome::swamp: return "humidity.fill";
    case TerrainBiome::grassland: return "leaf.fill";
    case TerrainBiome::desert: return "sun.max.fill";
    }
    return {};
}

const std::vector<ResourceType>& possibleResources(TerrainBiome biome) {
    using R = ResourceType;
    // Built once, on the first call, and kept until the program ends, so the returned references
    // stay valid. Order matters within a list: index 0 of beach is water and index 1 is stone, so
    // swapping them would change what wild tiles generate.
    static const std::vector<ResourceType> wood{R::wood}, water{R::water}, stone{R::stone};
    static const std::vector<ResourceType> beach{R::water, R::stone}, swamp{R::water, R::wood};
    switch (biome) {
    case TerrainBiome::forestAndJungle: return wood;
    case TerrainBiome::lakeAndRiver: return water;
    case TerrainBiome::cobblestone: return stone;
    case TerrainBiome::beach: return beach;
    case TerrainBiome::swamp: return swamp;
    case TerrainBiome::grassland: return wood;
    case TerrainBiome::desert: return stone;
    }
    return wood;
}

void to_json(Json& j, const TerrainBiome& biome) { j = std::string(rawValue(biome)); }

TerrainBiome terrainBiomeFromStoredName(std::string_view text) {
    // Stored worlds and biome caches still carry the names of retired highland biomes.
    if (text == "Cobblestone" || text == "Hills & Mountains" || text == "Highlands" || text == "Mountains")
        return TerrainBiome::cobblestone;
    // The retired names must be matched before this line, because they are not raw values and
    // would otherwise end up as grassland.
    return fromRawValue<TerrainBiome>(text).value_or(TerrainBiome::grassland);
}

void from_json(const ParsedJson& j, TerrainBiome& biome) {
    biome = terrainBiomeFromStoredName(keyed::decodeValue<std::string>(j));
}

} // namespace tessavo
