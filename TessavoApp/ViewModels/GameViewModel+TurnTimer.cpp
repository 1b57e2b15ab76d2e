// The real-time turn clock and the application's activity that starts and stops it.

#include "ViewModels/GameViewModel.h"

#include "Platform/ApplicationLifecycle.h"
#include "Platform/MainThread.h"
#include "Platform/Scheduler.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"

#include <QPointer>

namespace tessavo {

void GameViewModel::startRealTimeTurnTimer() {
    stopRealTimeTurnTimer();
    QPointer<GameViewModel> self(this);
    // Each firing queues the tick, so a tick that waits while the application leaves the front finds it
    // inactive and does nothing.
    turnCheckTimer_ = environment_.scheduler->makeTimer([self] {
        postToMainThread([self] {
            if (self) self->runTurnTick();
        });
    });
    turnCheckTimer_->start(turnCheckIntervalSeconds, true);
}

void GameViewModel::stopRealTimeTurnTimer() { turnCheckTimer_.reset(); }

bool GameViewModel::isTurnTimerRunning() const { return turnCheckTimer_ != nullptr; }

void GameViewModel::runTurnTick() {
    if (!worldHub_->isAppActiveForPresence() || isPlacingHomeBase_) return;
    const std::int64_t reserveBefore = localPlayer().hxBalance;
    const std::int64_t turns = engine_->processElapsedTurns(now());
    if (turns == 0) return;

    const PlayerState player = localPlayer();
    const std::int64_t gain = player.hxBalance - reserveBefore;
    if (gain < 1) {
        feedback().perform(FeedbackCue::playTurnTick);
        feedback().perform(FeedbackCue::triggerTurnTick);
    } else {
        actionDispatcher_.recordPresentationEvent(GamePresentationEvent::YieldStreamed{
            player.homeBaseCoordinate, GameWorldEngine::localPlayerID, gain, ResourceBundle::zero()});
        setStatusBanner("New turn · +" + std::to_string(gain) + " HX");
    }
    bumpStateVersion();
    saveWorldSnapshot();
    multiplayerSync_->syncTurnAdvanceToServer();
}

void GameViewModel::installLifecycleObservers() {
    if (!environment_.lifecycle) return;
    ApplicationLifecycle* lifecycle = environment_.lifecycle.get();
    connect(lifecycle, &ApplicationLifecycle::willResignActive, this, &GameViewModel::applicationDidResignOrSleep);
    connect(lifecycle, &ApplicationLifecycle::willSleep, this, &GameViewModel::applicationDidResignOrSleep);
    // The world asked to be saved is written before the system sleeps (a sleep may end in a power loss), and
    // starts being written when the game leaves the front.
    connect(lifecycle, &ApplicationLifecycle::willSleep, this, &GameViewModel::flushWorldSave);
    connect(lifecycle, &ApplicationLifecycle::willResignActive, this, [this] { storage_->startWorldSave(); });
    connect(lifecycle, &ApplicationLifecycle::didBecomeActive, this,
            &GameViewModel::applicationDidBecomeActiveOrWake);
    // Waking behind another application's window is not coming back to the game.
    connect(lifecycle, &ApplicationLifecycle::didWake, this, [this, lifecycle] {
        if (lifecycle->isActive()) applicationDidBecomeActiveOrWake();
    });
}

void GameViewModel::applicationDidResignOrSleep() {
    worldHub_->setIsAppActiveForPresence(false);
    multiplayerSync_->applicationActivityChanged(false);
    stopRealTimeTurnTimer();
}

void GameViewModel::applicationDidBecomeActiveOrWake() {
    worldHub_->setIsAppActiveForPresence(true);
    multiplayerSync_->applicationActivityChanged(true);
    if (!turnCheckTimer_) startRealTimeTurnTimer();
}

} // namespace tessavo
