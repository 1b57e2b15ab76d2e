#pragma once

// The saved world: the engine's persistent world with the map anchor of the moment, and its keyed form.

#include "Engine/WorldState.h"
#include "Foundation/Json.h"

#include <cstdint>

namespace tessavo {

struct GameWorldSnapshot : WorldState {
    double anchorLatitude = 0;
    double anchorLongitude = 0;

    // The turn counter under its second name (the keyed form writes both).
    std::int64_t currentTurnHour() const { return currentTurn; }
    void setCurrentTurnHour(std::int64_t turn) { currentTurn = turn; }

    bool operator==(const GameWorldSnapshot&) const = default;
};

void to_json(Json& j, const GameWorldSnapshot& snapshot);
// Clamps every tile's HX to its capacity while reading and credits the excess to the owner's reserve.
void from_json(const ParsedJson& j, GameWorldSnapshot& snapshot);

} // namespace tessavo
