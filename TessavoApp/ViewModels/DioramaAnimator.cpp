/*
 * Passes the view model's animation requests straight on to a DioramaAnimationEngine that the
 * adapter creates and owns, keeping no state of its own beside it.
 */
#include "ViewModels/DioramaAnimator.h"

#include "Services/Animation/DioramaAnimationEngine.h"

namespace tessavo {

// The scheduler is shared with the engine, while the engine itself belongs to this object alone,
// so a pointer from animationEngine() is valid only while the adapter lives.
EngineDioramaAnimator::EngineDioramaAnimator(std::shared_ptr<Scheduler> scheduler)
    : engine_(std::make_unique<DioramaAnimationEngine>(false, std::move(scheduler))) {}

// Defined where the engine's full type is known, which the unique_ptr needs to delete it.
EngineDioramaAnimator::~EngineDioramaAnimator() = default;

void EngineDioramaAnimator::setLocalPlayerID(const std::string& playerID) { engine_->localPlayerID = playerID; }

void EngineDioramaAnimator::applyPresentationEvent(const GamePresentationEvent& event, const std::string& localPlayerID,
                                                   const std::optional<std::string>& remotePlayerID,
                                                   const HexCoordinate& homeBaseCoordinate,
                                                   const TileMap* currentTiles) {
    engine_->applyPresentationEvent(event, localPlayerID, remotePlayerID, homeBaseCoordinate, currentTiles);
}

void EngineDioramaAnimator::resetBaseline(const TileMap& tiles) { engine_->resetBaseline(tiles); }

void EngineDioramaAnimator::triggerStructureBuild(const HexCoordinate& at) { engine_->triggerStructureBuild(at); }

void EngineDioramaAnimator::triggerFloatingYield(const HexCoordinate& at, const std::string& text,
                                                 const std::string& colorHex) {
    engine_->triggerFloatingYield(at, text, colorHex);
}

} // namespace tessavo
