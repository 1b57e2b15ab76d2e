/*
 * Derives the decorative props of a hex from its biome and coordinate, and converts the result to
 * and from JSON. The coordinate is hashed into a seed, and that seed alone decides the number,
 * kind and placement of props within a biome, so the same hex looks the same each time it is
 * built. Changing the hash, a shift or a modulus therefore changes the look of newly built
 * profiles, while stored ones keep their slots.
 */
#include "Models/BiomePropProfile.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

namespace tessavo {

namespace {

BiomePropKind propKind(TerrainBiome biome, std::uint64_t seed) {
    // The same low bit also sets the slot count, so an odd forest seed gives three deciduous trees
    // and an even one gives two pines.
    const bool odd = (seed & 1) != 0;
    switch (biome) {
    case TerrainBiome::forestAndJungle: return odd ? BiomePropKind::deciduousTree : BiomePropKind::pineTree;
    case TerrainBiome::lakeAndRiver: return BiomePropKind::waterReeds;
    case TerrainBiome::cobblestone: return BiomePropKind::stoneBoulders;
    case TerrainBiome::beach: return BiomePropKind::palmTree;
    case TerrainBiome::swamp: return BiomePropKind::waterReeds;
    case TerrainBiome::grassland: return odd ? BiomePropKind::flowerPatch : BiomePropKind::deciduousTree;
    case TerrainBiome::desert: return BiomePropKind::desertMesa;
    }
    // Reached when the value is none of the listed biomes.
    return BiomePropKind::pineTree;
}

} // namespace

std::uint64_t HexBiomeProfile::seedFor(const HexCoordinate& coordinate) {
    // The products wrap modulo 2^64. Different multipliers keep swapped coordinates such as (1, 2)
    // and (2, 1) from cancelling to the same value.
    const std::uint64_t x = (hashing::bits(coordinate.q) * 0x517cc1b727220a95ull) ^
                            (hashing::bits(coordinate.r) * 0x9e3779b97f4a7c15ull);
    return hashing::splitMix64Finalize(x);
}

HexBiomeProfile::HexBiomeProfile(TerrainBiome biome, const HexCoordinate& coordinate)
    : biome(biome), seed(seedFor(coordinate)) {
    const auto kind = propKind(biome, seed);
    const unsigned count = 2 + static_cast<unsigned>(seed & 1);
    // Each slot reads its own bytes of the seed; the operation order fixes the last bits of the reals.
    for (unsigned i = 0; i < count; ++i) {
        BiomePropSlot slot;
        // The shift moves up 8 bits per slot, starting at bits 4, 12 and 20, and the remainder
        // picks 0 to 5 from all the bits left. The largest shift in this loop is 40, within the
        // 64-bit width.
        slot.vertexIndex = static_cast<std::int64_t>((seed >> (4 + 8 * i)) % 6);
        // The remainder 0 to 59 becomes 0 to 0.236; 30, for example, gives 0.3 * 0.4 = 0.12.
        slot.edgeFraction = static_cast<double>((seed >> (12 + 8 * i)) % 60) / 100.0 * 0.4;
        slot.kind = kind;
        // Gives 0.80 to 1.19 in steps of 0.01; a remainder of 25 gives 1.05.
        slot.scale = static_cast<double>((seed >> (20 + 8 * i)) % 40) / 100.0 + 0.8;
        slot.rotationDeg = static_cast<double>((seed >> (24 + 8 * i)) % 360);
        propSlots.push_back(slot);
    }
}

void to_json(Json& j, const BiomePropSlot& slot) {
    j = Json::object();
    keyed::put(j, "vertexIndex", slot.vertexIndex);
    keyed::put(j, "edgeFraction", slot.edgeFraction);
    keyed::put(j, "kind", slot.kind);
    keyed::put(j, "scale", slot.scale);
    keyed::put(j, "rotationDeg", slot.rotationDeg);
}

void from_json(const ParsedJson& j, BiomePropSlot& slot) {
    slot.vertexIndex = keyed::required<std::int64_t>(j, "vertexIndex");
    slot.edgeFraction = keyed::required<double>(j, "edgeFraction");
    slot.kind = keyed::required<BiomePropKind>(j, "kind");
    slot.scale = keyed::required<double>(j, "scale");
    slot.rotationDeg = keyed::required<double>(j, "rotationDeg");
}

void to_json(Json& j, const HexBiomeProfile& profile) {
    j = Json::object();
    keyed::put(j, "biome", profile.biome);
    keyed::put(j, "seed", profile.seed);
    keyed::put(j, "propSlots", profile.propSlots);
}

// The seed and slots are taken as stored and not derived again, since the coordinate is not part
// of the record.
void from_json(const ParsedJson& j, HexBiomeProfile& profile) {
    profile.biome = keyed::required<TerrainBiome>(j, "biome");
    profile.seed = keyed::required<std::uint64_t>(j, "seed");
    profile.propSlots = keyed::required<std::vector<BiomePropSlot>>(j, "propSlots");
}

} // namespace tessavo
