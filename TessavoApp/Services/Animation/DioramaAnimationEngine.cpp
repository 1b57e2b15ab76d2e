/*
 * Moves the springs, timed effects and ambient phases forward by one frame, and answers per-hex
 * questions about height, lift and scale from the same tables. stepActiveTweens advances the
 * entries and removes those that have finished, so a missing entry means the hex is at rest and
 * the queries fall back to the caller's values or a resting state. A new hover replaces the
 * springs of the old and the new hex, then asks for the active loop. stepAmbient works on the
 * phases alone.
 */
#include "Services/Animation/DioramaAnimationEngine.h"

#include "Engine/GameWorldEngine.h"
#include "Models/FactionColorPreset.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

// Both springs are damped below the critical value, so they overshoot before they settle: 20
// against 2·√210 ≈ 29 for height, and 24 against 2·√380 ≈ 39 for hover.
constexpr double heightStiffness = 210;
constexpr double heightDamping = 20;
constexpr double hoverStiffness = 380;
constexpr double hoverDamping = 24;
constexpr double hoverKickVelocity = 3.4;
constexpr double hoverLiftPointsPerFactor = 6;
constexpr double maxHoverFactor = 1.22;
constexpr double selectedUnownedHeightFactor = 0.36;
constexpr double maxTweenStep = 0.05;

// One semi-implicit Euler step of a spring; a spring falling to nothing never dips under the ground.
void stepSpring(double& current, double& velocity, double target, double stiffness, double damping, double dt) {
    // The velocity is updated first and the new value moves the position, which keeps the step
    // stable at frame-sized dt. A height at rest at 0 with target 3 gets velocity 210 * 3 / 60 =
    // 10.5 in 1/60 s and reaches 0.175.
    velocity += (stiffness * (target - current) - damping * velocity) * dt;
    current += velocity * dt;
    if (target <= 0.001 && current < 0) {
        current = 0;
        velocity = 0;
    }
}

template <typename Tween>
void ageAndPrune(std::vector<Tween>& list, double dt) {
    if (list.empty()) return;
    for (auto& tween : list) tween.elapsed += dt;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Tween& t) { return t.isComplete(); }), list.end());
}

// f(n) of the height curve for a whole n.
double wholeHeight(double n) {
    // Gives 5.94 for 6 and 10.96 for 15. The lower clamp makes 0 count as 1, so heights under 1
    // have to be handled by the caller.
    n = std::clamp(n, 1.0, DioramaAnimationEngine::maxVisualHX);
    if (n <= 5) return n;
    return 5 + 6 * std::log(1 + 0.17 * (n - 5));
}

} // namespace

DioramaAnimationEngine::DioramaAnimationEngine(bool autoStartAmbient, std::shared_ptr<Scheduler> scheduler,
                                               std::shared_ptr<RandomSource> random)
    : localPlayerID(GameWorldEngine::localPlayerID),
      scheduler_(scheduler ? std::move(scheduler) : Scheduler::system()),
      random_(random ? std::move(random)
                     : std::make_shared<SeededRandomSource>(SystemRandomSource::shared().nextUInt64())) {
    activeTimer_ = scheduler_->makeTimer([this] { activeLoopFrame(); });
    ambientTimer_ = scheduler_->makeTimer([this] { ambientLoopFrame(); });
    if (autoStartAmbient) startAmbientLoop();
}

DioramaAnimationEngine::~DioramaAnimationEngine() {
    // The timers stop as they go; nothing can call back into a half-destroyed engine.
    activeTimer_.reset();
    ambientTimer_.reset();
}

UUID DioramaAnimationEngine::makeID() { return UUID::generate(*random_); }

bool DioramaAnimationEngine::hasActiveTweens() const {
    // A hovered hex at rest does not count: its spring is erased once settled, while
    // activeCommandHoverCoord_ stays set.
    return !heightTweens_.empty() || !hoverLiftTweens_.empty() || !activeProjectiles_.empty() ||
           !activeBeamRays_.empty() || !activeBlastShockwaves_.empty() || !activeShockwaves_.empty() ||
           !activeStructurePopIns_.empty() || !worldSpaceFloaters_.empty();
}

// ---- Steps ----------------------------------------------------------------------------------------------

void DioramaAnimationEngine::stepActiveTweens(double dt) {
    dt = std::clamp(dt, 0.0, maxTweenStep);
    if (!(dt >= 0)) dt = 0;  // not a number

    for (auto it = heightTweens_.begin(); it != heightTweens_.end();) {
        auto& spring = it->second;
        stepSpring(spring.currentHX, spring.velocity, spring.targetHX, heightStiffness, heightDamping, dt);
        it = spring.isSettled() ? heightTweens_.erase(it) : std::next(it);
    }
    for (auto it = hoverLiftTweens_.begin(); it != hoverLiftTweens_.end();) {
        auto& spring = it->second;
        stepSpring(spring.currentFactor, spring.velocity, spring.targetFactor, hoverStiffness, hoverDamping, dt);
        it = spring.isSettled() ? hoverLiftTweens_.erase(it) : std::next(it);
    }

    ageAndPrune(activeProjectiles_, dt);
    ageAndPrune(activeBeamRays_, dt);
    ageAndPrune(activeBlastShockwaves_, dt);
    ageAndPrune(activeShockwaves_, dt);
    for (auto it = activeStructurePopIns_.begin(); it != activeStructurePopIns_.end();) {
        it->second.elapsed += dt;
        it = it->second.isComplete() ? activeStructurePopIns_.erase(it) : std::next(it);
    }
    ageAndPrune(worldSpaceFloaters_, dt);
}

void DioramaAnimationEngine::stepAmbient(double dt) {
    // No upper cap is needed here, as fmod wraps a long gap. A negative or NaN dt becomes 0, which
    // keeps the phases from turning negative.
    const double d = dt > 0 ? dt : 0;
    constexpr double fullTurn = 2 * M_PI;
    const auto advance = [&](double& phase, double rate) { phase = std::fmod(phase + rate * d, fullTurn); };
    advance(ambientPhase_, 1.4);
    advance(windmillRotation_, 1.85);
    advance(waterRipplePhase_, 2.15);
    advance(beamPulsePhase_, 2.75);
    advance(avatarWalkBobPhase_, isStrideWalking ? 8.2 : 1.6);
    advance(caravanPhase_, 0.65);
    advance(raiderEmberPhase_, 3.1);
    advance(raiderBobPhase_, 4.4);
}

// ---- Hover ----------------------------------------------------------------------------------------------

void DioramaAnimationEngine::setCommandHoverCoordinate(const std::optional<HexCoordinate>& coordinate) {
    const auto old = activeCommandHoverCoord_;
    if (old == coordinate) return;
    if (old) {
        const auto running = hoverLiftTweens_.find(*old);
        // No running spring for the hex being left means it had settled at full lift, hence 1 and
        // no velocity.
        const double start = running != hoverLiftTweens_.end() ? running->second.currentFactor : 1;
        const double velocity = running != hoverLiftTweens_.end() ? running->second.velocity : 0;
        hoverLiftTweens_[*old] = HexHoverLiftTween{*old, start, 0, velocity};
    }
    activeCommandHoverCoord_ = coordinate;
    if (coordinate) {
        // A hex still sinking from an earlier hover is caught where it is, with its own velocity;
        // only one at rest starts from 0 with the kick.
        const auto running = hoverLiftTweens_.find(*coordinate);
        const double start = running != hoverLiftTweens_.end() ? running->second.currentFactor : 0;
        const double velocity = running != hoverLiftTweens_.end() ? running->second.velocity : hoverKickVelocity;
        hoverLiftTweens_[*coordinate] = HexHoverLiftTween{*coordinate, start, 1, velocity};
    }
    startActiveLoopIfNeeded();
}

// ---- Queries ----------------------------------------------------------------------------------------------

double DioramaAnimationEngine::hoverLiftOffsetPx(const HexCoordinate& coordinate) const {
    // While the spring runs it decides alone, so a hex just left sinks gradually although it is no
    // longer the hovered one.
    if (const auto it = hoverLiftTweens_.find(coordinate); it != hoverLiftTweens_.end())
        return hoverLiftPointsPerFactor * std::clamp(it->second.currentFactor, 0.0, maxHoverFactor);
    return activeCommandHoverCoord_ == coordinate ? hoverLiftPointsPerFactor : 0;
}

double DioramaAnimationEngine::displayedHX(const HexCoordinate& coordinate, std::int64_t targetHX) const {
    if (const auto it = heightTweens_.find(coordinate); it != heightTweens_.end())
        return std::clamp(it->second.currentHX, 0.0, maxVisualHX);
    return std::clamp(static_cast<double>(targetHX), 0.0, maxVisualHX);
}

double DioramaAnimationEngine::continuousHeightFactor(const HexCoordinate& coordinate, std::int64_t targetHX,
                                                      bool isOwned, bool isSelected) const {
    // A running spring takes precedence over ownership, so a hex that has just lost its owner
    // sinks instead of vanishing at once.
    if (const auto it = heightTweens_.find(coordinate); it != heightTweens_.end())
        return heightFactor(std::max(it->second.currentHX, 0.0));
    if (isOwned) return heightFactor(std::clamp(static_cast<double>(targetHX), 1.0, maxVisualHX));
    return isSelected ? selectedUnownedHeightFactor : 0;
}

double DioramaAnimationEngine::heightFactor(double continuousHX) {
    // Written as a negation so that NaN also gives 0.
    if (!(continuousHX > 0)) return 0;
    const double x = std::min(continuousHX, maxVisualHX);
    if (x <= 1) return x;
    const double low = std::floor(x);
    const double high = std::ceil(x);
    // Interpolates between the neighbouring whole heights: 6.5 lies midway between 5.94 and 6.76,
    // giving 6.35. For a whole x both are equal and the second term is zero.
    return wholeHeight(low) + (wholeHeight(high) - wholeHeight(low)) * (x - low);
}

double DioramaAnimationEngine::structureScale(const HexCoordinate& coordinate) const {
    const auto it = activeStructurePopIns_.find(coordinate);
    return it != activeStructurePopIns_.end() ? it->second.scale() : 1.0;
}

bool DioramaAnimationEngine::hasActiveProjectile(const HexCoordinate& to) const {
    return std::any_of(activeProjectiles_.begin(), activeProjectiles_.end(),
                       [&](const ParabolicProjectileTween& p) { return p.target == to; });
}

bool DioramaAnimationEngine::wasRecentlyAnimated(const HexCoordinate& coordinate) const {
    const auto it = recentlyAnimatedCoords_.find(coordinate);
    // The age is tested here because expired entries stay in the table until a board diff removes
    // them.
    return it != recentlyAnimatedCoords_.end() && now() - it->second <= recentWindowSeconds;
}

QColor DioramaAnimationEngine::cgColor(std::string_view fromHex, double alpha) {
    // The faction colours use the same reading: trim, exactly six characters, hexadecimal scan.
    const auto rgb = FactionColorPreset::rgbComponents(fromHex);
    return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b),
                            static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace tessavo
