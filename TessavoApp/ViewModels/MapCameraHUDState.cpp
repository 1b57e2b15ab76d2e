#include "ViewModels/MapCameraHUDState.h"

#include <cmath>

namespace tessavo {

void MapCameraHUDState::setHeading(double heading) {
    if (heading == heading_) return;
    heading_ = heading;
    emit headingChanged();
}

void MapCameraHUDState::setIs3DPitched(bool pitched) {
    if (pitched == is3DPitched_) return;
    is3DPitched_ = pitched;
    emit is3DPitchedChanged();
}

bool MapCameraHUDState::isRotatedOffNorth() const {
    double h = std::fmod(heading_, 360.0);
    if (h < 0) h += 360.0;
    return h > 1.5 && h < 358.5;
}

} // namespace tessavo
