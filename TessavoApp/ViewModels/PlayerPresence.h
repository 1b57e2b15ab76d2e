#pragma once

// Who counts as online, for the view model and every screen that shows it.

#include "Foundation/Date.h"

#include <cstdint>
#include <optional>

namespace tessavo {

class WorldReads;

namespace presence {

// The local player always; anyone else seen at most the online window before `now`.
bool isOnline(bool isLocal, const std::optional<Date>& lastSeenAt, Date now);

// The local player plus every human, non-raider player seen at most 180 seconds before the reference time
// (the start of the latest player pull when it began less than 5 seconds ago, else now).
std::int64_t onlinePlayersCount(const WorldReads& world, Date now, Date lastPlayerPullDate);

} // namespace presence

} // namespace tessavo
