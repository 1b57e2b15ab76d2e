/*
 * Builds a raider camp from its parts and converts it to and from a JSON object. Construction
 * raises a low strength to 1, while decoding assigns straight to the fields and skips that step.
 * Both JSON functions spell out the same keys, so a key renamed in one must be renamed in the
 * other.
 */
#include "Models/RaiderCamp.h"

#include "Foundation/Keyed.h"

#include <algorithm>
#include <utility>

namespace tessavo {

// A strength of 0 or -5 becomes 1, and 7 stays 7. The parameters hide the members of the same
// name, so code added to the body would see the moved-from player identifier.
RaiderCamp::RaiderCamp(UUID id, HexCoordinate coordinate, std::int64_t strengthHX,
                       std::optional<std::string> aggroTargetPlayerID, std::int64_t spawnedAtTick,
                       std::int64_t lastRaidTick, bool isActive)
    : id(id), coordinate(coordinate), strengthHX(std::max<std::int64_t>(strengthHX, 1)),
      aggroTargetPlayerID(std::move(aggroTargetPlayerID)), spawnedAtTick(spawnedAtTick), lastRaidTick(lastRaidTick),
      isActive(isActive) {}

void to_json(Json& j, const RaiderCamp& c) {
    j = Json::object();
    keyed::put(j, "id", c.id);
    keyed::put(j, "coordinate", c.coordinate);
    keyed::put(j, "strengthHX", c.strengthHX);
    keyed::putOptional(j, "aggroTargetPlayerID", c.aggroTargetPlayerID);
    keyed::put(j, "spawnedAtTick", c.spawnedAtTick);
    keyed::put(j, "lastRaidTick", c.lastRaidTick);
    keyed::put(j, "isActive", c.isActive);
}

// Fields are filled one by one: a read that throws midway leaves c part new, part old.
void from_json(const ParsedJson& j, RaiderCamp& c) {
    c.id = keyed::required<UUID>(j, "id");
    c.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    c.strengthHX = keyed::required<std::int64_t>(j, "strengthHX");
    c.aggroTargetPlayerID = keyed::optional<std::string>(j, "aggroTargetPlayerID");
    c.spawnedAtTick = keyed::required<std::int64_t>(j, "spawnedAtTick");
    c.lastRaidTick = keyed::required<std::int64_t>(j, "lastRaidTick");
    c.isActive = keyed::required<bool>(j, "isActive");
}

} // namespace tessavo
