// The camera requests the map follows. Each counter is bumped once per request, so the map applies a request
// to the same target again; the target and the pitch are told only when they change.

#include "ViewModels/CameraPart.h"

#include "Services/StrideLocationManager.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MapCameraHUDState.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

// Position and target both begin at `start` and the trigger counters at zero, so building the part
// asks nothing of the map.
CameraPart::CameraPart(GameViewModel& viewModel, const LocationCoordinate2D& start, QObject* parent)
    : QObject(parent), viewModel_(viewModel), hudState_(std::make_unique<MapCameraHUDState>()),
      cameraPosition_{start}, cameraTargetCoordinate_(start) {}

// Defined here because the header only forward-declares MapCameraHUDState, and the unique_ptr
// needs the full type to delete it.
CameraPart::~CameraPart() = default;

void CameraPart::recenterCamera(const LocationCoordinate2D& at, bool preserveZoom) {
    // The zoom flag and the target are stored before the counter moves. A listener that reacts to
    // the trigger signal therefore already reads the values of this request.
    cameraPreserveZoomOnRecenter_ = preserveZoom;
    if (assignIfChanged(cameraTargetCoordinate_, at)) emit cameraTargetCoordinateChanged();
    ++cameraRecenterTrigger_;
    emit cameraRecenterTriggerChanged();
    // The span stays the same whether or not the map keeps its zoom.
    if (assignIfChanged(cameraPosition_, MapCameraRegion{at})) emit cameraPositionChanged();
}

void CameraPart::recenterCamera(const HexCoordinate& on, bool preserveZoom) {
    // A local hex stands for a place only relative to the current anchor, so a caller that moves
    // the anchor must do so before this call.
    recenterCamera(on.centerCoordinate(viewModel_.anchorCoordinate(), 0, 0), preserveZoom);
}

void CameraPart::resetCameraNorth() {
    ++cameraResetNorthTrigger_;
    emit cameraResetNorthTriggerChanged();
}

void CameraPart::setPitch(double pitch) {
    if (assignIfChanged(preferredCameraPitch_, pitch)) emit preferredCameraPitchChanged();
    // The comparison is strict: exactly 5 degrees still counts as flat. Pitch and compass state
    // are both updated before the counter tells the map to read them.
    hudState_->setIs3DPitched(pitch > pitchedThresholdDegrees);
    ++cameraPitchToggleTrigger_;
    emit cameraPitchToggleTriggerChanged();
}

// For example 85 becomes 70 and -3 becomes 0.
void CameraPart::setCameraPitch(double degrees) { setPitch(std::clamp(degrees, 0.0, maxCameraPitch)); }

void CameraPart::toggleCameraPitch() {
    // From 32 the pitch goes to 0, and from 0 back to 32. A pitch of 70 also goes to 0, but the
    // next toggle gives 32, as the earlier tilt is not remembered.
    setPitch(preferredCameraPitch_ > pitchedThresholdDegrees ? 0 : defaultCameraPitch);
}

void CameraPart::resetPitchToDefault() {
    if (assignIfChanged(preferredCameraPitch_, defaultCameraPitch)) emit preferredCameraPitchChanged();
}

void CameraPart::recenterOnHomeBase() {
    // The walk would pull the camera straight back to the walker.
    if (viewModel_.walking().isStrideActive()) viewModel_.walking().setIsCameraFollowingStride(false);
    recenterCamera(viewModel_.isPlacingHomeBase() ? viewModel_.candidateHomeBaseHex()
                                                  : viewModel_.localPlayer().homeBaseCoordinate,
                   false);
}

void CameraPart::centerOnUserGPSLocation() {
    performTapHaptic();
    const auto walk = viewModel_.walking().activeStride();
    if (walk) {
        // Takes up following again, which recenterOnHomeBase() switches off during a walk.
        viewModel_.walking().setIsCameraFollowingStride(true);
        viewModel_.setStatusBanner("📍 GPS Follow Locked");
    }
    StrideLocationManager& location = viewModel_.locationManager();
    if (const auto& fix = location.lastLocation()) {
        const LocationCoordinate2D at = fix->coordinate;
        // A fix in hand completes an earlier waiting request too, so a later fix has nothing left
        // to centre.
        pendingCenterOnUserGPS_ = false;
        if (viewModel_.isPlacingHomeBase()) {
            // The order matters: the candidate hex is computed from the new anchor, and the
            // preview tiles are rebuilt once both are set.
            viewModel_.setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(at));
            viewModel_.setCandidateHomeBaseHex(HexCoordinate::from(at, viewModel_.anchorCoordinate()));
            viewModel_.rebuildPlacementPreviewTiles();
            viewModel_.bumpStateVersion();
        }
        // A walk in progress keeps the zoom; otherwise the map need not preserve it.
        recenterCamera(at, walk.has_value());
        return;
    }
    // The first fix completes the request.
    pendingCenterOnUserGPS_ = true;
    // Until a fix comes, a walk still offers its current tile to look at.
    if (walk) recenterCamera(walk->currentTile, true);
    // Called after the flag is set, so a fix that arrives at once already finds the request
    // waiting.
    location.requestPermissionAndStart(true);
}

void CameraPart::flyCamera(const HexCoordinate& to) {
    viewModel_.inbox().setIsShowingInboxSheet(false);
    recenterCamera(to, false);
    viewModel_.selection().selectTile(to);
    performTapHaptic();
}

void CameraPart::flyCamera(const QVariant& hex) {
    // A value that does not read as a hex is ignored: the sheet stays open and no haptic plays.
    if (const auto to = fromQmlHex(hex)) flyCamera(*to);
}

void CameraPart::flyFromHub(const HexCoordinate& to) {
    viewModel_.worldHub().setIsShowingRegionSheet(false);
    recenterCamera(to, false);
    viewModel_.selection().selectTile(to);
    performTapHaptic();
}

void CameraPart::flyToBookmark(const QVariant& hex) {
    const auto at = fromQmlHex(hex);
    if (!at) return;
    // The hex must belong to a stored bookmark; otherwise nothing happens and the hub stays open.
    if (const auto found = viewModel_.bookmark(*at)) flyToBookmark(*found);
}

void CameraPart::performTapHaptic() { viewModel_.feedback().perform(FeedbackCue::genericHaptic); }

QVariantMap CameraPart::qmlCameraPosition() const {
    // QML looks these keys up by name, so renaming one breaks its readers without a compile error.
    return {{QStringLiteral("center"), QVariant::fromValue(toQmlCoordinate(cameraPosition_.center))},
            {QStringLiteral("latitudeDelta"), cameraPosition_.latitudeDelta},
            {QStringLiteral("longitudeDelta"), cameraPosition_.longitudeDelta}};
}

QGeoCoordinate CameraPart::qmlCameraTargetCoordinate() const { return toQmlCoordinate(cameraTargetCoordinate_); }

// The pointer stays the same for the part's life, which the CONSTANT property relies on; only the
// state behind it changes.
QObject* CameraPart::qmlCameraHUDState() const { return hudState_.get(); }

} // namespace tessavo
