#include "Views/Inspector/TileInspectorRules.h"

#include <cmath>
#include <cstdio>

namespace tessavo::inspector {

std::optional<double> swipeOffset(double dx, double dy, double currentOffset) {
    // A sideways drag (on the drawer's scroll view, say) leaves a card at rest alone; once the card has
    // moved, the drag keeps moving it.
    if (std::abs(dy) < std::abs(dx) && currentOffset == 0) return std::nullopt;
    return dy > 0 ? dy * 0.75 : std::max(dy * 0.18, -18.0);
}

SwipeRelease swipeRelease(double dx, double dy, double momentum, bool isExpanded) {
    const double adx = std::abs(dx);
    const double ady = std::abs(dy);
    if (ady <= adx) return {SwipeOutcome::snapBack, false, 0.3, 0.76};
    if (dy < -28 && !isExpanded) return {SwipeOutcome::expand, true, 0.34, 0.8};
    const bool pulledDown = dy > 60 || (dy > 16 && momentum * 4 > 320);
    if (pulledDown && isExpanded && dy < 120) return {SwipeOutcome::collapse, true, 0.32, 0.82};
    if (pulledDown) return {SwipeOutcome::dismiss, true, 0.28, 0.82};
    return {SwipeOutcome::snapBack, false, 0.3, 0.76};
}

std::string friendlyTileLabel(const HexTile& tile) {
    if (tile.isHomeBase) return "Home Base";
    if (tile.improvement) return std::string(displayName(*tile.improvement));
    return std::string(shortName(tile.biome));
}

std::string incomeText(double perMinute) {
    const double whole = std::round(perMinute);
    if (std::abs(perMinute - whole) <= 0.01) return "+" + std::to_string(static_cast<long long>(whole)) + "/m";
    char text[48];
    std::snprintf(text, sizeof text, "+%.1f/m", perMinute);
    return text;
}

} // namespace tessavo::inspector
