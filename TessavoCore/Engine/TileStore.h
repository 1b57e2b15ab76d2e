#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>

namespace tessavo {

// The indexes over the engine's tiles (coordinates by owner, shielded and besieged tiles). The map belongs
// to the world; every write to it goes through this type, so the indexes cannot drift from the tiles, except
// that whoever replaces the map as a whole calls reindex(). Lists by owner come out ordered by q, then r.
class TileStore {
public:
    using Map = std::unordered_map<HexCoordinate, HexTile>;
    using OwnedSet = std::set<HexCoordinate>;

    // Indexes `tiles`, which must outlive the store.
    explicit TileStore(Map& tiles);
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;

    const Map& all() const { return tiles_; }
    std::size_t size() const { return tiles_.size(); }
    bool empty() const { return tiles_.empty(); }
    bool contains(const HexCoordinate& coordinate) const { return tiles_.count(coordinate) != 0; }

    // The stored tile, or nullptr. The pointer stays valid until that tile is erased or the store cleared.
    const HexTile* find(const HexCoordinate& coordinate) const;

    // Stores the tile under its own coordinate, replacing what was there; returns the stored tile.
    const HexTile& store(HexTile tile);
    bool erase(const HexCoordinate& coordinate);
    void clear();
    void assign(Map&& tiles);
    void assign(const Map& tiles);
    // Rebuilds the indexes after the map was replaced as a whole.
    void reindex();
    // Room for `count` tiles in all, so that adding many at once rehashes at most once.
    void reserve(std::size_t count) { tiles_.reserve(count); }

    // The coordinates owned by exactly this id, ascending by q then r; nullptr when it owns none.
    const OwnedSet* ownedCoordinates(const std::string& playerID) const;
    const std::unordered_map<std::string, OwnedSet>& ownersIndex() const { return byOwner_; }
    // The tiles with a starter shield left, and those under siege, ascending by q then r.
    const OwnedSet& shieldedCoordinates() const { return shielded_; }
    const OwnedSet& besiegedCoordinates() const { return besieged_; }

private:
    void unindex(const HexCoordinate& key, const HexTile& tile);
    void index(const HexCoordinate& key, const HexTile& tile);
    void trackFlags(const HexCoordinate& key, const HexTile& tile);
    Map& tiles_;
    std::unordered_map<std::string, OwnedSet> byOwner_;
    OwnedSet shielded_;
    OwnedSet besieged_;
};

} // namespace tessavo
