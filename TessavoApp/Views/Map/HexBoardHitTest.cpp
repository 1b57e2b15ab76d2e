#include "Views/Map/HexBoardHitTest.h"

#include "Models/HexPolygon2D.h"

namespace tessavo::HexBoardHitTest {

std::optional<HexCoordinate> hitTest(const QPointF& point, const std::vector<ProjectedHexHitShape>& shapes) {
    const HexPoint2D p{point.x(), point.y()};
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (HexPolygon2D::contains(p, it->hullPoints2D)) return it->coordinate;
    // No hull holds the point: only the slop around own hexes is left.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (it->isPlayerOwned && HexPolygon2D::distanceToBoundary(p, it->hullPoints2D) <= ownHexSlop)
            return it->coordinate;
    return std::nullopt;
}

}  // namespace tessavo::HexBoardHitTest
