// The hive pulse around one of the player's own tiles (raise, bomb, mine, mixed wave), and the two damage
// steps every weapon shares: hostile damage and turning a lost tile wild.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/TacticalWeapons.h"

#include <algorithm>
#include <utility>

namespace tessavo {

namespace {

// Spends resources on a pulse that adds HX to owned tiles, damages hostile ones or arms a mine,
// and holds the damage steps behind it. triggerHivePulse checks the player, centre and price, then
// lets the chosen variant gather its targets before charge() runs, so a refused pulse costs
// nothing. Damage goes through applyHostileDamage, which hands a beaten tile to
// neutralizeTileToWild. The variants fill one resolution, which is kept in transient_, announced
// as an event and returned after siege and quests are refreshed.
constexpr std::int64_t bombSplashDamage = 2;
// A centre with an improvement may bomb with less. The error text repeats the 3, so both have to
// change together.
constexpr std::int64_t bombMinimumCenterHX = 3;
// Stored in the trap when it is armed. The pulse summary writes the 2 out as text and does not
// follow this constant.
constexpr std::int64_t mineDamageHX = 2;

// The amount is HX to add when the entry is in a boost list and damage to deal when it is in a
// hostile list.
struct PulseEntry {
    HexCoordinate coordinate;
    std::int64_t amount;
};

} // namespace

// A starter shield overrides everything else, and wild or own tiles are ruled out before any
// relation is looked up. A raider faction counts as hostile whatever the diplomatic relation says.
bool GameWorldEngine::isHostileTarget(const HexTile& tile, const std::string& playerID) const {
    if (tile.starterShieldTurns >= 1) return false;
    const std::string* owner = ownerOf(tile);
    if (!owner || *owner == playerID) return false;
    return diplomaticRelation(playerID, *owner) == DiplomaticRelation::hostile || isRaiderFaction(*owner);
}

// Returns the HX really removed and whether the tile was lost. A normal tile with 2 HX hit for 2
// turns wild and gives {2, true}. A home base with 2 HX hit for 5 is held at 1 and gives {1,
// false}, so this path cannot take a home base from its owner.
GameWorldEngine::HostileDamage GameWorldEngine::applyHostileDamage(const HexCoordinate& at, std::int64_t damage) {
    if (damage <= 0) return {};
    const HexTile* stored = tiles_.find(at);
    if (!stored || isWildTile(*stored) || stored->starterShieldTurns > 0) return {};
    if (!stored->isHomeBase && stored->hx <= damage) {
        // Saved first, because neutralizing stores a new version of the tile and stored should not
        // be read after that.
        const std::int64_t former = stored->hx;
        neutralizeTileToWild(at);
        return {former, true};
    }
    HexTile tile = *stored;
    const std::int64_t before = tile.hx;
    tile.hx = std::max<std::int64_t>(tile.hx - damage, 1);
    const std::int64_t dealt = before - tile.hx;
    tiles_.store(std::move(tile));
    return {dealt, false};
}

// Strips a tile of its owner and of what was built on it, and does nothing if the tile is not in
// the store. naturalResources stays on the tile, where claimWildTile reads it for the next claim.
void GameWorldEngine::neutralizeTileToWild(const HexCoordinate& at) {
    const HexTile* stored = tiles_.find(at);
    if (!stored) return;
    HexTile tile = *stored;
    // Has to come before ownership is cleared, since afterwards there is no owner left whose stock
    // could be reduced by the tile's resources.
    if (const std::string* owner = ownerOf(tile)) {
        ResourceBundle stock = resources(*owner);
        stock.subtract(tile.naturalResources);
        world_.playerResources[*owner] = stock;
    }
    tile.ownership = TileOwnership::wild();
    tile.hx = 0;
    tile.attackLevel = 0;
    tile.defenseLevel = 0;
    tile.improvement.reset();
    // The lowest tier is 1, not 0, even with no improvement left on the tile.
    tile.structureTier = 1;
    tile.isHomeBase = false;
    tile.starterShieldTurns = 0;
    tile.isUnderSiege = false;
    tile.turnsNeglected = 0;
    tile.trap.reset();
    tile.siphonPreferredDirection.reset();
    tiles_.store(std::move(tile));
}

HivePulseResolution GameWorldEngine::triggerHivePulse(const std::string& playerID, const HexCoordinate& center,
                                                      HivePulseVariant variant) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    // A snapshot used for the checks. The variants read the centre again before changing it, so
    // that they store the current tile and not this copy.
    const HexTile centerTile = tileRef(center);
    if (!isOwnedBy(centerTile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    // Only the variants that add HX are barred by a siege; a bomb or a mine can still be set off
    // from an encircled centre.
    if ((variant == HivePulseVariant::raiseHive || variant == HivePulseVariant::mixed) && centerTile.isUnderSiege)
        throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(center);
    const ResourceBundle& cost = resourceCost(variant);
    if (player->hxBalance < 0) throw GameEngineError::insufficientHX(0, player->hxBalance);
    if (!resources(playerID).canAfford(cost)) throw GameEngineError::insufficientResources(cost.summaryText());

    // The pulse's price: nothing from the reserve, the variant's resource cost from the stock.
    const auto charge = [&] {
        // Read afresh at the moment of payment and written back whole. Each variant calls this
        // once, after its last check that can throw and before its first change to a tile.
        ResourceBundle stock = resources(playerID);
        stock.subtract(cost);
        world_.playerResources[playerID] = stock;
    };
    const auto tend = [this](HexTile& tile) {
        tile.lastTendedTurn = world_.currentTurn;
        tile.turnsNeglected = 0;
    };
    // Raises an entry if the tile is still the player's; returns the HX gained.
    const auto boost = [&](const PulseEntry& entry) -> std::int64_t {
        HexTile tile = tileRef(entry.coordinate);
        if (!isOwnedBy(tile, playerID)) return 0;
        const std::int64_t cap = maxTileHXCapacity(entry.coordinate, playerID);
        const std::int64_t before = tile.hx;
        // At 9 HX with a cap of 10, an entry of 2 gains only 1. Callers list tiles below their
        // cap, and they must, because the minimum would cut a tile standing above it.
        tile.hx = std::min(tile.hx + entry.amount, cap);
        tend(tile);
        const std::int64_t gain = tile.hx - before;
        tiles_.store(std::move(tile));
        return gain;
    };

    HivePulseResolution resolution;
    resolution.variant = variant;
    resolution.playerID = playerID;
    resolution.centerTile = center;
    const std::string where = center.description();

    switch (variant) {
    case HivePulseVariant::bomb: {
        // A centre with 2 HX is refused if it is bare and accepted if it has an improvement.
        if (centerTile.hx < bombMinimumCenterHX && !centerTile.improvement)
            throw GameEngineError::hivePulseInvalidTarget(
                "Bomb requires a center tile with ≥ 3 HX or an active structure.");
        // Targets are collected before the charge, so a bomb with nothing hostile next to it is
        // refused at no cost.
        std::vector<HexCoordinate> targets;
        for (const auto& neighbor : center.neighbors())
            if (isHostileTarget(tileRef(neighbor), playerID)) targets.push_back(neighbor);
        if (targets.empty())
            throw GameEngineError::hivePulseInvalidTarget("Bomb requires at least 1 adjacent hostile border tile in Ring-1.");
        charge();
        // Recoil: a structure centre with 0 or 1 HX has nothing to give.
        HexTile recoil = tileRef(center);
        if (recoil.hx >= 2) {
            recoil.hx -= 1;
            tend(recoil);
            tiles_.store(std::move(recoil));
        }
        for (const auto& target : targets) {
            const HostileDamage hit = applyHostileDamage(target, bombSplashDamage);
            // A hit that removes nothing, such as one on a home base already at 1 HX, is left out
            // of the count. Hostile neighbours with 5 HX, 2 HX and a home base at 1 give 4 damage
            // across 2 tiles.
            if (hit.damageDealt <= 0) continue;
            resolution.damageDealtTotal += hit.damageDealt;
            resolution.affectedCoords.push_back(target);
        }
        resolution.summary = "💥 Hive Bomb detonated from " + where + ", dealing " +
                             std::to_string(resolution.damageDealtTotal) + " HX splash damage across " +
                             std::to_string(resolution.affectedCoords.size()) + " hostile tile(s)!";
        break;
    }
    case HivePulseVariant::mine: {
        // A tile holds one trap at a time, and an existing one blocks the new mine before anything
        // is paid.
        if (centerTile.trap)
            throw GameEngineError::hivePulseInvalidTarget("Tile " + where + " already has an armed defensive Mine.");
        charge();
        HexTile armed = tileRef(center);
        // The trap remembers who armed it, its damage and the turn, so later changes to the
        // constant do not alter mines already laid.
        armed.trap = TileTrapState{TileTrapKind::mine, playerID, mineDamageHX, world_.currentTurn};
        tend(armed);
        tiles_.store(std::move(armed));
        resolution.affectedCoords = {center};
        resolution.summary = "💣 Armed concealed Mine (2 HX retaliation) on " + where + ".";
        break;
    }
    case HivePulseVariant::mixed: {
        std::vector<PulseEntry> boosts;
        std::vector<PulseEntry> hostiles;
        // The centre gains up to 2 and the owned tiles around it up to 1. Its siege state needs no
        // test here, since a besieged centre was refused above.
        if (centerTile.hx < maxTileHXCapacity(center, playerID)) boosts.push_back({center, 2});
        for (const auto& coordinate : center.hexesWithin(2)) {
            if (coordinate == center) continue;
            const HexTile candidate = tileRef(coordinate);
            const std::int64_t distance = center.distance(coordinate);
            // Owned tiles gain HX only in the first ring, and besieged or full ones are passed
            // over. Those fall through to the hostile test, which rejects the player's own tiles.
            if (distance == 1 && isOwnedBy(candidate, playerID) && !candidate.isUnderSiege &&
                candidate.hx < maxTileHXCapacity(coordinate, playerID)) {
                boosts.push_back({coordinate, 1});
            } else if (isHostileTarget(candidate, playerID)) {
                // Damage fades with distance: 2 next to the centre, 1 in the second ring.
                hostiles.push_back({coordinate, distance == 1 ? 2 : 1});
            }
        }
        if (boosts.empty() && hostiles.empty())
            throw GameEngineError::hivePulseInvalidTarget("No owned capacity or hostile targets within Ring 0–2 of " +
                                                          where + ".");
        charge();
        for (const auto& entry : boosts) {
            const std::int64_t gain = boost(entry);
            if (gain <= 0) continue;
            resolution.hxAddedTotal += gain;
            resolution.affectedCoords.push_back(entry.coordinate);
        }
        for (const auto& entry : hostiles) {
            const HostileDamage hit = applyHostileDamage(entry.coordinate, entry.amount);
            if (hit.damageDealt <= 0) continue;
            resolution.damageDealtTotal += hit.damageDealt;
            resolution.affectedCoords.push_back(entry.coordinate);
        }
        resolution.summary = "🌊 Mixed Wave rippled from " + where + ": +" + std::to_string(resolution.hxAddedTotal) +
                             " owned HX, -" + std::to_string(resolution.damageDealtTotal) + " hostile HX across " +
                             std::to_string(resolution.affectedCoords.size()) + " hex(es)!";
        break;
    }
    case HivePulseVariant::raiseHive: {
        // The centre is listed with its neighbours and gets the same 1 HX, unlike the mixed wave,
        // where it gets 2.
        std::vector<HexCoordinate> candidates{center};
        for (const auto& neighbor : center.neighbors()) candidates.push_back(neighbor);
        std::vector<PulseEntry> eligible;
        for (const auto& coordinate : candidates) {
            const HexTile candidate = tileRef(coordinate);
            if (isOwnedBy(candidate, playerID) && !candidate.isUnderSiege &&
                candidate.hx < maxTileHXCapacity(coordinate, playerID))
                eligible.push_back({coordinate, 1});
        }
        // The pulse goes ahead if even one tile can grow, so a full centre does not block it while
        // a neighbour has room.
        if (eligible.empty())
            throw GameEngineError::tileAtMaxHXCapacity(center, maxTileHXCapacity(center, playerID));
        charge();
        for (const auto& entry : eligible) {
            const std::int64_t gain = boost(entry);
            if (gain <= 0) continue;
            resolution.hxAddedTotal += gain;
            resolution.affectedCoords.push_back(entry.coordinate);
        }
        resolution.summary = "🐝 Raise Hive surged +" + std::to_string(resolution.hxAddedTotal) + " HX across " +
                             std::to_string(resolution.affectedCoords.size()) + " owned hex(es) around " + where + "!";
        break;
    }
    }

    // Kept because dispatch does not pass this result on; it holds the latest pulse only, as the
    // next one replaces it.
    transient_.lastHivePulseResolution = resolution;
    // Comes after all damage, since tiles that turned wild can change who is encircled.
    updateSiegeStatus();
    evaluateQuests(playerID);
    emitShardEvent(center.shardID(), center, resolution.summary);
    return resolution;
}

} // namespace tessavo
