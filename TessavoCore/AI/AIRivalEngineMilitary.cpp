// The military steps of a computer faction's turn: fortification, then at most one attack or one claim;
// raider hordes reinforce towards their prey, raid up to twice and march once. Every move goes through the
// engine's own commands, so it obeys the rules of a human player; a refused command is dropped.

#include "AI/AICommandAttempt.h"
#include "AI/AIRivalEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Engine/GameWorldEngine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <tuple>

namespace tessavo {

namespace {

constexpr std::int64_t minimumSourceHX = 2;
constexpr std::int64_t weakTileHX = 1;

using ai::attempt;

// HexCoordinate::distance written out, so that the scan over every prey tile stays in this loop.
std::int64_t distanceToNearest(const HexCoordinate& from, const std::vector<HexCoordinate>& targets) {
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (const auto& target : targets) {
        const std::int64_t dq = std::llabs(from.q - target.q);
        const std::int64_t dr = std::llabs(from.r - target.r);
        const std::int64_t ds = std::llabs(from.s() - target.s());
        nearest = std::min(nearest, std::max({dq, dr, ds}));
    }
    return nearest;
}

// The faction's coordinates by q, then r, as the turn's step found them.
std::vector<HexCoordinate> ownedCoordinatesOf(const GameWorldEngine& engine, const std::string& factionID) {
    const auto& owners = engine.ownedCoordinatesByOwner();
    const auto owned = owners.find(factionID);
    if (owned == owners.end()) return {};
    return {owned->second.begin(), owned->second.end()};
}

bool isBorderTile(GameWorldEngine& engine, const HexTile& tile, const std::string& factionID) {
    for (const auto& neighbour : tile.coordinate.neighbors()) {
        if (!isOwnedBy(engine.tile(neighbour), factionID)) return true;
    }
    return false;
}

// Whether a horde may hunt a tile of this owner.
bool isRaiderPrey(GameWorldEngine& engine, const std::string& hordeID, const std::string& owner) {
    if (owner == hordeID || engine.isRaiderFaction(owner)) return false;
    // An authoritative client leaves other humans' tiles to the server.
    return !engine.isAuthoritativeMultiplayerClient() || owner == GameWorldEngine::localPlayerID ||
           engine.aiFactions().count(owner) != 0;
}

void reinforceWeakTiles(GameWorldEngine& engine, const std::string& factionID, const std::vector<HexTile>& tiles,
                        std::int64_t& budget) {
    for (const HexTile& tile : tiles) {
        if (budget <= 0) break;
        if (tile.hx > weakTileHX || tile.hx >= engine.maxTileHXCapacity(tile.coordinate, factionID)) continue;
        if (attempt([&] { engine.reinforceTile(factionID, tile.coordinate, 1); })) budget -= 1;
    }
}

} // namespace

void AIRivalEngine::executeFortification(const std::string& factionID, AIArchetype archetype,
                                         GameWorldEngine& engine) {
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const PlayerState player = found->second;
    const std::vector<HexTile> tiles = engine.ownedTiles(factionID);

    if (archetype == AIArchetype::raiderHorde) {
        engine.grantBonusHX(RaiderTuning::raiderBonusHXPerTick, factionID);
        std::int64_t budget = engine.players().at(factionID).hxBalance;

        // Nearest the prey first (no prey: all equally far), then the richer stack, then q, r.
        const std::vector<HexCoordinate> prey = raiderTargetCoordinates(factionID, engine);
        std::vector<std::pair<std::int64_t, HexTile>> ranked;
        for (const HexTile& tile : tiles) ranked.emplace_back(distanceToNearest(tile.coordinate, prey), tile);
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(a.first, -a.second.hx, a.second.coordinate.q, a.second.coordinate.r) <
                   std::make_tuple(b.first, -b.second.hx, b.second.coordinate.q, b.second.coordinate.r);
        });
        std::vector<HexTile> ordered;
        for (auto& entry : ranked) ordered.push_back(std::move(entry.second));
        reinforceWeakTiles(engine, factionID, ordered, budget);

        if (budget >= 1 && !ordered.empty()) {
            const HexCoordinate front = ordered.front().coordinate;
            const std::int64_t room = engine.maxTileHXCapacity(front, factionID) - engine.tile(front).hx;
            const std::int64_t amount = std::min(room, budget);
            if (amount >= 1) attempt([&] { engine.reinforceTile(factionID, front, amount); });
        }
        return;
    }

    if (archetype == AIArchetype::defensiveHermit) {
        const std::int64_t markets = engine.ownedStructureCount(RegionalImprovement::market, factionID);
        const std::int64_t marketThresholdHX = markets == 0 ? 6 : markets == 1 ? 8 : 10;
        for (const HexTile& tile : tiles) {
            if (tile.improvement || tile.hx < marketThresholdHX || !isBorderTile(engine, tile, factionID)) continue;
            if (attempt([&] { engine.buildImprovement(factionID, tile.coordinate, RegionalImprovement::market); }))
                engine.recordPlayerActivity(factionID);
        }
        if (player.hxBalance > 0) {
            for (const HexTile& tile : tiles) {
                if (tile.hx > weakTileHX) continue;
                if (attempt([&] { engine.upgradeTile(factionID, tile.coordinate, 0, 1, 1); }))
                    engine.recordPlayerActivity(factionID);
            }
        }
    }

    std::int64_t budget = player.hxBalance;
    reinforceWeakTiles(engine, factionID, tiles, budget);
}

void AIRivalEngine::executeTacticalCombatAndExpansion(const std::string& factionID, AIArchetype archetype,
                                                      GameWorldEngine& engine) {
    if (archetype == AIArchetype::raiderHorde) {
        executeRaiderCombatAndMarch(factionID, engine);
        return;
    }
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const std::string displayName = found->second.displayName;

    // Tiles are read in place: reads only add wild tiles, a refused attack changes nothing, and the first
    // success ends the step.
    for (const HexCoordinate& at : ownedCoordinatesOf(engine, factionID)) {
        const HexTile& source = engine.tiles().at(at);
        if (source.hx < minimumSourceHX) continue;
        const std::int64_t committed = source.hx - 1;
        const std::int64_t attackValue = source.attackLevel + committed;

        for (const auto& neighbour : at.neighbors()) {
            const HexTile& target = engine.tileRef(neighbour);
            const std::string* ownerPtr = ownerOf(target);
            if (!ownerPtr || *ownerPtr == factionID) continue;
            const std::string owner = *ownerPtr;

            if (engine.diplomaticRelation(factionID, owner) != DiplomaticRelation::hostile) {
                // Only a conqueror turns on a faction it is not at war with, and only when it would win.
                if (archetype != AIArchetype::ambitiousConqueror) continue;
                if (engine.effectiveDefense(target) >= attackValue) continue;
                engine.declareWar(owner, factionID);
            }
            if (engine.effectiveDefense(engine.tile(neighbour)) >= attackValue) continue;

            CombatResolution resolution;
            if (!attempt([&] {
                    resolution = engine.launchTacticalAttack(factionID, at, neighbour, committed);
                }))
                continue;
            engine.emitShardEvent(neighbour.shardID(), neighbour,
                                  "⚔️ [Rival Combat] " + displayName + " attacked " + neighbour.description() + "! " +
                                      resolution.summary);
            return;
        }
    }

    for (const HexCoordinate& at : ownedCoordinatesOf(engine, factionID)) {
        if (engine.tiles().at(at).hx < minimumSourceHX) continue;
        std::optional<HexCoordinate> candidate;
        for (const auto& neighbour : at.neighbors()) {
            if (isWildTile(engine.tileRef(neighbour))) {
                candidate = neighbour;
                break;
            }
        }
        if (!candidate) continue;
        if (!attempt([&] { engine.claimWildTile(factionID, at, *candidate); })) continue;
        engine.emitShardEvent(candidate->shardID(), *candidate,
                              "🚩 " + displayName + " expanded border to " + candidate->description() + ".");
        return;
    }
}

std::vector<HexCoordinate> AIRivalEngine::raiderTargetCoordinates(const std::string& factionID,
                                                                  GameWorldEngine& engine) {
    std::vector<HexCoordinate> prey;
    for (const auto& [owner, coordinates] : engine.ownedCoordinatesByOwner()) {
        if (!isRaiderPrey(engine, factionID, owner)) continue;
        for (const auto& coordinate : coordinates)
            if (engine.tiles().at(coordinate).starterShieldTurns <= 0) prey.push_back(coordinate);
    }
    return prey;
}

void AIRivalEngine::executeRaiderCombatAndMarch(const std::string& factionID, GameWorldEngine& engine) {
    const auto found = engine.players().find(factionID);
    if (found == engine.players().end()) return;
    const std::string displayName = found->second.displayName;
    std::set<HexCoordinate> acted;

    struct Source {
        HexCoordinate coordinate;
        std::int64_t hx = 0;
    };
    std::vector<Source> sources;
    for (const HexCoordinate& at : ownedCoordinatesOf(engine, factionID))
        if (const std::int64_t hx = engine.tiles().at(at).hx; hx >= minimumSourceHX) sources.push_back({at, hx});
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.hx > b.hx; });

    std::int64_t attacks = 0;
    for (const Source& listed : sources) {
        if (attacks >= RaiderTuning::maxAttacksPerTick) break;
        const HexTile source = engine.tile(listed.coordinate);
        if (!isOwnedBy(source, factionID) || source.hx < minimumSourceHX) continue;
        const std::int64_t committed = source.hx - 1;
        const std::int64_t attackValue = source.attackLevel + committed;

        // Weakest defence first; then the richer stack; then direction order.
        std::optional<std::tuple<std::int64_t, std::int64_t, std::size_t>> best;
        std::optional<HexTile> chosen;
        const auto neighbours = source.coordinate.neighbors();
        for (std::size_t i = 0; i < neighbours.size(); ++i) {
            const HexTile& target = engine.tileRef(neighbours[i]);
            const std::string* owner = ownerOf(target);
            if (!owner || target.starterShieldTurns > 0 || !isRaiderPrey(engine, factionID, *owner)) continue;
            const std::int64_t defense = engine.effectiveDefense(target);
            if (defense >= attackValue) continue;
            const std::tuple<std::int64_t, std::int64_t, std::size_t> rank{defense, -target.hx, i};
            if (!best || rank < *best) {
                best = rank;
                chosen = target;
            }
        }
        if (!chosen) continue;

        const std::string victim = *ownerOf(*chosen);
        if (engine.diplomaticRelation(factionID, victim) != DiplomaticRelation::hostile)
            engine.declareWar(victim, factionID);
        CombatResolution resolution;
        if (!attempt([&] {
                resolution = engine.launchTacticalAttack(factionID, source.coordinate, chosen->coordinate, committed);
            }))
            continue;
        acted.insert(source.coordinate);
        attacks += 1;
        engine.recordRaiderAttackEvent(displayName, chosen->coordinate, victim, -chosen->hx, resolution.attackerWon,
                                       engine.now());
    }

    const std::vector<HexCoordinate> prey = raiderTargetCoordinates(factionID, engine);
    if (prey.empty()) return;
    // Read in place: a refused claim changes nothing, and the first success ends the step.
    for (const HexCoordinate& at : ownedCoordinatesOf(engine, factionID)) {
        if (engine.tiles().at(at).hx < minimumSourceHX || acted.count(at)) continue;
        std::optional<std::tuple<std::int64_t, std::int64_t, std::int64_t>> best;
        for (const auto& neighbour : at.neighbors()) {
            const HexTile& candidate = engine.tileRef(neighbour);
            if (!isWildTile(candidate) || candidate.landmark) continue;
            const std::tuple<std::int64_t, std::int64_t, std::int64_t> rank{distanceToNearest(neighbour, prey),
                                                                             neighbour.q, neighbour.r};
            if (!best || rank < *best) best = rank;
        }
        if (!best) continue;
        const HexCoordinate target{std::get<1>(*best), std::get<2>(*best)};
        if (attempt([&] { engine.claimWildTile(factionID, at, target); })) return;
    }
}

} // namespace tessavo
