#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Models/HexPolygon2D.h"
#include "Models/TacticalWeapons.h"

namespace tessavo {

// The geometry of the command and targeting overlays, apart from any drawing: arcs, pill placement, the
// ranged preview's rays and numbers. Points are overlay points, y down.
namespace TacticalOverlayGeometry {

// ---- Arcs -----------------------------------------------------------------------------------------------------

// A quadratic curve from `start` to `end` bulging towards `control`: the arcs' and the supply lines' arch.
struct Arch {
    QPointF start, end, control;

    QPointF pointAt(double t) const;
};
// The arch from `from` to `to` (`length` apart) with its ends moved in along the line by the insets, bulging up
// to `lift` above the higher end, midway across.
Arch archBetween(const QPointF& from, const QPointF& to, double length, double startInset, double endInset,
                 double lift);

// An arched arrow from S to T: the arch between the inset ends bulging up by the lift, and a triangular head on its
// end.
struct TacticalArc : Arch {
    QPointF tip, headLeft, headRight;

    // The curve as `segments` straight pieces (segments + 1 points).
    std::vector<QPointF> polyline(int segments) const;
};
// None when S and T lie 12 points apart or less.
std::optional<TacticalArc> tacticalArc(const QPointF& from, const QPointF& to, double lift, double headLength,
                                       double headHalfWidth);

// The stretches of a polyline that a dash of `on` points, then a gap of `off`, starting `phase` points into
// the pattern, covers; each dash is a polyline of its own.
std::vector<std::vector<QPointF>> dashed(const std::vector<QPointF>& polyline, double on, double off,
                                         double phase = 0);

// The outline of a polyline stroked `width` wide with butt ends: one simple polygon (left side forward, right
// side back), for a single fill without overlapping joints.
std::vector<QPointF> ribbon(const std::vector<QPointF>& polyline, double width);

// ---- Pills kept clear of taller tiles -------------------------------------------------------------------------

// A tile raised above the ground that may hide what stands behind it.
struct ForegroundOccluder {
    HexCoordinate coord;
    double centerY = 0;
    double topMinY = 0;
    std::vector<HexPoint2D> topPoly2D;
};

// The centre height of a pill of half size (hw, hh) over anchor A, first placed at `startY`: lifted above every
// tile in front of its own (centre further down the screen) that it would overlap, walking them once in order.
double clearPillCenterY(const QPointF& anchor, double startY, double halfWidth, double halfHeight,
                        const HexCoordinate& own, double ownCenterY, const std::vector<ForegroundOccluder>& occluders);
// Whether a pill lifted to `centerY` gets a leader line back to its anchor.
bool needsLeader(const QPointF& anchor, double startY, double centerY, double halfHeight);

// ---- Slingshot ---------------------------------------------------------------------------------------------

// Whether the pointer of a drag with no target is back on its source: never set, on or within 4 points of the
// raised top, or within 18 points of its top centre.
bool isCancelPoint(const QPointF& pointer, const QPointF& sourceTop, const std::vector<HexPoint2D>& sourceTopPolygon);

// ---- Ranged preview -----------------------------------------------------------------------------------------

std::int64_t mortarDamage(std::int64_t attack, std::int64_t defense, std::int64_t committedHX);
std::int64_t beamDamage(std::int64_t attack, std::int64_t hexDistance);
// A home base is never captured.
bool isCapture(bool isHomeBase, std::int64_t targetHX, std::int64_t damage);
std::string rangedPillText(RangedAttackKind kind, std::int64_t damage, bool capture);

// One of the six rays of a beam: the hexes at distance 1, 2 and 3, and the index of the farthest valid one.
struct BeamRay {
    std::array<HexCoordinate, 3> hexes;
    std::optional<int> reach;
};
template <typename TargetSet>
std::array<BeamRay, 6> beamRays(const HexCoordinate& source, const TargetSet& validTargets) {
    std::array<BeamRay, 6> rays;
    const auto& directions = HexCoordinate::directions();
    for (std::size_t d = 0; d < 6; ++d) {
        for (int step = 0; step < 3; ++step) {
            const HexCoordinate hex{source.q + directions[d].dq * (step + 1), source.r + directions[d].dr * (step + 1)};
            rays[d].hexes[std::size_t(step)] = hex;
            if (validTargets.count(hex)) rays[d].reach = step;
        }
    }
    return rays;
}

// Where a preview pill sits over a target's top centre, and whether it is near enough to the screen to draw.
QPointF rangedPillCenter(const QPointF& targetTop, double radiusPx);
bool isRangedPillVisible(const QPointF& center, const QRectF& bounds);

}  // namespace TacticalOverlayGeometry

}  // namespace tessavo
