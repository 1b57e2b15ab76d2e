#pragma once

#include "Engine/ComputerFactions.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <functional>
#include <memory>

namespace tessavo {

// Everything the engine draws from outside: the clock behind every "now", the random source behind every
// identifier, the combat roll and the computer factions. Missing members take the system's clock and
// randomness; without computer factions, they never act and tile trades offered to them stay pending.
struct GameWorldEngineServices {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<RandomSource> random;
    // A uniform draw in [0, 1) per attack; by default drawn from `random`.
    std::function<double()> combatRollProvider;
    // AIRivalEngine::computerFactions() in the game (the engine library cannot reach the AI itself).
    std::shared_ptr<ComputerFactions> computerFactions;
};

} // namespace tessavo
