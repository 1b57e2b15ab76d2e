#pragma once

#include <QPointF>

#include <optional>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Views/Map/MapBoardPainter.h"

namespace tessavo {

// Which hex lies under a point, from the shapes the last frame drew (never projecting again).
namespace HexBoardHitTest {

// How far outside its outline an own hex still catches the pointer.
inline constexpr double ownHexSlop = 5;

// The nearest drawn hull that holds the point (shapes in drawing order, so the last drawn wins); failing that,
// the nearest own hex whose outline lies within `ownHexSlop` points.
std::optional<HexCoordinate> hitTest(const QPointF& point, const std::vector<ProjectedHexHitShape>& shapes);

}  // namespace HexBoardHitTest

}  // namespace tessavo
