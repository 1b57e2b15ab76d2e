#pragma once

#include "Models/HexCoordinate.h"

#include <vector>

namespace tessavo {

// What one command, turn or restore changed in the engine's world, so that the screens redraw what changed
// instead of reading the whole world again.
struct WorldChange {
    // The tiles written. Ignored when `allTiles` is set.
    std::vector<HexCoordinate> changedCoordinates;
    // Any tile may differ: a restore, a reset, or a change not itemised.
    bool allTiles = false;
    // Player records: reserves, colours, walks, home bases.
    bool players = false;
    bool resources = false;
    bool diplomacy = false;
    // Trade routes, tile trade offers, troop loans.
    bool trade = false;
    // Quests, onboarding, playstyle, bookmarks.
    bool progress = false;
    // The turn counter and the turn clock.
    bool turnClock = false;

    static WorldChange everything() {
        WorldChange change;
        change.allTiles = change.players = change.resources = change.diplomacy = change.trade = change.progress =
            change.turnClock = true;
        return change;
    }
    static WorldChange playersOnly() {
        WorldChange change;
        change.players = true;
        return change;
    }
};

} // namespace tessavo
