// The developer mode unlock, the developer and testing tools of the settings sheet, and the alarm for raider
// activity aimed at the player.
//
// The tools are unlocked by taps, not by a credential, so the ones that change the shared backend act only on
// the mock backend or a loopback endpoint, unless the build enables them for every backend
// (TESSAVO_DEVELOPER_SERVER_TOOLS).

#include "ViewModels/GameViewModel.h"

#include "AI/AIRivalEngine.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Models/StrideSession.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/ViewModelShared.h"

#include <QHostAddress>
#include <QPointer>

#include <exception>

namespace tessavo {

namespace {

// The pirate flag as the game writes it (no joiner).
const std::string raiderFlag = "\U0001F3F4\u2620\uFE0F";

#ifdef TESSAVO_DEVELOPER_SERVER_TOOLS
// With true, developerServerToolsAllowed() accepts every configuration. The value is handed to the
// static check as an argument, so that check can be asked about either kind of build.
constexpr bool serverToolsEnabledByBuild = true;
#else
constexpr bool serverToolsEnabledByBuild = false;
#endif

} // namespace

// ---- Who may change the backend -------------------------------------------------------------------------------

bool GameViewModel::developerServerToolsAllowed(const SupabaseBackendConfig& config, bool enabledByBuild) {
    if (enabledByBuild || config.isMockTransport) return true;
    const QString host = config.endpointURL.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    return QHostAddress(host).isLoopback();
}

bool GameViewModel::developerServerToolsAllowed() const {
    return developerServerToolsAllowed(serviceClient_->config(), serverToolsEnabledByBuild);
}

bool GameViewModel::guardDeveloperServerTool() { return guardDeveloperServerTool(serviceClient_->config()); }

// Checks the configuration it is given, which need not be the service client's own. A refusal has
// already set the error banner, so a caller only has to return.
bool GameViewModel::guardDeveloperServerTool(const SupabaseBackendConfig& config) {
    if (developerServerToolsAllowed(config, serverToolsEnabledByBuild)) return true;
    setErrorBanner("Developer server tools are disabled on this server: they act only on the mock backend or a "
                   "local one.");
    return false;
}

// ---- Tools ----------------------------------------------------------------------------------------------------

void GameViewModel::advanceTurn() {
    // The turn is sent to the shared shard, so it is a server tool.
    if (!guardDeveloperServerTool()) return;
    // Read before the turn is processed, so the banner names the income of the state the turn
    // starts from.
    const std::int64_t income = turnIncome();
    performEngineAction(GameAction::ProcessTurn{}, "New turn · +" + std::to_string(income) + " HX");
    tileCommands_->checkAndTriggerFirstContactCameraPan();
    // Reads the engine's raider events, so it has to follow the action that may add one.
    checkAndTriggerRaiderIncursionFeedback();
}

void GameViewModel::grantDeveloperBonusHX(int amount) {
    // The grant reaches the backend with the player's row.
    if (!guardDeveloperServerTool()) return;
    engine_->grantBonusHX(amount, localID);
    // The grant goes to the engine directly and not through performEngineAction, so the change is
    // reported, saved and sent from here.
    onWorldChanged(WorldChange::playersOnly());
    setErrorBanner(std::nullopt);
    setStatusBanner("Dev · +" + std::to_string(amount) + " Reserve HX");
    bumpStateVersion();
    saveWorldSnapshot();
    multiplayerSync_->syncPlayerStateToServer();
}

void GameViewModel::simulateStrideStep() {
    if (!localPlayer().activeStride) walking_->startStride(std::nullopt);
    // Copied after the start above, so a walk just begun is in it. If none is active even so, the
    // step is counted from the selected hex, or from the home base when nothing is selected.
    const PlayerState player = localPlayer();
    HexCoordinate current = selection_->selectedCoordinate().value_or(player.homeBaseCoordinate);
    if (player.activeStride) current = player.activeStride->currentTile;
    const auto neighbours = current.neighbors();
    // Stays the destination when every neighbour is already discovered; otherwise the first
    // undiscovered one, in the order neighbors() gives them, replaces it.
    HexCoordinate destination = neighbours.front();
    for (const auto& neighbour : neighbours) {
        if (!player.discoveredCoordinates.contains(neighbour)) {
            destination = neighbour;
            break;
        }
    }
    walking_->stepStride(destination);
}

void GameViewModel::spawnRivalFactionNearby() {
    engine_->spawnRivalFactionNearby("faction-solaris", "Solaris Guild", "#F59E0B");
    onWorldChanged(WorldChange::everything());
    setStatusBanner("Dev · Rival faction seeded");
    bumpStateVersion();
    saveWorldSnapshot();
    classifyVisibleTilesGeography();
    multiplayerSync_->startMultiplayerServices();
}

void GameViewModel::spawnRaiderFactionNearby() {
    // Only a connected client on a real backend spawns through the server. Offline or on the mock
    // backend the raiders are placed in the local engine, which needs no guard.
    const bool serverRoad = syncStatus_->serverBootState().isConnected() && !serviceClient_->config().isMockTransport;
    if (!serverRoad) {
        const auto faction = engine_->spawnRaiderFactionNearby(std::nullopt, std::nullopt, std::nullopt, now());
        // Nothing was placed, so there is no change to report or save.
        if (!faction) {
            setErrorBanner("No open Wild hex (2–4 away) for Raiders");
            return;
        }
        onWorldChanged(WorldChange::everything());
        setStatusBanner(raiderFlag + " Dev · " + faction->name + " spawned nearby");
        bumpStateVersion();
        saveWorldSnapshot();
        classifyVisibleTilesGeography();
        return;
    }
    if (!guardDeveloperServerTool()) return;

    const HexShardID shard = activeCanonicalShardID();
    const HexCoordinate local = selection_->selectedCoordinate().value_or(localPlayer().homeBaseCoordinate);
    const LocationCoordinate2D centre = local.centerCoordinate(anchorCoordinate_, 0, 0);
    // The local hex is counted from the player's own anchor, which means nothing to the shard. Its
    // centre is therefore turned into a coordinate and back into a hex, this time on the grid
    // anchored at the latitude band and longitude 0.
    const HexCoordinate origin =
        HexCoordinate::from(centre, {HexCoordinate::gridBandLatitude(centre.latitude), 0});
    setStatusBanner(raiderFlag + " Spawning server Raider faction...");

    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would go with the lambda object at the end of this
    // statement. The shared pointer keeps the client alive across the waits. The view model may be
    // destroyed meanwhile, so `self` is checked after each co_await before it is used.
    [](QPointer<GameViewModel> self, std::shared_ptr<SupabaseGameServiceClient> client, HexShardID shard,
       HexCoordinate origin) -> QCoro::Task<void> {
        SupabaseGameServiceClient::SpawnShardRaiderResult spawned;
        try {
            spawned = co_await client->spawnShardRaider(shard, origin);
        } catch (const std::exception& failure) {
            if (self) self->setErrorBanner(std::string(failure.what()));
            co_return;
        }
        if (!self) co_return;
        try {
            co_await self->multiplayerSync_->pullPlayersAndShardTiles(shard, false, false);
        } catch (const std::exception&) {
            // The next pull brings the raiders; the spawn itself worked.
        }
        if (!self) co_return;
        self->setStatusBanner(raiderFlag + " Dev · " + spawned.raiderName.value_or("Wild Raiders") +
                              " spawned on server");
        self->classifyVisibleTilesGeography();
    }(QPointer<GameViewModel>(this), serviceClient_, shard, origin);
}

void GameViewModel::triggerAIRivalActions() {
    // The local AI runs only when the engine is not an authoritative multiplayer client. A client
    // connected to a real backend has the server tick the shard's raiders instead, then pulls
    // players and tiles.
    if (engine_->isAuthoritativeMultiplayerClient()) {
        if (syncStatus_->serverBootState().isConnected() && !serviceClient_->config().isMockTransport) {
            if (!guardDeveloperServerTool()) return;
            [](QPointer<GameViewModel> self, std::shared_ptr<SupabaseGameServiceClient> client,
               HexShardID shard) -> QCoro::Task<void> {
                try {
                    co_await client->tickShardRaiders(shard);
                } catch (const std::exception&) {
                }
                if (!self) co_return;
                try {
                    co_await self->multiplayerSync_->pullPlayersAndShardTiles(shard, false, false);
                } catch (const std::exception&) {
                }
                if (self) self->setStatusBanner("Synced server Raiders");
            }(QPointer<GameViewModel>(this), serviceClient_, activeCanonicalShardID());
            return;
        }
    } else {
        AIRivalEngine::processAITurn(*engine_, {});
        onWorldChanged(WorldChange::everything());
    }
    setStatusBanner("Rivals moved");
    bumpStateVersion();
    saveWorldSnapshot();
    tileCommands_->checkAndTriggerFirstContactCameraPan();
}

void GameViewModel::clearPlayerData() {
    // Checked before the local reset as well, so a refused tool leaves the device's data as it
    // was.
    if (!guardDeveloperServerTool()) return;
    // The id and the name are taken before the reset puts the device back to a fresh install: the
    // server call after it still has to name the old player.
    const std::string oldRemoteID = ownRemotePlayerID();
    const std::string oldDisplayName = chosenPlayerDisplayName_.value_or(multiplayerSync_->remoteDisplayName());
    resetLocalDeviceToFreshInstall("Clearing player data & resetting fresh install...", false);
    multiplayerSync_->clearPlayerDataOnServerAndReconnect(oldRemoteID, oldDisplayName);
}

void GameViewModel::resetServer() {
    if (!guardDeveloperServerTool()) return;
    resetLocalDeviceToFreshInstall("Resetting global server world...", false);
    multiplayerSync_->resetServerWorldAndReconnect();
}

void GameViewModel::unlockDeveloperMode() {
    // A repeated unlock gives no second banner or haptic.
    if (isDeveloperModeUnlocked_) return;
    setIsDeveloperModeUnlocked(true);
    setStatusBanner("🛠 Developer mode unlocked");
    performTapHaptic();
}

// ---- Raider feedback ------------------------------------------------------------------------------------------

void GameViewModel::checkAndTriggerRaiderIncursionFeedback() {
    const auto& events = engine_->recentRaiderEvents();
    if (events.empty()) return;
    const RaiderIncursionEvent latest = events.front();
    auto& lastHandled = syncStatus_->bookkeeping().lastHandledRaiderEventID;
    // Only the front event is looked at, and its id is remembered so that it is announced once. It
    // is marked before the player check below, so an event aimed at someone else, or at no one,
    // counts as handled too.
    if (lastHandled == latest.id) return;
    lastHandled = latest.id;
    if (latest.affectedPlayerID != std::optional<std::string>(localID)) return;

    switch (latest.kind) {
    case RaiderIncursionKind::campSpawned:
        setStatusBanner(raiderFlag + " Hostile Raider faction spotted nearby!");
        break;
    case RaiderIncursionKind::borderRaid:
        // The warning cues go with the two kinds that strike the player's land. A new camp or a
        // cleared one gets a banner only, and a spotted patrol gets neither.
        triggerRaiderIncursionFeedback();
        setStatusBanner(raiderFlag + " Raiders attacked your border!");
        break;
    case RaiderIncursionKind::tileAbandonedToWild:
        triggerRaiderIncursionFeedback();
        setStatusBanner(raiderFlag + " Raiders overran an outer tile!");
        break;
    case RaiderIncursionKind::campCleared:
        setStatusBanner("🏆 Raiders defeated! +2 Wood, +2 Stone, +" + std::to_string(2) + " HX");
        break;
    case RaiderIncursionKind::patrolSpotted: break;
    }
}

void GameViewModel::triggerRaiderIncursionFeedback() {
    feedback().perform(FeedbackCue::playRaiderIncursionWarning);
    feedback().perform(FeedbackCue::triggerPanelDismiss);
}

} // namespace tessavo
