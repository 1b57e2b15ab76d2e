#include "Engine/GameWorldEngine.h"

#include <utility>

namespace tessavo {

GameWorldSnapshot GameWorldEngine::exportSnapshot(double anchorLatitude, double anchorLongitude) const {
    GameWorldSnapshot snapshot{world_, anchorLatitude, anchorLongitude};
    // Later ticks of the engine must not reach the copy.
    snapshot.streamingYieldManager = world_.streamingYieldManager->copy();
    return snapshot;
}

void GameWorldEngine::restore(const GameWorldSnapshot& from) {
    ChangeScope scope(*this);
    // A fresh copy rather than an assignment that reuses the old nodes: its tiles lie in the order the map is
    // walked in, which every later pass over them (and the next snapshot) profits from.
    restoreWorld(WorldState(from));
}

void GameWorldEngine::restore(GameWorldSnapshot&& from) {
    ChangeScope scope(*this);
    restoreWorld(std::move(static_cast<WorldState&>(from)));
}

void GameWorldEngine::copyStateFrom(const GameWorldEngine& other) {
    if (&other == this) return;
    ChangeScope scope(*this);
    WorldState world = other.world_;
    world.streamingYieldManager = other.world_.streamingYieldManager->copy();
    tiles_.willReplaceAll();
    world_ = std::move(world);
    tiles_.reindex();
    transient_ = other.transient_;
    visionRadius_ = other.visionRadius_;
    isAuthoritativeMultiplayerClient_ = other.isAuthoritativeMultiplayerClient_;
    gridAnchor_ = other.gridAnchor_;
    idleTurnsByPlayer_ = other.idleTurnsByPlayer_;
    // The same tiles and relations: the other engine's pockets hold here, with the changes of owner it has
    // not yet looked at.
    pocketCache_ = other.pocketCache_;
    tiles_.adoptOwnershipChanges(other.tiles_);
    tiles_.adoptNeighbourReads(other.tiles_);
    tiles_.adoptContacts(other.tiles_);
}

void GameWorldEngine::restoreWorld(WorldState&& world) {
    isRestoringSnapshot_ = true;

    // A saved world without onboarding keeps the engine's. The holder may keep its snapshot: later ticks must
    // not reach its manager.
    std::optional<OnboardingState> onboardingBefore = std::move(world_.onboardingState);
    auto manager =
        world.streamingYieldManager ? world.streamingYieldManager->copy() : std::make_shared<StreamingYieldManager>();
    tiles_.willReplaceAll();
    world_ = std::move(world);
    if (!world_.onboardingState) world_.onboardingState = std::move(onboardingBefore);
    world_.streamingYieldManager = std::move(manager);
    tiles_.reindex();
    rederiveAfterRestore();

    isRestoringSnapshot_ = false;
}

void GameWorldEngine::rederiveAfterRestore() {
    if (!world_.playstyleMastery) syncPlaystyleMasteryFromOnboarding(std::nullopt);
    sanitizeTileCapacities();
}

} // namespace tessavo
