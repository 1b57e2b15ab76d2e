// The changes written to the backend's tables directly rather than as commands: the placed home base, the turn
// with the shard's shared turn clock, the relations and trade routes with other players, and the player's row.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Backend/SupabaseShardRows.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/RawEnum.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>
#include <exception>

namespace tessavo {

namespace {

// Copies local state into backend rows in two steps: a plain method snapshots the values in the
// canonical frame, then a coroutine started soon afterwards writes them. Later moves or turns on
// the device therefore do not leak into an upload already under way. The base upload and the turn
// sync also handle the shard's turn clock and finish with a pull, so the device sees what the
// server made of its rows. Most writes are best effort and swallow their exception, while the base
// upload stops at the first failure and shows it.
constexpr const char* syncWarningPrefix = "⚠️ Sync warning: ";

// Translates the player's tiles through one frame and one time, so the rows of an upload agree
// with each other. Returns an empty list when no tile is owned.
std::vector<SupabaseHexTileRow> ownedTileRows(const GameWorldEngine& engine, const CanonicalFrame& frame, Date now) {
    std::vector<SupabaseHexTileRow> rows;
    for (const HexTile& tile : engine.ownedTiles(GameWorldEngine::localPlayerID))
        rows.push_back(canonicalRow(tile, frame, now));
    return rows;
}

} // namespace

// ---- Home base --------------------------------------------------------------------------------------------

void ServerMultiplayerSync::syncPlacedHomeBaseToServer() {
    // Everything the upload needs is read here, before the coroutine starts. The anchor and the
    // base can change while it is suspended, and rows from two frames would land on different
    // hexes.
    const CanonicalFrame frame = canonicalFrame();
    const Date now = clock_.now();
    const PlayerRowValues player = homeBasePlayerRowValues(playerRowInputs());
    const HexShardID shard = host_.activeCanonicalShardID();
    const HexCoordinate home = host_.localPlayer().homeBaseCoordinate;
    std::vector<SupabaseHexTileRow> tiles = ownedTileRows(engine_, frame, now);
    // If the engine lists no owned tile, the home tile is sent on its own, so the upload has at
    // least one tile row.
    if (tiles.empty()) tiles.push_back(canonicalRow(engine_.tile(home), frame, now));

    // Leaves the old shard before joining the new one. When both are the same, the subscription is
    // not dropped first.
    if (const auto connected = status_.connectedShardID(); connected && *connected != shard)
        host_.serviceClient()->unsubscribe(*connected);
    status_.setConnectedShardID(shard);
    subscribeClient(shard);

    launchSoon([player, tiles, shard, canonicalHome = canonicalCoordinate(home, frame.anchor),
                name = remoteDisplayName()](ServerMultiplayerSync& sync) {
        return sync.runHomeBaseUpload(player, tiles, shard, canonicalHome, name);
    });
}

// Writes the player's row, then the tiles, then the clock if needed, and only then marks the
// upload as finished. Parameters are taken by value because they must live in the coroutine's
// frame: a reference to the caller's data could dangle after the first suspension.
QCoro::Task<> ServerMultiplayerSync::runHomeBaseUpload(PlayerRowValues player, std::vector<SupabaseHexTileRow> tiles,
                                                       HexShardID shard, HexCoordinate canonicalHome,
                                                       std::string displayName) {
    const LifeGuard guard = lifeGuard();
    std::optional<std::string> failure;
    try {
        auto playerClient = host_.serviceClient();
        co_await upsertPlayerRow(*playerClient, player);
        for (SupabaseHexTileRow& row : tiles) {
            if (!guard) co_return;
            auto client = host_.serviceClient();
            co_await client->upsertTileRow(std::move(row));
            if (!guard) co_return;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!guard) co_return;
    // After a failure the completion mark is not set here. It must not claim an upload that
    // stopped halfway, since with it set a pull may remove own tiles that the server lacks.
    if (failure) {
        status_.setMultiplayerStatus(syncWarningPrefix + *failure);
        co_return;
    }

    // The shard's clock starts at turn 1 only where the read shows it has none: a failed read writes nothing,
    // so the shared turn of a shard whose row exists is never set back.
    const auto clock = co_await readSharedTurnClock(shard);
    if (!guard) co_return;
    // The outer optional says the read worked, the inner one that a row exists. Only a successful
    // read without a row passes both tests.
    if (clock && !*clock) {
        try {
            auto client = host_.serviceClient();
            SupabaseWorldShardRow firstTurn{shard.description(), 1, clock_.now()};
            co_await client->upsertWorldShard(std::move(firstTurn));
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    // Set before the pull below, which checks it to decide whether missing own tiles may be
    // removed and whether the world is saved.
    status_.setHasCompletedInitialServerUpload(true);

    std::map<std::string, std::string> payload{{"playerID", player.id}};
    std::string message = displayName + " established a Home Base";
    co_await publishQuietly(shard, canonicalHome, std::move(message), "placeHomeBase", std::move(payload));
    if (!guard) co_return;
    try {
        // A visible pull that passes on the wish to align the turn clock only. Its exception ends
        // up as a sync warning, and the upload still counts as complete.
        co_await pullPlayersAndShardTiles(shard, false, true);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (guard && failure) status_.setMultiplayerStatus(syncWarningPrefix + *failure);
}

// ---- Turns ------------------------------------------------------------------------------------------------

bool ServerMultiplayerSync::isCurrentGeneration(std::int64_t generation) const {
    // Both tests are needed: a finished reset shows in the generation, a running one in the flag.
    return status_.bookkeeping().backendResetGeneration == generation && !status_.isBackendResetInProgress();
}

// Answers whether a turn sync may go on, and leans towards yes: a failed list read or a failed
// confirmation returns true, so a bad connection never counts as a lost player. False means the
// run is outdated, the world still awaits registration, or the player was really gone and the
// local world has just been reset.
QCoro::Task<bool> ServerMultiplayerSync::confirmServerKnowsPlayer(std::string remoteID, std::int64_t generation) {
    const LifeGuard guard = lifeGuard();
    std::optional<std::vector<SupabasePlayerRow>> players;
    try {
        auto client = host_.serviceClient();
        players = co_await client->fetchPlayers();
    } catch (const std::exception&) {
        // A failed read proves nothing.
    }
    if (!guard || !isCurrentGeneration(generation)) co_return false;
    if (players && std::none_of(players->begin(), players->end(),
                                [&](const SupabasePlayerRow& row) { return row.id == remoteID; })) {
        // A list without the row is no proof: the row read by its id must come back empty as well.
        const OwnRowRead confirmation = co_await fetchOwnRow(host_.serviceClient(), remoteID);
        if (!guard || !isCurrentGeneration(generation)) co_return false;
        if (!confirmation.wasRead || confirmation.row) co_return true;
        // A world not registered yet is no world the server lost: the next pull registers it.
        if (playedWorldAwaitsRegistration_) co_return false;
        host_.resetToFreshInstall(serverResetMessage);
        co_await connectAndVerifyServer();
        co_return false;
    }
    co_return true;
}

// Keeps three outcomes apart: an empty outer optional for a failed read, a filled one holding
// nothing for a shard without a row, and a filled one holding the row. Callers write a first turn
// in the second case and leave the clock alone in the first.
QCoro::Task<std::optional<std::optional<SupabaseWorldShardRow>>>
ServerMultiplayerSync::readSharedTurnClock(HexShardID shard) {
    try {
        auto client = host_.serviceClient();
        auto row = co_await client->fetchWorldShard(shard);
        // The type is spelled out so that an empty row is wrapped in a filled outer optional.
        // Returned as a bare nullopt, it would look like a failed read.
        co_return std::optional<std::optional<SupabaseWorldShardRow>>(std::move(row));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void ServerMultiplayerSync::syncTurnAdvanceToServer() {
    if (status_.isBackendResetInProgress() || !host_.hasRegisteredPlayerOnServer()) return;
    const CanonicalFrame frame = canonicalFrame();
    // Stays empty while a base is being placed, and the turn event then carries no coordinate.
    std::optional<HexCoordinate> canonicalHome;
    if (!host_.isPlacingHomeBase())
        canonicalHome = canonicalCoordinate(host_.localPlayer().homeBaseCoordinate, frame.anchor);
    launchSoon([generation = status_.bookkeeping().backendResetGeneration, shard = host_.activeCanonicalShardID(),
                player = standardPlayerRowValues(playerRowInputs()), tiles = ownedTileRows(engine_, frame, clock_.now()),
                canonicalHome](ServerMultiplayerSync& sync) {
        return sync.runTurnSync(generation, shard, player, tiles, canonicalHome);
    });
}

// Confirms the player, moves the shared clock if it is due, writes the player and tile rows, then
// ticks structures, announces the turn and pulls. Ticking structures and announcing depend on
// advancedTurn, so a device that found the clock recently moved just sends its rows and pulls.
QCoro::Task<> ServerMultiplayerSync::runTurnSync(std::int64_t generation, HexShardID shard, PlayerRowValues player,
                                                 std::vector<SupabaseHexTileRow> tiles,
                                                 std::optional<HexCoordinate> canonicalHome) {
    const LifeGuard guard = lifeGuard();
    const auto isCurrent = [&] { return guard && isCurrentGeneration(generation); };
    if (!isCurrent()) co_return;
    if (!co_await confirmServerKnowsPlayer(player.id, generation)) co_return;

    // The shared clock moves one turn unless any device moved it less than 50 seconds ago. A clock that could
    // not be read is left alone: writing it from nothing would set back a shard's turn count.
    const auto clock = co_await readSharedTurnClock(shard);
    if (!isCurrent()) co_return;
    std::optional<std::int64_t> advancedTurn;
    if (clock) {
        const Date now = clock_.now();
        const auto& row = *clock;
        // If one device moves the clock from turn 7 to 8 and another ends its turn 10 seconds
        // later, the second finds the row recent and leaves it at 8. A row without a time is not
        // recent.
        const bool isRecent = row && row->lastTurnAt && now.timeIntervalSince(*row->lastTurnAt) < sharedTurnClockSeconds;
        if (!isRecent) {
            // A row at turn 7 gives 8, and a missing row gives 1. On the mock transport a row at 1
            // gives 2, but with the world at turn 40 the larger value, 40, is used.
            advancedTurn = row ? row->currentTurn + 1 : 1;
            // The embedded backend forgets its clock at every start and this world is its only player: its
            // turns go on from the world's own count.
            if (host_.serviceClient()->config().isMockTransport)
                advancedTurn = std::max(*advancedTurn, engine_.currentTurn());
            try {
                auto client = host_.serviceClient();
                SupabaseWorldShardRow nextTurn{shard.description(), *advancedTurn, now};
                co_await client->upsertWorldShard(std::move(nextTurn));
            } catch (const std::exception&) {
            }
            if (!guard) co_return;
            if (!host_.serviceClient()->config().isMockTransport) {
                // Shares its stamps with the pull, so the one at the end of this run does not tick
                // the same shard again within the interval.
                status_.bookkeeping().lastRaiderServerTickByShard[shard] = clock_.now();
                try {
                    auto client = host_.serviceClient();
                    co_await client->tickShardRaiders(shard);
                } catch (const std::exception&) {
                }
            }
        }
    }

    if (!isCurrent()) co_return;
    try {
        auto client = host_.serviceClient();
        co_await upsertPlayerRow(*client, player);
    } catch (const std::exception&) {
    }
    // Each row has its own try block, so one failed tile does not keep the rest from being sent,
    // unlike in the base upload.
    for (SupabaseHexTileRow& row : tiles) {
        if (!isCurrent()) co_return;
        try {
            auto client = host_.serviceClient();
            co_await client->upsertTileRow(std::move(row));
        } catch (const std::exception&) {
        }
    }

    if (!isCurrent()) co_return;
    if (advancedTurn) {
        // Comes after the tile rows, so the server ticks structures against the state just
        // uploaded. The mock transport is spared the call, as with the raider tick.
        if (!host_.serviceClient()->config().isMockTransport) {
            try {
                auto client = host_.serviceClient();
                co_await client->tickShardStructures(shard, false);
            } catch (const std::exception&) {
            }
            if (!guard) co_return;
        }
        const std::string turn = std::to_string(*advancedTurn);
        std::map<std::string, std::string> payload{{"playerID", player.id}, {"turn", turn}};
        std::string message = "Turn " + turn + " advanced on shard";
        co_await publishQuietly(shard, canonicalHome, std::move(message), "turnAdvance", std::move(payload));
        if (!guard) co_return;
    }
    try {
        // Silent, so a turn that changed nothing on the server does not bump the state version.
        // Its failure is swallowed, as the next pull reads the same rows again.
        co_await pullPlayersAndShardTiles(shard, true, false);
    } catch (const std::exception&) {
    }
}

// ---- Diplomacy and trade routes ---------------------------------------------------------------------------

void ServerMultiplayerSync::syncDiplomacyToServer(const std::string& factionID) {
    // Relations with computer factions stay on the device.
    if (engine_.aiFactions().contains(factionID)) return;
    // Read once, before the task starts, so that the row and the event name the same relation even
    // if it changes again in between.
    const DiplomaticRelation relation = engine_.diplomaticRelation(factionID);
    const std::string remoteID = persistentRemotePlayerID();
    const HexShardID shard = host_.activeCanonicalShardID();
    SupabaseDiplomaticRelationRow row(SupabaseDiplomaticRelationRow::makeRelationID(remoteID, factionID, shard),
                                      shard.description(), remoteID, factionID, std::string(rawValue(relation)),
                                      clock_.now());
    launchSoon([row, remoteID, shard, factionID, relation](ServerMultiplayerSync& sync) -> QCoro::Task<> {
        // The captures of a lambda live in the lambda object, not in the coroutine's frame, and
        // would be gone if that object were destroyed during a suspension. So the outer lambda
        // just passes copies to an inner one without captures, whose by-value parameters do live
        // in the frame.
        return [](ServerMultiplayerSync& sync, SupabaseDiplomaticRelationRow row, std::string remoteID,
                  HexShardID shard, std::string factionID, DiplomaticRelation relation) -> QCoro::Task<> {
            const LifeGuard guard = sync.lifeGuard();
            try {
                auto client = sync.host_.serviceClient();
                co_await client->upsertDiplomaticRelation(std::move(row));
            } catch (const std::exception&) {
            }
            if (!guard) co_return;
            std::string message = sync.remoteDisplayName() + " set diplomacy to " + std::string(rawValue(relation));
            std::map<std::string, std::string> payload{{"playerID", remoteID}, {"targetFactionID", factionID}};
            co_await sync.publishQuietly(shard, std::nullopt, std::move(message), "diplomacyUpdate",
                                         std::move(payload));
        }(sync, row, remoteID, shard, factionID, relation);
    });
}

// Sends the player's own routes as they stand now and, if an id is given, deletes that closed
// route. Routes with computer factions are skipped, like relations with them.
void ServerMultiplayerSync::syncTradeRoutesToServer(const std::optional<std::string>& closedRouteID) {
    const GameWorldEngine& engine = engine_;
    const CanonicalFrame frame = canonicalFrame();
    const std::string shard = host_.activeCanonicalShardID().description();
    std::vector<SupabaseTradeRouteRow> rows;
    for (const TradeRoute& route : engine.tradeRoutes()) {
        if (engine.aiFactions().contains(route.partnerFactionId)) continue;
        // Routes pulled in from other players keep their owners: written as ours they would change hands.
        if (route.ownerFactionId != GameWorldEngine::localPlayerID) continue;
        const HexCoordinate origin = canonicalCoordinate(route.sourceCoordinate, frame.anchor);
        const HexCoordinate destination = canonicalCoordinate(route.destinationCoordinate, frame.anchor);
        rows.emplace_back(route.id, shard, frame.remotePlayerID, route.partnerFactionId, origin.q, origin.r,
                          destination.q, destination.r, route.turnsActive, route.yieldBonus, route.intervalTurns,
                          route.offeredResources, route.requestedResources, std::string(rawValue(route.status)),
                          route.lastExecutedTurn, route.cyclesCompleted);
    }
    // Closing the last route leaves no rows but still has to delete, so both must be absent to
    // stop here.
    if (rows.empty() && !closedRouteID) return;
    launchSoon([rows, closedRouteID](ServerMultiplayerSync& sync) {
        // Parameters instead of captures, for the same reason as in syncDiplomacyToServer.
        return [](ServerMultiplayerSync& sync, std::vector<SupabaseTradeRouteRow> rows,
                  std::optional<std::string> closedRouteID) -> QCoro::Task<> {
            const LifeGuard guard = sync.lifeGuard();
            // The delete runs before the upserts, and its failure does not hold them back.
            if (closedRouteID) {
                try {
                    auto client = sync.host_.serviceClient();
                    co_await client->deleteTradeRoute(*closedRouteID);
                } catch (const std::exception&) {
                }
                if (!guard) co_return;
            }
            for (SupabaseTradeRouteRow& row : rows) {
                try {
                    auto client = sync.host_.serviceClient();
                    co_await client->upsertTradeRoute(std::move(row));
                } catch (const std::exception&) {
                }
                if (!guard) co_return;
            }
        }(sync, rows, closedRouteID);
    });
}

// ---- The player's row -------------------------------------------------------------------------------------

void ServerMultiplayerSync::syncPlayerStateToServer() {
    // Until the player is registered, the row is left to the registration, and during a reset a
    // write could put back what is being wiped.
    if (status_.isBackendResetInProgress() || !host_.hasRegisteredPlayerOnServer()) return;
    launchSoon([generation = status_.bookkeeping().backendResetGeneration,
                player = standardPlayerRowValues(playerRowInputs())](ServerMultiplayerSync& sync) {
        return [](ServerMultiplayerSync& sync, std::int64_t generation, PlayerRowValues player) -> QCoro::Task<> {
            // Tested again because a reset may have started between the request and this first
            // step. No life guard is needed, as nothing of the sync is touched after the await.
            if (sync.status_.bookkeeping().backendResetGeneration != generation || sync.status_.isBackendResetInProgress())
                co_return;
            try {
                auto client = sync.host_.serviceClient();
                co_await upsertPlayerRow(*client, std::move(player));
            } catch (const std::exception&) {
            }
        }(sync, generation, player);
    });
}

} // namespace tessavo
