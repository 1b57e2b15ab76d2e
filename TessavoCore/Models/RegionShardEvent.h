#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"

#include <map>
#include <optional>
#include <string>

namespace tessavo {

// One event of a regional shard's feed.
struct RegionShardEvent {
    UUID id;
    Date timestamp;
    HexShardID shardID;
    std::optional<HexCoordinate> affectedCoordinate;
    std::string message;
    // Machine-readable kind, e.g. "shardSyncTick" or the action type name of an announced command.
    std::optional<std::string> eventType;
    std::optional<std::map<std::string, std::string>> payload;

    bool operator==(const RegionShardEvent&) const = default;
};

void to_json(Json& j, const RegionShardEvent& event);
void from_json(const ParsedJson& j, RegionShardEvent& event);

} // namespace tessavo

template <>
struct std::hash<tessavo::RegionShardEvent> {
    std::size_t operator()(const tessavo::RegionShardEvent& event) const noexcept;
};
