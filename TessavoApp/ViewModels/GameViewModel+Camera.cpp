// The camera requests the map follows.

#include "ViewModels/GameViewModel.h"

namespace tessavo {

void GameViewModel::recenterCamera(const LocationCoordinate2D& at, bool preserveZoom) {
    cameraPreserveZoomOnRecenter_ = preserveZoom;
    if (cameraTargetCoordinate_ != at) {
        cameraTargetCoordinate_ = at;
        emit cameraTargetCoordinateChanged();
    }
    ++cameraRecenterTrigger_;
    emit cameraRecenterTriggerChanged();
    // The span stays the same whether or not the map keeps its zoom.
    setCameraPosition(MapCameraRegion{at});
}

} // namespace tessavo
