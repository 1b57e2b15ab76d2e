#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/TileStore.h"
#include "Models/HexCoordinate.h"

namespace tessavo {

class DioramaAnimationEngine;

// What the map asks of the diorama animation engine: its loops, its suspension with the window, the board
// diffing and the few effects the map starts itself. The animation engine implements it; tests record calls.
class MapAnimationSeam {
public:
    virtual ~MapAnimationSeam() = default;

    // While set, neither loop starts.
    virtual bool isLifecycleSuspended() const = 0;
    virtual void setLifecycleSuspended(bool suspended) = 0;
    virtual void setStrideWalking(bool walking) = 0;
    virtual void setLocalPlayerID(const std::string& playerID) = 0;

    // Called on the main thread after every step of either loop.
    virtual bool hasFrameTickCallback() const = 0;
    virtual void setOnFrameTick(std::function<void()> callback) = 0;
    virtual void startAmbientLoop() = 0;
    virtual void startActiveLoopIfNeeded() = 0;
    virtual void pauseActiveLoop() = 0;
    virtual void pauseAmbientLoop() = 0;
    virtual bool hasActiveTweens() const = 0;

    // Adopts the tiles as the known board without animating them.
    virtual void resetBaseline(const TileStore::Map& tiles) = 0;
    // Animates the differences from the known board.
    virtual void syncBoardState(const TileStore::Map& tiles) = 0;
    // The same, comparing only the hexes written since the known board.
    virtual void syncBoardTiles(const TileStore::Map& tiles, const std::vector<HexCoordinate>&) {
        syncBoardState(tiles);
    }
    virtual void setCommandHoverCoordinate(const std::optional<HexCoordinate>& coordinate) = 0;
    virtual void triggerStructureBuild(const HexCoordinate& at) = 0;
    virtual void triggerFloatingYield(const HexCoordinate& at, const std::string& text,
                                      const std::string& colorHex) = 0;
    virtual void triggerAttack(const HexCoordinate& from, const HexCoordinate& to, bool won) = 0;
    // Animated within the engine's recent window (1.2 s).
    virtual bool wasRecentlyAnimated(const HexCoordinate& coordinate) const = 0;
    // Some active projectile flies at the hex.
    virtual bool hasProjectileTargeting(const HexCoordinate& coordinate) const = 0;

    // The engine whose springs, phases and effects the board draws; none where nothing animates (the board
    // then draws every hex at rest).
    virtual const DioramaAnimationEngine* dioramaEngine() const { return nullptr; }
};

}  // namespace tessavo
