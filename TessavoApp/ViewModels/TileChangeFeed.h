#pragma once

#include "Models/HexCoordinate.h"
#include "ViewModels/WorldChange.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavo {

// The hexes the engine reported written, per bump of the view model's state version, for the latest bumps: a
// screen that drew an earlier version redraws only those hexes. Main thread only.
class TileChangeFeed {
public:
    // What the engine reported since the last bump; a change beyond single tiles makes the next bump whole.
    void report(const WorldChange& change);
    // Closes what was reported under `version`, the new state version; a bump nothing reported, or a whole
    // one, tells no hexes and starts the feed over.
    void bump(std::int64_t version);
    // The hexes written after `version` (each once) when the feed still reaches back to it and `version` is no
    // later than `current`; none otherwise.
    std::optional<std::vector<HexCoordinate>> since(std::int64_t version, std::int64_t current) const;

private:
    struct Entry {
        std::int64_t version = 0;
        std::vector<HexCoordinate> hexes;
    };
    std::vector<Entry> entries_;
    std::int64_t from_ = 0;
    std::vector<HexCoordinate> pending_;
    bool pendingReported_ = false;
    bool pendingWhole_ = false;
};

} // namespace tessavo
