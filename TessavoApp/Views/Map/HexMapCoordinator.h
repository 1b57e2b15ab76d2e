#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

#include "Foundation/LocationCoordinate.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"
#include "Views/Map/MapGestures.h"

namespace tessavo {

class MapBoardPainter;
class MapCoordinatorHost;
class MapSurface;
class MapViewControl;
class Scheduler;
class SystemSleepMonitor;
class Timer;

// Keeps the map in step with the view model: camera requests, appearance, scroll lock, the interaction
// phase, the board's prepared data and the animation engine, which it also pauses and resumes with the window,
// the application and the system. Main thread only; lifecycle notices and the map's region-change notices are
// handled a moment later on the main thread. It handles the map's gestures: it finds the hex under the pointer in
// the last frame's hit shapes and turns clicks, presses and drags into the view model's commands.
class HexMapCoordinator final : public QObject, public MapGestureHandler {
    Q_OBJECT

public:
    static constexpr double recenterDistance = 950;
    static constexpr double minimumPreservedDistance = 240;
    static constexpr double maximumPreservedDistance = 2600;
    static constexpr double preservedDistanceThreshold = 120;
    static constexpr double minimumResetDistance = 250;
    static constexpr double headingPublishThreshold = 0.15;
    static constexpr double pitchedThreshold = 5;
    // A click this soon after a press or a slingshot ended belongs to that gesture.
    static constexpr double clickAfterGestureSeconds = 0.12;
    static constexpr double holdPourIntervalSeconds = 0.16;

    explicit HexMapCoordinator(MapCoordinatorHost& host, std::shared_ptr<SystemSleepMonitor> sleepMonitor = {},
                               QObject* parent = nullptr);
    ~HexMapCoordinator() override;

    // Binds the map (and the board drawn on it) and brings everything in line once. The surface form also
    // listens to the surface's region and visibility notices.
    void attach(MapSurface* surface, MapBoardPainter* board = nullptr);
    void attach(MapViewControl* mapView, MapBoardPainter* board = nullptr);

    // Applies the view model's state (also called after every gesture).
    void syncFromViewModel();
    // One synchronisation at the next turn of the event loop, however often it is asked for before then.
    void scheduleSync();

    void applyCameraCenter(const LocationCoordinate2D& at, bool animated, bool preserveZoom);
    void applyResetNorth(bool animated);
    void applyPitchToggle(bool animated);

    // The map's region notices.
    void mapViewDidChangeVisibleRegion();
    void mapViewRegionWillChange(bool animated);
    void mapViewRegionDidChange(bool animated);

    void handleCanvasWindowChange();
    void handleAnimationFrameTick();
    void handleSystemSleep(bool asleep);

    // Steps of the synchronisation, open for the gestures and for tests.
    void syncCameraHUD();
    void syncMapScrollLock();
    void validateCommandReadyState();
    void syncAnimationStateFromViewModel();

    // The clock of the gesture timings and of the hold-to-pour loop; the surface's when attached to one.
    void setScheduler(std::shared_ptr<Scheduler> scheduler);

    // ---- Gestures (MapGestureHandler) ------------------------------------------------------------------------
    void handleClick(MapGestureState state, const QPointF& at) override;
    void handleSecondaryClick(MapGestureState state, const QPointF& at) override;
    void handleSlingshotPan(MapGestureState state, const QPointF& at) override;
    void handlePress(MapGestureState state, const QPointF& at) override;
    void handleMapPan(MapGestureState state, const QPointF& at) override;
    bool slingshotShouldAttempt(const QPointF& at) override;
    bool slingshotShouldBegin(const QPointF& at) override;
    bool pressMayStartSlingshot(const QPointF& at) override;
    bool mapPanMayRunWith(MapGesture other) override;
    void gestureSequenceEnded() override;

    // The slingshot from `source` held at `at`: the pointer, its target (a neighbour or a ranged target under the
    // point) and the board drawn again.
    void dragSlingshotTo(const HexCoordinate& source, const QPointF& at);
    void glideCameraIfNearEdgeOrHUD(const HexCoordinate& hex, const QPointF& fallbackPoint);
    void beginHoldToPourLoop(const HexCoordinate& hex);
    void stopHoldToPourLoop();
    const std::optional<HexCoordinate>& holdPourTargetHex() const { return holdPourTargetHex_; }

    bool isPerformingProgrammaticCameraAnimation() const { return isPerformingProgrammaticCameraAnimation_; }
    bool isSystemAsleepOrBackgrounded() const { return isSystemAsleepOrBackgrounded_; }

    // Written by the map's gestures: the hex a press started on, and a primary button held down on an own hex
    // that may become a slingshot (scrolling stays off meanwhile).
    std::optional<HexCoordinate> pressOriginHex;
    bool isSlingshotArmingMouseDown = false;

private:
    void installLifecycleObservers();
    void installFrameTick();
    void redraw();
    bool keepsAnimating();
    bool ownsWithCommandableHX(const HexCoordinate& coordinate);
    bool isOwnHex(const HexCoordinate& coordinate);
    std::optional<HexCoordinate> hitTest(const QPointF& at) const;
    // The command-ready source a slingshot may start from at `at`, or none.
    bool slingshotMayStartAt(const QPointF& at);
    std::optional<HexCoordinate> dragSource() const;
    // What a press that has begun on `hex` does (outside quick pour and ranged targeting): select a commandable
    // hex and take it as the origin, keep the command-ready source as the origin, or peek.
    enum class PressOnHex { selectOrigin, keepSource, peek };
    PressOnHex pressOutcome(const HexCoordinate& hex);
    // A drag released over a valid target executes; any other end falls back to command-ready on its source.
    // Either way the drag is cleared.
    void finishSlingshotDrag(bool released, const std::optional<HexCoordinate>& source);
    void holdPourTick();
    double now() const;

    MapCoordinatorHost& host_;
    std::shared_ptr<SystemSleepMonitor> sleepMonitor_;
    MapViewControl* mapView_ = nullptr;
    MapBoardPainter* board_ = nullptr;
    QPointer<MapSurface> surface_;

    bool isPerformingProgrammaticCameraAnimation_ = false;
    std::int64_t lastAppliedRecenterTrigger_ = -1;
    std::int64_t lastAppliedResetNorthTrigger_ = -1;
    std::int64_t lastAppliedPitchToggleTrigger_ = -1;
    std::int64_t lastSyncedBoardStateVersion_ = -1;
    // The engine's count of unreported tile writes when the animation last took the board.
    std::uint64_t lastSyncedUnreportedTileWrites_ = 0;
    bool lastSyncedPlacingHomeBase_ = true;
    std::optional<CombatResolution> lastProcessedCombatResolution_;
    bool isSystemAsleepOrBackgrounded_ = false;
    bool syncScheduled_ = false;

    std::shared_ptr<Scheduler> scheduler_;
    std::optional<HexCoordinate> holdPourTargetHex_;
    std::unique_ptr<Timer> holdPourTimer_;
    // When a press or a slingshot last ended.
    double lastGestureEndedAt_ = -1e9;
    // A press held on the command-ready source: released without a drag, it peeks at the source.
    bool pressPeeksOnRelease_ = false;
};

}  // namespace tessavo
