#pragma once

// The flat wire forms of the action road: the body of the backend's action procedure, the string payload of
// the shard event that announces an applied action, and the two readings of the procedure's answer. All four
// are pure and safe to call from any thread.

#include "Engine/GameAction.h"
#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/CombatResolution.h"
#include "Models/HexShardID.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessavo {

// {"p_action_type", "p_player_id", "p_payload"}. The payload carries the case's own keys (coordinates as
// integer pairs, enumerations as raw texts, bundles as {"Wood", "Stone", "Water"}, absent optionals left out)
// and then "shardId" (the given shard, else the action's target, source or (0, 0)), "seqId" and "sequence"
// when a sequence is given, and "envelopeId" when an identifier is given.
Json actionToRPCPayload(const GameAction& action, std::optional<std::int64_t> sequence = std::nullopt,
                        std::optional<UUID> envelopeID = std::nullopt,
                        std::optional<HexShardID> shardID = std::nullopt,
                        std::optional<double> combatRoll = std::nullopt);

// The payload of the shard event recorded after the action was applied; every value is text.
std::map<std::string, std::string> eventPayload(const GameAction& action,
                                                const std::optional<CombatResolution>& resolution);

// The outcome of a tactical attack read from a procedure answer; none for any other action, or when the
// answer has no Boolean "attacker_won".
std::optional<CombatResolution> parseCombatResolution(const ParsedJson& answer, const GameAction& action);

// The member as a game integer: none when absent, not an integer, or beyond the integer limit of keyed forms.
std::optional<std::int64_t> integerMember(const ParsedJson& object, const char* key);

// Every scalar member of the answer as text; null, array and object members are left out.
std::map<std::string, std::string> stringifyJSONDictionary(const std::optional<ParsedJson>& answer);

} // namespace tessavo
