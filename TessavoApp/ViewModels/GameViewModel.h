#pragma once

// The application's one observable game state, the screens' one entry. Some concerns are owned parts with their
// own properties and signals (privacy, onboarding, sync status, inbox, diplomacy, selection, tile commands,
// camera, walking, world hub), reached through CONSTANT properties; the saved data is its storage's
// (GameStorage). The rest is defined over GameViewModel+<Concern>.cpp (start-up and state here in
// GameViewModel.cpp, properties, saving and reset, turn timer and lifecycle, banners, presentation feedback,
// dispatch, bookmarks, placement preview, the multiplayer sync's host).
//
// Main thread only. Screens read the published properties and act through the invokables; no engine refusal
// leaves an invokable: each becomes the error banner.

#include "Engine/GameAction.h"
#include "Dispatch/GameActionDispatcher.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Dispatch/GamePresentationEvent.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Date.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/ResourceBundle.h"
#include "Models/TileBookmark.h"
#include "Services/AppThemeMode.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/CameraPart.h"
#include "ViewModels/GameStorage.h"
#include "ViewModels/GameViewModelEnvironment.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/OnboardingPart.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/SelectionPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/TileChangeFeed.h"
#include "ViewModels/TileCommandsPart.h"
#include "ViewModels/VisibleHexIndex.h"
#include "ViewModels/WalkingPart.h"
#include "ViewModels/WorldChange.h"
#include "ViewModels/WorldHubPart.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

class DioramaAnimator;
class GameCenterService;
class GameFeedback;
class HexInteractionStateMachine;
class MapGeographyClassifier;
class MultiplayerSync;
class SettlingChanges;
class PresenterSources;
class StrideLocationManager;
class SupabaseGameServiceClient;
struct SupabaseBackendConfig;
class SyncHost;
struct SyncSurroundings;
class Timer;

class GameViewModel : public QObject, public SavedDataKeys {
    Q_OBJECT
    QML_ELEMENT

    // ---- Placement and camera ----
    Q_PROPERTY(bool isPlacingHomeBase READ isPlacingHomeBase WRITE setIsPlacingHomeBase NOTIFY isPlacingHomeBaseChanged)
    Q_PROPERTY(QGeoCoordinate anchorCoordinate READ qmlAnchorCoordinate NOTIFY anchorCoordinateChanged)
    Q_PROPERTY(QVariantMap candidateHomeBaseHex READ qmlCandidateHomeBaseHex NOTIFY candidateHomeBaseHexChanged)
    Q_PROPERTY(QVariantList placementPreviewTiles READ qmlPlacementPreviewTiles NOTIFY placementPreviewTilesChanged)
    Q_PROPERTY(QObject* interactionStateMachine READ qmlInteractionStateMachine CONSTANT)
    Q_PROPERTY(QObject* locationManager READ qmlLocationManager CONSTANT)

    // ---- Banners ----
    Q_PROPERTY(QString statusBanner READ qmlStatusBanner WRITE qmlSetStatusBanner NOTIFY statusBannerChanged)
    Q_PROPERTY(QString errorBanner READ qmlErrorBanner WRITE qmlSetErrorBanner NOTIFY errorBannerChanged)
    // What happened to the player's saved data (unreadable, not saved, kept aside), until the player closes it.
    Q_PROPERTY(QString storageNotice READ qmlStorageNotice NOTIFY storageNoticeChanged)

    // ---- Sheets (the World hub's is the hub part's) ----
    Q_PROPERTY(bool isShowingSettingsSheet READ isShowingSettingsSheet WRITE setIsShowingSettingsSheet
                   NOTIFY isShowingSettingsSheetChanged)

    // ---- Owned parts ----
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacyPart CONSTANT)
    Q_PROPERTY(tessavo::OnboardingPart* onboarding READ onboardingPart CONSTANT)
    // Where the game stands with the server; written by the multiplayer sync.
    Q_PROPERTY(tessavo::SyncStatusPart* syncStatus READ syncStatusPart CONSTANT)
    Q_PROPERTY(tessavo::InboxPart* inbox READ inboxPart CONSTANT)
    // Standing with other factions, the war confirmation and the trade commands.
    Q_PROPERTY(tessavo::DiplomacyPart* diplomacy READ diplomacyPart CONSTANT)
    // The selected hex, the queries on it and what the tile commands hold between taps.
    Q_PROPERTY(tessavo::SelectionPart* selection READ selectionPart CONSTANT)
    // Stacking, pouring, claims, supplies, attacks and weapons on single tiles.
    Q_PROPERTY(tessavo::TileCommandsPart* tileCommands READ tileCommandsPart CONSTANT)
    Q_PROPERTY(tessavo::CameraPart* camera READ cameraPart CONSTANT)
    Q_PROPERTY(tessavo::WalkingPart* walking READ walkingPart CONSTANT)
    Q_PROPERTY(tessavo::WorldHubPart* worldHub READ worldHubPart CONSTANT)
    // What the screens hand their presenters as narrow sources.
    Q_PROPERTY(QObject* presenterSources READ qmlPresenterSources CONSTANT)

    // ---- Settings and redraw ----
    Q_PROPERTY(bool showsResourceIconsOnMap READ showsResourceIconsOnMap WRITE setShowsResourceIconsOnMap
                   NOTIFY showsResourceIconsOnMapChanged)
    Q_PROPERTY(QString themeMode READ qmlThemeMode WRITE qmlSetThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString preferredColorScheme READ qmlPreferredColorScheme NOTIFY themeModeChanged)
    Q_PROPERTY(qint64 stateVersion READ stateVersion NOTIFY stateVersionChanged)
    Q_PROPERTY(bool isDeveloperModeUnlocked READ isDeveloperModeUnlocked NOTIFY isDeveloperModeUnlockedChanged)

    // ---- Multiplayer ----
    Q_PROPERTY(QString chosenPlayerDisplayName READ qmlChosenPlayerDisplayName NOTIFY chosenPlayerDisplayNameChanged)
    Q_PROPERTY(QString provisionalPlayerDisplayName READ qmlProvisionalPlayerDisplayName
                   NOTIFY provisionalPlayerDisplayNameChanged)
    Q_PROPERTY(bool hasRegisteredPlayerOnServer READ hasRegisteredPlayerOnServer NOTIFY hasRegisteredPlayerOnServerChanged)
    Q_PROPERTY(bool isShowingDisplayNamePrompt READ isShowingDisplayNamePrompt WRITE setIsShowingDisplayNamePrompt
                   NOTIFY isShowingDisplayNamePromptChanged)
    Q_PROPERTY(bool canDismissDisplayNamePrompt READ canDismissDisplayNamePrompt NOTIFY canDismissDisplayNamePromptChanged)

    // ---- Derived from the engine (notified on every change of the world) ----
    Q_PROPERTY(QVariantMap localPlayer READ qmlLocalPlayer NOTIFY localPlayerChanged)
    Q_PROPERTY(QString localFactionColorHex READ qmlLocalFactionColorHex NOTIFY localPlayerChanged)
    Q_PROPERTY(QString localAvatarColorHex READ qmlLocalAvatarColorHex NOTIFY localPlayerChanged)
    Q_PROPERTY(bool hasCustomAvatarColorwayOverride READ hasCustomAvatarColorwayOverride NOTIFY localPlayerChanged)
    Q_PROPERTY(QVariantMap localResources READ qmlLocalResources NOTIFY localPlayerChanged)
    Q_PROPERTY(qint64 turnIncome READ turnIncome NOTIFY localPlayerChanged)
    Q_PROPERTY(qint64 hourlyIncome READ turnIncome NOTIFY localPlayerChanged)
    Q_PROPERTY(QString effectivePlayerDisplayName READ qmlEffectivePlayerDisplayName NOTIFY displayNamesChanged)
    Q_PROPERTY(bool hasChosenDisplayName READ hasChosenDisplayName NOTIFY chosenPlayerDisplayNameChanged)

    // ---- Bookmarks (GameViewModel+Bookmarks.cpp) ----
    Q_PROPERTY(QVariantList bookmarkedTiles READ qmlBookmarkedTiles NOTIFY bookmarksChanged)

    // ---- Home-base placement (GameViewModel+Placement.cpp) ----
    Q_PROPERTY(QVariantMap candidateHomeTilePreview READ qmlCandidateHomeTilePreview
                   NOTIFY candidateHomeTilePreviewChanged)

public:
    // ---- Constants ----
    // The storage keys are the base's (savedWorldSnapshotKey, ...).
    static constexpr std::string_view fallbackColorHex = "#00E5FF";
    static constexpr std::int64_t actionBufferCapacity = 32;
    static constexpr std::int64_t presentationHistoryCapacity = 128;
    static constexpr double turnCheckIntervalSeconds = 2.0;
    static constexpr double bannerDismissDelaySeconds = 3.2;
    static constexpr std::int64_t placeholderReserveHX = 3;
    static const LocationCoordinate2D& defaultAnchor();

    using PresentationObserver = std::function<void(const GamePresentationEvent&)>;

    // The screen's view model: a new engine without a seeded world (vision radius 2), no backend client given,
    // the standard environment.
    explicit GameViewModel(QObject* parent = nullptr);
    // Runs the whole start-up on the calling (main) thread. `serviceClient` none: one is made from the saved
    // backend settings.
    GameViewModel(std::shared_ptr<GameWorldEngine> engine, std::shared_ptr<SupabaseGameServiceClient> serviceClient,
                  GameViewModelEnvironment environment, QObject* parent = nullptr);
    ~GameViewModel() override;
    GameViewModel(const GameViewModel&) = delete;
    GameViewModel& operator=(const GameViewModel&) = delete;

    // ---- Collaborators ----
    GameWorldEngine& engine() const { return *engine_; }
    StrideLocationManager& locationManager() const { return *locationManager_; }
    MapGeographyClassifier& geographyClassifier() const { return *geographyClassifier_; }
    HexInteractionStateMachine& interactionStateMachine() const { return *interactionStateMachine_; }
    DioramaAnimator& dioramaAnimationEngine() const { return *dioramaAnimator_; }
    const std::shared_ptr<SupabaseGameServiceClient>& serviceClient() const { return serviceClient_; }
    // The multiplayer half may rebuild the client (switching servers).
    void setServiceClient(std::shared_ptr<SupabaseGameServiceClient> client);
    GameCenterService& gameCenter() const { return *gameCenter_; }
    MultiplayerSync& multiplayerSync() const { return *multiplayerSync_; }
    // What a multiplayer sync over the backend is handed: this view model's parts and its own side of the sync
    // (GameViewModel+SyncHost.cpp).
    SyncSurroundings syncSurroundings();
    GameActionDispatcher& actionDispatcher() { return actionDispatcher_; }
    GameFeedback& feedback() const { return *environment_.feedback; }
    // The saved world, the saved names and the copies kept aside.
    GameStorage& storage() const { return *storage_; }
    const GameViewModelEnvironment& environment() const { return environment_; }
    Date now() const;

    // ---- Placement and camera (state) ----
    bool isPlacingHomeBase() const { return isPlacingHomeBase_; }
    void setIsPlacingHomeBase(bool value);
    const LocationCoordinate2D& anchorCoordinate() const { return anchorCoordinate_; }
    void setAnchorCoordinate(const LocationCoordinate2D& value);
    const HexCoordinate& candidateHomeBaseHex() const { return candidateHomeBaseHex_; }
    void setCandidateHomeBaseHex(const HexCoordinate& value);
    const std::vector<HexTile>& placementPreviewTiles() const { return placementPreviewTiles_; }
    void setPlacementPreviewTiles(std::vector<HexTile> value);

    // ---- Banners (GameViewModel+Banners.cpp) ----
    const std::optional<std::string>& statusBanner() const { return statusBanner_; }
    const std::optional<std::string>& errorBanner() const { return errorBanner_; }
    // Every set is published; a text restarts the countdown after which both banners clear.
    void setStatusBanner(std::optional<std::string> text);
    void setErrorBanner(std::optional<std::string> text);
    // Restarts the 3.2-second countdown after which both banners are cleared.
    void scheduleBannerDismissal();
    // After a change made on the engine directly (a quest claimed, a playstyle chosen): shows `banner`, saves
    // and tells every reader of the player and of the progression.
    void announceProgress(const std::string& banner);
    bool hasPendingBannerDismissal() const;
    // Stays until the player closes it; a newer notice replaces an older one.
    const std::optional<std::string>& storageNotice() const { return storageNotice_; }
    void setStorageNotice(std::optional<std::string> text);
    Q_INVOKABLE void dismissStorageNotice() { setStorageNotice(std::nullopt); }

    // ---- Sheets ----
    bool isShowingSettingsSheet() const { return isShowingSettingsSheet_; }
    void setIsShowingSettingsSheet(bool value);

    // ---- Owned parts ----
    // The privacy choices, safety tools and their sheets.
    PrivacyPart& privacy() const { return *privacy_; }
    // The first-run flow and the tutorial.
    OnboardingPart& onboarding() const { return *onboarding_; }
    SyncStatusPart& syncStatus() const { return *syncStatus_; }
    // The inbox, its sheet and the answers to its offers.
    InboxPart& inbox() const { return *inbox_; }
    // Standing with other factions, the war confirmation and the trade commands.
    DiplomacyPart& diplomacy() const { return *diplomacy_; }
    // The selected hex, the queries on it and what the tile commands hold between taps.
    SelectionPart& selection() const { return *selection_; }
    // The commands on single tiles and what a hold-to-pour runs on.
    TileCommandsPart& tileCommands() const { return *tileCommands_; }
    // Where the map looks, its tilt and compass.
    CameraPart& camera() const { return *camera_; }
    // Walking with Stride: the walk's commands, its switches and the location samples.
    WalkingPart& walking() const { return *walking_; }
    // The World hub: whether it shows, its tab, the players and their presence, the shard feed and the flights
    // out of the hub.
    WorldHubPart& worldHub() const { return *worldHub_; }
    // Answers every presenter's narrow source from this view model and its parts.
    PresenterSources& presenterSources() const { return *presenterSources_; }

    // ---- Settings and redraw ----
    bool showsResourceIconsOnMap() const { return showsResourceIconsOnMap_; }
    // Every set is published and adds 1 to stateVersion.
    void setShowsResourceIconsOnMap(bool value);
    AppThemeMode themeMode() const { return themeMode_; }
    // Every set is published, written to the settings and adds 1 to stateVersion.
    void setThemeMode(AppThemeMode mode);
    // None follows the desktop.
    std::optional<ColorScheme> preferredColorScheme() const { return colorScheme(themeMode_); }
    std::int64_t stateVersion() const { return stateVersion_; }
    // Adds 1 to stateVersion: the board and the screens redraw.
    void bumpStateVersion();
    // The hexes the engine reported written since `version` (each at most once), when every bump since came
    // with the engine's report, none of it replaced the map, moved a diplomatic relation or changed a player
    // beyond the reserves, and the engine's count of unreported tile writes is still the caller's
    // (`GameWorldEngine::unreportedTileWrites` read when it last looked at the tiles); none otherwise.
    std::optional<std::vector<HexCoordinate>> tilesChangedSince(std::int64_t version,
                                                                std::uint64_t unreportedTileWrites) const;
    // True while a command runs: its signals come in a burst, and a screen that redraws on each may wait
    // for `changesSettled` to redraw once.
    bool isSettlingChanges() const { return settlingDepth_ > 0; }
    bool isDeveloperModeUnlocked() const { return isDeveloperModeUnlocked_; }
    void setIsDeveloperModeUnlocked(bool value);

    // ---- Multiplayer state (driven by the multiplayer half) ----
    const std::optional<std::string>& chosenPlayerDisplayName() const { return chosenPlayerDisplayName_; }
    void setChosenPlayerDisplayName(std::optional<std::string> value);
    const std::optional<std::string>& provisionalPlayerDisplayName() const { return provisionalPlayerDisplayName_; }
    void setProvisionalPlayerDisplayName(std::optional<std::string> value);
    bool hasRegisteredPlayerOnServer() const { return hasRegisteredPlayerOnServer_; }
    void setHasRegisteredPlayerOnServer(bool value);
    bool isShowingDisplayNamePrompt() const { return isShowingDisplayNamePrompt_; }
    void setIsShowingDisplayNamePrompt(bool value);
    bool canDismissDisplayNamePrompt() const { return canDismissDisplayNamePrompt_; }
    void setCanDismissDisplayNamePrompt(bool value);

    // ---- Derived getters ----
    // The engine's local player, or before any home base a placeholder with the saved colours.
    PlayerState localPlayer() const;
    std::string localFactionColorHex() const;
    std::string localAvatarColorHex() const;
    bool hasCustomAvatarColorwayOverride() const;
    std::string effectivePlayerDisplayName() const;
    bool hasChosenDisplayName() const { return chosenPlayerDisplayName_.has_value(); }
    std::vector<HexTile> localOwnedTiles() const;
    ResourceBundle localResources() const;
    std::int64_t turnIncome() const;
    std::int64_t hourlyIncome() const { return turnIncome(); }
    // "player-" followed by the device identity: this device's own commands come back under it.
    std::string ownRemotePlayerID() const;
    // The shard, on the canonical global grid, of the candidate home-base hex while placing, else of the home base.
    HexShardID activeCanonicalShardID() const;

    // ---- Persistence and reset (GameViewModel+Persistence.cpp) ----
    // A save through the storage; a world without a home base is never written.
    void saveWorldSnapshot();
    // Writes what was asked for now (quitting, going to sleep, before the save is read back).
    void flushWorldSave() { storage_->flushWorldSave(); }
    // The world as it stands and the chosen name are kept aside before a server's answer wipes them.
    void keepWorldAsideBeforeWipe(bool tellPlayer);
    void applySavedCustomizationColors();
    Q_INVOKABLE void setCustomFactionColor(const QString& hex);
    void setCustomAvatarColorway(const std::optional<std::string>& hex);
    Q_INVOKABLE void setCustomAvatarColorway(const QString& hex) {
        setCustomAvatarColorway(hex.isEmpty() ? std::nullopt : std::optional<std::string>(hex.toStdString()));
    }
    void resetLocalDeviceToFreshInstall(const std::string& statusMessage, bool preserveDeviceIdentity);

    // ---- Turn timer and lifecycle (GameViewModel+TurnTimer.cpp) ----
    // (Re)starts the 2-second turn check.
    void startRealTimeTurnTimer();
    void stopRealTimeTurnTimer();
    bool isTurnTimerRunning() const;

    // ---- Presentation feedback (GameViewModel+Presentation.cpp) ----
    // Registers a receiver of every event the dispatcher records.
    void observePresentationEvents(PresentationObserver observer);
    // Animations, sounds and haptics of one event.
    void handlePresentationEvent(const GamePresentationEvent& event);

    // ---- Commands through the dispatcher (GameViewModel+Dispatch.cpp) ----
    // Applies the action for the local player: a refusal becomes the error banner and gives none; success
    // clears the error banner, shows `successBanner` (when not empty), redraws, saves and sends the command
    // to the server in the background.
    std::optional<GameCommandEnvelope> dispatchOptimisticAction(const GameAction& action,
                                                                const std::optional<std::string>& successBanner);
    // Follows one change of the world: every command and turn ends here.
    void onWorldChanged(const WorldChange& change);
    // The road of the other commands: the two turn actions are applied and synced as a turn advance; every
    // other action through the optimistic dispatch. A refusal also plays the defeat haptic and sound.
    void performEngineAction(const GameAction& action, const std::string& successBanner);

    // ---- Bookmarks (GameViewModel+Bookmarks.cpp) ----
    std::vector<TileBookmark> bookmarkedTiles() const;
    std::optional<TileBookmark> bookmark(const HexCoordinate& hex) const;
    bool canBookmark(const HexCoordinate& hex) const;
    Q_INVOKABLE bool canBookmark(const QVariant& hex) const;
    // A blank name names the bookmark after the tile; the engine refuses hexes the player may not bookmark
    // (silently).
    void saveTileBookmark(const HexCoordinate& at, const std::string& name, TileBookmarkTag tag);
    // `tag` is the tag's label ("Defense", "Pin", ...).
    Q_INVOKABLE void saveTileBookmark(const QVariant& hex, const QString& name, const QString& tag);
    void removeTileBookmark(const HexCoordinate& at);
    Q_INVOKABLE void removeTileBookmark(const QVariant& hex);
    void toggleQuickBookmark(const HexCoordinate& at);
    Q_INVOKABLE void toggleQuickBookmark(const QVariant& hex);

    // ---- Home-base placement (GameViewModel+Placement.cpp) ----
    // The candidate's preview tile, or a wild tile generated for it when the preview does not hold it.
    HexTile candidateHomeTilePreview() const;
    // Places the home base on the candidate and re-anchors the grid on it. False when it was refused (the
    // candidate belongs to another player).
    Q_INVOKABLE bool confirmHomeBasePlacement();
    void rebuildPlacementPreviewTiles();
    Date lastStreamingYieldTickDate() const { return lastStreamingYieldTickDate_; }

    // ---- Selection, visible tiles and map queries (GameViewModel+Selection.cpp) ----
    // The tiles the map draws, back to front (r descending, then q ascending); recomputed at each read.
    std::vector<HexTile> visibleTiles() const;
    void classifyVisibleTilesGeography();
    std::optional<LocationCoordinate2D> playerGPSLocation() const;
    std::optional<double> playerHeading() const;
    // A click on the map: placement, a hex (its raised top counts) or empty ground.
    void handleMapTap(const LocationCoordinate2D& at);
    // A click on a hex, routed by placement, ranged aim, quick pour, a ready source, then plain selection.
    void handleHexTap(const HexCoordinate& hex);
    // From the candidate home base while placing; 99 for a player without tiles.
    std::int64_t distanceToOwnedRegion(const HexCoordinate& hex) const;

    // ---- Next-move cycling (GameViewModel+NextMove.cpp) ----
    struct TacticalMove {
        enum class Kind { expandWild, attackRival, transferSupply };
        Kind kind = Kind::expandWild;
        HexCoordinate target;
        std::optional<HexCoordinate> source;
        bool operator==(const TacticalMove&) const = default;
    };
    std::vector<TacticalMove> availableTacticalMoves() const;
    // The engine keeps the suggestions: counting them walks nothing.
    std::size_t availableMoveCount() const;
    bool hasAvailableMoves() const { return availableMoveCount() > 0; }
    Q_INVOKABLE void cycleToNextAvailableMove();
    // The dock button: the next suggested move, else a Stride walk started or ended.
    Q_INVOKABLE void handleNextOrStrideTap();

    // ---- Map and inspector commands for QML (GameViewModel+QmlCommands.cpp) ----
    // The commands above that take hexes, with each hex as q and r; kinds, structures and pulse variants by
    // their raw values (an unknown one does nothing). Commands without a hex are invokable as they stand.
    Q_INVOKABLE void handleMapTap(double latitude, double longitude);
    Q_INVOKABLE void handleHexTap(int q, int r);
    Q_INVOKABLE int distanceToOwnedRegion(int q, int r) const;

    // ---- Location ----
    // The first accepted fix of a tracking session.
    void handleInitialLocationFix(const LocationCoordinate2D& fix);

    // ---- Developer tools and raider feedback (GameViewModel+DeveloperTools.cpp) ----
    // Whether developer tools may change the backend: only the mock, a loopback endpoint, or a build that
    // enables them for every backend.
    static bool developerServerToolsAllowed(const SupabaseBackendConfig& config, bool enabledByBuild);
    bool developerServerToolsAllowed() const;
    Q_INVOKABLE void advanceTurn();
    Q_INVOKABLE void advanceHourlyTurn() { advanceTurn(); }
    Q_INVOKABLE void grantDeveloperBonusHX(int amount);
    Q_INVOKABLE void simulateStrideStep();
    Q_INVOKABLE void spawnRivalFactionNearby();
    Q_INVOKABLE void spawnRaiderFactionNearby();
    Q_INVOKABLE void triggerAIRivalActions();
    Q_INVOKABLE void clearPlayerData();
    Q_INVOKABLE void resetDemoWorld() { clearPlayerData(); }
    Q_INVOKABLE void resetServer();
    Q_INVOKABLE void unlockDeveloperMode();
    void checkAndTriggerRaiderIncursionFeedback();
    // The raider alarm: the warning sound, then the light haptic.
    void triggerRaiderIncursionFeedback();

    // ---- Multiplayer: connection and servers (GameViewModel+Multiplayer.cpp) ----
    Q_INVOKABLE void retryServerConnection();
    // The name prompt, dismissible only when a name was chosen before.
    Q_INVOKABLE void openDisplayNameEditor();
    // Only to a backend the developer tools may change (the mock or a loopback endpoint, unless the build
    // enables them for every backend).
    Q_INVOKABLE void connectToCustomSupabase(const QString& url, const QString& anonKey);
    Q_INVOKABLE void useDefaultProductionServer();
    Q_INVOKABLE void disconnectFromSupabase() { useDefaultProductionServer(); }

signals:
    void isPlacingHomeBaseChanged();
    void anchorCoordinateChanged();
    void candidateHomeBaseHexChanged();
    void placementPreviewTilesChanged();
    void statusBannerChanged();
    void errorBannerChanged();
    void storageNoticeChanged();
    void isShowingSettingsSheetChanged();
    void showsResourceIconsOnMapChanged();
    void themeModeChanged();
    void stateVersionChanged();
    void isDeveloperModeUnlockedChanged();
    void chosenPlayerDisplayNameChanged();
    void provisionalPlayerDisplayNameChanged();
    void hasRegisteredPlayerOnServerChanged();
    void isShowingDisplayNamePromptChanged();
    void canDismissDisplayNamePromptChanged();
    void localPlayerChanged();
    void displayNamesChanged();
    void bookmarksChanged();
    void candidateHomeTilePreviewChanged();
    // After every command, turn, restore or reset: what changed in the engine's world.
    void worldChanged(const tessavo::WorldChange& change);
    // A command's burst of signals is over.
    void changesSettled();

private:
    // ---- Start-up (GameViewModel.cpp) ----
    void start();
    void restoreSavedWorldOrStartPlacement();

    // ---- Turn timer and lifecycle (GameViewModel+TurnTimer.cpp) ----
    void runTurnTick();
    void installLifecycleObservers();
    void applicationDidResignOrSleep();
    void applicationDidBecomeActiveOrWake();

    // ---- Persistence (GameViewModel+Persistence.cpp) ----
    void applySettingsDefaultsAfterReset();

    // ---- Presentation feedback (GameViewModel+Presentation.cpp) ----
    void forwardPresentationEvent(const GamePresentationEvent& event);

    // ---- Developer tools (GameViewModel+DeveloperTools.cpp) ----
    // Refuses with the error banner when developer tools may not change this backend.
    bool guardDeveloperServerTool();
    // The same for a backend the game would switch to.
    bool guardDeveloperServerTool(const SupabaseBackendConfig& config);

    // ---- QML adaptors (GameViewModel+Properties.cpp) ----
    PrivacyPart* privacyPart() const { return privacy_.get(); }
    OnboardingPart* onboardingPart() const { return onboarding_.get(); }
    SyncStatusPart* syncStatusPart() const { return syncStatus_.get(); }
    InboxPart* inboxPart() const { return inbox_.get(); }
    DiplomacyPart* diplomacyPart() const { return diplomacy_.get(); }
    SelectionPart* selectionPart() const { return selection_.get(); }
    TileCommandsPart* tileCommandsPart() const { return tileCommands_.get(); }
    CameraPart* cameraPart() const { return camera_.get(); }
    WalkingPart* walkingPart() const { return walking_.get(); }
    WorldHubPart* worldHubPart() const { return worldHub_.get(); }
    QObject* qmlPresenterSources() const;
    QGeoCoordinate qmlAnchorCoordinate() const;
    QVariantMap qmlCandidateHomeBaseHex() const;
    QVariantList qmlPlacementPreviewTiles() const;
    QObject* qmlInteractionStateMachine() const;
    QObject* qmlLocationManager() const;
    QString qmlStatusBanner() const;
    void qmlSetStatusBanner(const QString& text);
    QString qmlErrorBanner() const;
    QString qmlStorageNotice() const;
    void qmlSetErrorBanner(const QString& text);
    QString qmlThemeMode() const;
    void qmlSetThemeMode(const QString& rawValue);
    QString qmlPreferredColorScheme() const;
    QString qmlChosenPlayerDisplayName() const;
    QString qmlProvisionalPlayerDisplayName() const;
    QVariantMap qmlLocalPlayer() const;
    QString qmlLocalFactionColorHex() const;
    QString qmlLocalAvatarColorHex() const;
    QVariantMap qmlLocalResources() const;
    QString qmlEffectivePlayerDisplayName() const;
    QVariantList qmlBookmarkedTiles() const;
    QVariantMap qmlCandidateHomeTilePreview() const;

    // ---- Tap haptic (GameViewModel+Presentation.cpp) ----
    void performTapHaptic();

    // ---- Selection, tile commands and weapons (their own files) ----
    HexCoordinate resolveTappedHexWith3DElevation(const LocationCoordinate2D& at) const;
    // The visible tiles' drawing order, recomputed when the world changed since the last read.
    const VisibleHexIndex& visibleHexIndex() const;
    VisibleHexIndex::Stamp visibleHexStamp() const;
    bool isOwnTile(const HexTile& tile) const;
    // An own tile of at least 2 HX.
    bool canCommandFrom(const HexCoordinate& hex);

    // ---- Collaborators ----
    GameViewModelEnvironment environment_;
    std::shared_ptr<GameWorldEngine> engine_;
    std::unique_ptr<StrideLocationManager> locationManager_;
    std::unique_ptr<MapGeographyClassifier> geographyClassifier_;
    std::unique_ptr<HexInteractionStateMachine> interactionStateMachine_;
    std::unique_ptr<DioramaAnimator> dioramaAnimator_;
    std::shared_ptr<SupabaseGameServiceClient> serviceClient_;
    GameCenterService* gameCenter_ = nullptr;
    std::unique_ptr<PrivacyPart> privacy_;
    std::unique_ptr<OnboardingPart> onboarding_;
    std::unique_ptr<SyncStatusPart> syncStatus_;
    std::unique_ptr<InboxPart> inbox_;
    std::unique_ptr<DiplomacyPart> diplomacy_;
    std::unique_ptr<SelectionPart> selection_;
    // It reads the own-tile rules the tile commands use.
    friend class SelectionPart;
    std::unique_ptr<TileCommandsPart> tileCommands_;
    friend class TileCommandsPart;
    std::unique_ptr<CameraPart> camera_;
    std::unique_ptr<WalkingPart> walking_;
    std::unique_ptr<WorldHubPart> worldHub_;
    std::unique_ptr<PresenterSources> presenterSources_;
    GameActionDispatcher actionDispatcher_;
    std::vector<PresentationObserver> presentationObservers_;
    // The view model's side of the sync; outlives the sync.
    class SyncHostAdapter;
    std::unique_ptr<SyncHost> syncHost_;
    std::unique_ptr<MultiplayerSync> multiplayerSync_;

    // ---- Stored state, in the inventory's order ----
    bool isPlacingHomeBase_ = true;
    LocationCoordinate2D anchorCoordinate_;
    HexCoordinate candidateHomeBaseHex_;
    std::vector<HexTile> placementPreviewTiles_;
    std::optional<std::string> statusBanner_;
    std::optional<std::string> errorBanner_;
    std::optional<std::string> storageNotice_;
    std::unique_ptr<GameStorage> storage_;
    bool isShowingSettingsSheet_ = false;
    bool showsResourceIconsOnMap_ = true;
    AppThemeMode themeMode_ = AppThemeMode::system;
    std::int64_t stateVersion_ = 0;
    TileChangeFeed tileFeed_;
    int settlingDepth_ = 0;
    std::uint64_t worldReports_ = 0;
    friend class SettlingChanges;
    std::optional<std::string> chosenPlayerDisplayName_;
    std::optional<std::string> provisionalPlayerDisplayName_;
    bool hasRegisteredPlayerOnServer_ = false;
    bool isShowingDisplayNamePrompt_ = false;
    bool canDismissDisplayNamePrompt_ = false;
    bool isDeveloperModeUnlocked_ = false;
    std::unique_ptr<Timer> turnCheckTimer_;
    std::unique_ptr<Timer> bannerDismissTimer_;
    Date lastStreamingYieldTickDate_;

    // The visible tiles' drawing order for the hit test, kept for one state of the world.
    mutable VisibleHexIndex visibleHexIndex_;
};

} // namespace tessavo
