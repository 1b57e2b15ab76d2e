#pragma once

#include "Views/Map/HexBoardDecorations.h"
#include "Views/Map/TacticalOverlayGeometry.h"

class QPainter;

namespace tessavo {

struct RangedTargetingSession;

// The command layer over the tiles: neighbour pills and quick-pour badges, the slingshot and attack-preview
// arrows, the Stride trail and the ranged-targeting preview. Everything is recomputed from the frame each time;
// curves are flattened into a few straight pieces and filled as one polygon per piece, labels are cached
// sprites. Each routine leaves the painter as it found it.
namespace TacticalOverlays {

void drawNeighborAndQuickPourOverlays(QPainter& painter, const HexBoardFrameContext& frame);
void drawParabolicTacticalArrows(QPainter& painter, const HexBoardFrameContext& frame);
void drawStrideBreadcrumbTrail(QPainter& painter, const HexBoardFrameContext& frame);
void drawRangedTargetingOverlay(QPainter& painter, const HexBoardFrameContext& frame,
                                const RangedTargetingSession& session);

}  // namespace TacticalOverlays

}  // namespace tessavo
