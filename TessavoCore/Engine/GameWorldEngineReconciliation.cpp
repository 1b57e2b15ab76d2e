#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Foundation/Text.h"
#include "Models/FactionColorPreset.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavo {

namespace {

constexpr const char* localDefaultColor = "#00E5FF";
constexpr const char* hostileStandInColor = "#E63946";
constexpr std::int64_t maxCaughtUpTurns = 144;

bool isScriptedRaiderID(const std::string& id) { return id.starts_with("ai_raider_"); }

// Asks for a tile's memory ahead of its use: the tiles of a pull and of the world lie all over the heap.
void fetchTile(const HexTile* tile) {
    const char* bytes = reinterpret_cast<const char*>(tile);
    for (std::size_t offset = 0; offset < sizeof(HexTile); offset += 64) __builtin_prefetch(bytes + offset);
}

// How many of the turns between the local and the shared counter are run one by one.
std::int64_t turnsToCatchUp(std::int64_t diff, std::optional<Date> sharedLastTurnAt, Date lastTurnTimestamp) {
    if (!sharedLastTurnAt) return std::min(diff, maxCaughtUpTurns);
    const double elapsed = sharedLastTurnAt->timeIntervalSince(lastTurnTimestamp);
    std::int64_t m = 0;
    if (elapsed >= 30) {
        const double minutes = std::floor((elapsed + 15) / 60);
        m = minutes >= static_cast<double>(maxCaughtUpTurns) ? maxCaughtUpTurns
                                                             : std::max<std::int64_t>(1, static_cast<std::int64_t>(minutes));
    }
    return std::min({maxCaughtUpTurns, diff, m});
}

// The server's tiles by coordinate, a later tile replacing an earlier one at the same coordinate. Kept flat:
// a pull carries tens of thousands of tiles, and a heap node per tile costs more than the merge itself.
class RemoteTileIndex {
public:
    struct Entry {
        HexCoordinate coordinate;
        const HexTile* tile = nullptr; // nullptr: an empty slot
        bool isStored = false;         // the engine held a tile at the coordinate
    };

    explicit RemoteTileIndex(const std::vector<HexTile>& tiles) {
        std::size_t capacity = 16;
        while (capacity * 3 < tiles.size() * 5) capacity *= 2; // load at most 0.6
        entries_.resize(capacity);
        shift_ = 64 - std::countr_zero(capacity);
        for (const auto& tile : tiles) {
            Entry& entry = slot(tile.coordinate);
            entry.coordinate = tile.coordinate;
            entry.tile = &tile;
        }
    }

    Entry* find(const HexCoordinate& coordinate) {
        Entry& entry = slot(coordinate);
        return entry.tile ? &entry : nullptr;
    }
    // Asks for the memory of the coordinate's slot ahead of a find.
    void fetch(const HexCoordinate& coordinate) const { __builtin_prefetch(&entries_[home(coordinate)]); }
    bool contains(const HexCoordinate& coordinate) { return find(coordinate) != nullptr; }
    // Every slot, the empty ones included (their tile is nullptr).
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // The entry of the coordinate, or the empty slot where it belongs (linear probing).
    std::size_t home(const HexCoordinate& coordinate) const {
        const std::uint64_t hash = std::hash<HexCoordinate>{}(coordinate);
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    Entry& slot(const HexCoordinate& coordinate) {
        const std::size_t mask = entries_.size() - 1;
        for (std::size_t i = home(coordinate);; i = (i + 1) & mask) {
            Entry& entry = entries_[i];
            if (!entry.tile || entry.coordinate == coordinate) return entry;
        }
    }

    std::vector<Entry> entries_;
    int shift_ = 0;
};

} // namespace

void GameWorldEngine::reconcileAuthoritativeShardState(const AuthoritativeShardState& pull) {
    ChangeScope scope(*this);
    const std::string local = localPlayerID;
    // A pull protects a handful of coordinates and asks about every tile: a short list is searched directly.
    const bool searchProtectedList = pull.protectedCoordinates.size() <= 16;
    std::vector<HexCoordinate> protectedList;
    if (searchProtectedList) protectedList.assign(pull.protectedCoordinates.begin(), pull.protectedCoordinates.end());
    const auto isProtected = [&](const HexCoordinate& c) {
        return searchProtectedList ? std::find(protectedList.begin(), protectedList.end(), c) != protectedList.end()
                                   : pull.protectedCoordinates.count(c) != 0;
    };

    // 1. The server's tiles by coordinate; a later one replaces an earlier one.
    RemoteTileIndex remoteByCoordinate(pull.remoteTiles);

    // 2. Decided once, before anything changes.
    const bool serverListsLocalTerritory = std::any_of(pull.remoteTiles.begin(), pull.remoteTiles.end(),
                                                       [&](const HexTile& t) { return isOwnedBy(t, local); });
    const bool replaceLocalHome = !world_.hasPlacedHomeBase && serverListsLocalTerritory;

    // 3. Owners of the server's tiles outside the protected coordinates; step 6 walks the same tiles.
    std::set<std::string> remoteOwners;
    std::vector<const HexTile*> ownedRemoteTiles;
    for (const auto& tile : pull.remoteTiles)
        if (const std::string* owner = ownerOf(tile); owner && !isProtected(tile.coordinate)) {
            remoteOwners.insert(*owner);
            ownedRemoteTiles.push_back(&tile);
        }

    const auto protectedTileOwnedBy = [&](const std::string& id) {
        for (const auto& c : pull.protectedCoordinates)
            if (const HexTile* tile = tiles_.find(c); tile && isOwnedBy(*tile, id)) return true;
        return false;
    };

    // 4. Players; 5. the retained ones: every human row and the computer factions kept here.
    std::set<std::string> retainedPlayers;
    for (const auto& remote : pull.remotePlayers) {
        if (remote.id == local) {
            retainedPlayers.insert(local);
            if (PlayerState* existing = findPlayer(local)) {
                PlayerState updated = *existing;
                bool changed = false;
                if (remote.lastSeenAt) {
                    updated.lastSeenAt = remote.lastSeenAt;
                    changed = true;
                }
                if (remote.diplomacyKarma != 0 && remote.diplomacyKarma != updated.diplomacyKarma) {
                    updated.diplomacyKarma = remote.diplomacyKarma;
                    changed = true;
                }
                if ((updated.displayName == "You" || updated.displayName.empty()) && !remote.displayName.empty() &&
                    remote.displayName != "You") {
                    updated.displayName = remote.displayName;
                    changed = true;
                }
                if (replaceLocalHome) {
                    updated.hxBalance = remote.hxBalance;
                    updated.homeBaseCoordinate = remote.homeBaseCoordinate;
                    updated.isPrivacySafeHomeBase = remote.isPrivacySafeHomeBase;
                    // Normalised; a reserved hostile red (or no colour at all) falls back to the default.
                    updated.factionColorHex = FactionColorPreset::sanitizedPlayerColorHex(remote.factionColorHex);
                    updated.hasPlacedBase = true;
                    world_.hasPlacedHomeBase = true;
                    changed = true;
                }
                if (changed) *existing = std::move(updated);
            } else {
                world_.players.insert_or_assign(local, remote);
                if (serverListsLocalTerritory || remote.hasPlacedBase) world_.hasPlacedHomeBase = true;
            }
            if (replaceLocalHome)
                if (const auto it = pull.remotePlayerResources.find(local); it != pull.remotePlayerResources.end())
                    world_.playerResources.insert_or_assign(local, it->second);
            continue;
        }

        const bool isComputer = remote.isAI || isRaiderFaction(remote.id);
        if (isComputer && !remoteOwners.count(remote.id) && !protectedTileOwnedBy(remote.id)) {
            removeFactionState(remote.id);
            continue;
        }
        PlayerState row = remote;
        retainedPlayers.insert(row.id);
        if (isComputer) {
            row.isAI = true;
        } else {
            const PlayerState* localPlayer = findPlayer(local);
            const std::string localColor = text::uppercased(localPlayer ? localPlayer->factionColorHex : localDefaultColor);
            const std::string rowColor = text::uppercased(row.factionColorHex);
            if (rowColor == localColor || (rowColor == localDefaultColor && localColor == "#06B6D4"))
                row.factionColorHex = hostileStandInColor;
        }
        if (const PlayerState* stored = findPlayer(row.id))
            row.discoveredCoordinates.insert(stored->discoveredCoordinates.begin(),
                                             stored->discoveredCoordinates.end());
        if (isComputer) {
            const AIArchetype archetype = isRaiderFaction(row.id) ? AIArchetype::raiderHorde : defaultArchetype(row.id);
            world_.aiFactions.insert_or_assign(
                row.id, AIFaction{row.id, row.displayName, archetype, row.factionColorHex, row.homeBaseCoordinate});
            if (archetype == AIArchetype::raiderHorde && !world_.diplomaticRelations.count(row.id))
                setDiplomaticRelation(DiplomaticRelation::hostile, local, row.id);
        }
        const std::string id = row.id;
        world_.players.insert_or_assign(id, std::move(row));
        if (const auto it = pull.remotePlayerResources.find(id); it != pull.remotePlayerResources.end())
            world_.playerResources.insert_or_assign(id, it->second);
    }

    // 6. Owners of the server's tiles: retained, with a stand-by record when unknown.
    const std::string* previousOwner = nullptr;
    for (const HexTile* ownedTile : ownedRemoteTiles) {
        const HexTile& tile = *ownedTile;
        const std::string* owner = ownerOf(tile);
        // Neighbouring tiles mostly share an owner, whose record the previous tile has settled already.
        if (previousOwner && *previousOwner == *owner) continue;
        previousOwner = owner;
        retainedPlayers.insert(*owner);
        const bool raider = isRaiderFaction(*owner);
        if (!findPlayer(*owner)) {
            const std::string name = *owner == local ? std::string("You")
                                     : raider        ? std::string("Wild Raiders")
                                                     : "Player " + text::graphemePrefix(*owner, 6);
            world_.players.emplace(*owner, makeSeededPlayer(*owner, name,
                                                            *owner == local ? localDefaultColor : hostileStandInColor,
                                                            raider, 3, tile.coordinate, true, {}));
        }
        if (raider && !world_.aiFactions.count(*owner)) {
            const PlayerState& player = *findPlayer(*owner);
            world_.aiFactions.emplace(*owner, AIFaction{*owner, player.displayName, AIArchetype::raiderHorde,
                                                        player.factionColorHex, player.homeBaseCoordinate});
            if (!world_.diplomaticRelations.count(*owner))
                setDiplomaticRelation(DiplomaticRelation::hostile, local, *owner);
        }
    }

    // 7. Players the server no longer has.
    std::vector<std::string> knownIDs;
    knownIDs.reserve(world_.players.size());
    for (const auto& [id, player] : world_.players) knownIDs.push_back(id);
    for (const auto& id : knownIDs) {
        if (id == local || retainedPlayers.count(id)) continue;
        if (!world_.aiFactions.count(id) || isAuthoritativeMultiplayerClient_ || isScriptedRaiderID(id))
            removeFactionState(id);
    }

    // 8. The server's tiles. The engine's tiles are walked in their own order and the server's looked up,
    // which costs far less than looking each server tile up among the stored ones; the server's new tiles
    // follow. Most of a pull repeats what is stored already: such a tile is recognised without a copy, and
    // the merge of the others is built in one reused tile to spare allocations.
    const auto finishMerge = [&](HexTile& tile) {
        if (!isWildTile(tile)) {
            tile.discoveredByPlayerIDs.insert(local);
            if (isOwnedBy(tile, local)) world_.hasPlacedHomeBase = true;
        }
    };
    HexTile merged;
    constexpr std::size_t fetchAhead = 8;
    auto ahead = tiles_.all().begin();
    for (std::size_t i = 0; i < 2 * fetchAhead && ahead != tiles_.all().end(); ++i, ++ahead)
        remoteByCoordinate.fetch(ahead->first);
    auto nearer = tiles_.all().begin();
    for (std::size_t i = 0; i < fetchAhead && nearer != tiles_.all().end(); ++i, ++nearer)
        if (const RemoteTileIndex::Entry* next = remoteByCoordinate.find(nearer->first)) fetchTile(next->tile);
    for (const auto& [coordinate, stored] : tiles_.all()) {
        // The server's slot two steps ahead, and its tile one step ahead, are fetched while this one merges.
        if (ahead != tiles_.all().end()) remoteByCoordinate.fetch((ahead++)->first);
        if (nearer != tiles_.all().end())
            if (const RemoteTileIndex::Entry* next = remoteByCoordinate.find((nearer++)->first)) fetchTile(next->tile);
        RemoteTileIndex::Entry* found = remoteByCoordinate.find(coordinate);
        if (!found) continue;
        found->isStored = true;
        if (isProtected(coordinate)) continue;
        const HexTile& remote = *found->tile;
        if (remote == stored && (isWildTile(stored) || stored.discoveredByPlayerIDs.count(local) != 0)) {
            if (isOwnedBy(stored, local)) world_.hasPlacedHomeBase = true;
            continue;
        }
        merged = remote;
        if (merged.naturalResources == ResourceBundle::zero() && stored.biome == merged.biome &&
            !(stored.naturalResources == ResourceBundle::zero()))
            merged.naturalResources = stored.naturalResources;
        merged.discoveredByPlayerIDs.insert(stored.discoveredByPlayerIDs.begin(), stored.discoveredByPlayerIDs.end());
        if (isOwnedBy(stored, local) && !isOwnedBy(merged, local))
            if (const auto it = world_.playerResources.find(local); it != world_.playerResources.end())
                it->second.subtract(merged.naturalResources);
        finishMerge(merged);
        // Replacing a stored tile keeps its place in the map, so the walk goes on undisturbed.
        if (!(merged == stored)) tiles_.store(std::move(merged));
    }
    const auto isNewTile = [&](const RemoteTileIndex::Entry& entry) {
        return entry.tile && !entry.isStored && !isProtected(entry.coordinate);
    };
    const auto& entries = remoteByCoordinate.entries();
    const auto newTiles = static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), isNewTile));
    tiles_.reserve(tiles_.size() + newTiles);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + fetchAhead < entries.size() && isNewTile(entries[i + fetchAhead])) fetchTile(entries[i + fetchAhead].tile);
        const auto& entry = entries[i];
        if (!isNewTile(entry)) continue;
        HexTile added = *entry.tile;
        finishMerge(added);
        tiles_.store(std::move(added));
    }

    // 9. Owned tiles the server did not send (wild ones stay as they are).
    std::vector<HexCoordinate> toReset;
    for (const auto& [owner, coordinates] : tiles_.ownersIndex()) {
        const bool isLocalOwner = owner == local;
        if (isLocalOwner && !pull.allowRemovingMissingLocalOwnedTiles) continue;
        if (!isLocalOwner && world_.aiFactions.count(owner) && !isAuthoritativeMultiplayerClient_ &&
            !isScriptedRaiderID(owner))
            continue;
        for (const auto& coordinate : coordinates) {
            if (remoteByCoordinate.contains(coordinate) || isProtected(coordinate)) continue;
            if (pull.isCoordinateInSyncedShards && !pull.isCoordinateInSyncedShards(coordinate)) continue;
            toReset.push_back(coordinate);
        }
    }
    for (const auto& coordinate : toReset) {
        const HexTile& old = *tiles_.find(coordinate);
        if (isOwnedBy(old, local))
            if (const auto it = world_.playerResources.find(local); it != world_.playerResources.end())
                it->second.subtract(old.naturalResources);
        HexTile wild = HexTile::generateWildTile(coordinate, std::nullopt, std::nullopt);
        wild.discoveredByPlayerIDs = old.discoveredByPlayerIDs;
        tiles_.store(std::move(wild));
    }

    // 10. Vision around the local territory.
    if (world_.hasPlacedHomeBase) {
        std::vector<HexCoordinate> owned;
        if (const auto* coordinates = tiles_.ownedCoordinates(local)) owned.assign(coordinates->begin(), coordinates->end());
        for (const auto& coordinate : owned) revealVisionRadius(coordinate, local);
    }

    // 11. The local player's relations.
    if (pull.remoteDiplomacy) {
        std::erase_if(world_.diplomaticRelations, [&](const auto& entry) {
            return !world_.aiFactions.count(entry.first) && !pull.remoteDiplomacy->count(entry.first);
        });
        for (const auto& [id, relation] : *pull.remoteDiplomacy) setDiplomaticRelation(relation, local, id);
    }

    // 12. Relations between any two factions; pairs the server did not send stay.
    if (pull.remotePairwiseDiplomacy)
        for (const auto& [key, relation] : *pull.remotePairwiseDiplomacy)
            world_.pairwiseDiplomaticRelations.insert_or_assign(key, relation);

    // 13 - 15. Trades with computer factions are local; the rest is the server's.
    const auto mergeKeepingLocal = [](auto& local, const auto& remote, const auto& keepLocal) {
        using Item = typename std::remove_cvref_t<decltype(local)>::value_type;
        std::vector<Item> merged;
        std::copy_if(local.begin(), local.end(), std::back_inserter(merged), keepLocal);
        const std::size_t keptCount = merged.size();
        for (const auto& item : remote) {
            const bool clash = std::any_of(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(keptCount),
                                           [&](const Item& kept) { return kept.id == item.id; });
            if (!clash) merged.push_back(item);
        }
        local = std::move(merged);
    };
    const auto hasFaction = [&](const std::string& id) { return world_.aiFactions.count(id) != 0; };
    if (pull.remoteTradeRoutes)
        mergeKeepingLocal(world_.tradeRoutes, *pull.remoteTradeRoutes,
                          [&](const TradeRoute& route) { return hasFaction(route.partnerFactionId); });
    if (pull.remoteAlliedLoans)
        mergeKeepingLocal(world_.alliedTroopLoans, *pull.remoteAlliedLoans, [&](const AlliedTroopLoan& loan) {
            return hasFaction(loan.lenderID) || hasFaction(loan.borrowerID);
        });
    if (pull.remoteTileTradeOffers) {
        // An answer is final: a server copy still pending has not taken in the answer given here, and
        // adopting it would put the offer up for an answer again.
        std::unordered_map<std::string, TileTradeOfferStatus> answered;
        for (const auto& offer : world_.tileTradeOffers)
            if (offer.status != TileTradeOfferStatus::pending) answered.emplace(offer.id, offer.status);
        mergeKeepingLocal(world_.tileTradeOffers, *pull.remoteTileTradeOffers, [&](const TileTradeOffer& offer) {
            return hasFaction(offer.proposerID) || hasFaction(offer.recipientID);
        });
        for (auto& offer : world_.tileTradeOffers) {
            const auto given = answered.find(offer.id);
            if (offer.status == TileTradeOfferStatus::pending && given != answered.end()) offer.status = given->second;
        }
    }

    // 16. Raiders.
    if (pull.remoteRaiderCamps) transient_.raiderCamps = *pull.remoteRaiderCamps;
    if (pull.remoteRaiderPatrols) transient_.raiderPatrols = *pull.remoteRaiderPatrols;

    // 17. The shared turn clock never goes back.
    if (pull.sharedTurn && world_.currentTurn < *pull.sharedTurn) {
        if (world_.hasPlacedHomeBase && !pull.alignSharedTurnClockOnly) {
            const std::int64_t n =
                turnsToCatchUp(*pull.sharedTurn - world_.currentTurn, pull.sharedLastTurnAt, world_.lastTurnTimestamp);
            for (std::int64_t turn = 0; turn < n; ++turn) {
                ++world_.currentTurn;
                for (auto& route : world_.tradeRoutes) ++route.turnsActive;
                creditTickHXIncome(local);
                std::vector<HexCoordinate> shielded;
                if (const auto* owned = tiles_.ownedCoordinates(local))
                    for (const auto& coordinate : *owned)
                        if (tiles_.find(coordinate)->starterShieldTurns > 0) shielded.push_back(coordinate);
                for (const auto& coordinate : shielded) {
                    HexTile tile = *tiles_.find(coordinate);
                    --tile.starterShieldTurns;
                    tiles_.store(std::move(tile));
                }
            }
            world_.currentTurn = std::max(world_.currentTurn, *pull.sharedTurn);
            if (n > 0) world_.lastTurnTimestamp = pull.sharedLastTurnAt ? *pull.sharedLastTurnAt : now();
            return;
        }
        world_.currentTurn = *pull.sharedTurn;
    }

    // 18. The shared turn time only moves forward.
    if (pull.sharedLastTurnAt && *pull.sharedLastTurnAt > world_.lastTurnTimestamp)
        world_.lastTurnTimestamp = *pull.sharedLastTurnAt;
}

} // namespace tessavo
