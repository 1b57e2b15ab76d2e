#include "ViewModels/PlayerPresence.h"

#include "Engine/GameWorldEngine.h"
#include "Models/PlayerState.h"

namespace tessavo::presence {

namespace {

// Right after a pull the rows carry the server's view of that moment, not of now.
constexpr double recentPlayerPullSeconds = 5;

} // namespace

bool isOnline(bool isLocal, const std::optional<Date>& lastSeenAt, Date now) {
    return isLocal || PlayerState::isSeenOnline(lastSeenAt, now);
}

std::int64_t onlinePlayersCount(const GameWorldEngine& engine, Date now, Date lastPlayerPullDate) {
    const double sincePull = now.timeIntervalSince(lastPlayerPullDate);
    const Date reference = sincePull < recentPlayerPullSeconds ? lastPlayerPullDate : now;
    std::int64_t online = 0;
    for (const auto& [id, player] : engine.players()) {
        if (id == GameWorldEngine::localPlayerID || player.isAI || engine.isRaiderFaction(id)) continue;
        if (PlayerState::isSeenOnline(player.lastSeenAt, reference)) ++online;
    }
    return online + 1;
}

} // namespace tessavo::presence
