#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Models/BiomePropProfile.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/TacticalWeapons.h"
#include "Models/TradeRoute.h"

class QPainter;

namespace tessavo {

class DioramaAnimationEngine;
class MapCoordinatorHost;
class MapProjector;
struct RangedTargetingSession;
namespace HexBoardRenderer {
struct ProjectedTile;
}

// Up to six corners of a hex on screen (points, y down), without a heap allocation per frame.
struct HexRing {
    std::array<QPointF, 6> points{};
    int count = 0;

    int size() const { return count; }
    bool empty() const { return count == 0; }
    const QPointF& operator[](int i) const { return points[std::size_t(i)]; }
    QPointF& operator[](int i) { return points[std::size_t(i)]; }
    const QPointF* begin() const { return points.data(); }
    const QPointF* end() const { return points.data() + count; }
    void push_back(const QPointF& p) { points[std::size_t(count++)] = p; }
    // Every corner moved up the screen by `dy` points.
    HexRing raised(double dy) const {
        HexRing out = *this;
        for (int i = 0; i < count; ++i) out.points[std::size_t(i)].ry() -= dy;
        return out;
    }
};

// The top of a hex as the effects draw on it.
struct HexTopPolygon {
    HexRing topOuter;
    QPointF center;
    double radiusPx = 0;
};

// What the board's later passes receive of the frame: the canvas, the tiles in painter's order, the tile map,
// the view model, the animation engine and the two resolvers of tops.
class HexBoardFrameContext {
public:
    virtual ~HexBoardFrameContext() = default;
    virtual QRectF bounds() const = 0;
    virtual const MapProjector& projector() const = 0;
    virtual MapCoordinatorHost& viewModel() const = 0;
    virtual const DioramaAnimationEngine& animationEngine() const = 0;
    // The top centre of a hex: of its projected prism, else its converted ground centre. Always a point (not
    // a number when the ground lies behind the eye).
    virtual QPointF resolveTopCenter(const HexCoordinate& coordinate) const = 0;
    // The top polygon of a hex: of its projected prism, else its converted ground outline at scale 0.97.
    virtual HexTopPolygon resolveHexPolygon(const HexCoordinate& coordinate) const = 0;
    // The tiles on screen this frame in painter's order, and one of them by its hex (none when not projected).
    virtual const std::vector<const HexBoardRenderer::ProjectedTile*>& projectedTiles() const = 0;
    virtual const HexBoardRenderer::ProjectedTile* projectedTile(const HexCoordinate& coordinate) const = 0;
};

// A tile's top as the tile-top calls draw on it: both top polygons and what sizes and tints its figures.
struct TileTopPlacement {
    HexRing topOuter;
    HexRing topInner;
    QPointF center;  // the top centre
    double radiusPx = 0;
    bool isPlayerOwned = false;
    bool isRivalOwned = false;
    double structureScale = 1;
    // Where the surface holds the home bases' pulsing bands: the level the band is drawn at instead of the ambient one.
    std::optional<double> heldBandLevel;
};

// What the tile-top calls below draw on one tile.
struct TileTopMarks {
    bool structure = false;  // the home-base citadel or an improvement's figure
    bool landmark = false;
    bool siegeCordon = false;
    bool reticle = false;
    bool biomeProps = false;
};

// Wild tiles show their biome's scenery from this radius on (points); smaller, it would be noise.
inline constexpr double biomePropMinimumRadius = 22;

// The avatar as the frame places it.
struct AvatarPlacement {
    QPointF at;
    std::optional<double> headingDegrees;
    double cameraHeadingDegrees = 0;
    double cameraPitchDegrees = 0;
    double radiusPx = 34;
    bool isStrideActive = false;
    double walkBobPhase = 0;
    double ambientPhase = 0;
    std::string avatarColorHex;
};

// The drawings the board leaves to other parts of the map, called in the board's fixed order: the diorama's
// structure props, tile markers and effects, and the command and targeting overlays. Every default draws
// nothing; each routine must leave the painter's state as it found it.
class HexBoardDecorations {
public:
    virtual ~HexBoardDecorations() = default;

    // ---- On a tile's top, inside the tile pass -------------------------------------------------------------
    // The marks but the reticle, in this order: the home base's citadel, else the figure of the tile's
    // improvement (on six-corner tops of radius 18 or more); its landmark; the siege cordon; the scenery of a
    // wild tile's biome profile (six corners, radius of at least `biomePropMinimumRadius`). Called for tiles with
    // any of them.
    virtual void drawTileTop(QPainter&, const HexTile&, const HexBiomeProfile&, const TileTopPlacement&,
                             const TileTopMarks&, const DioramaAnimationEngine&) {}
    // Drawn over the tile's outlines.
    virtual void drawRangedTargetReticle(QPainter&, const TileTopPlacement&, bool /*isSource*/, bool /*isTarget*/,
                                         std::optional<RangedAttackKind>, double /*ambientPhase*/) {}
    // The level (0 to 1) a home base's pulsing band stands at for the ambient phase; none when no band is drawn.
    virtual std::optional<double> homeBaseBandLevel(double /*ambientPhase*/) const { return std::nullopt; }
    // Where those calls may lay ink for one tile (points), or nothing when unknown. The board draws a frame in
    // bands on several threads only where it knows how far every tile reaches: decorations that give a reach
    // take the tile-top calls from several threads at once, each with its own painter.
    virtual std::optional<QRectF> tileTopReach(const TileTopPlacement&, const TileTopMarks&) const {
        return std::nullopt;
    }

    // ---- Passes after the tiles ---------------------------------------------------------------------------
    virtual void drawNeighborAndQuickPourOverlays(QPainter&, const HexBoardFrameContext&) {}
    virtual void drawParabolicTacticalArrows(QPainter&, const HexBoardFrameContext&) {}
    virtual void drawRangedTargetingOverlay(QPainter&, const HexBoardFrameContext&, const RangedTargetingSession&) {}
    // The caravan trains of the routes (called only when there are routes).
    virtual void drawTradeCaravans(QPainter&, const HexBoardFrameContext&, const std::vector<TradeRoute>&) {}
    // Where each train that moves lays ink (points; empty where one lays none), if the decorations know; none when
    // they do not say.
    virtual std::optional<std::vector<QRectF>> movingTradeCaravansReach(const HexBoardFrameContext&,
                                                                        const std::vector<TradeRoute>&) const {
        return std::nullopt;
    }
    // The owned siphon tiles in painter's order.
    virtual void drawSiphonDrainBeams(QPainter&, const HexBoardFrameContext&, const std::vector<HexTile>&) {}
    virtual void drawStrideBreadcrumbTrail(QPainter&, const HexBoardFrameContext&) {}
    // The running combat effects, in this order: hex shockwaves, beam rays, blast shockwaves, projectiles.
    virtual void drawCombatEffects(QPainter&, const HexBoardFrameContext&) {}
    virtual void drawLowPoly3DAvatar(QPainter&, const AvatarPlacement&) {}
    // Where the avatar lays ink (points), if the decorations know; none when they do not say.
    virtual std::optional<QRectF> lowPoly3DAvatarReach(const AvatarPlacement&) const { return std::nullopt; }
    virtual void drawWorldSpaceFloaters(QPainter&, const HexBoardFrameContext&) {}
};

}  // namespace tessavo
