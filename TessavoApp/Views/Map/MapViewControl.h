#pragma once

#include "ViewModels/MapAppearance.h"
#include "Views/Map/MapCamera.h"

namespace tessavo {

// The map as its coordinator drives it: camera, appearance, scrolling, redraws and whether the board can be
// seen. The map surface implements it; tests use a fake.
class MapViewControl {
public:
    virtual ~MapViewControl() = default;

    // The camera the map shows or, during an animated move, the camera it is moving to.
    virtual MapCamera camera() const = 0;
    virtual void setCamera(const MapCamera& camera, bool animated) = 0;

    virtual MapAppearance appearance() const = 0;
    virtual void setAppearance(MapAppearance appearance) = 0;

    // Whether a drag pans the map; a change takes effect at the next mouse move.
    virtual bool isScrollEnabled() const = 0;
    virtual void setScrollEnabled(bool enabled) = 0;

    virtual void requestRedraw() = 0;
    // A redraw for the board's ambient animation alone: nothing else changed since the last frame.
    virtual void requestAmbientRedraw() { requestRedraw(); }
    // The board is in a window, shown, not transparent (opacity above 0.01), the application is active and not
    // hidden, and the window is neither minimised nor covered.
    virtual bool isBoardVisible() const = 0;
    virtual bool lastFrameHadAmbientAnimation() const = 0;
};

}  // namespace tessavo
