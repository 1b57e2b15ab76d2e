#pragma once

// The multiplayer half of the game view model over the backend client: the device's identity and names, the
// start-up connection, the shard subscription and the shard pull. Split by concern over
// GameViewModel+Sync<Concern>.cpp.
//
// Main thread only. Every operation that talks to the backend is a coroutine that suspends at each call; it
// holds the view model weakly (this object belongs to the view model) and ends quietly when it is gone.
// Operations started from the interface never let an exception out: backend and engine errors become the
// status and banners of the operation.

#include "Backend/SupabasePlayerRow.h"
#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/RegionShardEvent.h"
#include "ViewModels/CanonicalRewrite.h"
#include "ViewModels/DisplayNameAvailabilityStatus.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/PulledRowTranslation.h"

#include <QPointer>
#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavo {

class GameViewModel;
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
    static constexpr double onlineWindowSeconds = 180;
    static constexpr double optimisticProtectionSeconds = 30;
    static constexpr std::int64_t freshPlayerReserveHX = 3;
    static constexpr int registrationAttemptsWithoutChosenName = 4;

    struct Players {
        std::vector<SupabasePlayerRow> rows;
        bool wasRead = false;
    };

    // `random` draws the device identity and the names of a registration clash; the system's secure source
    // when null.
    explicit ServerMultiplayerSync(GameViewModel& viewModel, std::shared_ptr<RandomSource> random = nullptr);
    ~ServerMultiplayerSync() override;

    // ---- MultiplayerSync ----
    std::string baseDeviceUUID() override;
    std::string remoteDisplayName() override;
    GameAction canonicalizeAction(const GameAction& action) override;
    void startMultiplayerServices() override;
    void refreshRemoteShardForCurrentAnchor() override;
    // The realtime, presence, outbound and reset halves are not part of this class yet: these do nothing.
    void startPresenceHeartbeat() override {}
    void applicationActivityChanged(bool) override {}
    void cancelActiveResetTask() override {}
    void submitOptimisticEnvelope(const GameCommandEnvelope&, std::optional<double>) override {}
    void submitCanonicalEnvelope(const GameCommandEnvelope&, const GameAction&, const std::optional<HexCoordinate>&,
                                 const std::optional<HexCoordinate>&) override {}
    void syncActionToRemote(const GameAction&) override {}
    void syncDiplomacyToServer(const std::string&) override {}
    void syncPlacedHomeBaseToServer() override {}
    void syncPlayerStateToServer() override {}
    void syncTradeRoutesToServer(const std::optional<std::string>&) override {}
    void syncTurnAdvanceToServer() override {}
    void clearPlayerDataOnServerAndReconnect(const std::string&, const std::string&) override {}
    void resetServerWorldAndReconnect() override {}

    // ---- Identity and names (GameViewModel+SyncIdentity.cpp) ----
    // "player-" followed by the device identity.
    std::string persistentRemotePlayerID();
    // The game service's player id while signed in with one.
    std::optional<std::string> authenticatedGameCenterID() const;
    // A valid provisional name, made from the device identity and stored when there is none.
    std::string ensureProvisionalDisplayName();
    // What pre-fills the name prompt: the chosen name, else a usable game-service alias, else empty.
    std::string suggestedPlayerDisplayName() const;
    void openDisplayNameEditor();
    QCoro::Task<DisplayNameAvailabilityStatus> checkDisplayNameAvailability(std::string name);
    QCoro::Task<DisplayNameAvailabilityStatus> confirmPlayerDisplayName(std::string name);
    // Where the local frame sits now: the anchor and the remote identity.
    CanonicalFrame canonicalFrame();

    // ---- Connection (GameViewModel+SyncConnection.cpp) ----
    // Never throws: its outcome is the boot state it leaves.
    QCoro::Task<> connectAndVerifyServer();
    void retryServerConnection();
    // Never throws: the rows and whether they were read, by the client or by a request of its own.
    QCoro::Task<Players> fetchPlayersResiliently();
    void subscribeToRemoteShard(const HexShardID& shard);
    // Called on the client's threads with each event of a subscribed shard.
    void handleRemoteShardEvent(const RegionShardEvent& event);

    // ---- Shard pull (GameViewModel+SyncPull.cpp) ----
    // Fails only with the error of the tile read.
    QCoro::Task<> pullPlayersAndShardTiles(HexShardID shard, bool isSilentBackgroundTick,
                                           bool alignSharedTurnClockOnly) override;
    void syncShardNow();
    std::unordered_set<HexCoordinate> protectedOptimisticCoordinates(const std::optional<Date>& fetchStartedAt);
    // Changes with everything a pull can change that the board shows; compared within one run only.
    std::uint64_t computeAuthoritativeStateFingerprint() const;

private:
    // ---- Connection ----
    // The full-row upsert of the name confirmation and the game-service sign-in.
    QCoro::Task<> upsertFullPlayerRow(std::shared_ptr<SupabaseGameServiceClient> client, std::string name,
                                      std::optional<std::string> gameCenterID);
    QCoro::Task<> registerFreshPlayer(std::shared_ptr<SupabaseGameServiceClient> client, QPointer<GameViewModel> guard);
    // A device that never played: placing its base, no tiles, the fresh reserve and no chosen name.
    bool isUntouchedDevice() const;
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
    RandomSource& random() const;

    // ---- Pull ----
    HexShardID canonicalShardOf(const HexCoordinate& local) const;
    RowTranslationContext translationContext();
    std::int64_t onlineHumanPlayerCount(Date cutoff) const;
    void endPull();
    QCoro::Task<> runManualSync();

    GameViewModel& viewModel_;
    std::shared_ptr<RandomSource> random_;
};

// The turn, tiles, players, local resources, record counts and raiders of the engine, as far as a pull can
// change what the board shows. Order-free; compared within one run only.
std::uint64_t authoritativeStateFingerprint(const GameWorldEngine& engine);

// Writes the player's row with these values.
QCoro::Task<> upsertPlayerRow(SupabaseGameServiceClient& client, PlayerRowValues values);

} // namespace tessavo
