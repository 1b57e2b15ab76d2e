#pragma once

#include <QRect>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

#include "Views/Map/HexBoardRenderer.h"

namespace tessavo {

namespace HexBoardRenderer {

// What a frame worked out that the next one reuses while neither the camera, the size, the prepared entries nor
// anything but the ambient animation changed: the projected tiles, their order, hit shapes and ground, the
// badges and each tile's reach.
struct FrameCache {
    // What the projection read.
    struct Key {
        MapCamera camera;
        QRectF bounds;
        QPointF firstPoint, lastPoint;  // the projector's own answer, for projectors that read more than the camera
        const PreparedHexRenderEntry* entries = nullptr;
        std::size_t count = 0;
        std::uint64_t generation = 0;
        const DioramaAnimationEngine* animation = nullptr;
        std::optional<HexCoordinate> commandHover;
        bool operator==(const Key&) const = default;
    };
    // What the tile pass reads besides the tiles.
    struct DrawKey {
        bool showsResourceIcons = false;
        std::optional<HexCoordinate> dragSource, dragTarget;
        std::optional<double> bandLevel;
        const HexBoardDecorations* decorations = nullptr;
        QTransform toDevice;
        double ratio = 1;
        bool reach = false;
        bool operator==(const DrawKey&) const = default;
    };
    // Raised by the owner whenever the prepared entries change.
    std::uint64_t generation = 0;
    std::optional<Key> key;
    std::vector<ProjectedTile> projected;
    std::vector<const ProjectedTile*> sorted;
    TileMap tileMap;
    std::vector<ProjectedHexHitShape> hitShapes;
    GroundLayer ground;
    // The tile pass's inputs for each way the tiles were last drawn (the home bases' bands at a held level and as
    // they stand alternate within a frame).
    struct Drawing {
        DrawKey key;
        std::vector<TileBadge> badges;
        std::vector<QRect> tileRows;
        bool inkKnown = true;
        std::vector<QRect> flags;
    };
    std::vector<Drawing> drawings;
};

// Brings the projected tiles, their order, hit shapes and ground of `kept` up to date for `key` (none: the frame's
// own, kept by no one). `spread`: worked out on the frame threads too.
void project(FrameCache& kept, const std::optional<FrameCache::Key>& key,
             const std::vector<PreparedHexRenderEntry>& entries, const QRectF& bounds, const MapProjector& projector,
             double k, const DioramaAnimationEngine& animation, bool spread);

// The tile pass's inputs drawn with `drawKey` (badges, reach and flags), kept among the last few; `fresh` forgets
// the kept ones first. `flags`: the bookmark flags' boxes are wanted.
const FrameCache::Drawing& tilePassDrawing(FrameCache& kept, const FrameCache::DrawKey& drawKey,
                                           const TileDrawContext& tileContext, bool fresh, bool flags);

}  // namespace HexBoardRenderer

}  // namespace tessavo
