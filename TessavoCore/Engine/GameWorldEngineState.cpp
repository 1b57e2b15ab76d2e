/*
 * Sets up the engine and supplies the basic reads and writes of its world: tiles, players,
 * resources, factions, shard events and onboarding. Tiles go through tiles_, whose owner index
 * lists one player's tiles without a walk over the map, while the other state sits directly in
 * world_. Reading a tile through tileRef can create it, whereas the player look-ups leave the
 * world unchanged. Changes to onboarding are followed at once by the onboarding steps.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <algorithm>

namespace tessavo {

namespace {

// The empty deleter lets the shared source sit in the same pointer type as one passed in through
// the services, without being destroyed when the last pointer goes.
std::shared_ptr<RandomSource> systemRandom() {
    // The shared system source lives for the whole process; the engine only borrows it.
    return std::shared_ptr<RandomSource>(&SystemRandomSource::shared(), [](RandomSource*) {});
}

} // namespace

const ResourceBundle& GameWorldEngine::settlerResourceCost() { return ResourceBundle::zero(); }

// A clock or random source that was not supplied falls back to the system one. The order in the
// body counts: the default combat roll captures random_, so that must be set by then, and seeding
// the world comes last so that it runs with the timestamp, onboarding state and roll provider in
// place.
GameWorldEngine::GameWorldEngine(bool seedDefaultWorld, std::int64_t visionRadius, GameWorldEngineServices services)
    : clock_(services.clock ? std::move(services.clock) : SystemClock::shared()),
      random_(services.random ? std::move(services.random) : systemRandom()),
      computerFactions_(std::move(services.computerFactions)), visionRadius_(visionRadius) {
    world_.lastTurnTimestamp = clock_->now();
    world_.onboardingState = OnboardingState();
    setCombatRollProvider(std::move(services.combatRollProvider));
    if (seedDefaultWorld) setupDefaultSinglePlayerWorld();
}

void GameWorldEngine::setCombatRollProvider(std::function<double()> provider) {
    if (provider) {
        combatRollProvider_ = std::move(provider);
    } else {
        // The roll holds its own pointer to the source rather than to the engine, so it keeps the
        // source it was made with. Passing an empty function brings this default back.
        auto random = random_;
        combatRollProvider_ = [random] { return random->nextUnit(); };
    }
}

void GameWorldEngine::setAIFaction(AIFaction faction) {
    // The id is copied first because the faction is moved from in the same call that uses the id
    // as key.
    const std::string id = faction.id;
    world_.aiFactions.insert_or_assign(id, std::move(faction));
}

void GameWorldEngine::setStreamingYieldManager(std::shared_ptr<StreamingYieldManager> manager) {
    // Null is replaced by a new manager, since taking a snapshot or copying an engine calls copy()
    // through this pointer without a test.
    world_.streamingYieldManager = manager ? std::move(manager) : std::make_shared<StreamingYieldManager>();
}

// ---- Tile queries ----------------------------------------------------------------------------------------

const HexTile& GameWorldEngine::tileRef(const HexCoordinate& at) {
    // A missing tile is generated and stored, so this read can grow the map. Code that must not
    // create tiles, or is walking the store, uses tiles_.find instead.
    if (const HexTile* stored = tiles_.find(at)) return *stored;
    return tiles_.store(HexTile::generateWildTile(at, std::nullopt, std::nullopt));
}

HexTile GameWorldEngine::tile(const HexCoordinate& at) { return tileRef(at); }

std::vector<HexTile> GameWorldEngine::ownedTiles(const std::string& playerID) const {
    std::vector<HexTile> out;
    const auto* owned = tiles_.ownedCoordinates(playerID);
    if (!owned) return out;
    out.reserve(owned->size());
    // Relies on the owner index and the store agreeing: each indexed coordinate must have a stored
    // tile. The result holds copies, in the index's order.
    for (const auto& coordinate : *owned) out.push_back(*tiles_.find(coordinate));
    return out;
}

std::size_t GameWorldEngine::ownedTileCount(const std::string& playerID) const {
    const auto* owned = tiles_.ownedCoordinates(playerID);
    return owned ? owned->size() : 0;
}

std::vector<HexTile> GameWorldEngine::adjacentOwnedTiles(const std::string& playerID, const HexCoordinate& to) const {
    std::vector<HexTile> out;
    const auto* owned = tiles_.ownedCoordinates(playerID);
    if (!owned) return out;
    // The neighbours in q, r order are exactly the distance-1 part of ownedTiles(for:).
    auto neighbours = to.neighbors();
    std::sort(neighbours.begin(), neighbours.end());
    for (const auto& coordinate : neighbours)
        if (owned->count(coordinate)) out.push_back(*tiles_.find(coordinate));
    // Strongest stack first, with attackLevel deciding between equal hx: 8 HX comes before 5 HX
    // with attack 3, which comes before 5 HX with attack 1. The sort is stable, so full ties stay
    // in q, r order.
    std::stable_sort(out.begin(), out.end(), [](const HexTile& a, const HexTile& b) {
        if (a.hx != b.hx) return a.hx > b.hx;
        return a.hx + a.attackLevel > b.hx + b.attackLevel;
    });
    return out;
}

// ---- Shard event log ---------------------------------------------------------------------------------------

void GameWorldEngine::emitShardEvent(const HexShardID& shardID, const std::optional<HexCoordinate>& coordinate,
                                     const std::string& message, const std::optional<std::string>& eventType,
                                     const std::optional<std::map<std::string, std::string>>& payload) {
    // Events of shards nobody subscribed to are only counted, never logged.
    if (!world_.subscribedShards.count(shardID)) {
        ++world_.filteredOutOfShardEventsCount;
        return;
    }
    // The newest event goes to the front, so the cut below drops the oldest ones.
    world_.shardEventLog.insert(world_.shardEventLog.begin(),
                                RegionShardEvent(makeUUID(), now(), shardID, coordinate, message, eventType, payload));
    if (world_.shardEventLog.size() > maxShardEventLogCount) world_.shardEventLog.resize(maxShardEventLogCount);
}

void GameWorldEngine::emitAtHomeBase(const std::string& playerID, const std::string& message) {
    if (const PlayerState* player = findPlayer(playerID)) {
        const auto home = player->homeBaseCoordinate;
        emitShardEvent(home.shardID(), home, message);
    } else {
        // Without a known player there is no home, so the message goes to shard (0, 0) with no
        // coordinate and is logged only if that shard is subscribed.
        emitShardEvent(HexShardID(0, 0), std::nullopt, message);
    }
}

// ---- Player registry and world mutators --------------------------------------------------------------------

const PlayerState* GameWorldEngine::findPlayer(const std::string& playerID) const {
    const auto it = world_.players.find(playerID);
    return it == world_.players.end() ? nullptr : &it->second;
}

PlayerState* GameWorldEngine::findPlayer(const std::string& playerID) {
    const auto it = world_.players.find(playerID);
    return it == world_.players.end() ? nullptr : &it->second;
}

void GameWorldEngine::registerPlayer(const PlayerState& player) { world_.players.insert_or_assign(player.id, player); }

void GameWorldEngine::setPlayerResources(const std::string& playerID, const ResourceBundle& bundle) {
    world_.playerResources.insert_or_assign(playerID, bundle);
}

void GameWorldEngine::setTile(const HexTile& tile) { tiles_.store(tile); }

void GameWorldEngine::grantResources(const ResourceBundle& bundle, const std::string& playerID) {
    // A player without a bundle gets a new one here, so resources can be granted before the player
    // is registered; grantBonusHX instead ignores an unknown player.
    world_.playerResources[playerID].add(bundle);
}

void GameWorldEngine::grantBonusHX(std::int64_t amount, const std::string& playerID) {
    if (PlayerState* player = findPlayer(playerID)) player->hxBalance += amount;
}

std::string GameWorldEngine::playerDisplayName(const std::string& playerID) const {
    const PlayerState* player = findPlayer(playerID);
    return player ? player->displayName : playerID;
}

// Clears the faction's own entries, then the shared records that name it on either side. Tiles it
// owns are not touched here.
void GameWorldEngine::removeFactionState(const std::string& factionID) {
    world_.aiFactions.erase(factionID);
    world_.players.erase(factionID);
    world_.playerResources.erase(factionID);
    world_.diplomaticRelations.erase(factionID);
    // Drop exactly the pairs the faction belongs to; a plain substring test would also drop the pairs of
    // every faction whose id merely contains this one ("raider-horde-1_2_5" inside "raider-horde-1_2_50").
    const std::string asFirst = factionID + "<>";
    // Keys join two ids with "<>", so removing "a" drops "a<>b" and "b<>a" but keeps "aa<>b" and
    // "b<>aa".
    const std::string asSecond = "<>" + factionID;
    std::erase_if(world_.pairwiseDiplomaticRelations, [&](const auto& entry) {
        const std::string& key = entry.first;
        return key.starts_with(asFirst) || key.ends_with(asSecond);
    });
    std::erase_if(world_.alliedTroopLoans, [&](const AlliedTroopLoan& loan) {
        return loan.lenderID == factionID || loan.borrowerID == factionID;
    });
    std::erase_if(world_.tileTradeOffers, [&](const TileTradeOffer& offer) {
        return offer.proposerID == factionID || offer.recipientID == factionID;
    });
}

// ---- Onboarding state ------------------------------------------------------------------------------------

void GameWorldEngine::setOnboardingState(OnboardingState state) {
    onboarding() = std::move(state);
    runOnboardingSteps();
}

void GameWorldEngine::modifyOnboardingState(const std::function<void(OnboardingState&)>& change) {
    // The callback edits the live state in place, and the steps run only after it returns, so they
    // see all its changes together.
    change(onboarding());
    runOnboardingSteps();
}

} // namespace tessavo
