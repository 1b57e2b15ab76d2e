// Founding raider hordes: the balanced spawn of the turn's raider step (one horde per shard once a player
// there has grown), the horde's starting power, the choice of its camp, and the developer tool's nearby spawn.

#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "Models/RaiderTuning.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

namespace tessavo {

namespace {

constexpr double campClearSpawnPauseSeconds = 240;
const char* const raiderColorHex = "#E63946";

// Shards in the order the spawn visits them: by q, then by r.
using ShardKey = std::pair<std::int64_t, std::int64_t>;

ShardKey shardKey(const HexCoordinate& coordinate) {
    const HexShardID shard = coordinate.shardID();
    return {shard.shardQ, shard.shardR};
}

// Each tile counts at least 1 HX, so a spread of thin tiles still weighs.
std::int64_t countedHX(const HexTile& tile) { return std::max<std::int64_t>(tile.hx, 1); }

} // namespace

std::vector<AIFaction> GameWorldEngine::spawnBalancedRaiderFactionsIfNeeded(Date now) {
    if (world_.currentTurn < RaiderTuning::minTurnForAutoSpawn) return {};

    // A player's holding in one shard, weighed as the turn began (a camp founded in an earlier shard takes a
    // wild hex and changes no player's tiles).
    struct Holding {
        std::vector<HexCoordinate> coordinates;
        std::int64_t totalHX = 0;
    };
    std::map<ShardKey, std::map<std::string, Holding>> playerTilesByShard;
    for (const auto& [owner, coordinates] : tiles_.ownersIndex()) {
        if (isRaiderFaction(owner)) continue;
        // Tiles in q, r order mostly share the shard of the one before: the holding is looked up again only
        // for another shard.
        Holding* holding = nullptr;
        ShardKey holdingKey{};
        for (const auto& coordinate : coordinates) {
            const ShardKey key = shardKey(coordinate);
            if (!holding || key != holdingKey) {
                holding = &playerTilesByShard[key][owner];
                holdingKey = key;
            }
            holding->coordinates.push_back(coordinate);
            holding->totalHX += countedHX(*tiles_.find(coordinate));
        }
    }
    if (playerTilesByShard.empty()) return {};

    // Most turns every grown shard already has its horde, so the camp choice's picture of all owned hexes is
    // gathered only when first needed. No camp is founded before then, so it still shows the turn's start.
    std::vector<HexCoordinate> allOwnedCoords;
    bool allOwnedGathered = false;
    std::set<ShardKey> hordeShards;
    for (const AIFaction& horde : activeRaiderFactions()) hordeShards.insert(shardKey(horde.homeCoordinate));

    std::vector<AIFaction> spawned;
    for (const auto& [key, byOwner] : playerTilesByShard) {
        const HexShardID shard(key.first, key.second);

        // Each player is judged alone; the tiles of all who qualify feed the camp choice together.
        std::vector<HexCoordinate> shardOwnedCoords;
        for (const auto& [owner, holding] : byOwner) {
            if (static_cast<std::int64_t>(holding.coordinates.size()) >= RaiderTuning::minPlayerTilesForAutoSpawn ||
                holding.totalHX >= RaiderTuning::minPlayerTotalTileHXForAutoSpawn)
                shardOwnedCoords.insert(shardOwnedCoords.end(), holding.coordinates.begin(),
                                        holding.coordinates.end());
        }
        if (shardOwnedCoords.empty()) continue;

        if (hordeShards.count(key)) continue;

        // Only the newest clearing in the shard counts.
        const auto cleared = std::find_if(transient_.recentRaiderEvents.begin(), transient_.recentRaiderEvents.end(),
                                          [&](const RaiderIncursionEvent& event) {
                                              return event.kind == RaiderIncursionKind::campCleared &&
                                                     event.coordinate.shardID() == shard;
                                          });
        if (cleared != transient_.recentRaiderEvents.end() &&
            now.timeIntervalSince(cleared->timestamp) < campClearSpawnPauseSeconds)
            continue;

        if (!allOwnedGathered) {
            for (const auto& [owner, coordinates] : tiles_.ownersIndex())
                allOwnedCoords.insert(allOwnedCoords.end(), coordinates.begin(), coordinates.end());
            allOwnedGathered = true;
        }
        const auto camp = selectBalancedRaiderSpawnCoordinate(shard, shardOwnedCoords, allOwnedCoords);
        if (!camp) continue;
        if (auto faction = spawnRaiderFaction(*camp, std::nullopt, std::nullopt, now)) {
            hordeShards.insert(shardKey(faction->homeCoordinate));
            spawned.push_back(std::move(*faction));
        }
    }
    return spawned;
}

RaiderTuning::StartingPower GameWorldEngine::proportionalRaiderStartingPower(const HexCoordinate& near) const {
    const HexShardID shard = near.shardID();
    std::vector<const HexTile*> everywhere;
    std::vector<const HexTile*> inShard;
    std::vector<const HexTile*> nearby;
    for (const auto& [owner, coordinates] : tiles_.ownersIndex()) {
        if (isRaiderFaction(owner)) continue;
        for (const auto& coordinate : coordinates) {
            const HexTile* tile = tiles_.find(coordinate);
            everywhere.push_back(tile);
            if (coordinate.shardID() != shard) continue;
            inShard.push_back(tile);
            if (coordinate.distance(near) <= RaiderTuning::areaPowerScanRadius) nearby.push_back(tile);
        }
    }
    const auto& counted = !nearby.empty() ? nearby : !inShard.empty() ? inShard : everywhere;

    struct Strength {
        std::int64_t tiles = 0;
        std::int64_t hx = 0;
    };
    std::map<std::string, Strength> byOwner;
    for (const HexTile* tile : counted) {
        Strength& strength = byOwner[*ownerOf(*tile)];
        strength.tiles += 1;
        strength.hx += countedHX(*tile);
    }
    if (byOwner.empty())
        return {RaiderTuning::defaultCampStrengthHX, RaiderTuning::defaultStartingReserveHX};

    const Strength* strongest = nullptr;
    for (const auto& [owner, strength] : byOwner)
        if (!strongest || strength.tiles + strength.hx > strongest->tiles + strongest->hx) strongest = &strength;
    return RaiderTuning::proportionalStartingPower(strongest->tiles, strongest->hx);
}

std::optional<HexCoordinate> GameWorldEngine::selectBalancedRaiderSpawnCoordinate(
    const HexShardID& shard, const std::vector<HexCoordinate>& shardOwnedCoords,
    const std::vector<HexCoordinate>& allOwnedCoords) {
    if (allOwnedCoords.empty()) return std::nullopt;
    const std::unordered_set<HexCoordinate> owned(allOwnedCoords.begin(), allOwnedCoords.end());
    const auto living = activeRaiderFactions();

    std::unordered_set<HexCoordinate> seen;
    std::optional<std::tuple<std::int64_t, std::int64_t, std::int64_t>> best; // (-score, q, r)
    for (const HexCoordinate& ownedCoordinate : shardOwnedCoords) {
        for (const auto& candidate : ownedCoordinate.hexesWithin(RaiderTuning::maxSpawnDistanceFromBorder)) {
            if (candidate.shardID() != shard || !seen.insert(candidate).second) continue;
            if (const HexTile* stored = tiles_.find(candidate); stored && (ownerOf(*stored) || stored->landmark))
                continue;

            // Distance to the nearest owned hex; only 2 to 4 matter, so the ring around the candidate is enough.
            std::optional<std::int64_t> nearest;
            for (const auto& around : candidate.hexesWithin(RaiderTuning::maxSpawnDistanceFromBorder)) {
                if (!owned.count(around)) continue;
                const std::int64_t d = around.distance(candidate);
                if (!nearest || d < *nearest) nearest = d;
            }
            if (!nearest || *nearest < RaiderTuning::minSpawnDistanceFromBorder) continue;

            if (std::any_of(living.begin(), living.end(), [&](const AIFaction& horde) {
                    return horde.homeCoordinate.distance(candidate) < RaiderTuning::minDistanceBetweenCamps;
                }))
                continue;

            const std::int64_t score = *nearest == 3 ? 30 : *nearest == 2 ? 20 : 10;
            const std::tuple<std::int64_t, std::int64_t, std::int64_t> rank{-score, candidate.q, candidate.r};
            if (!best || rank < *best) best = rank;
        }
    }
    if (!best) return std::nullopt;
    return HexCoordinate{std::get<1>(*best), std::get<2>(*best)};
}

std::optional<AIFaction> GameWorldEngine::spawnRaiderFaction(const HexCoordinate& at,
                                                             std::optional<std::int64_t> strengthHX,
                                                             std::optional<std::int64_t> reserveHX, Date now) {
    {
        const HexTile& camp = tileRef(at);
        if (ownerOf(camp) || camp.landmark) return std::nullopt;
    }

    const RaiderTuning::StartingPower power = proportionalRaiderStartingPower(at);
    const std::int64_t strength = std::max<std::int64_t>(strengthHX.value_or(power.strengthHX), 1);
    const std::int64_t reserve = std::max<std::int64_t>(reserveHX.value_or(power.reserveHX), 0);

    const auto& names = RaiderTuning::clanNames();
    // Wide arithmetic: a far-away camp must not overflow the name hash.
    const __int128 hash = static_cast<__int128>(at.q) * 31 + static_cast<__int128>(at.r) * 17 + world_.currentTurn;
    const std::string name = names[static_cast<std::size_t>((hash < 0 ? -hash : hash) % names.size())];
    const std::string id = std::string(RaiderTuning::raiderFactionIDPrefix) + std::to_string(at.q) + "_" +
                           std::to_string(at.r) + "_" + std::to_string(world_.currentTurn);

    const auto visible = at.hexesWithin(visionRadius_);
    registerPlayer(makeSeededPlayer(id, name, raiderColorHex, /*isAI=*/true, reserve, at,
                                    /*isPrivacySafeHomeBase=*/true, visible));
    setPlayerResources(id, ResourceBundle(/*wood*/ 1, /*stone*/ 1, /*water*/ 0));
    for (const auto& hex : visible) tileRef(hex);

    assignInitialHomeTile(at, id, strength);
    HexTile camp = tileRef(at);
    // The local player sees the camp from the moment it appears.
    camp.discoveredByPlayerIDs.insert(localPlayerID);
    tiles_.store(std::move(camp));
    world_.subscribedShards.insert(at.shardID());

    AIFaction faction(id, name, AIArchetype::raiderHorde, raiderColorHex, at);
    world_.aiFactions.insert_or_assign(id, faction);

    std::vector<std::string> others;
    for (const auto& [otherID, player] : world_.players)
        if (otherID != id && !isRaiderFaction(otherID)) others.push_back(otherID);
    for (const auto& otherID : others) setDiplomaticRelation(DiplomaticRelation::hostile, id, otherID);

    recordRaiderIncursion(RaiderIncursionKind::campSpawned, at, std::string(localPlayerID), strength, now);
    emitShardEvent(at.shardID(), at, "🏴☠️ " + name + " established a hostile warcamp nearby!", "raiderCampSpawned",
                   std::map<std::string, std::string>{{"kind", "campSpawned"},
                                                      {"q", std::to_string(at.q)},
                                                      {"r", std::to_string(at.r)},
                                                      {"hxDelta", std::to_string(strength)},
                                                      {"affectedPlayerID", localPlayerID}});
    return faction;
}

std::optional<AIFaction> GameWorldEngine::spawnRaiderFactionNearby(std::optional<HexCoordinate> relativeTo,
                                                                   std::optional<std::int64_t> strengthHX,
                                                                   std::optional<std::int64_t> reserveHX, Date now) {
    HexCoordinate origin{0, 0};
    if (relativeTo)
        origin = *relativeTo;
    else if (const PlayerState* local = findPlayer(localPlayerID))
        origin = local->homeBaseCoordinate;
    const HexShardID shard = origin.shardID();

    std::vector<HexCoordinate> allOwnedCoords;
    std::vector<HexCoordinate> shardOwnedCoords;
    for (const auto& [owner, coordinates] : tiles_.ownersIndex()) {
        for (const auto& coordinate : coordinates) {
            allOwnedCoords.push_back(coordinate);
            if (coordinate.shardID() == shard) shardOwnedCoords.push_back(coordinate);
        }
    }
    // The origin's tile is read (and stored when new), as the fallback always did.
    if (shardOwnedCoords.empty()) shardOwnedCoords.push_back(tileRef(origin).coordinate);
    if (allOwnedCoords.empty()) allOwnedCoords.push_back(origin);

    std::optional<HexCoordinate> camp = selectBalancedRaiderSpawnCoordinate(shard, shardOwnedCoords, allOwnedCoords);
    if (!camp) {
        for (const auto& candidate : origin.hexesWithin(3)) {
            if (candidate.distance(origin) < 2) continue;
            const HexTile& tile = tileRef(candidate);
            if (!ownerOf(tile) && !tile.landmark) {
                camp = candidate;
                break;
            }
        }
    }
    if (!camp) return std::nullopt;
    return spawnRaiderFaction(*camp, strengthHX, reserveHX, now);
}

} // namespace tessavo
