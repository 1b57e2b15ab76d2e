/*
 * Converts a shard event to and from JSON and hashes it. Both directions use the same keys, so a
 * key renamed in one must be renamed in the other.
 */
#include "Dispatch/RegionShardEvent.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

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

void from_json(const Json& j, RegionShardEvent& event) {
    // The values are positional and must follow the declaration order of RegionShardEvent. Braces
    // evaluate them left to right.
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

namespace {

// Mixes the running seed into each step, so the order of calls affects the result.
void combine(std::uint64_t& seed, std::size_t value) {
    seed = tessavo::hashing::splitMix64Finalize(seed ^ (static_cast<std::uint64_t>(value) + 0x9E3779B97F4A7C15ull));
}

} // namespace

std::size_t std::hash<tessavo::RegionShardEvent>::operator()(const tessavo::RegionShardEvent& event) const noexcept {
    std::uint64_t seed = 0;
    combine(seed, std::hash<tessavo::UUID>{}(event.id));
    combine(seed, std::hash<tessavo::Date>{}(event.timestamp));
    combine(seed, std::hash<tessavo::HexShardID>{}(event.shardID));
    combine(seed, event.affectedCoordinate ? std::hash<tessavo::HexCoordinate>{}(*event.affectedCoordinate) : 0);
    combine(seed, std::hash<std::string>{}(event.message));
    // An absent value still takes its turn, here with a fixed 1, so the number of steps stays the
    // same.
    combine(seed, event.eventType ? std::hash<std::string>{}(*event.eventType) : 1);
    if (event.payload) {
        for (const auto& [key, value] : *event.payload) {
            combine(seed, std::hash<std::string>{}(key));
            combine(seed, std::hash<std::string>{}(value));
        }
    }
    // Tells an absent payload, 0, from an empty one, 1; two entries give 3. The map iterates in
    // key order, so equal payloads hash alike.
    combine(seed, event.payload ? event.payload->size() + 1 : 0);
    return static_cast<std::size_t>(seed);
}
