#pragma once

// The multiplayer half of the game view model over the backend client: the device's identity and names, the
// start-up connection, the shard subscription and the shard pull. Split by concern over
// ServerMultiplayerSync+<Concern>.cpp. It works on what it is handed (SyncSurroundings): the parts it reads and
// writes, and the view model's own side (SyncHost); never on the whole view model.
//
// Main thread only. Every operation that talks to the backend is a coroutine that suspends at each call; it
// holds its owner (the view model) and itself weakly and ends quietly when either is gone. Operations started
// from the interface never let an exception out: backend and engine errors become the status and banners of
// the operation.

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardRows.h"
#include "Dispatch/GamePresentationEvent.h"
#include "Models/HexTile.h"
#include "Platform/Scheduler.h"
#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/RegionShardEvent.h"
#include "ViewModels/CanonicalRewrite.h"
#include "ViewModels/DisplayNameAvailabilityStatus.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/PulledRowTranslation.h"
#include "ViewModels/SyncHost.h"

#include <QPointer>
#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavo {

class GameWorldEngine;
class RandomSource;
class SupabaseGameServiceClient;

class ServerMultiplayerSync : public MultiplayerSync {
public:
    static constexpr const char* legacyDevicePlayerIDDefaultsKey = "tessavo.multiplayer.devicePlayerID.v1";
    static constexpr double connectionTimeoutSeconds = 10;
    static constexpr double directPlayersReadTimeoutSeconds = 8;
    static constexpr double serverTickIntervalSeconds = 50;
    static constexpr std::int64_t shardEventReadLimit = 50;
    static constexpr double optimisticProtectionSeconds = 30;
    static constexpr std::int64_t freshPlayerReserveHX = 3;
    static constexpr int registrationAttemptsWithoutChosenName = 4;

    struct Players {
        std::vector<SupabasePlayerRow> rows;
        bool wasRead = false;
    };

    // `random` draws the device identity and the names of a registration clash; the system's secure source
    // when null.
    explicit ServerMultiplayerSync(const SyncSurroundings& surroundings,
                                   std::shared_ptr<RandomSource> random = nullptr);
    ~ServerMultiplayerSync() override;

    // ---- MultiplayerSync ----
    std::string baseDeviceUUID() override;
    std::string remoteDisplayName() override;
    GameAction canonicalizeAction(const GameAction& action) override;
    void startMultiplayerServices() override;
    void refreshRemoteShardForCurrentAnchor() override;
    void startPresenceHeartbeat() override;
    void applicationActivityChanged(bool isActive) override;
    void cancelActiveResetTask() override;
    void submitOptimisticEnvelope(const GameCommandEnvelope& localEnvelope, std::optional<double> combatRoll) override;
    void submitCanonicalEnvelope(const GameCommandEnvelope& envelope, const GameAction& localAction,
                                 const std::optional<HexCoordinate>& targetCoord,
                                 const std::optional<HexCoordinate>& sourceCoord) override;
    void syncActionToRemote(const GameAction& action) override;
    void syncDiplomacyToServer(const std::string& factionID) override;
    void syncPlacedHomeBaseToServer() override;
    void syncPlayerStateToServer() override;
    void syncTradeRoutesToServer(const std::optional<std::string>& closedRouteID) override;
    void syncTurnAdvanceToServer() override;
    void clearPlayerDataOnServerAndReconnect(const std::string& oldRemoteID,
                                             const std::string& oldDisplayName) override;
    void resetServerWorldAndReconnect() override;
    void touchLocalPlayerPresence() override;
    void connectToCustomSupabase(const std::string& url, const std::string& anonKey) override;
    void useDefaultProductionServer() override;

    // ---- Identity and names (ServerMultiplayerSync+Identity.cpp) ----
    // "player-" followed by the device identity.
    std::string persistentRemotePlayerID();
    // The game service's player id while signed in with one.
    std::optional<std::string> authenticatedGameCenterID() const;
    // A valid provisional name, made from the device identity and stored when there is none.
    std::string ensureProvisionalDisplayName();
    // What pre-fills the name prompt: the chosen name, else a usable game-service alias, else empty.
    std::string suggestedPlayerDisplayName() const;
    QCoro::Task<DisplayNameAvailabilityStatus> checkDisplayNameAvailability(std::string name);
    QCoro::Task<DisplayNameAvailabilityStatus> confirmPlayerDisplayName(std::string name);
    // A first name confirmed while the player plays on without a connection: it passed the rules, the backend
    // could not be asked. It becomes the device's provisional name, which the connection registers (and the
    // backend holds to be unique) once it is reached; the prompt then asks again, as for any unchosen name.
    DisplayNameAvailabilityStatus keepNameOnDevice(const std::string& name);
    // Where the local frame sits now: the anchor and the remote identity.
    CanonicalFrame canonicalFrame();

    // ---- Connection (ServerMultiplayerSync+Connection.cpp) ----
    // The settings key that remembers that the backend of `config` has held this device's player row; it names
    // the backend by its address, without user info.
    static QString playerRowHeldKey(const SupabaseBackendConfig& config);
    // Never throws: its outcome is the boot state it leaves.
    QCoro::Task<> connectAndVerifyServer();
    void retryServerConnection() override;
    // Never throws: the rows and whether they were read, by the client or by a request of its own.
    QCoro::Task<Players> fetchPlayersResiliently();
    void subscribeToRemoteShard(const HexShardID& shard);

    // ---- Realtime shard events (ServerMultiplayerSync+Events.cpp) ----
    // One event of a subscribed shard, on the main thread: a sync tick pulls silently; the echo of one of this
    // device's commands acknowledges it; any other event is replayed as an animation, pulled, put in the
    // inbox and announced.
    void handleRemoteShardEvent(const RegionShardEvent& event);
    // Every offer waiting for the local player's answer, once, at the front of the inbox.
    void enqueueIncomingTileTradeOffersToInbox();

    // ---- Command submission (ServerMultiplayerSync+Submission.cpp) ----
    static constexpr const char* rejectedActionMessage = "Action rejected by server.";

    // ---- Row sync (ServerMultiplayerSync+Rows.cpp) ----
    static constexpr double sharedTurnClockSeconds = 50;

    // ---- Shard pull (ServerMultiplayerSync+Pull.cpp) ----
    // Fails only with the error of the tile read.
    QCoro::Task<> pullPlayersAndShardTiles(HexShardID shard, bool isSilentBackgroundTick,
                                           bool alignSharedTurnClockOnly) override;
    void syncShardNow() override;
    std::unordered_set<HexCoordinate> protectedOptimisticCoordinates(const std::optional<Date>& fetchStartedAt);
    // Changes with everything a pull can change that the board shows; compared within one run only.
    std::uint64_t computeAuthoritativeStateFingerprint() const;

    // Whether a task this sync started (or is about to start) has not ended yet.
    bool hasRunningTasks() const { return *runningTasks_ > 0; }

private:
    // ---- Lifetime ----
    // What a task holds across its suspensions: true while the owner it was handed and this sync still exist.
    // A task that resumes after either is gone ends quietly.
    struct LifeGuard {
        QPointer<QObject> owner;
        std::weak_ptr<const bool> sync;
        explicit operator bool() const { return owner && !sync.expired(); }
    };
    LifeGuard lifeGuard() const { return {owner_, alive_}; }

    // ---- Command submission ----
    // Everything the exchange for one command uses, taken when it is submitted.
    struct Submission {
        GameCommandEnvelope envelope;
        GameAction localAction;
        std::optional<SupabaseHexTileRow> targetRow;
        std::optional<SupabaseHexTileRow> sourceRow;
        std::vector<SupabaseHexTileRow> extraRows;
        HexShardID shard;
        std::optional<HexCoordinate> canonicalTarget;
        std::string remoteID;
        std::string displayName;
        PlayerRowValues playerRow;
        std::set<HexCoordinate> affected;
        std::int64_t generation = 0;
    };
    QCoro::Task<> runSubmission(Submission submission);
    void updateInFlightSyncCount();
    std::optional<HexCoordinate> underfootHex() const;
    PlayerRowInputs playerRowInputs();

    // ---- Realtime shard events ----
    QCoro::Task<> pullAfterRemoteEvent(RegionShardEvent event, bool isOwn);

    // ---- Row sync ----
    // Neither a local fresh-install reset nor a backend reset has come since the work started.
    bool isCurrentGeneration(std::int64_t generation) const;
    // Reads the players. A list that lacks this player means the server was reset under the device, which then
    // goes back to a fresh install and connects again. True when the caller may go on: the list names the
    // player or could not be read, and its work is still current.
    QCoro::Task<bool> confirmServerKnowsPlayer(std::string remoteID, std::int64_t generation);
    // The shard's turn clock: none when the read failed, else the row if the shard has one.
    QCoro::Task<std::optional<std::optional<SupabaseWorldShardRow>>> readSharedTurnClock(HexShardID shard);
    QCoro::Task<> runHomeBaseUpload(PlayerRowValues player, std::vector<SupabaseHexTileRow> tiles, HexShardID shard,
                                    HexCoordinate canonicalHome, std::string displayName);
    QCoro::Task<> runTurnSync(std::int64_t generation, HexShardID shard, PlayerRowValues player,
                              std::vector<SupabaseHexTileRow> tiles, std::optional<HexCoordinate> canonicalHome);

    // ---- Presence and feed (ServerMultiplayerSync+Presence.cpp) ----
    QCoro::Task<> catchUpAfterBecomingActive();
    QCoro::Task<> runPresenceRefresh(std::int64_t generation, PlayerRowValues values);

    // ---- Resets and server switching (ServerMultiplayerSync+Resets.cpp) ----
    QCoro::Task<> runPlayerDataWipe(std::uint64_t token, std::int64_t generation, std::string oldRemoteID,
                                    HexShardID shard, std::string announcedName);
    QCoro::Task<> runServerWorldWipe(std::uint64_t token, std::int64_t generation);
    QCoro::Task<> reconnectAndAnnounce(std::string successBanner);
    void replaceServiceClient(SupabaseBackendConfig config);

    // ---- Connection ----
    // The full-row upsert of the name confirmation and the game-service sign-in.
    QCoro::Task<> upsertFullPlayerRow(std::shared_ptr<SupabaseGameServiceClient> client, std::string name,
                                      std::optional<std::string> gameCenterID);
    QCoro::Task<> registerFreshPlayer(std::shared_ptr<SupabaseGameServiceClient> client, LifeGuard guard);
    // A device that played without this backend (it never held the player's row): the row, with the world's
    // values, and the owned tiles are written to it; nothing local is reset.
    QCoro::Task<> registerPlayedWorld(std::shared_ptr<SupabaseGameServiceClient> client, LifeGuard guard);
    // The name that replaces a provisional one the backend found taken; stored as the provisional name.
    std::string drawReplacementProvisionalName();
    // The device's provisional name, held and stored.
    void keepProvisionalName(const std::string& name);
    // The local player under `name` in the world, which is saved.
    void renameLocalPlayer(const std::string& name);
    // Whether the backend of `client` has held this device's player row (never for an in-memory mock, which
    // forgets it with every run).
    bool hasPlayerRowBeenHeldBy(const SupabaseGameServiceClient& client);
    // For `remoteID`, else the current identity.
    void rememberPlayerRowHeldBy(const SupabaseGameServiceClient& client,
                                 std::optional<std::string> remoteID = std::nullopt);
    // A device that never played: placing its base, no tiles, the fresh reserve and no chosen name.
    bool isUntouchedDevice() const;
    // The connection could not read the players of a backend that never held this played world's row: the
    // device is not taken as registered, and the next pull that reads them registers the world or, finding the
    // row, takes it as held.
    bool playedWorldAwaitsRegistration_ = false;
    // The backend client the player was last confirmed on or written to (an in-memory mock forgets it with
    // every run of the program).
    std::weak_ptr<SupabaseGameServiceClient> playerKnownTo_;
    // A player list without the player's own row may have been cut short (a row cap, paging): the row is
    // taken as gone only when a read of it by id succeeds and finds nothing.
    struct OwnRowRead {
        bool wasRead = false;
        std::optional<SupabasePlayerRow> row;
    };
    static QCoro::Task<OwnRowRead> fetchOwnRow(std::shared_ptr<SupabaseGameServiceClient> client, std::string id);
    QCoro::Task<> pullAfterSubscribing(HexShardID shard, std::int64_t generation);
    void failConnection(const std::string& description);
    // The subscription handler: copies each event over to the main thread.
    void subscribeClient(const HexShardID& shard);
    void launch(QCoro::Task<> task);
    std::shared_ptr<std::int64_t> runningTasks_ = std::make_shared<std::int64_t>(0);
    // Starts the task from the event loop, after the caller has returned; never once the owner is gone.
    void launchSoon(std::function<QCoro::Task<>(ServerMultiplayerSync&)> start);
    RandomSource& random() const;
    // A new identifier for an event or an inbox item.
    UUID makeID() const;
    // Announces something to the shard's other players, now; a failure is dropped (the next pull repairs it).
    QCoro::Task<> publishQuietly(HexShardID shard, std::optional<HexCoordinate> at, std::string message,
                                 std::string type, std::map<std::string, std::string> payload);

    // ---- Pull ----
    HexShardID canonicalShardOf(const HexCoordinate& local) const;
    RowTranslationContext translationContext();
    std::int64_t onlineHumanPlayerCount(Date now) const;
    void endPull();
    QCoro::Task<> runManualSync();

    // What the sync works on (SyncSurroundings).
    SyncHost& host_;
    QPointer<QObject> owner_;
    GameWorldEngine& engine_;
    GameActionDispatcher& dispatcher_;
    SyncStatusPart& status_;
    WorldHubPart& worldHub_;
    InboxPart& inbox_;
    GameStorage& storage_;
    StrideLocationManager& location_;
    GameCenterService& gameCenter_;
    SettingsStore& settings_;
    Scheduler& scheduler_;
    const Clock& clock_;
    // Gone with this sync: the life guards of its tasks hold it weakly.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::shared_ptr<RandomSource> random_;
    // The presence heartbeat; set once started.
    std::unique_ptr<Timer> presenceHeartbeat_;
    // The reset task started last holds this value; cancelling it or starting another changes it.
    std::uint64_t activeResetToken_ = 0;
};

// The coordinates a command changes on the local grid, which the pull leaves alone until it is answered: its
// target and source, every tile the player owns after a home-base move, the reach of a hive pulse and the
// splash of an exploding beam.
std::set<HexCoordinate> optimisticAffectedCoordinates(const GameAction& localAction,
                                                      const std::optional<HexCoordinate>& target,
                                                      const std::optional<HexCoordinate>& source,
                                                      const std::vector<HexTile>& ownedAfter);

// A presentation event of the canonical global grid on the local grid: every coordinate it carries is moved;
// everything else, player ids included, is kept.
GamePresentationEvent localizePresentationEvent(const GamePresentationEvent& event, const LocationCoordinate2D& anchor);

// The sequence number of an echo: decimal digits with an optional sign, nothing else, within range.
std::optional<std::int64_t> echoSequence(const std::string& text);

// The turn, tiles, players, local resources, record counts and raiders of the engine, as far as a pull can
// change what the board shows. Order-free; compared within one run only.
std::uint64_t authoritativeStateFingerprint(const GameWorldEngine& engine);

// Writes the player's row with these values.
QCoro::Task<> upsertPlayerRow(SupabaseGameServiceClient& client, PlayerRowValues values);

} // namespace tessavo
