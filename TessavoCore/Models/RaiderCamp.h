#pragma once

#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// A raider horde's camp on one hex.
struct RaiderCamp {
    UUID id;
    HexCoordinate coordinate;
    // At least 1 when made through the constructor; a stored value is read as it is.
    std::int64_t strengthHX = 1;
    std::optional<std::string> aggroTargetPlayerID;
    std::int64_t spawnedAtTick = 0;
    std::int64_t lastRaidTick = 0;
    bool isActive = true;

    RaiderCamp() = default;
    RaiderCamp(UUID id, HexCoordinate coordinate, std::int64_t strengthHX,
               std::optional<std::string> aggroTargetPlayerID, std::int64_t spawnedAtTick, std::int64_t lastRaidTick,
               bool isActive);

    bool operator==(const RaiderCamp&) const = default;
};

void to_json(Json& j, const RaiderCamp& camp);
void from_json(const ParsedJson& j, RaiderCamp& camp);

} // namespace tessavo
