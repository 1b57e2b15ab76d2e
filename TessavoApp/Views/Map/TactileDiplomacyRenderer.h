#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "Foundation/LocationCoordinate.h"
#include "Models/DiplomaticRelation.h"
#include "Models/TradeRoute.h"
#include "Views/Map/HexBoardRenderer.h"
#include "Views/Map/TacticalOverlayGeometry.h"

class QPainter;

namespace tessavo {

class MapProjector;

// The relation colours of the board and the trade-route supply lines.
namespace TactileDiplomacyRenderer {

using Relation = std::optional<DiplomaticRelation>;

// The column for a relation: neutral, hostile, pact and trade partner, coalition ally; the last for none.
template <typename T>
T byRelation(Relation relation, const std::array<T, 5>& columns) {
    if (!relation) return columns[4];
    switch (*relation) {
    case DiplomaticRelation::neutral: return columns[0];
    case DiplomaticRelation::hostile: return columns[1];
    case DiplomaticRelation::pact:
    case DiplomaticRelation::tradePartner: return columns[2];
    case DiplomaticRelation::coalitionAlly: return columns[3];
    }
    return columns[4];
}

QColor factionColor(Relation relation);
QColor outerStrokeColor(Relation relation, bool isSelected);
QColor outerBevelFillColor(Relation relation, bool isSelected);
QColor innerTerrainFillColor(Relation relation, bool isSelected);
QColor innerGrooveStrokeColor(Relation relation, bool isSelected);
std::array<double, 4> wallBaseColorComponents(Relation relation);
QColor wallGrooveStrokeColor(Relation relation, bool isBackWall);
QColor verticalRibStrokeColor(Relation relation, bool isBackWall);

// The drawn shape of one supply line between two screen points (the tops of its anchor tiles): the arch shortened at
// both ends.
struct SupplyLineGeometry : TacticalOverlayGeometry::Arch {
    QPointF source, destination;  // unshortened ends, where the terminal nodes sit
    double length = 0;
    int tieCount = 0;  // ties drawn: tieCount − 1
    int railSegments = 0;
    std::vector<std::pair<QPointF, QPointF>> ties;
    std::vector<QPointF> leftRail, rightRail;
    QPointF badgeCenter;

    QPointF normalAt(double t) const;
};

// Culling: the route is drawn when either end lies within the bounds grown by 160 points.
bool isSupplyLineVisible(const QPointF& source, const QPointF& destination, const QRectF& bounds);
// None when the ends are 14 points apart or less.
std::optional<SupplyLineGeometry> supplyLineGeometry(const QPointF& source, const QPointF& destination);

// Draws every trade route's supply line. The ends are the resting tops of the tiles projected this frame, else the
// ground centre of the hex on the grid anchored at `anchor`, through the projector. Each route's drawing (shadow,
// glow, bed, ties, rails, nodes and badge) depends only on the vector between its ends and its state, so it is
// rendered once into a cached sprite and blitted while that vector stays the same (a pan moves every route without
// redrawing one). Sprites are kept within a fixed number of bytes; a route too long for one is drawn straight.
void drawTradeRouteSupplyLines(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                               const HexBoardRenderer::TileMap& projectedTiles,
                               const std::vector<TradeRoute>& routes, const LocationCoordinate2D& anchor);

// What the kept sprites hold, in bytes.
std::size_t supplyLineSpriteBytes();

// One route drawn straight (no cache), its source end at `source`; for the sprite and for tests.
void drawSupplyLine(QPainter& painter, const SupplyLineGeometry& geometry, bool isPaused);

}  // namespace TactileDiplomacyRenderer

}  // namespace tessavo
