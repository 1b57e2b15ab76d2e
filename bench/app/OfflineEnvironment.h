#pragma once

#include "Platform/ApplicationLifecycle.h"
#include "Platform/LocationService.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/MultiplayerSync.h"

#include <memory>

namespace tessavo {
class Clock;
class GameCenterService;
class LocalNotificationService;
}  // namespace tessavo

namespace tessavo::bench {

// A view model's surroundings for a benchmark: the given store, scheduler and clock, no location, no points of
// interest, and offline (the embedded mock backend starts empty in every process and takes a saved world for one
// the server no longer knows). The diorama animator runs on `animatorScheduler`.
inline GameViewModelEnvironment offlineEnvironment(std::shared_ptr<SettingsStore> settings,
                                                   std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Clock> clock,
                                                   std::shared_ptr<Scheduler> animatorScheduler,
                                                   LocalNotificationService* notifications,
                                                   GameCenterService* gameCenter) {
    GameViewModelEnvironment environment;
    environment.settings = std::move(settings);
    environment.scheduler = std::move(scheduler);
    environment.clock = std::move(clock);
    environment.location = std::make_shared<FakeLocationService>();
    environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
    environment.lifecycle = std::make_shared<ApplicationLifecycle>();
    environment.feedback = std::make_shared<RecordingGameFeedback>();
    environment.makeAnimator = [animatorScheduler = std::move(animatorScheduler)] {
        return std::make_unique<EngineDioramaAnimator>(animatorScheduler);
    };
    environment.makeMultiplayerSync = [](GameViewModel&) { return std::make_unique<OfflineMultiplayerSync>(); };
    environment.notificationService = notifications;
    environment.gameCenter = gameCenter;
    return environment;
}

}  // namespace tessavo::bench
