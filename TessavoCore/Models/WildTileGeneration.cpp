// Wild tiles are derived from the coordinate alone, so every device must compute exactly the same values:
// unsigned 64-bit arithmetic that wraps, logical shifts, unsigned modulo.

#include "Models/HexTile.h"

#include "Foundation/Numbers.h"

namespace tessavo {

std::uint64_t HexTile::wildTileHash(const HexCoordinate& coordinate) {
    // The first three steps of MurmurHash3's 64-bit finaliser over a spatial hash of (q, r).
    std::uint64_t x = (hashing::bits(coordinate.q) * 73856093ull) ^ (hashing::bits(coordinate.r) * 19349663ull);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
}

ResourceBundle HexTile::generateResources(TerrainBiome forBiome, std::uint64_t hash) {
    ResourceBundle bundle;
    const auto& candidates = possibleResources(forBiome);
    const std::uint64_t n = candidates.size();
    if (n == 0) return bundle;

    const auto primary = candidates[(hash >> 8) % n];
    bundle.set(primary, (hash & 0x10000) != 0 ? 2 : 1);
    if (n == 1) return bundle;

    // A 35 % chance of a second resource, which may repeat the first.
    if ((hash >> 24) % 100 >= 35) return bundle;
    const auto secondary = candidates[(hash >> 32) % n];
    bundle.set(secondary, bundle[secondary] + 1);
    return bundle;
}

HexTile HexTile::generateWildTile(const HexCoordinate& at, std::optional<TerrainBiome> preferredBiome,
                                  std::optional<HexCoordinate> globalSeedCoordinate) {
    const auto hash = wildTileHash(globalSeedCoordinate.value_or(at));
    static const auto biomes = allCases<TerrainBiome>();
    const auto biome = preferredBiome.value_or(biomes[hash % biomes.size()]);
    return HexTile(at, TileOwnership::wild(), biome, generateResources(biome, hash), 0);
}

void HexTile::applyClassifiedBiome(TerrainBiome newBiome, std::optional<HexCoordinate> globalSeedCoordinate) {
    auto resources = generateResources(newBiome, wildTileHash(globalSeedCoordinate.value_or(coordinate)));
    if (biome == newBiome && naturalResources == resources) return;
    biome = newBiome;
    naturalResources = std::move(resources);
}

} // namespace tessavo
