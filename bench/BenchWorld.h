#pragma once

// The worlds the engine's benchmarks run on.

#include "AI/AIRivalEngine.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <cmath>
#include <cstdint>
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

} // namespace tessavo::bench
