#pragma once

#include <QPointF>

#include <memory>

namespace tessavo {

class Scheduler;
class Timer;

// The gestures the map pan may run beside.
enum class MapGesture { slingshotPan, press };

// Where a gesture stands. Continuous gestures (the pans and the press) go began → changed… → ended, or
// cancelled when the system takes the pointer away; a click is reported once, as ended.
enum class MapGestureState { possible, began, changed, ended, cancelled, failed };

// What the map's gestures call on the game's side (the coordinator), with every point in map points.
class MapGestureHandler {
public:
    virtual ~MapGestureHandler() = default;

    virtual void handleClick(MapGestureState state, const QPointF& at) = 0;
    virtual void handleSecondaryClick(MapGestureState state, const QPointF& at) = 0;
    virtual void handleSlingshotPan(MapGestureState state, const QPointF& at) = 0;
    virtual void handlePress(MapGestureState state, const QPointF& at) = 0;
    virtual void handleMapPan(MapGestureState state, const QPointF& at) = 0;

    // At the primary button's mouse-down: whether a drag from here may become a slingshot.
    virtual bool slingshotShouldAttempt(const QPointF& at) = 0;
    // When the drag starts: whether the slingshot begins now.
    virtual bool slingshotShouldBegin(const QPointF& at) = 0;
    // At the primary button's mouse-down: whether a press held here would take the hex as the origin of a
    // slingshot.
    virtual bool pressMayStartSlingshot(const QPointF& at) = 0;
    // Whether the map pan may run while `other` runs.
    virtual bool mapPanMayRunWith(MapGesture other) = 0;
    // The buttons are all up again (or the sequence was cancelled), after every other call of the sequence.
    virtual void gestureSequenceEnded() = 0;
};

// One state machine for the map's five gestures, fed with the mouse.
//
// - Click: the primary button goes up within `clickSlop` points of where it went down, however long it was
//   held. Reported after the press, slingshot and pan ends of the same release, so those ends come first.
// - Secondary click: the same with the secondary button.
// - Slingshot pan: the handler is asked at mouse-down and again once the pointer moved `panThreshold` points;
//   runs until the release. It excludes the press and the map pan.
// - Press: `pressSeconds` with the primary button down and the pointer within `pressSlop` points; from then on
//   every move is a change and the release its end.
// - Map pan: the primary button dragged `panThreshold` points, unless the handler refuses it beside a running
//   gesture. On a hex where a press would start a slingshot it waits until the press has failed (the pointer
//   left `pressSlop`), so a drag that the press takes over never moved the map first.
// Escape, focus loss or a lost grab cancel whatever runs: nothing of it is executed.
class MapGestureMachine {
public:
    static constexpr double pressSeconds = 0.35;
    static constexpr double pressSlop = 16;
    static constexpr double panThreshold = 3;
    static constexpr double clickSlop = 3;

    explicit MapGestureMachine(std::shared_ptr<Scheduler> scheduler);
    ~MapGestureMachine();

    void setScheduler(std::shared_ptr<Scheduler> scheduler);
    void setHandler(MapGestureHandler* handler) { handler_ = handler; }

    void primaryDown(const QPointF& at);
    void secondaryDown(const QPointF& at);
    void move(const QPointF& at);
    void primaryUp(const QPointF& at);
    void secondaryUp(const QPointF& at);
    void cancel();

    bool isTracking() const { return primaryHeld_ || secondaryHeld_; }
    // The map follows the pointer: the map pan runs and no press has taken the pointer.
    bool mapFollowsPointer() const;

private:
    static bool runs(MapGestureState s) { return s == MapGestureState::began || s == MapGestureState::changed; }
    using Report = void (MapGestureHandler::*)(MapGestureState, const QPointF&);
    // Moves `gesture` to `to` and reports it to the handler through `report`; `advance` only a running one.
    void enter(MapGestureState& gesture, MapGestureState to, Report report, const QPointF& at);
    void advance(MapGestureState& gesture, MapGestureState to, Report report, const QPointF& at);
    void endRunning(MapGestureState end, const QPointF& at);
    // A press still waiting for its time fails.
    void failWaitingPress();
    void pressTimerFired();
    void finishSequence();
    bool mapPanMayBegin();

    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<Timer> pressTimer_;
    MapGestureHandler* handler_ = nullptr;

    bool primaryHeld_ = false;
    bool pressHoldsMapPan_ = false;
    bool secondaryHeld_ = false;
    QPointF downPoint_;
    QPointF secondaryDownPoint_;
    QPointF lastPoint_;
    MapGestureState click_ = MapGestureState::failed;
    MapGestureState secondaryClick_ = MapGestureState::failed;
    MapGestureState slingshot_ = MapGestureState::failed;
    MapGestureState press_ = MapGestureState::failed;
    MapGestureState mapPan_ = MapGestureState::failed;
};

}  // namespace tessavo
