#include "Views/Map/HexBoardRenderer.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "Engine/GameWorldEngine.h"
#include "Models/HexPolygon2D.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/StrideLocationManager.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Map/BoardRaster.h"
#include "Views/Map/FrameThreads.h"
#include "Views/Map/MapCoordinatorHost.h"
#include "Views/Map/MapProjector.h"
#include "Views/Map/RasterRowBand.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

using TactileDiorama3DRenderer::cargoSequence;

double height(const ProjectedTile& tile) { return tile.totalExtrusionPx + tile.hoverLiftPx; }

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// The frame as the later passes see it.
class FrameContext final : public HexBoardFrameContext {
public:
    FrameContext(const QRectF& bounds, const MapProjector& projector, MapCoordinatorHost& viewModel,
                 const DioramaAnimationEngine& animation, const TileMap& tileMap,
                 const std::vector<const ProjectedTile*>& sorted)
        : bounds_(bounds), projector_(projector), viewModel_(viewModel), animation_(animation), tileMap_(tileMap),
          sorted_(sorted) {}

    void setAnchor(const LocationCoordinate2D& anchor) { anchor_ = anchor; }
    const LocationCoordinate2D& anchor() const { return anchor_; }

    QRectF bounds() const override { return bounds_; }
    const MapProjector& projector() const override { return projector_; }
    MapCoordinatorHost& viewModel() const override { return viewModel_; }
    const DioramaAnimationEngine& animationEngine() const override { return animation_; }

    QPointF resolveTopCenter(const HexCoordinate& coordinate) const override {
        if (const auto found = tileMap_.find(coordinate); found != tileMap_.end()) {
            const ProjectedTile& tile = *found->second;
            return {tile.centerScreen.x(), tile.centerScreen.y() - tile.hoverLiftPx - tile.totalExtrusionPx};
        }
        return projector_.pointFor(coordinate.centerCoordinate(anchor_, 0, 0));
    }

    HexTopPolygon resolveHexPolygon(const HexCoordinate& coordinate) const override {
        HexTopPolygon top;
        if (const auto found = tileMap_.find(coordinate); found != tileMap_.end()) {
            const ProjectedTile& tile = *found->second;
            top.topOuter = tile.outerBase.raised(tile.totalExtrusionPx + tile.hoverLiftPx);
            top.center = resolveTopCenter(coordinate);
            top.radiusPx = tile.radiusPx;
            return top;
        }
        for (const auto& corner : coordinate.polygonVertices(anchor_, 0.97, 0, 0)) {
            if (top.topOuter.size() == 6) break;
            top.topOuter.push_back(projector_.pointFor(corner));
        }
        top.center = projector_.pointFor(coordinate.centerCoordinate(anchor_, 0, 0));
        top.radiusPx = top.topOuter.empty() ? 28 : 0;
        for (const auto& corner : top.topOuter) top.radiusPx = std::max(top.radiusPx, distance(top.center, corner));
        return top;
    }

    const std::vector<const ProjectedTile*>& projectedTiles() const override { return sorted_; }
    const ProjectedTile* projectedTile(const HexCoordinate& coordinate) const override {
        const auto found = tileMap_.find(coordinate);
        return found == tileMap_.end() ? nullptr : found->second;
    }

private:
    QRectF bounds_;
    const MapProjector& projector_;
    MapCoordinatorHost& viewModel_;
    const DioramaAnimationEngine& animation_;
    const TileMap& tileMap_;
    const std::vector<const ProjectedTile*>& sorted_;
    LocationCoordinate2D anchor_;
};

bool holdsTopOfInterest(const ProjectedTile& tile) {
    const PreparedHexRenderEntry& e = *tile.entry;
    if (e.isRangedSource || e.isRangedTarget || e.isCommandSource || e.isSlingshotTarget || e.isQuickPourEligible ||
        e.neighborIndicator)
        return true;
    return e.isOwned && tile.radiusPx >= 18 && (e.tile.improvement || e.tile.isHomeBase || e.tile.isUnderSiege);
}

void drawCaravans(QPainter& painter, const FrameContext& frame, const std::vector<TradeRoute>& routes,
                  HexBoardDecorations& decorations) {
    painter.save();
    const double turns = frame.animationEngine().ambientPhase() / (2 * M_PI);
    const double base = turns - std::trunc(turns);
    auto frac = [](double x) { return x - std::trunc(x); };
    const QRectF grown = frame.bounds().adjusted(-160, -160, 160, 160);
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const TradeRoute& route = routes[i];
        const QPointF start = frame.resolveTopCenter(route.sourceCoordinate);
        const QPointF end = frame.resolveTopCenter(route.destinationCoordinate);
        if (!MapProjector::isValid(start) || !MapProjector::isValid(end)) continue;
        if (!grown.contains(start) && !grown.contains(end)) continue;
        const double length = distance(start, end);
        if (length <= 18) continue;
        const double offset = double(i % 3) * 0.27;
        const double scale = std::min(std::max(length / 140, 0.75), 1.15);
        std::vector<ResourceType> outbound = cargoSequence(route.offeredResources);
        if (outbound.empty()) outbound = {ResourceType::wood, ResourceType::stone};
        const std::vector<ResourceType> inbound = cargoSequence(route.requestedResources);
        if (isPaused(route.status)) {
            decorations.drawTradeCaravanTrain(painter, start, end, outbound, 0.28, false, true, scale);
            continue;
        }
        decorations.drawTradeCaravanTrain(painter, start, end, outbound, frac(base + offset), false, false, scale);
        if (!inbound.empty())
            decorations.drawTradeCaravanTrain(painter, start, end, inbound, frac(offset + base + 0.5), true, false,
                                              scale);
    }
    painter.restore();
}

void drawBlasts(QPainter& painter, const FrameContext& frame, HexBoardDecorations& decorations) {
    painter.save();
    for (const auto& blast : frame.animationEngine().activeBlastShockwaves()) {
        const HexTopPolygon top = frame.resolveHexPolygon(blast.coordinate);
        const double maxRadius = std::max(top.radiusPx * blast.maxRadiusMultiplier, 26.0);
        const double progress = blast.duration > 0 ? std::min(std::max(blast.elapsed / blast.duration, 0.0), 1.0) : 1.0;
        decorations.drawBlastShockwave(painter, top.center, maxRadius, progress, blast.colorHex);
    }
    painter.restore();
}

// Whether the avatar was drawn.
bool drawAvatar(QPainter& painter, const FrameContext& frame, const std::vector<const ProjectedTile*>& sorted,
                const TileMap& tileMap, HexBoardDecorations& decorations) {
    MapCoordinatorHost& vm = frame.viewModel();
    if (vm.isPlacingHomeBase()) return false;
    const std::optional<StrideSession> stride =
        vm.isLocalPlayerStrideWalking() ? vm.localActiveStride() : std::optional<StrideSession>();
    StrideLocationManager* location = vm.locationManager();
    std::optional<LocationCoordinate2D> position;
    if (location && location->lastLocation())
        position = location->lastLocation()->coordinate;
    else if (stride)
        position = stride->currentTile.centerCoordinate(frame.anchor(), 0, 0);
    if (!position) return false;
    QPointF at = frame.projector().pointFor(*position);
    if (!MapProjector::isValid(at) || !frame.bounds().adjusted(-60, -60, 60, 60).contains(at)) return false;

    const HexCoordinate hex = stride ? stride->currentTile : HexCoordinate::from(*position, frame.anchor());
    double radius = sorted.empty() ? 34 : sorted.front()->radiusPx;
    if (const auto found = tileMap.find(hex); found != tileMap.end()) {
        at.ry() -= found->second->totalExtrusionPx;
        radius = found->second->radiusPx;
    }
    const MapCamera& camera = frame.projector().camera();
    const DioramaAnimationEngine& animation = frame.animationEngine();
    AvatarPlacement placement;
    placement.at = at;
    placement.headingDegrees = location ? location->lastHeading() : std::nullopt;
    placement.cameraHeadingDegrees = camera.heading;
    placement.cameraPitchDegrees = camera.pitch;
    placement.radiusPx = radius;
    placement.isStrideActive = stride.has_value();
    placement.walkBobPhase = animation.avatarWalkBobPhase();
    placement.ambientPhase = animation.ambientPhase();
    placement.avatarColorHex = vm.localAvatarColorHex();
    decorations.drawLowPoly3DAvatar(painter, placement);
    return true;
}

// Tiles a frame thread projects at a time.
constexpr std::size_t tilesPerChunk = 256;

// The device pixel ratio where bands can be cut at whole logical rows, else 0: a plain premultiplied image
// target without a clip, at full opacity, source-over and no more than a scale and a translation.
int bandableRatio(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return 0;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || painter.hasClipping() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.deviceTransform().type() > QTransform::TxScale)
        return 0;
    const double ratio = image->devicePixelRatio();
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? whole : 0;
}

// Draws `draw(painter, rows)` over `count` bands of the painter's image, each on a painter of its own over the
// same pixels, clipped to its rows and set up as `painter`, on the frame threads and this one. No band edge cuts
// through any of `whole` (device rows, first and last).
void drawInBands(QPainter& painter, int ratio, int count, const std::vector<std::pair<int, int>>& whole,
                 const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int height = image->height(), logicalWidth = image->width() / ratio + 1;
    // Band edges on whole logical rows, so each band's clip is whole device rows.
    const int logicalRows = (height + ratio - 1) / ratio;
    std::vector<RasterRows> bands;
    int begin = 0;
    for (int i = 1; i <= count && begin < height; ++i) {
        int end = i == count ? height : std::max(logicalRows * i / count * ratio, begin);
        for (bool moved = true; moved && end < height;) {
            moved = false;
            for (const auto& [first, last] : whole)
                if (first < end && last >= end) {
                    end = std::min((last + ratio) / ratio * ratio, height);
                    moved = true;
                }
        }
        if (end > begin) bands.push_back({begin, end});
        begin = end;
    }
    uchar* bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    FrameThreads::inChunks(bands.size(), 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const RasterRows& rows = bands[i];
            QImage view(bits, image->width(), height, stride, image->format());
            view.setDevicePixelRatio(ratio);
            QPainter band(&view);
            band.setRenderHints(painter.renderHints());
            band.setFont(painter.font());
            band.setPen(painter.pen());
            band.setBrush(painter.brush());
            band.setBrushOrigin(painter.brushOrigin());
            band.setBackground(painter.background());
            band.setBackgroundMode(painter.backgroundMode());
            band.setLayoutDirection(painter.layoutDirection());
            band.setClipRect(QRect(0, rows.begin / ratio, logicalWidth, (rows.end - rows.begin) / ratio));
            band.setTransform(painter.worldTransform());
            const ScopedRasterRows marked(band, rows);
            draw(band, rows);
        }
    });
}

}  // namespace

int bandsFor(int deviceHeight) {
    const int threads = FrameThreads::threads();
    if (threads <= 1 || deviceHeight < 256) return 1;
    // A few bands a thread even out the uneven rows (the territory lies thick in some); each band walks every
    // tile, so not many more.
    return std::min(3 * threads, deviceHeight / 64);
}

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
        tile.radiusPx = std::max(tile.radiusPx, distance(centre, tile.outerBase[i]));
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
    return height(a) < height(b);
}

std::vector<std::size_t> paintersOrder(const std::vector<ProjectedTile>& tiles) {
    const std::size_t n = tiles.size();
    auto y = [&](std::size_t i) { return tiles[i].centerScreen.y(); };
    auto h = [&](std::size_t i) { return height(tiles[i]); };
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
    const double topLift = tile.hoverLiftPx + tile.totalExtrusionPx;
    for (const auto& p : tile.outerBase) points.push_back({p.x(), p.y() - baseLift});
    for (const auto& p : tile.outerBase) points.push_back({p.x(), p.y() - topLift});
    return HexPolygon2D::convexHull(points);
}

DrawBoardResult drawBoard(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                          const std::vector<PreparedHexRenderEntry>& entries, MapCoordinatorHost& viewModel,
                          const DioramaAnimationEngine& animationEngine, HexBoardDecorations* decorations,
                          int bands) {
    DrawBoardResult result;
    if (bounds.width() <= 10 || bounds.height() <= 10 || entries.empty()) return result;
    const DioramaAnimationEngine& animation = animationEngine;
    const double k = extrusionFactor(projector.camera().pitch);

    // Projecting and the hit shapes read only what no one writes during the frame: with bands, they are worked
    // out on the frame threads too.
    const bool spread = bands != 1;
    std::vector<ProjectedTile> projected;
    projected.reserve(entries.size());
    if (spread) {
        std::vector<std::optional<ProjectedTile>> onScreen(entries.size());
        FrameThreads::inChunks(entries.size(), tilesPerChunk, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) onScreen[i] = projectEntry(entries[i], bounds, projector, k, animation);
        });
        for (auto& tile : onScreen)
            if (tile) projected.push_back(*tile);
    } else {
        for (const auto& entry : entries)
            if (auto tile = projectEntry(entry, bounds, projector, k, animation)) projected.push_back(*tile);
    }

    std::vector<const ProjectedTile*> sorted;
    sorted.reserve(projected.size());
    for (const std::size_t i : paintersOrder(projected)) sorted.push_back(&projected[i]);
    TileMap tileMap;
    tileMap.reserve(sorted.size());
    for (const ProjectedTile* tile : sorted) tileMap[tile->entry->tile.coordinate] = tile;
    const bool showsResourceIcons = viewModel.showsResourceIconsOnMap() && !viewModel.isLocalPlayerStrideWalking();

    GameWorldEngine& engine = viewModel.engine();
    const std::vector<TradeRoute>& routes = engine.tradeRoutes();
    const std::optional<RangedTargetingSession> ranged = viewModel.activeRangedTargeting();

    bool ambient = !routes.empty() || ranged.has_value() || !animation.hoverLiftTweens().empty();
    TileDrawContext tileContext;
    tileContext.showsResourceIcons = showsResourceIcons;
    tileContext.activeDragSourceHex = viewModel.activeDragSourceHex();
    tileContext.activeDragTargetHex = viewModel.activeDragTargetHex();
    tileContext.animation = &animation;
    tileContext.decorations = decorations;
    result.hitShapes.resize(sorted.size());
    const auto hitShapes = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const ProjectedTile* tile = sorted[i];
            ProjectedHexHitShape& shape = result.hitShapes[i];
            shape.coordinate = tile->entry->tile.coordinate;
            shape.topCenter = {tile->centerScreen.x(),
                               tile->centerScreen.y() - tile->hoverLiftPx - tile->totalExtrusionPx};
            shape.isPlayerOwned = tile->entry->isPlayerOwned;
            shape.hullPoints2D = hitHull(*tile);
        }
    };
    if (spread)
        FrameThreads::inChunks(sorted.size(), tilesPerChunk, hitShapes);
    else
        hitShapes(0, sorted.size());
    for (const ProjectedTile* tile : sorted)
        if (!ambient && holdsTopOfInterest(*tile)) ambient = true;

    // Everything the ground and the tiles draw from is worked out here, on this thread: the ground's lines and
    // the badges' sprites (their caches are this thread's).
    const GroundLayer ground = groundLayer(sorted, tileMap);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    std::vector<TileBadge> badges;
    badges.reserve(sorted.size());
    for (const ProjectedTile* tile : sorted) badges.push_back(tileBadge(*tile, tileContext, ratio));

    int bandRatio = bands == 1 ? 0 : bandableRatio(painter);
    // The device rows each tile may touch; a band leaves out the tiles that lie wholly outside its rows.
    std::vector<std::pair<int, int>> tileRows;
    if (bandRatio != 0) {
        const QTransform toDevice = painter.deviceTransform();
        tileRows.reserve(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const std::optional<QRectF> ink = tileInkBounds(*sorted[i], tileContext, badges[i]);
            const QRectF device = ink ? toDevice.mapRect(*ink) : QRectF();
            // A tile whose reach is unknown (decorations that do not say) would be drawn by every band in turn,
            // which costs more than bands save: such a frame is drawn on this thread alone.
            if (!ink || !std::isfinite(device.top()) || !std::isfinite(device.bottom())) {
                bandRatio = 0;
                break;
            }
            tileRows.emplace_back(int(std::clamp(std::floor(device.top()), -1e9, 1e9)),
                                  int(std::clamp(std::ceil(device.bottom()), -1e9, 1e9)));
        }
    }
    if (bandRatio == 0) {
        BoardRaster canvas(painter);
        drawGroundLayer(canvas, ground);
        for (std::size_t i = 0; i < sorted.size(); ++i) drawProjectedHexTile(canvas, *sorted[i], tileContext, badges[i]);
    } else {
        const QTransform toDevice = painter.deviceTransform();
        std::vector<std::pair<int, int>> flags;
        for (const ProjectedTile* tile : sorted)
            if (const auto rows = bookmarkFlagRows(*tile, toDevice)) flags.push_back(*rows);
        const int height = static_cast<const QImage*>(painter.device())->height();
        const int count = bands == automaticBands ? bandsFor(height) : bands;
        drawInBands(painter, bandRatio, std::max(count, 1), flags, [&](QPainter& band, const RasterRows& rows) {
            TileDrawContext bandContext = tileContext;
            bandContext.band = &rows;
            BoardRaster canvas(band);
            drawGroundLayer(canvas, ground);
            for (std::size_t i = 0; i < sorted.size(); ++i)
                if (rows.meets(tileRows[i].first, tileRows[i].second))
                    drawProjectedHexTile(canvas, *sorted[i], bandContext, badges[i]);
        });
    }

    FrameContext frame(bounds, projector, viewModel, animation, tileMap, sorted);
    frame.setAnchor(viewModel.anchorCoordinate());
    HexBoardDecorations none;
    HexBoardDecorations& more = decorations ? *decorations : none;

    more.drawNeighborAndQuickPourOverlays(painter, frame);
    more.drawParabolicTacticalArrows(painter, frame);
    if (ranged) more.drawRangedTargetingOverlay(painter, frame, *ranged);
    if (!routes.empty()) {
        std::vector<TactileDiplomacyRenderer::ProjectedTileTop> tops;
        tops.reserve(sorted.size());
        for (const ProjectedTile* tile : sorted)
            tops.push_back({tile->entry->tile.coordinate, tile->centerScreen, tile->totalExtrusionPx});
        TactileDiplomacyRenderer::drawTradeRouteSupplyLines(painter, bounds, projector, tops, routes, frame.anchor());
        drawCaravans(painter, frame, routes, more);
    }
    std::vector<HexTile> siphons;
    for (const ProjectedTile* tile : sorted)
        if (tile->entry->isOwned && tile->entry->tile.improvement == RegionalImprovement::siphon)
            siphons.push_back(tile->entry->tile);
    if (!siphons.empty()) more.drawSiphonDrainBeams(painter, frame, siphons);
    more.drawStrideBreadcrumbTrail(painter, frame);
    more.drawHexShockwaves(painter, frame);
    more.drawBeamRays(painter, frame);
    drawBlasts(painter, frame, more);
    more.drawParabolicProjectiles(painter, frame);
    if (decorations && drawAvatar(painter, frame, sorted, tileMap, more)) ambient = true;
    more.drawWorldSpaceFloaters(painter, frame);

    result.hasAmbientAnimation = ambient;
    return result;
}

}  // namespace HexBoardRenderer

}  // namespace tessavo
