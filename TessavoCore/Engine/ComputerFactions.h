#pragma once

#include "Models/TileTradeOffer.h"

#include <set>
#include <string>

namespace tessavo {

class GameWorldEngine;

// What the engine asks of the computer factions, handed to it through GameWorldEngineServices: their turn and
// their answer to a tile trade offered to them. The engine calls from inside its own operations.
class ComputerFactions {
public:
    virtual ~ComputerFactions() = default;

    // Every computer faction that owns a tile takes its turn through the engine's commands, skipping the
    // excluded ids (hordes founded in this turn). A refused command is dropped: the turn never fails.
    virtual void takeTurns(GameWorldEngine& engine, const std::set<std::string>& excludingIDs) = 0;
    // Whether the computer faction receiving a pending offer accepts it. Changes nothing but the wild tiles its
    // tile reads store.
    virtual bool acceptsTileTrade(const TileTradeOffer& offer, GameWorldEngine& engine) = 0;

protected:
    ComputerFactions() = default;
    ComputerFactions(const ComputerFactions&) = default;
    ComputerFactions& operator=(const ComputerFactions&) = default;
};

} // namespace tessavo
