#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/HashCombine.h"
#include "Models/BiomePropProfile.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/LRUCache.h"
#include "Models/LandmarkInfo.h"
#include "Models/ResourceBundle.h"
#include "Models/ResourceType.h"
#include "Models/TacticalWeapons.h"
#include "Models/TradeRoute.h"
#include "Services/Animation/DioramaTweens.h"
#include "Views/Diorama/DioramaCanvas.h"

namespace tessavo {

struct TileTopMarks;

// The diorama's figures and effects: stateless drawing routines over a canvas (points, y down). The board
// calls them while it draws each frame and passes the animation engine's phases and tween lists; nothing
// here keeps state between frames except the floating texts' sprite cache.
//
// Polygons are the projected corners of a hex top (outer rim and inner rim, six each, in the board's corner
// order). A resolver gives a hex's top centre or top polygon on screen, or none when the hex cannot be placed;
// a point that is not a number counts as none.
namespace TactileDiorama3DRenderer {

using Polygon = std::span<const QPointF>;
using TopCenterResolver = std::function<std::optional<QPointF>(const HexCoordinate&)>;

struct ResolvedHexPolygon {
    std::vector<QPointF> topOuter;
    QPointF center;
    double radiusPx = 0;
};
using HexPolygonResolver = std::function<std::optional<ResolvedHexPolygon>(const HexCoordinate&)>;
// Siphon owner first, neighbour owner second.
using AllianceTest = std::function<bool(const std::string&, const std::string&)>;

// ---- Structure props (the board draws them only for six-corner tops of radius 18 or more) ---------------------
// Each draws nothing for a polygon of fewer than six corners.
// The home base's band pulses between levels 0 and 1 with the ambient phase; its alpha is straight in the level.
double homeBaseBandLevel(double ambientPhase);
// The ambient phase at which the band stands at `level`.
double homeBaseBandPhase(double level);
void drawHomeBaseCitadel(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, const QPointF& center,
                         bool isRivalOwned, double ambientPhase, double structureScale);
void drawTradingPost(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx, std::int64_t tier,
                     bool isPlayerOwned, double ambientPhase, double beamPulsePhase, double structureScale);
void drawSpringFountain(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                        std::int64_t tier, bool isPlayerOwned, double waterRipplePhase, double structureScale);
void drawSiphonOutpost(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                       std::int64_t tier, bool isPlayerOwned, double beamPulsePhase, double structureScale);
void drawBeamEmitter(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx, std::int64_t tier,
                     bool isPlayerOwned, double beamPulsePhase, double structureScale);
void drawArtilleryBattery(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                          std::int64_t tier, bool isPlayerOwned, double beamPulsePhase, double structureScale);

// The prop a tile gets (a home base always the citadel, else its improvement's figure), with the board's
// gates: both polygons of six corners and a radius of at least 18. The tier is clamped to 1 ... 3.
struct StructurePropPhases {
    double ambientPhase = 0;
    double waterRipplePhase = 0;
    double beamPulsePhase = 0;
};
void drawStructureProp(DioramaCanvas& canvas, const HexTile& tile, Polygon topOuter, Polygon topInner,
                       const QPointF& center, double radiusPx, bool isPlayerOwned, bool isRivalOwned,
                       const StructurePropPhases& phases, double structureScale);

// ---- Biome scenery on wild tiles ----------------------------------------------------------------------------
// The figures of a tile's biome profile, each in from its corner on a patch of the biome's ground tone; nothing
// for a top of fewer than six corners or a radius under `biomePropMinimumRadius` (the board's gate).
void drawBiomeProps(DioramaCanvas& canvas, const HexBiomeProfile& profile, Polygon topOuter, const QPointF& center,
                    double radiusPx);
// A bound on where they may lay ink (points).
QRectF biomePropsReach(Polygon topOuter, const QPointF& center, double radiusPx);

// ---- Tile markers ------------------------------------------------------------------------------------------
void drawPublicLandmark(DioramaCanvas& canvas, const LandmarkInfo& landmark, const QPointF& center,
                        double radiusPx);
void drawSiegeCordon(DioramaCanvas& canvas, Polygon topOuter, double radiusPx, double beamPulsePhase);
void drawRangedTargetReticle(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, const QPointF& center,
                             double radiusPx, bool isSource, bool isTarget, std::optional<RangedAttackKind> kind,
                             double ambientPhase);
// A bound on where the tile's structure figure (at its pop-in scale), landmark, siege cordon and reticle may lay
// ink, antialiasing included (points). It follows the size clamps of the routines; any figure whose reach grows
// must grow it too.
QRectF tileTopReach(Polygon topOuter, Polygon topInner, const QPointF& center, double radiusPx, double structureScale,
                    const TileTopMarks& marks);
void drawRangedReadyTicks(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                          bool hasMortar);

// ---- Siphon drain beams -----------------------------------------------------------------------------------
void drawSiphonDrainBeams(DioramaCanvas& canvas, const QRectF& bounds, const std::vector<HexTile>& siphonTiles,
                          const std::unordered_map<HexCoordinate, HexTile>& allTiles,
                          const std::string& localPlayerID, const AllianceTest& isAllied,
                          const TopCenterResolver& resolveTopCenter, double beamPulsePhase);

// ---- Raider figures ----------------------------------------------------------------------------------------
void drawRaiderCamp(DioramaCanvas& canvas, const QPointF& center, double hexRadius, std::int64_t strengthHX,
                    double emberPhase, double zoomScale);
void drawRaiderPatrol(DioramaCanvas& canvas, const QPointF& center, double hexRadius, std::int64_t strengthHX,
                      double bobPhase, double zoomScale);

// ---- Trade caravans ----------------------------------------------------------------------------------------
// Wood when at least 1, then stone, then water when positive.
std::vector<ResourceType> cargoSequence(const ResourceBundle& from);
void drawTradeCaravanTrain(DioramaCanvas& canvas, const QPointF& startPoint, const QPointF& endPoint,
                           const std::vector<ResourceType>& cargoResources, double progress, bool isReversed,
                           bool isPaused, double scale);
// One train of a route on screen, as the route walk places it.
struct CaravanTrain {
    QPointF start;
    QPointF end;
    const std::vector<ResourceType>& cargo;
    double progress = 0;
    bool isReversed = false;
    bool isPaused = false;
    double scale = 1;
};
// Where that train lays ink (points): every wagon and the lead with their shadows; an empty rectangle when it
// draws nothing.
QRectF tradeCaravanTrainReach(const CaravanTrain& train);
// The route walk: each train of the routes with an end within 160 points of `bounds`, in drawing order.
void forEachTradeCaravanTrain(const QRectF& bounds, const std::vector<TradeRoute>& tradeRoutes,
                              const TopCenterResolver& resolveTopCenter, double ambientPhase,
                              const std::function<void(const CaravanTrain&)>& visit);
void drawAnimatedTradeSupplyBeads(DioramaCanvas& canvas, const QRectF& bounds,
                                  const std::vector<TradeRoute>& tradeRoutes,
                                  const TopCenterResolver& resolveTopCenter, double ambientPhase);

// ---- Floating texts ----------------------------------------------------------------------------------------
void drawWorldSpaceFloaters(DioramaCanvas& canvas, const std::vector<WorldSpaceFloaterTween>& floaters,
                            const TopCenterResolver& resolveTopCenter);

// ---- Projectiles, mortars, beams ---------------------------------------------------------------------------
void drawParabolicProjectiles(DioramaCanvas& canvas, const std::vector<ParabolicProjectileTween>& projectiles,
                              const TopCenterResolver& resolveTopCenter);
void drawMortarArc(DioramaCanvas& canvas, const QPointF& from, const QPointF& to, double progress,
                   std::optional<double> arcHeight, const std::string& colorHex);
void drawBeamRays(DioramaCanvas& canvas, const std::vector<BeamRayTween>& beamRays,
                  const TopCenterResolver& resolveTopCenter, const HexPolygonResolver& resolveHexPolygon);
void drawBeamTracer(DioramaCanvas& canvas, const QPointF& from, const QPointF& to, double progress,
                    bool isExplosive, const std::string& colorHex);
// The beam's alpha at progress p: in over the first 16 %, then out.
double beamAlpha(double progress);

// ---- Shockwaves and blasts ---------------------------------------------------------------------------------
void drawHexShockwaves(DioramaCanvas& canvas, const std::vector<HexShockwaveTween>& shockwaves,
                       const HexPolygonResolver& resolveHexPolygon);
void drawBlastShockwaves(DioramaCanvas& canvas, const std::vector<BlastShockwaveTween>& shockwaves,
                         const HexPolygonResolver& resolveHexPolygon);
void drawBlastShockwave(DioramaCanvas& canvas, const QPointF& at, double maxRadius, double progress,
                        const std::string& colorHex);

// ---- The player's avatar -----------------------------------------------------------------------------------
// Where the avatar standing at `at` lays ink (points), however it turns, bobs, walks and pulses.
QRectF lowPoly3DAvatarReach(const QPointF& at, double radiusPx);
void drawLowPoly3DAvatar(DioramaCanvas& canvas, const QPointF& at, std::optional<double> headingDegrees,
                         double cameraHeadingDegrees, double cameraPitchDegrees, double radiusPx,
                         bool isStrideActive, double walkBobPhase, double ambientPhase,
                         const std::string& avatarColorHex);

}  // namespace TactileDiorama3DRenderer

// ---- The floating texts' sprites -----------------------------------------------------------------------------

struct FloaterCacheKey {
    std::string text;
    std::string colorHex;
    bool operator==(const FloaterCacheKey&) const = default;
};

}  // namespace tessavo

template <>
struct std::hash<tessavo::FloaterCacheKey> {
    std::size_t operator()(const tessavo::FloaterCacheKey& key) const noexcept {
        return tessavo::hashing::hashFields(key.text, key.colorHex);
    }
};

namespace tessavo {

// One label: three device pixels per point.
struct FloaterSprite {
    QImage image;
    QSizeF size;  // points
};

// Process-wide: the same few texts recur, so each (text, colour) is rasterised once.
class FloaterSpriteCache {
public:
    static constexpr std::int64_t capacity = 96;
    static FloaterSpriteCache& shared();
    LRUCache<FloaterCacheKey, std::shared_ptr<const FloaterSprite>> cache{capacity};

    // The capsule label; none when the text lays out empty or the bitmap cannot be made.
    static std::shared_ptr<const FloaterSprite> render(const std::string& text, const std::string& colorHex);
};

}  // namespace tessavo
