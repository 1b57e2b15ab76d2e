/*
 * Builds a raider patrol from its parts and converts it to and from a JSON object. The patrol
 * refers to its camp by identifier alone, and nothing here checks that such a camp exists.
 * Encoding and decoding share their key names, which must change together.
 */
#include "Models/RaiderPatrol.h"

#include "Foundation/Keyed.h"

#include <algorithm>
#include <utility>

namespace tessavo {

// Strength is floored at 1, so -2 and 0 both become 1; decoding does not pass through here.
RaiderPatrol::RaiderPatrol(UUID id, UUID campID, HexCoordinate coordinate,
                           std::optional<HexCoordinate> targetCoordinate, std::int64_t strengthHX,
                           std::optional<std::string> targetPlayerID)
    : id(id), campID(campID), coordinate(coordinate), targetCoordinate(targetCoordinate),
      strengthHX(std::max<std::int64_t>(strengthHX, 1)), targetPlayerID(std::move(targetPlayerID)) {}

void to_json(Json& j, const RaiderPatrol& p) {
    j = Json::object();
    keyed::put(j, "id", p.id);
    keyed::put(j, "campID", p.campID);
    keyed::put(j, "coordinate", p.coordinate);
    keyed::putOptional(j, "targetCoordinate", p.targetCoordinate);
    keyed::put(j, "strengthHX", p.strengthHX);
    keyed::putOptional(j, "targetPlayerID", p.targetPlayerID);
}

// Assigns field by field, so a throwing read leaves p partly updated.
void from_json(const ParsedJson& j, RaiderPatrol& p) {
    p.id = keyed::required<UUID>(j, "id");
    p.campID = keyed::required<UUID>(j, "campID");
    p.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    p.targetCoordinate = keyed::optional<HexCoordinate>(j, "targetCoordinate");
    p.strengthHX = keyed::required<std::int64_t>(j, "strengthHX");
    p.targetPlayerID = keyed::optional<std::string>(j, "targetPlayerID");
}

} // namespace tessavo
