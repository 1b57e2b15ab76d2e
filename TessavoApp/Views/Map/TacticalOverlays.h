#pragma once

#include <QColor>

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

// An arched arrow (optionally dashed) with its shadow and head.
void drawTacticalArc(QPainter& painter, const TacticalOverlayGeometry::TacticalArc& arc, double width,
                     const QColor& color, double dashOn = 0, double dashOff = 0, double dashPhase = 0);

void drawNeighborAndQuickPourOverlays(QPainter& painter, const HexBoardFrameContext& frame);
void drawParabolicTacticalArrows(QPainter& painter, const HexBoardFrameContext& frame);
void drawStrideBreadcrumbTrail(QPainter& painter, const HexBoardFrameContext& frame);
void drawRangedTargetingOverlay(QPainter& painter, const HexBoardFrameContext& frame,
                                const RangedTargetingSession& session);

}  // namespace TacticalOverlays

}  // namespace tessavo
