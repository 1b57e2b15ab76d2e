/*
 * Tells an observer which parts of the world changed, and puts the world back to an earlier
 * moment. Opening the outermost change scope keeps a base copy of everything but the tiles, while
 * the tile store records its own changes; closing it compares that base with the live world and
 * passes the differences to worldChangeObserver_. A rollback point pairs the same kind of copy
 * with a mark in the tile store, from which rollBack rewinds the live world and snapshotAt builds
 * a separate one. Opens and closes have to pair up, since changeScopeDepth_ decides which close
 * reports.
 */
#include "Engine/GameWorldEngine.h"

#include <stdexcept>
#include <utility>

namespace tessavo {

WorldState GameWorldEngine::copyWorldWithoutTiles() {
    // The tiles step aside for the copy (a move keeps every node and the store's map object).
    TileStore::Map tiles = std::move(world_.tiles);
    // A moved-from map is valid but in no specified state, so it is cleared to make sure the copy
    // below holds no tiles.
    world_.tiles.clear();
    try {
        WorldState copy = world_;
        world_.tiles = std::move(tiles);
        return copy;
    } catch (...) {
        world_.tiles = std::move(tiles);
        throw;
    }
}

// ---- Change feed ------------------------------------------------------------------------------------------

namespace {

// The players' records, the computer factions or the home base differ in more than the players' reserves.
bool differBeyondReserves(const WorldState& was, WorldState& is) {
    if (was.aiFactions != is.aiFactions || was.hasPlacedHomeBase != is.hasPlacedHomeBase) return true;
    if (was.players.size() != is.players.size()) return true;
    auto after = is.players.begin();
    for (auto before = was.players.begin(); before != was.players.end(); ++before, ++after) {
        if (before->first != after->first) return true;
        if (before->second == after->second) continue;
        // Compared in place with the reserve set aside: a copy would copy every hex the player discovered.
        PlayerState& now = after->second;
        const auto reserve = now.hxBalance;
        // With a reserve of 10 before and 14 now, the live record briefly holds 10, so the
        // comparison sees the other fields alone; 14 goes back before any return.
        now.hxBalance = before->second.hxBalance;
        const bool same = now == before->second;
        now.hxBalance = reserve;
        if (!same) return true;
    }
    return false;
}

} // namespace

void GameWorldEngine::openChangeScope(const WorldRollbackPoint* justTaken) {
    // The depth counts even with no observer, so that each close still finds its open; nested
    // scopes share the outermost one's base.
    if (changeScopeDepth_++ > 0 || !worldChangeObserver_) return;
    ChangeBase base;
    if (justTaken) {
        // A rollback point taken just now already holds this state, so it is shared instead of
        // copied again.
        base.rest = justTaken->rest;
        base.streamingYields = justTaken->rest->streamingYieldManager;
    } else {
        base.rest = std::make_shared<const WorldState>(copyWorldWithoutTiles());
        // The world copy shares the manager through its pointer; without a copy of its own the
        // base would follow later changes and the comparison would find none.
        base.streamingYields = world_.streamingYieldManager->copy();
    }
    base.raiderCamps = transient_.raiderCamps;
    base.raiderPatrols = transient_.raiderPatrols;
    base.recentRaiderEvents = transient_.recentRaiderEvents;
    changeBase_ = std::move(base);
    tiles_.openChanges();
}

void GameWorldEngine::closeChangeScope() {
    if (--changeScopeDepth_ > 0) return;
    if (!changeBase_) return;
    const ChangeBase base = std::move(*changeBase_);
    // The base is taken out and reset before the observer runs, so a scope the observer opens
    // starts from its own base.
    changeBase_.reset();
    TileStore::Changes tiles = tiles_.closeChanges();
    if (!worldChangeObserver_) return;

    const WorldState& was = *base.rest;
    WorldState& is = world_;
    WorldChange change;
    change.allTiles = tiles.wholeMap;
    if (!change.allTiles) change.changedCoordinates = std::move(tiles.coordinates);
    change.players = was.players != is.players || was.aiFactions != is.aiFactions ||
                     was.hasPlacedHomeBase != is.hasPlacedHomeBase;
    if (change.players) change.playersBeyondReserves = differBeyondReserves(was, is);
    change.resources = was.playerResources != is.playerResources;
    change.diplomacy = was.diplomaticRelations != is.diplomaticRelations ||
                       was.pairwiseDiplomaticRelations != is.pairwiseDiplomaticRelations;
    change.trade = was.tradeRoutes != is.tradeRoutes || was.alliedTroopLoans != is.alliedTroopLoans ||
                   was.tileTradeOffers != is.tileTradeOffers;
    change.progress = was.activeQuests != is.activeQuests || was.onboardingState != is.onboardingState ||
                      was.playstyleMastery != is.playstyleMastery ||
                      was.hasGrantedBuilderStartingBonus != is.hasGrantedBuilderStartingBonus ||
                      was.usedFreeFootholdInLatestStride != is.usedFreeFootholdInLatestStride ||
                      was.tileBookmarks != is.tileBookmarks || was.shardEventLog != is.shardEventLog ||
                      was.filteredOutOfShardEventsCount != is.filteredOutOfShardEventsCount ||
                      was.subscribedShards != is.subscribedShards ||
                      !(*base.streamingYields == *is.streamingYieldManager);
    change.raiders = base.raiderCamps != transient_.raiderCamps || base.raiderPatrols != transient_.raiderPatrols ||
                     base.recentRaiderEvents != transient_.recentRaiderEvents;
    change.turnClock = was.currentTurn != is.currentTurn || was.lastTurnTimestamp != is.lastTurnTimestamp;
    if (!change.isEmpty()) worldChangeObserver_(change);
}

void GameWorldEngine::discardChanges() {
    // Acts in the outermost scope alone, as an inner one shares its tile record with the scopes
    // around it. The base stays, so the other parts are still compared with the state at opening.
    if (changeScopeDepth_ != 1 || !changeBase_) return;
    tiles_.openChanges();
}

// ---- Rollback points --------------------------------------------------------------------------------------

GameWorldEngine::RollbackPoint GameWorldEngine::captureRollbackPoint() {
    RollbackPoint point;
    auto rest = std::make_shared<WorldState>(copyWorldWithoutTiles());
    rest->streamingYieldManager = world_.streamingYieldManager->copy();
    point.rest = std::move(rest);
    point.anchor = gridAnchor_;
    // Last, so that nothing above can leave a mark behind.
    point.tiles = tiles_.mark();
    return point;
}

void GameWorldEngine::rollBack(const RollbackPoint& point) {
    if (!holdsRollbackPoint(point)) throw std::logic_error("the engine no longer holds this rollback point");
    ChangeScope scope(*this);
    // While this is set, runOnboardingSteps returns at once, so its steps do not act on a
    // half-restored world.
    isRestoringSnapshot_ = true;
    tiles_.rollBack(point.tiles);

    // The rest of the world as restoring a snapshot of that moment sets it.
    std::optional<OnboardingState> onboardingBefore = std::move(world_.onboardingState);
    // The tile map in point.rest is empty, and assigning it would wipe the tiles just rolled back.
    TileStore::Map tiles = std::move(world_.tiles);
    world_ = *point.rest;
    world_.tiles = std::move(tiles);
    if (!world_.onboardingState) world_.onboardingState = std::move(onboardingBefore);
    // A copy, so later play cannot alter what the point holds.
    world_.streamingYieldManager =
        point.rest->streamingYieldManager ? point.rest->streamingYieldManager->copy() : std::make_shared<StreamingYieldManager>();
    rederiveAfterRestore();
    isRestoringSnapshot_ = false;
}

GameWorldSnapshot GameWorldEngine::snapshotAt(const RollbackPoint& point) {
    const auto journal = TileStore::journalOf(point.tiles);
    if (!journal) throw std::logic_error("the engine of this rollback point is gone");
    // Built from the point and its journal without reading the live world; the tiles have to be
    // filled in because rest holds none.
    GameWorldSnapshot snapshot{*point.rest, point.anchor.latitude, point.anchor.longitude};
    snapshot.tiles = TileStore::tilesAt(*journal, point.tiles);
    snapshot.streamingYieldManager = point.rest->streamingYieldManager->copy();
    return snapshot;
}

} // namespace tessavo
