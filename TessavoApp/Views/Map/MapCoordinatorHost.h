#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Engine/TileStore.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"
#include "Views/Map/MapViewControl.h"

namespace tessavo {

class HexInteractionStateMachine;
class MapAnimationSeam;
class StrideLocationManager;

// Everything the map's coordinator reads from and calls on the game's view model. The view model implements
// it; the coordinator's tests use a fake. Main thread only.
class MapCoordinatorHost {
public:
    virtual ~MapCoordinatorHost() = default;

    // Calls `onChange` after every published change of the view model (several changes of one event may call
    // it several times; the coordinator folds them into one synchronisation). Replaces an earlier callback.
    virtual void observePublishedChanges(std::function<void()> onChange) = 0;

    // Camera requests: each change of a counter is one request, applied once with the values current then.
    virtual LocationCoordinate2D anchorCoordinate() const = 0;
    virtual std::int64_t cameraRecenterTrigger() const = 0;
    virtual LocationCoordinate2D cameraTargetCoordinate() const = 0;
    virtual std::int64_t cameraResetNorthTrigger() const = 0;
    virtual std::int64_t cameraPitchToggleTrigger() const = 0;
    virtual double preferredCameraPitch() const = 0;
    // Plain (unpublished) flag: the next recenter keeps the zoom; the map clears it after each recenter.
    virtual bool cameraPreserveZoomOnRecenter() const = 0;
    virtual void setCameraPreserveZoomOnRecenter(bool preserve) = 0;
    // The theme mode as the map shows it: system → inherited, light → light, dark → dark.
    virtual MapAppearance mapAppearance() const = 0;

    // Camera HUD state (heading in degrees, pitched flag), written by the map.
    virtual double cameraHUDHeading() const = 0;
    virtual void setCameraHUDHeading(double heading) = 0;
    virtual bool cameraHUDIs3DPitched() const = 0;
    virtual void setCameraHUDIs3DPitched(bool pitched) = 0;
    // A camera move made by the player stops the camera from following the walker.
    virtual void unlockStrideCamera() = 0;

    // Board state.
    virtual std::optional<HexCoordinate> selectedCoordinate() const = 0;
    // The source of `activeRangedTargeting`, none while no ranged attack is being aimed.
    virtual std::optional<HexCoordinate> activeRangedTargetingSource() const = 0;
    virtual std::optional<HexCoordinate> activeDragSourceHex() const = 0;
    virtual bool isPlacingHomeBase() const = 0;
    virtual std::int64_t stateVersion() const = 0;
    // `localPlayer.activeStride` is set.
    virtual bool isLocalPlayerStrideWalking() const = 0;
    virtual HexCoordinate localHomeBaseCoordinate() const = 0;

    // Of the world engine: the tile at a hex (a wild tile is made on first read, as the engine does), every
    // stored tile, and the last combat result.
    virtual HexTile tileAt(const HexCoordinate& coordinate) = 0;
    virtual const TileStore::Map& boardTiles() const = 0;
    virtual std::optional<CombatResolution> lastCombatResolution() const = 0;

    // Collaborators, constant for the view model's lifetime.
    virtual HexInteractionStateMachine& interactionStateMachine() = 0;
    virtual MapAnimationSeam& animationEngine() = 0;
    // None on a machine without location tracking.
    virtual StrideLocationManager* locationManager() = 0;
};

}  // namespace tessavo
