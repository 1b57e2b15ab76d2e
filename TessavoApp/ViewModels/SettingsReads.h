#pragma once

#include "Foundation/Date.h"
#include "Models/PlayerState.h"
#include "Models/ResourceBundle.h"
#include "Services/AppThemeMode.h"
#include "ViewModels/DisplayNameAvailabilityStatus.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace tessavo {

enum class FeedbackCue;
class GameCenterService;
class Timer;

// What the settings sheet, the privacy sheet and the display-name prompt read beyond the camera and privacy
// parts: the app's look, the local player and their standing, developer mode and the name prompt.
class SettingsReads {
public:
    virtual ~SettingsReads() = default;

    // Each runs `changed` (in `context`) whenever those answers may differ.
    // The world, the local player, the names shown.
    virtual std::vector<QMetaObject::Connection> observePlayer(QObject* context, std::function<void()> changed) = 0;
    // The theme and the map's resource icons.
    virtual std::vector<QMetaObject::Connection> observeAppearance(QObject* context,
                                                                   std::function<void()> changed) = 0;
    virtual std::vector<QMetaObject::Connection> observeDeveloperMode(QObject* context,
                                                                      std::function<void()> changed) = 0;
    // Whether the name prompt may close.
    virtual std::vector<QMetaObject::Connection> observeNamePrompt(QObject* context,
                                                                   std::function<void()> changed) = 0;

    virtual AppThemeMode appTheme() const = 0;
    // None: the system's.
    virtual std::optional<ColorScheme> colorSchemePreference() const = 0;
    virtual bool showsMapResourceIcons() const = 0;
    virtual bool developerModeUnlocked() const = 0;
    virtual Date currentTime() const = 0;

    virtual PlayerState localPlayerState() const = 0;
    virtual std::string playerName() const = 0;
    virtual std::string localFactionColor() const = 0;
    virtual std::string localAvatarColor() const = 0;
    virtual std::size_t localOwnedTileCount() const = 0;
    virtual ResourceBundle playerResources() const = 0;
    virtual std::int64_t localTurnIncome() const = 0;

    // ---- The display-name prompt ----
    virtual bool canDismissNamePrompt() const = 0;
    virtual GameCenterService& gameService() const = 0;
    virtual std::string suggestedDisplayName() const = 0;
    virtual QCoro::Task<DisplayNameAvailabilityStatus> checkNameAvailability(std::string name) = 0;
};

// What the settings sheet, the privacy sheet and the display-name prompt change beyond the camera and privacy
// parts; sounds and haptics; the screens' timers.
class SettingsCommands {
public:
    virtual ~SettingsCommands() = default;

    virtual void playCue(FeedbackCue cue) = 0;
    virtual std::unique_ptr<Timer> makeTimer(std::function<void()> fire) = 0;

    virtual void chooseTheme(AppThemeMode mode) = 0;
    virtual void showMapResourceIcons(bool shows) = 0;
    virtual void closeSettingsSheet() = 0;
    // The banner clears itself after the usual delay.
    virtual void showStatus(const std::string& text) = 0;
    virtual void unlockDeveloperTools() = 0;
    virtual void fastForwardTurn() = 0;
    virtual void grantReserveHX(int amount) = 0;
    virtual void simulateStride() = 0;
    virtual void spawnRival() = 0;
    virtual void spawnRaider() = 0;
    virtual void clearLocalPlayerData() = 0;
    virtual void resetServerWorld() = 0;
    virtual void renamePlayer() = 0;
    virtual void chooseFactionColor(const QString& hex) = 0;
    // None: the avatar matches the region again.
    virtual void chooseAvatarColor(const std::optional<std::string>& hex) = 0;

    // ---- The display-name prompt ----
    virtual QCoro::Task<DisplayNameAvailabilityStatus> confirmDisplayName(std::string name) = 0;
    virtual void closeNamePrompt() = 0;
};

} // namespace tessavo
