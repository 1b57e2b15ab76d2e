// Strikes from Beam and Artillery structures, the target query the map highlights with, and locking a
// Siphon Outpost onto a sector. The query and the strike share one notion of a valid target, so the map
// never offers a strike the engine refuses.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/RegionalImprovement.h"
#include "Models/TacticalWeapons.h"

#include <algorithm>

namespace tessavo {

namespace {

// Each kind other than mortar counts as a beam, so a kind added to the enum later would take the
// straight-ray path unless this test is changed as well.
bool isBeamKind(RangedAttackKind kind) { return kind != RangedAttackKind::mortar; }

// The optional is tested first, so its value is read only on a tile that has an improvement. The
// launch and the target query both call this, so a new firing structure or tier rule reaches both
// through unlocksRangedAttack.
bool structureFires(const HexTile& source, RangedAttackKind kind) {
    return source.improvement && unlocksRangedAttack(*source.improvement, kind, source.structureTier);
}

} // namespace

// Each check that can refuse the strike comes before the first store, so a refused strike costs
// the source tile nothing. After that the order is fixed: the source is spent, the area around the
// target is revealed, the damage is applied, and siege status and quests are brought up to date
// with the result.
RangedAttackResolution GameWorldEngine::launchRangedAttack(const std::string& playerID,
                                                           const HexCoordinate& sourceCoordinate,
                                                           const HexCoordinate& targetCoordinate,
                                                           RangedAttackKind kind, std::int64_t committedHX) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    // This is a copy. The stored tile stays unchanged until the copy is written back after all
    // checks have passed.
    HexTile source = tileRef(sourceCoordinate);
    if (!isOwnedBy(source, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (!structureFires(source, kind))
        throw GameEngineError::rangedAttackRequiresStructure(std::string(requiredStructureSummary(kind)),
                                                             sourceCoordinate);
    // One HX has to stay on the source tile, so 2 is the smallest stack that leaves something to
    // fire.
    if (source.hx < 2 || committedHX < 1)
        throw GameEngineError::insufficientSourceTileHX(sourceCoordinate, 2, source.hx);
    // A commitment of 5 needs a stack of at least 6, which is why the error reports committedHX +
    // 1 as the required amount.
    if (committedHX > source.hx - 1)
        throw GameEngineError::insufficientSourceTileHX(sourceCoordinate, committedHX + 1, source.hx);
    const HexTile& target = tileRef(targetCoordinate);
    if (target.starterShieldTurns > 0) throw GameEngineError::targetTileIsProtectedByShield(target.starterShieldTurns);
    const std::string* targetOwner = ownerOf(target);
    if (!targetOwner || *targetOwner == playerID)
        throw GameEngineError::rangedAttackInvalidTarget("Target must belong to an opposing faction.");
    // Raider factions can be struck without a declaration of war; any other owner must already
    // stand in a hostile relation to the player.
    if (diplomaticRelation(playerID, *targetOwner) != DiplomaticRelation::hostile && !isRaiderFaction(*targetOwner))
        throw GameEngineError::warNotDeclared(*targetOwner);

    const std::int64_t range = maxRange(kind, source.structureTier);
    std::vector<HexCoordinate> path;
    // The two families check reach differently: a beam needs an unbroken axial line to the target,
    // while artillery needs only a distance between a minimum and a maximum. Both leave the
    // coordinates to report in path.
    if (isBeamKind(kind)) {
        auto ray = sourceCoordinate.axialRay(targetCoordinate, range);
        if (!ray)
            throw GameEngineError::rangedAttackInvalidTarget("Beam target must lie along a straight hex ray within " +
                                                             std::to_string(range) + " tiles.");
        path = std::move(*ray);
    } else {
        const std::int64_t distance = sourceCoordinate.distance(targetCoordinate);
        const std::int64_t nearest = minRange(kind);
        if (distance < nearest || distance > range)
            throw GameEngineError::rangedAttackInvalidTarget("Artillery target must be " + std::to_string(nearest) +
                                                             "–" + std::to_string(range) + " hexes away.");
        path = {targetCoordinate};
    }

    // Everything above the last HX fires, whatever was committed.
    const std::int64_t fired = source.hx - 1;
    // With a stack of 10 and an attackLevel of 2, 9 HX are fired and the power is 11, even if only
    // 3 were committed.
    const std::int64_t power = source.attackLevel + fired;
    // Saved here because source is moved into the store below, while the explosion rule still
    // needs the tier.
    const std::int64_t sourceTier = source.structureTier;
    // The spent tile is stored before any damage is applied, so whatever reads the store during
    // the hits already sees it at 1 HX. Firing also counts as tending the tile, which resets its
    // neglect counter.
    source.hx = 1;
    source.lastTendedTurn = world_.currentTurn;
    source.turnsNeglected = 0;
    tiles_.store(std::move(source));

    PlayerState& attacker = *findPlayer(playerID);
    // The hexes around the target become discovered for the attacker. Walking onto them later pays
    // no exploration bonus, because completeStrideArrival looks in this same set.
    for (const auto& seen : targetCoordinate.hexesWithin(effectiveVisionRadius(playerID)))
        attacker.discoveredCoordinates.insert(seen);

    RangedAttackResolution resolution;
    resolution.kind = kind;
    resolution.attackerID = playerID;
    resolution.sourceTile = sourceCoordinate;
    resolution.targetTile = targetCoordinate;
    resolution.rayCoords = path;
    resolution.committedHX = fired;

    // Both the main strike and the explosion go through this lambda, so the totals in resolution
    // cannot drift apart. A tile is listed as affected only if damage was really dealt, and
    // neutralized tiles are counted on their own.
    const auto hit = [&](const HexCoordinate& at, std::int64_t damage) {
        const HostileDamage result = applyHostileDamage(at, damage);
        if (result.damageDealt > 0) {
            resolution.totalDamageHX += result.damageDealt;
            resolution.affectedCoords.push_back(at);
        }
        if (result.neutralized) resolution.tilesNeutralized += 1;
    };

    if (isBeamKind(kind)) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            // A tile that is not hostile is passed over without stopping the beam, yet it still
            // uses up one step of the falloff, because i goes on counting.
            if (!isHostileTarget(tileRef(path[i]), playerID)) continue;
            // Damage drops by 1 for each position along the path. A power of 11 gives 11, 10 and 9
            // on the first three entries, and it does not fall below 1 however long the ray is.
            hit(path[i], std::max<std::int64_t>(power - static_cast<std::int64_t>(i), 1));
        }
    } else {
        hit(targetCoordinate, std::max<std::int64_t>(power, 1));
    }

    // At tier 3 or higher every kind explodes; below that, only the exploding beam does.
    const bool explodes = sourceTier >= 3 || kind == RangedAttackKind::directionalBeamExplode;
    if (explodes) {
        for (const auto& neighbor : targetCoordinate.neighbors()) {
            // Tiles the strike has already damaged are skipped, so the explosion adds nothing to
            // them. This matters for beams: the last ray tile before the target is also one of the
            // target's neighbors.
            if (std::find(resolution.affectedCoords.begin(), resolution.affectedCoords.end(), neighbor) !=
                resolution.affectedCoords.end())
                continue;
            if (isHostileTarget(tileRef(neighbor), playerID)) hit(neighbor, 1);
        }
    }

    resolution.summary = std::string(rawValue(kind)) + " from " + sourceCoordinate.description() + " struck " +
                         targetCoordinate.description() + " for " + std::to_string(resolution.totalDamageHX) +
                         " HX (" + std::to_string(resolution.tilesNeutralized) + " neutralized)!";

    transient_.lastRangedAttackResolution = resolution;
    // Siege status and quests are evaluated after the last hit, so that they judge the final state
    // of the tiles.
    updateSiegeStatus();
    evaluateQuests(playerID);
    emitShardEvent(targetCoordinate.shardID(), targetCoordinate, resolution.summary);
    return resolution;
}

// Unlike the launch, a source that cannot fire gives an empty list here instead of an error. The
// result can also hold tiles whose strike still depends on the launch's own checks, such as the
// shield.
std::vector<HexCoordinate> GameWorldEngine::validRangedTargets(const HexCoordinate& from, RangedAttackKind kind,
                                                               const std::string& playerID) {
    const HexTile source = tileRef(from);
    if (!isOwnedBy(source, playerID) || source.hx < 2 || !structureFires(source, kind)) return {};
    const std::int64_t range = maxRange(kind, source.structureTier);

    std::vector<HexCoordinate> targets;
    if (isBeamKind(kind)) {
        // Every ray is walked to its end: a listed tile does not stop the beam.
        for (const auto& direction : HexCoordinate::directions()) {
            for (std::int64_t k = 1; k <= range; ++k) {
                // Each direction is scaled by k. For a direction with dq 1 and dr 0 and a range of
                // 3, this visits q+1, q+2 and q+3 on the same r.
                const HexCoordinate at{from.q + direction.dq * k, from.r + direction.dr * k};
                if (isHostileTarget(tileRef(at), playerID)) targets.push_back(at);
            }
        }
    } else {
        for (const auto& at : from.hexesWithin(range)) {
            const std::int64_t distance = from.distance(at);
            // hexesWithin also covers the hexes close to the source, so the minimum range has to
            // be applied separately.
            if (distance < minRange(kind) || distance > range) continue;
            if (isHostileTarget(tileRef(at), playerID)) targets.push_back(at);
        }
    }
    return targets;
}

// Without a preferred direction the tile keeps the sector it had, and the call only tends the tile
// and announces the sector again. An unknown direction throws before the store, so the old sector
// survives.
std::int64_t GameWorldEngine::activateSiphon(const std::string& playerID, const HexCoordinate& sourceCoordinate,
                                             const std::optional<std::string>& preferredDirection) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(sourceCoordinate);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    // An empty optional never equals a value, so a tile without any structure is refused here too.
    if (tile.improvement != RegionalImprovement::siphon) throw GameEngineError::siphonRequired(sourceCoordinate);
    if (preferredDirection) {
        const auto direction = HexCoordinate::direction(*preferredDirection);
        if (!direction)
            throw GameEngineError::rangedAttackInvalidTarget("Unknown sector '" + *preferredDirection + "'.");
        // The name comes from the matched direction rather than from the caller's text, so the
        // tile holds a name the direction table knows.
        tile.siphonPreferredDirection = std::string(direction->name);
    }
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    const std::string sector = tile.siphonPreferredDirection.value_or("Auto");
    tiles_.store(std::move(tile));

    emitShardEvent(sourceCoordinate.shardID(), sourceCoordinate,
                   "⚡️ Siphon Outpost at " + sourceCoordinate.description() + " locked sector " + sector + ".");
    return 0;
}

} // namespace tessavo
