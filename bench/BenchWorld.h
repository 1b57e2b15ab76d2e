#pragma once

// The worlds the engine's benchmarks run on.

#include "AI/AIRivalEngine.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tessavo::bench {

// A world of `tiles` stored hexes: the local player's disc around the origin plus a dozen rival territories.
inline std::unique_ptr<GameWorldEngine> makeWorld(std::int64_t tiles) {
    auto engine = std::make_unique<GameWorldEngine>(
        false, 2,
        GameWorldEngineServices{std::make_shared<ManualClock>(Date(0)), std::make_shared<SeededRandomSource>(1),
                                [] { return 0.5; }, AIRivalEngine::computerFactions()});
    engine->setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Bench", .initialLastTurnTimestamp = Date(0)});
    const auto radius = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(tiles) / 3.0)));
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(radius)) engine->tile(hex);
    for (int f = 0; f < 12; ++f) {
        const std::string id = "faction-" + std::to_string(f);
        const HexCoordinate home{(f % 4) * 20 - 30, (f / 4) * 20 - 20};
        engine->spawnRivalFactionNearby(id, id, "#123456", std::nullopt, home);
        for (const auto& hex : home.hexesWithin(3)) engine->assignInitialHomeTile(hex, id, 3);
    }
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(4)) engine->assignInitialHomeTile(hex, "player-local", 2);
    return engine;
}

// A world prepared once and copied afresh for every iteration, so that a figure does not depend on how
// many iterations ran. The copy gets a clock at the prepared time and a random source in the prepared state.
struct PreparedWorld {
    std::unique_ptr<GameWorldEngine> engine;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<SeededRandomSource> random;

    std::unique_ptr<GameWorldEngine> freshCopy() const {
        auto copy = std::make_unique<GameWorldEngine>(
            false, engine->visionRadius(),
            GameWorldEngineServices{std::make_shared<ManualClock>(clock->now()),
                                    std::make_shared<SeededRandomSource>(*random), {},
                                    AIRivalEngine::computerFactions()});
        copy->copyStateFrom(*engine);
        return copy;
    }
};

// The seeded demonstration world (two computer factions, raiders, springs and siphons run locally) played
// `turns` turns, one a minute, as the application's catch-up runs them.
inline PreparedWorld playDemonstrationWorld(std::int64_t turns, std::uint64_t seed = 2026) {
    PreparedWorld world;
    world.clock = std::make_shared<ManualClock>(Date(700000000));
    world.random = std::make_shared<SeededRandomSource>(seed);
    world.engine = std::make_unique<GameWorldEngine>(
        true, 2, GameWorldEngineServices{world.clock, world.random, {}, AIRivalEngine::computerFactions()});
    for (std::int64_t i = 0; i < turns; ++i) {
        world.clock->advance(GameWorldEngine::turnDurationSeconds);
        world.engine->processElapsedTurns(world.clock->now());
    }
    return world;
}

// The demonstration world at a turn, played once per program.
inline const PreparedWorld& demonstrationWorldAtTurn(std::int64_t turns) {
    static std::map<std::int64_t, PreparedWorld> played;
    auto it = played.find(turns);
    if (it == played.end()) it = played.emplace(turns, playDemonstrationWorld(turns)).first;
    return it->second;
}

// The local player owning `owned` tiles in one block around the origin (the bench world's rivals besides),
// as an authoritative client or running every step locally, one turn into the game.
inline PreparedWorld makeTerritoryWorld(std::int64_t owned, bool authoritative) {
    PreparedWorld world;
    world.clock = std::make_shared<ManualClock>(Date(0));
    world.random = std::make_shared<SeededRandomSource>(1);
    world.engine = std::make_unique<GameWorldEngine>(
        false, 2, GameWorldEngineServices{world.clock, world.random, {}, AIRivalEngine::computerFactions()});
    GameWorldEngine& engine = *world.engine;
    engine.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Bench", .initialLastTurnTimestamp = Date(0)});
    engine.setIsAuthoritativeMultiplayerClient(authoritative);
    for (int f = 0; f < 12; ++f) {
        const std::string id = "faction-" + std::to_string(f);
        const HexCoordinate home{(f % 4) * 40 - 80, (f / 4) * 40 - 100};
        engine.spawnRivalFactionNearby(id, id, "#123456", std::nullopt, home);
        for (const auto& hex : home.hexesWithin(3)) engine.assignInitialHomeTile(hex, id, 3);
    }
    std::int64_t claimed = 0;
    for (std::int64_t ring = 0; claimed < owned; ++ring) {
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(ring)) {
            if (claimed >= owned) break;
            if (hex.distance(HexCoordinate{0, 0}) != ring) continue;
            if (ring == 0) {
                engine.assignInitialHomeTile(hex, "player-local", 2);
            } else {
                HexTile tile = engine.tileRef(hex);
                tile.ownership = TileOwnership::owned("player-local");
                tile.hx = 2 + ((hex.q - hex.r) % 3 + 3) % 3;
                tile.discoveredByPlayerIDs.insert("player-local");
                engine.setTile(tile);
            }
            ++claimed;
        }
    }
    // A game under way: one turn played, so the turn measured is one like every later one.
    world.clock->advance(GameWorldEngine::turnDurationSeconds);
    engine.processElapsedTurns(world.clock->now());
    return world;
}

} // namespace tessavo::bench
