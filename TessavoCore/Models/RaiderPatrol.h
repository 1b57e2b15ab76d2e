#pragma once

#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// A patrol sent out from a raider camp.
struct RaiderPatrol {
    UUID id;
    UUID campID;
    HexCoordinate coordinate;
    std::optional<HexCoordinate> targetCoordinate;
    // At least 1 when made through the constructor; a stored value is read as it is.
    std::int64_t strengthHX = 1;
    std::optional<std::string> targetPlayerID;

    RaiderPatrol() = default;
    RaiderPatrol(UUID id, UUID campID, HexCoordinate coordinate, std::optional<HexCoordinate> targetCoordinate,
                 std::int64_t strengthHX, std::optional<std::string> targetPlayerID);

    bool operator==(const RaiderPatrol&) const = default;
};

void to_json(Json& j, const RaiderPatrol& patrol);
void from_json(const ParsedJson& j, RaiderPatrol& patrol);

} // namespace tessavo
