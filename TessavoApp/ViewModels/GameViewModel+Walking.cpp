// Walking: what each location fix does to the player's Stride.

#include "ViewModels/GameViewModel.h"

namespace tessavo {

void GameViewModel::handleLocationEnteredHexSample(const LocationFix&, const std::optional<LocationFix>&) {
    // Fixes move the map only through the first-fix handling until Stride walking follows them here.
}

} // namespace tessavo
