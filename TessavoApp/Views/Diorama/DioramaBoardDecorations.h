#pragma once

#include "Views/Map/HexBoardDecorations.h"

namespace tessavo {

// The board's decorations drawn by the diorama: structure props, tile markers, caravans, siphon beams, the
// combat effects, the avatar and the floating texts. Stateless (the sprite caches it draws from are shared
// safely), so the board's bands may draw on tile tops at once; each call wraps the painter in a diorama canvas,
// which leaves the painter as it found it. The command and targeting overlays and the stride trail are
// the map's own (TacticalOverlays), passed through here.
class DioramaBoardDecorations : public HexBoardDecorations {
public:
    void drawTileTop(QPainter& painter, const HexTile& tile, const HexBiomeProfile& profile,
                     const TileTopPlacement& place, const TileTopMarks& marks,
                     const DioramaAnimationEngine& animation) override;
    void drawRangedTargetReticle(QPainter& painter, const TileTopPlacement& place, bool isSource, bool isTarget,
                                 std::optional<RangedAttackKind> kind, double ambientPhase) override;
    std::optional<double> homeBaseBandLevel(double ambientPhase) const override;
    std::optional<QRectF> tileTopReach(const TileTopPlacement& place, const TileTopMarks& marks) const override;

    void drawNeighborAndQuickPourOverlays(QPainter& painter, const HexBoardFrameContext& frame) override;
    void drawParabolicTacticalArrows(QPainter& painter, const HexBoardFrameContext& frame) override;
    void drawRangedTargetingOverlay(QPainter& painter, const HexBoardFrameContext& frame,
                                    const RangedTargetingSession& session) override;
    void drawStrideBreadcrumbTrail(QPainter& painter, const HexBoardFrameContext& frame) override;

    void drawTradeCaravans(QPainter& painter, const HexBoardFrameContext& frame,
                           const std::vector<TradeRoute>& routes) override;
    std::optional<std::vector<QRectF>> movingTradeCaravansReach(const HexBoardFrameContext& frame,
                                                                const std::vector<TradeRoute>& routes) const override;
    void drawSiphonDrainBeams(QPainter& painter, const HexBoardFrameContext& frame,
                              const std::vector<HexTile>& siphonTiles) override;
    void drawCombatEffects(QPainter& painter, const HexBoardFrameContext& frame) override;
    void drawLowPoly3DAvatar(QPainter& painter, const AvatarPlacement& placement) override;
    std::optional<QRectF> lowPoly3DAvatarReach(const AvatarPlacement& placement) const override;
    void drawWorldSpaceFloaters(QPainter& painter, const HexBoardFrameContext& frame) override;
};

}  // namespace tessavo
