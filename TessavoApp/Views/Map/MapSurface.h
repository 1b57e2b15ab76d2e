#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/MapBoardPainter.h"
#include "Views/Map/MapGestures.h"
#include "Views/Map/MapProjection.h"
#include "Views/Map/MapTileLayer.h"
#include "Views/Map/MapViewControl.h"

namespace tessavo {

class Scheduler;
class Timer;

// The map of the main game view: a raster base map under a geographic camera, with the board drawn over it in
// the same frame. Each frame is drawn with QPainter into an image on the main thread (in the polish step, where
// the engine, the view model and the prepared board data live); the scene graph's paint step only copies the
// rows that changed into the item's texture, which is kept and updated in place. Painting the board in the
// scene graph's paint step instead would run on the render thread and force the board to copy its data, and a
// framebuffer target would draw through OpenGL, which on a software renderer is far slower for thousands of
// small antialiased shapes than the raster engine. On Qt Quick's software backend the frame goes to the window
// as horizontal strips, each a node of its own, and the boxes that change while the rest keeps still (those the
// ambient animation draws again, those where the map blends in the pulsing bands) as opaque pieces of their own
// over them, so that the window copies and sends on only what changed.
//
// Nothing is drawn while nothing changes. The base map is kept in an image of its own and drawn again only when
// the camera, the size, the style or the tiles at hand change. A frame asked for by the board's own ambient
// animation alone (a pulsing mark on a tile) redraws only the boxes that animation keeps to, over the kept base
// map there, when the last frame said which boxes those are.
//
// Input: the primary and secondary buttons go through one gesture machine (clicks, the slingshot, the press,
// the map pan) whose handler is the game's coordinator; the map follows the pointer while the map pan runs,
// scrolling is enabled (a change takes effect at the next move) and no press has taken the pointer. The wheel
// zooms about the pointer, Ctrl+wheel or a middle-button drag rotates, Shift+wheel or a vertical middle-button
// drag tilts; with focus, the arrow keys pan, Shift+arrows rotate and tilt, + and − zoom. Escape and focus loss
// cancel the game's gesture under way.
class MapSurface : public QQuickPaintedItem, public MapViewControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double latitude READ latitude NOTIFY cameraChanged)
    Q_PROPERTY(double longitude READ longitude NOTIFY cameraChanged)
    Q_PROPERTY(double distance READ distance NOTIFY cameraChanged)
    Q_PROPERTY(double pitch READ pitch NOTIFY cameraChanged)
    Q_PROPERTY(double heading READ heading NOTIFY cameraChanged)
    Q_PROPERTY(bool scrollEnabled READ isScrollEnabled WRITE setScrollEnabled NOTIFY scrollEnabledChanged)
    Q_PROPERTY(bool inheritedDark READ inheritedDark WRITE setInheritedDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor lightGroundColor MEMBER lightGround_ NOTIFY styleChanged)
    Q_PROPERTY(QColor lightGridColor MEMBER lightGrid_ NOTIFY styleChanged)
    Q_PROPERTY(QColor darkGroundColor MEMBER darkGround_ NOTIFY styleChanged)
    Q_PROPERTY(QColor darkGridColor MEMBER darkGrid_ NOTIFY styleChanged)
    Q_PROPERTY(QString attribution READ attribution NOTIFY attributionChanged)
    Q_PROPERTY(QString attributionLink READ attributionLink NOTIFY attributionChanged)
    // The last frame showed a map tile: the attribution belongs on the map while it does.
    Q_PROPERTY(bool attributionShown READ isAttributionShown NOTIFY attributionShownChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY frameRendered)

public:
    static constexpr double animationSeconds = 0.5;
    static constexpr double keyAnimationSeconds = 0.25;
    static constexpr double frameInterval = 1.0 / 60;
    static constexpr double wheelSettleSeconds = 0.3;
    // Zoom per wheel notch (120 eighths of a degree), in doublings; a touchpad's smaller deltas zoom in
    // proportion.
    static constexpr double wheelNotchDoublings = 0.25;

    explicit MapSurface(QQuickItem* parent = nullptr);
    ~MapSurface() override;

    // Collaborators; the defaults are the shared tile layer (none in tests) and the system scheduler.
    void setTileLayer(MapTileLayer* layer);
    void setScheduler(std::shared_ptr<Scheduler> scheduler);
    void setBoardPainter(MapBoardPainter* painter);
    const std::shared_ptr<Scheduler>& scheduler() const { return scheduler_; }
    // Receives the game's gestures; none drops them (the map still pans).
    void setGestureHandler(MapGestureHandler* handler) { gestures_.setHandler(handler); }

    // MapViewControl
    MapCamera camera() const override;
    void setCamera(const MapCamera& camera, bool animated) override;
    MapAppearance appearance() const override { return appearance_; }
    void setAppearance(MapAppearance appearance) override;
    bool isScrollEnabled() const override { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) override;
    void requestRedraw() override;
    void requestAmbientRedraw() override;
    bool isBoardVisible() const override;
    bool lastFrameHadAmbientAnimation() const override { return lastFrameHadAmbientAnimation_; }

    void setCamera(const MapCamera& camera, bool animated, double seconds);
    void setCenter(const LocationCoordinate2D& center, bool animated);
    // The camera on screen now (mid-animation included).
    const MapCamera& displayedCamera() const { return displayed_; }
    bool isAnimating() const { return animation_.has_value(); }
    // The projection of the camera on screen now.
    MapProjection projection() const;
    QPointF pointFor(const LocationCoordinate2D& coordinate) const { return projection().pointFor(coordinate); }
    std::optional<LocationCoordinate2D> coordinateFor(const QPointF& point) const {
        return projection().coordinateFor(point);
    }

    // Draws one whole frame (base map, then board) into `target`, whose device pixel ratio maps it onto the
    // item's points.
    void renderFrame(QImage& target);
    // The last frame drawn for the window and the device rows its last redraw covered.
    const QImage& frame() const { return frame_; }
    const std::vector<RasterRows>& lastRedrawnRows() const { return lastRedrawnRows_; }
    const std::vector<ProjectedHexHitShape>& cachedHitShapes() const { return cachedHitShapes_; }

    double latitude() const { return displayed_.centerCoordinate.latitude; }
    double longitude() const { return displayed_.centerCoordinate.longitude; }
    double distance() const { return displayed_.distance; }
    double pitch() const { return displayed_.pitch; }
    double heading() const { return displayed_.heading; }
    bool inheritedDark() const { return inheritedDark_; }
    void setInheritedDark(bool dark);
    bool isDark() const;
    QString attribution() const;
    QString attributionLink() const;
    bool isAttributionShown() const { return attributionShown_; }
    int framesRendered() const { return framesRendered_; }

    Q_INVOKABLE void setCamera(double latitude, double longitude, double distance, double pitch, double heading,
                               bool animated);
    Q_INVOKABLE QPointF pointFor(double latitude, double longitude) const;
    // {"valid": bool, "latitude": …, "longitude": …}
    Q_INVOKABLE QVariantMap coordinateFor(double x, double y) const;

signals:
    void cameraChanged();
    void scrollEnabledChanged();
    void appearanceChanged();
    void styleChanged();
    void attributionChanged();
    void attributionShownChanged();
    void frameRendered();
    // The order of a camera change: will, then visible for every step, then did.
    void regionWillChange(bool animated);
    void visibleRegionChanged();
    void regionDidChange(bool animated);
    // The window, the item's visibility or the window's state changed: the board may have come into or gone
    // out of sight.
    void boardVisibilityMayHaveChanged();

protected:
    void updatePolish() override;
    void paint(QPainter* painter) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Animation {
        MapCamera from;
        MapCamera to;
        double start = 0;
        double duration = 0;
    };
    enum class Drag { none, pan, rotateTilt };

    void showCamera(const MapCamera& camera);
    void endDrag();
    void stepAnimation();
    void finishAnimation(bool jumpToEnd);
    void beginUserChange();
    void endUserChange();
    // The camera moved so that the ground point `anchor` (absolute mercator) lies under the view point `point`.
    MapCamera cameraKeeping(const MapCamera& camera, const QPointF& anchor, const QPointF& point) const;
    std::optional<QPointF> groundUnder(const MapCamera& camera, const QPointF& point) const;
    void watchWindow(QQuickWindow* window);
    double now() const;
    // Asks the window for a frame that polishes the map and takes what it draws.
    void scheduleFrame();
    // The base map must be drawn again before the next frame.
    void invalidateBaseMap();
    void renderBaseMap(QImage& target, const MapProjection& view);
    // Cuts the bands' layer into pieces again in the blocks of rows that meet `rows`, leaving out the rows drawn
    // with the bands as they stand (`live`).
    void findBandPatches(const std::vector<RasterRows>& rows, const std::vector<RasterRows>& live);

    QPointer<MapTileLayer> tileLayer_;
    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<Timer> animationTimer_;
    std::unique_ptr<Timer> wheelTimer_;
    MapBoardPainter* boardPainter_ = nullptr;

    MapCamera displayed_;
    std::optional<Animation> animation_;
    bool userChangeActive_ = false;

    MapAppearance appearance_ = MapAppearance::inherited;
    bool inheritedDark_ = false;
    bool scrollEnabled_ = true;
    QColor lightGround_{0xEC, 0xE8, 0xDF};
    QColor lightGrid_{0xD3, 0xCD, 0xC0};
    QColor darkGround_{0x1B, 0x20, 0x27};
    QColor darkGrid_{0x2C, 0x33, 0x3D};

    BaseMapRenderer baseMap_;
    // The base map alone and the whole frame, at the window's pixels; both are reused from frame to frame.
    QImage baseImage_;
    QImage frame_;
    bool baseMapStale_ = true;
    bool boardStale_ = true;
    bool ambientDue_ = false;
    std::optional<std::vector<RasterRows>> ambientRows_;
    std::vector<RasterRows> lastRedrawnRows_;
    // The device rows drawn since the scene graph last took the frame (software scene backend).
    std::vector<RasterRows> rowsToShow_;
    // The home bases' pulsing bands' layer: `frame_` holds the board with its bands at level 0 and `bandFrame_`
    // at level 1, and the window shows `bandFrame_` over it at the bands' level, where the two differ (device
    // pixels, by blocks of rows).
    QImage bandFrame_;
    bool bandLayer_ = false;
    std::optional<double> bandPulse_;
    // Per block of rows, the runs of a row's columns [left, right) where the two levels differ: the only pixels the
    // pulse changes, and so the only ones blended (equal pixels blend to themselves). Their pixels at both levels
    // are kept packed, run after run from `at`, so that each frame's blend reads them in order rather than across
    // the two whole frames. The patches are the boxes the runs make up, that the window shows again.
    struct BandRun {
        int y, left, right, at;
    };
    struct BandBlock {
        std::vector<BandRun> runs;
        std::vector<QRgb> low, high;
        std::vector<QRect> patches;
    };
    std::vector<BandBlock> bandBlocks_;
    // A frame was drawn that the scene graph has not taken yet; whether the window's pieces hold bands blended in.
    bool frameUnshown_ = false;
    bool bandsShown_ = false;
    int framesRendered_ = 0;
    std::vector<ProjectedHexHitShape> cachedHitShapes_;
    bool lastFrameHadAmbientAnimation_ = true;
    bool attributionShown_ = false;

    MapGestureMachine gestures_;
    Drag drag_ = Drag::none;
    bool dragStarted_ = false;
    QPointF pressPoint_;
    QPointF lastPoint_;
    std::optional<QPointF> panAnchor_;  // absolute mercator ground point held under the pointer
    QPointer<QQuickWindow> watchedWindow_;
};

}  // namespace tessavo
