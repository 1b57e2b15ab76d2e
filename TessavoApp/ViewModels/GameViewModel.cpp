// Start-up, the derived getters and the first-fix handling of the game view model.

#include "ViewModels/GameViewModel.h"

#include "AI/AIRivalEngine.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Foundation/Clock.h"
#include "Models/FactionColorPreset.h"
#include "Platform/ApplicationLifecycle.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/GameCenterService.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/LocalNotificationService.h"
#include "Services/MapGeographyClassifier.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MapCameraHUDState.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/PresenterSources.h"
#include "ViewModels/SyncHost.h"
#include "ViewModels/ViewModelShared.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

#include <algorithm>

namespace tessavo {

namespace {

// Used when the constructor gets no engine. The engine shares the environment's clock, so its
// turns and the view model's now() measure the same time.
std::shared_ptr<GameWorldEngine> makeScreenEngine(const GameViewModelEnvironment& environment) {
    GameWorldEngineServices services;
    services.clock = environment.clock;
    // Without them the computer factions never take a turn: on the embedded backend a raider camp would stand
    // still out of sight, never fortifying, marching or raiding.
    services.computerFactions = AIRivalEngine::computerFactions();
    return std::make_shared<GameWorldEngine>(false, 2, std::move(services));
}

} // namespace

const LocationCoordinate2D& GameViewModel::defaultAnchor() {
    // The grid scale is the canonical one whenever a view model exists (set first thing at start-up).
    static const LocationCoordinate2D anchor = [] {
        // Snapping depends on the active scale, so the preset is set inside the initialiser too,
        // in case this runs before start(). The static is computed once, and the reference
        // returned stays valid for the rest of the program.
        HexCoordinate::activeScalePreset = HexGridScalePreset::canonical;
        return HexCoordinate::snapToGlobalGrid({25.925, -80.3085});
    }();
    return anchor;
}

GameViewModel::GameViewModel(QObject* parent)
    : GameViewModel(nullptr, nullptr, GameViewModelEnvironment::standard(), parent) {}

// Members are initialised in the order the header declares them, so environment_ is ready when the
// engine and the dispatcher read it. The parameter has been moved from by then, so initialisers
// must use the member, and environment_ must stay declared ahead of both.
GameViewModel::GameViewModel(std::shared_ptr<GameWorldEngine> engine,
                             std::shared_ptr<SupabaseGameServiceClient> serviceClient,
                             GameViewModelEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      engine_(engine ? std::move(engine) : makeScreenEngine(environment_)),
      serviceClient_(std::move(serviceClient)),
      actionDispatcher_(actionBufferCapacity, presentationHistoryCapacity, environment_.clock, environment_.random) {
    start();
}

GameViewModel::~GameViewModel() {
    // What was asked for is written before the world goes; its outcome is no longer shown.
    storage_.reset();
    // Nothing the collaborators still hold may call back into a view model that is going away.
    turnCheckTimer_.reset();
    // Destroying the timer also drops a countdown still running, so no banner is cleared on a
    // half-destroyed object.
    bannerDismissTimer_.reset();
    if (locationManager_) {
        locationManager_->onInitialLocationFix = nullptr;
        locationManager_->onLocationEnteredHexSample = nullptr;
    }
    actionDispatcher_.onPresentationEvent = nullptr;
    // The engine is shared and may outlive this object, while its observer holds a bare `this`;
    // left in place, the next change of the world would call into freed memory.
    if (engine_) engine_->setWorldChangeObserver(nullptr);
    presentationObservers_.clear();
    // QObject's own destructor would cut these connections only after the members are gone;
    // cutting them here keeps a sleep or wake signal from reaching them in between.
    if (environment_.lifecycle) environment_.lifecycle->disconnect(this);
}

void GameViewModel::start() {
    // Every hex conversion below runs on the canonical grid scale.
    HexCoordinate::activeScalePreset = HexGridScalePreset::canonical;

    // 1. Collaborators.
    locationManager_ = std::make_unique<StrideLocationManager>(environment_.location);
    geographyClassifier_ = std::make_unique<MapGeographyClassifier>(environment_.settings, environment_.scheduler,
                                                                    environment_.pointsOfInterest);
    interactionStateMachine_ = std::make_unique<HexInteractionStateMachine>();
    // The factory may be unset or may return null; the inert animator covers both, so
    // dioramaAnimationEngine() has something to dereference.
    dioramaAnimator_ = environment_.makeAnimator ? environment_.makeAnimator() : nullptr;
    if (!dioramaAnimator_) dioramaAnimator_ = std::make_unique<InertDioramaAnimator>();
    // The fallback is stored in the environment itself, because feedback() dereferences that
    // pointer without a check.
    if (!environment_.feedback) environment_.feedback = std::make_shared<RecordingGameFeedback>();
    storage_ = std::make_unique<GameStorage>(
        environment_.settings, *environment_.scheduler, environment_.clock,
        [this]() -> std::optional<GameWorldSnapshot> {
            // Giving no snapshot before a base exists keeps the empty world of the placement phase
            // from being written over a saved one. The anchor goes along because the engine's
            // hexes are relative to it and mean nothing without it.
            if (!engine_->hasPlacedHomeBase()) return std::nullopt;
            return engine_->exportSnapshot(anchorCoordinate_.latitude, anchorCoordinate_.longitude);
        },
        [this](std::string notice) { setStorageNotice(std::move(notice)); });
    // Quitting writes what was asked for, before anything is torn down.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &GameViewModel::flushWorldSave);
    // The candidate's preview tile is derived from both the candidate hex and the preview tiles,
    // so a change of either is passed on as a change of the preview.
    connect(this, &GameViewModel::candidateHomeBaseHexChanged, this, &GameViewModel::candidateHomeTilePreviewChanged);
    connect(this, &GameViewModel::placementPreviewTilesChanged, this, &GameViewModel::candidateHomeTilePreviewChanged);
    onboarding_ = std::make_unique<OnboardingPart>(*this);
    inbox_ = std::make_unique<InboxPart>(*this);
    diplomacy_ = std::make_unique<DiplomacyPart>(*this);
    // The sources are read at call time, so the part follows a client replaced later. At this
    // point there may be no client yet, and a default connection state stands in for it.
    syncStatus_ = std::make_unique<SyncStatusPart>(SyncStatusPart::Sources{
        [this] { return static_cast<std::int64_t>(actionDispatcher_.unacknowledgedBuffer().size()); },
        [this] { return serviceClient_ ? serviceClient_->connectionState() : SupabaseConnectionState{}; }});

    // 2. Initial values (the rest are the members' own).
    anchorCoordinate_ = defaultAnchor();
    camera_ = std::make_unique<CameraPart>(*this, defaultAnchor());
    privacy_ = std::make_unique<PrivacyPart>(
        *this, environment_.notificationService ? *environment_.notificationService : LocalNotificationService::shared());
    privacy_->installDefaults();
    selection_ = std::make_unique<SelectionPart>(*this);
    tileCommands_ = std::make_unique<TileCommandsPart>(*this);
    walking_ = std::make_unique<WalkingPart>(*this);
    // The hub gets callbacks rather than values, so it sees the current anchor, placement state
    // and client each time it asks. The client may not exist yet and the multiplayer sync does
    // not, being made further down; syncShardNow must therefore not be called while the hub is
    // being built.
    worldHub_ = std::make_unique<WorldHubPart>(
        std::make_unique<EngineWorldReads>(*engine_), *syncStatus_,
        WorldHubPart::Sources{.now = [this] { return now(); },
                              .localPlayer = [this] { return localPlayer(); },
                              .isPlacingHomeBase = [this] { return isPlacingHomeBase_; },
                              .anchorCoordinate = [this] { return anchorCoordinate_; },
                              .activeCanonicalShardID = [this] { return activeCanonicalShardID(); },
                              .ownRemotePlayerID = [this] { return ownRemotePlayerID(); },
                              .serviceClient = [this] { return serviceClient_; },
                              .syncShardNow = [this] { multiplayerSync_->syncShardNow(); },
                              .flyFromHub = [this](const HexCoordinate& to) { camera_->flyFromHub(to); }});
    presenterSources_ = std::make_unique<PresenterSources>(*this);
    // A plain pointer that is not owned: it refers to the environment's service or to the shared
    // one, and the destructor leaves it alone.
    gameCenter_ = environment_.gameCenter ? environment_.gameCenter : &GameCenterService::shared();
    // QML reads these through properties; they stay ours.
    for (QObject* object : std::initializer_list<QObject*>{
             locationManager_.get(), interactionStateMachine_.get(), privacy_.get(), onboarding_.get(),
             syncStatus_.get(), inbox_.get(), diplomacy_.get(), selection_.get(), tileCommands_.get(), camera_.get(),
             &camera_->cameraHUDState(), walking_.get(), worldHub_.get(), presenterSources_.get()})
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);

    // 3. The engine is kept (constructor). 4-5. The backend client.
    if (!serviceClient_) {
        const auto settings = environment_.settings;
        const SettingsTextReader reader = [settings](const std::string& name) -> std::optional<std::string> {
            // A setting that was never stored is told apart from one stored as empty text: the
            // first gives none, the second an empty string.
            const QVariant stored = settings->value(QString::fromStdString(name));
            if (!stored.isValid()) return std::nullopt;
            return stored.toString().toStdString();
        };
        serviceClient_ = std::make_shared<SupabaseGameServiceClient>(SupabaseBackendConfig::loadAppConfig(reader));
    }
    // This must be set before the saved world is restored below, which reads it to decide whether
    // elapsed turns may be applied on the device. With the mock transport the engine is its own
    // authority; with a real backend it is not.
    engine_->setIsAuthoritativeMultiplayerClient(!serviceClient_->config().isMockTransport);
    multiplayerSync_ = environment_.makeMultiplayerSync ? environment_.makeMultiplayerSync(*this) : nullptr;
    if (!multiplayerSync_) multiplayerSync_ = std::make_unique<OfflineMultiplayerSync>();
    actionDispatcher_.onPresentationEvent = [this](const GamePresentationEvent& event) {
        forwardPresentationEvent(event);
    };

    // 7. Display names and theme.
    chosenPlayerDisplayName_ = storage_->savedDisplayName();
    // A provisional name is read only when the player never chose one; a chosen name therefore
    // always leaves it empty, and the prompt opens exactly when no chosen name was saved.
    provisionalPlayerDisplayName_ = chosenPlayerDisplayName_ ? std::nullopt : storage_->savedProvisionalDisplayName();
    isShowingDisplayNamePrompt_ = !chosenPlayerDisplayName_;
    canDismissDisplayNamePrompt_ = false;
    const QString savedTheme = environment_.settings->stringValue(key(themeModeDefaultsKey));
    // An unknown saved value is ignored and the member's default, the system theme, stays.
    if (const auto mode = fromRawValue<AppThemeMode>(savedTheme.toStdString())) setThemeMode(*mode);

    // 8-9. The first fix, then the saved world.
    QPointer<GameViewModel> self(this);
    // Installed before location starts further down, so even an immediate first fix finds its
    // handler. The guarded pointer makes a fix that arrives after the view model is gone a no-op.
    locationManager_->onInitialLocationFix = [self](const LocationCoordinate2D& fix) {
        if (self) self->handleInitialLocationFix(fix);
    };
    // This runs before the engine's observer is attached, so what it does to the engine is not
    // reported by itself; that is why it calls onWorldChanged on its own.
    restoreSavedWorldOrStartPlacement();
    // From here on the engine tells what each command, turn and reset changed.
    engine_->setWorldChangeObserver([this](const WorldChange& change) { onWorldChanged(change); });

    // 10. Inbox.
    inbox_->setInboxItems(inbox_->loadInboxItems());

    // 11-12. Walking samples and presentation events.
    locationManager_->onLocationEnteredHexSample = [self](const LocationFix& fix,
                                                          const std::optional<LocationFix>& previous) {
        if (self) self->walking_->handleLocationEnteredHexSample(fix, previous);
    };
    observePresentationEvents([self](const GamePresentationEvent& event) {
        if (self) self->handlePresentationEvent(event);
    });

    // 13-15. Location, turns, the backend.
    locationManager_->requestPermissionAndStart(isPlacingHomeBase_);
    startRealTimeTurnTimer();
    installLifecycleObservers();
    // The sync starts last, when the world is restored and the callbacks are in place, so that
    // nothing it brings in meets a half-built view model.
    multiplayerSync_->startMultiplayerServices();
    multiplayerSync_->startPresenceHeartbeat();
}

void GameViewModel::restoreSavedWorldOrStartPlacement() {
    auto snapshot = storage_->loadWorld();
    // A snapshot without a home base counts as no snapshot: the player starts placing from hex 0,
    // 0 at the default anchor, and the first location fix moves both.
    if (!snapshot || !snapshot->hasPlacedHomeBase) {
        engine_->clearWorldForOnboarding();
        setIsPlacingHomeBase(true);
        setCandidateHomeBaseHex({0, 0});
        rebuildPlacementPreviewTiles();
        return;
    }
    // The anchor is copied out first, because the next line moves the snapshot into the engine and
    // it must not be read after that.
    const LocationCoordinate2D savedAnchor{snapshot->anchorLatitude, snapshot->anchorLongitude};
    engine_->restore(std::move(*snapshot));
    applySavedCustomizationColors();
    setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(savedAnchor));
    camera_->recenterCamera(anchorCoordinate_, false);
    setIsPlacingHomeBase(false);
    selection_->setSelectedCoordinate(std::nullopt);
    onWorldChanged(WorldChange::everything());

    // With a real backend the turns missed while away are not worked out here; only a world that
    // is its own authority catches up by the clock.
    if (!engine_->isAuthoritativeMultiplayerClient()) {
        const std::int64_t reserveBefore = localPlayer().hxBalance;
        if (engine_->processElapsedTurns(now()) > 0) {
            // The gain is the difference in the reserve and never shows as negative: from 10 to 16
            // HX the banner says +6, while from 10 down to 7 it says +0.
            const std::int64_t gained = std::max<std::int64_t>(0, localPlayer().hxBalance - reserveBefore);
            setStatusBanner("Welcome back · +" + std::to_string(gained) + " HX");
            // The turns changed the world again after the announcement above, so it is announced a
            // second time, then saved, so that a quit right after start-up does not lose them.
            onWorldChanged(WorldChange::everything());
            saveWorldSnapshot();
        }
    }
    classifyVisibleTilesGeography();
}

Date GameViewModel::now() const { return environment_.clock->now(); }

void GameViewModel::setServiceClient(std::shared_ptr<SupabaseGameServiceClient> client) {
    // Null is refused because other code uses the client without a check; the same client again
    // changes nothing. The status is rechecked only after the swap, since its source reads the
    // connection state from serviceClient_.
    if (!client || client == serviceClient_) return;
    serviceClient_ = std::move(client);
    syncStatus_->recheckStatus();
}

// ---- Derived getters ---------------------------------------------------------------------------------------

PlayerState GameViewModel::localPlayer() const {
    const auto& players = engine_->players();
    // The player is returned as a copy, so changing the result does not touch the engine.
    if (const auto found = players.find(GameWorldEngine::localPlayerID); found != players.end()) return found->second;

    const auto& settings = *environment_.settings;
    const QVariant faction = settings.value(key(factionColorDefaultsKey));
    const QVariant avatar = settings.value(key(avatarColorDefaultsKey));
    PlayerState placeholder;
    placeholder.id = GameWorldEngine::localPlayerID;
    // The chosen name comes first, then the provisional one, then "You".
    placeholder.displayName = chosenPlayerDisplayName_.value_or(provisionalPlayerDisplayName_.value_or("You"));
    placeholder.factionColorHex =
        faction.isValid() ? FactionColorPreset::sanitizedPlayerColorHex(faction.toString().toStdString())
                          : std::string(fallbackColorHex);
    // Without a saved avatar colour the field stays empty instead of taking the fallback colour.
    // That emptiness is what makes hasCustomAvatarColorwayOverride() false and lets
    // localAvatarColorHex() follow the faction colour.
    if (avatar.isValid())
        placeholder.avatarColorHex = FactionColorPreset::sanitizedPlayerColorHex(avatar.toString().toStdString());
    placeholder.isAI = false;
    placeholder.hxBalance = placeholderReserveHX;
    placeholder.homeBaseCoordinate = {0, 0};
    placeholder.isPrivacySafeHomeBase = true;
    placeholder.maxTileHXLimit = PlayerState::minTileHXLimit;
    // The placeholder claims a base at 0, 0 although none is placed, so this flag cannot tell
    // whether the player has one; isPlacingHomeBase_ does, and callers such as
    // activeCanonicalShardID() test it first.
    placeholder.hasPlacedBase = true;
    placeholder.diplomacyKarma = 0;
    return placeholder;
}

std::string GameViewModel::localFactionColorHex() const {
    return FactionColorPreset::sanitizedPlayerColorHex(localPlayer().factionColorHex);
}

std::string GameViewModel::localAvatarColorHex() const {
    const PlayerState player = localPlayer();
    return FactionColorPreset::sanitizedPlayerColorHex(player.avatarColorHex.value_or(player.factionColorHex));
}

bool GameViewModel::hasCustomAvatarColorwayOverride() const { return localPlayer().avatarColorHex.has_value(); }

std::string GameViewModel::effectivePlayerDisplayName() const {
    // Without a chosen name the multiplayer sync supplies one, so this may be called only once
    // multiplayerSync_ has been made in start().
    return chosenPlayerDisplayName_ ? *chosenPlayerDisplayName_ : multiplayerSync_->remoteDisplayName();
}

std::vector<HexTile> GameViewModel::localOwnedTiles() const {
    return engine_->ownedTiles(GameWorldEngine::localPlayerID);
}

ResourceBundle GameViewModel::localResources() const { return engine_->resources(GameWorldEngine::localPlayerID); }

std::int64_t GameViewModel::turnIncome() const { return engine_->turnHXIncome(GameWorldEngine::localPlayerID); }

// mergedShardFeed() compares this text with an event's playerID to recognise the player's own
// commands; a change of the prefix on one side only would show those commands twice.
std::string GameViewModel::ownRemotePlayerID() const { return "player-" + multiplayerSync_->baseDeviceUUID(); }

HexShardID GameViewModel::activeCanonicalShardID() const {
    // The player lives where the base is, or will be.
    const HexCoordinate hex = isPlacingHomeBase_ ? candidateHomeBaseHex_ : localPlayer().homeBaseCoordinate;
    // Hexes are counted from the anchor, so the same q and r name different places under different
    // anchors. Going through the global grid first gives one place the same shard whatever the
    // anchor.
    return hex.canonicalGlobalCoordinate(anchorCoordinate_).shardID();
}

// ---- The first fix -----------------------------------------------------------------------------------------

void GameViewModel::handleInitialLocationFix(const LocationCoordinate2D& fix) {
    // While placing, the whole grid moves to the player. Once a base stands the anchor is left
    // alone, since the world's hexes are counted from it; then at most the camera moves, and only
    // if centring was asked for.
    if (isPlacingHomeBase_) {
        camera_->setPendingCenterOnUserGPS(false);
        setAnchorCoordinate(HexCoordinate::snapToGlobalGrid(fix));
        // Converted after the anchor is set, because the result is relative to it; with the former
        // anchor the candidate would land on a hex far from the player.
        setCandidateHomeBaseHex(HexCoordinate::from(fix, anchorCoordinate_));
        // After the anchor moved, the same q and r mean another place, so the classifier's former
        // answers are dropped before the preview is rebuilt.
        geographyClassifier_->resetCache();
        rebuildPlacementPreviewTiles();
        camera_->recenterCamera(anchorCoordinate_, false);
        // During a backend reset no shard is fetched, so the reset is not crossed by a refresh
        // started from here.
        if (!syncStatus_->isBackendResetInProgress()) multiplayerSync_->refreshRemoteShardForCurrentAnchor();
    } else if (camera_->pendingCenterOnUserGPS()) {
        camera_->setPendingCenterOnUserGPS(false);
        // With a walk under way the camera goes on following it after this jump; otherwise it is
        // centred once, on the fix itself rather than on the snapped anchor.
        if (localPlayer().activeStride) walking_->setIsCameraFollowingStride(true);
        camera_->recenterCamera(fix, false);
    }
}

} // namespace tessavo
