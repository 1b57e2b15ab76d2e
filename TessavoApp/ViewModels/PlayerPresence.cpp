#include "ViewModels/PlayerPresence.h"

#include "Models/PlayerState.h"
#include "ViewModels/WorldReads.h"

namespace tessavo::presence {

namespace {

// Right after a pull the rows carry the server's view of that moment, not of now.
constexpr double recentPlayerPullSeconds = 5;

} // namespace

bool isOnline(bool isLocal, const std::optional<Date>& lastSeenAt, Date now) {
    return isLocal || PlayerState::isSeenOnline(lastSeenAt, now);
}

std::int64_t onlinePlayersCount(const WorldReads& world, Date now, Date lastPlayerPullDate) {
    const double sincePull = now.timeIntervalSince(lastPlayerPullDate);
    const Date reference = sincePull < recentPlayerPullSeconds ? lastPlayerPullDate : now;
    std::int64_t online = 0;
    for (const auto& [id, player] : world.players()) {
        if (id == WorldReads::localPlayerID || player.isAI || world.isRaiderFaction(id)) continue;
        if (PlayerState::isSeenOnline(player.lastSeenAt, reference)) ++online;
    }
    return online + 1;
}

} // namespace tessavo::presence
