#pragma once

#include "Foundation/Json.h"
#include "Models/CombatResolution.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessavo {

// The backend's answer to one envelope.
struct ActionDispatchAck {
    std::optional<std::int64_t> sequence;
    bool accepted = false;
    std::string actionType;
    std::optional<CombatResolution> combatResolution;
    std::optional<std::string> errorMessage;
    bool idempotentReplay = false;
    // "fallback": "local" marks an answer produced by applying the command locally.
    std::map<std::string, std::string> serverPayload;

    bool operator==(const ActionDispatchAck&) const = default;
};

void to_json(Json& j, const ActionDispatchAck& ack);
void from_json(const ParsedJson& j, ActionDispatchAck& ack);

} // namespace tessavo
