#pragma once

#include "Engine/GameAction.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "ViewModels/DisplayNameAvailabilityStatus.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace tessavo {

// The multiplayer half of the game view model: identity and names on the backend, the connection, presence,
// shard pulls and everything sent to the server. The view model calls it and never waits for it; each call
// returns at once and does its network work in the background. Main thread only.
class MultiplayerSync {
public:
    virtual ~MultiplayerSync() = default;

    // ---- Identity ----
    // The device's own identity, 8 lower-case hexadecimal characters, made and stored on first use. The
    // backend knows this player as "player-" followed by it.
    virtual std::string baseDeviceUUID() = 0;
    // The name sent to the backend: the chosen name, else the provisional one.
    virtual std::string remoteDisplayName() = 0;
    // The action on the canonical global grid under the remote identity.
    virtual GameAction canonicalizeAction(const GameAction& action) = 0;

    // ---- Display names ----
    // What pre-fills the name prompt: the chosen name, else a usable game-service alias, else empty.
    virtual std::string suggestedPlayerDisplayName() const { return {}; }
    // Each checks the rules first (a name they refuse is never sent) and never throws. Without a backend a
    // valid name can be neither checked nor registered: a network error.
    virtual QCoro::Task<DisplayNameAvailabilityStatus> checkDisplayNameAvailability(std::string name);
    // Registers the name; once it is the player's, it is stored and the prompt closes.
    virtual QCoro::Task<DisplayNameAvailabilityStatus> confirmPlayerDisplayName(std::string name);

    // ---- Connection and presence ----
    // Signs in, connects and verifies the backend, registers the player, subscribes and pulls.
    virtual void startMultiplayerServices() = 0;
    // Starts the presence loop.
    virtual void startPresenceHeartbeat() = 0;
    // The application came to the front or woke (true), or left the front or is going to sleep (false):
    // background polling resumes with a silent pull and a presence refresh, or pauses.
    virtual void applicationActivityChanged(bool isActive) = 0;
    // Follows the anchor to its shard when that differs from the subscribed one.
    virtual void refreshRemoteShardForCurrentAnchor() = 0;
    // Cancels a running backend reset.
    virtual void cancelActiveResetTask() = 0;
    // Runs the start-up connection again (the server gate's retry).
    virtual void retryServerConnection() {}
    // Pulls the active shard now with a banner for the outcome, or reconnects while the gate is closed.
    virtual void syncShardNow() {}
    // Re-reads the players and refreshes the local player's row (its last-seen time).
    virtual void touchLocalPlayerPresence() {}
    // Points the game at another backend (address and anonymous key as typed) and reconnects.
    virtual void connectToCustomSupabase(const std::string&, const std::string&) {}
    // Forgets a custom backend and reconnects to the build's.
    virtual void useDefaultProductionServer() {}

    // ---- Outbound ----
    // A command the view model applied optimistically: rewritten for the server, sent and acknowledged or
    // rolled back by the answer. `combatRoll` is the roll of a tactical attack.
    virtual void submitOptimisticEnvelope(const GameCommandEnvelope& localEnvelope,
                                          std::optional<double> combatRoll) = 0;
    // A command applied outside the dispatcher; the two turn actions go to the turn sync instead.
    virtual void syncActionToRemote(const GameAction& action) = 0;
    virtual void syncDiplomacyToServer(const std::string& factionID) = 0;
    virtual void syncPlacedHomeBaseToServer() = 0;
    virtual void syncPlayerStateToServer() = 0;
    virtual void syncTradeRoutesToServer(const std::optional<std::string>& closedRouteID) = 0;
    virtual void syncTurnAdvanceToServer() = 0;
    // A command numbered after it was applied (canonical action, remote identity): sent with the local
    // action and the two coordinates, then acknowledged, rolled back or written through by the answer.
    virtual void submitCanonicalEnvelope(const GameCommandEnvelope& envelope, const GameAction& localAction,
                                         const std::optional<HexCoordinate>& targetCoord,
                                         const std::optional<HexCoordinate>& sourceCoord) = 0;
    // Pulls the shard's players, tiles and records into the engine; throws when the pull fails.
    virtual QCoro::Task<void> pullPlayersAndShardTiles(HexShardID shard, bool isSilentBackgroundTick,
                                                       bool alignSharedTurnClockOnly) = 0;

    // ---- Backend resets ----
    virtual void clearPlayerDataOnServerAndReconnect(const std::string& oldRemoteID,
                                                     const std::string& oldDisplayName) = 0;
    virtual void resetServerWorldAndReconnect() = 0;
};

// A game without a backend connection: nothing is sent and nothing arrives.
class OfflineMultiplayerSync : public MultiplayerSync {
public:
    std::string baseDeviceUUID() override { return {}; }
    std::string remoteDisplayName() override { return {}; }
    GameAction canonicalizeAction(const GameAction& action) override { return action; }
    void startMultiplayerServices() override {}
    void startPresenceHeartbeat() override {}
    void applicationActivityChanged(bool) override {}
    void refreshRemoteShardForCurrentAnchor() override {}
    void cancelActiveResetTask() override {}
    void submitOptimisticEnvelope(const GameCommandEnvelope&, std::optional<double>) override {}
    void syncActionToRemote(const GameAction&) override {}
    void syncDiplomacyToServer(const std::string&) override {}
    void syncPlacedHomeBaseToServer() override {}
    void syncPlayerStateToServer() override {}
    void syncTradeRoutesToServer(const std::optional<std::string>&) override {}
    void syncTurnAdvanceToServer() override {}
    void submitCanonicalEnvelope(const GameCommandEnvelope&, const GameAction&, const std::optional<HexCoordinate>&,
                                 const std::optional<HexCoordinate>&) override {}
    QCoro::Task<void> pullPlayersAndShardTiles(HexShardID, bool, bool) override { co_return; }
    void clearPlayerDataOnServerAndReconnect(const std::string&, const std::string&) override {}
    void resetServerWorldAndReconnect() override {}
};

} // namespace tessavo
