// The map's own pointer, wheel and key handling: drags, zoom steps and arrow-key pans of the camera.
#include "Views/Map/MapSurface.h"

#include <algorithm>
#include <cmath>

#include "Platform/Scheduler.h"

namespace tessavo {

namespace {

// An arrow key pans by this share of the view's shorter side.
constexpr double keyPanFraction = 0.1;

}  // namespace

void MapSurface::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::MiddleButton && button != Qt::RightButton) {
        event->ignore();
        return;
    }
    // Takes the keyboard focus, so that Escape and the arrow keys reach the map after a click.
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
    if (drag_ != Drag::none || gestures_.isTracking()) return;  // one button at a time
    if (button == Qt::RightButton) {
        gestures_.secondaryDown(event->position());
        return;
    }
    // The left button feeds both this drag and the gesture machine; the middle button turns and
    // tilts the camera without the machine hearing of the press.
    drag_ = button == Qt::LeftButton ? Drag::pan : Drag::rotateTilt;
    dragStarted_ = false;
    pressPoint_ = lastPoint_ = event->position();
    panAnchor_.reset();
    if (button == Qt::LeftButton) gestures_.primaryDown(event->position());
}

void MapSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    // The game's gestures first: what they decide (the scroll lock) holds for this very move.
    gestures_.move(point);
    if (drag_ == Drag::none) return;
    if (!dragStarted_) {
        // The same threshold as the machine's map pan, so both can start on the same move.
        if (QLineF(pressPoint_, point).length() < MapGestureMachine::panThreshold) return;
        dragStarted_ = true;
    }
    if (drag_ == Drag::pan) {
        // Scrolling can be switched off and on during a drag; the map follows only while it is on, and picks
        // up again from where the pointer is.
        if (!scrollEnabled_ || !gestures_.mapFollowsPointer()) {
            panAnchor_.reset();
            lastPoint_ = point;
            return;
        }
        if (!panAnchor_) {
            beginUserChange();
            // Anchored at the previous point, not the current one: at the start of a drag that is
            // where the button went down, so the map makes up the first few points. After a pause
            // it is the last point passed over, so the map does not jump.
            panAnchor_ = groundUnder(displayed_, lastPoint_);
            if (!panAnchor_) return;
        }
        showCamera(cameraKeeping(displayed_, *panAnchor_, point));
    } else {
        beginUserChange();
        MapCamera next = displayed_;
        // Dragging 100 points to the right turns the heading by 30°; dragging 40 points up adds
        // 10° of tilt.
        next.heading += (point.x() - lastPoint_.x()) * 0.3;
        next.pitch -= (point.y() - lastPoint_.y()) * 0.25;
        showCamera(next);
    }
    lastPoint_ = point;
}

void MapSurface::endDrag() {
    drag_ = Drag::none;
    panAnchor_.reset();
    // A click that never became a drag opened no user change, so none is closed. Calling this with
    // no drag under way is harmless.
    if (dragStarted_) endUserChange();
    dragStarted_ = false;
}

void MapSurface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    switch (event->button()) {
    case Qt::RightButton: gestures_.secondaryUp(event->position()); return;
    case Qt::LeftButton:
        // A left press made while another button was held started no pan, so its release is
        // dropped as well.
        if (drag_ != Drag::pan) return;
        // The drag is closed before the machine reports its ends and the click, so the handlers
        // run with no drag in progress.
        endDrag();
        gestures_.primaryUp(event->position());
        return;
    case Qt::MiddleButton:
        if (drag_ == Drag::rotateTilt) endDrag();
        return;
    default: return;
    }
}

void MapSurface::mouseUngrabEvent() {
    endDrag();
    gestures_.cancel();
}

void MapSurface::focusOutEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusOutEvent(event);
    // The left drag itself stays open until the release, but with its pan cancelled
    // mapFollowsPointer() is false and the map no longer moves.
    gestures_.cancel();
}

void MapSurface::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // Qt counts 120 units for one wheel notch, so a finer device sending 60 gives half a step. The
    // horizontal delta counts only when there is no vertical one.
    const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    beginUserChange();
    MapCamera next = displayed_;
    if (event->modifiers() & Qt::ControlModifier) {
        next.heading += notches * 15;
        showCamera(next);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        next.pitch += notches * 5;
        showCamera(next);
    } else {
        const QPointF point = event->position();
        const auto anchor = groundUnder(displayed_, point);
        next.distance *= std::pow(2.0, -notches * wheelNotchDoublings);
        // Clamped before the anchor is applied, so the centre is worked out for the distance
        // really shown. Otherwise, at the closest zoom, further notches would still shift the map
        // towards the pointer.
        next = next.clamped();
        // With no ground under the pointer, as above the horizon, the zoom keeps the centre
        // instead.
        showCamera(anchor ? cameraKeeping(next, *anchor, point) : next);
    }
    // A wheel has no release to end the change, so a timer is started after every step.
    wheelTimer_->start(wheelSettleSeconds, false);
    event->accept();
}

void MapSurface::keyPressEvent(QKeyEvent* event) {
    MapCamera next = camera();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QPointF middle(width() / 2, height() / 2);
    // The ground at `middle` moved by (dx, dy) comes to the middle.
    auto panBy = [&](double dx, double dy) {
        // With no ground at the target point the camera stays as it is.
        if (const auto ground = groundUnder(next, middle + QPointF(dx, dy)))
            next = cameraKeeping(next, *ground, middle);
    };
    // In a view of 800 by 600 points one key press pans by 60. The minimum of 1 keeps the step
    // above zero in an empty view.
    const double step = std::max(std::min(width(), height()), 1.0) * keyPanFraction;
    if (event->key() == Qt::Key_Escape) {
        // Escape is used up only while a gesture is tracked; otherwise it is left to whatever else
        // handles the key.
        if (!gestures_.isTracking()) {
            event->ignore();
            return;
        }
        gestures_.cancel();
        event->accept();
        return;
    }
    switch (event->key()) {
    // The ground left of the middle moves to the middle, so the view travels left on the screen
    // whatever the heading.
    case Qt::Key_Left: shift ? void(next.heading -= 15) : panBy(-step, 0); break;
    case Qt::Key_Right: shift ? void(next.heading += 15) : panBy(step, 0); break;
    case Qt::Key_Up: shift ? void(next.pitch += 10) : panBy(0, -step); break;
    case Qt::Key_Down: shift ? void(next.pitch -= 10) : panBy(0, step); break;
    case Qt::Key_Plus:
    // The equals key zooms in as well, since on many keyboards plus is the same key with Shift.
    // One step in and one out cancel: 950 / 1.5 × 1.5 = 950.
    case Qt::Key_Equal: next.distance /= 1.5; break;
    case Qt::Key_Minus: next.distance *= 1.5; break;
    default: event->ignore(); return;
    }
    setCamera(next, true, keyAnimationSeconds);
    event->accept();
}

}  // namespace tessavo
