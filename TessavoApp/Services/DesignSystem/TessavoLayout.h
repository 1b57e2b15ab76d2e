#pragma once

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <string>

namespace tessavo {

// Layout constants (points, i.e. logical pixels) and the sizing rules the screens share.
struct TessavoLayout {
    static constexpr double hudHorizontalMargin = 16;
    static constexpr double controlLaneWidth = 96;
    static constexpr double landscapeLaneGap = 12;
    static constexpr double compactWidthThreshold = 380;
    static constexpr double inlineTopSideControlsWidthThreshold = 680;
    static constexpr double narrowTopCameraClearance = 54;

    static bool canInlineTopSideControls(double usableWidth);
    static double portraitDockMaxWidth(double containerWidth);
    static double landscapeDockMaxWidth(double containerWidth);
    static double inspectorDrawerMaxHeight(double containerHeight, bool isLandscape);
    // Places an item of `itemSize` as near `point` as it can while keeping it inside the container; an axis
    // with no room is centred.
    static QPointF clampedCenter(QPointF point, QSizeF itemSize, QSizeF container, double margin, double topInset,
                                 double bottomInset);
    // "12/20": negative HX read as 0, caps below 1 as 1.
    static std::string capacityReadout(std::int64_t hx, std::int64_t cap);
    static double capacityFraction(std::int64_t hx, std::int64_t cap);
};

// A spring given as response (seconds) and damping fraction, turned into the parameters of a Qt Quick
// SpringAnimation (which steps at 16 ms: spring ≈ stiffness × 0.016, damping ≈ damping coefficient × 0.016).
struct SpringParameters {
    double spring = 0;
    double damping = 0;
};
SpringParameters springParameters(double response, double dampingFraction);

} // namespace tessavo
