#pragma once

// What the engine keeps between calls so as not to work the same out again, each with what it was worked
// out from.

#include "Engine/ActionableMove.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/Onboarding/Playstyle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavo {

// The latest encircled pockets and what they were worked out from: the tiles' ownership and the
// relations (alliances open a pocket). Working them out again from the same would read the same tiles
// (all stored by then) and give the same pockets.
// The pockets of each territory, kept until a change of owner touches the territory or the relations
// change; `pockets` is their union.
struct EncircledPocketCache {
    std::map<std::string, DiplomaticRelation> relations;
    std::map<std::string, DiplomaticRelation> pairwiseRelations;
    std::unordered_map<std::string, std::vector<HexCoordinate>> byOwner;
    std::set<HexCoordinate> pockets;
};

// The suggested moves of one player, kept with what they were worked out from beyond the tiles: the
// player's tile limit, the builder mastery and the relations. A tile's suggestion reads the tile and its
// neighbours, so a write redoes the suggestions next to it; a weapon's reads reach further and are redone
// on every ask.
struct MoveSuggestionCache {
    std::string playerID;
    std::int64_t tileLimit = 0;
    std::optional<std::pair<Playstyle, std::int64_t>> mastery;
    std::map<std::string, DiplomaticRelation> relations;
    std::map<std::string, DiplomaticRelation> pairwiseRelations;
    std::map<HexCoordinate, ActionableMoveKind> moves;
    std::set<HexCoordinate> weapons;
};

} // namespace tessavo
