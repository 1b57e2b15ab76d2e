// Keeping the player visibly online: a refresh of the player's row every minute while the game is in front, the
// pause and catch-up around the application's activity and the system's sleep.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Engine/GameWorldEngine.h"
#include "ViewModels/GameViewModel.h"

#include <exception>

namespace tessavo {

namespace {

// Refreshes the player's row on a repeating timer and catches up when the application comes to the
// front. Timer ticks and the catch-up meet in one method, which checks that a refresh is allowed,
// takes the row values at that moment and launches the upsert as a task. The tasks can outlive the
// view model or a backend reset, so they carry a weak pointer and the reset generation and check
// them around their waits. Network errors end quietly here, and the next tick tries again.
constexpr double presenceHeartbeatSeconds = 60;

} // namespace

void ServerMultiplayerSync::startPresenceHeartbeat() {
    // A second start keeps the running timer, so the next refresh is not pushed back.
    if (presenceHeartbeat_) return;
    QPointer<GameViewModel> guard(&viewModel_);
    presenceHeartbeat_ = viewModel_.environment().scheduler->makeTimer([guard] {
        if (!guard) return;
        // The sync is looked up through the view model at each tick, not captured. If another kind
        // of sync is in place by then, the cast gives null and the tick does nothing.
        if (auto* sync = dynamic_cast<ServerMultiplayerSync*>(&guard->multiplayerSync()))
            sync->touchLocalPlayerPresence();
    });
    // The first refresh a minute after the start.
    presenceHeartbeat_->start(presenceHeartbeatSeconds, true);
}

void ServerMultiplayerSync::applicationActivityChanged(bool isActive) {
    auto client = viewModel_.serviceClient();
    client->setBackgroundPollingPaused(!isActive);
    if (isActive) launchSoon([](ServerMultiplayerSync& sync) { return sync.catchUpAfterBecomingActive(); });
}

QCoro::Task<> ServerMultiplayerSync::catchUpAfterBecomingActive() {
    GameViewModel& vm = viewModel_;
    QPointer<GameViewModel> guard(&vm);
    // A failed pull is swallowed so that the turn timer and the presence refresh below still get
    // their turn.
    if (status_.isServerConnected() && !status_.isBackendResetInProgress()) {
        try {
            co_await pullPlayersAndShardTiles(vm.activeCanonicalShardID(), true, false);
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    // Asked only after the pull, because the application may have left the front or a reset may
    // have begun during the wait.
    if (vm.worldHub().isAppActiveForPresence() && !status_.isBackendResetInProgress()) {
        if (!vm.isTurnTimerRunning()) vm.startRealTimeTurnTimer();
        touchLocalPlayerPresence();
    }
}

void ServerMultiplayerSync::touchLocalPlayerPresence() {
    GameViewModel& vm = viewModel_;
    if (status_.isBackendResetInProgress() || !vm.worldHub().isAppActiveForPresence() || !status_.isServerConnected() ||
        !vm.hasRegisteredPlayerOnServer())
        return;
    PlayerRowValues values = standardPlayerRowValues(playerRowInputs());
    // A home being placed is cleared on the server, not kept.
    values.clearHomeCoordinate = vm.isPlacingHomeBase();
    values.diplomacyKarma = std::nullopt;
    // Values and generation are copied into the task. A reset that begins before the task runs
    // changes the generation, and the task then stops without writing the old row.
    launchSoon([generation = status_.bookkeeping().backendResetGeneration, values](ServerMultiplayerSync& sync) {
        return sync.runPresenceRefresh(generation, values);
    });
}

QCoro::Task<> ServerMultiplayerSync::runPresenceRefresh(std::int64_t generation, PlayerRowValues values) {
    GameViewModel& vm = viewModel_;
    QPointer<GameViewModel> guard(&vm);
    if (!isCurrentGeneration(generation)) co_return;
    if (!co_await confirmServerKnowsPlayer(values.id, generation)) co_return;
    try {
        auto client = vm.serviceClient();
        co_await upsertPlayerRow(*client, std::move(values));
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    // Reached when the upsert threw as well, so the revision counts finished attempts and not
    // successes.
    status_.setPresenceRevision(status_.presenceRevision() + 1);
}

} // namespace tessavo
