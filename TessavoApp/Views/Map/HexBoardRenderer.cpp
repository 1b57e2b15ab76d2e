#include "Views/Map/HexBoardRenderer.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Map/BoardRaster.h"
#include "Views/Map/FrameThreads.h"
#include "Views/Map/MapProjector.h"
#include "Views/Map/RasterRowBand.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

using TactileDiorama3DRenderer::cargoSequence;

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
        if (const auto found = tileMap_.find(coordinate); found != tileMap_.end()) return found->second->topCenter();
        return projector_.pointFor(coordinate.centerCoordinate(anchor_, 0, 0));
    }

    HexTopPolygon resolveHexPolygon(const HexCoordinate& coordinate) const override {
        HexTopPolygon top;
        if (const auto found = tileMap_.find(coordinate); found != tileMap_.end()) {
            const ProjectedTile& tile = *found->second;
            top.topOuter = tile.outerBase.raised(tile.lift());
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
        for (const auto& corner : top.topOuter) top.radiusPx = std::max(top.radiusPx, screenDistance(top.center, corner));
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

// A home base's band holds still at a fixed level.
bool holdsTopOfInterest(const ProjectedTile& tile, bool bandsHeld = false) {
    const PreparedHexRenderEntry& e = *tile.entry;
    if (e.isRangedSource || e.isRangedTarget || e.isCommandSource || e.isSlingshotTarget || e.isQuickPourEligible ||
        e.neighborIndicator)
        return true;
    return e.isOwned && tile.radiusPx >= 18 &&
           (e.tile.improvement || (e.tile.isHomeBase && !bandsHeld) || e.tile.isUnderSiege);
}

// Each caravan train of the routes on screen, as the diorama's route walk places it.
template <typename Train>
void forEachCaravanTrain(const FrameContext& frame, const std::vector<TradeRoute>& routes, Train&& train) {
    const auto top = [&frame](const HexCoordinate& at) -> std::optional<QPointF> {
        const QPointF point = frame.resolveTopCenter(at);
        return MapProjector::isValid(point) ? std::optional(point) : std::nullopt;
    };
    TactileDiorama3DRenderer::forEachTradeCaravanTrain(
        frame.bounds(), routes, top, frame.animationEngine().ambientPhase(),
        [&](const TactileDiorama3DRenderer::CaravanTrain& t) {
            train(t.start, t.end, t.cargo, t.progress, t.isReversed, t.isPaused, t.scale);
        });
}

void drawCaravans(QPainter& painter, const FrameContext& frame, const std::vector<TradeRoute>& routes,
                  HexBoardDecorations& decorations) {
    painter.save();
    forEachCaravanTrain(frame, routes,
                        [&](const QPointF& start, const QPointF& end, const std::vector<ResourceType>& cargo,
                            double progress, bool reversed, bool paused, double scale) {
                            decorations.drawTradeCaravanTrain(painter, start, end, cargo, progress, reversed, paused,
                                                              scale);
                        });
    painter.restore();
}

// Device boxes, each grown over those it meets or touches to their bounding box, sorted by rows.
std::vector<RasterRows> merged(const std::vector<RasterRows>& boxes) {
    std::vector<RasterRows> out;
    for (RasterRows r : boxes) {
        if (r.end <= r.begin || r.right <= r.left) continue;
        for (std::size_t i = 0; i < out.size();) {
            const RasterRows& o = out[i];
            if (o.begin <= r.end && r.begin <= o.end && o.left <= r.right && r.left <= o.right) {
                r = {std::min(r.begin, o.begin), std::max(r.end, o.end), std::min(r.left, o.left),
                     std::max(r.right, o.right)};
                out.erase(out.begin() + std::ptrdiff_t(i));
                i = 0;
            } else {
                ++i;
            }
        }
        out.push_back(r);
    }
    std::sort(out.begin(), out.end(), [](const RasterRows& a, const RasterRows& b) {
        return std::tie(a.begin, a.left) < std::tie(b.begin, b.left);
    });
    return out;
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

// Where and how the avatar stands this frame, if it is on screen.
std::optional<AvatarPlacement> avatarPlacement(const FrameContext& frame, const std::vector<const ProjectedTile*>& sorted,
                                               const TileMap& tileMap) {
    MapCoordinatorHost& vm = frame.viewModel();
    if (vm.isPlacingHomeBase()) return std::nullopt;
    const std::optional<StrideSession> stride =
        vm.isLocalPlayerStrideWalking() ? vm.localActiveStride() : std::optional<StrideSession>();
    StrideLocationManager* location = vm.locationManager();
    std::optional<LocationCoordinate2D> position;
    if (location && location->lastLocation())
        position = location->lastLocation()->coordinate;
    else if (stride)
        position = stride->currentTile.centerCoordinate(frame.anchor(), 0, 0);
    if (!position) return std::nullopt;
    QPointF at = frame.projector().pointFor(*position);
    if (!MapProjector::isValid(at) || !frame.bounds().adjusted(-60, -60, 60, 60).contains(at)) return std::nullopt;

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
    return placement;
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

// `to` set up as `from` (but for its transform and clip).
void setUpAs(QPainter& to, const QPainter& from) {
    to.setRenderHints(from.renderHints());
    to.setFont(from.font());
    to.setPen(from.pen());
    to.setBrush(from.brush());
    to.setBrushOrigin(from.brushOrigin());
    to.setBackground(from.background());
    to.setBackgroundMode(from.backgroundMode());
    to.setLayoutDirection(from.layoutDirection());
}

// Calls `draw` with a painter of its own over the painter's image, clipped to `rows` (whole logical rows) and
// set up as `painter`, on this thread.
void drawInRows(QPainter& painter, int ratio, const RasterRows& rows,
                const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int logicalWidth = image->width() / ratio + 1;
    QImage view(const_cast<uchar*>(image->constBits()), image->width(), image->height(), image->bytesPerLine(),
                image->format());
    view.setDevicePixelRatio(ratio);
    QPainter band(&view);
    setUpAs(band, painter);
    band.setClipRect(QRect(0, rows.begin / ratio, logicalWidth, (rows.end - rows.begin) / ratio));
    band.setTransform(painter.worldTransform());
    const ScopedRasterRows marked(band, rows);
    draw(band, rows);
}

// Whole logical pixels within `size`, grown clear of every one of `whole` (device boxes) that it cuts.
RasterRows clearOf(RasterRows rows, int ratio, const QSize& size, const std::vector<QRect>& whole) {
    const auto down = [ratio](int v) { return v / ratio * ratio; };
    const auto up = [ratio](int v) { return (v + ratio - 1) / ratio * ratio; };
    const bool columns = rows.right < RasterRows::wholeWidth;
    rows.begin = std::max(down(rows.begin), 0);
    rows.end = std::min(up(rows.end), size.height());
    if (columns) {
        rows.left = std::max(down(rows.left), 0);
        rows.right = std::min(up(rows.right), size.width());
    }
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& box : whole) {
            if (!rows.meets(box.top(), box.bottom(), box.left(), box.right())) continue;
            const auto grow = [&](int& edge, int to) {
                moved = moved || edge != to;
                edge = to;
            };
            if (box.bottom() >= rows.end && rows.end < size.height()) grow(rows.end, std::min(up(box.bottom() + 1), size.height()));
            if (box.top() < rows.begin && rows.begin > 0) grow(rows.begin, std::max(down(box.top()), 0));
            if (!columns) continue;
            if (box.right() >= rows.right && rows.right < size.width()) grow(rows.right, std::min(up(box.right() + 1), size.width()));
            if (box.left() < rows.left && rows.left > 0) grow(rows.left, std::max(down(box.left()), 0));
        }
    }
    return rows;
}

// Calls `draw` with a painter of its own over a view of the painter's image that holds just `box` (whole logical
// pixels), set up as `painter` and moved by whole pixels so that each shape lands where it would in the whole
// image, without a clip; a shape cut by the box's side sums its coverage from there, a level apart at most.
void drawInBox(QPainter& painter, int ratio, const RasterRows& box,
               const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int top = std::clamp(box.begin, 0, image->height()), bottom = std::clamp(box.end, top, image->height());
    const int left = std::clamp(box.left, 0, image->width()), right = std::clamp(box.right, left, image->width());
    if (bottom <= top || right <= left) return;
    QImage view(const_cast<uchar*>(image->constBits()) + qsizetype(top) * image->bytesPerLine() + left * 4,
                right - left, bottom - top, image->bytesPerLine(), image->format());
    view.setDevicePixelRatio(ratio);
    QPainter part(&view);
    setUpAs(part, painter);
    part.setTransform(painter.worldTransform() * QTransform::fromTranslate(-double(left) / ratio, -double(top) / ratio));
    draw(part, RasterRows{top, bottom, left, right});
}

// Draws `draw(painter, rows)` over `count` bands of the painter's image, each on a painter of its own over the
// same pixels, clipped to its rows and set up as `painter`, on the frame threads and this one. No band edge cuts
// through any of `whole` (device rows, first and last).
void drawInBands(QPainter& painter, int ratio, int count, const std::vector<QRect>& whole,
                 const std::function<void(QPainter&, const RasterRows&)>& draw) {
    auto* image = static_cast<QImage*>(painter.device());
    const int height = image->height();
    // Band edges on whole logical rows, so each band's clip is whole device rows.
    const int logicalRows = (height + ratio - 1) / ratio;
    std::vector<RasterRows> bands;
    int begin = 0;
    for (int i = 1; i <= count && begin < height; ++i) {
        const int end = i == count ? height : std::max(logicalRows * i / count * ratio, begin);
        const RasterRows band = clearOf({begin, end}, ratio, image->size(), whole);
        if (band.end > begin) bands.push_back({begin, band.end});
        begin = std::max(band.end, begin);
    }
    FrameThreads::inChunks(bands.size(), 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) drawInRows(painter, ratio, bands[i], draw);
    });
}

// `box` (device pixels) of the painter's image clipped to it, or an empty rectangle.
QRect boxIn(const QImage& image, const RasterRows& box) {
    const int top = std::clamp(box.begin, 0, image.height()), bottom = std::clamp(box.end, top, image.height());
    const int left = std::clamp(box.left, 0, image.width()), right = std::clamp(box.right, left, image.width());
    return QRect(left, top, right - left, bottom - top);
}

bool samePixels(const QImage& image, const QRect& area, const QImage& kept) {
    if (kept.size() != area.size()) return false;
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(image.constScanLine(area.top() + y) + area.left() * 4, kept.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

void copyPixels(QImage& image, const QRect& area, const QImage& from) {
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(area.top() + y) + area.left() * 4, from.constScanLine(y), bytes);
}

// Boxes kept at most: a few frames' worth while the animation moves about.
constexpr std::size_t keptBoxes = 12;
// Ways of drawing the tiles kept at most: the bands at either held level and as they stand.
constexpr std::size_t keptDrawings = 3;

// Lays `rows` of the painter's image (over the base map) as it stood after the still part of the box was drawn the
// last time, or draws that part with `drawStill(box)` (which gives the tiles left to draw) and keeps it. Gives the
// tiles left to draw, or none when the whole box is to be drawn.
std::optional<std::vector<std::size_t>> fromSnapshot(QPainter& painter, const RasterRows& rows, FrameCache& kept,
                                      const FrameCache::DrawKey& drawKey,
                                      const std::function<std::vector<std::size_t>(const RasterRows&)>& drawStill) {
    auto* image = static_cast<QImage*>(painter.device());
    const QRect area = boxIn(*image, rows);
    if (area.isEmpty()) return std::nullopt;
    const RasterRows box{area.top(), area.bottom() + 1, area.left(), area.right() + 1};
    const auto same = [&](const FrameCache::Box& b) {
        return b.rows.begin == box.begin && b.rows.end == box.end && b.rows.left == box.left &&
               b.rows.right == box.right && b.drawKey == drawKey;
    };
    if (const auto found = std::find_if(kept.boxes.begin(), kept.boxes.end(), same); found != kept.boxes.end()) {
        if (samePixels(*image, area, found->base)) {
            copyPixels(*image, area, found->drawn);
            return found->moving;
        }
        kept.boxes.erase(found);
    }
    // A box seen for the first time (a caravan moving on) may not come again: it is kept from its second time on.
    const auto seen = std::find_if(kept.seenBoxes.begin(), kept.seenBoxes.end(), [&](const RasterRows& b) {
        return b.begin == box.begin && b.end == box.end && b.left == box.left && b.right == box.right;
    });
    if (seen == kept.seenBoxes.end()) {
        if (kept.seenBoxes.size() >= keptBoxes) kept.seenBoxes.erase(kept.seenBoxes.begin());
        kept.seenBoxes.push_back(box);
        return std::nullopt;
    }
    FrameCache::Box fresh{box, drawKey, {}, image->copy(area), {}};
    fresh.moving = drawStill(box);
    fresh.drawn = image->copy(area);
    // At most the boxes' count, and twice the image's pixels (each box keeps two pictures of itself).
    const auto pixels = [](const FrameCache::Box& b) { return qsizetype(b.drawn.width()) * b.drawn.height(); };
    qsizetype total = pixels(fresh);
    for (const FrameCache::Box& b : kept.boxes) total += pixels(b);
    while (!kept.boxes.empty() &&
           (kept.boxes.size() >= keptBoxes || total > qsizetype(image->width()) * image->height())) {
        total -= pixels(kept.boxes.front());
        kept.boxes.erase(kept.boxes.begin());
    }
    kept.boxes.push_back(std::move(fresh));
    return kept.boxes.back().moving;
}

}  // namespace

int bandsFor(int deviceHeight) {
    const int threads = FrameThreads::threads();
    if (threads <= 1 || deviceHeight < 256) return 1;
    // A few bands a thread even out the uneven rows (the territory lies thick in some); each band walks every
    // tile, so not many more.
    return std::min(3 * threads, deviceHeight / 64);
}

DrawBoardResult drawBoard(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                          const std::vector<PreparedHexRenderEntry>& entries, MapCoordinatorHost& viewModel,
                          const DioramaAnimationEngine& animationEngine, HexBoardDecorations* decorations,
                          int bands, const MapBoardRowsRedraw* redraw, std::optional<HeldBands> heldBands,
                          FrameCache* cache) {
    DrawBoardResult result;
    if (bounds.width() <= 10 || bounds.height() <= 10 || entries.empty()) return result;
    const DioramaAnimationEngine& animation = animationEngine;
    const double k = extrusionFactor(projector.camera().pitch);

    // Without a cache of the caller's, one of this frame's own, kept by none.
    FrameCache own;
    FrameCache& kept = cache ? *cache : own;
    // The projection reads the animation only through height springs, hover lifts and the hovered hex: while no
    // spring or lift runs, the tiles of the last frame stand where they stood.
    std::optional<FrameCache::Key> key;
    if (cache && animation.heightTweens().empty() && animation.hoverLiftTweens().empty())
        key = FrameCache::Key{projector.camera(), bounds, projector.pointFor(entries.front().centerGPS),
                              projector.pointFor(entries.back().centerGPS), entries.data(), entries.size(),
                              cache->generation, &animation, animation.activeCommandHoverCoord()};
    if (!key || !kept.key || !(*kept.key == *key)) {
        kept.key.reset();
        kept.drawings.clear();
        kept.boxes.clear();
        // Projecting and the hit shapes read only what no one writes during the frame: with bands, they are worked
        // out on the frame threads too. A redraw of some rows keeps to this thread: waking the frame threads 30
        // times a second for a few rows costs more than the work they would share.
        const bool spread = bands != 1 && !redraw;
        std::vector<ProjectedTile>& projected = kept.projected;
        projected.clear();
        projected.reserve(entries.size());
        if (spread) {
            std::vector<std::optional<ProjectedTile>> onScreen(entries.size());
            FrameThreads::inChunks(entries.size(), tilesPerChunk, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    onScreen[i] = projectEntry(entries[i], bounds, projector, k, animation);
            });
            for (auto& tile : onScreen)
                if (tile) projected.push_back(*tile);
        } else {
            for (const auto& entry : entries)
                if (auto tile = projectEntry(entry, bounds, projector, k, animation)) projected.push_back(*tile);
        }

        std::vector<const ProjectedTile*>& sorted = kept.sorted;
        sorted.clear();
        sorted.reserve(projected.size());
        for (const std::size_t i : paintersOrder(projected)) sorted.push_back(&projected[i]);
        kept.tileMap.clear();
        kept.tileMap.reserve(sorted.size());
        for (const ProjectedTile* tile : sorted) kept.tileMap[tile->entry->tile.coordinate] = tile;
        kept.hitShapes.resize(sorted.size());
        const auto hitShapes = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const ProjectedTile* tile = sorted[i];
                ProjectedHexHitShape& shape = kept.hitShapes[i];
                shape.coordinate = tile->entry->tile.coordinate;
                shape.topCenter = tile->topCenter();
                shape.isPlayerOwned = tile->entry->isPlayerOwned;
                shape.hullPoints2D = hitHull(*tile);
            }
        };
        if (spread)
            FrameThreads::inChunks(sorted.size(), tilesPerChunk, hitShapes);
        else
            hitShapes(0, sorted.size());
        kept.ground = groundLayer(sorted, kept.tileMap);
        kept.key = key;
    }
    const std::vector<const ProjectedTile*>& sorted = kept.sorted;
    const TileMap& tileMap = kept.tileMap;
    const GroundLayer& ground = kept.ground;
    // Copied only when the next frame may reuse them.
    if (kept.key)
        result.hitShapes = kept.hitShapes;
    else
        result.hitShapes = std::move(kept.hitShapes);
    const bool showsResourceIcons = viewModel.showsResourceIconsOnMap() && !viewModel.isLocalPlayerStrideWalking();

    const std::vector<TradeRoute>& routes = viewModel.worldReads().tradeRoutes();
    const std::optional<RangedTargetingSession> ranged = viewModel.activeRangedTargeting();

    bool ambient = !routes.empty() || ranged.has_value() || !animation.hoverLiftTweens().empty();
    TileDrawContext tileContext;
    tileContext.showsResourceIcons = showsResourceIcons;
    tileContext.activeDragSourceHex = viewModel.activeDragSourceHex();
    tileContext.activeDragTargetHex = viewModel.activeDragTargetHex();
    tileContext.animation = &animation;
    tileContext.decorations = decorations;
    tileContext.bandLevel = heldBands ? heldBands->level : std::nullopt;
    for (const ProjectedTile* tile : sorted) {
        if (!ambient && holdsTopOfInterest(*tile)) ambient = true;
        if (!result.bandPulse && tile->entry->tile.isHomeBase && holdsTopOfInterest(*tile) && decorations)
            result.bandPulse = TactileDiorama3DRenderer::homeBaseBandLevel(animation.ambientPhase());
    }

    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toDevice = painter.deviceTransform();
    const int wholeRatio = bandableRatio(painter);
    const QSize imageSize = wholeRatio != 0 ? static_cast<const QImage*>(painter.device())->size() : QSize();
    const int imageHeight = imageSize.height();
    int bandRatio = bands == 1 ? 0 : wholeRatio;
    // Sprites, tiles' reach and flags: kept while the tiles and all the tile pass reads stand. With springs or
    // effects running, some of that moves too (a popping structure's reach).
    const FrameCache::DrawKey drawKey{showsResourceIcons,
                                      tileContext.activeDragSourceHex,
                                      tileContext.activeDragTargetHex,
                                      tileContext.bandLevel,
                                      decorations,
                                      toDevice,
                                      ratio,
                                      wholeRatio != 0 && (bandRatio != 0 || ambient || redraw)};
    // With springs or effects running, some of it moves too (a popping structure's reach).
    if (!kept.key || animation.hasActiveTweens()) kept.drawings.clear();
    auto drawing = std::find_if(kept.drawings.begin(), kept.drawings.end(),
                                [&](const FrameCache::Drawing& d) { return d.key == drawKey; });
    if (drawing == kept.drawings.end()) {
        if (kept.drawings.size() >= keptDrawings) kept.drawings.erase(kept.drawings.begin());
        FrameCache::Drawing& made = kept.drawings.emplace_back();
        made.key = drawKey;
        // Everything the ground and the tiles draw from is worked out here, on this thread: the badges' sprites
        // (their caches are this thread's).
        made.badges.reserve(sorted.size());
        for (const ProjectedTile* tile : sorted) made.badges.push_back(tileBadge(*tile, tileContext, ratio));
        // The device pixels each tile may touch: a band or a redrawn box leaves out the tiles that lie wholly
        // outside it, and the ambient animation on the tops of tiles keeps to theirs.
        if (drawKey.reach) {
            made.tileRows.reserve(sorted.size());
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                const std::optional<QRectF> ink = tileInkBounds(*sorted[i], tileContext, made.badges[i]);
                const QRectF device = ink ? toDevice.mapRect(*ink) : QRectF();
                // A tile whose reach is unknown (decorations that do not say) would be drawn by every band in
                // turn, which costs more than bands save: such a frame is drawn on this thread alone.
                if (!ink || !std::isfinite(device.top()) || !std::isfinite(device.bottom())) {
                    made.inkKnown = false;
                    made.tileRows.clear();
                    break;
                }
                const auto whole = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
                made.tileRows.emplace_back(QPoint(whole(std::floor(device.left())), whole(std::floor(device.top()))),
                                           QPoint(whole(std::ceil(device.right())), whole(std::ceil(device.bottom()))));
            }
        }
        if (wholeRatio != 0)
            for (const ProjectedTile* tile : sorted)
                if (const auto box = bookmarkFlagBox(*tile, toDevice)) made.flags.push_back(*box);
        drawing = std::prev(kept.drawings.end());
    }
    const FrameCache::Drawing& tilePass = *drawing;
    const std::vector<TileBadge>& badges = tilePass.badges;
    const std::vector<QRect>& tileRows = tilePass.tileRows;
    const bool inkKnown = tilePass.inkKnown;
    const std::vector<QRect>& flags = tilePass.flags;
    if (!inkKnown) bandRatio = 0;

    FrameContext frame(bounds, projector, viewModel, animation, tileMap, sorted);
    frame.setAnchor(viewModel.anchorCoordinate());
    HexBoardDecorations none;
    HexBoardDecorations& more = decorations ? *decorations : none;
    std::vector<HexTile> siphons;
    for (const ProjectedTile* tile : sorted)
        if (tile->entry->isOwned && tile->entry->tile.improvement == RegionalImprovement::siphon)
            siphons.push_back(tile->entry->tile);
    const std::optional<AvatarPlacement> avatar =
        decorations ? avatarPlacement(frame, sorted, tileMap) : std::optional<AvatarPlacement>();
    if (avatar) ambient = true;

    // The device box of `first`..`last` rows and `from`..`to` columns within the image, if any of it is.
    const auto inImage = [&](int first, int last, int from, int to) -> std::optional<RasterRows> {
        if (last < 0 || first >= imageHeight || to < 0 || from >= imageSize.width()) return std::nullopt;
        return RasterRows{std::max(first, 0), std::min(last + 1, imageHeight), std::max(from, 0),
                          std::min(to + 1, imageSize.width())};
    };
    // Where the ambient animation lays ink this frame: the tops of the tiles that hold it, the moving caravans and
    // the avatar, unless something moves over the whole board (ranged aim, siphon beams, any tween or effect: the
    // frame after its last one must clear it everywhere).
    std::optional<std::vector<RasterRows>> lively;
    bool movesOnScreen = result.bandPulse.has_value();
    if (wholeRatio != 0 && inkKnown && !ranged && !animation.hasActiveTweens() && siphons.empty()) {
        std::vector<RasterRows> rows;
        bool known = true;
        const auto addDevice = [&](const QRectF& points) {
            const QRectF device = toDevice.mapRect(points);
            if (!std::isfinite(device.top()) || !std::isfinite(device.bottom())) {
                known = false;
                return;
            }
            const auto clamped = [](double v, int size) { return int(std::clamp(v, -1.0, double(size))); };
            if (const auto box = inImage(clamped(std::floor(device.top()), imageHeight),
                                         clamped(std::ceil(device.bottom()), imageHeight),
                                         clamped(std::floor(device.left()), imageSize.width()),
                                         clamped(std::ceil(device.right()), imageSize.width())))
                rows.push_back(*box);
        };
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (!holdsTopOfInterest(*sorted[i], heldBands.has_value())) continue;
            movesOnScreen = true;
            const QRect& ink = tileRows[i];
            if (const auto box = inImage(ink.top(), ink.bottom(), ink.left(), ink.right())) rows.push_back(*box);
        }
        forEachCaravanTrain(frame, routes,
                            [&](const QPointF& start, const QPointF& end, const std::vector<ResourceType>& cargo,
                                double progress, bool reversed, bool paused, double scale) {
                                if (paused || !known) return;
                                movesOnScreen = true;
                                const auto reach = more.tradeCaravanTrainReach(start, end, cargo.size(), progress,
                                                                               reversed, scale);
                                if (!reach)
                                    known = false;
                                else if (!reach->isEmpty())
                                    addDevice(*reach);
                            });
        if (avatar && known) {
            movesOnScreen = true;
            if (const auto reach = more.lowPoly3DAvatarReach(*avatar))
                addDevice(*reach);
            else
                known = false;
        }
        if (known) {
            for (RasterRows& r : rows) r = clearOf(r, wholeRatio, imageSize, flags);
            lively = merged(rows);
        }
    }

    // The ground's shapes that may lay ink in `rows` (device pixels): the others would lay none there.
    const auto groundIn = [&](const RasterRows& rows) {
        GroundLayer kept;
        const auto meets = [&](QRectF points, double pad) {
            const QRectF device = toDevice.mapRect(points.adjusted(-pad, -pad, pad, pad));
            return !(device.bottom() + 2 < rows.begin) && !(device.top() - 2 >= rows.end) &&
                   !(device.right() + 2 < rows.left) && !(device.left() - 2 >= rows.right);
        };
        for (const GroundLayer::Fill& fill : ground.fills) {
            double top = std::numeric_limits<double>::infinity(), bottom = -top, left = top, right = -top;
            for (const QPointF& p : *fill.ring) {
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
                left = std::min(left, p.x());
                right = std::max(right, p.x());
            }
            if (fill.ring->size() == 0 || meets(QRectF(QPointF(left, top), QPointF(right, bottom)), 1))
                kept.fills.push_back(fill);
        }
        for (const GroundLayer::Lines& lines : ground.strokes) {
            GroundLayer::Lines part{{}, lines.width, lines.color};
            for (const QLineF& line : lines.lines)
                if (meets(QRectF(line.p1(), line.p2()).normalized(), lines.width)) part.lines.push_back(line);
            if (!part.lines.empty()) kept.strokes.push_back(std::move(part));
        }
        return kept;
    };
    // `rows`: the band (clipped to it) or the box (a view of just it) being drawn, if any.
    const auto tileMeets = [&](const RasterRows* rows, std::size_t i) {
        return !rows || tileRows.empty() ||
               rows->meets(tileRows[i].top(), tileRows[i].bottom(), tileRows[i].left(), tileRows[i].right());
    };
    // The ground and the tiles in painter's order, or just the tiles `only`.
    const auto drawTiles = [&](QPainter& target, const RasterRows* rows, bool clipped,
                               const std::vector<std::size_t>* only = nullptr) {
        TileDrawContext context = tileContext;
        context.band = clipped ? rows : nullptr;
        BoardRaster canvas(target);
        if (only) {
            for (const std::size_t i : *only) drawProjectedHexTile(canvas, *sorted[i], context, badges[i]);
            return;
        }
        if (rows && wholeRatio != 0)
            drawGroundLayer(canvas, groundIn(*rows));
        else
            drawGroundLayer(canvas, ground);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (tileMeets(rows, i)) drawProjectedHexTile(canvas, *sorted[i], context, badges[i]);
    };
    // The tiles of a redrawn box that move or are drawn over something that moves, in painter's order; the others
    // touch none of their pixels, so drawn first with the ground they lay the same pixels.
    const auto movingIn = [&](const RasterRows& box) {
        std::vector<std::size_t> moving;
        std::vector<QRect> movingInk;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (!tileMeets(&box, i)) continue;
            bool moves = tileRows.empty() || holdsTopOfInterest(*sorted[i]);
            for (std::size_t m = 0; !moves && m < movingInk.size(); ++m) moves = movingInk[m].intersects(tileRows[i]);
            if (!moves) continue;
            moving.push_back(i);
            if (!tileRows.empty()) movingInk.push_back(tileRows[i]);
        }
        return moving;
    };
    // The passes over the tiles.
    const auto drawPasses = [&](QPainter& target) {
        more.drawNeighborAndQuickPourOverlays(target, frame);
        more.drawParabolicTacticalArrows(target, frame);
        if (ranged) more.drawRangedTargetingOverlay(target, frame, *ranged);
        if (!routes.empty()) {
            std::vector<TactileDiplomacyRenderer::ProjectedTileTop> tops;
            tops.reserve(sorted.size());
            for (const ProjectedTile* tile : sorted)
                tops.push_back({tile->entry->tile.coordinate, tile->centerScreen, tile->totalExtrusionPx});
            TactileDiplomacyRenderer::drawTradeRouteSupplyLines(target, bounds, projector, tops, routes,
                                                               frame.anchor());
            drawCaravans(target, frame, routes, more);
        }
        if (!siphons.empty()) more.drawSiphonDrainBeams(target, frame, siphons);
        more.drawStrideBreadcrumbTrail(target, frame);
        more.drawHexShockwaves(target, frame);
        more.drawBeamRays(target, frame);
        drawBlasts(target, frame, more);
        more.drawParabolicProjectiles(target, frame);
        if (avatar) more.drawLowPoly3DAvatar(target, *avatar);
        more.drawWorldSpaceFloaters(target, frame);
    };

    if (redraw && lively) {
        // The boxes the animation left and the boxes it holds now, each laid back to the base map and drawn again.
        // Boxes given alone are drawn as they are: grown together they could take in more than was asked.
        std::vector<RasterRows> rows = redraw->previous;
        if (!redraw->previousOnly) rows.insert(rows.end(), lively->begin(), lively->end());
        for (RasterRows& r : rows) r = clearOf(r, wholeRatio, imageSize, flags);
        result.redrawnRows = redraw->previousOnly ? std::move(rows) : merged(rows);
        for (const RasterRows& r : result.redrawnRows) {
            redraw->restoreBaseMap(r);
            const auto drawBox = [&](const std::vector<std::size_t>* only) {
                drawInBox(painter, wholeRatio, r, [&](QPainter& part, const RasterRows& box) {
                    drawTiles(part, &box, false, only);
                    drawPasses(part);
                });
            };
            if (!kept.key) {
                drawBox(nullptr);
                continue;
            }
            const std::optional<std::vector<std::size_t>> moving = fromSnapshot(painter, r, kept, drawKey, [&](const RasterRows& box) {
                std::vector<std::size_t> moves = movingIn(box);
                std::vector<std::size_t> still;
                for (std::size_t i = 0, m = 0; i < sorted.size(); ++i) {
                    if (m < moves.size() && moves[m] == i) {
                        ++m;
                        continue;
                    }
                    if (tileMeets(&box, i)) still.push_back(i);
                }
                drawInBox(painter, wholeRatio, box, [&](QPainter& part, const RasterRows& within) {
                    BoardRaster canvas(part);
                    drawGroundLayer(canvas, groundIn(within));
                    TileDrawContext context = tileContext;
                    for (const std::size_t i : still) drawProjectedHexTile(canvas, *sorted[i], context, badges[i]);
                });
                return moves;
            });
            drawBox(moving ? &*moving : nullptr);
        }
    } else {
        if (redraw) {
            const int height = painter.device() ? painter.device()->height() : 0;
            redraw->restoreBaseMap({0, height});
            result.redrawnRows = {{0, height}};
        }
        if (bandRatio == 0) {
            drawTiles(painter, nullptr, false);
        } else {
            const int count = bands == automaticBands ? bandsFor(imageHeight) : bands;
            drawInBands(painter, bandRatio, std::max(count, 1), flags,
                        [&](QPainter& band, const RasterRows& rows) { drawTiles(band, &rows, true); });
        }
        drawPasses(painter);
    }
    // Nothing on screen moves by itself (the routes lie off it): no frame is needed until something changes.
    if (ambient && lively && !movesOnScreen) ambient = false;
    if (ambient) result.ambientRows = lively;

    result.hasAmbientAnimation = ambient;
    return result;
}

}  // namespace HexBoardRenderer

}  // namespace tessavo

