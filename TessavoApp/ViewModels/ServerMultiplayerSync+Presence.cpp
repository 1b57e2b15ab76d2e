// Keeping the player visibly online: a refresh of the player's row every minute while the game is in front, the
// pause and catch-up around the application's activity and the system's sleep.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Engine/GameWorldEngine.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/WorldHubPart.h"

#include <exception>

namespace tessavo {

namespace {

constexpr double presenceHeartbeatSeconds = 60;

} // namespace

void ServerMultiplayerSync::startPresenceHeartbeat() {
    if (presenceHeartbeat_) return;
    // The timer is the sync's own and goes with it.
    presenceHeartbeat_ = scheduler_.makeTimer([this, guard = lifeGuard()] {
        if (guard) touchLocalPlayerPresence();
    });
    // The first refresh a minute after the start.
    presenceHeartbeat_->start(presenceHeartbeatSeconds, true);
}

void ServerMultiplayerSync::applicationActivityChanged(bool isActive) {
    auto client = host_.serviceClient();
    client->setBackgroundPollingPaused(!isActive);
    if (isActive) launchSoon([](ServerMultiplayerSync& sync) { return sync.catchUpAfterBecomingActive(); });
}

QCoro::Task<> ServerMultiplayerSync::catchUpAfterBecomingActive() {
    const LifeGuard guard = lifeGuard();
    if (status_.isServerConnected() && !status_.isBackendResetInProgress()) {
        try {
            co_await pullPlayersAndShardTiles(host_.activeCanonicalShardID(), true, false);
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    if (worldHub_.isAppActiveForPresence() && !status_.isBackendResetInProgress()) {
        host_.ensureTurnTimerRunning();
        touchLocalPlayerPresence();
    }
}

void ServerMultiplayerSync::touchLocalPlayerPresence() {
    if (status_.isBackendResetInProgress() || !worldHub_.isAppActiveForPresence() || !status_.isServerConnected() ||
        !host_.hasRegisteredPlayerOnServer())
        return;
    PlayerRowValues values = standardPlayerRowValues(playerRowInputs());
    // A home being placed is cleared on the server, not kept.
    values.clearHomeCoordinate = host_.isPlacingHomeBase();
    values.diplomacyKarma = std::nullopt;
    launchSoon([generation = status_.bookkeeping().backendResetGeneration, values](ServerMultiplayerSync& sync) {
        return sync.runPresenceRefresh(generation, values);
    });
}

QCoro::Task<> ServerMultiplayerSync::runPresenceRefresh(std::int64_t generation, PlayerRowValues values) {
    const LifeGuard guard = lifeGuard();
    if (!isCurrentGeneration(generation)) co_return;
    if (!co_await confirmServerKnowsPlayer(values.id, generation)) co_return;
    try {
        auto client = host_.serviceClient();
        co_await upsertPlayerRow(*client, std::move(values));
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    status_.setPresenceRevision(status_.presenceRevision() + 1);
}

} // namespace tessavo
