// The triggers: each starts one self-contained group of effects at once and asks for the active loop itself.
#include "Services/Animation/DioramaAnimationEngine.h"

#include "Services/Animation/DioramaEffectTexts.h"

#include <algorithm>

namespace tessavo {

namespace label = diorama_text;
namespace palette = diorama_colour;

// Adds an effect to a capped list and drops the oldest ones to make room, so a burst of events
// cannot grow it without end. The cap must be at least 1. It does not start the loop; callers do
// that after their group is complete.
template <typename Tween>
void DioramaAnimationEngine::appendEffect(std::vector<Tween>& list, Tween tween) {
    if (list.size() >= maxEffectsPerList) {
        // The extra 1 is the place for the new tween: a list exactly at the cap loses one entry
        // and is back at the cap after the push.
        const auto excess = list.size() - maxEffectsPerList + 1;
        // Dropped tweens take their birth times with them, otherwise the map would keep entries
        // for effects that no longer exist.
        for (std::size_t i = 0; i < excess; ++i) bornWhileSuspended_.erase(list[i].id);
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    // An effect born while suspended is aged from its own birth on return, not from the start of
    // the suspension, so a recent one is not discarded as old. The id is read before the tween is
    // moved away.
    if (isLifecycleSuspended_) bornWhileSuspended_[tween.id] = now();
    list.push_back(std::move(tween));
}

void DioramaAnimationEngine::appendProjectile(const HexCoordinate& source, const HexCoordinate& target,
                                              ProjectileKind kind, std::int64_t hxAmount, const std::string& colorHex,
                                              double duration) {
    appendEffect(activeProjectiles_, ParabolicProjectileTween{makeID(), source, target, kind, hxAmount, colorHex, 0,
                                                              duration});
}

void DioramaAnimationEngine::appendShockwave(const HexCoordinate& at, const std::string& colorHex, double duration) {
    appendEffect(activeShockwaves_, HexShockwaveTween{makeID(), at, colorHex, 0, duration});
}

void DioramaAnimationEngine::appendBlast(const HexCoordinate& at, double maxRadiusMultiplier,
                                         const std::string& colorHex, double duration) {
    appendEffect(activeBlastShockwaves_, BlastShockwaveTween{makeID(), at, maxRadiusMultiplier, colorHex, 0, duration});
}

void DioramaAnimationEngine::appendBeamRay(const HexCoordinate& source, const HexCoordinate& target,
                                           std::vector<HexCoordinate> rayCoords,
                                           std::vector<HexCoordinate> splashCoords, bool isExplosive,
                                           const std::string& colorHex, double duration) {
    appendEffect(activeBeamRays_, BeamRayTween{makeID(), source, target, std::move(rayCoords), std::move(splashCoords),
                                               isExplosive, colorHex, 0, duration});
}

// Holds one spring per hex and replaces the one that is there. With keepPosition true and
// keepVelocity false, a spring now at 6.5 that is given start 10, target 4 and velocity 0 goes
// from 6.5 to 4 starting at rest. Keeping the position avoids a visible jump. The caller has to
// start the loop.
void DioramaAnimationEngine::setHeightSpring(const HexCoordinate& at, double start, double target, double velocity,
                                             bool keepPosition, bool keepVelocity) {
    const auto running = heightTweens_.find(at);
    const bool isRunning = running != heightTweens_.end();
    // Built in full before the map is written, because it reads the running spring that
    // insert_or_assign then overwrites.
    const HexHeightSpringTween spring{at, keepPosition && isRunning ? running->second.currentHX : start, target,
                                      keepVelocity && isRunning ? running->second.velocity : velocity};
    heightTweens_.insert_or_assign(at, spring);
}

void DioramaAnimationEngine::triggerClaim(const std::optional<HexCoordinate>& from, const HexCoordinate& to,
                                          std::int64_t hx, const std::string& colorHex) {
    // A claim of 0 or less is shown as 1, in the projectile, the text and the height alike, so a
    // claimed hex never stays flat.
    const auto amount = std::max<std::int64_t>(hx, 1);
    if (from && *from != to) appendProjectile(*from, to, ProjectileKind::claim, amount, colorHex, 0.42);
    appendShockwave(to, colorHex, 0.55);
    // A freshly claimed hex rises out of the ground; a moving one keeps its motion and gets the new target.
    setHeightSpring(to, 0, static_cast<double>(amount), 1.2, true, true);
    triggerFloatingYield(to, label::gain(amount), colorHex);
    startActiveLoopIfNeeded();
}

void DioramaAnimationEngine::triggerFloatingYield(const HexCoordinate& at, const std::string& text,
                                                  const std::string& colorHex) {
    // Returns before anything is stored, so an empty text neither takes a place in the list nor
    // starts the loop.
    if (text.empty()) return;
    const auto stacked = std::count_if(worldSpaceFloaters_.begin(), worldSpaceFloaters_.end(),
                                       [&](const WorldSpaceFloaterTween& f) { return f.coordinate == at; });
    // Lifts a new text above those already on the hex: the first starts at 0, then 18, 36 and 54.
    // From the fourth on they share 54, so a busy hex does not push its texts ever higher.
    const double seed = 18.0 * static_cast<double>(std::min<std::ptrdiff_t>(stacked, 3));
    appendEffect(worldSpaceFloaters_, WorldSpaceFloaterTween{makeID(), at, text, colorHex, seed, 0, 1.15});
    startActiveLoopIfNeeded();
}

void DioramaAnimationEngine::triggerAttack(const HexCoordinate& from, const HexCoordinate& to, bool won) {
    // Colours the outline and the text. The projectile picks its own colour, blue for a win
    // instead of amber.
    const auto& tint = won ? palette::amber : palette::foreign;
    if (from != to)
        appendProjectile(from, to, won ? ProjectileKind::attackVictory : ProjectileKind::attackRepelled, 1,
                         won ? palette::ownBlue : palette::foreign, 0.42);
    appendShockwave(to, tint, 0.55);
    triggerFloatingYield(to, std::string(won ? label::captured : label::repelled), tint);
    startActiveLoopIfNeeded();
}

void DioramaAnimationEngine::triggerStructureBuild(const HexCoordinate& at) {
    const StructurePopInTween popIn{makeID(), at, 0, 0.48};
    // A hex has one pop-in, and a second build restarts it. The old tween's birth time must go
    // first, while its id can still be read.
    if (const auto running = activeStructurePopIns_.find(at); running != activeStructurePopIns_.end())
        bornWhileSuspended_.erase(running->second.id);
    // Pop-ins live in a map and bypass appendEffect, so the birth during a suspension is recorded
    // here by hand.
    if (isLifecycleSuspended_) bornWhileSuspended_[popIn.id] = now();
    activeStructurePopIns_.insert_or_assign(at, popIn);
    appendShockwave(at, palette::amber, 0.55);
    startActiveLoopIfNeeded();
}

void DioramaAnimationEngine::triggerBeamStrike(const HexCoordinate& from, const HexCoordinate& to,
                                               const std::vector<HexCoordinate>& rayCoords, bool isExplosive,
                                               const std::vector<HexCoordinate>& splashCoords,
                                               const std::optional<std::string>& colorHex) {
    // A given colour wins; without one the beam's kind decides. The same tint serves the ray, the
    // outline at the target and the blast.
    const auto& tint = colorHex ? *colorHex : (isExplosive ? palette::explodingBeam : palette::beam);
    appendBeamRay(from, to, rayCoords, splashCoords, isExplosive, tint, 0.58);
    appendShockwave(to, tint, 0.62);
    if (isExplosive) {
        appendBlast(to, 1.55, tint, 0.6);
        // The list may contain the target, which already has its outline. It is skipped here but
        // is still passed on unfiltered to the ray above.
        for (const auto& splash : splashCoords)
            if (splash != to) appendShockwave(splash, palette::splash, 0.46);
    }
    startActiveLoopIfNeeded();
}

// Shows no damage text; a caller that wants one floats it separately. The damage only sets the
// projectile's amount, at least 1.
void DioramaAnimationEngine::triggerMortarStrike(const HexCoordinate& from, const HexCoordinate& to,
                                                 std::int64_t damageDealt, const std::string& colorHex) {
    // The shell, the outline and the blast start together; the shell's own timing delays the impact.
    appendProjectile(from, to, ProjectileKind::mortar, std::max<std::int64_t>(damageDealt, 1), colorHex, 0.68);
    appendShockwave(to, colorHex, 0.66);
    appendBlast(to, 1.4, colorHex, 0.68);
    startActiveLoopIfNeeded();
}

void DioramaAnimationEngine::markRecentlyAnimated(const std::vector<HexCoordinate>& coordinates) {
    if (coordinates.empty()) return;
    // Read once, so all hexes of one event carry the same time. A hex stamped before gets the
    // newer time.
    const double stamp = now();
    for (const auto& c : coordinates) recentlyAnimatedCoords_[c] = stamp;
}

void DioramaAnimationEngine::syncSynchronizedTiles(const std::vector<HexCoordinate>& coordinates,
                                                   const TileMap* tiles) {
    // Before a first full baseline exists nothing is copied, as a few hexes alone would look like
    // a whole board.
    if (!tiles || !hasBaselineBoard_) return;
    // Each hex ends up as the board has it: present ones are overwritten and missing ones are
    // erased, so the baseline keeps no hex the board has lost.
    for (const auto& c : coordinates) {
        if (const auto tile = tiles->find(c); tile != tiles->end())
            lastKnownTiles_.insert_or_assign(c, baselineOf(tile->second));
        else
            lastKnownTiles_.erase(c);
    }
}

} // namespace tessavo
