#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

#include "Models/HexCoordinate.h"
#include "Models/HexPolygon2D.h"

class QPainter;

namespace tessavo {

class MapProjector;

// One hex as the last frame drew it, for hit testing until the next frame (overlay points).
struct ProjectedHexHitShape {
    HexCoordinate coordinate;
    QPointF topCenter;
    bool isPlayerOwned = false;
    std::vector<HexPoint2D> hullPoints2D;
};

// What one board frame leaves behind.
struct MapBoardFrame {
    std::vector<ProjectedHexHitShape> hitShapes;
    // Something on the board animates by itself, so the animation loop keeps redrawing.
    bool hasAmbientAnimation = false;
};

// The board drawn over the base map, in the same frame so that it never lags the map. Both calls run on the
// main thread; the drawing reads only the frame data that `prepare` and the main thread's state left ready
// (prepared entries, camera, animation state), never doing the engine's work.
class MapBoardPainter {
public:
    virtual ~MapBoardPainter() = default;
    // Brings the board's prepared frame data up to date; cheap when nothing changed, unless `force`.
    virtual void prepare(bool force) = 0;
    // Draws the board into the frame (points, origin top left, y down) right after the base map.
    virtual MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) = 0;
};

}  // namespace tessavo
