// The two frame loops, their hand-over and the lifecycle suspension.
#include "Services/Animation/DioramaAnimationEngine.h"

#include <algorithm>

namespace tessavo {

namespace {

constexpr double ambientMinStep = 1.0 / 60;
constexpr double ambientMaxStep = 0.1;
constexpr double activeMinStep = 1.0 / 120;
constexpr double activeMaxStep = 0.05;

// Frame gaps outside the bounds (a stalled main thread, a timer firing early) never jump or stall the motion.
double clampedStep(double dt, double low, double high) {
    if (!(dt >= low)) return low;
    return std::min(dt, high);
}

template <typename Tween>
void dropExpired(std::vector<Tween>& list, const std::unordered_map<UUID, double>& births, double suspendedAt,
                 double now) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Tween& t) {
                                  const auto born = births.find(t.id);
                                  const double since = born != births.end() ? born->second : suspendedAt;
                                  return t.elapsed + (now - since) >= t.duration;
                              }),
               list.end());
}

} // namespace

void DioramaAnimationEngine::startAmbientLoop() {
    if (isLifecycleSuspended_ || isAmbientLoopRunning_) return;
    lastAmbientTimestamp_ = now();
    isAmbientLoopRunning_ = true;
    ambientTimer_->start(ambientFrameInterval, true);
}

void DioramaAnimationEngine::pauseAmbientLoop() {
    ambientTimer_->stop();
    isAmbientLoopRunning_ = false;
}

void DioramaAnimationEngine::startActiveLoopIfNeeded() {
    if (!isLifecycleSuspended_ && hasActiveTweens()) {
        if (isActiveLoopRunning_) return;
        lastActiveTimestamp_ = now();
        isActiveLoopRunning_ = true;
        activeTimer_->start(activeFrameInterval, true);
    } else {
        pauseActiveLoop();
    }
}

void DioramaAnimationEngine::pauseActiveLoop() {
    activeTimer_->stop();
    isActiveLoopRunning_ = false;
}

void DioramaAnimationEngine::stopAllLoops() {
    pauseActiveLoop();
    pauseAmbientLoop();
}

void DioramaAnimationEngine::setLifecycleSuspended(bool suspended) {
    if (suspended == isLifecycleSuspended_) return;
    isLifecycleSuspended_ = suspended;
    if (!suspended) {
        dropEffectsExpiredWhileSuspended();
        startAmbientLoop();
        if (hasActiveTweens()) startActiveLoopIfNeeded();
    } else {
        suspendedAt_ = now();
        bornWhileSuspended_.clear();
        pauseActiveLoop();
        pauseAmbientLoop();
    }
}

// While the map is hidden nothing ages, so without this every effect of a long absence would play at once on
// return. An effect whose life would have ended by now, counted from its birth or from the suspension, goes;
// the rest play on from where they stood. Springs stay: they carry the board's heights.
void DioramaAnimationEngine::dropEffectsExpiredWhileSuspended() {
    const double t = now();
    dropExpired(activeProjectiles_, bornWhileSuspended_, suspendedAt_, t);
    dropExpired(activeBeamRays_, bornWhileSuspended_, suspendedAt_, t);
    dropExpired(activeBlastShockwaves_, bornWhileSuspended_, suspendedAt_, t);
    dropExpired(activeShockwaves_, bornWhileSuspended_, suspendedAt_, t);
    for (auto it = activeStructurePopIns_.begin(); it != activeStructurePopIns_.end();) {
        const auto born = bornWhileSuspended_.find(it->second.id);
        const double since = born != bornWhileSuspended_.end() ? born->second : suspendedAt_;
        it = it->second.elapsed + (t - since) >= it->second.duration ? activeStructurePopIns_.erase(it) : std::next(it);
    }
    dropExpired(worldSpaceFloaters_, bornWhileSuspended_, suspendedAt_, t);
    bornWhileSuspended_.clear();
}

void DioramaAnimationEngine::activeLoopFrame() {
    if (!isActiveLoopRunning_) return;
    const double t = now();
    const double dt = clampedStep(t - lastActiveTimestamp_, activeMinStep, activeMaxStep);
    lastActiveTimestamp_ = t;
    stepActiveTweens(dt);
    stepAmbient(dt);
    lastAmbientTimestamp_ = t;
    if (onFrameTick) {
        const auto tick = onFrameTick;  // the callback may replace itself
        tick();
    }
    // The frame that removed the last tween has been delivered; the ambient loop takes over on its next wake.
    if (!hasActiveTweens()) pauseActiveLoop();
}

void DioramaAnimationEngine::ambientLoopFrame() {
    if (!isAmbientLoopRunning_) return;
    // The active loop advances the phases and ticks while it runs.
    if (isActiveLoopRunning_) return;
    const double t = now();
    const double dt = clampedStep(t - lastAmbientTimestamp_, ambientMinStep, ambientMaxStep);
    lastAmbientTimestamp_ = t;
    stepAmbient(dt);
    if (onFrameTick) {
        const auto tick = onFrameTick;
        tick();
    }
}

} // namespace tessavo
