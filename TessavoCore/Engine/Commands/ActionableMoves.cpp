// The tiles the map highlights because a useful move can start there, and two helpers that pick the right
// command for a move from one tile to a neighbour.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/RegionalImprovement.h"

#include <algorithm>

namespace tessavo {

namespace {

// The kinds a weapon structure is asked about, in order.
std::vector<RangedAttackKind> weaponKinds(const HexTile& tile) {
    if (tile.improvement == RegionalImprovement::beam) {
        if (tile.structureTier >= 3) return {RangedAttackKind::directionalBeam, RangedAttackKind::directionalBeamExplode};
        return {RangedAttackKind::directionalBeam};
    }
    if (tile.improvement == RegionalImprovement::artillery) return {RangedAttackKind::mortar};
    return {};
}

} // namespace

std::vector<GameWorldEngine::ActionableMoveDescriptor>
GameWorldEngine::actionableTacticalMoves(const std::string& playerID) {
    std::vector<ActionableMoveDescriptor> moves;
    if (!findPlayer(playerID)) return moves;
    for (const HexTile& tile : ownedTiles(playerID)) {
        if (tile.hx < 2) continue;
        bool rival = false;
        bool wild = false;
        bool room = false;
        for (const auto& neighborCoordinate : tile.coordinate.neighbors()) {
            const HexTile& neighbor = tileRef(neighborCoordinate);
            const std::string* owner = ownerOf(neighbor);
            if (!owner) {
                wild = true;
            } else if (*owner == playerID) {
                if (neighbor.hx < maxTileHXCapacity(neighborCoordinate, playerID)) room = true;
            } else {
                const DiplomaticRelation relation = diplomaticRelation(playerID, *owner);
                if (relation == DiplomaticRelation::neutral || relation == DiplomaticRelation::hostile) rival = true;
            }
        }

        std::optional<ActionableMoveKind> kind;
        if (rival) {
            kind = ActionableMoveKind::attackRival;
        } else {
            for (const auto weapon : weaponKinds(tile)) {
                if (!validRangedTargets(tile.coordinate, weapon, playerID).empty()) {
                    kind = ActionableMoveKind::attackRival;
                    break;
                }
            }
        }
        if (!kind && wild) kind = ActionableMoveKind::expandWild;
        if (!kind && room) kind = ActionableMoveKind::transferSupply;
        if (kind) moves.push_back({*kind, tile.coordinate});
    }
    return moves;
}

CombatResolution GameWorldEngine::attackTile(const HexCoordinate& from, const HexCoordinate& to,
                                             std::optional<std::int64_t> committedHX, const std::string& playerID) {
    if (const std::string* owner = ownerOf(tileRef(to));
        owner && *owner != playerID && diplomaticRelation(playerID, *owner) != DiplomaticRelation::hostile)
        throw GameEngineError::warNotDeclared(*owner);
    const HexTile& source = tileRef(from);
    std::int64_t committed = 1;
    if (isOwnedBy(source, playerID)) {
        const std::int64_t wholeStack = std::max<std::int64_t>(source.hx - 1, 1);
        committed = committedHX ? std::max(*committedHX, wholeStack) : wholeStack;
    } else if (committedHX) {
        committed = std::max<std::int64_t>(*committedHX, 1);
    }
    return launchTacticalAttack(playerID, from, to, committed);
}

void GameWorldEngine::executeMove(const HexCoordinate& from, const HexCoordinate& to, const std::string& playerID) {
    if (from.distance(to) != 1) throw GameEngineError::targetNotAdjacentToRegion();
    const HexTile source = tileRef(from);
    if (!isOwnedBy(source, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (source.hx < 2) throw GameEngineError::insufficientSourceTileHX(from, 2, source.hx);
    const HexTile target = tileRef(to);
    const std::string* owner = ownerOf(target);

    if (owner && *owner == playerID) {
        if (target.isUnderSiege && !source.isUnderSiege)
            throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(to);
        if (target.hx < maxTileHXCapacity(to, playerID)) {
            transferFriendlyHX(playerID, from, to);
            return;
        }
        // At capacity nothing moves.
    } else if (owner && diplomaticRelation(playerID, *owner) == DiplomaticRelation::coalitionAlly) {
        if (target.isUnderSiege && !source.isUnderSiege)
            throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(to);
        reinforceAllyTile(to, source.hx - 1, from, playerID);
    } else if (owner) {
        if (diplomaticRelation(playerID, *owner) != DiplomaticRelation::hostile)
            throw GameEngineError::warNotDeclared(*owner);
        launchTacticalAttack(playerID, from, to, source.hx - 1);
    } else {
        claimWildTile(playerID, from, to);
    }
    updateSiegeStatus();
    evaluateQuests(playerID);
}

} // namespace tessavo
