/*
 * Writes a numbered command as a JSON object and rebuilds it from the same keys.
 */
#include "Dispatch/GameCommandEnvelope.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const GameCommandEnvelope& envelope) {
    j = Json::object();
    keyed::put(j, "id", envelope.id);
    keyed::put(j, "sequence", envelope.sequence);
    keyed::put(j, "timestamp", envelope.timestamp);
    keyed::put(j, "playerID", envelope.playerID);
    keyed::put(j, "shardID", envelope.shardID);
    keyed::put(j, "action", envelope.action);
    // The one field that may be absent, so from_json reads it with the matching optional call.
    keyed::putOptional(j, "combatRoll", envelope.combatRoll);
}

void from_json(const ParsedJson& j, GameCommandEnvelope& envelope) {
    // Values are matched by position, so their order must follow the struct's field declarations.
    envelope = GameCommandEnvelope{
        keyed::required<UUID>(j, "id"),
        keyed::required<std::int64_t>(j, "sequence"),
        keyed::required<Date>(j, "timestamp"),
        keyed::required<std::string>(j, "playerID"),
        keyed::required<HexShardID>(j, "shardID"),
        keyed::required<GameAction>(j, "action"),
        keyed::optional<double>(j, "combatRoll"),
    };
}

} // namespace tessavo
