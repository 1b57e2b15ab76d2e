/*
 * Converts a shard feed event to and from JSON and hashes it for use in unordered containers. The
 * hash mixes in the same fields that equality compares, so equal events get equal hashes. A field
 * added to the struct needs a place in the encoder, the decoder and the hash.
 */
#include "Models/RegionShardEvent.h"

#include "Foundation/HashCombine.h"
#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const RegionShardEvent& event) {
    j = Json::object();
    keyed::put(j, "id", event.id);
    keyed::put(j, "timestamp", event.timestamp);
    keyed::put(j, "shardID", event.shardID);
    keyed::putOptional(j, "affectedCoordinate", event.affectedCoordinate);
    keyed::put(j, "message", event.message);
    keyed::putOptional(j, "eventType", event.eventType);
    keyed::putOptional(j, "payload", event.payload);
}

void from_json(const ParsedJson& j, RegionShardEvent& event) {
    // The values follow the order in which the struct declares its members. The new event is
    // complete before it is assigned, so a throwing read leaves the old one untouched.
    event = RegionShardEvent{
        keyed::required<UUID>(j, "id"),
        keyed::required<Date>(j, "timestamp"),
        keyed::required<HexShardID>(j, "shardID"),
        keyed::optional<HexCoordinate>(j, "affectedCoordinate"),
        keyed::required<std::string>(j, "message"),
        keyed::optional<std::string>(j, "eventType"),
        keyed::optional<std::map<std::string, std::string>>(j, "payload"),
    };
}

} // namespace tessavo

std::size_t std::hash<tessavo::RegionShardEvent>::operator()(const tessavo::RegionShardEvent& event) const noexcept {
    using namespace tessavo::hashing;
    std::uint64_t seed = 0;
    combineValue(seed, event.id);
    combineValue(seed, event.timestamp);
    combineValue(seed, event.shardID);
    combineValue(seed, event.affectedCoordinate);
    combineValue(seed, event.message);
    combineValue(seed, event.eventType);
    // An absent payload mixes in 0 and an empty one 1, which keeps the two apart.
    combine(seed, event.payload ? event.payload->size() + 1 : 0);
    if (event.payload) {
        // The map iterates in key order, so the order of insertion does not affect the hash.
        for (const auto& [key, value] : *event.payload) {
            combineValue(seed, key);
            combineValue(seed, value);
        }
    }
    return static_cast<std::size_t>(seed);
}
