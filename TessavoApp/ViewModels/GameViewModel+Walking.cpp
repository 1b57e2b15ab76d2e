// Stride walking: every location fix goes through the plausibility check and the Stride filter before it may
// move the walker, and each hex entered becomes a step command on the ordinary command road. The walk itself
// lives in the engine; the view model keeps only its two switches.

#include "ViewModels/GameViewModel.h"

#include "Services/StrideLocationManager.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tessavo {

namespace {

// A fix the filter only tolerated as jitter still moves the walker when it is this precise, was moving or
// moved this far, and lies in another hex.
constexpr double jitterStepMaximumAccuracyMeters = 22;
constexpr double jitterStepMinimumSpeedMetersPerSecond = 0.5;
constexpr double jitterStepMinimumDistanceMeters = 8;
// A movement longer than this many hexes is dropped rather than walked.
constexpr std::int64_t maximumLineStepHexes = 12;
// The last fix seeds the filter when a walk starts only when it is this fresh and this precise.
constexpr double initialSampleMaximumAgeSeconds = 15;
constexpr double initialSampleMaximumAccuracyMeters = 65;

const PlayerState* findLocalPlayer(const GameWorldEngine& engine) {
    const auto& players = engine.players();
    const auto found = players.find(GameWorldEngine::localPlayerID);
    return found == players.end() ? nullptr : &found->second;
}

bool isOwnedByLocalPlayer(const HexTile& tile) {
    const auto owner = tile.ownership.ownerID();
    return owner && *owner == GameWorldEngine::localPlayerID;
}

// Whole km/h, truncated toward zero.
std::string wholeSpeed(double kmh) {
    if (!std::isfinite(kmh)) return "0";
    if (std::fabs(kmh) >= 9.2e18) return kmh > 0 ? std::to_string(std::numeric_limits<std::int64_t>::max()) : "0";
    return std::to_string(static_cast<std::int64_t>(kmh));
}

} // namespace

// ---- Derived getters ---------------------------------------------------------------------------------------

std::optional<StrideSession> GameViewModel::activeStride() const {
    const PlayerState* player = findLocalPlayer(*engine_);
    return player ? player->activeStride : std::nullopt;
}

bool GameViewModel::isStrideActive() const {
    const PlayerState* player = findLocalPlayer(*engine_);
    return player && player->activeStride.has_value();
}

std::optional<HexTile> GameViewModel::underfootTile() const {
    const auto walk = activeStride();
    if (!walk) return std::nullopt;
    return engine_->tile(walk->currentTile);
}

bool GameViewModel::canClaimUnderfootTile() const {
    const auto tile = underfootTile();
    return tile && tile->ownership.isWild() && localPlayer().hxBalance > 0;
}

bool GameViewModel::canAffordFootstepFoothold() const { return localPlayer().hxBalance > 0; }

bool GameViewModel::canEstablishFootstepFoothold(const HexCoordinate& hex) const {
    return engine_->canEstablishFootstepFoothold(GameWorldEngine::localPlayerID, hex);
}

bool GameViewModel::canEstablishFootstepFoothold(const QVariant& hex) const {
    const auto at = fromQmlHex(hex);
    return at && canEstablishFootstepFoothold(*at);
}

// ---- The sample gate ---------------------------------------------------------------------------------------

void GameViewModel::handleLocationEnteredHexSample(const LocationFix& fix, const std::optional<LocationFix>&) {
    const PlayerState* player = findLocalPlayer(*engine_);
    // Fixes outside a walk are not judged at all.
    if (!player || !player->activeStride) return;
    const HexCoordinate current = player->activeStride->currentTile;

    using Decision = StrideGPSFilterDecision;
    const LocationSample sample = LocationSample::fromLocation(fix);
    const Decision decision =
        strideGPSFilter_->evaluate(sample, privacy_->spoofDetector(), std::nullopt,
                                  privacy_->settings().isGPSSpoofDetectionEnabled);

    if (decision.is<Decision::RejectedAccuracy>()) return;
    privacy_->setLastLocationValidationResult(decision.validation());
    if (const auto* zone = decision.as<Decision::RejectedRestrictedZone>()) {
        setErrorBanner("🚫 Restricted Zone: " + zone->zone.name + ". Entry prohibited.");
        return;
    }
    if (const auto* speed = decision.as<Decision::RejectedSpeed>()) {
        setErrorBanner("🚗 Driving detected (" + wholeSpeed(speed->speedKmh) + " km/h) · Walk ≤ 35 km/h in Stride");
        return;
    }
    if (decision.is<Decision::RejectedTeleport>()) {
        setErrorBanner("🛑 GPS jump detected · Stride movement paused");
        return;
    }

    LocationCoordinate2D movedTo;
    if (const auto* jitter = decision.as<Decision::ToleratedJitter>()) {
        // The smoothed position is not used: the raw fix counts as a step only when it is precise, moving
        // and in another hex; then it becomes the filter's new reference.
        const bool precise = fix.horizontalAccuracy <= jitterStepMaximumAccuracyMeters;
        const bool moving = fix.speed >= jitterStepMinimumSpeedMetersPerSecond ||
                            jitter->validation.distanceMeters >= jitterStepMinimumDistanceMeters;
        if (!precise || !moving || HexCoordinate::from(fix.coordinate, anchorCoordinate_) == current) return;
        strideGPSFilter_->acceptConfirmedStep(sample);
        movedTo = fix.coordinate;
    } else {
        movedTo = *decision.coordinate();
    }

    // Every movement moves the camera, also one within the hex.
    if (isCameraFollowingStride_) followStrideWalker(movedTo);
    const HexCoordinate hex = HexCoordinate::from(movedTo, anchorCoordinate_);
    if (hex == current) return;
    if (privacy_->safetyService().isTileRestrictedFromInteraction(hex)) {
        setErrorBanner("⚠️ Flagged Hazard: Entry restricted on this hex.");
        return;
    }
    const std::int64_t distance = current.distance(hex);
    if (distance == 1) {
        stepStride(hex);
    } else if (distance >= 2 && distance <= maximumLineStepHexes) {
        // The hexes skipped between two fixes are walked in line order; a refused step does not stop the rest.
        const auto line = current.line(hex);
        for (std::size_t i = 1; i < line.size(); ++i) stepStride(line[i]);
    }
    // Farther than that: dropped without a word.
}

// ---- Walk commands -----------------------------------------------------------------------------------------

void GameViewModel::stepStride(const HexCoordinate& hex) {
    const PlayerState* player = findLocalPlayer(*engine_);
    const bool alreadyDiscovered = player && player->discoveredCoordinates.count(hex) > 0;
    const bool wild = engine_->tile(hex).ownership.isWild();
    const bool autoClaimExpected = isAutoClaimUnderfootEnabled_ && wild;

    const std::string description = hex.description();
    const std::string banner = autoClaimExpected ? "⚡️ Auto-claimed hex underfoot at " + description + "! (0 HX)"
                               : alreadyDiscovered
                                   ? "🚶 Walked into " + description + "."
                                   : "🧭 Discovered new hex " + description + "! +1 Reserve HX Exploration Bonus!";
    performEngineAction(GameAction::StepStride{GameWorldEngine::localPlayerID, hex}, banner);
    if (!alreadyDiscovered && !autoClaimExpected) feedback().perform(FeedbackCue::playStrideNewHexDiscovered);
    if (isCameraFollowingStride_) followStrideWalker(hex.centerCoordinate(anchorCoordinate_, 0, 0));
    classifyVisibleTilesGeography();
}

void GameViewModel::stepStride(const QVariant& hex) {
    if (const auto to = fromQmlHex(hex)) stepStride(*to);
}

void GameViewModel::startStride(const std::optional<HexCoordinate>& origin) {
    if (isStrideActive()) return;
    const auto& lastFix = locationManager_->lastLocation();
    const HexCoordinate from = origin                ? *origin
                               : lastFix             ? HexCoordinate::from(lastFix->coordinate, anchorCoordinate_)
                               : selection_->selectedCoordinate() ? *selection_->selectedCoordinate()
                                                     : localPlayer().homeBaseCoordinate;
    const bool isTrailhead = isOwnedByLocalPlayer(engine_->tile(from));

    // A fresh, precise fix is the filter's reference; anything else lets the walk's first fix through.
    std::optional<LocationSample> initialSample;
    if (lastFix && std::fabs(now().timeIntervalSince(lastFix->timestamp)) <= initialSampleMaximumAgeSeconds &&
        lastFix->horizontalAccuracy >= 0 && lastFix->horizontalAccuracy <= initialSampleMaximumAccuracyMeters)
        initialSample = LocationSample::fromLocation(*lastFix);
    strideGPSFilter_->reset(initialSample);

    // A fix the platform already holds arrives now, before the walk exists, and is not judged.
    locationManager_->setStrideTrackingActive(true);
    setIsCameraFollowingStride(true);

    const std::string banner =
        isTrailhead ? "🏃 Stride Started from Trailhead! Walk to reveal hexes & unlock your +1 HX Trailhead Bonus upon "
                      "completing your walk."
                    : "🏃 Stride Started IRL at " + from.description() + "! Walk into new hexes to earn +1 HX each.";
    performEngineAction(GameAction::StartStride{GameWorldEngine::localPlayerID, from}, banner);
    // The engine starts every walk with auto-claim on.
    if (!isAutoClaimUnderfootEnabled_)
        performEngineAction(GameAction::ToggleStrideAutoClaim{GameWorldEngine::localPlayerID, false}, "");
    feedback().perform(FeedbackCue::playStrideTrailheadStart);
    followStrideWalker(from.centerCoordinate(anchorCoordinate_, 0, 0));
    classifyVisibleTilesGeography();
}

void GameViewModel::startStride(const QVariant& origin) {
    startStride(fromQmlHex(origin));
}

void GameViewModel::endStride() {
    const auto walk = activeStride();
    if (!walk) return;
    locationManager_->setStrideTrackingActive(false);
    strideGPSFilter_->reset(std::nullopt);
    // The summary is told from the walk as it was before the engine ends it.
    const bool moved = walk->newlyDiscoveredTilesCount > 0 || walk->pathCoordinates.size() > 1;
    const std::int64_t trailheadBonus = walk->hasTrailheadBonus && moved ? 1 : 0;
    const std::string banner = "Stride done · +" + std::to_string(walk->hxEarnedDuringStride + trailheadBonus) +
                               " HX · " + std::to_string(walk->newlyDiscoveredTilesCount) + " discovered";
    performEngineAction(GameAction::EndStride{GameWorldEngine::localPlayerID}, banner);
    classifyVisibleTilesGeography();
}

// ---- Switches ----------------------------------------------------------------------------------------------

void GameViewModel::toggleAutoClaimUnderfoot() {
    const bool enabled = !isAutoClaimUnderfootEnabled_;
    setIsAutoClaimUnderfootEnabled(enabled);
    performTapHaptic();
    // Without a walk the switch waits for the next start.
    if (!isStrideActive()) return;
    performEngineAction(GameAction::ToggleStrideAutoClaim{GameWorldEngine::localPlayerID, enabled},
                        enabled ? "⚡️ Auto-Claim Underfoot ON: Wild hexes will be automatically claimed for 0 HX!"
                                : "👣 Auto-Claim Underfoot OFF: Scouting exploration mode.");
}

void GameViewModel::toggleCameraFollowingStride() {
    setIsCameraFollowingStride(!isCameraFollowingStride_);
    performTapHaptic();
    if (isCameraFollowingStride_) moveCameraToStrideWalker();
}

void GameViewModel::lockCameraToStride() {
    if (!isStrideActive()) return;
    setIsCameraFollowingStride(true);
    performTapHaptic();
    moveCameraToStrideWalker();
}

void GameViewModel::unlockStrideCamera() {
    if (isStrideActive() && isCameraFollowingStride_) setIsCameraFollowingStride(false);
}

void GameViewModel::moveCameraToStrideWalker() {
    if (const auto& fix = locationManager_->lastLocation()) {
        followStrideWalker(fix->coordinate);
    } else if (const auto walk = activeStride()) {
        followStrideWalker(walk->currentTile.centerCoordinate(anchorCoordinate_, 0, 0));
    }
}

void GameViewModel::followStrideWalker(const LocationCoordinate2D& at) { recenterCamera(at, true); }

void GameViewModel::performTapHaptic() { feedback().perform(FeedbackCue::genericHaptic); }

// ---- Underfoot claim and footholds -------------------------------------------------------------------------

void GameViewModel::claimTileUnderfoot() {
    if (!canClaimUnderfootTile()) return;
    performEngineAction(GameAction::ClaimUnderfootTile{GameWorldEngine::localPlayerID}, "Claimed hex underfoot");
    classifyVisibleTilesGeography();
}

void GameViewModel::establishFootstepFoothold(const HexCoordinate& at) {
    // The engine judges whether a foothold is allowed here.
    performEngineAction(GameAction::EstablishFootstepFoothold{GameWorldEngine::localPlayerID, at},
                        "👣 Established Foothold at " + at.description() + "! (+1 HX garrison)");
    classifyVisibleTilesGeography();
}

void GameViewModel::establishFootstepFoothold(const QVariant& hex) {
    if (const auto at = fromQmlHex(hex)) establishFootstepFoothold(*at);
}

void GameViewModel::establishFootstepFootholdOnSelectedTile() {
    if (selection_->selectedCoordinate()) establishFootstepFoothold(*selection_->selectedCoordinate());
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QVariant GameViewModel::qmlActiveStride() const {
    const auto walk = activeStride();
    return walk ? toQmlValue(Json(*walk)) : QVariant();
}

QVariant GameViewModel::qmlUnderfootTile() const {
    const auto tile = underfootTile();
    return tile ? toQmlValue(Json(*tile)) : QVariant();
}

} // namespace tessavo
