#pragma once

#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/TileStore.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"
#include "Models/StrideSession.h"
#include "Models/TacticalWeapons.h"
#include "ViewModels/MapAppearance.h"
#include "ViewModels/RangedTargetingSession.h"

namespace tessavo {

class HexInteractionStateMachine;
class MapAnimationSeam;
class StrideLocationManager;
class WorldReads;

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
    // The hexes written since `version` when that is all that changed in the world's tiles (see the view
    // model's); none when anything may have changed. A host without a change feed has none.
    virtual std::optional<std::vector<HexCoordinate>> tilesChangedSince(std::int64_t, std::uint64_t) const {
        return std::nullopt;
    }
    // `localPlayer.activeStride` is set.
    virtual bool isLocalPlayerStrideWalking() const = 0;
    virtual HexCoordinate localHomeBaseCoordinate() const = 0;

    // Of the world engine: the tile at a hex (a wild tile is made on first read, as the engine does), every
    // stored tile, and the last combat result.
    virtual HexTile tileAt(const HexCoordinate& coordinate) = 0;
    virtual const TileStore::Map& boardTiles() const = 0;
    virtual std::optional<CombatResolution> lastCombatResolution() const = 0;

    // What the board draws: the prepared entries read these when their signature changes, the frame a few
    // of them every frame.
    // The tiles the map shows, in a stable order (the prepared entries keep it).
    virtual std::vector<HexTile> visibleTiles() const = 0;
    virtual bool showsResourceIconsOnMap() const = 0;
    virtual HexCoordinate candidateHomeBaseHex() const = 0;
    virtual std::optional<HexCoordinate> selectedAttackSource() const = 0;
    virtual std::optional<HexCoordinate> activeDragTargetHex() const = 0;
    virtual std::string localFactionColorHex() const = 0;
    virtual std::string localAvatarColorHex() const = 0;
    // Of `localPlayer`: the walk under way and the reserve.
    virtual std::optional<StrideSession> localActiveStride() const = 0;
    virtual std::int64_t localReserveHX() const = 0;
    virtual std::optional<RangedTargetingSession> activeRangedTargeting() const = 0;
    // The local player's tile next to the selection that would source an attack on it.
    virtual std::optional<HexCoordinate> activeAttackSourceForSelectedTarget() const = 0;
    // The ranged attack the tile at `source` offers: none unless it is the local player's with at least 2 HX,
    // holds a beam or artillery and has a target.
    struct DirectRangedSpec {
        RangedAttackKind kind = RangedAttackKind::directionalBeam;
        std::set<HexCoordinate> validTargets;
    };
    virtual std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate& source) const = 0;
    // Where the pointer of a slingshot drag is (overlay points); (0, 0) when none was set.
    virtual QPointF activeDragCurrentPoint() const { return {}; }
    virtual bool isShowingDeclareWarConfirmation() const { return false; }

    // ---- The map's gestures ----------------------------------------------------------------------------------
    // The commands a click, a press or a drag on the map turns into. A host that only draws the board need not
    // answer them: by default they do nothing and refuse.
    virtual void handleHexTap(const HexCoordinate&) {}
    virtual void handleMapTap(const LocationCoordinate2D&) {}
    virtual void selectTile(const HexCoordinate&) {}
    virtual void peekTile(const HexCoordinate&) {}
    virtual bool canExecuteDragAction(const HexCoordinate& /*from*/, const HexCoordinate& /*to*/) { return false; }
    virtual void executeDragAction(const HexCoordinate& /*from*/, const HexCoordinate& /*to*/) {}
    // One HX from the reserve into an own tile, leaving quick pour when the reserve runs dry; whether it poured.
    virtual bool pourOneHX(const HexCoordinate& /*into*/) { return false; }
    virtual void resetPourStepIndex() {}
    virtual void cancelRangedTargeting() {}
    // The slingshot drag as the rest of the interface sees it.
    virtual void setActiveDragSourceHex(const std::optional<HexCoordinate>&) {}
    virtual void setActiveDragTargetHex(const std::optional<HexCoordinate>&) {}
    virtual void setActiveDragCurrentPoint(const QPointF&) {}
    // The generic haptic pattern, when haptics are on.
    virtual void playGenericHaptic() {}

    // The world the view model drives; the board reads capacities, relations, players, bookmarks, odds and
    // trade routes from it, on the main thread.
    virtual WorldReads& worldReads() = 0;

    // Collaborators, constant for the view model's lifetime.
    virtual HexInteractionStateMachine& interactionStateMachine() = 0;
    virtual MapAnimationSeam& animationEngine() = 0;
    // None on a machine without location tracking.
    virtual StrideLocationManager* locationManager() = 0;
};

}  // namespace tessavo
