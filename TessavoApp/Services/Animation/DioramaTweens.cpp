/*
 * Turns the elapsed time of an effect into what is drawn: its progress along a path, size, opacity
 * and rise. For the height and hover springs it tells when they have come to rest. Nothing here
 * advances time or changes a tween, so the functions can be called in any order within a frame.
 */
#include "Services/Animation/DioramaTweens.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace tween_timing {

// Not limited to 0 to 1, and the duration must not be zero; callers here test it first.
double raw(double elapsed, double duration) { return elapsed / duration; }

double progress(double elapsed, double duration) {
    if (!(duration > 0)) return 1;
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

bool isComplete(double elapsed, double duration) { return elapsed >= duration; }

// The halves meet at 0.5. A quarter of the way gives 0.0625, three quarters 0.9375.
double cubicEaseInOut(double p) {
    if (p < 0.5) return 4 * p * p * p;
    const double f = 2 - 2 * p;
    return 1 - f * f * f / 2;
}

} // namespace tween_timing

namespace {

constexpr double mortarFlightShare = 0.78;
constexpr double mortarImpactShare = 0.22;

} // namespace

bool HexHeightSpringTween::isSettled() const {
    // Both tests are needed: a spring swinging through its target is close but still fast.
    return std::abs(targetHX - currentHX) < 0.005 && std::abs(velocity) < 0.015;
}

bool HexHoverLiftTween::isSettled() const {
    return std::abs(targetFactor - currentFactor) < 0.004 && std::abs(velocity) < 0.02;
}

double ParabolicProjectileTween::easedProgress() const { return tween_timing::cubicEaseInOut(progress()); }

double ParabolicProjectileTween::flightProgress() const {
    if (kind != ProjectileKind::mortar) return easedProgress();
    if (!(duration > 0)) return 1;
    const double r = tween_timing::raw(elapsed, duration);
    if (r >= 1) return 1;
    if (r < 0) return 0;
    // The shell flies evenly and lands at 78% of the time, so 0.39 is halfway. It then stays at 1
    // while the impact plays.
    return std::min(r / mortarFlightShare, 1.0);
}

double ParabolicProjectileTween::impactProgress() const {
    if (kind != ProjectileKind::mortar) return 0;
    // At the end this is (1 − 0.78) / 0.22, which is 1 only within rounding; the drawing treats it as the end.
    if (!(duration > 0)) return (1 - mortarFlightShare) / mortarImpactShare;
    const double r = tween_timing::raw(elapsed, duration);
    if (r >= 1) return (1 - mortarFlightShare) / mortarImpactShare;
    if (r <= mortarFlightShare) return 0;
    return std::min((r - mortarFlightShare) / mortarImpactShare, 1.0);
}

double BeamRayTween::alpha() const {
    const double p = progress();
    // Fades in over the first 16%, then out.
    if (p < 0.16) return p / 0.16;
    return std::max(0.0, 1 - std::pow((p - 0.16) / 0.84, 1.35));
}

double BeamRayTween::terminusShockwaveProgress() const {
    if (!isExplosive) return 0;
    if (!(duration > 0)) return 1;
    const double r = tween_timing::raw(elapsed, duration);
    if (r >= 1) return 1;
    if (r <= 0.1) return 0;
    return std::min((r - 0.1) / 0.9, 1.0);
}

double HexShockwaveTween::scale() const {
    const double rest = 1 - progress();
    return 0.5 + 1.15 * (1 - rest * rest * rest);
}

double HexShockwaveTween::alpha() const { return std::max(0.0, 1 - std::pow(progress(), 1.35)); }

double StructurePopInTween::scale() const {
    const double p = duration > 0 ? std::max(0.0, tween_timing::raw(elapsed, duration)) : 1.0;
    if (p >= 1) return 1;
    // Overshoots to 1.12 at 62% of the time, then eases back to 1. Both pieces give 1.12 where
    // they meet.
    if (p < 0.62) return 0.15 + 0.97 * (1 - std::pow(1 - p / 0.62, 2.5));
    const double c = (p - 0.62) / 0.38;
    return 1.12 - 0.12 * c * c * (3 - 2 * c);
}

double WorldSpaceFloaterTween::verticalRisePx() const {
    return verticalOffsetSeed + 44 * (1 - std::pow(1 - progress(), 2.2));
}

double WorldSpaceFloaterTween::alpha() const {
    if (!(duration > 0)) return 0;
    const double p = tween_timing::raw(elapsed, duration);
    if (p >= 1) return 0;
    // Stays fully readable for the first 35%, then fades.
    if (p < 0.35) return 1;
    return std::max(0.0, 1 - std::pow((p - 0.35) / 0.65, 1.4));
}

double WorldSpaceFloaterTween::scale() const {
    if (!(duration > 0)) return 1;
    const double p = tween_timing::raw(elapsed, duration);
    if (p < 0) return 0.85;
    // Grows from 0.85 to 1.06, then settles at 1 from 32% on.
    if (p < 0.18) return 0.85 + 0.21 * p / 0.18;
    if (p < 0.32) return 1.06 - 0.06 * (p - 0.18) / 0.14;
    return 1;
}

} // namespace tessavo
