/*
 * Carries the map's animation calls through the MapAnimationSeam interface to one concrete
 * DioramaAnimationEngine. A caller holding the base type reaches loops, board syncs, hover,
 * triggered effects and queries alike, and each override forwards at once without queuing or
 * caching. The adapter keeps no state beyond a reference to the engine, so answers such as
 * hasActiveTweens reflect the engine at the moment of the call. Calls arrive there in the order
 * the caller makes them.
 */
#pragma once

#include "Services/Animation/DioramaAnimationEngine.h"
#include "ViewModels/MapAnimationSeam.h"

namespace tessavo {

// The diorama animation engine as the map drives it.
class DioramaMapAnimation final : public MapAnimationSeam {
public:
    // Borrows the engine without owning it, so the engine must outlive this adapter.
    explicit DioramaMapAnimation(DioramaAnimationEngine& engine) : engine_(engine) {}

    bool isLifecycleSuspended() const override { return engine_.isLifecycleSuspended(); }
    void setLifecycleSuspended(bool suspended) override { engine_.setLifecycleSuspended(suspended); }
    void setStrideWalking(bool walking) override { engine_.isStrideWalking = walking; }
    void setLocalPlayerID(const std::string& playerID) override { engine_.localPlayerID = playerID; }
    // The explicit bool conversion is true when a callable is stored; installing an empty function
    // through setOnFrameTick makes this false again.
    bool hasFrameTickCallback() const override { return bool(engine_.onFrameTick); }
    void setOnFrameTick(std::function<void()> callback) override { engine_.onFrameTick = std::move(callback); }
    void startAmbientLoop() override { engine_.startAmbientLoop(); }
    void startActiveLoopIfNeeded() override { engine_.startActiveLoopIfNeeded(); }
    void pauseActiveLoop() override { engine_.pauseActiveLoop(); }
    void pauseAmbientLoop() override { engine_.pauseAmbientLoop(); }
    bool hasActiveTweens() const override { return engine_.hasActiveTweens(); }
    void resetBaseline(const TileStore::Map& tiles) override { engine_.resetBaseline(tiles); }
    void syncBoardState(const TileStore::Map& tiles) override { engine_.syncBoardState(tiles); }
    void syncBoardTiles(const TileStore::Map& tiles, const std::vector<HexCoordinate>& written) override {
        // Passes the address of the list, so even an empty list reaches the engine as a non-null
        // pointer, unlike syncBoardState, which passes no list.
        engine_.syncBoardState(tiles, &written);
    }
    void setCommandHoverCoordinate(const std::optional<HexCoordinate>& coordinate) override {
        engine_.setCommandHoverCoordinate(coordinate);
    }
    void triggerStructureBuild(const HexCoordinate& at) override { engine_.triggerStructureBuild(at); }
    void triggerFloatingYield(const HexCoordinate& at, const std::string& text, const std::string& colorHex) override {
        engine_.triggerFloatingYield(at, text, colorHex);
    }
    void triggerAttack(const HexCoordinate& from, const HexCoordinate& to, bool won) override {
        engine_.triggerAttack(from, to, won);
    }
    bool wasRecentlyAnimated(const HexCoordinate& coordinate) const override {
        return engine_.wasRecentlyAnimated(coordinate);
    }
    bool hasProjectileTargeting(const HexCoordinate& coordinate) const override {
        return engine_.hasActiveProjectile(coordinate);
    }
    // The address of a reference, so it is non-null here; the caller gets a read-only view and
    // must not delete it.
    const DioramaAnimationEngine* dioramaEngine() const override { return &engine_; }

private:
    DioramaAnimationEngine& engine_;
};

}  // namespace tessavo
