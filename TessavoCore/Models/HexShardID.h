#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessavo {

// A regional shard: a 64 x 64 block of hexes, the unit of subscription and storage.
// Shard (Q, R) holds 64Q-32 <= q <= 64Q+31 and 64R-32 <= r <= 64R+31.
struct HexShardID {
    static constexpr std::int64_t shardSpan = 64;

    std::int64_t shardQ = 0;
    std::int64_t shardR = 0;

    // "shard:Q:R": also the realtime channel key and the backend's shard column.
    std::string description() const;
    std::string id() const { return description(); }

    // The shard and its eight neighbours, by column then row; the shard itself is the fifth.
    std::vector<HexShardID> neighborhoodShards() const;

    bool operator==(const HexShardID&) const = default;
};

void to_json(Json& j, const HexShardID& shard);
void from_json(const ParsedJson& j, HexShardID& shard);

} // namespace tessavo

template <>
struct std::hash<tessavo::HexShardID> {
    std::size_t operator()(const tessavo::HexShardID& s) const noexcept {
        return std::hash<tessavo::HexCoordinate>{}({s.shardQ, s.shardR});
    }
};
