#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tessavo {

// The drawing order of the visible tiles as the map's hit test needs it, kept for one state of the world.
class VisibleHexIndex {
public:
    // Position in the drawing order, HX, and whether the tile is wild.
    struct Entry {
        std::size_t order = 0;
        std::int64_t hx = 0;
        bool isWild = true;
    };
    // What a state of the world is told by: the state version, placing or not, and the engine's stored tiles.
    struct Stamp {
        std::int64_t stateVersion = -1;
        bool isPlacingHomeBase = false;
        std::size_t storedTileCount = 0;
        bool operator==(const Stamp&) const = default;
    };

    bool isCurrent(const Stamp& stamp) const { return stamp_ == stamp; }
    // Indexes `drawn`, back to front, for `stamp`.
    void rebuild(const Stamp& stamp, const std::vector<HexTile>& drawn) {
        stamp_ = stamp;
        entries_.clear();
        entries_.reserve(drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            entries_.emplace(drawn[i].coordinate, Entry{i, drawn[i].hx, drawn[i].ownership.isWild()});
    }
    bool contains(const HexCoordinate& hex) const { return entries_.count(hex) != 0; }
    const Entry* find(const HexCoordinate& hex) const {
        const auto found = entries_.find(hex);
        return found == entries_.end() ? nullptr : &found->second;
    }

private:
    Stamp stamp_;
    std::unordered_map<HexCoordinate, Entry> entries_;
};

} // namespace tessavo
