/*
 * Pure sizing arithmetic for docks, drawers, floating items and capacity displays, plus a
 * conversion of spring settings. The functions hold no state and can be called in any order; most
 * bound a proportional or reduced size between fixed limits.
 */
#include "Services/DesignSystem/TessavoLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavo {

namespace {

// The allowed range of a centre coordinate, or the middle of the container when the item does not fit.
double clampAxis(double value, double lower, double upper, double container) {
    // For example, a 90 wide item with margin 16 in a container of 100 gives the range 61 to 39,
    // so it lands at 50.
    if (lower > upper) return container / 2;
    return std::min(std::max(value, lower), upper);
}

} // namespace

bool TessavoLayout::canInlineTopSideControls(double usableWidth) {
    return usableWidth >= inlineTopSideControlsWidthThreshold;
}

double TessavoLayout::portraitDockMaxWidth(double containerWidth) {
    return std::max(std::min(containerWidth, 470.0), 0.0);
}

double TessavoLayout::landscapeDockMaxWidth(double containerWidth) {
    // The floor is applied last: 400 gives 292, while 300 gives 192 and is raised to 220.
    return std::max(std::min(containerWidth - 108, 440.0), 220.0);
}

double TessavoLayout::inspectorDrawerMaxHeight(double containerHeight, bool isLandscape) {
    // A height of 800 gives 272 in landscape; in portrait 304 is cut to 280.
    return std::max(std::min(containerHeight * (isLandscape ? 0.34 : 0.38), 280.0), 110.0);
}

QPointF TessavoLayout::clampedCenter(QPointF point, QSizeF itemSize, QSizeF container, double margin,
                                     double topInset, double bottomInset) {
    const double x = clampAxis(point.x(), itemSize.width() / 2 + margin,
                               container.width() - itemSize.width() / 2 - margin, container.width());
    const double y = clampAxis(point.y(), itemSize.height() / 2 + margin + topInset,
                               container.height() - itemSize.height() / 2 - margin - bottomInset, container.height());
    return {x, y};
}

std::string TessavoLayout::capacityReadout(std::int64_t hx, std::int64_t cap) {
    return std::to_string(std::max<std::int64_t>(hx, 0)) + "/" + std::to_string(std::max<std::int64_t>(cap, 1));
}

double TessavoLayout::capacityFraction(std::int64_t hx, std::int64_t cap) {
    // Returning early avoids a division by zero.
    if (cap <= 0) return 0;
    return std::clamp(static_cast<double>(hx) / static_cast<double>(cap), 0.0, 1.0);
}

SpringParameters springParameters(double response, double dampingFraction) {
    constexpr double step = 0.016;
    // The lower bound on response keeps the division finite. Response 0.5 and damping 0.8 give
    // omega 12.57, spring 2.53 and damping 0.32.
    const double omega = 2 * std::numbers::pi / std::max(response, 0.001);
    return {omega * omega * step, 2 * std::max(dampingFraction, 0.0) * omega * step};
}

} // namespace tessavo
