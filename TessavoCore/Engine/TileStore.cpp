#include "Engine/TileStore.h"

#include "Engine/EngineSupport.h"

namespace tessavo {

TileStore::TileStore(Map& tiles) : tiles_(tiles) { reindex(); }

const HexTile* TileStore::find(const HexCoordinate& coordinate) const {
    const auto it = tiles_.find(coordinate);
    return it == tiles_.end() ? nullptr : &it->second;
}

const HexTile& TileStore::store(HexTile tile) {
    const auto it = tiles_.find(tile.coordinate);
    if (it == tiles_.end()) {
        const auto coordinate = tile.coordinate;
        index(coordinate, tile);
        trackFlags(coordinate, tile);
        return tiles_.emplace(coordinate, std::move(tile)).first->second;
    }
    const std::string* before = ownerOf(it->second);
    const std::string* after = ownerOf(tile);
    const bool sameOwner = (before == nullptr && after == nullptr) || (before && after && *before == *after);
    if (!sameOwner) {
        unindex(it->first, it->second);
        index(it->first, tile);
    }
    trackFlags(it->first, tile);
    it->second = std::move(tile);
    return it->second;
}

bool TileStore::erase(const HexCoordinate& coordinate) {
    const auto it = tiles_.find(coordinate);
    if (it == tiles_.end()) return false;
    unindex(it->first, it->second);
    shielded_.erase(it->first);
    besieged_.erase(it->first);
    tiles_.erase(it);
    return true;
}

void TileStore::clear() {
    tiles_.clear();
    byOwner_.clear();
    shielded_.clear();
    besieged_.clear();
}

void TileStore::assign(Map&& tiles) {
    tiles_ = std::move(tiles);
    reindex();
}

void TileStore::assign(const Map& tiles) {
    // A fresh copy rather than an assignment that reuses the old nodes: its nodes lie in the order the map
    // is walked in, which every later pass over the tiles (and the next snapshot) profits from.
    assign(Map(tiles));
}

void TileStore::reindex() {
    byOwner_.clear();
    shielded_.clear();
    besieged_.clear();
    for (const auto& [coordinate, tile] : tiles_) {
        index(coordinate, tile);
        if (tile.starterShieldTurns > 0) shielded_.insert(coordinate);
        if (tile.isUnderSiege) besieged_.insert(coordinate);
    }
}

const TileStore::OwnedSet* TileStore::ownedCoordinates(const std::string& playerID) const {
    const auto it = byOwner_.find(playerID);
    return it == byOwner_.end() ? nullptr : &it->second;
}

void TileStore::index(const HexCoordinate& key, const HexTile& tile) {
    if (const std::string* owner = ownerOf(tile)) byOwner_[*owner].insert(key);
}

void TileStore::trackFlags(const HexCoordinate& key, const HexTile& tile) {
    if (tile.starterShieldTurns > 0)
        shielded_.insert(key);
    else
        shielded_.erase(key);
    if (tile.isUnderSiege)
        besieged_.insert(key);
    else
        besieged_.erase(key);
}

void TileStore::unindex(const HexCoordinate& key, const HexTile& tile) {
    const std::string* owner = ownerOf(tile);
    if (!owner) return;
    const auto it = byOwner_.find(*owner);
    if (it == byOwner_.end()) return;
    it->second.erase(key);
    if (it->second.empty()) byOwner_.erase(it);
}

} // namespace tessavo
