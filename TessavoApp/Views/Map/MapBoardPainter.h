#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Models/HexPolygon2D.h"
#include "Views/Map/RasterRowBand.h"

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
    // The device boxes (rows and columns) that hold all of that animation's ink, when it keeps to some (whole
    // logical pixels, none cutting a bookmark flag): a frame where only it moves redraws just these and the boxes
    // it moves into. None when it may be anywhere.
    std::optional<std::vector<RasterRows>> ambientRows;
    // The device boxes a redraw of some boxes drew (the whole image when it drew the whole frame).
    std::vector<RasterRows> redrawnRows;
    // Where the board drew home bases' pulsing bands: the level (0 to 1) their pulse stands at now.
    std::optional<double> bandPulse;
};

// A redraw of some boxes of the last frame, where only the board's ambient animation moved: the boxes that held it
// then, and how to lay the base map back over a box before the board is drawn there again.
struct MapBoardRowsRedraw {
    std::vector<RasterRows> previous;
    std::function<void(const RasterRows&)> restoreBaseMap;
    // Only the boxes in `previous`, not those the animation holds now.
    bool previousOnly = false;
};

// The home bases' pulsing bands, left out of the ambient rows while the surface shows their pulse itself: drawn at
// `level` (0 to 1), or as they stand now without one. The frame's pixels are then a straight blend of the frames
// at levels 0 and 1.
struct HeldBands {
    std::optional<double> level;
};

// The board drawn over the base map, in the same frame so that it never lags the map. Both calls run on the
// main thread; the drawing reads only the frame data that `prepare` and the main thread's state left ready
// (prepared entries, camera, animation state), never doing the engine's work.
class MapBoardPainter {
public:
    virtual ~MapBoardPainter() = default;
    // Brings the board's prepared frame data up to date; cheap when nothing changed, unless `force`.
    virtual void prepare(bool force) = 0;
    // Holds the pulsing bands in the next paints (none: they are drawn and animate as any other mark).
    virtual void holdBands(std::optional<HeldBands>) {}
    // Draws the board into the frame (points, origin top left, y down) right after the base map.
    virtual MapBoardFrame paint(QPainter& painter, const QRectF& bounds, const MapProjector& projector) = 0;
    // Draws the board again over the last frame where only its ambient animation moved: the rows it held and
    // the rows it holds now, each laid back to the base map first, come out as a whole frame's; the other rows
    // are left as they are. Here, the whole frame.
    virtual MapBoardFrame paintRows(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                                    const MapBoardRowsRedraw& redraw) {
        const int height = painter.device() ? painter.device()->height() : 0;
        redraw.restoreBaseMap({0, height});
        MapBoardFrame frame = paint(painter, bounds, projector);
        frame.redrawnRows = {{0, height}};
        return frame;
    }
};

}  // namespace tessavo
