#pragma once

// The rules of the main screen and its heads-up display that decide a number or a text, as plain functions
// over plain values, so that every one is reachable by a unit test without a window.

#include "Foundation/Date.h"
#include "ViewModels/ServerBootState.h"
#include "ViewModels/TurnReserveSource.h"

#include <QPointF>

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo::hud {

// ---- Main screen ----

// The widest the drag preview pill may be laid out in a screen `screenWidth` wide.
double dragPreviewMaxWidth(double screenWidth);
// Where the drag preview pill's centre goes: 56 above the pointer, kept clear of the screen's edges (85 from
// the top, 101 from the bottom, 12 beside a pill of at most 250); an axis without room is centred.
QPointF dragPreviewCenter(double screenWidth, double screenHeight, QPointF pointer);

// The declare-war confirmation's message naming the pending faction (none, or a faction nobody knows: the
// general one).
std::string declareWarMessage(const std::optional<std::string>& factionName);

// ---- Launch splash ----

// When the splash's automatic hiding checks run, in seconds.
inline constexpr double splashMinimumSeconds = 1.2;
inline constexpr double splashConnectedGraceSeconds = 0.35;
// How long the splash takes to fade out: automatic hide, or a click.
inline constexpr double splashAutoHideSeconds = 0.45;
inline constexpr double splashTapHideSeconds = 0.3;


// ---- Turn reserve pill ----

struct ReservePillInputs : ReserveReading {
    Date now;
    bool isQuickPourActive = false;
};

struct ReservePillState {
    // 0 ... 1 through the current one-minute turn.
    double progress = 0;
    // "m:ss" to the next turn, held at "0:00" until the turn is processed.
    std::string countdown;
    bool isNearCap = false;
    bool isFull = false;
    bool isEnabled = false;
    // "R/C" near the cap, else "R".
    std::string reserveText;
    std::string rateText;
    // The idle multiplier slows the income (the rate text turns orange).
    bool isRateReduced = false;
    std::string accessibilityLabel;

    bool operator==(const ReservePillState&) const = default;
};

ReservePillState reservePillState(const ReservePillInputs& inputs);
// "+3/m" for whole tenths, else "+2.5/m" (tenths rounded half away from zero).
std::string reserveRateText(double perMinuteRate);
// "Quick-Pour • Tap tiles (+1 ⬡) · <R> left".
std::string quickPourText(std::int64_t reserve);

} // namespace tessavo::hud
