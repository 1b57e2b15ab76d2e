#pragma once

// The rules of the bottom band (dock, "Next" button, home-base placement card) and of the Stride card and
// strip, as plain functions over plain values.

#include "Models/HexCoordinate.h"
#include "Models/TerrainBiome.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessavo::hud {

// What the dock holds; the first that applies wins, in this order.
enum class DockCase { placement, strideCard, selection, empty };

DockCase dockCase(bool isPlacingHomeBase, bool isStrideActive, bool hasSelection);
std::string_view dockCaseName(DockCase dockCase);

// The "Next" button shows with suggested moves, outside a walk and outside quick pour.
bool showsNextMoveButton(std::int64_t moveCount, bool isStrideActive, bool isQuickPourActive);
std::string nextMoveButtonText(std::int64_t moveCount);
std::string nextMoveAccessibilityLabel(std::int64_t moveCount);

// The band's width inside its 16-point side insets.
double bottomBandInnerWidth(double containerWidth);
// The widest the dock may grow in a container `containerWidth` wide.
double dockMaxWidth(bool isLandscape, double containerWidth);

// The short word the dock's cards name a biome by ("Forest", "Waterway", ...).
std::string biomeShortLabel(TerrainBiome biome);

// ---- Stride card and strip ----

// What the Stride card shows under its camera toggle.
enum class StrideClaimLine { autoClaimNotice, claimButton, none };

StrideClaimLine strideClaimLine(bool isAutoClaimEnabled, bool isUnderfootWild);
std::string_view strideClaimLineName(StrideClaimLine line);

// One button of the card: a step one hex towards a point of the compass, on the map as drawn (north up).
struct StrideStep {
    std::string_view label;
    int east;   // +1 east, -1 west, 0 neither
    int north;  // +1 north, -1 south, 0 neither
};

// The card's step buttons, in their order.
inline constexpr std::array<StrideStep, 4> strideSteps{{
    {"↑ N", 0, 1},
    {"↓ S", 0, -1},
    {"→ E", 1, 0},
    {"← W", -1, 0},
}};

// Where step `index` of the table leads from `current`; `current` itself for an index outside the table.
// East and west are the grid's own neighbours. A vertex of the hexagons points north, so no neighbour lies due
// north or south: those steps take the north-east or north-west (south-west or south-east) neighbour by the
// row's parity, so that one button pressed again and again zigzags along one column instead of drifting.
HexCoordinate strideStepTarget(const HexCoordinate& current, std::size_t index);

std::string strideHexesText(std::int64_t pathLength);
std::string strideFoundText(std::int64_t discovered);
std::string strideClaimedText(std::int64_t claimed);
std::string strideEarnedText(std::int64_t earned);
std::string compactStrideText(std::int64_t pathLength, std::int64_t earned);

} // namespace tessavo::hud
