// Stride walking: the sample gate, the walk commands and the two switches.

#include "ViewModels/WalkingPart.h"

#include "Services/StrideLocationManager.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"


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
constexpr double jitterSmoothingAlpha = 0.28;

// Null when the engine knows no local player. The pointer looks into the engine's own player map,
// so read what is needed from it before dispatching a command that may change that map.
const PlayerState* findLocalPlayer(const GameWorldEngine& engine) {
    const auto& players = engine.players();
    const auto found = players.find(GameWorldEngine::localPlayerID);
    return found == players.end() ? nullptr : &found->second;
}

// A tile without an owner gives an empty ownerID() and so counts as not owned.
bool isOwnedByLocalPlayer(const HexTile& tile) {
    const auto owner = tile.ownership.ownerID();
    return owner && *owner == GameWorldEngine::localPlayerID;
}

// Whole km/h, truncated toward zero.
std::string wholeSpeed(double kmh) {
    // 41.8 gives "41". NaN and the infinities are caught first, because casting them to an integer
    // is undefined behaviour.
    if (!std::isfinite(kmh)) return "0";
    // 9.2e18 lies just under the largest 64-bit value (about 9.223e18). Beyond it the cast would
    // be undefined too, so huge positive speeds are pinned to the maximum and huge negative ones
    // read as "0".
    if (std::fabs(kmh) >= 9.2e18) return kmh > 0 ? std::to_string(std::numeric_limits<std::int64_t>::max()) : "0";
    return std::to_string(static_cast<std::int64_t>(kmh));
}

} // namespace

// shown() already runs in the initializer list and reads the engine and the local player, so the
// view model must have both ready by now. It works only because shown_ is declared after
// viewModel_; keep that order in the class.
WalkingPart::WalkingPart(GameViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel),
      strideGPSFilter_(std::make_unique<StrideGPSFilter>(jitterSmoothingAlpha)), shown_(shown()) {
    // Every change of the world tells the local player's; a playstyle's starting bonus tells only that.
    connect(&viewModel_, &GameViewModel::localPlayerChanged, this, &WalkingPart::refreshShown);
    // If both signals arrive for one change, the second refresh finds nothing different and
    // announces nothing.
    connect(&viewModel_, &GameViewModel::worldChanged, this, &WalkingPart::refreshShown);
}

WalkingPart::~WalkingPart() = default;

// A snapshot used only to detect changes. The property getters don't read it but ask the engine
// again, so a new property that notifies through strideChanged needs its source covered here, or
// its changes go unannounced.
WalkingPart::Shown WalkingPart::shown() const {
    Shown now{activeStride(), canAffordFootstepFoothold(), std::nullopt};
    // As stored: reading a hex never stored would store it.
    if (now.walk)
        if (const HexTile* underfoot = viewModel_.engine().findTile(now.walk->currentTile)) now.underfoot = *underfoot;
    return now;
}

void WalkingPart::refreshShown() {
    if (assignIfChanged(shown_, shown())) emit strideChanged();
}

// Changes the part's own switch only. The engine learns of it from toggleAutoClaimUnderfoot()
// during a walk, or from startStride() at the next start.
void WalkingPart::setIsAutoClaimUnderfootEnabled(bool value) {
    if (assignIfChanged(isAutoClaimUnderfootEnabled_, value)) emit isAutoClaimUnderfootEnabledChanged();
}

// Switching on doesn't move the camera by itself; callers that want it on the walker at once move
// it afterwards.
void WalkingPart::setIsCameraFollowingStride(bool value) {
    if (assignIfChanged(isCameraFollowingStride_, value)) emit isCameraFollowingStrideChanged();
}

// ---- Derived getters ---------------------------------------------------------------------------------------

std::optional<StrideSession> WalkingPart::activeStride() const {
    const PlayerState* player = findLocalPlayer(viewModel_.engine());
    return player ? player->activeStride : std::nullopt;
}

bool WalkingPart::isStrideActive() const {
    const PlayerState* player = findLocalPlayer(viewModel_.engine());
    return player && player->activeStride.has_value();
}

// Unlike shown(), this reads through tile(), so a running walk yields a tile even for a hex that
// findTile() does not know.
std::optional<HexTile> WalkingPart::underfootTile() const {
    const auto walk = activeStride();
    if (!walk) return std::nullopt;
    return viewModel_.engine().tile(walk->currentTile);
}

// Needs a running walk, a wild hex underfoot and a reserve of at least 1 HX. claimTileUnderfoot()
// relies on the same test.
bool WalkingPart::canClaimUnderfootTile() const {
    const auto tile = underfootTile();
    return tile && tile->ownership.isWild() && viewModel_.localPlayer().hxBalance > 0;
}

bool WalkingPart::canAffordFootstepFoothold() const { return viewModel_.localPlayer().hxBalance > 0; }

bool WalkingPart::canEstablishFootstepFoothold(const HexCoordinate& hex) const {
    return viewModel_.engine().canEstablishFootstepFoothold(GameWorldEngine::localPlayerID, hex);
}

// A value that can't be read as a hex answers false instead of reaching the engine.
bool WalkingPart::canEstablishFootstepFoothold(const QVariant& hex) const {
    const auto at = fromQmlHex(hex);
    return at && canEstablishFootstepFoothold(*at);
}

// ---- The sample gate ---------------------------------------------------------------------------------------

void WalkingPart::handleLocationEnteredHexSample(const LocationFix& fix, const std::optional<LocationFix>&) {
    const PlayerState* player = findLocalPlayer(viewModel_.engine());
    // Fixes outside a walk are not judged at all.
    if (!player || !player->activeStride) return;
    // A copy of the hex before this fix. The distance and the line below are measured from it,
    // whatever the steps then do to the walk in the engine.
    const HexCoordinate current = player->activeStride->currentTile;

    using Decision = StrideGPSFilterDecision;
    const LocationSample sample = LocationSample::fromLocation(fix);
    const Decision decision =
        strideGPSFilter_->evaluate(sample, viewModel_.privacy().spoofDetector(), std::nullopt,
                                  viewModel_.privacy().settings().isGPSSpoofDetectionEnabled);

    // Too imprecise to say anything: it returns before the validation result is stored, so the
    // result of the previous fix stays in place and no banner appears.
    if (decision.is<Decision::RejectedAccuracy>()) return;
    viewModel_.privacy().setLastLocationValidationResult(decision.validation());
    // This refusal and the two after it show a banner and return. The walk stays active, the
    // walker keeps its hex, and the next fix is judged afresh.
    if (const auto* zone = decision.as<Decision::RejectedRestrictedZone>()) {
        viewModel_.setErrorBanner("🚫 Restricted Zone: " + zone->zone.name + ". Entry prohibited.");
        return;
    }
    if (const auto* speed = decision.as<Decision::RejectedSpeed>()) {
        viewModel_.setErrorBanner("🚗 Driving detected (" + wholeSpeed(speed->speedKmh) + " km/h) · Walk ≤ 35 km/h in Stride");
        return;
    }
    if (decision.is<Decision::RejectedTeleport>()) {
        viewModel_.setErrorBanner("🛑 GPS jump detected · Stride movement paused");
        return;
    }

    LocationCoordinate2D movedTo;
    if (const auto* jitter = decision.as<Decision::ToleratedJitter>()) {
        // The smoothed position is not used: the raw fix counts as a step only when it is precise, moving
        // and in another hex; then it becomes the filter's new reference.
        const bool precise = fix.horizontalAccuracy <= jitterStepMaximumAccuracyMeters;
        // Either sign of motion is enough. A fix at 0.2 m/s that lies 9 m away counts as moving;
        // at 0.2 m/s and 5 m it does not.
        const bool moving = fix.speed >= jitterStepMinimumSpeedMetersPerSecond ||
                            jitter->validation.distanceMeters >= jitterStepMinimumDistanceMeters;
        // A tolerated fix that fails here moves neither the walker nor the camera, so position
        // noise while standing still doesn't make the map tremble.
        if (!precise || !moving || HexCoordinate::from(fix.coordinate, viewModel_.anchorCoordinate()) == current) return;
        strideGPSFilter_->acceptConfirmedStep(sample);
        movedTo = fix.coordinate;
    } else {
        // The rejections have returned above and jitter has its own branch, so the decision left
        // must carry a coordinate. A new kind of decision without one has to be handled before
        // this dereference.
        movedTo = *decision.coordinate();
    }

    // Every movement moves the camera, also one within the hex.
    if (isCameraFollowingStride_) followStrideWalker(movedTo);
    // The grid hangs on the anchor coordinate, so the conversions in both directions must use the
    // same anchor, or a position would land in a different hex.
    const HexCoordinate hex = HexCoordinate::from(movedTo, viewModel_.anchorCoordinate());
    if (hex == current) return;
    // The walker stays where it was, though a following camera has already gone to the fix.
    if (viewModel_.privacy().safetyService().isTileRestrictedFromInteraction(hex)) {
        viewModel_.setErrorBanner("⚠️ Flagged Hazard: Entry restricted on this hex.");
        return;
    }
    // Never 0 here, since the same hex returned above. 1 is a plain step, 2 to 12 are walked hex
    // by hex, and 13 or more does nothing.
    const std::int64_t distance = current.distance(hex);
    if (distance == 1) {
        stepStride(hex);
    } else if (distance >= 2 && distance <= maximumLineStepHexes) {
        // The hexes skipped between two fixes are walked in line order; a refused step does not stop the rest.
        const auto line = current.line(hex);
        // Starts at 1 because line[0] is the hex the walker already stands in. At distance 4 the
        // line holds five hexes and gives four steps, each a command of its own.
        for (std::size_t i = 1; i < line.size(); ++i) stepStride(line[i]);
    }
    // Farther than that: dropped without a word.
}

// ---- Walk commands -----------------------------------------------------------------------------------------

void WalkingPart::stepStride(const HexCoordinate& hex) {
    // Discovery and ownership are read before the command runs, because the step itself may
    // discover or claim the hex and the banner would then tell the wrong story.
    const PlayerState* player = findLocalPlayer(viewModel_.engine());
    const bool alreadyDiscovered = player && player->discoveredCoordinates.count(hex) > 0;
    const bool wild = viewModel_.engine().tile(hex).ownership.isWild();
    // A forecast for choosing the banner and the cue; the claim itself is made by the engine.
    const bool autoClaimExpected = isAutoClaimUnderfootEnabled_ && wild;

    const std::string description = hex.description();
    // The claim comes first: a wild hex seen before still gets the auto-claim text while the
    // switch is on. "Discovered" remains for new hexes that are not expected to be claimed.
    const std::string banner = autoClaimExpected ? "⚡️ Auto-claimed hex underfoot at " + description + "! (0 HX)"
                               : alreadyDiscovered
                                   ? "🚶 Walked into " + description + "."
                                   : "🧭 Discovered new hex " + description + "! +1 Reserve HX Exploration Bonus!";
    viewModel_.performEngineAction(GameAction::StepStride{GameWorldEngine::localPlayerID, hex}, banner);
    if (!alreadyDiscovered && !autoClaimExpected) viewModel_.feedback().perform(FeedbackCue::playStrideNewHexDiscovered);
    // When a fix caused the step, the camera was first sent to the fix itself; this sends it on to
    // the centre of the hex.
    if (isCameraFollowingStride_) followStrideWalker(hex.centerCoordinate(viewModel_.anchorCoordinate(), 0, 0));
    viewModel_.classifyVisibleTilesGeography();
}

void WalkingPart::stepStride(const QVariant& hex) {
    if (const auto to = fromQmlHex(hex)) stepStride(*to);
}

void WalkingPart::startStride(const std::optional<HexCoordinate>& origin) {
    if (isStrideActive()) return;
    const auto& lastFix = viewModel_.locationManager().lastLocation();
    // The first source that exists wins, even when a later one might be nearer: an old last fix
    // still goes before the selected hex, since its age matters only for the filter below.
    const HexCoordinate from = origin                ? *origin
                               : lastFix             ? HexCoordinate::from(lastFix->coordinate, viewModel_.anchorCoordinate())
                               : viewModel_.selection().selectedCoordinate() ? *viewModel_.selection().selectedCoordinate()
                                                     : viewModel_.localPlayer().homeBaseCoordinate;
    // Taken before the start command and used only to pick the banner.
    const bool isTrailhead = isOwnedByLocalPlayer(viewModel_.engine().tile(from));

    // A fresh, precise fix is the filter's reference; anything else lets the walk's first fix through.
    std::optional<LocationSample> initialSample;
    // The absolute value also admits a fix stamped slightly ahead of the clock. A fix 10 s old
    // with 40 m accuracy seeds the filter; one 20 s old, or one with a negative accuracy, does
    // not.
    if (lastFix && std::fabs(viewModel_.now().timeIntervalSince(lastFix->timestamp)) <= initialSampleMaximumAgeSeconds &&
        lastFix->horizontalAccuracy >= 0 && lastFix->horizontalAccuracy <= initialSampleMaximumAccuracyMeters)
        initialSample = LocationSample::fromLocation(*lastFix);
    // Done even without a sample, so that no reference from an earlier walk is carried into this
    // one, and before tracking can deliver new fixes.
    strideGPSFilter_->reset(initialSample);

    // A fix the platform already holds arrives now, before the walk exists, and is not judged.
    viewModel_.locationManager().setStrideTrackingActive(true);
    // Each start follows the walker again, even if the player had unlocked the camera during the
    // last walk.
    setIsCameraFollowingStride(true);

    const std::string banner =
        isTrailhead ? "🏃 Stride Started from Trailhead! Walk to reveal hexes & unlock your +1 HX Trailhead Bonus upon "
                      "completing your walk."
                    : "🏃 Stride Started IRL at " + from.description() + "! Walk into new hexes to earn +1 HX each.";
    // Must come before the auto-claim command below, which acts on the walk this one creates.
    viewModel_.performEngineAction(GameAction::StartStride{GameWorldEngine::localPlayerID, from}, banner);
    // The engine starts every walk with auto-claim on.
    if (!isAutoClaimUnderfootEnabled_)
        viewModel_.performEngineAction(GameAction::ToggleStrideAutoClaim{GameWorldEngine::localPlayerID, false}, "");
    viewModel_.feedback().perform(FeedbackCue::playStrideTrailheadStart);
    followStrideWalker(from.centerCoordinate(viewModel_.anchorCoordinate(), 0, 0));
    viewModel_.classifyVisibleTilesGeography();
}

// An unreadable origin is not ignored as in stepStride(): it becomes none, and the walk starts
// from the fallback order.
void WalkingPart::startStride(const QVariant& origin) {
    startStride(fromQmlHex(origin));
}

void WalkingPart::endStride() {
    const auto walk = activeStride();
    if (!walk) return;
    // Tracking stops and the filter forgets its reference before the walk ends.
    viewModel_.locationManager().setStrideTrackingActive(false);
    strideGPSFilter_->reset(std::nullopt);
    // The summary is told from the walk as it was before the engine ends it.
    const bool moved = walk->newlyDiscoveredTilesCount > 0 || walk->pathCoordinates.size() > 1;
    // Counted for the banner only; no balance changes here. With 4 HX earned, a trailhead and some
    // movement it reads "+5 HX". A walk with a single path entry and no discovery adds nothing.
    const std::int64_t trailheadBonus = walk->hasTrailheadBonus && moved ? 1 : 0;
    const std::string banner = "Stride done · +" + std::to_string(walk->hxEarnedDuringStride + trailheadBonus) +
                               " HX · " + std::to_string(walk->newlyDiscoveredTilesCount) + " discovered";
    viewModel_.performEngineAction(GameAction::EndStride{GameWorldEngine::localPlayerID}, banner);
    viewModel_.classifyVisibleTilesGeography();
}

// ---- Switches ----------------------------------------------------------------------------------------------

void WalkingPart::toggleAutoClaimUnderfoot() {
    const bool enabled = !isAutoClaimUnderfootEnabled_;
    setIsAutoClaimUnderfootEnabled(enabled);
    performTapHaptic();
    // Without a walk the switch waits for the next start.
    if (!isStrideActive()) return;
    // Sends the wanted state rather than a request to flip, so the engine's setting ends up equal
    // to the switch.
    viewModel_.performEngineAction(GameAction::ToggleStrideAutoClaim{GameWorldEngine::localPlayerID, enabled},
                        enabled ? "⚡️ Auto-Claim Underfoot ON: Wild hexes will be automatically claimed for 0 HX!"
                                : "👣 Auto-Claim Underfoot OFF: Scouting exploration mode.");
}

void WalkingPart::toggleCameraFollowingStride() {
    setIsCameraFollowingStride(!isCameraFollowingStride_);
    performTapHaptic();
    // Switching on brings the camera to the walker at once; switching off leaves it where it is.
    if (isCameraFollowingStride_) moveCameraToStrideWalker();
}

// Unlike the toggle it needs a walk, and it recenters even when the camera is already following.
void WalkingPart::lockCameraToStride() {
    if (!isStrideActive()) return;
    setIsCameraFollowingStride(true);
    performTapHaptic();
    moveCameraToStrideWalker();
}

void WalkingPart::unlockStrideCamera() {
    if (isStrideActive() && isCameraFollowingStride_) setIsCameraFollowingStride(false);
}

void WalkingPart::moveCameraToStrideWalker() {
    // The last fix is preferred because it is the actual position, while the walk knows only its
    // hex and can offer no more than that hex's centre.
    if (const auto& fix = viewModel_.locationManager().lastLocation()) {
        followStrideWalker(fix->coordinate);
    } else if (const auto walk = activeStride()) {
        followStrideWalker(walk->currentTile.centerCoordinate(viewModel_.anchorCoordinate(), 0, 0));
    }
}

void WalkingPart::followStrideWalker(const LocationCoordinate2D& at) { viewModel_.camera().recenterCamera(at, true); }

void WalkingPart::performTapHaptic() { viewModel_.feedback().perform(FeedbackCue::genericHaptic); }

// ---- Underfoot claim and footholds -------------------------------------------------------------------------

void WalkingPart::claimTileUnderfoot() {
    // Tested again here since QML can call this directly; a claim that isn't possible ends
    // silently, without a banner.
    if (!canClaimUnderfootTile()) return;
    viewModel_.performEngineAction(GameAction::ClaimUnderfootTile{GameWorldEngine::localPlayerID}, "Claimed hex underfoot");
    viewModel_.classifyVisibleTilesGeography();
}

void WalkingPart::establishFootstepFoothold(const HexCoordinate& at) {
    // The engine judges whether a foothold is allowed here.
    viewModel_.performEngineAction(GameAction::EstablishFootstepFoothold{GameWorldEngine::localPlayerID, at},
                        "👣 Established Foothold at " + at.description() + "! (+1 HX garrison)");
    viewModel_.classifyVisibleTilesGeography();
}

void WalkingPart::establishFootstepFoothold(const QVariant& hex) {
    if (const auto at = fromQmlHex(hex)) establishFootstepFoothold(*at);
}

void WalkingPart::establishFootstepFootholdOnSelectedTile() {
    const auto& selected = viewModel_.selection().selectedCoordinate();
    if (selected) establishFootstepFoothold(*selected);
}

// ---- QML forms ---------------------------------------------------------------------------------------------

QVariant WalkingPart::qmlActiveStride() const {
    // Without a walk the result is an invalid QVariant, which QML sees as undefined, so bindings
    // must test for it before reading fields.
    const auto walk = activeStride();
    return walk ? toQmlValue(Json(*walk)) : QVariant();
}

QVariant WalkingPart::qmlUnderfootTile() const {
    const auto tile = underfootTile();
    return tile ? toQmlValue(Json(*tile)) : QVariant();
}

} // namespace tessavo
