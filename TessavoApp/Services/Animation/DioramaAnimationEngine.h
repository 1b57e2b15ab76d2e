#pragma once

#include "Dispatch/GamePresentationEvent.h"
#include "Foundation/Random.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/RegionalImprovement.h"
#include "Platform/Scheduler.h"
#include "Services/Animation/DioramaTweens.h"

#include <QColor>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavo {

// Everything that moves on the diorama map, and the clock that moves it. One per game view model, main thread
// only. It keeps springs for the displayed height and hover lift of each hex, timed tweens for the effects, eight
// ambient phases, and two frame loops on the scheduler's timers: an ambient loop of about 30 frames per second
// and, while anything animates, an active loop of about 60 that also advances the phases and stops by itself
// after the last tween. Both call `onFrameTick`, through which the map redraws.
//
// The view model feeds it presentation events (applyPresentationEvent) and the home-base placement effects; the
// map renderer installs `onFrameTick`, suspends and resumes it with its drawing surface, sets the hover hex and
// the walking flag, hands it every new board version (syncBoardState) and reads the phases, the tables and the
// per-hex queries while it draws.
class DioramaAnimationEngine {
public:
    using TileMap = std::unordered_map<HexCoordinate, HexTile>;

    // The largest HX that still raises a hex.
    static constexpr double maxVisualHX = 15;
    // Effects kept per list; the oldest goes first. Bounds what piles up while the map is hidden.
    static constexpr std::size_t maxEffectsPerList = 256;
    // How long a hex counts as just animated by an event.
    static constexpr double recentWindowSeconds = 1.2;
    static constexpr double ambientFrameInterval = 0.033333333;
    static constexpr double activeFrameInterval = 0.016666667;

    // `scheduler` gives the uptime clock and the loops' timers (the system one in the program, a manual one in
    // tests); `random` the tweens' identifiers (by default a generator seeded once from the system).
    explicit DioramaAnimationEngine(bool autoStartAmbient, std::shared_ptr<Scheduler> scheduler = Scheduler::system(),
                                    std::shared_ptr<RandomSource> random = nullptr);
    ~DioramaAnimationEngine();
    DioramaAnimationEngine(const DioramaAnimationEngine&) = delete;
    DioramaAnimationEngine& operator=(const DioramaAnimationEngine&) = delete;

    // ---- Settable by the map renderer and the view model ------------------------------------------------
    // The local player is walking a Stride (the avatar bobs faster).
    bool isStrideWalking = false;
    // The local player's id in the game engine; colours of the board diff.
    std::string localPlayerID;
    // Called on the main thread after every step of either loop.
    std::function<void()> onFrameTick;

    // ---- Read while drawing ---------------------------------------------------------------------------
    // Radians in 0 ..< 2π.
    double ambientPhase() const { return ambientPhase_; }
    double windmillRotation() const { return windmillRotation_; }
    double waterRipplePhase() const { return waterRipplePhase_; }
    double beamPulsePhase() const { return beamPulsePhase_; }
    double avatarWalkBobPhase() const { return avatarWalkBobPhase_; }
    double caravanPhase() const { return caravanPhase_; }
    double raiderEmberPhase() const { return raiderEmberPhase_; }
    double raiderBobPhase() const { return raiderBobPhase_; }

    const std::unordered_map<HexCoordinate, HexHeightSpringTween>& heightTweens() const { return heightTweens_; }
    const std::unordered_map<HexCoordinate, HexHoverLiftTween>& hoverLiftTweens() const { return hoverLiftTweens_; }
    const std::optional<HexCoordinate>& activeCommandHoverCoord() const { return activeCommandHoverCoord_; }
    // The effect lists, oldest first (later ones are drawn over earlier ones).
    const std::vector<ParabolicProjectileTween>& activeProjectiles() const { return activeProjectiles_; }
    const std::vector<BeamRayTween>& activeBeamRays() const { return activeBeamRays_; }
    const std::vector<BlastShockwaveTween>& activeBlastShockwaves() const { return activeBlastShockwaves_; }
    const std::vector<HexShockwaveTween>& activeShockwaves() const { return activeShockwaves_; }
    const std::unordered_map<HexCoordinate, StructurePopInTween>& activeStructurePopIns() const {
        return activeStructurePopIns_;
    }
    const std::vector<WorldSpaceFloaterTween>& worldSpaceFloaters() const { return worldSpaceFloaters_; }

    bool isActiveLoopRunning() const { return isActiveLoopRunning_; }
    bool isAmbientLoopRunning() const { return isAmbientLoopRunning_; }
    bool isLifecycleSuspended() const { return isLifecycleSuspended_; }

    // ---- Frame loops ----------------------------------------------------------------------------------
    void startAmbientLoop();
    void pauseAmbientLoop();
    // Starts the active loop when something animates and the engine is not suspended; otherwise stops it.
    void startActiveLoopIfNeeded();
    void pauseActiveLoop();
    // Suspending stops both loops; lifting the suspension restarts the ambient loop and, when something
    // animates, the active one. Effects whose time ran out while suspended are dropped on lifting.
    void setLifecycleSuspended(bool suspended);
    void stopAllLoops();
    void resumeAmbientLoop() { startAmbientLoop(); }
    // Any spring, tween or pop-in in the tables.
    bool hasActiveTweens() const;

    // ---- Hover and per-hex queries -----------------------------------------------------------------------
    void setCommandHoverCoordinate(const std::optional<HexCoordinate>& coordinate);
    // Upward lift in points: at most 7.32.
    double hoverLiftOffsetPx(const HexCoordinate& coordinate) const;
    // HX to print or draw, 0 ... 15.
    double displayedHX(const HexCoordinate& coordinate, std::int64_t targetHX) const;
    double continuousHeightFactor(const HexCoordinate& coordinate, std::int64_t targetHX, bool isOwned,
                                  bool isSelected) const;
    // Linear up to HX 5, logarithmic above it, flat from 15.
    static double heightFactor(double continuousHX);
    double structureScale(const HexCoordinate& coordinate) const;
    bool hasActiveProjectile(const HexCoordinate& to) const;
    bool wasRecentlyAnimated(const HexCoordinate& coordinate) const;
    // "#RRGGBB" (anything that is not a letter or digit trimmed from both ends); the fallback cyan otherwise.
    static QColor cgColor(std::string_view fromHex, double alpha);

    // ---- Triggers ---------------------------------------------------------------------------------------
    void triggerClaim(const std::optional<HexCoordinate>& from, const HexCoordinate& to, std::int64_t hx,
                      const std::string& colorHex);
    void triggerFloatingYield(const HexCoordinate& at, const std::string& text, const std::string& colorHex);
    void triggerAttack(const HexCoordinate& from, const HexCoordinate& to, bool won);
    void triggerStructureBuild(const HexCoordinate& at);
    void triggerBeamStrike(const HexCoordinate& from, const HexCoordinate& to, const std::vector<HexCoordinate>& rayCoords,
                           bool isExplosive, const std::vector<HexCoordinate>& splashCoords,
                           const std::optional<std::string>& colorHex);
    void triggerMortarStrike(const HexCoordinate& from, const HexCoordinate& to, std::int64_t damageDealt,
                             const std::string& colorHex);

    // ---- Presentation events ------------------------------------------------------------------------------
    // Animates one applied game action. An id is the local player's when it equals `localPlayerID` or the
    // multiplayer identity `remotePlayerID`. `currentTiles` (may be null) is the board after the event: it gives
    // the final HX of the hexes involved and is copied into the diff baseline, so the next board diff does not
    // animate the same change again.
    void applyPresentationEvent(const GamePresentationEvent& event, const std::string& localPlayerID,
                                const std::optional<std::string>& remotePlayerID,
                                const HexCoordinate& homeBaseCoordinate, const TileMap* currentTiles);

    // ---- Board diff ---------------------------------------------------------------------------------------
    // Adopts a board without animating it and clears every running effect.
    void resetBaseline(const TileMap& tiles);
    // Animates what changed since the previous board: claims, captures, abandonment, structures, HX changes.
    // `written`, when given, holds every hex written since the previous board (more do no harm): only those
    // are compared.
    void syncBoardState(const TileMap& tiles, const std::vector<HexCoordinate>* written = nullptr);

private:
    friend struct DioramaAnimationEngineTestAccess;

    // What the board diff compares of a tile.
    struct BaselineTile {
        std::optional<std::string> owner;
        std::int64_t hx = 0;
        std::optional<RegionalImprovement> improvement;
        std::int64_t structureTier = 1;
        bool isHomeBase = false;
    };

    double now() const { return scheduler_->monotonicSeconds(); }
    UUID makeID();

    void activeLoopFrame();
    void ambientLoopFrame();
    void stepActiveTweens(double dt);
    void stepAmbient(double dt);
    void dropEffectsExpiredWhileSuspended();

    // Every effect goes in through these: they keep the cap and note births while suspended.
    template <typename Tween>
    void appendEffect(std::vector<Tween>& list, Tween tween);
    void appendProjectile(const HexCoordinate& source, const HexCoordinate& target, ProjectileKind kind,
                          std::int64_t hxAmount, const std::string& colorHex, double duration);
    void appendShockwave(const HexCoordinate& at, const std::string& colorHex, double duration);
    void appendBlast(const HexCoordinate& at, double maxRadiusMultiplier, const std::string& colorHex, double duration);
    void appendBeamRay(const HexCoordinate& source, const HexCoordinate& target, std::vector<HexCoordinate> rayCoords,
                       std::vector<HexCoordinate> splashCoords, bool isExplosive, const std::string& colorHex,
                       double duration);
    // Sets a height spring; `keep` carries the running spring's position and velocity over.
    void setHeightSpring(const HexCoordinate& at, double start, double target, double velocity, bool keepPosition,
                         bool keepVelocity);

    void markRecentlyAnimated(const std::vector<HexCoordinate>& coordinates);
    void syncSynchronizedTiles(const std::vector<HexCoordinate>& coordinates, const TileMap* tiles);

    static BaselineTile baselineOf(const HexTile& tile);
    void adoptBaseline(const TileMap& tiles);
    std::optional<HexCoordinate> findAdjacentSource(const HexCoordinate& hex, const std::string& ownerID,
                                                    const TileMap& newTiles,
                                                    const std::vector<HexCoordinate>& excluding) const;
    std::optional<HexCoordinate> findAdjacentEnemyWhoDroppedHX(const HexCoordinate& hex, const std::string& defenderID,
                                                               const TileMap& newTiles) const;

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<RandomSource> random_;

    double ambientPhase_ = 0;
    double windmillRotation_ = 0;
    double waterRipplePhase_ = 0;
    double beamPulsePhase_ = 0;
    double avatarWalkBobPhase_ = 0;
    double caravanPhase_ = 0;
    double raiderEmberPhase_ = 0;
    double raiderBobPhase_ = 0;

    std::unordered_map<HexCoordinate, HexHeightSpringTween> heightTweens_;
    std::unordered_map<HexCoordinate, HexHoverLiftTween> hoverLiftTweens_;
    std::optional<HexCoordinate> activeCommandHoverCoord_;
    std::vector<ParabolicProjectileTween> activeProjectiles_;
    std::vector<BeamRayTween> activeBeamRays_;
    std::vector<BlastShockwaveTween> activeBlastShockwaves_;
    std::vector<HexShockwaveTween> activeShockwaves_;
    std::unordered_map<HexCoordinate, StructurePopInTween> activeStructurePopIns_;
    std::vector<WorldSpaceFloaterTween> worldSpaceFloaters_;

    bool isActiveLoopRunning_ = false;
    bool isAmbientLoopRunning_ = false;
    bool isLifecycleSuspended_ = false;

    std::unordered_map<HexCoordinate, BaselineTile> lastKnownTiles_;
    bool hasBaselineBoard_ = false;
    std::unordered_map<HexCoordinate, double> recentlyAnimatedCoords_;
    double lastActiveTimestamp_ = 0;
    double lastAmbientTimestamp_ = 0;

    // Uptime at which the current suspension began, and when each effect added during it was born.
    double suspendedAt_ = 0;
    std::unordered_map<UUID, double> bornWhileSuspended_;

    std::unique_ptr<Timer> activeTimer_;
    std::unique_ptr<Timer> ambientTimer_;
};

} // namespace tessavo
