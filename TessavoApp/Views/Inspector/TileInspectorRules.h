#pragma once

// The tile inspector's rules that decide a number or a text from plain values, reachable by unit tests
// without a window or a view model.

#include "Models/HexTile.h"

#include <optional>
#include <string>

namespace tessavo::inspector {

// ---- The card's vertical swipe ----

// A drag of the info box moves it only from 14 points on.
inline constexpr double swipeMinimumDistance = 14;

// Where the card follows the finger while a drag changes: none when the drag leaves it where it is (a sideways
// drag on a card at rest). Downwards it follows at 0.75; upwards at 0.18, at most 18 points.
std::optional<double> swipeOffset(double dx, double dy, double currentOffset);

enum class SwipeOutcome { snapBack, expand, collapse, dismiss };

struct SwipeRelease {
    SwipeOutcome outcome = SwipeOutcome::snapBack;
    // The generic haptic plays before the animation.
    bool haptic = false;
    // The spring that animates the outcome.
    double response = 0.3;
    double damping = 0.76;
    bool operator==(const SwipeRelease&) const = default;
};

// What a released drag does. `momentum` is how much further the finger's momentum would carry the drag
// downwards (the predicted end less the current position).
SwipeRelease swipeRelease(double dx, double dy, double momentum, bool isExpanded);

// ---- Texts ----

// The short name of a tile: "Home Base", else its structure, else a terrain word.
std::string friendlyTileLabel(const HexTile& tile);
// "+3/m" within 0.01 of a whole number, else "+1.5/m".
std::string incomeText(double perMinute);

} // namespace tessavo::inspector
