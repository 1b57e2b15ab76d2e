#include "Models/HexShardID.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

namespace tessavo {

std::string HexShardID::description() const {
    return "shard:" + std::to_string(shardQ) + ":" + std::to_string(shardR);
}

std::vector<HexShardID> HexShardID::neighborhoodShards() const {
    std::vector<HexShardID> out;
    out.reserve(9);
    for (std::int64_t dq = -1; dq <= 1; ++dq)
        for (std::int64_t dr = -1; dr <= 1; ++dr) out.push_back({shardQ + dq, shardR + dr});
    return out;
}

// Floor division, so negative coordinates go down: q = -33 lies in column -1, q = -32 in column 0. The half
// span is added to the remainder rather than to the coordinate, so no coordinate can overflow.
HexShardID HexCoordinate::shardID() const {
    constexpr std::int64_t span = HexShardID::shardSpan;
    const auto column = [](std::int64_t c) { return floorDiv(c, span) + (floorMod(c, span) >= span / 2 ? 1 : 0); };
    return {column(q), column(r)};
}

void to_json(Json& j, const HexShardID& shard) {
    j = Json::object();
    j["shardQ"] = shard.shardQ;
    j["shardR"] = shard.shardR;
}

void from_json(const ParsedJson& j, HexShardID& shard) {
    shard.shardQ = keyed::required<std::int64_t>(j, "shardQ");
    shard.shardR = keyed::required<std::int64_t>(j, "shardR");
}

} // namespace tessavo
