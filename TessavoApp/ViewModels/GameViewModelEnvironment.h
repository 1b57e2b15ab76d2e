#pragma once

#include <functional>
#include <memory>

namespace tessavo {

class ApplicationLifecycle;
class Clock;
class DioramaAnimator;
class GameCenterService;
class GameFeedback;
class GameViewModel;
class LocalNotificationService;
class LocationService;
class MultiplayerSync;
class PointOfInterestProvider;
class RandomSource;
class Scheduler;
class SettingsStore;

// Everything the game view model takes from outside. The program uses the standard one; tests build their
// own over fakes and pass it in, and the screen tests install theirs as the standard one.
struct GameViewModelEnvironment {
    std::shared_ptr<SettingsStore> settings;
    // Timers and the uptime clock.
    std::shared_ptr<Scheduler> scheduler;
    // Wall-clock time: turns, saved times.
    std::shared_ptr<Clock> clock;
    // Identifiers of the view model's own records (command envelopes); the system's secure source when null.
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<LocationService> location;
    std::shared_ptr<PointOfInterestProvider> pointsOfInterest;
    std::shared_ptr<ApplicationLifecycle> lifecycle;
    std::shared_ptr<GameFeedback> feedback;
    std::function<std::unique_ptr<DioramaAnimator>()> makeAnimator;
    std::function<std::unique_ptr<MultiplayerSync>(GameViewModel&)> makeMultiplayerSync;
    LocalNotificationService* notificationService = nullptr;
    GameCenterService* gameCenter = nullptr;

    // The installed environment, else the desktop's: the user's settings, the system clock and timers, the
    // location service of the command line, the shared sound, haptics, notification and sign-in services,
    // the application's lifecycle and the backend connection.
    static GameViewModelEnvironment standard();
    // Replaces what standard() gives (screen tests); an empty function restores the desktop's.
    static void installStandard(std::function<GameViewModelEnvironment()> make);
};

} // namespace tessavo
