#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

#include "Foundation/LocationCoordinate.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"

namespace tessavo {

class HexBoardCanvas;
class HexBoardDecorations;
class MapBoardPainter;
class MapCoordinatorHost;
class MapSurface;
class MapViewControl;
class SystemSleepMonitor;

// Keeps the map in step with the view model: camera requests, appearance, scroll lock, the interaction
// phase, the board's prepared data and the animation engine, which it also pauses and resumes with the window,
// the application and the system. Main thread only; lifecycle notices and the map's region-change notices are
// handled a moment later on the main thread.
class HexMapCoordinator final : public QObject {
    Q_OBJECT

public:
    static constexpr double recenterDistance = 950;
    static constexpr double minimumPreservedDistance = 240;
    static constexpr double maximumPreservedDistance = 2600;
    static constexpr double preservedDistanceThreshold = 120;
    static constexpr double minimumResetDistance = 250;
    static constexpr double headingPublishThreshold = 0.15;
    static constexpr double pitchedThreshold = 5;

    explicit HexMapCoordinator(MapCoordinatorHost& host, std::shared_ptr<SystemSleepMonitor> sleepMonitor = {},
                               QObject* parent = nullptr);
    ~HexMapCoordinator() override;

    // Binds the map (and the board drawn on it) and brings everything in line once. The surface form also
    // listens to the surface's region and visibility notices.
    void attach(MapSurface* surface, MapBoardPainter* board = nullptr);
    void attach(MapViewControl* mapView, MapBoardPainter* board = nullptr);
    // Binds the map with the game's board drawn over it: a board canvas over the view model with the diorama's
    // props and effects, both owned here.
    void attachWithBoard(MapSurface* surface);
    // The board made by attachWithBoard, none before.
    HexBoardCanvas* boardCanvas() const { return ownBoard_.get(); }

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
    void handleSystemWillSleep();
    void handleSystemDidWake();

    // Steps of the synchronisation, open for the gestures and for tests.
    void syncCameraHUD();
    void syncMapScrollLock();
    void validateCommandReadyState();
    void syncAnimationStateFromViewModel();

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
    bool isBoardVisible() const;
    bool ownsWithCommandableHX(const HexCoordinate& coordinate);

    MapCoordinatorHost& host_;
    std::shared_ptr<SystemSleepMonitor> sleepMonitor_;
    MapViewControl* mapView_ = nullptr;
    MapBoardPainter* board_ = nullptr;
    // The board's props and effects; declared first, as the board points at them.
    std::unique_ptr<HexBoardDecorations> ownDecorations_;
    std::unique_ptr<HexBoardCanvas> ownBoard_;
    QPointer<MapSurface> surface_;

    bool isPerformingProgrammaticCameraAnimation_ = false;
    std::int64_t lastAppliedRecenterTrigger_ = -1;
    std::int64_t lastAppliedResetNorthTrigger_ = -1;
    std::int64_t lastAppliedPitchToggleTrigger_ = -1;
    std::int64_t lastSyncedBoardStateVersion_ = -1;
    bool lastSyncedPlacingHomeBase_ = true;
    std::optional<CombatResolution> lastProcessedCombatResolution_;
    bool isSystemAsleepOrBackgrounded_ = false;
    bool syncScheduled_ = false;
};

}  // namespace tessavo
