#pragma once

#include "Engine/GameAction.h"
#include "Foundation/Date.h"
#include "Foundation/UUID.h"
#include "Models/HexShardID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// One numbered command, as the dispatcher applies it and the backend receives it.
struct GameCommandEnvelope {
    UUID id;
    std::int64_t sequence = 0;
    Date timestamp;
    std::string playerID;
    HexShardID shardID;
    GameAction action;
    std::optional<double> combatRoll;

    bool operator==(const GameCommandEnvelope&) const = default;
};

void to_json(Json& j, const GameCommandEnvelope& envelope);
void from_json(const ParsedJson& j, GameCommandEnvelope& envelope);

} // namespace tessavo
