// The tactical attack: a march out of an owned tile into a bordering tile held by a faction at war with
// the attacker (or by nobody), one roll against the odds table, and the capture on victory. The odds preview
// uses the same scores.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Foundation/Numbers.h"
#include "Models/CombatOddsPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessavo {

namespace {

// Stays just under 1 because a win needs a probability strictly greater than the roll. With this
// ceiling a probability of 1.0 beats the highest possible roll; a roll of exactly 1.0 would turn a
// certain win into a loss.
constexpr double highestCombatRoll = 0.999999;

// A roll outside [0, 1) is clamped; a roll that is not a number counts as 0.
double clampedRoll(double roll) {
    // Tested before the clamp because NaN compares false against both bounds. The 0.0 it becomes
    // is the attacker's best roll: any probability above 0 beats it.
    if (std::isnan(roll)) return 0.0;
    return clampValue(roll, 0.0, highestCombatRoll);
}

// " (50% odds)" for a fight that could go either way; empty for a certain outcome.
std::string oddsText(double winProbability) {
    if (winProbability <= 0.0 || winProbability >= 1.0) return {};
    // Rounded to a whole percent, so 0.5 reads "50%", while 0.996 reads "100%" although the fight
    // can still be lost.
    return " (" + std::to_string(roundHalfAwayFromZero(100.0 * winProbability)) + "% odds)";
}

} // namespace

// Adds the source tile's attack level to the force: 5 HX from a tile of level 2 score 7. The
// attacker's identity does not change the result. launchTacticalAttack passes the force left after
// a mine, the preview passes the planned one.
std::int64_t GameWorldEngine::effectiveAttackScore(const HexTile& from, std::int64_t committedHX,
                                                   const std::string& /*attackerID*/) const {
    return committedHX + from.attackLevel;
}

// Collects the owners of the six surrounding tiles and lets compose turn them into a bonus,
// handing it two lookups: one for relations, one for karma. An unowned tile gets no bonus, and an
// unowned neighbour is passed on as a null pointer.
NeighborDefenseBonusBreakdown GameWorldEngine::neighborDefenseBreakdown(const HexTile& tile) {
    const std::string* owner = ownerOf(tile);
    if (!owner) return NeighborDefenseBonusBreakdown::zero;

    // Read in place: a stored tile stays where it is while others are added.
    std::array<const std::string*, 6> neighborOwners{};
    const auto neighbors = tile.coordinate.neighbors();
    for (std::size_t i = 0; i < neighborOwners.size() && i < neighbors.size(); ++i)
        neighborOwners[i] = ownerOf(tileRef(neighbors[i]));
    // Neighbours mostly share one owner: the relation is looked up once per owner met in a row.
    const std::string* lastOther = nullptr;
    // Only a starting value: it is not returned before a first lookup has set lastOther.
    DiplomaticRelation lastRelation = DiplomaticRelation::neutral;
    return NeighborDefenseBonusBreakdown::compose(
        *owner, neighborOwners,
        [&](const std::string& a, const std::string& b) {
            // The cache compares b alone, so it holds only while a stays the same faction, here
            // the tile's owner, for the whole compose call.
            if (lastOther && *lastOther == b) return lastRelation;
            // Keeps the address, not a copy, so the string passed as b has to outlive this call.
            // The owner strings gathered above do; a temporary would leave a dangling pointer for
            // the next comparison.
            lastOther = &b;
            lastRelation = diplomaticRelation(a, b);
            return lastRelation;
        },
        [this](const std::string& factionID) -> std::optional<std::int64_t> {
            // A faction without a player record yields no karma at all, which compose can tell
            // apart from a karma of 0.
            const PlayerState* player = findPlayer(factionID);
            return player ? std::optional<std::int64_t>(player->diplomacyKarma) : std::nullopt;
        });
}

// Garrison plus defense level, less 1 under siege, plus the neighbour bonus. A tile of 4 HX and
// level 2 under siege counts 5 before that bonus. The attack and the odds preview both call this,
// so a change here moves both.
std::int64_t GameWorldEngine::effectiveDefense(const HexTile& tile) {
    std::int64_t defense = tile.hx + tile.defenseLevel;
    // The floor of 1 applies before the neighbour bonus, which therefore counts in full: 1 HX,
    // level 0, under siege and with a bonus of 2 gives 3, not 2.
    if (tile.isUnderSiege) defense = std::max<std::int64_t>(defense - 1, 1);
    defense += neighborDefenseBreakdown(tile).totalBonus;
    // The extra point goes only to the local player's own home base, since world_ holds a single
    // playstyle mastery. Other factions' home bases get nothing here.
    if (tile.isHomeBase && isOwnedBy(tile, localPlayerID) && world_.playstyleMastery &&
        world_.playstyleMastery->playstyle == Playstyle::strategist && world_.playstyleMastery->tier >= 1)
        defense += 1;
    return defense;
}

// Runs in a fixed order: checks, march, mine, scores, roll, then defeat or capture, and last the
// report. Each throw written in this body comes before the first store, so a refused attack costs
// no HX. Once the source is stored, the march is spent whatever the outcome.
CombatResolution GameWorldEngine::launchTacticalAttack(const std::string& playerID,
                                                       const HexCoordinate& sourceCoordinate,
                                                       const HexCoordinate& targetCoordinate,
                                                       std::int64_t committedHX) {
    if (committedHX < 1) throw GameEngineError::insufficientHX(1, 0);
    PlayerState* attacker = findPlayer(playerID);
    if (!attacker) throw GameEngineError::unknownPlayer();
    // source and target are working copies; a change to them reaches the world only through
    // tiles_.store.
    HexTile source = tileRef(sourceCoordinate);
    if (!isOwnedBy(source, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    HexTile target = tileRef(targetCoordinate);
    if (isOwnedBy(target, playerID)) throw GameEngineError::invalidAttackTarget();
    // An attacker whose active stride currently stands on the target may attack it from an owned
    // tile at any distance.
    const bool walkerOnTarget = attacker->activeStride && attacker->activeStride->currentTile == targetCoordinate;
    if (sourceCoordinate.distance(targetCoordinate) != 1 && !walkerOnTarget)
        throw GameEngineError::targetNotAdjacentToRegion();
    if (target.starterShieldTurns != 0) throw GameEngineError::targetTileIsProtectedByShield(target.starterShieldTurns);
    // Copied into a string of its own because the capture below replaces the tile's owner, while
    // the bounty check and the report still need the old one.
    const std::optional<std::string> defenderID =
        ownerOf(target) ? std::optional<std::string>(*ownerOf(target)) : std::nullopt;
    if (defenderID && diplomaticRelation(playerID, *defenderID) != DiplomaticRelation::hostile)
        throw GameEngineError::warNotDeclared(*defenderID);
    // The source must hold more than the committed amount: committing 3 takes at least 4 HX, and
    // the error reports that 4 as the requirement.
    if (source.hx < 2 || source.hx <= committedHX)
        throw GameEngineError::insufficientSourceTileHX(sourceCoordinate, committedHX + 1, source.hx);

    // The whole stack but one marches, whatever was committed.
    const std::int64_t marched = source.hx - 1;
    std::int64_t force = marched;
    source.hx = 1;
    tiles_.store(source);
    // Discovery is granted before the fight is decided, so a repelled attack also uncovers the
    // area around the target.
    for (const auto& hex : targetCoordinate.hexesWithin(effectiveVisionRadius(playerID)))
        attacker->discoveredCoordinates.insert(hex);

    const PlayerState* defender = defenderID ? findPlayer(*defenderID) : nullptr;
    const std::string defenderName = defender ? defender->displayName : "Wild";
    const bool defenderIsRaider = defenderID && isRaiderFaction(*defenderID);

    std::string prefix;
    // A mine goes off only if it was armed by someone other than the attacker and the attacker's
    // allies. Damage is capped at the force: a mine of 3 against 2 HX takes 2 and leaves none to
    // fight.
    if (target.trap && target.trap->armedByPlayerID != playerID && !isAllied(playerID, target.trap->armedByPlayerID)) {
        // Copied first, because the reset below destroys the trap whose owner and damage the event
        // still needs.
        const TileTrapState trap = *target.trap;
        const std::int64_t damage = std::min(trap.damageHX, force);
        force -= damage;
        target.trap.reset();
        tiles_.store(target);
        transient_.lastTriggeredMineEvent =
            TriggeredMineEvent{targetCoordinate, trap.armedByPlayerID, playerID, damage};
        emitShardEvent(targetCoordinate.shardID(), targetCoordinate,
                       "💣 Concealed Mine triggered at " + targetCoordinate.description() + ", blasting " +
                           attacker->displayName + "'s push (-" + std::to_string(damage) + " HX)!");
        prefix = "💣 Mine detonated (-" + std::to_string(damage) + " ATK HX)! ";
    }

    // Taken before the capture, which clears the defense level, and kept for the survivors, the
    // summary and the report.
    const std::int64_t defense = effectiveDefense(target);
    std::int64_t attackScore = 0;
    double winProbability = 0.0;
    std::optional<double> roll;
    bool attackerWon = false;
    // A force wiped out by the mine loses without a roll: the roll provider is not called, the
    // score stays 0 and the reported roll is empty.
    if (force >= 1) {
        attackScore = effectiveAttackScore(source, force, playerID);
        winProbability = CombatOddsPreview::calculateWinProbability(attackScore - defense);
        roll = clampedRoll(combatRollProvider_());
        // With a probability of 0.5, a roll of 0.49 wins and a roll of 0.5 loses.
        attackerWon = winProbability > 0.0 && winProbability > *roll;
    }
    const std::string odds = oddsText(winProbability);

    std::string summary;
    ResourceBundle captured;
    if (!attackerWon) {
        if (force >= 1) {
            HexTile held = *tiles_.find(targetCoordinate);
            // The defender loses half the attacking force, rounded down but at least 1: a force of
            // 7 costs 3, a force of 1 costs 1. The garrison is kept at 1 or more, so a failed
            // attack cannot empty the tile.
            const std::int64_t loss = std::max<std::int64_t>(1, force / 2);
            held.hx = std::max<std::int64_t>(held.hx - loss, 1);
            tiles_.store(std::move(held));
        }
        summary = prefix + "Repelled at " + targetCoordinate.description() + "! ATK " + std::to_string(attackScore) +
                  " vs DEF " + std::to_string(defense) + odds + ". " + defenderName + " held the tile!";
    } else {
        if (attacker->activeStride) attacker->activeStride->tilesClaimedDuringStride += 1;
        // The margin of victory survives: 9 against 6 leaves 3. A lucky win at 5 against 6 would
        // leave -1, so at least 1 is kept to hold the tile.
        const std::int64_t survivors = std::max<std::int64_t>(attackScore - defense, 1);

        HexTile taken = *tiles_.find(targetCoordinate);
        captured = taken.naturalResources;
        taken.attackLevel = 0;
        taken.defenseLevel = 0;
        taken.improvement.reset();
        taken.structureTier = 1;
        taken.trap.reset();
        taken.siphonPreferredDirection.reset();
        // The stripped tile has to be stored before claimTileInternal runs, so that the claim
        // starts from it and not from the defender's buildings and levels.
        tiles_.store(std::move(taken));
        // A troop loan with either end on this tile ends with the capture.
        std::erase_if(world_.alliedTroopLoans, [&](const AlliedTroopLoan& loan) {
            return loan.sourceCoordinate == targetCoordinate || loan.targetCoordinate == targetCoordinate;
        });

        // Survivors beyond the tile's capacity go home: 12 survivors with room for 10 place 10 and
        // send 2 back, leaving 3 at the source. Whatever exceeds the source's own capacity is
        // lost.
        const std::int64_t placed = std::min(survivors, maxTileHXCapacity(targetCoordinate, playerID));
        if (survivors > placed) {
            HexTile home = *tiles_.find(sourceCoordinate);
            home.hx = std::min(1 + (survivors - placed), maxTileHXCapacity(sourceCoordinate, playerID));
            tiles_.store(std::move(home));
        }
        claimTileInternal(targetCoordinate, playerID, false, placed);
        revealVisionRadius(targetCoordinate, playerID);

        std::string bounty;
        // Has to follow claimTileInternal: until the claim, the captured tile still counts as the
        // raiders' own and their last camp would not show as cleared.
        if (defenderIsRaider && ownedTileCount(*defenderID) == 0) {
            // The camp-clear reward itself is granted by the raider capture handling.
            bounty = " +" + std::to_string(raiderTileBountyHX) + " HX Raider Camp Bounty!";
        } else {
            bounty = " +" + std::to_string(conquestBountyHX) + " HX Active Conquest Bounty!";
            addReserveHX(conquestBountyHX, playerID, false);
        }
        recordPlayerActivity(playerID);
        summary = prefix + "Victory at " + targetCoordinate.description() + "! ATK " + std::to_string(attackScore) +
                  " beat " + defenderName + " DEF " + std::to_string(defense) + odds + "." + bounty;
    }

    CombatResolution resolution;
    resolution.attackerID = playerID;
    resolution.defenderID = defenderID;
    resolution.sourceTile = sourceCoordinate;
    resolution.targetTile = targetCoordinate;
    // Reports the HX that left the source, neither the caller's figure nor what remained after a
    // mine.
    resolution.committedHX = marched;
    resolution.attackScore = attackScore;
    resolution.defenseScore = defense;
    resolution.attackerWon = attackerWon;
    resolution.winProbability = winProbability;
    resolution.combatRoll = roll;
    resolution.resourcesCaptured = captured;
    resolution.summary = summary;
    transient_.lastCombatResolution = resolution;

    // Follows both outcomes, once the tiles are in their final state, because siege status and
    // quests are worked out from the changed world.
    updateSiegeStatus();
    evaluateQuests(playerID);
    emitShardEvent(targetCoordinate.shardID(), targetCoordinate, summary);
    return resolution;
}

// Answers with nothing where the attack would throw: a tile not stored, a source without owner or
// with fewer than 2 HX, or a force of 0 or less. It does not test distance, war, shields or mines,
// so a preview does not mean that the attack is allowed.
std::optional<CombatOddsPreview> GameWorldEngine::calculateCombatOdds(const HexCoordinate& from,
                                                                     const HexCoordinate& to,
                                                                     std::optional<std::int64_t> committedHX) {
    const HexTile* storedSource = tiles_.find(from);
    if (!storedSource || !tiles_.find(to)) return std::nullopt;
    const HexTile source = *storedSource;
    const std::string* owner = ownerOf(source);
    if (!owner || source.hx < 2) return std::nullopt;
    // Without a figure it scores hx - 1, the same force launchTacticalAttack sends out.
    const std::int64_t committed = committedHX.value_or(source.hx - 1);
    if (committed <= 0) return std::nullopt;
    const std::string attackerID = *owner;

    const HexTile target = *tiles_.find(to);
    const NeighborDefenseBonusBreakdown neighbors = neighborDefenseBreakdown(target);
    return CombatOddsPreview(from, to, committed, effectiveAttackScore(source, committed, attackerID),
                             effectiveDefense(target), maxTileHXCapacity(to, attackerID), target.hx,
                             target.defenseLevel, neighbors.totalBonus, neighbors.summaryText(),
                             target.isUnderSiege ? 1 : 0);
}

} // namespace tessavo
