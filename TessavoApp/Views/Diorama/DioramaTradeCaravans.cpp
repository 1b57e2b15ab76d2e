// Caravan trains travelling the arcs of the active trade routes.
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Map/TacticalOverlayGeometry.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// `dark` paints the wagon's box, `main` the load on it and `accent` the mark that tells the cargo
// apart.
struct CargoColors {
    QColor main, dark, accent;
};

// The table is built on first use and handed out by reference. A new resource type needs its own
// row at its own place.
const CargoColors& cargoColors(ResourceType type) {
    // Wood, water, stone: in the order of the resource types.
    static const CargoColors colors[] = {
        {dioramaRGB(0.66, 0.4, 0.2), dioramaRGB(0.44, 0.25, 0.11), dioramaRGB(0.84, 0.6, 0.34, 0.92)},
        {dioramaRGB(0.22, 0.76, 0.98), dioramaRGB(0.05, 0.48, 0.76), dioramaRGB(0.78, 0.96, 1, 0.94)},
        {dioramaRGB(0.64, 0.7, 0.78), dioramaRGB(0.4, 0.46, 0.54), dioramaRGB(0.86, 0.9, 0.95, 0.9)}};
    return colors[int(type)];
}

// Keeps a figure off the first and last 3 percent of the arc, so trains appear and vanish a little
// away from the ends. NaN is not on the route either. Drawing and reach both ask this, which keeps
// them in agreement.
bool isOnRoute(double t) { return t >= 0.03 && t <= 0.97; }

// Sizes are multiples of `j`, the train's scale, around the wagon's own centre. The saver undoes
// the shift, turn and opacity, so the next wagon starts from a plain canvas.
void drawWagon(DioramaCanvas& canvas, const QPointF& at, double heading, ResourceType cargo, bool isPaused,
               double j) {
    DioramaCanvasSaver saver(canvas);
    if (isPaused) canvas.setAlpha(0.7);
    // The shadow is drawn before the canvas is turned, so it stays level on the ground whatever
    // the heading.
    canvas.fillEllipse(QRectF(at.x() - 0.52 * 8.4 * j, at.y() + 0.2 * j, 1.04 * 8.4 * j, 4.1 * j),
                       dioramaRGB(0.02, 0.04, 0.08, 0.4));
    // Shift first, then turn: the wagon then rotates about its own centre and not about the canvas
    // origin. The heading is in radians, as atan2 gives it.
    canvas.translate(at.x(), at.y());
    canvas.rotate(heading);
    const CargoColors& colors = cargoColors(cargo);
    canvas.fillRect(QRectF(-4.2 * j, -1.4 * j, 8.4 * j, 5 * j), dioramaRGB(0.15, 0.18, 0.23, 0.96));
    canvas.fillRect(QRectF(-3.5 * j, -1.95 * j, 7 * j, 3.9 * j), colors.dark);
    // As large as the dark box but 1.76 j higher, so a strip of the box shows below it as the
    // wagon's side.
    const QRectF load(-3.5 * j, -3.71 * j, 7 * j, 3.9 * j);
    canvas.fillRect(load, colors.main);
    const DioramaStroke mark = strokeOf(colors.accent, 0.75 * j);
    switch (cargo) {
    case ResourceType::wood: {
        const double mid = load.center().y();
        const QLineF logs[2] = {QLineF(load.left() + j, mid - 0.8 * j, load.right() - j, mid - 0.8 * j),
                                QLineF(load.left() + j, mid + 0.8 * j, load.right() - j, mid + 0.8 * j)};
        canvas.strokeSegments(logs, mark);
        break;
    }
    case ResourceType::water:
        canvas.fillEllipse(load.adjusted(0.8 * j, 0.5 * j, -0.8 * j, -0.5 * j), colors.accent);
        break;
    case ResourceType::stone:
        canvas.strokeLine(QPointF(load.center().x(), load.top()), QPointF(load.center().x(), load.bottom()), mark);
        canvas.strokeRect(load, mark);
        break;
    }
}

// Built like a wagon, but a paused lead changes colours, dims its lamp and loses its smoke instead
// of turning translucent.
void drawLead(DioramaCanvas& canvas, const QPointF& at, double heading, bool isPaused, double j) {
    DioramaCanvasSaver saver(canvas);
    canvas.fillEllipse(QRectF(at.x() - 5.5 * j, at.y() + 0.11 * j, 11 * j, 4.86 * j), dioramaRGB(0.02, 0.04, 0.08, 0.48));
    canvas.translate(at.x(), at.y());
    canvas.rotate(heading);
    canvas.fillRect(QRectF(-5 * j, -1.3 * j, 10 * j, 5.4 * j), dioramaRGB(0.12, 0.15, 0.2));
    const QRectF body(-5 * j, -4.41 * j, 10 * j, 5.4 * j);
    canvas.fillRect(body, isPaused ? dioramaRGB(0.42, 0.32, 0.2) : dioramaRGB(0.2, 0.26, 0.34));
    canvas.fillRect(QRectF(body.topLeft(), QSizeF(4.4 * j, 5.4 * j)),
                    isPaused ? dioramaRGB(0.92, 0.62, 0.18, 0.96) : dioramaRGB(0.18, 0.78, 0.72));
    canvas.strokeRect(body, strokeOf(dioramaRGB(0.88, 0.94, 1, 0.72), 0.75 * j));
    // After the turn the positive x side faces the way of travel, so the lamp is at the right end
    // and sticks out 2.08 j in front of the body.
    canvas.fillEllipse(QRectF(body.right() - 1.12 * j, body.center().y() - 1.6 * j, 3.2 * j, 3.2 * j),
                       dioramaRGB(1, 0.94, 0.52, isPaused ? 0.45 : 0.98));
    if (!isPaused)
        canvas.fillEllipse(QRectF(body.left() + 4.1 * j, body.top() - 2.6 * j, 3.8 * j, 3.23 * j),
                           dioramaRGB(0.92, 0.97, 1, 0.58));
}

// The arc a train travels and its wagons' spacing along it.
struct TrainPath {
    TacticalOverlayGeometry::Arch arch;
    // A step in the curve's parameter from 0 to 1, not a length in points.
    double spacing = 0;
};

// Both the drawing and the reach take their path from here, so the rectangle matches what is
// drawn.
std::optional<TrainPath> trainPath(const QPointF& startPoint, const QPointF& endPoint, double progress,
                                   double scale) {
    const double length = distance(startPoint, endPoint);
    // Gives no path for ends 18 points apart or less. The negated test catches a NaN length and
    // the next one an infinite length.
    if (!(length > 18) || !std::isfinite(length) || !std::isfinite(progress) || !std::isfinite(scale))
        return std::nullopt;
    // 12 percent of the route is left free at each end, but no more than 14 points, a limit met at
    // a length of about 117.
    const double inset = std::min(0.12 * length, 14.0);
    // The arc's lift grows with the route between 30 and 140: a length of 100 gives 30, 200 gives
    // 56, and 500 or more gives 140.
    const double lift = 0.28 * length < 140 ? std::max(0.28 * length, 30.0) : 140;
    // About 12.5 points between neighbours at scale 1, as a share of the length: 200 points give
    // 0.0625. The limits keep wagons from bunching up on long routes and from spreading over short
    // ones, where a length of 40 would give 0.31 and is held at 0.085.
    return TrainPath{TacticalOverlayGeometry::archBetween(startPoint, endPoint, length, inset, inset, lift),
                     clampTo(12.5 * scale / std::max(length, 40.0), 0.032, 0.085)};
}

}  // namespace

// Each resource appears at most once, whatever its amount, in the order wood, stone, water; the
// first rides right behind the lead. Wood counts from 1 upwards, the others from anything above 0.
// An empty bundle gives an empty list.
std::vector<ResourceType> cargoSequence(const ResourceBundle& from) {
    std::vector<ResourceType> out;
    if (from[ResourceType::wood] >= 1) out.push_back(ResourceType::wood);
    if (from[ResourceType::stone] > 0) out.push_back(ResourceType::stone);
    if (from[ResourceType::water] > 0) out.push_back(ResourceType::water);
    return out;
}

void drawTradeCaravanTrain(DioramaCanvas& canvas, const QPointF& startPoint, const QPointF& endPoint,
                           const std::vector<ResourceType>& cargoResources, double progress, bool isReversed,
                           bool isPaused, double scale) {
    const std::optional<TrainPath> path = trainPath(startPoint, endPoint, progress, scale);
    if (!path) return;
    const auto& [p0, p2, c] = path->arch;
    const double spacing = path->spacing;
    // The direction of the quadratic curve at t, from its derivative. A reversed train runs
    // against the parameter, hence the half turn.
    const auto heading = [&](double t) {
        const QPointF d = (c - p0) * (2 * (1 - t)) + (p2 - c) * (2 * t);
        return std::atan2(d.y(), d.x()) + (isReversed ? pi : 0);
    };
    const double j = scale;
    // Progress is counted from the train's own start. A reversed train starts at the far end, so
    // progress 0.3 puts it at 0.7 on the arc.
    const double head = isReversed ? 1 - progress : progress;
    const int wagons = int(std::min<std::size_t>(cargoResources.size(), 3));
    // From the last wagon to the first, with the lead after them, so that whatever is further
    // forward overlaps what follows it.
    for (int k = wagons - 1; k >= 0; --k) {
        // Wagons trail behind the lead: with the head at 0.5 and a spacing of 0.06 they are at
        // 0.44, 0.38 and 0.32, or at 0.56, 0.62 and 0.68 when reversed.
        const double t = isReversed ? head + (k + 1) * spacing : head - (k + 1) * spacing;
        // Skips just this wagon, since the others may still be on the route: near the start the
        // last ones are missing, near the end the lead goes first.
        if (!isOnRoute(t)) continue;
        drawWagon(canvas, path->arch.pointAt(t), heading(t), cargoResources[std::size_t(k)], isPaused, j);
    }
    if (isOnRoute(head)) drawLead(canvas, path->arch.pointAt(head), heading(head), isPaused, j);
}

// Repeats the positions of drawTradeCaravanTrain, with the same limit of three wagons, so the two
// have to change together. A train with no path or nothing on the route gives an empty rectangle.
QRectF tradeCaravanTrainReach(const CaravanTrain& train) {
    const std::optional<TrainPath> path = trainPath(train.start, train.end, train.progress, train.scale);
    if (!path) return {};
    // The lead turned any way with its lamp, smoke and shadow, and a point of antialiasing, lie within this
    // far of its centre; a wagon within less.
    const double reach = 9 * train.scale + 2;
    const double head = train.isReversed ? 1 - train.progress : train.progress;
    QRectF ink;
    const auto add = [&](double t) {
        if (!isOnRoute(t)) return;
        const QPointF at = path->arch.pointAt(t);
        ink |= QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
    };
    for (std::size_t k = 0; k < std::min<std::size_t>(train.cargo.size(), 3); ++k)
        add(train.isReversed ? head + double(k + 1) * path->spacing : head - double(k + 1) * path->spacing);
    add(head);
    return ink;
}

// Visits up to two trains per route, the one with the offered goods first and then the returning
// one. Drawing goes through here, so other callers see the same trains in the same order.
void forEachTradeCaravanTrain(const QRectF& bounds, const std::vector<TradeRoute>& tradeRoutes,
                              const TopCenterResolver& resolveTopCenter, double ambientPhase,
                              const std::function<void(const CaravanTrain&)>& visit) {
    if (!resolveTopCenter) return;
    // A route that ends just outside can still arch into view: the lift is at most 140 points, and
    // a train at the largest scale reaches about 12 from its centre.
    const QRectF visible = bounds.adjusted(-160, -160, 160, 160);
    // One trip takes 2π of phase, whatever the route's length.
    const double base = fract(ambientPhase / (2 * pi));
    for (std::size_t i = 0; i < tradeRoutes.size(); ++i) {
        const TradeRoute& route = tradeRoutes[i];
        const auto s = finitePoint(resolveTopCenter(route.sourceCoordinate));
        const auto d = finitePoint(resolveTopCenter(route.destinationCoordinate));
        if (!s || !d) continue;
        // One end within the widened bounds is enough.
        if (!visible.contains(*s) && !visible.contains(*d)) continue;
        const double length = distance(*s, *d);
        // The same limit as in trainPath, so a train that could not be drawn is not visited.
        if (length <= 18) continue;
        // Shifts neighbouring routes by 0, 0.27 or 0.54 of a trip so that they do not move in
        // step; the fourth route starts over at 0.
        const double offset = double(i % 3) * 0.27;
        const bool paused = isPaused(route.status);
        auto outbound = cargoSequence(route.offeredResources);
        if (outbound.empty()) outbound = {ResourceType::wood, ResourceType::stone};
        const auto inbound = cargoSequence(route.requestedResources);
        // The size is 1 at a length of 140, stops shrinking at 105 and stops growing at 161.
        const double scale = clampTo(length / 140, 0.75, 1.15);
        // A paused route shows a single train standing at 0.28 of the way, independent of the
        // phase.
        visit({*s, *d, outbound, paused ? 0.28 : fract(base + offset), false, paused, scale});
        // Half a trip apart from the outbound train: with base 0.2 and offset 0.27 that one is at
        // 0.47 and this one at 0.97 of its own way back.
        if (!paused && !inbound.empty()) visit({*s, *d, inbound, fract(base + offset + 0.5), true, false, scale});
    }
}

void drawAnimatedTradeSupplyBeads(DioramaCanvas& canvas, const QRectF& bounds,
                                  const std::vector<TradeRoute>& tradeRoutes,
                                  const TopCenterResolver& resolveTopCenter, double ambientPhase) {
    if (tradeRoutes.empty() || !resolveTopCenter) return;
    DioramaCanvasSaver saver(canvas);
    forEachTradeCaravanTrain(bounds, tradeRoutes, resolveTopCenter, ambientPhase, [&](const CaravanTrain& train) {
        drawTradeCaravanTrain(canvas, train.start, train.end, train.cargo, train.progress, train.isReversed,
                              train.isPaused, train.scale);
    });
}

}  // namespace tessavo::TactileDiorama3DRenderer
