#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Views/Map/BadgeSpriteCache.h"
#include "Views/Map/MapCamera.h"
#include "Views/Map/HexBoardDecorations.h"
#include "Views/Map/MapBoardPainter.h"
#include "Views/Map/PreparedHexRenderEntry.h"
#include "Views/Map/RasterRowBand.h"

class QPainter;

namespace tessavo {

class BoardRaster;
class DioramaAnimationEngine;
class MapCoordinatorHost;
class MapProjector;

// The board, drawn immediate-mode every frame from the prepared entries: projection and culling, extruded
// prisms sorted back to front, the fixed order of passes, and the hit shapes of the frame.
namespace HexBoardRenderer {

// One entry on screen this frame (points, y down).
struct ProjectedTile {
    const PreparedHexRenderEntry* entry = nullptr;
    QPointF centerScreen;
    HexRing groundBase;
    HexRing outerBase;
    HexRing innerBase;
    double radiusPx = 0;
    std::int64_t hxUnits = 1;
    double totalExtrusionPx = 0;
    double hoverLiftPx = 0;

    // How far the top stands off the ground, and its centre; and that centre but for the hover, where the trade
    // routes and the Stride trail meet the tile.
    double lift() const { return totalExtrusionPx + hoverLiftPx; }
    QPointF topCenter() const { return {centerScreen.x(), centerScreen.y() - hoverLiftPx - totalExtrusionPx}; }
    QPointF restingTop() const { return {centerScreen.x(), centerScreen.y() - totalExtrusionPx}; }
};

using TileMap = std::unordered_map<HexCoordinate, const ProjectedTile*>;

// Distance between two points on screen.
inline double screenDistance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Culling margins around the canvas.
inline constexpr double cullMarginSides = 140;
inline constexpr double cullMarginBelow = 196;

// Height of a prism per point of radius and unit of height factor, from the camera pitch in degrees.
double extrusionFactor(double pitchDegrees);

// Projects one entry: none when it is culled (centre outside the margins or not a number, or a corner that
// does not project).
std::optional<ProjectedTile> projectEntry(const PreparedHexRenderEntry& entry, const QRectF& bounds,
                                          const MapProjector& projector, double k,
                                          const DioramaAnimationEngine& animation);

// The painter's comparator as written: rows further up first; centres within 0.5 points of each other
// lower prism first. It is not a strict weak ordering (three centres 0.4 points apart each can form a cycle).
bool paintsBefore(const ProjectedTile& a, const ProjectedTile& b);
// Indices of `tiles` in painter's order. Whenever `paintsBefore` orders the tiles consistently this is
// exactly the stable sort by it; where it contradicts itself (chains of centres closer than 0.5 points),
// rows further up still come first and only the height order among centres within 0.5 points gives way.
std::vector<std::size_t> paintersOrder(const std::vector<ProjectedTile>& tiles);

// The convex outline of a hex as drawn: its base ring (lifted with the hover) and its top ring.
std::vector<HexPoint2D> hitHull(const ProjectedTile& tile);

// Bands of a frame: as many as the machine and the image suit.
inline constexpr int automaticBands = 0;

struct FrameCache;

// One frame of the board. Reads the view model, the engine and the animation engine and changes none of
// them; `decorations` (may be null) draws the props, markers, overlays and effects of other parts.
// The ground and the tiles are drawn in `bands` horizontal bands of the image at once (1: on this thread
// alone), each band walking every tile in painter's order within its rows, so the picture is the same pixel
// for pixel; the passes after the tiles follow on this thread. Bands need a plain premultiplied image target
// without a clip at a whole device pixel ratio; otherwise the frame is drawn on this thread.
// `cache` keeps what the next frame can reuse while only the ambient animation moves.
// With `redraw`, over the last frame where only the ambient animation moved: the rows it held and holds now are
// laid back to the base map and drawn again, each pass clipped to them, and the rest of the image is left as it
// is (the whole frame when the animation no longer keeps to some rows).
// `heldBands`: MapBoardPainter::holdBands.
MapBoardFrame drawBoard(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                        const std::vector<PreparedHexRenderEntry>& entries, MapCoordinatorHost& viewModel,
                        const DioramaAnimationEngine& animationEngine, HexBoardDecorations* decorations, int bands,
                        const MapBoardRowsRedraw* redraw, std::optional<HeldBands> heldBands, FrameCache& cache);
// How many bands `automaticBands` gives for an image `deviceHeight` pixels high.
int bandsFor(int deviceHeight);

// ---- Tile drawing -----------------------------------------------------------------------------------------

// Offsets of the neighbour across each edge k (ground corner k to k + 1).
inline constexpr std::array<std::pair<int, int>, 6> edgeNeighborOffsets{
    {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};

QColor innerTerrainFillColor(const PreparedHexRenderEntry& entry);
QColor outerBevelFillColor(const PreparedHexRenderEntry& entry);
QColor topCapOutlineColor(const PreparedHexRenderEntry& entry);
QColor outerStrokeColor(const PreparedHexRenderEntry& entry);
QColor wallGrooveStrokeColor(const PreparedHexRenderEntry& entry, bool isBackWall);
// The fill of a wall with the given unit outward normal.
QColor wallFaceColor(const PreparedHexRenderEntry& entry, double nx, double ny);
// The body under the translucent cap of a raised owned tile, `extrusionPx` high with a top `topDepthPx` deep on
// screen: the higher the top stands off its own footprint, the more of it lies over its own back walls and the
// tiles behind, which must not show through; it is opaque from a quarter of its depth up.
QColor capBodyColor(const PreparedHexRenderEntry& entry, double extrusionPx, double topDepthPx);

// The grid lines of the unowned ground by distance to the territory (near: under 2, middle: 2, far: more),
// each edge shared by two unowned hexes once; edges along owned hexes are left to the perimeters.
struct WildGroundGrid {
    std::vector<QLineF> near, middle, far;
    double largestRadius = 0;
};
WildGroundGrid wildGroundGrid(const std::vector<const ProjectedTile*>& projected, const TileMap& projectedByCoord);
// The ground under the tiles, worked out once a frame and drawn in this order: the fills under the flat unowned
// tiles, the grid of the unowned ground, and the ground-level border of every faction's territory.
struct GroundLayer {
    struct Fill {
        const HexRing* ring = nullptr;
        QColor color;
    };
    struct Lines {
        std::vector<QLineF> lines;
        double width = 0;
        QColor color;
    };
    std::vector<Fill> fills;
    std::vector<Lines> strokes;
};
GroundLayer groundLayer(const std::vector<const ProjectedTile*>& projected, const TileMap& projectedByCoord);
void drawGroundLayer(BoardRaster& canvas, const GroundLayer& ground);

// Per-frame state the tile pass reads besides the tile.
struct TileDrawContext {
    bool showsResourceIcons = false;
    std::optional<HexCoordinate> activeDragSourceHex;
    std::optional<HexCoordinate> activeDragTargetHex;
    const DioramaAnimationEngine* animation = nullptr;
    HexBoardDecorations* decorations = nullptr;
    // The band being drawn (device rows), if any.
    const RasterRows* band = nullptr;
    // The home bases' bands' level (0 to 1), if fixed.
    std::optional<double> bandLevel;
};

// A tile's power badge, chosen and its sprite made before the tiles are drawn (the sprite caches are not
// shared safely between threads; the chosen sizes then only read).
struct TileBadge {
    SharedBadgeSprite sprite;
    QRectF target;  // points
    double pixelsPerPoint = 1;
    double alpha = 0;
};
TileBadge tileBadge(const ProjectedTile& item, const TileDrawContext& context, double devicePixelRatio);

void drawProjectedHexTile(BoardRaster& canvas, const ProjectedTile& item, const TileDrawContext& context,
                          const TileBadge& badge);
// The device pixels a tile's bookmark flag may touch, if it has one. Qt strokes its thin outline a little
// differently under a clip or cut by the image's edge, so bands and redrawn boxes are cut clear of flags and the
// band holding one draws it unclipped.
std::optional<QRect> bookmarkFlagBox(const ProjectedTile& item, const QTransform& toDevice);
// Where the tile pass may lay ink for a tile (points), the decorations' marks on its top included; none when the
// decorations draw there without saying how far.
std::optional<QRectF> tileInkBounds(const ProjectedTile& item, const TileDrawContext& context, const TileBadge& badge);

}  // namespace HexBoardRenderer

}  // namespace tessavo
