/*
 * Holds the camera of a pannable map and renders it in two stages: a base map of tiles or styled
 * ground, kept in its own image, and a board drawn over it by a replaceable painter. Camera moves,
 * whether set at once, animated or made by the user, end in showCamera(), which marks the base map
 * stale. The redraw requests set flags of rising cost and schedule a frame, and updatePolish()
 * later reads those flags to do the least drawing that is enough. Begin and end signals for region
 * changes bracket each move, so one move is closed before another is opened.
 */
#include "Views/Map/MapSurface.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Scheduler.h"
#include "Services/DesignSystem/TessavoPalette.h"

namespace tessavo {

namespace {

double easeInOut(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }

// The centre moves along a straight line in Mercator space, not in degrees, and wrappedDelta()
// supplies the horizontal step between the two longitudes.
MapCamera interpolate(const MapCamera& a, const MapCamera& b, double t) {
    const double ax = mercator::x(a.centerCoordinate.longitude), ay = mercator::y(a.centerCoordinate.latitude);
    const double dx = mercator::wrappedDelta(mercator::x(b.centerCoordinate.longitude), ax);
    const double dy = mercator::y(b.centerCoordinate.latitude) - ay;
    // fmod leaves a value between -360 and 360, which the two corrections fold into the shorter
    // turn. From 350 to 10 the difference is -340, which becomes +20, so the map turns through
    // north and not back through south.
    double turn = std::fmod(b.heading - a.heading, 360);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    MapCamera c;
    c.centerCoordinate = {mercator::latitude(ay + dy * t), mercator::longitude(ax + dx * t)};
    // Distance changes by equal ratios, so zooming looks even: from 1000 to 4000 the halfway value
    // is 2000, not 2500. Both distances must be above zero for the ratio and the power to make
    // sense.
    c.distance = a.distance * std::pow(b.distance / a.distance, t);
    c.pitch = a.pitch + (b.pitch - a.pitch) * t;
    c.heading = a.heading + turn * t;
    return c.clamped();
}

}  // namespace

MapSurface::MapSurface(QQuickItem* parent) : QQuickPaintedItem(parent), gestures_(Scheduler::system()) {
    setFlag(ItemHasContents, true);
    // Every pixel is drawn, and the texture is updated in place where the frame changed.
    setOpaquePainting(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setActiveFocusOnTab(true);
    // Later targets are clamped before they are compared with displayed_, so the starting value
    // has to be clamped as well for equality to mean no change.
    displayed_ = displayed_.clamped();
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    inheritedDark_ = window.lightnessF() < 0.5;
    // The styled ground: the theme's canvas with its subtle border colour for the grid.
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor ground = TessavoPalette::token(PaletteToken::canvasBackground, scheme);
        const QColor border = TessavoPalette::token(PaletteToken::subtleBorder, scheme);
        // The border is blended by hand into an opaque grid colour, with its alpha strengthened by
        // 1.6. An alpha of 0.1 gives 0.16, that is 84% ground and 16% border.
        const double a = border.alphaF() * 1.6;
        const QColor grid = QColor::fromRgbF(ground.redF() * (1 - a) + border.redF() * a,
                                             ground.greenF() * (1 - a) + border.greenF() * a,
                                             ground.blueF() * (1 - a) + border.blueF() * a);
        (scheme == ColorScheme::light ? lightGround_ : darkGround_) = ground;
        (scheme == ColorScheme::light ? lightGrid_ : darkGrid_) = grid;
    }
    // Creates the timers through the same path as a later replacement; no animation exists yet, so
    // nothing is finished here.
    setScheduler(Scheduler::system());
    setTileLayer(MapTileLayer::shared());
    connect(this, &QQuickItem::visibleChanged, this, &MapSurface::boardVisibilityMayHaveChanged);
    connect(this, &QQuickItem::opacityChanged, this, &MapSurface::boardVisibilityMayHaveChanged);
    connect(this, &MapSurface::styleChanged, this, &MapSurface::invalidateBaseMap);
}

MapSurface::~MapSurface() = default;

// Accepts null, which leaves the map with its styled ground. The old layer is disconnected first,
// or its arriving tiles would go on invalidating this map.
void MapSurface::setTileLayer(MapTileLayer* layer) {
    if (tileLayer_ == layer) return;
    if (tileLayer_) disconnect(tileLayer_, nullptr, this, nullptr);
    tileLayer_ = layer;
    if (tileLayer_) {
        connect(tileLayer_, &MapTileLayer::tileArrived, this, &MapSurface::invalidateBaseMap);
        connect(tileLayer_, &MapTileLayer::sourceChanged, this, [this] {
            emit attributionChanged();
            invalidateBaseMap();
        });
    }
    emit attributionChanged();
    invalidateBaseMap();
}

void MapSurface::setScheduler(std::shared_ptr<Scheduler> scheduler) {
    // The start time of a running animation was read from the old scheduler's clock and means
    // nothing on the new one, so the animation jumps to its end while the old timer can still be
    // stopped.
    finishAnimation(true);
    scheduler_ = std::move(scheduler);
    gestures_.setScheduler(scheduler_);
    animationTimer_ = scheduler_->makeTimer([this] { stepAnimation(); });
    wheelTimer_ = scheduler_->makeTimer([this] { endUserChange(); });
}

// Only the board is marked stale, so the base map image is reused. With a null painter the frame
// is the base map alone.
void MapSurface::setBoardPainter(MapBoardPainter* painter) {
    boardPainter_ = painter;
    requestRedraw();
}

double MapSurface::now() const { return scheduler_->monotonicSeconds(); }

// While an animation runs this is its destination, not what is on screen; projection() uses
// displayed_ for the latter.
MapCamera MapSurface::camera() const { return animation_ ? animation_->to : displayed_; }

void MapSurface::setCamera(const MapCamera& camera, bool animated) {
    setCamera(camera, animated, animationSeconds);
}

// Both region signals are sent even when the target equals what is shown. An animation already
// under way or a user change sends its end signal before the new regionWillChange, so listeners
// see the pairs in order.
void MapSurface::setCamera(const MapCamera& requested, bool animated, double seconds) {
    const MapCamera target = requested.clamped();
    // A move already under way ends where it stands; the new one starts from there.
    finishAnimation(false);
    if (userChangeActive_) endUserChange();
    emit regionWillChange(animated);
    if (!animated || seconds <= 0 || target == displayed_) {
        showCamera(target);
        emit regionDidChange(animated);
        return;
    }
    animation_ = Animation{displayed_, target, now(), seconds};
    animationTimer_->start(frameInterval, true);
}

// Distance, pitch and heading come from camera(), so a call during an animation keeps the values
// it was heading for, while the new move starts from the camera on screen.
void MapSurface::setCenter(const LocationCoordinate2D& center, bool animated) {
    MapCamera next = camera();
    next.centerCoordinate = center;
    setCamera(next, animated);
}

// Progress comes from the clock and not from a count of ticks, so late ticks skip ahead and do not
// lengthen the move. With a duration of 0.4 and 0.1 elapsed, t is 0.25 and the eased progress
// 0.0625.
void MapSurface::stepAnimation() {
    if (!animation_) return;
    const double t = (now() - animation_->start) / animation_->duration;
    if (t >= 1) {
        // Showing the stored target itself avoids ending on a rounded interpolation.
        finishAnimation(true);
        return;
    }
    showCamera(interpolate(animation_->from, animation_->to, easeInOut(std::max(t, 0.0))));
}

void MapSurface::finishAnimation(bool jumpToEnd) {
    if (!animation_) return;
    const MapCamera end = animation_->to;
    // The animation is cleared before any signal goes out, so a listener that calls camera() or
    // starts another move no longer finds the old one.
    animation_.reset();
    if (animationTimer_) animationTimer_->stop();
    if (jumpToEnd) showCamera(end);
    emit regionDidChange(true);
}

void MapSurface::showCamera(const MapCamera& camera) {
    // Clamping comes before the comparison, so a request beyond the limits that lands on the
    // camera already shown sends no signals and costs no redraw.
    const MapCamera next = camera.clamped();
    if (next == displayed_) return;
    displayed_ = next;
    emit cameraChanged();
    emit visibleRegionChanged();
    invalidateBaseMap();
}

// May be called for every step of a gesture: the first call stops an animation where it stands and
// announces the change, and later calls do nothing until endUserChange().
void MapSurface::beginUserChange() {
    finishAnimation(false);
    if (userChangeActive_) return;
    userChangeActive_ = true;
    emit regionWillChange(false);
}

void MapSurface::endUserChange() {
    // Stopping the timer keeps a pending wheel timeout from closing a user change that begins
    // later.
    if (wheelTimer_) wheelTimer_->stop();
    if (!userChangeActive_) return;
    userChangeActive_ = false;
    emit regionDidChange(false);
}

MapProjection MapSurface::projection() const { return MapProjection(displayed_, size()); }

// Gives the point's position in absolute Mercator units, the centre plus the offset from it, or
// nothing when the projection finds no ground at that point.
std::optional<QPointF> MapSurface::groundUnder(const MapCamera& camera, const QPointF& point) const {
    const MapProjection view(camera, size());
    const auto offset = view.mercatorOffsetFor(point);
    if (!offset) return std::nullopt;
    return QPointF(view.centerMercatorX() + offset->x(), view.centerMercatorY() + offset->y());
}

// Moves the centre so that the Mercator position anchor falls under point, which pairs with
// groundUnder(): take the anchor with the old camera, then pass the zoomed or turned one here.
// Since centre plus offset must equal anchor, an anchor x of 500 with an offset of 120 puts the
// centre at 380. A point without ground returns the camera as it came.
MapCamera MapSurface::cameraKeeping(const MapCamera& camera, const QPointF& anchor, const QPointF& point) const {
    const MapProjection view(camera, size());
    const auto offset = view.mercatorOffsetFor(point);
    if (!offset) return camera;
    MapCamera moved = camera;
    // The centre cannot leave the world vertically, so near its top or bottom edge the anchor may
    // slide away from the point.
    const double y = std::clamp(anchor.y() - offset->y(), -mercator::halfWorld, mercator::halfWorld);
    moved.centerCoordinate = {mercator::latitude(y), mercator::longitude(anchor.x() - offset->x())};
    return moved.clamped();
}

void MapSurface::setAppearance(MapAppearance appearance) {
    if (appearance_ == appearance) return;
    const bool wasDark = isDark();
    appearance_ = appearance;
    // Listeners hear only of a change in the resulting darkness. Going from inherited to dark
    // while the inherited value is already dark sends nothing.
    if (wasDark != isDark()) emit appearanceChanged();
    invalidateBaseMap();
}

void MapSurface::setInheritedDark(bool dark) {
    if (inheritedDark_ == dark) return;
    inheritedDark_ = dark;
    emit appearanceChanged();
    invalidateBaseMap();
}

bool MapSurface::isDark() const {
    return appearance_ == MapAppearance::inherited ? inheritedDark_ : appearance_ == MapAppearance::dark;
}

void MapSurface::setScrollEnabled(bool enabled) {
    if (scrollEnabled_ == enabled) return;
    scrollEnabled_ = enabled;
    emit scrollEnabledChanged();
}

QString MapSurface::attribution() const { return tileLayer_ ? tileLayer_->source().attribution : QString(); }
QString MapSurface::attributionLink() const {
    return tileLayer_ ? tileLayer_->source().attributionLink : QString();
}

// The base map stays valid; the next frame copies it and draws the whole board over it.
void MapSurface::requestRedraw() {
    boardStale_ = true;
    scheduleFrame();
}

// The cheapest request: if no stale flag is set as well, updatePolish() may redraw just the rows
// that hold the ambient animation.
void MapSurface::requestAmbientRedraw() {
    ambientDue_ = true;
    scheduleFrame();
}

void MapSurface::scheduleFrame() {
    polish();
    // Marked for the scene graph now, so that the frame that polishes the item also takes its pixels: the first
    // mark made while the window polishes would ask it for one more frame, with nothing new to show.
    QQuickItem::update();
}

// The board is marked too, because it is drawn over the base map pixels and has to be laid on the
// new ones.
void MapSurface::invalidateBaseMap() {
    baseMapStale_ = true;
    requestRedraw();
}

bool MapSurface::isBoardVisible() const {
    QQuickWindow* win = window();
    if (!win || !isVisible()) return false;
    double opacity = 1;
    // isVisible() already takes the parents into account but opacity() does not, so the chain is
    // multiplied up: 0.1 inside a parent of 0.05 gives 0.005 and counts as hidden.
    for (const QQuickItem* item = this; item; item = item->parentItem()) opacity *= item->opacity();
    if (opacity <= 0.01) return false;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
    if (!win->isVisible() || (win->windowStates() & Qt::WindowMinimized) ||
        win->visibility() == QWindow::Minimized || win->visibility() == QWindow::Hidden)
        return false;
    return win->isExposed();
}

void MapSurface::renderBaseMap(QImage& target, const MapProjection& view) {
    const bool dark = isDark();
    const BaseMapStyle style = dark ? BaseMapStyle{darkGround_, darkGrid_} : BaseMapStyle{lightGround_, lightGrid_};
    // A disabled source is treated like no layer at all, and the style's ground and grid are then
    // what is left to draw.
    MapTileLayer* tiles = tileLayer_ && tileLayer_->source().isEnabled() ? tileLayer_.data() : nullptr;
    if (tiles) tiles->beginFrame(dark);
    const bool drewTile = baseMap_.render(target, view, tiles, style, MapTileSource::maximumZoom);
    if (tiles) tiles->endFrame();
    // Attribution follows whether a tile was really drawn in this pass, not whether a layer is
    // set, and is announced only when that flips.
    if (drewTile != attributionShown_) {
        attributionShown_ = drewTile;
        emit attributionShownChanged();
    }
}

// Draws a whole frame straight into the caller's image, whose pixel ratio sets the logical view:
// 800 by 600 pixels at ratio 2 is a view of 400 by 300. It also replaces the hit shapes and
// ambient state that updatePolish() keeps.
void MapSurface::renderFrame(QImage& target) {
    const MapProjection view(displayed_, QSizeF(target.width(), target.height()) / target.devicePixelRatio());
    renderBaseMap(target, view);
    if (boardPainter_) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        MapBoardFrame frame = boardPainter_->paint(painter, QRectF(QPointF(0, 0), view.viewSize()), view);
        cachedHitShapes_ = std::move(frame.hitShapes);
        lastFrameHadAmbientAnimation_ = frame.hasAmbientAnimation;
        ambientRows_ = frame.ambientRows;
    }
}

// Brings frame_ up to date in steps that depend on each other: size the images, refresh the base
// map, choose between a whole and a partial redraw, paint the board, then mark the changed areas
// for the window.
void MapSurface::updatePolish() {
    QQuickWindow* win = window();
    const double ratio = win ? win->effectiveDevicePixelRatio() : 1;
    const QSize pixels = (size() * ratio).toSize();
    // The flags stay set on this return, so the first frame with a real size still draws.
    if (pixels.isEmpty()) return;
    if (frame_.size() != pixels || frame_.devicePixelRatio() != ratio) {
        for (QImage* image : {&frame_, &baseImage_, &bandFrame_}) {
            *image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image->setDevicePixelRatio(ratio);
        }
        // The new images hold undefined pixels, so both stages must fill them before anything is
        // shown.
        baseMapStale_ = boardStale_ = true;
    }
    if (!baseMapStale_ && !boardStale_ && !ambientDue_) return;
    const MapProjection view(displayed_, QSizeF(pixels) / ratio);
    if (baseMapStale_) renderBaseMap(baseImage_, view);

    const int height = pixels.height(), wide = pixels.width();
    // Returns a function that wipes the board from given rows by copying base map pixels back. The
    // raw copy relies on all three images sharing one size and a four-byte pixel format.
    const auto restoreBaseMapIn = [&](QImage& image) {
        return [&image, this](const RasterRows& rows) {
            const QRect box = boxIn(rows, image.size());
            for (int y = box.top(); y <= box.bottom(); ++y)
                std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y)) + box.left(),
                            reinterpret_cast<const QRgb*>(baseImage_.constScanLine(y)) + box.left(),
                            sizeof(QRgb) * std::size_t(box.width()));
        };
    };
    // Only the ambient animation moved and the last frame said which rows it held: the board redraws those and
    // the rows it moved into, over the base map there (a whole device pixel ratio keeps them whole logical rows).
    const bool someRows = !baseMapStale_ && !boardStale_ && ambientRows_ && boardPainter_ &&
                          std::abs(ratio - std::round(ratio)) < 1e-9;
    // Home bases' pulsing bands on a board that otherwise keeps still or moves in some rows: the board is drawn
    // once with the bands at level 0 and once at 1, and the window blends the two over the bands alone at the
    // pulse's level; the rows that move anyway are drawn with the bands as they stand. While the camera moves,
    // each frame is drawn whole.
    const bool hadLayer = bandLayer_;
    // The two-level layer needs what an earlier frame reported. A whole frame supplies the ambient
    // rows and the pulse, and the next frame that only moves in some rows builds the layer.
    const bool buildBands = someRows && !bandLayer_ && bandPulse_;
    // A whole redraw paints the bands into frame_ with no level held, so blending a second image
    // over it would no longer fit.
    if (!someRows) bandLayer_ = false;
    // Cleared before painting, so that a request made by the painter or by a listener during this
    // frame survives for the next one.
    baseMapStale_ = boardStale_ = ambientDue_ = false;
    std::vector<RasterRows> redrawn{{0, height}};
    if (!boardPainter_) {
        restoreBaseMapIn(frame_)({0, height});
        ambientRows_.reset();
        bandPulse_.reset();
    } else {
        const QRectF bounds(QPointF(0, 0), view.viewSize());
        // Paints the board into one image with the bands held as told. Without rows it restores
        // the whole base map and reports the full height as redrawn; with rows the painter gets
        // the restoring function and redraws only there.
        const auto draw = [&](QImage& image, std::optional<HeldBands> held, const std::vector<RasterRows>* rows,
                              bool previousOnly = false) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            boardPainter_->holdBands(held);
            if (rows)
                return boardPainter_->paintRows(painter, bounds, view,
                                                MapBoardRowsRedraw{*rows, restoreBaseMapIn(image), previousOnly});
            restoreBaseMapIn(image)({0, height});
            MapBoardFrame whole = boardPainter_->paint(painter, bounds, view);
            whole.redrawnRows = redrawn;
            return whole;
        };
        // Kept in a local because the partial redraw reads these rows while ambientRows_ waits for
        // the new ones. It holds a value whenever someRows is true.
        const std::optional<std::vector<RasterRows>> previous = std::move(ambientRows_);
        MapBoardFrame frame;
        if (buildBands) {
            frame = draw(frame_, HeldBands{0.0}, nullptr);
            // Only this first pass shows whether the layer is still possible. If not, frame_ has
            // its bands fixed at level 0 and must be drawn again with nothing held.
            if (frame.bandPulse && frame.ambientRows) {
                draw(bandFrame_, HeldBands{1.0}, nullptr);
                if (!frame.ambientRows->empty()) draw(frame_, HeldBands{}, &*frame.ambientRows, true);
                bandLayer_ = true;
            } else {
                frame = draw(frame_, std::nullopt, nullptr);
            }
        } else {
            frame = draw(frame_, bandLayer_ ? std::optional(HeldBands{}) : std::nullopt, someRows ? &*previous : nullptr);
            // What the animation left goes back to the two levels.
            if (bandLayer_ && frame.ambientRows) {
                // If the animation moves from rows 100–140 to 120–160, rows 100–120 are redrawn
                // but no longer ambient. They still show the bands at the moment's level, so they
                // are drawn again at 0 in frame_ and at 1 in bandFrame_ for the blend to work
                // there.
                const std::vector<RasterRows> left = rowsOutside(frame.redrawnRows, *frame.ambientRows);
                if (!left.empty()) {
                    draw(frame_, HeldBands{0.0}, &left, true);
                    draw(bandFrame_, HeldBands{1.0}, &left, true);
                }
            }
        }
        // The hold lasts in the painter until it is replaced, and renderFrame() paints without
        // setting one.
        boardPainter_->holdBands(std::nullopt);
        redrawn = std::move(frame.redrawnRows);
        cachedHitShapes_ = std::move(frame.hitShapes);
        lastFrameHadAmbientAnimation_ = frame.hasAmbientAnimation;
        ambientRows_ = std::move(frame.ambientRows);
        bandPulse_ = frame.bandPulse;
        // The layer lasts only while the painter reports both a pulse and ambient rows, which also
        // makes the dereference of ambientRows_ below valid.
        bandLayer_ = bandLayer_ && bandPulse_ && ambientRows_;
    }
    if (bandLayer_) {
        // A layer built in this frame is examined over the full height; an existing one only where
        // rows were redrawn.
        findBandPatches(hadLayer ? redrawn : std::vector<RasterRows>{{0, height}}, *ambientRows_);
    } else {
        bandBlocks_.clear();
    }
    lastRedrawnRows_ = redrawn;
    frameUnshown_ = true;
    // Appended, not replaced, so rows from an earlier frame that has not been shown yet are not
    // lost.
    rowsToShow_.insert(rowsToShow_.end(), redrawn.begin(), redrawn.end());
    ++framesRendered_;
    emit frameRendered();
    // Only the boxes drawn again.
    for (const RasterRows& rows : redrawn) {
        // Device rows are rounded outwards to logical units so that no changed pixel is left out:
        // at ratio 1.5, rows 101 to 203 become 67 to 136.
        const int top = int(std::floor(rows.begin / ratio)), bottom = int(std::ceil(rows.end / ratio));
        const int left = int(std::floor(std::max(rows.left, 0) / ratio));
        // Rows reaching the right edge go one unit past the item's width, which covers a
        // fractional last column.
        const int right = rows.right >= wide ? int(std::ceil(width())) + 1 : int(std::ceil(rows.right / ratio));
        if (bottom > top && right > left) update(QRect(left, top, right - left, bottom - top));
    }
    // The patches change with the pulse even where frame_ did not, so they need their own updates.
    if (bandLayer_)
        for (const BandBlock& block : bandBlocks_)
            for (const QRect& patch : block.patches) update(QRectF(QPointF(patch.topLeft()) / ratio, QSizeF(patch.size()) / ratio).toAlignedRect());
}

void MapSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move of the item changes neither the visible region nor the pixels, so only a new
    // size invalidates.
    if (newGeometry.size() != oldGeometry.size()) {
        invalidateBaseMap();
        emit visibleRegionChanged();
    }
}

void MapSurface::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The window is null when the item leaves its scene; watchWindow() then just lets go of
        // the old one.
        watchWindow(value.window);
        emit boardVisibilityMayHaveChanged();
        invalidateBaseMap();
    }
}

// The old window's filter and connections are removed first, or it would go on reporting
// visibility for an item it no longer shows.
void MapSurface::watchWindow(QQuickWindow* win) {
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
        disconnect(watchedWindow_, nullptr, this, nullptr);
    }
    watchedWindow_ = win;
    if (!win) return;
    win->installEventFilter(this);
    connect(win, &QWindow::visibilityChanged, this, &MapSurface::boardVisibilityMayHaveChanged);
    connect(win, &QWindow::windowStateChanged, this, &MapSurface::boardVisibilityMayHaveChanged);
}

// Exposure arrives as an event and not as a signal, hence the filter. The event is only observed
// and passes on to the base class.
bool MapSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Expose) emit boardVisibilityMayHaveChanged();
    return QQuickPaintedItem::eventFilter(watched, event);
}

void MapSurface::setCamera(double latitude, double longitude, double distance, double pitch, double heading,
                           bool animated) {
    setCamera(MapCamera{{latitude, longitude}, distance, pitch, heading}, animated);
}

QPointF MapSurface::pointFor(double latitude, double longitude) const {
    return pointFor(LocationCoordinate2D{latitude, longitude});
}

// Where no coordinate lies under the point, the map holds only "valid" as false, so callers must
// check it before reading latitude or longitude.
QVariantMap MapSurface::coordinateFor(double x, double y) const {
    const auto coordinate = coordinateFor(QPointF(x, y));
    if (!coordinate) return {{QStringLiteral("valid"), false}};
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("latitude"), coordinate->latitude},
            {QStringLiteral("longitude"), coordinate->longitude}};
}

}  // namespace tessavo
