#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"
#include "Models/LandmarkInfo.h"
#include "Models/RegionalImprovement.h"
#include "Models/ResourceBundle.h"
#include "Models/TacticalWeapons.h"
#include "Models/TerrainBiome.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace tessavo {

// Who holds a tile: nobody, or the player (human, computer faction or raider horde) with an identity.
struct TileOwnership {
    struct Wild {
        bool operator==(const Wild&) const = default;
    };
    struct Owned {
        std::string playerID;
        bool operator==(const Owned&) const = default;
    };

    std::variant<Wild, Owned> value;

    static TileOwnership wild() { return {Wild{}}; }
    static TileOwnership owned(std::string playerID) { return {Owned{std::move(playerID)}}; }

    bool isWild() const { return std::holds_alternative<Wild>(value); }
    std::optional<std::string> ownerID() const;

    bool operator==(const TileOwnership&) const = default;
};

// {"wild": {}} or {"owned": {"playerID": ...}}.
void to_json(Json& j, const TileOwnership& ownership);
void from_json(const ParsedJson& j, TileOwnership& ownership);

// The state of one hex of the world. A plain value: changes are made on a copy that the owner stores back.
struct HexTile {
    static constexpr std::int64_t defaultMaxHX = 10;
    static constexpr std::int64_t neglectThresholdTurns = 6;

    HexCoordinate coordinate;
    TileOwnership ownership;
    TerrainBiome biome = TerrainBiome::forestAndJungle;
    ResourceBundle naturalResources;
    std::int64_t hx = 0;
    std::int64_t attackLevel = 0;
    std::int64_t defenseLevel = 0;
    std::optional<RegionalImprovement> improvement;
    std::int64_t structureTier = 1; // 1 ... 3
    bool isHomeBase = false;
    std::set<std::string> discoveredByPlayerIDs;
    std::int64_t starterShieldTurns = 0;
    double walkProgress = 0; // 0 ... 1 when built here; a decoded value is kept as stored
    bool isUnderSiege = false;
    std::int64_t lastTendedTurn = 0;
    std::int64_t turnsNeglected = 0;
    std::optional<LandmarkInfo> landmark;
    std::optional<TileTrapState> trap;
    // The `name` of an entry of HexCoordinate::directions().
    std::optional<std::string> siphonPreferredDirection;

    HexTile() = default;
    // A missing hx becomes 1 on an owned tile and 0 on a wild one; structureTier is limited to 1 ... 3 and
    // walkProgress to 0 ... 1.
    HexTile(HexCoordinate coordinate, TileOwnership ownership, TerrainBiome biome, ResourceBundle naturalResources,
            std::optional<std::int64_t> hx = std::nullopt, std::int64_t attackLevel = 0,
            std::int64_t defenseLevel = 0, std::optional<RegionalImprovement> improvement = std::nullopt,
            std::int64_t structureTier = 1, bool isHomeBase = false, std::set<std::string> discoveredByPlayerIDs = {},
            std::int64_t starterShieldTurns = 0, double walkProgress = 0, bool isUnderSiege = false,
            std::int64_t lastTendedTurn = 0, std::int64_t turnsNeglected = 0,
            std::optional<LandmarkInfo> landmark = std::nullopt, std::optional<TileTrapState> trap = std::nullopt,
            std::optional<std::string> siphonPreferredDirection = std::nullopt);

    std::string id() const { return coordinate.id(); }

    bool isProtected() const { return starterShieldTurns > 0; }
    bool canProjectPowerToNeighbor() const { return !ownership.isWild() && hx >= 2; }
    std::int64_t availableAttackHX() const;
    std::int64_t effectiveAttack() const { return hx + attackLevel; }
    std::int64_t effectiveDefense() const;
    // Capacity rules read structureTier alone, whether or not a structure stands on the tile.
    std::int64_t structureHXCapacityBonus() const;
    std::int64_t maxTileHXCapacity() const { return maxTileHXCapacity(structureTier); }
    static std::int64_t maxTileHXCapacity(std::int64_t forTier);
    // The tier a stored tile reads with: limited to 1 ... 3 under a structure, 1 without one.
    static std::int64_t storedStructureTier(bool hasStructure, std::int64_t storedTier) {
        return hasStructure ? std::clamp<std::int64_t>(storedTier, 1, 3) : 1;
    }
    bool isNeglected() const { return turnsNeglected >= neglectThresholdTurns; }
    std::int64_t heightMultiplier() const;
    std::int64_t turnHXYield() const;
    std::int64_t hourlyHXYield() const { return turnHXYield(); }
    std::optional<std::string> siegeBadgeText() const;
    std::optional<std::string> neglectBadgeText() const;
    std::string displayTitle() const;

    // Without a limit the tile's own capacity applies; the engine passes its per-player capacity.
    bool isAtMaxCapacity(std::optional<std::int64_t> limit = std::nullopt) const;
    std::int64_t remainingCapacity(std::optional<std::int64_t> limit = std::nullopt) const;
    // The player who armed the trap sees it, and so do that player's allies.
    bool hasVisibleTrap(const std::string& forViewerID, bool isAllied) const;

    // Every hex nobody has stored is this wild tile; the same hex gives the same tile on every device.
    // The seed coordinate (the canonical global hex when known) replaces `at` in the hash.
    static HexTile generateWildTile(const HexCoordinate& at, std::optional<TerrainBiome> preferredBiome = std::nullopt,
                                    std::optional<HexCoordinate> globalSeedCoordinate = std::nullopt);
    // Sets the biome and re-derives the natural resources for it; nothing else changes.
    void applyClassifiedBiome(TerrainBiome biome, std::optional<HexCoordinate> globalSeedCoordinate = std::nullopt);
    static ResourceBundle generateResources(TerrainBiome forBiome, std::uint64_t hash);
    // The coordinate hash behind wild tiles (wrapping 64-bit arithmetic, logical shifts).
    static std::uint64_t wildTileHash(const HexCoordinate& coordinate);

    bool operator==(const HexTile&) const = default;
};

void to_json(Json& j, const HexTile& tile);
void from_json(const ParsedJson& j, HexTile& tile);

} // namespace tessavo
