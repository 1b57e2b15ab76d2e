/*
 * Converts the backend's answer to a dispatched command to and from JSON, with the optional fields
 * handled apart from those that must be present.
 */
#include "Dispatch/ActionDispatchAck.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const ActionDispatchAck& ack) {
    j = Json::object();
    keyed::putOptional(j, "sequence", ack.sequence);
    keyed::put(j, "accepted", ack.accepted);
    keyed::put(j, "actionType", ack.actionType);
    keyed::putOptional(j, "combatResolution", ack.combatResolution);
    keyed::putOptional(j, "errorMessage", ack.errorMessage);
    keyed::put(j, "idempotentReplay", ack.idempotentReplay);
    keyed::put(j, "serverPayload", ack.serverPayload);
}

void from_json(const ParsedJson& j, ActionDispatchAck& ack) {
    // The values are matched to the struct's fields by position, so this order must follow the
    // declaration. All are decoded before the assignment, so a failure leaves ack unchanged.
    ack = ActionDispatchAck{
        keyed::optional<std::int64_t>(j, "sequence"),
        keyed::required<bool>(j, "accepted"),
        keyed::required<std::string>(j, "actionType"),
        keyed::optional<CombatResolution>(j, "combatResolution"),
        keyed::optional<std::string>(j, "errorMessage"),
        keyed::required<bool>(j, "idempotentReplay"),
        keyed::required<std::map<std::string, std::string>>(j, "serverPayload"),
    };
}

} // namespace tessavo
