/*
 * Pairs a suggested kind of move with the tile it starts from; the target is not stored, so code
 * that acts on it must choose one.
 */
#pragma once

#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessavo {

// A move the engine suggests from one of the player's tiles (GameWorldEngine::actionableTacticalMoves).
enum class ActionableMoveKind { attackRival, expandWild, transferSupply };

struct ActionableMoveDescriptor {
    ActionableMoveKind kind = ActionableMoveKind::attackRival;
    HexCoordinate source;
    bool operator==(const ActionableMoveDescriptor&) const = default;
};

template <>
struct EnumTraits<ActionableMoveKind> {
    // The size is explicit: a new enumerator needs a new row and a larger count.
    static constexpr std::array<std::pair<ActionableMoveKind, std::string_view>, 3> cases{{
        {ActionableMoveKind::attackRival, "attackRival"},
        {ActionableMoveKind::expandWild, "expandWild"},
        {ActionableMoveKind::transferSupply, "transferSupply"},
    }};
};

} // namespace tessavo
