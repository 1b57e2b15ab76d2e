/*
 * Connects the board's painting calls to the diorama renderer. Tile tops, caravans, beams, combat
 * effects and the avatar are drawn through a canvas wrapped around the painter for that call,
 * while the tactical overlays get the painter directly. Small adapters turn the frame's position
 * lookups into the resolvers the renderer expects, and animation phases are read from the frame's
 * engine, the one passed in, or the placement. The reach methods take the same placements or frame
 * as their drawing counterparts and return the screen areas, so the two sides must change
 * together. No method here keeps state between calls.
 */
#include "Views/Diorama/DioramaBoardDecorations.h"

#include "Services/Animation/DioramaAnimationEngine.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/QPainterDioramaCanvas.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Map/TacticalOverlays.h"

namespace tessavo {

namespace D = TactileDiorama3DRenderer;

namespace {

// The frame's resolvers always give a point; one that is not a number means the hex has no place on screen.
D::TopCenterResolver topCenters(const HexBoardFrameContext& frame) {
    // The frame is held by reference, so the resolver may be used only while the frame lives; here
    // each one is handed straight to a draw or reach call.
    return [&frame](const HexCoordinate& c) { return diorama_support::finitePoint(frame.resolveTopCenter(c)); };
}

D::HexPolygonResolver hexPolygons(const HexBoardFrameContext& frame) {
    return [&frame](const HexCoordinate& c) -> std::optional<D::ResolvedHexPolygon> {
        const HexTopPolygon top = frame.resolveHexPolygon(c);
        // Only the centre is tested. A hex without a finite centre gives no polygon at all, so the
        // renderer gets no ring or radius for it.
        if (!diorama_support::isFinite(top.center)) return std::nullopt;
        return D::ResolvedHexPolygon{{top.topOuter.begin(), top.topOuter.end()}, top.center, top.radiusPx};
    };
}

// The effect's tweens drawn through a diorama canvas; no canvas at all while there are none.
template <typename Tweens, typename Draw, typename... Resolvers>
void drawTweens(QPainter& painter, const Tweens& tweens, Draw draw, const Resolvers&... resolvers) {
    // Tested before the canvas is made, so a frame without this effect costs only the check. Each
    // effect that does run gets a canvas of its own, which ends with this call.
    if (tweens.empty()) return;
    QPainterDioramaCanvas canvas(painter);
    draw(canvas, tweens, resolvers...);
}

}  // namespace

// The order of the marks is the painting order: structure, landmark, siege cordon, then biome
// props, with later ones covering earlier ones where they overlap.
void DioramaBoardDecorations::drawTileTop(QPainter& painter, const HexTile& tile, const HexBiomeProfile& profile,
                                          const TileTopPlacement& place, const TileTopMarks& marks,
                                          const DioramaAnimationEngine& animation) {
    QPainterDioramaCanvas canvas(painter);
    if (marks.structure) {
        // A held level takes the place of the running ambient phase and is turned back into a
        // phase first, because the structure drawing expects a phase. The ripple and beam phases
        // still come from the engine.
        const double bandPhase =
            place.heldBandLevel ? D::homeBaseBandPhase(*place.heldBandLevel) : animation.ambientPhase();
        D::drawStructureProp(canvas, tile, place.topOuter, place.topInner, place.center, place.radiusPx,
                             place.isPlayerOwned, place.isRivalOwned,
                             {bandPhase, animation.waterRipplePhase(), animation.beamPulsePhase()},
                             place.structureScale);
    }
    // The landmark is dereferenced without a test, so the mark may be set only for a tile that has
    // one.
    if (marks.landmark) D::drawPublicLandmark(canvas, *tile.landmark, place.center, place.radiusPx);
    if (marks.siegeCordon) D::drawSiegeCordon(canvas, place.topOuter, place.radiusPx, animation.beamPulsePhase());
    if (marks.biomeProps) D::drawBiomeProps(canvas, profile, place.topOuter, place.center, place.radiusPx);
}

// Gives the band's level for a phase, the same kind of value that drawTileTop takes back as the
// placement's held level.
std::optional<double> DioramaBoardDecorations::homeBaseBandLevel(double ambientPhase) const {
    return D::homeBaseBandLevel(ambientPhase);
}

// Needs no animation engine: the caller supplies the phase, so the reticle moves only as that
// value does.
void DioramaBoardDecorations::drawRangedTargetReticle(QPainter& painter, const TileTopPlacement& place, bool isSource,
                                                      bool isTarget, std::optional<RangedAttackKind> kind,
                                                      double ambientPhase) {
    QPainterDioramaCanvas canvas(painter);
    D::drawRangedTargetReticle(canvas, place.topOuter, place.topInner, place.center, place.radiusPx, isSource,
                               isTarget, kind, ambientPhase);
}

std::optional<QRectF> DioramaBoardDecorations::tileTopReach(const TileTopPlacement& place,
                                                            const TileTopMarks& marks) const {
    // Uses the placement's structure scale and the marks, as drawTileTop does, so a caller should
    // pass the values it draws with.
    return D::tileTopReach(place.topOuter, place.topInner, place.center, place.radiusPx, place.structureScale, marks);
}

// This and the next three methods make no diorama canvas; the overlays paint with the painter
// itself and take what they need from the frame.
void DioramaBoardDecorations::drawNeighborAndQuickPourOverlays(QPainter& painter, const HexBoardFrameContext& frame) {
    TacticalOverlays::drawNeighborAndQuickPourOverlays(painter, frame);
}

void DioramaBoardDecorations::drawParabolicTacticalArrows(QPainter& painter, const HexBoardFrameContext& frame) {
    TacticalOverlays::drawParabolicTacticalArrows(painter, frame);
}

void DioramaBoardDecorations::drawRangedTargetingOverlay(QPainter& painter, const HexBoardFrameContext& frame,
                                                         const RangedTargetingSession& session) {
    TacticalOverlays::drawRangedTargetingOverlay(painter, frame, session);
}

void DioramaBoardDecorations::drawStrideBreadcrumbTrail(QPainter& painter, const HexBoardFrameContext& frame) {
    TacticalOverlays::drawStrideBreadcrumbTrail(painter, frame);
}

void DioramaBoardDecorations::drawTradeCaravans(QPainter& painter, const HexBoardFrameContext& frame,
                                                const std::vector<TradeRoute>& routes) {
    QPainterDioramaCanvas canvas(painter);
    // The bounds, resolver and phase match those in movingTradeCaravansReach; with different ones
    // the reported areas would no longer lie over the painted trains.
    D::drawAnimatedTradeSupplyBeads(canvas, frame.bounds(), routes, topCenters(frame),
                                    frame.animationEngine().ambientPhase());
}

std::optional<std::vector<QRectF>> DioramaBoardDecorations::movingTradeCaravansReach(
    const HexBoardFrameContext& frame, const std::vector<TradeRoute>& routes) const {
    // The result always holds a list. An empty one means that no train is moving, which differs
    // from having no answer.
    std::vector<QRectF> reach;
    D::forEachTradeCaravanTrain(frame.bounds(), routes, topCenters(frame), frame.animationEngine().ambientPhase(),
                                [&](const D::CaravanTrain& t) {
                                    // Paused trains are left out, since only areas whose content
                                    // moves are wanted.
                                    if (!t.isPaused) reach.push_back(D::tradeCaravanTrainReach(t));
                                });
    return reach;
}

void DioramaBoardDecorations::drawSiphonDrainBeams(QPainter& painter, const HexBoardFrameContext& frame,
                                                   const std::vector<HexTile>& siphonTiles) {
    const WorldReads& world = frame.viewModel().worldReads();
    // Holds the world by reference and is used only during the drawing call below. The renderer
    // thus asks about alliances through a plain test on two player ids and needs no access to the
    // world itself.
    const D::AllianceTest isAllied = [&world](const std::string& a, const std::string& b) {
        return world.isAllied(a, b);
    };
    QPainterDioramaCanvas canvas(painter);
    // The siphon tiles are the caller's selection, while the full board goes along separately. The
    // local player's id and the alliance test let the renderer tell the sides apart.
    D::drawSiphonDrainBeams(canvas, frame.bounds(), siphonTiles, frame.viewModel().boardTiles(),
                            WorldReads::localPlayerID, isAllied, topCenters(frame),
                            frame.animationEngine().beamPulsePhase());
}

void DioramaBoardDecorations::drawCombatEffects(QPainter& painter, const HexBoardFrameContext& frame) {
    const DioramaAnimationEngine& animation = frame.animationEngine();
    // Painted in this order, so projectiles come out above blasts, beams and hex shockwaves. Beam
    // rays get both resolvers, the other effects just one.
    drawTweens(painter, animation.activeShockwaves(), D::drawHexShockwaves, hexPolygons(frame));
    drawTweens(painter, animation.activeBeamRays(), D::drawBeamRays, topCenters(frame), hexPolygons(frame));
    drawTweens(painter, animation.activeBlastShockwaves(), D::drawBlastShockwaves, hexPolygons(frame));
    drawTweens(painter, animation.activeProjectiles(), D::drawParabolicProjectiles, topCenters(frame));
}

std::optional<QRectF> DioramaBoardDecorations::lowPoly3DAvatarReach(const AvatarPlacement& placement) const {
    // Position and radius are enough, because the renderer's box already allows for every heading,
    // pitch and step of the walk.
    return D::lowPoly3DAvatarReach(placement.at, placement.radiusPx);
}

void DioramaBoardDecorations::drawLowPoly3DAvatar(QPainter& painter, const AvatarPlacement& placement) {
    QPainterDioramaCanvas canvas(painter);
    // An unset heading is passed on as it is; the renderer then picks a turn relative to the
    // camera.
    D::drawLowPoly3DAvatar(canvas, placement.at, placement.headingDegrees, placement.cameraHeadingDegrees,
                           placement.cameraPitchDegrees, placement.radiusPx, placement.isStrideActive,
                           placement.walkBobPhase, placement.ambientPhase, placement.avatarColorHex);
}

void DioramaBoardDecorations::drawWorldSpaceFloaters(QPainter& painter, const HexBoardFrameContext& frame) {
    // Floaters go through the same helper as the combat tweens, so without any of them no canvas
    // is made.
    drawTweens(painter, frame.animationEngine().worldSpaceFloaters(), D::drawWorldSpaceFloaters, topCenters(frame));
}

}  // namespace tessavo
