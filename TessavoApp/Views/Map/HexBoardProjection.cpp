// Projection of the prepared entries onto the screen and the painter's order of the projected prisms.
#include "Views/Map/HexBoardRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "Models/HexPolygon2D.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Views/Map/MapProjector.h"

namespace tessavo::HexBoardRenderer {

double extrusionFactor(double pitchDegrees) {
    const double x = pitchDegrees / 70;
    return x >= 0 ? 0.14 * (1 + std::min(0.45 * x, 0.45)) : 0.14;
}

std::optional<ProjectedTile> projectEntry(const PreparedHexRenderEntry& entry, const QRectF& bounds,
                                          const MapProjector& projector, double k,
                                          const DioramaAnimationEngine& animation) {
    const QPointF centre = projector.pointFor(entry.centerGPS);
    if (!MapProjector::isValid(centre)) return std::nullopt;
    if (centre.x() < bounds.left() - cullMarginSides || centre.x() > bounds.right() + cullMarginSides ||
        centre.y() < bounds.top() - cullMarginSides || centre.y() > bounds.bottom() + cullMarginBelow)
        return std::nullopt;

    ProjectedTile tile;
    tile.entry = &entry;
    tile.centerScreen = centre;
    for (const auto& corner : entry.groundOuterGPS) {
        if (tile.groundBase.size() == 6) break;
        const QPointF p = projector.pointFor(corner);
        // A corner behind the eye has no place on screen; such a hex lies at the horizon.
        if (!MapProjector::isValid(p)) return std::nullopt;
        tile.groundBase.push_back(p);
    }
    if (entry.brickScale >= 0.999) {
        tile.outerBase = tile.groundBase;
    } else {
        tile.outerBase.count = tile.groundBase.count;
        for (int i = 0; i < tile.groundBase.count; ++i)
            tile.outerBase[i] = centre + (tile.groundBase[i] - centre) * entry.brickScale;
    }
    tile.innerBase.count = tile.outerBase.count;
    for (int i = 0; i < tile.outerBase.count; ++i) {
        tile.innerBase[i] = centre + (tile.outerBase[i] - centre) * entry.innerRatio;
        tile.radiusPx = std::max(tile.radiusPx, screenDistance(centre, tile.outerBase[i]));
    }

    const HexCoordinate& c = entry.tile.coordinate;
    const double shownHX = animation.displayedHX(c, entry.tile.hx);
    const double factor = animation.continuousHeightFactor(c, entry.tile.hx, entry.isOwned, entry.isSelected);
    tile.hxUnits = entry.isOwned ? std::clamp<std::int64_t>(std::llround(shownHX), 1, 15) : 1;
    if (!entry.isCandidateHomeBase) {
        tile.totalExtrusionPx = k * tile.radiusPx * factor;
        tile.hoverLiftPx = animation.hoverLiftOffsetPx(c);
    }
    return tile;
}

bool paintsBefore(const ProjectedTile& a, const ProjectedTile& b) {
    const double ay = a.centerScreen.y(), by = b.centerScreen.y();
    if (std::abs(ay - by) > 0.5) return ay < by;
    return a.lift() < b.lift();
}

std::vector<std::size_t> paintersOrder(const std::vector<ProjectedTile>& tiles) {
    const std::size_t n = tiles.size();
    auto y = [&](std::size_t i) { return tiles[i].centerScreen.y(); };
    auto h = [&](std::size_t i) { return tiles[i].lift(); };
    std::vector<std::size_t> byY(n);
    std::iota(byY.begin(), byY.end(), std::size_t(0));
    std::stable_sort(byY.begin(), byY.end(), [&](std::size_t a, std::size_t b) { return y(a) < y(b); });

    std::vector<std::size_t> order;
    order.reserve(n);
    std::vector<char> done;
    for (std::size_t start = 0; start < n;) {
        // A run: centres each within 0.5 points of the previous one. Runs lie more than 0.5 points apart, so
        // every pair across runs is ordered by height on screen.
        std::size_t end = start + 1;
        while (end < n && y(byY[end]) - y(byY[end - 1]) <= 0.5) ++end;
        const auto first = byY.begin() + std::ptrdiff_t(start), last = byY.begin() + std::ptrdiff_t(end);

        if (y(byY[end - 1]) - y(byY[start]) <= 0.5) {
            // Within 0.5 points of each other the comparator compares heights alone.
            std::vector<std::size_t> run(first, last);
            std::sort(run.begin(), run.end(),
                      [&](std::size_t a, std::size_t b) { return h(a) < h(b) || (h(a) == h(b) && a < b); });
            order.insert(order.end(), run.begin(), run.end());
        } else {
            // A chain longer than 0.5 points, where the comparator can contradict itself. Emit, each time, the
            // tile of lowest entry index that nothing remaining must precede (the stable sort's choice whenever
            // the comparator is consistent); in a contradiction, the lowest prism among the centres within 0.5
            // points of the topmost remaining one.
            const std::vector<std::size_t> run(first, last);
            const std::size_t length = run.size();
            done.assign(length, 0);
            std::size_t top = 0;
            for (std::size_t emitted = 0; emitted < length; ++emitted) {
                while (done[top]) ++top;
                const double windowEnd = y(run[top]) + 0.5;
                constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
                std::size_t best = none, lowest = none;
                double lowestAbove = std::numeric_limits<double>::infinity();
                std::size_t scan = top;
                for (std::size_t p = top; p < length && y(run[p]) <= windowEnd; ++p) {
                    if (done[p]) continue;
                    // Lowest prism among the remaining tiles within 0.5 points of this one (all remaining ones
                    // lie at or below the topmost).
                    const double reach = y(run[p]) + 0.5;
                    for (; scan < length && y(run[scan]) <= reach; ++scan)
                        if (!done[scan]) lowestAbove = std::min(lowestAbove, h(run[scan]));
                    if (!(lowestAbove < h(run[p])) && (best == none || run[p] < run[best])) best = p;
                    if (lowest == none || h(run[p]) < h(run[lowest]) ||
                        (h(run[p]) == h(run[lowest]) && run[p] < run[lowest]))
                        lowest = p;
                }
                const std::size_t chosen = best != none ? best : lowest;
                done[chosen] = 1;
                order.push_back(run[chosen]);
            }
        }
        start = end;
    }
    return order;
}

std::vector<HexPoint2D> hitHull(const ProjectedTile& tile) {
    std::vector<HexPoint2D> points;
    points.reserve(std::size_t(tile.outerBase.size()) * 2);
    const double baseLift = tile.hoverLiftPx > 0.05 ? tile.hoverLiftPx : 0;
    const double topLift = tile.lift();
    for (const auto& p : tile.outerBase) points.push_back({p.x(), p.y() - baseLift});
    for (const auto& p : tile.outerBase) points.push_back({p.x(), p.y() - topLift});
    return HexPolygon2D::convexHull(points);
}

}  // namespace tessavo::HexBoardRenderer
