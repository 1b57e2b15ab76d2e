/*
 * Moves the world forward in turns. processTurn runs one turn as a fixed sequence: trade and
 * treaties, springs and siphons, siege losses, raiders, income, shields, computer factions and
 * then quests. processElapsedTurns turns wall-clock time into a capped number of such turns and
 * then sets the turn clock itself. An authoritative multiplayer client leaves out springs,
 * siphons, raiders and computer factions, and applies siege losses and income to the local player
 * alone.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

namespace {

// A hex of a distant shard: the sample remote claim that every turn publishes.
const HexCoordinate sampleRemoteClaim{5400, 2700};

// The pieces of "a<>b" without empty ones.
std::vector<std::string> splitPairKey(std::string_view key) {
    static constexpr std::string_view separator = "<>";
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The bound is inclusive because a key ending in the separator leaves start equal to its size,
    // where substr still gives an empty piece. For "a<>b" the first pass takes "a" and moves start
    // to 3; the second finds no separator, takes "b" and stops.
    while (start <= key.size()) {
        const std::size_t end = key.find(separator, start);
        const std::string_view piece = key.substr(start, end == std::string_view::npos ? key.size() - start
                                                                                        : end - start);
        if (!piece.empty()) pieces.emplace_back(piece);
        if (end == std::string_view::npos) break;
        start = end + separator.size();
    }
    return pieces;
}

} // namespace

void GameWorldEngine::processTurn() {
    ChangeScope scope(*this);
    // The counter rises before any step, so messages name the turn being run: a world at turn 4
    // reports its income as Tick 5.
    world_.currentTurn += 1;
    world_.lastTurnTimestamp = now();

    processTradeRouteTicks();
    applyTreatyKarma();

    // The server runs the world-wide steps for an authoritative client.
    if (!isAuthoritativeMultiplayerClient_) {
        processSprings();
        processSiphons();
    }

    // Siege losses come before income, so a tile that collapses here is already wild when
    // creditTurnIncome runs.
    applySiegeAttrition(updateSiegeStatus());
    const std::set<std::string> spawnedRaiders = runRaiderStep();
    creditTurnIncome();
    tickStarterShields();
    // Raiders spawned in this turn wait for the next one.
    if (!isAuthoritativeMultiplayerClient_) runComputerFactionsStep(spawnedRaiders);
    // Quests are judged after income, sieges and rival moves, so they see the state this turn
    // leaves behind.
    evaluateQuests(localPlayerID);

    emitShardEvent(sampleRemoteClaim.shardID(), sampleRemoteClaim,
                   "Remote player in Madrid claimed " + sampleRemoteClaim.description());
}

std::int64_t GameWorldEngine::processElapsedTurns(Date now) {
    if (!world_.hasPlacedHomeBase) return 0;
    const double elapsed = now.timeIntervalSince(world_.lastTurnTimestamp);
    // Also refuses a clock set back and a time that is not a number.
    if (!(elapsed >= turnDurationSeconds)) return 0;

    // Counted in a double: a clock far in the future must not overflow the count.
    const double due = std::trunc(elapsed / turnDurationSeconds);
    // The number of turns to run, while due keeps the number that passed. After 2.5 turn
    // durations, with a cap of at least 2, two turns run and the clock moves by two durations,
    // leaving half a turn.
    const std::int64_t run = due >= static_cast<double>(maxCatchUpTurns) ? maxCatchUpTurns
                                                                          : static_cast<std::int64_t>(due);
    ChangeScope scope(*this);
    // processTurn overwrites the timestamp with the current time, so the old value is kept to
    // count from.
    const Date remembered = world_.lastTurnTimestamp;
    for (std::int64_t i = 0; i < run; ++i) processTurn();
    // Every due turn moves the clock, the forfeited ones too; the unfinished fraction carries over.
    world_.lastTurnTimestamp = remembered.addingTimeInterval(due * turnDurationSeconds);
    return run;
}

void GameWorldEngine::runAIRivalTurns(const std::set<std::string>& excludingIDs) {
    if (isAuthoritativeMultiplayerClient_) return;
    runComputerFactionsStep(excludingIDs);
}

void GameWorldEngine::applyTreatyKarma() {
    for (const auto& [key, relation] : world_.pairwiseDiplomaticRelations) {
        if (!isTreaty(relation)) continue;
        const std::vector<std::string> ids = splitPairKey(key);
        // A key that does not give exactly two names is skipped: "a<>" yields only "a", and nobody
        // gains karma.
        if (ids.size() != 2) continue;
        adjustDiplomacyKarma(ids[0], 1, "treaty upkeep");
        adjustDiplomacyKarma(ids[1], 1, "treaty upkeep");
    }
}

void GameWorldEngine::applySiegeAttrition(const std::set<HexCoordinate>& encircled) {
    for (const auto& coordinate : encircled) {
        const HexTile* stored = tiles_.find(coordinate);
        if (!stored || isWildTile(*stored)) continue;
        if (isAuthoritativeMultiplayerClient_ && !isOwnedBy(*stored, localPlayerID)) continue;

        HexTile tile = *stored;
        // A tile with 3 HX drops to 2, then to 1, and collapses on the third besieged turn. A home
        // base with less than 2 HX matches neither branch and stays as it is.
        if (tile.hx >= 2) {
            tile.hx -= 1;
            const std::string message = "⚠️ Besieged tile at " + coordinate.description() +
                                        " suffered -1 HX attrition (now ⬡" + std::to_string(tile.hx) + " HX).";
            tiles_.store(std::move(tile));
            emitShardEvent(coordinate.shardID(), coordinate, message);
        } else if (!tile.isHomeBase) {
            // Everything else, the structure tier and landmark included, stays as it was.
            tile.hx = 0;
            tile.ownership = TileOwnership::wild();
            tile.improvement.reset();
            tile.isUnderSiege = false;
            tiles_.store(std::move(tile));
            emitShardEvent(coordinate.shardID(), coordinate,
                           "🏴☠️ Besieged tile at " + coordinate.description() +
                               " collapsed from attrition and reverted to Wild!");
        }
    }
}

std::set<std::string> GameWorldEngine::runRaiderStep() {
    std::set<std::string> spawned;
    if (isAuthoritativeMultiplayerClient_) return spawned;
    for (const AIFaction& faction : processRaidersTick(now())) spawned.insert(faction.id);
    return spawned;
}

void GameWorldEngine::creditTurnIncome() {
    std::vector<std::string> ids;
    ids.reserve(world_.players.size());
    for (const auto& [id, player] : world_.players) ids.push_back(id);

    for (const auto& id : ids) {
        if (isAuthoritativeMultiplayerClient_ && id != localPlayerID) continue;
        if (isRaiderFaction(id)) continue;
        const TickHXCredit credit = creditTickHXIncome(id);
        // Counted before the income check below, so a turn that credits nothing still adds one; a
        // new id starts from 0.
        idleTurnsByPlayer_[id] += 1;
        if (id != localPlayerID || credit.creditedHX <= 0) continue;

        std::string suffix;
        if (credit.tradeBonus > 0) {
            const std::size_t routes = world_.tradeRoutes.size();
            suffix = " (incl. " + std::to_string(routes) + " trade route" + (routes == 1 ? "" : "s") + ")";
        }
        emitAtHomeBase(id, "⏱️ Tick " + std::to_string(world_.currentTurn) + " (1m): +" +
                               std::to_string(credit.creditedHX) + " Reserve HX generated from " +
                               std::to_string(credit.ownedCount) + " owned tiles" + suffix + ".");
    }
}

void GameWorldEngine::tickStarterShields() {
    // A copy: storing a tile whose shield runs out takes it out of the index.
    const TileStore::OwnedSet shielded = tiles_.shieldedCoordinates();
    for (const auto& coordinate : shielded) {
        // The dereference relies on the shield index listing only coordinates that are stored.
        HexTile tile = *tiles_.find(coordinate);
        tile.starterShieldTurns -= 1;
        tiles_.store(std::move(tile));
    }
}

void GameWorldEngine::runComputerFactionsStep(const std::set<std::string>& excludingIDs) {
    if (computerFactions_) computerFactions_->takeTurns(*this, excludingIDs);
}

} // namespace tessavo
