#pragma once

// What the multiplayer sync over the backend is handed: the parts of the game it reads and writes directly, and
// the game view model's own state and operations that have no part of their own. Main thread only.

#include <memory>
#include <optional>
#include <string>

class QObject;

namespace tessavo {

class Clock;
class GameActionDispatcher;
class GameCenterService;
class GameStorage;
class GameWorldEngine;
class InboxPart;
class Scheduler;
class SettingsStore;
class StrideLocationManager;
class SupabaseGameServiceClient;
class SyncStatusPart;
class WorldHubPart;
struct HexShardID;
struct LocationCoordinate2D;
struct PlayerState;

// The view model's side of the sync: state the view model publishes itself and operations that reach across its
// parts. The game view model implements it; a test may hand a fake.
class SyncHost {
public:
    virtual ~SyncHost() = default;

    // ---- The backend client ----
    // Every request goes through it; read again after each suspension, as a server switch replaces it.
    virtual const std::shared_ptr<SupabaseGameServiceClient>& serviceClient() const = 0;
    // Switching servers, or the stored backend taking over from the embedded mock.
    virtual void setServiceClient(std::shared_ptr<SupabaseGameServiceClient> client) = 0;

    // ---- Where the player stands ----
    // While placing, the player's row carries no home and the tiles are not uploaded.
    virtual bool isPlacingHomeBase() const = 0;
    // The server holds the player's home: placing is over.
    virtual void endHomeBasePlacement() = 0;
    // After a pull ended the placement: the camera goes to the home and the visible tiles get their ground.
    virtual void showPlacedHomeBase() = 0;
    // The local grid's anchor: every row and event is moved between it and the canonical grid.
    virtual LocationCoordinate2D anchorCoordinate() const = 0;
    // The shard subscribed, pulled and written to: the candidate home's while placing, else the home's.
    virtual HexShardID activeCanonicalShardID() const = 0;
    // The player's row is made of it; a placeholder before any home base.
    virtual PlayerState localPlayer() const = 0;

    // ---- Names and registration ----
    virtual const std::optional<std::string>& chosenPlayerDisplayName() const = 0;
    virtual const std::optional<std::string>& provisionalPlayerDisplayName() const = 0;
    // A provisional name made or redrawn after a clash.
    virtual void setProvisionalPlayerDisplayName(std::optional<std::string> name) = 0;
    // The name the server registered replaces the provisional one.
    virtual void adoptChosenPlayerDisplayName(std::string name) = 0;
    // Whether this backend knows the player; presence and row writes wait for it.
    virtual bool hasRegisteredPlayerOnServer() const = 0;
    virtual void markPlayerRegisteredOnServer() = 0;
    // A backend reached anew that is not known to hold the player (a switch of backend keeps the old mark).
    virtual void forgetPlayerRegisteredOnServer() = 0;
    // Opens (true) or closes the name prompt, which the player cannot dismiss.
    virtual void showDisplayNamePrompt(bool shown) = 0;

    // ---- What the player sees ----
    // Each banner clears itself after the usual delay.
    virtual void setStatusBanner(std::string text) = 0;
    virtual void setErrorBanner(std::string text) = 0;
    // Another player's move or a raider's arrived: its text in the banner, and the raider alarm for a raid on
    // this player or a new camp, else the light haptic.
    virtual void announceRemoteEvent(std::string message, bool isRaiderIncursion) = 0;
    // The board and the screens redraw.
    virtual void bumpStateVersion() = 0;
    // The server replaced or rolled back the world: every reader of it reads again.
    virtual void tellWorldChanged() = 0;
    // The application came back to the front: the turn clock runs again if it had stopped.
    virtual void ensureTurnTimerRunning() = 0;

    // ---- Saving and resets ----
    virtual void saveWorldSnapshot() = 0;
    // The world as it stands is kept aside, without telling the player, before a pull may take its tiles away.
    virtual void keepWorldAside() = 0;
    // The server lost the player or its home: the world is kept aside (the player is told), then the device
    // goes back to a fresh install that keeps its identity and shows `statusMessage`.
    virtual void resetToFreshInstall(std::string statusMessage) = 0;
};

// Everything the sync is handed at construction, each by reference: the host and the parts it uses. All of
// them outlive the sync.
struct SyncSurroundings {
    SyncHost& host;
    // Whose end ends the sync's work: a task resumed after it is destroyed stops quietly.
    QObject& owner;
    GameWorldEngine& engine;
    GameActionDispatcher& dispatcher;
    // What the sync tells the screens about the connection, and its own bookkeeping.
    SyncStatusPart& status;
    // The presence switch and the shard feed.
    WorldHubPart& worldHub;
    InboxPart& inbox;
    // The saved provisional name.
    GameStorage& storage;
    // The last fix: the hex underfoot of a command.
    StrideLocationManager& location;
    GameCenterService& gameCenter;
    // The device identity, the saved names and colour, and the custom backend.
    SettingsStore& settings;
    // The presence heartbeat.
    Scheduler& scheduler;
    const Clock& clock;
};

} // namespace tessavo
