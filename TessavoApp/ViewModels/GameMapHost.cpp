/*
 * Presents the game's view model to the map as a MapCoordinatorHost. Reads and commands go
 * straight through to the view model, its parts or its engine, with a little choosing where the
 * map needs one answer, as for the attack source. Changes flow the other way: notify signals of
 * the view model and four of its parts all lead to one slot, which runs a single callback. The
 * host also owns the animation adapter, so that it can still be used once detach() has cut the
 * view model off. After that call, methods that go through the view model must not be used, except
 * locationManager(), which then gives null.
 */
#include "ViewModels/GameMapHost.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "Engine/GameWorldEngine.h"
#include "Platform/Scheduler.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/Haptics/TactileFeedbackService.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/DioramaMapAnimation.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MapCameraHUDState.h"

namespace tessavo {

// The view model is kept as a pointer, not a reference, so that detach() can clear it. The world
// reader is bound to the engine once, here.
GameMapHost::GameMapHost(GameViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(&viewModel), world_(viewModel.engine()) {
    DioramaAnimationEngine* engine = viewModel_->dioramaAnimationEngine().animationEngine();
    if (!engine) {
        restingEngine_ = std::make_unique<DioramaAnimationEngine>(false, std::make_shared<ManualScheduler>());
        engine = restingEngine_.get();
    }
    // The adapter takes the engine by reference, so the engine must be chosen first. The header
    // declares restingEngine_ before animation_, which makes the adapter go first on destruction,
    // while a resting engine it may refer to still exists.
    animation_ = std::make_unique<DioramaMapAnimation>(*engine);

    // Every published property of the view model and of the parts the map reads counts as a change the map may
    // have to follow; each part tells its own changes.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("published()"));
    // A part left out of this list would change without the map hearing of it, unless another
    // listed object signals too. The slot takes no arguments, so it can be connected to notify
    // signals whatever arguments they carry.
    const std::initializer_list<QObject*> sources{viewModel_, &viewModel_->selection(), &viewModel_->diplomacy(),
                                                  &viewModel_->camera(), &viewModel_->walking()};
    for (QObject* source : sources) {
        const QMetaObject* meta = source->metaObject();
        // Starts at 0, so inherited properties count too, not just those the class itself adds.
        // Properties that share one notify signal are each connected, so a single emission can run
        // the slot more than once.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Constant properties and others without a notify signal are passed over, as there is
            // nothing to connect to. Since this host is the receiver, Qt drops the connections
            // when it is destroyed.
            if (property.hasNotifySignal()) connect(source, property.notifySignal(), this, slot);
        }
    }
}

// Defined here and not in the header because the unique_ptr members need the complete animation
// types to delete them, and the header only declares those types.
GameMapHost::~GameMapHost() = default;

// The cast gives null for a null pointer as well as for another type, so both answer false.
bool GameMapHost::canHost(const QObject* object) { return qobject_cast<const GameViewModel*>(object) != nullptr; }

// Makes the same test as canHost and builds the host in one step. The result has no Qt parent; the
// returned pointer is its sole owner.
std::unique_ptr<GameMapHost> GameMapHost::over(QObject& viewModel) {
    auto* typed = qobject_cast<GameViewModel*>(&viewModel);
    return typed ? std::make_unique<GameMapHost>(*typed) : nullptr;
}

// Clears the pointer first, then moves the animation seam onto the resting engine. A reference got
// earlier from animationEngine() refers to the replaced adapter and is dead after this call, so it
// has to be asked for again.
void GameMapHost::detach() {
    viewModel_ = nullptr;
    // If the view model had no engine, the constructor already made the resting one, and it is
    // reused.
    if (!restingEngine_)
        restingEngine_ = std::make_unique<DioramaAnimationEngine>(false, std::make_shared<ManualScheduler>());
    animation_ = std::make_unique<DioramaMapAnimation>(*restingEngine_);
}

// The test is needed because signals may arrive before an observer is set, and calling an empty
// std::function throws.
void GameMapHost::published() {
    if (onChange_) onChange_();
}

// Goes through viewModel_ untested, so the camera methods built on it are off limits after
// detach().
CameraPart& GameMapHost::camera() const { return viewModel_->camera(); }

// Holds one observer: a second call replaces the first, and an empty function ends the notices.
// The callback is not run at once, so the observer has to read the starting state itself.
void GameMapHost::observePublishedChanges(std::function<void()> onChange) { onChange_ = std::move(onChange); }
LocationCoordinate2D GameMapHost::anchorCoordinate() const { return viewModel_->anchorCoordinate(); }
std::int64_t GameMapHost::cameraRecenterTrigger() const { return camera().cameraRecenterTrigger(); }
LocationCoordinate2D GameMapHost::cameraTargetCoordinate() const { return camera().cameraTargetCoordinate(); }
std::int64_t GameMapHost::cameraResetNorthTrigger() const { return camera().cameraResetNorthTrigger(); }
std::int64_t GameMapHost::cameraPitchToggleTrigger() const { return camera().cameraPitchToggleTrigger(); }
double GameMapHost::preferredCameraPitch() const { return camera().preferredCameraPitch(); }
bool GameMapHost::cameraPreserveZoomOnRecenter() const { return camera().cameraPreserveZoomOnRecenter(); }
void GameMapHost::setCameraPreserveZoomOnRecenter(bool preserve) { camera().setCameraPreserveZoomOnRecenter(preserve); }

// The system theme leaves the switch and ends as inherited, so the map takes its look from its
// surroundings instead of having one fixed here.
MapAppearance GameMapHost::mapAppearance() const {
    switch (viewModel_->themeMode()) {
    case AppThemeMode::light: return MapAppearance::light;
    case AppThemeMode::dark: return MapAppearance::dark;
    case AppThemeMode::system: break;
    }
    return MapAppearance::inherited;
}

double GameMapHost::cameraHUDHeading() const { return camera().cameraHUDState().heading(); }
void GameMapHost::setCameraHUDHeading(double heading) { camera().cameraHUDState().setHeading(heading); }
bool GameMapHost::cameraHUDIs3DPitched() const { return camera().cameraHUDState().is3DPitched(); }
void GameMapHost::setCameraHUDIs3DPitched(bool pitched) { camera().cameraHUDState().setIs3DPitched(pitched); }

void GameMapHost::unlockStrideCamera() { viewModel_->walking().unlockStrideCamera(); }

std::optional<HexCoordinate> GameMapHost::selectedCoordinate() const { return viewModel_->selection().selectedCoordinate(); }
// Reduces the targeting session to its source hex for callers that need no more;
// activeRangedTargeting() hands out the whole session.
std::optional<HexCoordinate> GameMapHost::activeRangedTargetingSource() const {
    const auto& ranged = viewModel_->selection().activeRangedTargeting();
    return ranged ? std::optional(ranged->source) : std::nullopt;
}
std::optional<HexCoordinate> GameMapHost::activeDragSourceHex() const { return viewModel_->selection().activeDragSourceHex(); }
bool GameMapHost::isPlacingHomeBase() const { return viewModel_->isPlacingHomeBase(); }
std::int64_t GameMapHost::stateVersion() const { return viewModel_->stateVersion(); }
// Both counters are passed on as given. An empty optional and an empty list are different answers,
// so a caller must not treat them alike.
std::optional<std::vector<HexCoordinate>> GameMapHost::tilesChangedSince(std::int64_t version,
                                                                        std::uint64_t unreportedTileWrites) const {
    return viewModel_->tilesChangedSince(version, unreportedTileWrites);
}
bool GameMapHost::isLocalPlayerStrideWalking() const { return viewModel_->walking().isStrideActive(); }
HexCoordinate GameMapHost::localHomeBaseCoordinate() const { return viewModel_->localPlayer().homeBaseCoordinate; }
HexTile GameMapHost::tileAt(const HexCoordinate& coordinate) { return viewModel_->engine().tile(coordinate); }
const TileStore::Map& GameMapHost::boardTiles() const { return viewModel_->engine().tiles(); }
std::optional<CombatResolution> GameMapHost::lastCombatResolution() const {
    return viewModel_->engine().lastCombatResolution();
}

std::vector<HexTile> GameMapHost::visibleTiles() const { return viewModel_->visibleTiles(); }
bool GameMapHost::showsResourceIconsOnMap() const { return viewModel_->showsResourceIconsOnMap(); }
HexCoordinate GameMapHost::candidateHomeBaseHex() const { return viewModel_->candidateHomeBaseHex(); }
std::optional<HexCoordinate> GameMapHost::selectedAttackSource() const { return viewModel_->selection().selectedAttackSource(); }
std::optional<HexCoordinate> GameMapHost::activeDragTargetHex() const { return viewModel_->selection().activeDragTargetHex(); }
std::string GameMapHost::localFactionColorHex() const { return viewModel_->localFactionColorHex(); }
std::string GameMapHost::localAvatarColorHex() const { return viewModel_->localAvatarColorHex(); }
std::optional<StrideSession> GameMapHost::localActiveStride() const { return viewModel_->walking().activeStride(); }
std::int64_t GameMapHost::localReserveHX() const { return viewModel_->localPlayer().hxBalance; }
std::optional<RangedTargetingSession> GameMapHost::activeRangedTargeting() const {
    return viewModel_->selection().activeRangedTargeting();
}

// Finds the tile an attack on the selected hex would start from. Say the candidates are A and B,
// in that order: a chosen source of B gives B, while no choice, or a choice of C that is not among
// them, gives A.
std::optional<HexCoordinate> GameMapHost::activeAttackSourceForSelectedTarget() const {
    const auto& selected = viewModel_->selection().selectedCoordinate();
    if (!selected) return std::nullopt;
    // Own tiles next to the selection, strongest first; a stale chosen source no longer next to it is ignored.
    const std::vector<HexTile> candidates =
        viewModel_->engine().adjacentOwnedTiles(GameWorldEngine::localPlayerID, *selected);
    // Without this return, front() below would read from an empty list.
    if (candidates.empty()) return std::nullopt;
    if (const auto& chosen = viewModel_->selection().selectedAttackSource())
        for (const auto& tile : candidates)
            if (tile.coordinate == *chosen) return tile.coordinate;
    // Relies on the order in which the engine lists the candidates: the first one is the default.
    return candidates.front().coordinate;
}

std::optional<MapCoordinatorHost::DirectRangedSpec> GameMapHost::directRangedSpec(const HexCoordinate& source) const {
    // Not const, so that the target list can be moved into the map's own struct below instead of
    // copied.
    auto spec = viewModel_->tileCommands().directRangedSpec(source);
    if (!spec) return std::nullopt;
    return DirectRangedSpec{spec->kind, std::move(spec->validTargets)};
}

QPointF GameMapHost::activeDragCurrentPoint() const { return viewModel_->selection().activeDragCurrentPoint(); }
bool GameMapHost::isShowingDeclareWarConfirmation() const { return viewModel_->diplomacy().isShowingDeclareWarConfirmation(); }
void GameMapHost::handleHexTap(const HexCoordinate& hex) { viewModel_->handleHexTap(hex); }
void GameMapHost::handleMapTap(const LocationCoordinate2D& at) { viewModel_->handleMapTap(at); }
void GameMapHost::selectTile(const HexCoordinate& hex) { viewModel_->selection().selectTile(hex); }
void GameMapHost::peekTile(const HexCoordinate& hex) { viewModel_->selection().peekTile(hex); }
bool GameMapHost::canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    return viewModel_->tileCommands().canExecuteDragAction(from, to);
}
void GameMapHost::executeDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    viewModel_->tileCommands().executeDragAction(from, to);
}
bool GameMapHost::pourOneHX(const HexCoordinate& into) {
    return viewModel_->tileCommands().pourOneHX(into, true, std::nullopt);
}
void GameMapHost::resetPourStepIndex() { viewModel_->tileCommands().setActivePourStepIndex(0); }
void GameMapHost::cancelRangedTargeting() { viewModel_->tileCommands().cancelRangedTargeting(); }
void GameMapHost::setActiveDragSourceHex(const std::optional<HexCoordinate>& hex) {
    viewModel_->selection().setActiveDragSourceHex(hex);
}
void GameMapHost::setActiveDragTargetHex(const std::optional<HexCoordinate>& hex) {
    viewModel_->selection().setActiveDragTargetHex(hex);
}
void GameMapHost::setActiveDragCurrentPoint(const QPointF& point) { viewModel_->selection().setActiveDragCurrentPoint(point); }
// Goes to the shared haptics service directly, not through the view model or a GameFeedback, so a
// recorder of cues does not see it. The setting is tested here before the pattern is performed.
void GameMapHost::playGenericHaptic() {
    TactileFeedbackService& feedback = TactileFeedbackService::shared();
    if (feedback.hapticsEnabled()) feedback.performHaptic(HapticPattern::generic);
}

// Gives a reference to a member, good for as long as this host. It reads the same engine as
// tileAt() and boardTiles(), so the map's two ways of reading agree.
WorldReads& GameMapHost::worldReads() { return world_; }
HexInteractionStateMachine& GameMapHost::interactionStateMachine() { return viewModel_->interactionStateMachine(); }
MapAnimationSeam& GameMapHost::animationEngine() { return *animation_; }
// The one read through the view model that tests the pointer, because teardown asks for it after
// detach().
StrideLocationManager* GameMapHost::locationManager() {
    return viewModel_ ? &viewModel_->locationManager() : nullptr;
}

}  // namespace tessavo
