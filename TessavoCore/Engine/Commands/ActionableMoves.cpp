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
    // From tier 3 a beam is asked about both kinds; at tier 2 only about the plain one.
    if (tile.improvement == RegionalImprovement::beam) {
        if (tile.structureTier >= 3) return {RangedAttackKind::directionalBeam, RangedAttackKind::directionalBeamExplode};
        return {RangedAttackKind::directionalBeam};
    }
    if (tile.improvement == RegionalImprovement::artillery) return {RangedAttackKind::mortar};
    return {};
}

} // namespace

// Gathers facts about all neighbours first and then picks one kind by priority: attack, expand,
// transfer. A tile with both a wild and a rival neighbour therefore reports attackRival.
std::optional<GameWorldEngine::ActionableMoveKind> GameWorldEngine::actionableMoveAt(const HexTile& tile,
                                                                                    const std::string& playerID) {
    // A move sends hx - 1, so 2 is the least that can send anything and still leave 1 behind.
    if (tile.hx < 2) return std::nullopt;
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
            // Neutral neighbours count as rivals here, although attackTile and executeMove throw
            // warNotDeclared until the relation is hostile.
            const DiplomaticRelation relation = diplomaticRelation(playerID, *owner);
            if (relation == DiplomaticRelation::neutral || relation == DiplomaticRelation::hostile) rival = true;
        }
    }

    if (rival) return ActionableMoveKind::attackRival;
    for (const auto weapon : weaponKinds(tile))
        if (!validRangedTargets(tile.coordinate, weapon, playerID).empty()) return ActionableMoveKind::attackRival;
    if (wild) return ActionableMoveKind::expandWild;
    if (room) return ActionableMoveKind::transferSupply;
    return std::nullopt;
}

// Brings the cached suggestions up to date and returns a pointer into them, or null for an unknown
// player. The pointer is good only until the next refresh.
const std::map<HexCoordinate, GameWorldEngine::ActionableMoveKind>*
GameWorldEngine::refreshMoveSuggestions(const std::string& playerID) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) {
        moveSuggestions_.reset();
        return nullptr;
    }
    const TileStore::Writes& writes = tiles_.takeWrites();
    MoveSuggestions context;
    context.playerID = playerID;
    context.tileLimit = PlayerState::effectiveTileHXLimit(player->maxTileHXLimit);
    if (world_.playstyleMastery) context.mastery.emplace(world_.playstyleMastery->playstyle, world_.playstyleMastery->tier);
    // A full rebuild is needed when an input that affects many tiles has changed: the player, tile
    // limit, mastery or relations. Otherwise only tiles near a write are redone.
    const bool whole = writes.whole || !moveSuggestions_ || moveSuggestions_->playerID != playerID ||
                       moveSuggestions_->tileLimit != context.tileLimit || moveSuggestions_->mastery != context.mastery ||
                       moveSuggestions_->relations != world_.diplomaticRelations ||
                       moveSuggestions_->pairwiseRelations != world_.pairwiseDiplomaticRelations;

    // Each tile in q, r order, as a walk over all of them reads: the wild tiles stored on the way come in the
    // same order (the tiles not redone have read all theirs before, and none has left the map since).
    const auto redo = [&](MoveSuggestions& kept, const HexCoordinate& at) {
        const TileStore::OwnedSet* owned = tiles_.ownedCoordinates(playerID);
        if (!owned || !owned->count(at)) {
            kept.moves.erase(at);
            kept.weapons.erase(at);
            return;
        }
        // Dereferenced directly, so each owned coordinate must have a stored tile.
        const HexTile& tile = *tiles_.find(at);
        if (weaponKinds(tile).empty())
            kept.weapons.erase(at);
        else
            kept.weapons.insert(at);
        if (const auto kind = actionableMoveAt(tile, playerID))
            kept.moves.insert_or_assign(at, *kind);
        else
            kept.moves.erase(at);
    };

    if (whole) {
        // The relations are copied only for a rebuild; the comparison above reads them straight
        // from the world.
        context.relations = world_.diplomaticRelations;
        context.pairwiseRelations = world_.pairwiseDiplomaticRelations;
        moveSuggestions_ = std::move(context);
        if (const TileStore::OwnedSet* owned = tiles_.ownedCoordinates(playerID)) {
            // Works on a copy because redo can store wild tiles while the loop runs.
            const std::vector<HexCoordinate> all(owned->begin(), owned->end());
            for (const auto& at : all) redo(*moveSuggestions_, at);
        }
        return &moveSuggestions_->moves;
    }

    MoveSuggestions& kept = *moveSuggestions_;
    // Weapon tiles are redone each time, since their targets may lie beyond the neighbours that a
    // write would mark.
    std::set<HexCoordinate> again = kept.weapons;
    // A write affects the tile itself and those that see it as a neighbour: one lone write marks
    // seven tiles. The set removes overlaps.
    for (const auto& written : writes.coordinates) {
        again.insert(written);
        for (const auto& neighbour : written.neighbors()) again.insert(neighbour);
    }
    for (const auto& at : again) redo(kept, at);
    return &kept.moves;
}

// The result follows the map's coordinate order and is empty for an unknown player.
std::vector<GameWorldEngine::ActionableMoveDescriptor>
GameWorldEngine::actionableTacticalMoves(const std::string& playerID) {
    std::vector<ActionableMoveDescriptor> moves;
    if (const auto* kept = refreshMoveSuggestions(playerID)) {
        moves.reserve(kept->size());
        for (const auto& [at, kind] : *kept) moves.push_back({kind, at});
    }
    return moves;
}

// Uses the same refresh as the list, so the count matches its length without building it.
std::size_t GameWorldEngine::actionableMoveCount(const std::string& playerID) {
    const auto* kept = refreshMoveSuggestions(playerID);
    return kept ? kept->size() : 0;
}

CombatResolution GameWorldEngine::attackTile(const HexCoordinate& from, const HexCoordinate& to,
                                             std::optional<std::int64_t> committedHX, const std::string& playerID) {
    // An unowned tile or the player's own passes this check; any other owner must be hostile, so
    // an ally also throws.
    if (const std::string* owner = ownerOf(tileRef(to));
        owner && *owner != playerID && diplomaticRelation(playerID, *owner) != DiplomaticRelation::hostile)
        throw GameEngineError::warNotDeclared(*owner);
    const HexTile& source = tileRef(from);
    std::int64_t committed = 1;
    if (isOwnedBy(source, playerID)) {
        // Leaves one behind: 10 gives 9. With 1 or 0 the result is still 1.
        const std::int64_t wholeStack = std::max<std::int64_t>(source.hx - 1, 1);
        committed = committedHX ? std::max(*committedHX, wholeStack) : wholeStack;
    } else if (committedHX) {
        // Raises zero or a negative request to 1.
        committed = std::max<std::int64_t>(*committedHX, 1);
    }
    return launchTacticalAttack(playerID, from, to, committed);
}

// Picks the command from the target's owner. The checks on distance, ownership and hx come first,
// so a failed one throws before any command runs.
void GameWorldEngine::executeMove(const HexCoordinate& from, const HexCoordinate& to, const std::string& playerID) {
    if (from.distance(to) != 1) throw GameEngineError::targetNotAdjacentToRegion();
    // A copy, so the amounts below still use the hx from before the move.
    const HexTile source = tileRef(from);
    if (!isOwnedBy(source, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (source.hx < 2) throw GameEngineError::insufficientSourceTileHX(from, 2, source.hx);
    const HexTile target = tileRef(to);
    const std::string* owner = ownerOf(target);

    if (owner && *owner == playerID) {
        if (target.isUnderSiege && !source.isUnderSiege)
            throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(to);
        // A transfer returns here and skips the two updates at the end; a full target falls
        // through to them.
        if (target.hx < maxTileHXCapacity(to, playerID)) {
            transferFriendlyHX(playerID, from, to);
            return;
        }
        // At capacity nothing moves.
    } else if (owner && diplomaticRelation(playerID, *owner) == DiplomaticRelation::coalitionAlly) {
        if (target.isUnderSiege && !source.isUnderSiege)
            throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(to);
        // Sends everything but one: a source of 5 sends 4.
        reinforceAllyTile(to, source.hx - 1, from, playerID);
    } else if (owner) {
        if (diplomaticRelation(playerID, *owner) != DiplomaticRelation::hostile)
            throw GameEngineError::warNotDeclared(*owner);
        launchTacticalAttack(playerID, from, to, source.hx - 1);
    } else {
        claimWildTile(playerID, from, to);
    }
    // Siege status is updated first, so the quests are evaluated after it. A throw above skips
    // both.
    updateSiegeStatus();
    evaluateQuests(playerID);
}

} // namespace tessavo
