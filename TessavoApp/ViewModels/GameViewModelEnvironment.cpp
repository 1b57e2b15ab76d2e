/*
 * Assembles the set of services and factories that a game view model runs on. A caller asking for
 * the standard environment gets the result of an installed factory if there is one, otherwise the
 * desktop wiring built here. Installing affects only later requests, so it must happen before the
 * first environment that should use it is requested.
 */
#include "ViewModels/GameViewModelEnvironment.h"

#include "Foundation/Clock.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/LocationService.h"
#include "Platform/PointOfInterestProvider.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/Audio/AudioService.h"
#include "Services/GameCenterService.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "Services/LocalNotificationService.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/ServerMultiplayerSync.h"

namespace tessavo {

namespace {

// Function-local storage is constructed on first use, so a factory can be installed even during
// another translation unit's static initialization.
std::function<GameViewModelEnvironment()>& installedFactory() {
    static std::function<GameViewModelEnvironment()> factory;
    return factory;
}

GameViewModelEnvironment desktopEnvironment() {
    GameViewModelEnvironment environment;
    environment.settings = SettingsStore::standard();
    environment.scheduler = Scheduler::system();
    environment.clock = SystemClock::shared();
    environment.location = LocationService::shared();
    environment.pointsOfInterest = std::make_shared<NoPointsOfInterestProvider>();
    environment.lifecycle = ApplicationLifecycle::system();
    environment.feedback = std::make_shared<ServiceGameFeedback>(AudioService::shared(), TactileFeedbackService::shared());
    // The scheduler is captured by value because the local environment is gone when this runs;
    // reassigning the scheduler field later does not change what animators receive.
    environment.makeAnimator = [scheduler = environment.scheduler] {
        return std::make_unique<EngineDioramaAnimator>(scheduler);
    };
    // The view model arrives as an argument because the environment is built without one.
    environment.makeMultiplayerSync = [](GameViewModel& viewModel) {
        return std::make_unique<ServerMultiplayerSync>(viewModel.syncSurroundings());
    };
    environment.notificationService = &LocalNotificationService::shared();
    environment.gameCenter = &GameCenterService::shared();
    return environment;
}

} // namespace

GameViewModelEnvironment GameViewModelEnvironment::standard() {
    // An empty std::function tests false and selects the desktop wiring. The factory runs again on
    // each call; its result is not cached here.
    if (const auto& factory = installedFactory()) return factory();
    return desktopEnvironment();
}

// Replaces any earlier factory; passing an empty function restores the desktop default.
void GameViewModelEnvironment::installStandard(std::function<GameViewModelEnvironment()> make) {
    installedFactory() = std::move(make);
}

} // namespace tessavo
