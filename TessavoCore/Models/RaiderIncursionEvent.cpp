/*
 * Converts a raider feed entry to and from a JSON object, with the same six keys in both
 * directions. Decoding overwrites an existing event in place.
 */
#include "Models/RaiderIncursionEvent.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const RaiderIncursionEvent& e) {
    j = Json::object();
    keyed::put(j, "id", e.id);
    keyed::put(j, "kind", e.kind);
    keyed::put(j, "coordinate", e.coordinate);
    keyed::putOptional(j, "affectedPlayerID", e.affectedPlayerID);
    keyed::put(j, "hxDelta", e.hxDelta);
    keyed::put(j, "timestamp", e.timestamp);
}

// The affected player is read as optional, the other five fields as required. If a read throws,
// the fields before it already hold new values.
void from_json(const ParsedJson& j, RaiderIncursionEvent& e) {
    e.id = keyed::required<UUID>(j, "id");
    e.kind = keyed::required<RaiderIncursionKind>(j, "kind");
    e.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    e.affectedPlayerID = keyed::optional<std::string>(j, "affectedPlayerID");
    e.hxDelta = keyed::required<std::int64_t>(j, "hxDelta");
    e.timestamp = keyed::required<Date>(j, "timestamp");
}

} // namespace tessavo
