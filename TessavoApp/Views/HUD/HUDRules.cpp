#include "Views/HUD/HUDRules.h"

#include "Models/PlayerState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessavo::hud {

namespace {

constexpr double dragPillPlacementWidth = 250;
constexpr double dragPillSideMargin = 12;
constexpr double dragPillPointerLift = 56;
constexpr double dragPillTopLimit = 85;
// The dock's height, its padding and the pill's own half height keep it this far from the bottom edge.
constexpr double dragPillBottomClearance = 17 + 12 + 72;

constexpr double turnSeconds = 60;

std::string printed(const char* format, auto... values) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

double dragPreviewMaxWidth(double screenWidth) { return std::max(screenWidth - 24, 160.0); }

QPointF dragPreviewCenter(double screenWidth, double screenHeight, QPointF pointer) {
    const double halfWidth = std::min(dragPreviewMaxWidth(screenWidth), dragPillPlacementWidth) / 2;
    const double minX = halfWidth + dragPillSideMargin;
    const double maxX = screenWidth - halfWidth - dragPillSideMargin;
    const double x = maxX >= minX ? std::min(maxX, std::max(minX, pointer.x())) : screenWidth / 2;
    const double maxY = screenHeight - dragPillBottomClearance;
    const double y = maxY >= dragPillTopLimit
                         ? std::min(maxY, std::max(dragPillTopLimit, pointer.y() - dragPillPointerLift))
                         : screenHeight / 2;
    return {x, y};
}

std::string declareWarMessage(const std::optional<std::string>& factionName) {
    if (factionName) {
        return *factionName +
               " is currently Neutral (⚖️). Under civilized rules of engagement (TES-42), you must formally "
               "declare war before attacking their territory.";
    }
    return "Under civilized rules of engagement (TES-42), you must formally declare war before attacking neutral "
           "territory.";
}

std::string reserveRateText(double perMinuteRate) {
    const double tenths = std::round(perMinuteRate * 10) / 10;
    const double whole = std::round(tenths);
    if (std::abs(tenths - whole) < 0.01) return "+" + std::to_string(static_cast<long long>(whole)) + "/m";
    return printed("+%.1f/m", tenths);
}

std::string quickPourText(std::int64_t reserve) {
    return "Quick-Pour • Tap tiles (+1 ⬡) · " + std::to_string(reserve) + " left";
}

ReservePillState reservePillState(const ReservePillInputs& in) {
    ReservePillState state;
    // A turn stamped in the future reads as a turn just begun.
    const double elapsed = std::max(0.0, in.now.timeIntervalSince(in.lastTurnTimestamp));
    state.progress = std::clamp(elapsed / turnSeconds, 0.0, 1.0);
    const auto remaining = static_cast<long long>(std::max(0.0, std::ceil(turnSeconds - elapsed)));
    state.countdown = printed("%d:%02d", static_cast<int>(remaining / 60), static_cast<int>(remaining % 60));

    const auto threshold = static_cast<std::int64_t>(static_cast<double>(in.capacity) * 0.8);
    state.isNearCap = threshold < 1 ? in.reserve > 0 : in.reserve >= threshold;
    state.isFull = in.reserve >= in.capacity;
    state.isEnabled = in.reserve > 0 || in.isQuickPourActive;
    state.reserveText = state.isNearCap ? std::to_string(in.reserve) + "/" + std::to_string(in.capacity)
                                        : std::to_string(in.reserve);
    state.rateText = reserveRateText(in.perMinuteRate * in.passiveYieldMultiplier);
    state.isRateReduced = in.passiveYieldMultiplier < 0.99;
    state.accessibilityLabel = "Reserve HX " + std::to_string(in.reserve) + ", next tick yield +" +
                               std::to_string(in.turnIncome) + " in " + state.countdown;
    return state;
}

} // namespace tessavo::hud
