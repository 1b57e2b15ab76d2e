#include "Views/Map/HexBoardRenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Map/BoardRaster.h"
#include "Views/Map/FrameThreads.h"
#include "Views/Map/HexBoardFrameCache.h"
#include "Views/Map/HexBoardRasterViews.h"
#include "Views/Map/MapProjector.h"
#include "Views/Map/RasterRowBand.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

namespace tessavo {

namespace HexBoardRenderer {

namespace {

// The frame as the later passes see it.
class FrameContext final : public HexBoardFrameContext {
public:
    FrameContext(const QRectF& bounds, const MapProjector& projector, MapCoordinatorHost& viewModel,
                 const DioramaAnimationEngine& animation, const TileMap& tileMap,
                 const std::vector<const ProjectedTile*>& sorted)
        : bounds_(bounds), projector_(projector), viewModel_(viewModel), animation_(animation), tileMap_(tileMap),
          sorted_(sorted), anchor_(viewModel.anchorCoordinate()) {}

    const LocationCoordinate2D& anchor() const { return anchor_; }

    QRectF bounds() const override { return bounds_; }
    const MapProjector& projector() const override { return projector_; }
    MapCoordinatorHost& viewModel() const override { return viewModel_; }
    const DioramaAnimationEngine& animationEngine() const override { return animation_; }

    QPointF resolveTopCenter(const HexCoordinate& coordinate) const override {
        if (const ProjectedTile* tile = projectedTile(coordinate)) return tile->topCenter();
        return projector_.pointFor(coordinate.centerCoordinate(anchor_, 0, 0));
    }

    HexTopPolygon resolveHexPolygon(const HexCoordinate& coordinate) const override {
        HexTopPolygon top;
        if (const ProjectedTile* tile = projectedTile(coordinate)) {
            top.topOuter = tile->outerBase.raised(tile->lift());
            top.center = tile->topCenter();
            top.radiusPx = tile->radiusPx;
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

// Those of `boxes` that do not lie wholly within one of `within`.
std::vector<RasterRows> outside(const std::vector<RasterRows>& boxes, const std::vector<RasterRows>& within) {
    std::vector<RasterRows> out;
    for (const RasterRows& r : boxes)
        if (std::none_of(within.begin(), within.end(), [&](const RasterRows& w) {
                return w.begin <= r.begin && r.end <= w.end && w.left <= r.left && r.right <= w.right;
            }))
            out.push_back(r);
    return out;
}

// A home base's band holds still at a fixed level.
bool holdsTopOfInterest(const ProjectedTile& tile, bool bandsHeld = false) {
    const PreparedHexRenderEntry& e = *tile.entry;
    if (e.isRangedSource || e.isRangedTarget || e.isCommandSource || e.isSlingshotTarget || e.isQuickPourEligible ||
        e.neighborIndicator)
        return true;
    return e.isOwned && tile.radiusPx >= 18 &&
           (e.tile.improvement || (e.tile.isHomeBase && !bandsHeld) || e.tile.isUnderSiege);
}

// Where and how the avatar stands this frame, if it is on screen.
std::optional<AvatarPlacement> avatarPlacement(const FrameContext& frame) {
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
    const std::vector<const ProjectedTile*>& sorted = frame.projectedTiles();
    double radius = sorted.empty() ? 34 : sorted.front()->radiusPx;
    if (const ProjectedTile* tile = frame.projectedTile(hex)) {
        at.ry() -= tile->totalExtrusionPx;
        radius = tile->radiusPx;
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

// One call of drawBoard: what it reads, what it works out before drawing, and its passes in painter's order.
class BoardFrame {
public:
    BoardFrame(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
               const std::vector<PreparedHexRenderEntry>& entries, MapCoordinatorHost& viewModel,
               const DioramaAnimationEngine& animation, HexBoardDecorations* decorations, int bands,
               const MapBoardRowsRedraw* redraw, std::optional<HeldBands> heldBands, FrameCache& cache)
        : painter_(painter), bounds_(bounds), projector_(projector), entries_(entries), viewModel_(viewModel),
          animation_(animation), decorations_(decorations), more_(decorations ? *decorations : none_), bands_(bands),
          redraw_(redraw), heldBands_(heldBands), kept_(cache) {}

    MapBoardFrame draw() {
        project();
        readFrameState();
        prepareTilePass();
        readOverlayState();
        findLivelyRows();
        if (redraw_ && lively_)
            redrawBoxes();
        else
            drawWhole();
        // Nothing on screen moves by itself (the routes lie off it): no frame is needed until something changes.
        if (ambient_ && lively_ && !movesOnScreen_) ambient_ = false;
        if (ambient_) result_.ambientRows = lively_;
        result_.hasAmbientAnimation = ambient_;
        return std::move(result_);
    }

private:
    // ---- The passes, in painter's order ---------------------------------------------------------------------

    // The ground under the tiles: all of it, or the shapes that may lay ink in `rows` (device pixels).
    void drawGround(BoardRaster& canvas, const RasterRows* rows) const {
        if (rows && wholeRatio_ != 0)
            drawGroundLayer(canvas, groundIn(*rows));
        else
            drawGroundLayer(canvas, kept_.ground);
    }

    // The tiles in painter's order: those that meet `rows` (the band or the box being drawn, if any).
    void drawTiles(BoardRaster& canvas, const TileDrawContext& context, const RasterRows* rows) const {
        const std::vector<const ProjectedTile*>& sorted = kept_.sorted;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (tileMeets(rows, i)) drawProjectedHexTile(canvas, *sorted[i], context, drawing_->badges[i]);
    }

    // The passes over the tiles.
    void drawOverTiles(QPainter& target) const {
        more_.drawNeighborAndQuickPourOverlays(target, *frame_);
        more_.drawParabolicTacticalArrows(target, *frame_);
        if (ranged_) more_.drawRangedTargetingOverlay(target, *frame_, *ranged_);
        if (!routes_->empty()) drawTradeRoutes(target);
        if (!siphons_.empty()) more_.drawSiphonDrainBeams(target, *frame_, siphons_);
        more_.drawStrideBreadcrumbTrail(target, *frame_);
        more_.drawCombatEffects(target, *frame_);
        if (avatar_) more_.drawLowPoly3DAvatar(target, *avatar_);
        more_.drawWorldSpaceFloaters(target, *frame_);
    }

    void drawTradeRoutes(QPainter& target) const {
        TactileDiplomacyRenderer::drawTradeRouteSupplyLines(target, bounds_, projector_, kept_.tileMap, *routes_,
                                                           frame_->anchor());
        more_.drawTradeCaravans(target, *frame_, *routes_);
    }

    // The ground and the tiles: `rows` is the band (clipped to it) or the box (a view of just it) being drawn, if any.
    void drawGroundAndTiles(QPainter& target, const RasterRows* rows, bool clipped) const {
        TileDrawContext context = tileContext_;
        context.band = clipped ? rows : nullptr;
        BoardRaster canvas(target);
        drawGround(canvas, rows);
        drawTiles(canvas, context, rows);
    }

    // ---- The whole frame, or the boxes the ambient animation moved in ---------------------------------------

    void drawWhole() {
        if (redraw_) {
            const int height = painter_.device() ? painter_.device()->height() : 0;
            redraw_->restoreBaseMap({0, height});
            result_.redrawnRows = {{0, height}};
        }
        if (bandRatio_ == 0) {
            drawGroundAndTiles(painter_, nullptr, false);
        } else {
            const int count = bands_ == automaticBands ? bandsFor(imageSize_.height()) : bands_;
            drawInBands(painter_, bandRatio_, std::max(count, 1), drawing_->flags,
                        [&](QPainter& band, const RasterRows& rows) { drawGroundAndTiles(band, &rows, true); });
        }
        drawOverTiles(painter_);
    }

    // The boxes the animation left and the boxes it holds now, each laid back to the base map and drawn again.
    // Boxes given alone are drawn as they are: grown together they could take in more than was asked. What a caravan
    // or the avatar left or moved into is drawn in boxes of its own (grown into those, the tiles' boxes would change
    // with every frame, and the window could keep none of its pieces), over the tiles' boxes where it meets them:
    // each box is drawn whole.
    void redrawBoxes() {
        std::vector<RasterRows> rows = redraw_->previous;
        for (RasterRows& r : rows) r = clearOf(r, wholeRatio_, imageSize_, drawing_->flags);
        if (redraw_->previousOnly) {
            result_.redrawnRows = std::move(rows);
        } else {
            rows.insert(rows.end(), passing_.begin(), passing_.end());
            result_.redrawnRows = tileBoxes_;
            for (const RasterRows& r : merged(outside(rows, tileBoxes_))) result_.redrawnRows.push_back(r);
        }
        for (const RasterRows& r : result_.redrawnRows) {
            redraw_->restoreBaseMap(r);
            drawInBox(painter_, wholeRatio_, r, [&](QPainter& part, const RasterRows& box) {
                drawGroundAndTiles(part, &box, false);
                drawOverTiles(part);
            });
        }
    }

    // ---- What the frame works out before drawing ------------------------------------------------------------

    // The tiles on screen, their order, hit shapes and ground: those of the last frame while only the ambient
    // animation moved.
    void project() {
        // The projection reads the animation only through height springs, hover lifts and the hovered hex: while no
        // spring or lift runs, the tiles of the last frame stand where they stood.
        std::optional<FrameCache::Key> key;
        if (animation_.heightTweens().empty() && animation_.hoverLiftTweens().empty())
            key = FrameCache::Key{projector_.camera(), bounds_, projector_.pointFor(entries_.front().centerGPS),
                                  projector_.pointFor(entries_.back().centerGPS), entries_.data(), entries_.size(),
                                  kept_.generation, &animation_, animation_.activeCommandHoverCoord()};
        // Projecting and the hit shapes read only what no one writes during the frame: with bands, they are worked
        // out on the frame threads too. A redraw of some rows keeps to this thread: waking the frame threads 30
        // times a second for a few rows costs more than the work they would share.
        HexBoardRenderer::project(kept_, key, entries_, bounds_, projector_, extrusionFactor(projector_.camera().pitch),
                                  animation_, bands_ != 1 && !redraw_);
        // Copied only when the next frame may reuse them.
        if (kept_.key)
            result_.hitShapes = kept_.hitShapes;
        else
            result_.hitShapes = std::move(kept_.hitShapes);
    }

    // What the tile pass reads from the view model and the animation this frame.
    void readFrameState() {
        const std::vector<const ProjectedTile*>& sorted = kept_.sorted;
        routes_ = &viewModel_.worldReads().tradeRoutes();
        ranged_ = viewModel_.activeRangedTargeting();
        ambient_ = !routes_->empty() || ranged_.has_value() || !animation_.hoverLiftTweens().empty();
        tileContext_.showsResourceIcons =
            viewModel_.showsResourceIconsOnMap() && !viewModel_.isLocalPlayerStrideWalking();
        tileContext_.activeDragSourceHex = viewModel_.activeDragSourceHex();
        tileContext_.activeDragTargetHex = viewModel_.activeDragTargetHex();
        tileContext_.animation = &animation_;
        tileContext_.decorations = decorations_;
        tileContext_.bandLevel = heldBands_ ? heldBands_->level : std::nullopt;
        for (const ProjectedTile* tile : sorted) {
            if (!ambient_ && holdsTopOfInterest(*tile)) ambient_ = true;
            if (!result_.bandPulse && tile->entry->tile.isHomeBase && holdsTopOfInterest(*tile))
                result_.bandPulse = more_.homeBaseBandLevel(animation_.ambientPhase());
        }
    }

    // What the passes over the tiles read: the frame as they see it, the siphons and the avatar.
    void readOverlayState() {
        const std::vector<const ProjectedTile*>& sorted = kept_.sorted;
        frame_.emplace(bounds_, projector_, viewModel_, animation_, kept_.tileMap, sorted);
        for (const ProjectedTile* tile : sorted)
            if (tile->entry->isOwned && tile->entry->tile.improvement == RegionalImprovement::siphon)
                siphons_.push_back(tile->entry->tile);
        if (decorations_) avatar_ = avatarPlacement(*frame_);
        if (avatar_) ambient_ = true;
    }

    // The target's pixels, and the tile pass's inputs (sprites, tiles' reach and flags): kept while the tiles and
    // all the tile pass reads stand. With springs or effects running, some of that moves too (a popping
    // structure's reach).
    void prepareTilePass() {
        const double ratio = painter_.device() ? painter_.device()->devicePixelRatioF() : 1.0;
        const QTransform toDevice = painter_.deviceTransform();
        wholeRatio_ = bandableRatio(painter_);
        imageSize_ = wholeRatio_ != 0 ? static_cast<const QImage*>(painter_.device())->size() : QSize();
        bandRatio_ = bands_ == 1 ? 0 : wholeRatio_;
        drawKey_ = FrameCache::DrawKey{tileContext_.showsResourceIcons,
                                       tileContext_.activeDragSourceHex,
                                       tileContext_.activeDragTargetHex,
                                       tileContext_.bandLevel,
                                       decorations_,
                                       toDevice,
                                       ratio,
                                       wholeRatio_ != 0 && (bandRatio_ != 0 || ambient_ || redraw_)};
        drawing_ = &tilePassDrawing(kept_, drawKey_, tileContext_, !kept_.key || animation_.hasActiveTweens(),
                                    wholeRatio_ != 0);
        if (!drawing_->inkKnown) bandRatio_ = 0;
    }

    // The device box of `first`..`last` rows and `from`..`to` columns within the image, if any of it is.
    std::optional<RasterRows> inImage(int first, int last, int from, int to) const {
        if (last < 0 || first >= imageSize_.height() || to < 0 || from >= imageSize_.width()) return std::nullopt;
        return RasterRows{std::max(first, 0), std::min(last + 1, imageSize_.height()), std::max(from, 0),
                          std::min(to + 1, imageSize_.width())};
    }

    // Where the ambient animation lays ink this frame: the tops of the tiles that hold it, the moving caravans and
    // the avatar, unless something moves over the whole board (ranged aim, siphon beams, any tween or effect: the
    // frame after its last one must clear it everywhere).
    void findLivelyRows() {
        movesOnScreen_ = result_.bandPulse.has_value();
        if (wholeRatio_ == 0 || !drawing_->inkKnown || ranged_ || animation_.hasActiveTweens() || !siphons_.empty())
            return;
        const int imageHeight = imageSize_.height();
        std::vector<RasterRows> rows, passing;
        bool known = true;
        const auto addDevice = [&](const QRectF& points) {
            const QRectF device = drawKey_.toDevice.mapRect(points);
            if (!std::isfinite(device.top()) || !std::isfinite(device.bottom())) {
                known = false;
                return;
            }
            const auto clamped = [](double v, int size) { return int(std::clamp(v, -1.0, double(size))); };
            if (const auto box = inImage(clamped(std::floor(device.top()), imageHeight),
                                         clamped(std::ceil(device.bottom()), imageHeight),
                                         clamped(std::floor(device.left()), imageSize_.width()),
                                         clamped(std::ceil(device.right()), imageSize_.width())))
                passing.push_back(*box);
        };
        const std::vector<const ProjectedTile*>& sorted = kept_.sorted;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (!holdsTopOfInterest(*sorted[i], heldBands_.has_value())) continue;
            movesOnScreen_ = true;
            const QRect& ink = drawing_->tileRows[i];
            if (const auto box = inImage(ink.top(), ink.bottom(), ink.left(), ink.right())) rows.push_back(*box);
        }
        if (!routes_->empty()) {
            const std::optional<std::vector<QRectF>> trains = more_.movingTradeCaravansReach(*frame_, *routes_);
            if (!trains)
                known = false;
            else
                for (const QRectF& reach : *trains) {
                    movesOnScreen_ = true;
                    if (!reach.isEmpty()) addDevice(reach);
                }
        }
        if (avatar_ && known) {
            movesOnScreen_ = true;
            if (const auto reach = more_.lowPoly3DAvatarReach(*avatar_))
                addDevice(*reach);
            else
                known = false;
        }
        if (known) {
            for (RasterRows& r : rows) r = clearOf(r, wholeRatio_, imageSize_, drawing_->flags);
            for (RasterRows& r : passing) r = clearOf(r, wholeRatio_, imageSize_, drawing_->flags);
            tileBoxes_ = merged(rows);
            passing_ = merged(outside(passing, tileBoxes_));
            lively_ = tileBoxes_;
            lively_->insert(lively_->end(), passing_.begin(), passing_.end());
        }
    }

    // The ground's shapes that may lay ink in `rows` (device pixels): the others would lay none there.
    GroundLayer groundIn(const RasterRows& rows) const {
        GroundLayer kept;
        const auto meets = [&](QRectF points, double pad) {
            const QRectF device = drawKey_.toDevice.mapRect(points.adjusted(-pad, -pad, pad, pad));
            return !(device.bottom() + 2 < rows.begin) && !(device.top() - 2 >= rows.end) &&
                   !(device.right() + 2 < rows.left) && !(device.left() - 2 >= rows.right);
        };
        for (const GroundLayer::Fill& fill : kept_.ground.fills) {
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
        for (const GroundLayer::Lines& lines : kept_.ground.strokes) {
            GroundLayer::Lines part{{}, lines.width, lines.color};
            for (const QLineF& line : lines.lines)
                if (meets(QRectF(line.p1(), line.p2()).normalized(), lines.width)) part.lines.push_back(line);
            if (!part.lines.empty()) kept.strokes.push_back(std::move(part));
        }
        return kept;
    }

    bool tileMeets(const RasterRows* rows, std::size_t i) const {
        const std::vector<QRect>& tileRows = drawing_->tileRows;
        return !rows || tileRows.empty() ||
               rows->meets(tileRows[i].top(), tileRows[i].bottom(), tileRows[i].left(), tileRows[i].right());
    }

    QPainter& painter_;
    const QRectF& bounds_;
    const MapProjector& projector_;
    const std::vector<PreparedHexRenderEntry>& entries_;
    MapCoordinatorHost& viewModel_;
    const DioramaAnimationEngine& animation_;
    HexBoardDecorations* decorations_;
    HexBoardDecorations none_;
    HexBoardDecorations& more_;
    int bands_;
    const MapBoardRowsRedraw* redraw_;
    std::optional<HeldBands> heldBands_;
    FrameCache& kept_;

    MapBoardFrame result_;
    const std::vector<TradeRoute>* routes_ = nullptr;
    std::optional<RangedTargetingSession> ranged_;
    bool ambient_ = false;
    bool movesOnScreen_ = false;
    TileDrawContext tileContext_;
    std::optional<FrameContext> frame_;
    std::vector<HexTile> siphons_;
    std::optional<AvatarPlacement> avatar_;
    int wholeRatio_ = 0, bandRatio_ = 0;
    QSize imageSize_;
    FrameCache::DrawKey drawKey_;
    const FrameCache::Drawing* drawing_ = nullptr;
    std::optional<std::vector<RasterRows>> lively_;
    // The lively boxes of the tiles, and of the caravans and the avatar outside them.
    std::vector<RasterRows> tileBoxes_, passing_;
};

}  // namespace

int bandsFor(int deviceHeight) {
    const int threads = FrameThreads::threads();
    if (threads <= 1 || deviceHeight < 256) return 1;
    // A few bands a thread even out the uneven rows (the territory lies thick in some); each band walks every
    // tile, so not many more.
    return std::min(3 * threads, deviceHeight / 64);
}

MapBoardFrame drawBoard(QPainter& painter, const QRectF& bounds, const MapProjector& projector,
                        const std::vector<PreparedHexRenderEntry>& entries, MapCoordinatorHost& viewModel,
                        const DioramaAnimationEngine& animationEngine, HexBoardDecorations* decorations,
                        int bands, const MapBoardRowsRedraw* redraw, std::optional<HeldBands> heldBands,
                        FrameCache& cache) {
    if (bounds.width() <= 10 || bounds.height() <= 10 || entries.empty()) return {};
    return BoardFrame(painter, bounds, projector, entries, viewModel, animationEngine, decorations, bands, redraw,
                      heldBands, cache)
        .draw();
}

}  // namespace HexBoardRenderer

}  // namespace tessavo
