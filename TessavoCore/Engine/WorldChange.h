#pragma once

#include "Models/HexCoordinate.h"

#include <vector>

namespace tessavo {

// What one command, turn, catch-up, restore or merge changed in the engine's world, so that the screens
// redraw what changed instead of reading the whole world again.
struct WorldChange {
    // The tiles written, in the order first written. Ignored when `allTiles` is set.
    std::vector<HexCoordinate> changedCoordinates;
    // Any tile may differ: the world was replaced, reset or cleared as a whole.
    bool allTiles = false;
    // Player records and computer factions: reserves, colours, walks, home bases.
    bool players = false;
    // Of the players' records something beyond their reserves changed (colours, walks, discoveries...), or a
    // computer faction or the home base did: what a change of reserves alone leaves as it was may differ.
    bool playersBeyondReserves = false;
    bool resources = false;
    bool diplomacy = false;
    // Trade routes, tile trade offers, troop loans.
    bool trade = false;
    // Quests, onboarding, playstyle, bookmarks, streaming yields, the shard event log.
    bool progress = false;
    // Raider camps and patrols and the latest incursions.
    bool raiders = false;
    // The turn counter and the turn clock.
    bool turnClock = false;

    bool isEmpty() const {
        return changedCoordinates.empty() && !allTiles && !players && !resources && !diplomacy && !trade &&
               !progress && !raiders && !turnClock;
    }

    static WorldChange everything() {
        WorldChange change;
        change.allTiles = change.players = change.playersBeyondReserves = change.resources = change.diplomacy = change.trade = change.progress =
            change.raiders = change.turnClock = true;
        return change;
    }
    static WorldChange playersOnly() {
        WorldChange change;
        change.players = change.playersBeyondReserves = true;
        return change;
    }

    bool operator==(const WorldChange&) const = default;
};

} // namespace tessavo
