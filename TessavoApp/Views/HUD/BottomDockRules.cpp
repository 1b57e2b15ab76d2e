/*
 * Decides what the bottom dock and the Stride card show, and words their texts, without any state
 * of its own. Cases are chosen by tests in order of priority and then turned into names, the
 * dock's width is worked out from the band's inner width, and stride steps are taken on the grid's
 * q and r axes.
 */
#include "Views/HUD/BottomDockRules.h"

#include "Services/DesignSystem/TessavoLayout.h"

#include <algorithm>

namespace tessavo::hud {

DockCase dockCase(bool isPlacingHomeBase, bool isStrideActive, bool hasSelection) {
    if (isPlacingHomeBase) return DockCase::placement;
    // A selection takes the dock from a running stride: active with a hex selected gives
    // selection, without one strideCard.
    if (isStrideActive && !hasSelection) return DockCase::strideCard;
    if (hasSelection) return DockCase::selection;
    return DockCase::empty;
}

std::string_view dockCaseName(DockCase dockCase) {
    switch (dockCase) {
    case DockCase::placement: return "placement";
    case DockCase::strideCard: return "strideCard";
    case DockCase::selection: return "selection";
    case DockCase::empty: break;
    }
    // Reached for empty and for a value outside the enum; with no default label, a compiler can
    // warn about a case left out.
    return "empty";
}

bool showsNextMoveButton(std::int64_t moveCount, bool isStrideActive, bool isQuickPourActive) {
    return moveCount > 0 && !isStrideActive && !isQuickPourActive;
}

std::string nextMoveButtonText(std::int64_t moveCount) { return "Next (" + std::to_string(moveCount) + ")"; }

std::string nextMoveAccessibilityLabel(std::int64_t moveCount) {
    return "Next Available Move, " + std::to_string(moveCount) + " ready";
}

// The side insets take 32 in all: 400 leaves 368, while 20 would give -12 and is held at 0.
double bottomBandInnerWidth(double containerWidth) { return std::max(containerWidth - 32, 0.0); }

double dockMaxWidth(bool isLandscape, double containerWidth) {
    const double inner = bottomBandInnerWidth(containerWidth);
    return isLandscape ? TessavoLayout::landscapeDockMaxWidth(inner) : TessavoLayout::portraitDockMaxWidth(inner);
}

std::string biomeShortLabel(TerrainBiome biome) { return std::string(shortName(biome)); }

StrideClaimLine strideClaimLine(bool isAutoClaimEnabled, bool isUnderfootWild) {
    // Auto-claim is tested first, so a wild hex then shows the notice and not the button.
    if (isAutoClaimEnabled) return StrideClaimLine::autoClaimNotice;
    return isUnderfootWild ? StrideClaimLine::claimButton : StrideClaimLine::none;
}

std::string_view strideClaimLineName(StrideClaimLine line) {
    switch (line) {
    case StrideClaimLine::autoClaimNotice: return "autoClaimNotice";
    case StrideClaimLine::claimButton: return "claimButton";
    case StrideClaimLine::none: break;
    }
    return "none";
}

HexCoordinate strideStepTarget(const HexCoordinate& current, std::size_t index) {
    if (index >= strideSteps.size()) return current;
    const auto& step = strideSteps[index];
    if (step.north == 0) return HexCoordinate{current.q + step.east, current.r};
    // r grows towards the north-east: (0, +1) is the north-east neighbour, (-1, +1) the north-west one.
    const bool oddRow = (current.r & 1) != 0;
    // North from (4, 2) leads to (4, 3), and from that odd row to (3, 4); south retraces it, to
    // (4, 3) and then (4, 2). Testing the lowest bit, not a remainder of 1, keeps the parity right
    // for negative rows.
    if (step.north > 0) return HexCoordinate{current.q - (oddRow ? 1 : 0), current.r + 1};
    return HexCoordinate{current.q + (oddRow ? 0 : 1), current.r - 1};
}

std::string strideHexesText(std::int64_t pathLength) { return "👣 " + std::to_string(pathLength) + " Hexes"; }
std::string strideFoundText(std::int64_t discovered) { return "🧭 +" + std::to_string(discovered) + " Found"; }
std::string strideClaimedText(std::int64_t claimed) { return "🚩 " + std::to_string(claimed) + " Claimed"; }
std::string strideEarnedText(std::int64_t earned) { return "⬡+" + std::to_string(earned) + " Earned"; }

std::string compactStrideText(std::int64_t pathLength, std::int64_t earned) {
    return "Stride: " + std::to_string(pathLength) + " Hexes • ⬡+" + std::to_string(earned) + " HX";
}

} // namespace tessavo::hud
