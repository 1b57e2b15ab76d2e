#pragma once

// What the slingshot drag's preview pill says about releasing over the hex under the pointer, as a plain
// function of the drag: nothing here changes the world.

#include "Models/HexTile.h"
#include "Models/TacticalWeapons.h"
#include "ViewModels/WorldReads.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tessavo::hud {

// The ready weapon on the drag's source: what it fires and at which hexes.
struct DragRangedReach {
    RangedAttackKind kind{};
    std::set<HexCoordinate> validTargets;
};

enum class DragPreviewCase { cancel, ranged, hostile, friendly, wild };

struct DragPreviewPill {
    DragPreviewCase previewCase = DragPreviewCase::cancel;
    std::string text;
    std::string symbol;
    // The symbol's and the border's colour: "orange" (the desktop's standard orange) or a palette token
    // ("hostileCrimson", "strideEmerald", "electricCyan"; "textSecondary" for the cancel symbol).
    std::string accent;
    // The text is the gold of a refused transfer instead of white.
    bool isTextGold = false;

    bool operator==(const DragPreviewPill&) const = default;
};

// HX a release would commit: all but one of the source's, yet at least 1.
std::int64_t committedDragHX(const HexTile& source);

// The pill for a drag from `source` over `target` (none: the pointer is over a hex without a tile). `reach`
// is asked for only when there is a target; the odds are computed only for a hostile target.
DragPreviewPill dragPreviewPill(const HexTile& source, const std::optional<HexTile>& target, WorldReads& world,
                                const std::function<std::optional<DragRangedReach>()>& reach);

} // namespace tessavo::hud
