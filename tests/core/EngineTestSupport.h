/*
 * Wires a game engine to a hand-driven clock, a seeded random source and a constant number
 * function, so that a suite gets the same run each time. A test constructs the harness, lays out a
 * world with the set-up helpers, then drives the public engine member. The edit helpers copy a
 * container out, change the copy and hand it back through a setter. The access struct and the
 * player reference write into engine state directly, so nothing that a setter does happens on that
 * path.
 */
#pragma once

// A small world builder for the engine's suites: a pinned clock and random source, and helpers that build
// fixtures through the engine's own operations.

#include "AI/AIRivalEngine.h"
#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <memory>
#include <string>

namespace tessavo {

// Reaches the engine's internal steps that the suites exercise directly.
struct GameWorldEngineTestAccess {
    // The last two parameters are in the opposite order to claimTileInternal, which takes the home
    // flag before the amount. Both types convert to each other silently, so a swapped call would
    // still compile.
    static void claim(GameWorldEngine& engine, const HexCoordinate& at, const std::string& playerID,
                      std::int64_t initialHX = 1, bool isHomeBase = false) {
        engine.claimTileInternal(at, playerID, isHomeBase, initialHX);
    }
    static void reveal(GameWorldEngine& engine, const HexCoordinate& around, const std::string& playerID) {
        engine.revealVisionRadius(around, playerID);
    }
    static void firstContact(GameWorldEngine& engine, const HexCoordinate& claimed, const std::string& playerID) {
        engine.evaluateFirstContactProximity(claimed, playerID);
    }
    static void setRestoring(GameWorldEngine& engine, bool restoring) { engine.isRestoringSnapshot_ = restoring; }
    static void setIdleTurns(GameWorldEngine& engine, const std::string& playerID, std::int64_t turns) {
        // The subscript creates an entry when the player has none yet, so a test can set the count
        // before any turn has run.
        engine.idleTurnsByPlayer_[playerID] = turns;
    }
    // Only the counter changes; no turn is played to get there.
    static void setCurrentTurn(GameWorldEngine& engine, std::int64_t turn) { engine.world_.currentTurn = turn; }
    static void erase(GameWorldEngine& engine, const HexCoordinate& at) { engine.tiles_.erase(at); }
    static void subscribe(GameWorldEngine& engine, const HexShardID& shard) { engine.subscribeShard(shard); }
    static void setRaiders(GameWorldEngine& engine, std::vector<RaiderCamp> camps, std::vector<RaiderPatrol> patrols) {
        // Both lists are replaced whole, so passing an empty list clears that kind.
        engine.transient_.raiderCamps = std::move(camps);
        engine.transient_.raiderPatrols = std::move(patrols);
    }
    static PlayerState& player(GameWorldEngine& engine, const std::string& playerID) {
        // The lookup throws for an id that was never registered instead of inventing a blank
        // player.
        return engine.world_.players.at(playerID);
    }
};

namespace test {

inline const std::string local = GameWorldEngine::localPlayerID;

// The balance comes after the home here but before it in makeSeededPlayer. Every player made this
// way shares one colour.
inline PlayerState makePlayer(const std::string& id, const std::string& name, bool isAI, HexCoordinate home,
                              std::int64_t hxBalance = 0) {
    return makeSeededPlayer(id, name, "#123456", isAI, hxBalance, home, true, {});
}

// The shared pointers are declared before the engine because members are initialised in
// declaration order and the engine's services are built from them. The harness keeps its own
// handles, so a test can advance the clock after construction.
struct EngineHarness {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    std::shared_ptr<SeededRandomSource> random = std::make_shared<SeededRandomSource>(7);
    GameWorldEngine engine;

    // The game's computer factions unless a test leaves them out.
    explicit EngineHarness(std::shared_ptr<ComputerFactions> computerFactions = AIRivalEngine::computerFactions())
        : engine(false, 2, GameWorldEngineServices{clock, random, [] { return 0.5; }, std::move(computerFactions)}) {}

    // The application's path: a solo world around the home, no rival.
    void soloWorld(HexCoordinate home = {0, 0}, const std::string& name = "Tester") {
        // The last-turn timestamp equals the clock's present time, so no time has elapsed until a
        // test advances the clock.
        engine.setupSoloPlayerWorld({.at = home, .displayName = name, .initialLastTurnTimestamp = clock->now()});
    }

    void addPlayer(const std::string& id, bool isAI, HexCoordinate home = {0, 0}, std::int64_t hxBalance = 0) {
        engine.registerPlayer(makePlayer(id, id + " name", isAI, home, hxBalance));
    }

    void own(const HexCoordinate& at, const std::string& playerID, std::int64_t hx = 1) {
        GameWorldEngineTestAccess::claim(engine, at, playerID, hx);
    }

    template <typename Change>
    void editTile(const HexCoordinate& at, Change change) {
        // The change works on a local copy and must take it by reference; the engine sees the
        // result only at setTile.
        HexTile tile = engine.tile(at);
        change(tile);
        engine.setTile(tile);
    }

    // Changes to the engine's containers go through its setters, as the application's would.
    void addTradeRoute(TradeRoute route) {
        editRoutes([&](std::vector<TradeRoute>& routes) { routes.push_back(std::move(route)); });
    }
    void addLoan(AlliedTroopLoan loan) {
        editLoans([&](std::vector<AlliedTroopLoan>& loans) { loans.push_back(std::move(loan)); });
    }
    template <typename Change>
    void editRoutes(Change change) {
        // Plain auto makes a copy even if the getter returns a reference, so the engine's list
        // stays untouched until the setter replaces it.
        auto routes = engine.tradeRoutes();
        change(routes);
        engine.setTradeRoutes(std::move(routes));
    }
    template <typename Change>
    void editLoans(Change change) {
        auto loans = engine.alliedTroopLoans();
        change(loans);
        engine.setAlliedTroopLoans(std::move(loans));
    }
    template <typename Change>
    void editOffers(Change change) {
        auto offers = engine.tileTradeOffers();
        change(offers);
        engine.setTileTradeOffers(std::move(offers));
    }
    template <typename Change>
    void editRelations(Change change) {
        auto relations = engine.diplomaticRelations();
        change(relations);
        engine.setDiplomaticRelations(std::move(relations));
    }
    template <typename Change>
    void editPairwiseRelations(Change change) {
        auto relations = engine.pairwiseDiplomaticRelations();
        change(relations);
        engine.setPairwiseDiplomaticRelations(std::move(relations));
    }

    // Writes through this reference take effect at once, unlike those of the edit helpers.
    PlayerState& player(const std::string& id) { return GameWorldEngineTestAccess::player(engine, id); }
    std::int64_t reserve(const std::string& id) { return engine.players().at(id).hxBalance; }
    std::string lastMessage() const {
        // The message is read from the front of the log, not the back. The empty check has to come
        // first, since front() on an empty container is undefined.
        return engine.shardEventLog().empty() ? std::string() : engine.shardEventLog().front().message;
    }
};

} // namespace test
} // namespace tessavo
