// The shard pull: ask the backend to tick the shard, read the players and the shards around the player,
// translate the rows to the local frame and reconcile them into the engine in one call.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Backend/SupabaseShardRows.h"
#include "Backend/SupabaseShardEventRow.h"
#include "Dispatch/GameActionDispatcher.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/RawEnum.h"
#include "Platform/MainThread.h"
#include "Platform/SettingsStore.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/GameStorage.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"
#include "ViewModels/WorldHubPart.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace tessavo {

namespace {

// Brings the engine's world in line with the backend: tick the shard when due, read the rows,
// settle whether the server knows the player, then reconcile and refresh status, banners and the
// saved snapshot. A fingerprint taken before and after the reconcile decides whether a silent pull
// counts as a change. Local edits that the rows may not show yet travel along as protected
// coordinates. A flag in the shared bookkeeping keeps pulls from overlapping, and after
// suspensions a life guard and a reset generation tell whether going on still makes sense. The
// manual sync uses the same pull and turns its exception into a banner.
constexpr const char* territoryLostMessage =
    "⚠️ All territory lost! Select any wild hex to Respawn Here or Re-Pick Base.";

// Order-free fingerprint parts: each element is mixed on its own and the parts are added, so the tiles need no
// sorting and two runs over the same state agree.
struct Fingerprint {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;

    // Unsigned arithmetic wraps by definition, so the overflow in the sum and the multiplications
    // is harmless. The shifts carry high bits down, so that inputs differing in one bit give
    // widely different results.
    static std::uint64_t mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // Chains on the previous state, so the order of calls matters here: adding a then b differs
    // from b then a. Independence of order comes from summing separately mixed values first, as is
    // done for the tiles.
    Fingerprint& add(std::uint64_t value) {
        state = mix(state ^ value);
        return *this;
    }
    Fingerprint& add(std::int64_t value) { return add(static_cast<std::uint64_t>(value)); }
    // True becomes 1 and false becomes 2, so neither folds in as a zero.
    Fingerprint& add(bool value) { return add(static_cast<std::uint64_t>(value ? 1 : 2)); }
    // std::hash is bound to agree only within one run of the program, so a fingerprint serves for
    // comparing in memory and must not be stored or sent.
    Fingerprint& add(std::string_view text) { return add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text))); }
    Fingerprint& add(const std::optional<std::string>& text) {
        return text ? add(std::uint64_t{1}).add(std::string_view(*text)) : add(std::uint64_t{0});
    }
};

// The coordinate is folded in with the contents, so two tiles that swap their contents still
// change the sum the caller builds. A field added to the tile that a pull can change needs a fold
// here, or a silent pull will not notice it.
std::uint64_t tileFingerprint(const HexTile& tile) {
    // Many tiles, few fields each: fields are folded cheaply and mixed once.
    const auto fold = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001B3ull; };
    std::uint64_t h = 0xCBF29CE484222325ull;
    h = fold(h, static_cast<std::uint64_t>(tile.coordinate.q));
    h = fold(h, static_cast<std::uint64_t>(tile.coordinate.r));
    h = fold(h, static_cast<std::uint64_t>(tile.hx));
    if (const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value))
        h = fold(h, std::hash<std::string_view>{}(owned->playerID));
    else
        h = fold(h, 0);
    // The added 1 keeps an improvement whose raw value is 0 apart from no improvement at all,
    // which folds in as 0. The trap kind below follows the same rule.
    h = fold(h, tile.improvement ? static_cast<std::uint64_t>(*tile.improvement) + 1 : 0);
    h = fold(h, static_cast<std::uint64_t>(tile.structureTier));
    // Two flags packed into one value: a home base gives 1, a siege 2, both 3.
    h = fold(h, (tile.isHomeBase ? 1u : 0u) | (tile.isUnderSiege ? 2u : 0u));
    if (tile.trap) {
        h = fold(h, static_cast<std::uint64_t>(tile.trap->kind) + 1);
        h = fold(h, std::hash<std::string_view>{}(tile.trap->armedByPlayerID));
        h = fold(h, static_cast<std::uint64_t>(tile.trap->damageHX));
        h = fold(h, static_cast<std::uint64_t>(tile.trap->armedAtTurn));
    } else {
        h = fold(h, 0);
    }
    h = fold(h, tile.siphonPreferredDirection ? std::hash<std::string_view>{}(*tile.siphonPreferredDirection) : 0);
    return Fingerprint::mix(h);
}

} // namespace

// Shards are cut in the canonical frame, so a local coordinate must be shifted by the anchor
// before its shard can be named. Asking a local coordinate for its shard directly would depend on
// where this device has its anchor.
HexShardID ServerMultiplayerSync::canonicalShardOf(const HexCoordinate& local) const {
    return canonicalCoordinate(local, host_.anchorCoordinate()).shardID();
}

// Gathers what the row translators need, with one reading of the clock, so that the rows of a pull
// are judged against the same moment. The saved color stays unset when the settings hold none, and
// the local player's color is passed beside it.
RowTranslationContext ServerMultiplayerSync::translationContext() {
    RowTranslationContext context;
    context.remotePlayerID = persistentRemotePlayerID();
    context.anchor = host_.anchorCoordinate();
    const QVariant saved = settings_.value(QString::fromLatin1(SavedDataKeys::factionColorDefaultsKey));
    if (saved.isValid()) context.savedFactionColorHex = saved.toString().toStdString();
    context.localFactionColorHex = host_.localPlayer().factionColorHex;
    context.now = clock_.now();
    return context;
}

// Takes the moment as a parameter so that a pull can count before and after the reconcile with the
// same one. With two clock readings, a player could drop out of the count merely because time
// passed between them.
std::int64_t ServerMultiplayerSync::onlineHumanPlayerCount(Date now) const {
    const GameWorldEngine& engine = engine_;
    std::int64_t count = 0;
    for (const auto& [id, player] : engine.players())
        if (!player.isAI && !engine.isRaiderFaction(id) && PlayerState::isSeenOnline(player.lastSeenAt, now)) ++count;
    return count;
}

std::uint64_t ServerMultiplayerSync::computeAuthoritativeStateFingerprint() const {
    return authoritativeStateFingerprint(engine_);
}

// Relations, routes, loans and offers enter by their count, while players, camps and patrols enter
// by the fields listed here. The time a player was last seen is left out, which is why the pull
// compares the online count separately.
std::uint64_t authoritativeStateFingerprint(const GameWorldEngine& engine) {
    Fingerprint f;
    f.add(engine.currentTurn()).add(static_cast<std::int64_t>(engine.tiles().size()));
    std::uint64_t tiles = 0;
    // The wrapping sum is the same in whatever order the container yields the tiles.
    for (const auto& [coordinate, tile] : engine.tiles()) tiles += tileFingerprint(tile);
    f.add(tiles);
    f.add(static_cast<std::int64_t>(engine.players().size()));
    for (const auto& [id, player] : engine.players())
        f.add(std::string_view(id)).add(std::string_view(player.displayName)).add(player.hxBalance)
            .add(player.diplomacyKarma).add(player.hasPlacedBase).add(std::string_view(player.factionColorHex));
    const ResourceBundle resources = engine.resources(GameWorldEngine::localPlayerID);
    for (const auto& [type, amount] : resources.amounts) f.add(std::string_view(rawValue(type))).add(amount);
    f.add(static_cast<std::int64_t>(engine.diplomaticRelations().size()))
        .add(static_cast<std::int64_t>(engine.tradeRoutes().size()))
        .add(static_cast<std::int64_t>(engine.alliedTroopLoans().size()))
        .add(static_cast<std::int64_t>(engine.tileTradeOffers().size()))
        .add(static_cast<std::int64_t>(engine.raiderCamps().size()));
    for (const RaiderCamp& camp : engine.raiderCamps())
        f.add(std::string_view(camp.id.uuidString())).add(camp.coordinate.q).add(camp.coordinate.r).add(camp.strengthHX)
            .add(camp.isActive);
    f.add(static_cast<std::int64_t>(engine.raiderPatrols().size()));
    for (const RaiderPatrol& patrol : engine.raiderPatrols())
        f.add(std::string_view(patrol.id.uuidString())).add(patrol.coordinate.q).add(patrol.coordinate.r)
            .add(patrol.strengthHX);
    return f.state;
}

// Collects the local coordinates whose state the pulled rows may not show yet: targets and sources
// of unacknowledged commands, edits still in flight, and edits acknowledged since the fetch began.
// Without a start time the last group is left out. The call also drops expired acknowledgements
// from the shared bookkeeping, so it is not a pure query.
std::unordered_set<HexCoordinate>
ServerMultiplayerSync::protectedOptimisticCoordinates(const std::optional<Date>& fetchStartedAt) {
    std::unordered_set<HexCoordinate> protectedSet;
    const std::string remoteID = persistentRemotePlayerID();
    const LocationCoordinate2D anchor = host_.anchorCoordinate();
    std::optional<HexCoordinate> underfoot;
    if (const auto& fix = location_.lastLocation()) underfoot = HexCoordinate::from(fix->coordinate, anchor);
    for (const auto& [sequence, snapshot] : dispatcher_.unacknowledgedBuffer()) {
        const GameCommandEnvelope& envelope = snapshot.envelope;
        // Envelopes carrying the remote player id hold canonical coordinates and are shifted to
        // the local frame, while others are taken as local already. Mixing the two would protect
        // the wrong hexes.
        const bool isCanonical = envelope.playerID == remoteID;
        for (const auto& coordinate :
             {actionTargetCoordinate(envelope.action, underfoot), actionSourceCoordinate(envelope.action)})
            if (coordinate)
                protectedSet.insert(isCanonical ? HexCoordinate::fromCanonicalGlobal(*coordinate, anchor) : *coordinate);
    }
    auto& book = status_.bookkeeping();
    for (const auto& [sequence, coordinates] : book.inFlightOptimisticCoordinates)
        protectedSet.insert(coordinates.begin(), coordinates.end());
    const Date now = clock_.now();
    // Expired entries go before the loop below reads the map, so an old acknowledgement protects
    // nothing, and the map does not grow without end.
    std::erase_if(book.recentlyAcknowledgedCoordinates, [&](const auto& entry) {
        return now.timeIntervalSince(entry.second) >= optimisticProtectionSeconds;
    });
    // An edit acknowledged at second 12 may be absent from rows whose fetch started at second 10,
    // so it stays protected. One acknowledged at second 8 was on the server before the fetch, and
    // the rows may speak for it.
    if (fetchStartedAt)
        for (const auto& [coordinate, at] : book.recentlyAcknowledgedCoordinates)
            if (at >= *fetchStartedAt) protectedSet.insert(coordinate);
    return protectedSet;
}

// Undoes both marks a pull can set. A silent pull never raised the visible one, so that one is
// touched only when it is up.
void ServerMultiplayerSync::endPull() {
    status_.bookkeeping().isShardPullActive = false;
    if (status_.isShardPullInProgress()) status_.setIsShardPullInProgress(false);
}

// Runs the whole pull as one coroutine. A failed tile read leaves it as an exception for the
// caller to report, whereas failed ticks, relation, route, loan, offer, clock and event reads are
// swallowed here. A silent tick shows no progress and announces nothing unless the fingerprint or
// the online count moved.
QCoro::Task<> ServerMultiplayerSync::pullPlayersAndShardTiles(HexShardID shard, bool isSilentBackgroundTick,
                                                              bool alignSharedTurnClockOnly) {
    auto& book = status_.bookkeeping();
    // A call made during a reset or another pull returns normally without doing anything, so a
    // normal return does not prove that rows were read.
    if (status_.isBackendResetInProgress() || book.isShardPullActive) co_return;

    const LifeGuard guard = lifeGuard();
    const std::int64_t generation = book.backendResetGeneration;
    book.isShardPullActive = true;
    if (!isSilentBackgroundTick) status_.setIsShardPullInProgress(true);
    // Every exit from here on ends the pull, unless the sync or its owner is gone.
    struct PullEnd {
        // The guard is declared before pullEnd and therefore destroyed after it, so this reference
        // is still valid when the destructor runs.
        const LifeGuard& guard;
        ServerMultiplayerSync* sync;
        ~PullEnd() {
            if (guard) sync->endPull();
        }
    } pullEnd{guard, this};
    // The generation catches a reset that came and went during a suspension, the flag one that is
    // still running. The bookkeeping is reached by reference, so the life guard has to be tested
    // before this is called.
    const auto isStale = [&] {
        return book.backendResetGeneration != generation || status_.isBackendResetInProgress();
    };

    // Taken before the first read, since it later decides which acknowledged edits the rows may
    // have missed. A time taken after the reads would leave edits made during them unprotected.
    const Date startedAt = clock_.now();
    book.lastPlayerPullDate = startedAt;
    GameWorldEngine& engine = engine_;

    // The neighborhood comes first, then the shards of own tiles beyond it, with the set keeping
    // duplicates out. With a tile in neighborhood shard A and one in distant shard B, B is
    // appended to the list; if only A's tile has an improvement, structureShards holds just A.
    std::vector<HexShardID> shards = shard.neighborhoodShards();
    std::unordered_set<HexShardID> shardSet(shards.begin(), shards.end());
    std::vector<HexShardID> structureShards;
    for (const HexTile& tile : engine.ownedTiles(GameWorldEngine::localPlayerID)) {
        const HexShardID tileShard = canonicalShardOf(tile.coordinate);
        if (shardSet.insert(tileShard).second) shards.push_back(tileShard);
        // Searches its own list rather than shardSet: a neighborhood shard is in the set from the
        // start but may still need its structures ticked.
        if (tile.improvement && std::find(structureShards.begin(), structureShards.end(), tileShard) == structureShards.end())
            structureShards.push_back(tileShard);
    }

    auto client = host_.serviceClient();
    // Ticking is left to devices with a placed base, a real transport and an active app, so a
    // player still choosing a base or an app in the background does not drive the shard.
    if (engine.hasPlacedHomeBase() && !host_.isPlacingHomeBase() && !client->config().isMockTransport &&
        worldHub_.isAppActiveForPresence()) {
        const auto last = book.lastRaiderServerTickByShard.find(shard);
        // A shard never ticked from here counts as ticked in the distant past and is due at once.
        const Date lastTick = last == book.lastRaiderServerTickByShard.end() ? Date::distantPast() : last->second;
        const Date now = clock_.now();
        if (now.timeIntervalSince(lastTick) >= serverTickIntervalSeconds) {
            // Stamped before the calls: a failed tick waits its turn like a successful one.
            book.lastRaiderServerTickByShard[shard] = now;
            // The pull's own shard is ticked even if no improvement of the player stands there,
            // then the other shards with structures. They all share the one time stamp kept under
            // the pull's shard.
            std::vector<HexShardID> structureTicks{shard};
            for (const HexShardID& other : structureShards)
                if (other != shard) structureTicks.push_back(other);
            try {
                co_await client->tickShardRaiders(shard);
            } catch (const std::exception&) {
            }
            // The sync may have been destroyed while the call was suspended. The guard is a local
            // of the coroutine and can be asked even then, unlike a member.
            if (!guard) co_return;
            for (const HexShardID& tickShard : structureTicks) {
                try {
                    co_await client->tickShardStructures(tickShard, false);
                } catch (const std::exception&) {
                }
                if (!guard) co_return;
            }
        }
    }

    Players players = co_await fetchPlayersResiliently();
    if (!guard) co_return;

    // The tile read is the one read a pull cannot do without.
    client = host_.serviceClient();
    // The client was asked for anew just above because a server switch may have replaced it during
    // the awaits. The local shared pointer keeps the chosen one alive until these reads are done.
    std::vector<SupabaseHexTileRow> tileRows = co_await client->fetchTiles(shards);
    if (!guard) co_return;

    // An empty optional means the read failed, an empty vector that the server holds no such rows.
    // The difference is carried into the reconcile, where a failed read leaves its field unset
    // instead of claiming that everything is gone.
    std::optional<std::vector<SupabaseDiplomaticRelationRow>> relationRows;
    std::optional<std::vector<SupabaseTradeRouteRow>> routeRows;
    std::optional<std::vector<SupabaseAlliedTroopLoanRow>> loanRows;
    std::optional<std::vector<SupabaseTileTradeOfferRow>> offerRows;
    std::optional<SupabaseWorldShardRow> worldShard;
    try {
        relationRows = co_await client->fetchDiplomaticRelations(shard);
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    try {
        routeRows = co_await client->fetchTradeRoutes(shard);
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    try {
        loanRows = co_await client->fetchAlliedTroopLoans(shard);
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    try {
        offerRows = co_await client->fetchTileTradeOffers(shard);
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    try {
        worldShard = co_await client->fetchWorldShard(shard);
    } catch (const std::exception&) {
    }
    // One staleness test after these reads is enough, since nothing read so far has been applied
    // to the world.
    if (!guard || isStale()) co_return;

    std::optional<std::vector<SupabaseShardEventRow>> eventRows;
    try {
        eventRows = co_await client->fetchShardEvents(shard, shardEventReadLimit);
    } catch (const std::exception&) {
    }
    // A reset during the event read must not merge the old server's rows into the fresh world either.
    if (!guard || isStale()) co_return;
    if (eventRows) {
        std::vector<RegionShardEvent> feed;
        feed.reserve(eventRows->size());
        for (const auto& row : *eventRows) feed.push_back(row.toRegionShardEvent());
        const auto& current = worldHub_.remoteShardFeed();
        // Equal length and an equal first id count as the same feed, and so do two empty ones. The
        // id comparison runs only once both are known to be non-empty, because front() on an empty
        // vector is undefined.
        const bool same = feed.size() == current.size() && (feed.empty() || feed.front().id == current.front().id);
        if (!same) worldHub_.setRemoteShardFeed(std::move(feed));
        book.lastShardFeedFetchDate = clock_.now();
    }

    const std::string remoteID = persistentRemotePlayerID();
    // Set once this pull has written the played world: the tiles read before it do not show them yet.
    bool registeredPlayedWorld = false;
    if (players.wasRead && playedWorldAwaitsRegistration_ && !isUntouchedDevice()) {
        // The connection could not read the players: what it left undecided is decided here, as it would have.
        client = host_.serviceClient();
        const bool hasOwnRow = std::any_of(players.rows.begin(), players.rows.end(),
                                           [&](const SupabasePlayerRow& row) { return row.id == remoteID; });
        // The starting value matters only when the list already holds the own row. Otherwise the
        // read by id gives three outcomes: a row found marks the player as registered, a read
        // without a row registers the played world, and a failed read decides nothing and leaves
        // the world waiting.
        OwnRowRead confirmation{true, std::nullopt};
        if (!hasOwnRow) {
            confirmation = co_await fetchOwnRow(client, remoteID);
            if (!guard || isStale()) co_return;
            if (confirmation.row) players.rows.push_back(*confirmation.row);
        }
        if (hasOwnRow || confirmation.row) {
            rememberPlayerRowHeldBy(*client);
            host_.markPlayerRegisteredOnServer();
            playedWorldAwaitsRegistration_ = false;
        } else if (confirmation.wasRead) {
            // A coroutine may not co_await inside a catch handler, and the guard must be tested
            // before members are used again. So the handler merely copies the text, and the
            // failure is dealt with after the tests.
            std::optional<std::string> failure;
            try {
                co_await registerPlayedWorld(client, guard);
            } catch (const std::exception& e) {
                failure = e.what();
            }
            if (!guard || isStale()) co_return;
            // A failure leaves the world waiting for the next pull that can read the players.
            if (failure) {
                qWarning() << "registering the played world failed:" << failure->c_str();
            } else {
                playedWorldAwaitsRegistration_ = false;
                registeredPlayedWorld = true;
            }
        }
    } else if (players.wasRead && !playedWorldAwaitsRegistration_) {
        // The server lost this player: nothing of the player's is left there and nothing is on its way.
        const bool nothingPending =
            book.inFlightOptimisticCoordinates.empty() && dispatcher_.unacknowledgedBuffer().empty();
        const bool hasOwnRow = std::any_of(players.rows.begin(), players.rows.end(),
                                           [&](const SupabasePlayerRow& row) { return row.id == remoteID; });
        const bool ownsTileRow = std::any_of(tileRows.begin(), tileRows.end(),
                                             [&](const SupabaseHexTileRow& row) { return row.ownerId == remoteID; });
        // Either the initial upload was finished with no placement open, or the server is
        // connected and the player was registered there. A device that never reached this server
        // fails both and is not reset for lacking a row.
        const bool wasKnown = (status_.hasCompletedInitialServerUpload() && !host_.isPlacingHomeBase()) ||
                              (status_.isServerConnected() && host_.hasRegisteredPlayerOnServer());
        if (nothingPending && !hasOwnRow && !ownsTileRow && wasKnown) {
            const OwnRowRead confirmation = co_await fetchOwnRow(host_.serviceClient(), remoteID);
            if (!guard || isStale()) co_return;
            // Wiping the local world needs a successful read that found nothing. A failed read
            // leaves everything as it is and the pull goes on.
            if (confirmation.wasRead && !confirmation.row) {
                host_.resetToFreshInstall(serverResetMessage);
                co_await connectAndVerifyServer();
                // The rows gathered so far were read for the world just dropped, so the pull ends
                // without reconciling them.
                co_return;
            }
            if (confirmation.row) players.rows.push_back(*confirmation.row);
        }
    }

    // From here to the end nothing is awaited, so no other coroutine on this thread can change the
    // world between the two fingerprints.
    const RowTranslationContext context = translationContext();
    TranslatedPlayers translatedPlayers = translatePlayers(players.rows, context);
    std::vector<HexTile> tiles = localTiles(tileRows, context);
    const Date now = clock_.now();
    std::erase_if(book.recentlyMutatedDiplomacy, [&](const auto& entry) {
        return now.timeIntervalSince(entry.second.at) >= optimisticProtectionSeconds;
    });
    std::optional<TranslatedRelations> relations;
    if (relationRows) {
        std::map<std::string, DiplomaticRelation> recent;
        for (const auto& [faction, mutation] : book.recentlyMutatedDiplomacy) recent.emplace(faction, mutation.relation);
        std::map<std::string, DiplomaticRelation> unacknowledged;
        // For a relation command still unacknowledged, the value taken is the engine's present
        // one, not the one in the envelope. Several commands for one faction thus end in a single
        // entry.
        for (const auto& [sequence, snapshot] : dispatcher_.unacknowledgedBuffer())
            if (const auto faction = diplomacyTargetFaction(snapshot.envelope.action))
                unacknowledged.insert_or_assign(*faction, engine.diplomaticRelation(*faction));
        relations = translateRelations(*relationRows, context, recent, unacknowledged);
    }

    const std::uint64_t fingerprintBefore = computeAuthoritativeStateFingerprint();
    const std::int64_t onlineBefore = onlineHumanPlayerCount(now);
    const std::size_t ownedBefore = engine.ownedTiles(GameWorldEngine::localPlayerID).size();
    const bool wasPlacing = host_.isPlacingHomeBase();

    AuthoritativeShardState pulled;
    pulled.remoteTiles = std::move(tiles);
    pulled.remotePlayers = std::move(translatedPlayers.players);
    pulled.remotePlayerResources = std::move(translatedPlayers.resources);
    if (relations) {
        pulled.remoteDiplomacy = std::move(relations->local);
        pulled.remotePairwiseDiplomacy = std::move(relations->pairwise);
    }
    if (routeRows) pulled.remoteTradeRoutes = translateTradeRoutes(*routeRows, context);
    if (loanRows) pulled.remoteAlliedLoans = translateAlliedTroopLoans(*loanRows, context);
    if (offerRows) pulled.remoteTileTradeOffers = translateTileTradeOffers(*offerRows, context);
    if (worldShard) {
        // A turn the saved world could not read back again is no turn to take.
        if (worldShard->currentTurn >= 0 && worldShard->currentTurn <= kMaxWorldTurn)
            pulled.sharedTurn = worldShard->currentTurn;
        // The time is passed on even when the turn was refused: a row with turn -1 leaves
        // sharedTurn unset and still sets this.
        pulled.sharedLastTurnAt = worldShard->lastTurnAt;
    }
    pulled.alignSharedTurnClockOnly = alignSharedTurnClockOnly;
    // A tile missing on the server proves a loss only after the player's tiles have been uploaded.
    // During placement or before the first upload they are missing simply because they were never
    // sent.
    pulled.allowRemovingMissingLocalOwnedTiles =
        !host_.isPlacingHomeBase() && status_.hasCompletedInitialServerUpload() && !registeredPlayedWorld;
    // A server that holds none of the player's tiles takes them all away: the world as it stood is kept first.
    if (pulled.allowRemovingMissingLocalOwnedTiles && !engine.ownedTiles(GameWorldEngine::localPlayerID).empty() &&
        std::none_of(tileRows.begin(), tileRows.end(),
                     [&](const SupabaseHexTileRow& row) { return row.ownerId == remoteID; }))
        host_.keepWorldAside();
    pulled.protectedCoordinates = protectedOptimisticCoordinates(startedAt);
    const LocationCoordinate2D anchor = host_.anchorCoordinate();
    // Captures the anchor and the set by value, so it does not depend on this coroutine's locals.
    // A tile without a row can be judged missing only inside the requested shards, as the read
    // says nothing about the others.
    pulled.isCoordinateInSyncedShards = [anchor, shardSet](const HexCoordinate& coordinate) {
        return shardSet.contains(canonicalCoordinate(coordinate, anchor).shardID());
    };
    engine.reconcileAuthoritativeShardState(pulled);
    enqueueIncomingTileTradeOffersToInbox();

    // What the player's own tiles let it see.
    const std::vector<HexTile> ownedNow = engine.ownedTiles(GameWorldEngine::localPlayerID);
    if (const auto found = engine.players().find(GameWorldEngine::localPlayerID); found != engine.players().end()) {
        PlayerState player = found->second;
        const std::size_t before = player.discoveredCoordinates.size();
        for (const HexTile& tile : ownedNow)
            for (const HexCoordinate& seen : tile.coordinate.hexesWithin(engine.visionRadius()))
                player.discoveredCoordinates.insert(seen);
        // The loop only inserts, so an unchanged size means nothing new was seen and the player
        // need not be registered again.
        if (player.discoveredCoordinates.size() != before) engine.registerPlayer(player);
    }

    // A pull the user can see counts as a change even with equal fingerprints, so it refreshes the
    // sync time and the state version.
    const bool changed = computeAuthoritativeStateFingerprint() != fingerprintBefore || !isSilentBackgroundTick;
    if (changed || onlineHumanPlayerCount(now) != onlineBefore) status_.setPresenceRevision(status_.presenceRevision() + 1);
    if (worldHub_.isShowingRegionSheet()) worldHub_.refreshShardFeed(false);

    // Placement was open before the reconcile, and the world now has a base and tiles. It is
    // closed here and the upload marked as done, ahead of the snapshot test below, which asks for
    // both.
    if (wasPlacing && engine.hasPlacedHomeBase() && !ownedNow.empty()) {
        host_.endHomeBasePlacement();
        status_.setHasCompletedInitialServerUpload(true);
        host_.showPlacedHomeBase();
    }
    // Fires on the step from some tiles to none: 3 before and 0 now shows the banner, while 0
    // before and 0 now does not repeat it with each later pull.
    if (ownedBefore > 0 && ownedNow.empty() && engine.hasPlacedHomeBase()) host_.setStatusBanner(territoryLostMessage);
    if (status_.hasCompletedInitialServerUpload() && !host_.isPlacingHomeBase() && changed) host_.saveWorldSnapshot();

    status_.setIsMultiplayerActive(true);
    status_.setHasRecentShardSyncError(false);
    // Counts the tile rows of all requested shards, whoever owns them, although the text names
    // just the central shard.
    status_.setMultiplayerStatus("🟢 " + std::to_string(tileRows.size()) + " tiles · " + shard.description());
    if (changed) {
        status_.setLastShardSyncedAt(now);
        host_.tellWorldChanged();
        host_.bumpStateVersion();
    }
}

void ServerMultiplayerSync::syncShardNow() {
    if (!status_.isServerConnected()) {
        retryServerConnection();
        return;
    }
    // The guard travels with the posted call, because the sync may be gone by the time the main
    // thread gets to it.
    postToMainThread([this, guard = lifeGuard()] {
        if (guard) launch(runManualSync());
    });
}

// Runs a visible pull and reports the outcome. The error text is kept in a local until the guard
// has been tested, since the banners go through members.
QCoro::Task<> ServerMultiplayerSync::runManualSync() {
    const LifeGuard guard = lifeGuard();
    const HexShardID shard = host_.activeCanonicalShardID();
    std::optional<std::string> failure;
    try {
        co_await pullPlayersAndShardTiles(shard, false, false);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!guard) co_return;
    if (failure) {
        status_.setHasRecentShardSyncError(true);
        host_.setErrorBanner("Shard sync failed: " + *failure);
    } else {
        host_.setStatusBanner("Synced " + shard.description() + " · Turn " + std::to_string(engine_.currentTurn()));
    }
}

} // namespace tessavo
