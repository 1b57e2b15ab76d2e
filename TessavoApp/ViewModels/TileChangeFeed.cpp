/*
 * Remembers which hexes changed at each version, so a reader can catch up from the version it last
 * saw. Reports gather until a bump files them under its version; since() then merges the later
 * entries, or returns nothing when the feed does not reach back that far.
 */
#include "ViewModels/TileChangeFeed.h"

#include <cstddef>
#include <unordered_set>

namespace tessavo {

void TileChangeFeed::report(const WorldChange& change) {
    pendingReported_ = true;
    if (change.allTiles || change.diplomacy || change.playersBeyondReserves)
        pendingWhole_ = true;
    else
        pending_.insert(pending_.end(), change.changedCoordinates.begin(), change.changedCoordinates.end());
}

void TileChangeFeed::bump(std::int64_t version) {
    constexpr std::size_t feedLength = 64;
    // A bump with no report behind it counts as a change of everything.
    if (!pendingReported_ || pendingWhole_) {
        entries_.clear();
        from_ = version;
    } else {
        if (entries_.size() == feedLength) {
            // With versions 1 to 64 held, bump 65 drops 1: since(1) still answers, since(0) no
            // longer does.
            from_ = entries_.front().version;
            entries_.erase(entries_.begin());
        }
        entries_.push_back({version, std::move(pending_)});
    }
    pending_.clear();
    pendingReported_ = pendingWhole_ = false;
}

std::optional<std::vector<HexCoordinate>> TileChangeFeed::since(std::int64_t version, std::int64_t current) const {
    if (version < from_ || version > current) return std::nullopt;
    // Reported but not bumped yet: the caller has not seen it either way, and the next bump tells it.
    std::vector<HexCoordinate> hexes;
    // Keeps each hex once, in order of first change.
    std::unordered_set<HexCoordinate> seen;
    for (const auto& entry : entries_) {
        if (entry.version <= version) continue;
        for (const auto& hex : entry.hexes)
            if (seen.insert(hex).second) hexes.push_back(hex);
    }
    return hexes;
}

} // namespace tessavo
