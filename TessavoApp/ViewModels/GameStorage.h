#pragma once

#include "Engine/GameWorldSnapshot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavo {

class Clock;
class Scheduler;
class SettingsStore;
class WorldSaver;

// The keys the player's data is stored under. The game view model takes them as its own names
// (GameViewModel::savedWorldSnapshotKey).
struct SavedDataKeys {
    static constexpr const char* playerDisplayNameDefaultsKey = "tessavo.player.displayName.v1";
    static constexpr const char* provisionalDisplayNameDefaultsKey = "tessavo.player.provisionalDisplayName.v1";
    static constexpr const char* themeModeDefaultsKey = "tessavo.settings.themeMode";
    static constexpr const char* savedWorldSnapshotKey = "tessavo.savedWorldSnapshot.v4";
    static constexpr const char* previousSavedWorldSnapshotKey = "tessavo.savedWorldSnapshot.v3";
    // Saved data that could not be read is kept for inspection under its key followed by this and the time.
    static constexpr const char* unreadableKeySuffix = ".unreadable.";
    // A readable world that a server's answer was about to wipe is kept under its key followed by this.
    static constexpr const char* keptAsideKeySuffix = ".keptAside.";
    static constexpr const char* factionColorDefaultsKey = "tessavo.customization.factionColor.v1";
    static constexpr const char* avatarColorDefaultsKey = "tessavo.customization.avatarColor.v1";
    static constexpr const char* baseDeviceUUIDDefaultsKey = "tessavo.multiplayer.baseDeviceUUID.v1";
    // Followed by a backend's address (percent-encoded): the remote player id whose row that backend has held.
    // A backend without the row and without this never had it (the device played without it): it was not wiped.
    static constexpr const char* playerRowHeldKeyPrefix = "tessavo.multiplayer.playerRowHeld.v1.";
    static constexpr const char* savedInboxItemsKey = "tessavo.savedInboxItems.v1";
    static constexpr const char* cleanedTurnSpamKey = "tessavo.inbox.cleanedTurnSpam.v1";
    static constexpr const char* defaultsKeyPrefix = "tessavo.";
};

// The player's saved data in the settings store: the saved world, read at start-up and written off the GUI
// thread a moment after each command; the saved names; and the copies kept aside where no later write or reset
// reaches them: of data that could not be read, and of a world a server's answer is about to wipe. What the
// player should know about the saved data (unreadable, not saved, kept aside) goes to `tell`.
// GUI thread only.
class GameStorage : public SavedDataKeys {
public:
    // A command's save is written at most this long after it; a crash loses no more.
    static constexpr double worldSaveIntervalSeconds = 1.0;

    // The world to save now, or nothing when there is none (no home base).
    using TakeWorld = std::function<std::optional<GameWorldSnapshot>()>;
    using Tell = std::function<void(std::string notice)>;

    GameStorage(std::shared_ptr<SettingsStore> settings, Scheduler& scheduler, std::shared_ptr<Clock> clock,
                TakeWorld takeWorld, Tell tell);
    // Writes what was asked for; its outcome is then only logged.
    ~GameStorage();
    GameStorage(const GameStorage&) = delete;
    GameStorage& operator=(const GameStorage&) = delete;

    // ---- The saved world ----
    // A save within worldSaveIntervalSeconds, of the world as it is then.
    void requestWorldSave();
    // What was asked for starts being written now, without waiting for it (leaving the front).
    void startWorldSave();
    // What was asked for is written now; returns once it is.
    void flushWorldSave();
    // The saved world, if one reads. One that does not read is first kept aside under its own key, and the
    // player is told.
    std::optional<GameWorldSnapshot> loadWorld();

    // ---- Saved names, when they still pass validation (normalised) ----
    std::optional<std::string> savedDisplayName() const;
    std::optional<std::string> savedProvisionalDisplayName() const;

    // ---- Kept aside ----
    // Copies saved data that could not be read to a key of its own before anything writes over it; when the
    // copy fails, the key is never written in this session (until a reset).
    void keepUnreadableDataAside(const QString& key, const QByteArray& bytes, const char* reason);
    // False for a key whose unreadable data could not be kept aside: it is never written over.
    bool mayWrite(const QString& key) const { return !unwritableKeys_.contains(key); }
    // Before a server's answer wipes the local world: what was asked for is written, then the saved world and
    // the chosen name are copied aside, where no reset removes them. With `tellPlayer`, the player is told where.
    void keepWorldAsideBeforeWipe(const std::optional<std::string>& chosenName, bool tellPlayer);

    // ---- Reset ----
    // Every key of the game goes, but the copies kept aside, the backend's address and key, and the device
    // identity when asked; no save asked for before may bring the world back, and every key may be written again.
    void clearForFreshInstall(bool preserveDeviceIdentity);

private:
    // Copies the bytes under key + suffix + the time, unless a copy of the same bytes is kept already; the key
    // of the copy, or none when the copy failed.
    std::optional<QString> keepDataAside(const QString& key, const QByteArray& bytes, const char* suffix);
    static bool isKeptAsideKey(const QString& key);
    std::optional<GameWorldSnapshot> worldToWrite() const;
    // A write's outcome: the player is told once when saving fails, and again when it works again.
    void worldSaveFinished(bool saved);
    // " in <folder>" when the store keeps its data where the player can look.
    std::string whereKept() const;

    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Clock> clock_;
    TakeWorld takeWorld_;
    Tell tell_;
    bool isSaveFailureReported_ = false;
    // Set while the storage goes away: a last save's outcome is only logged.
    bool isBeingDestroyed_ = false;
    // Keys of saved data that did not read and could not be kept aside: they are never written over.
    QStringList unwritableKeys_;
    std::unique_ptr<WorldSaver> saver_;
};

} // namespace tessavo
