// The map taps as QML calls them: hexes as q and r.

#include "ViewModels/GameViewModel.h"

namespace tessavo {

namespace {

HexCoordinate hex(int q, int r) { return {q, r}; }

} // namespace

void GameViewModel::handleMapTap(double latitude, double longitude) { handleMapTap({latitude, longitude}); }
void GameViewModel::handleHexTap(int q, int r) { handleHexTap(hex(q, r)); }
int GameViewModel::distanceToOwnedRegion(int q, int r) const {
    return static_cast<int>(distanceToOwnedRegion(hex(q, r)));
}

} // namespace tessavo
