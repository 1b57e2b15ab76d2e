/*
 * Gathers the reads, commands and change notices that the screens' presenters need and puts them
 * behind narrow interfaces over one GameViewModel reference. A presenter typically registers a
 * callback with a follow or observe method, then reads values when that callback runs; the
 * callback carries no data, so the listener has to read again to learn what changed. Commands that
 * return void report nothing to the caller directly, so their outcome has to be seen through later
 * reads. The class declares no state of its own beyond the reference, so whatever it answers
 * depends on the view model still being alive.
 */
#pragma once

// The one object the screens hand their presenters as a narrow source: it answers every presenter interface
// from the view model and its parts, so the view model itself implements none of them. Owned by the view model,
// main thread only.

#include "ViewModels/BottomDockSource.h"
#include "ViewModels/ChangeSettling.h"
#include "ViewModels/FirstRunWorld.h"
#include "ViewModels/InboxFeedSource.h"
#include "ViewModels/InspectorReads.h"
#include "ViewModels/MainScreenSource.h"
#include "ViewModels/ObjectivesSource.h"
#include "ViewModels/RegionDashboardSource.h"
#include "ViewModels/SettingsReads.h"
#include "ViewModels/TopHUDSource.h"
#include "ViewModels/TurnReserveSource.h"

#include <QObject>

#include <initializer_list>

namespace tessavo {

// A forward declaration is enough here because the class holds only a reference and names member
// pointers; a source file that calls into the view model needs its full header.
class GameViewModel;

// QObject has to stay the first base, since moc requires that under multiple inheritance. When two
// of the interfaces declare a method with the same signature, the single override below answers
// both, so a change to such a method reaches the presenters of each interface.
class PresenterSources final : public QObject,
                               public ChangeSettling,
                               public BottomDockSource,
                               public InboxFeedSource,
                               public MainScreenSource,
                               public ObjectivesSource,
                               public RegionDashboardSource,
                               public TopHUDSource,
                               public TurnReserveSource,
                               public InspectorReads,
                               public InspectorCommands,
                               public FirstRunWorld,
                               public SettingsReads,
                               public SettingsCommands {
    Q_OBJECT

public:
    // Takes a reference, so there is no null state to handle, and takes no QObject parent, so the
    // lifetime rests with the owner rather than with a parent's child list.
    explicit PresenterSources(GameViewModel& viewModel);

    // ---- Settling ----
    bool isSettlingChanges() const override;
    // Returns a single connection, which the caller can pass to QObject::disconnect to stop
    // listening early, unlike the follow methods, which return ChangeLinks.
    QMetaObject::Connection onChangesSettled(QObject* context, std::function<void()> settled) override;

    // ---- Shared by several screens ----
    Date now() const override;
    // Hands out the clock itself, where now() gives one Date value. A caller that stores this
    // reference must not outlive the object behind it.
    const Clock& clock() const override;
    Scheduler& scheduler() const override;
    GameFeedback& feedback() const override;
    bool isPlacingHomeBase() const override;
    bool isQuickPourActive() const override;
    std::int64_t onlinePlayersCount() const override;
    // The optional makes a missing name an explicit answer, so a screen must choose its own
    // fallback text; effectivePlayerDisplayName() further down returns a plain string instead.
    std::optional<std::string> playerDisplayName(const std::string& playerID) const override;
    HexTile tile(const HexCoordinate& at) const override;
    void setIsShowingRegionSheet(bool value) override;
    void setSelectedDashboardTab(RegionDashboardTab value) override;
    void refreshShardFeed(bool force) override;

    // ---- Bottom dock ----
    std::size_t availableMoveCount() const override;
    HexTile candidateHomeTilePreview() const override;
    void cycleToNextAvailableMove() override;
    // The result tells the caller at once whether to go on. The first-run counterpart,
    // placeBaseOnCandidate(), returns void, so its caller has to look at isPlacingBase() or
    // launchError() afterwards.
    bool confirmHomeBasePlacement() override;
    // The function is taken by value, so a caller may pass a temporary lambda. Anything that
    // lambda captures by reference must live as long as the links do, which is what the context
    // object is there to bound.
    ChangeLinks followBottomDock(QObject* context, std::function<void()> changed) override;

    // ---- Inbox feed ----
    ResourceBundle localResources() const override;
    // An empty result has to be handled apart from the real statuses, for instance when an inbox
    // entry names an offer that has no status to give.
    std::optional<TileTradeOfferStatus> tileTradeOfferStatus(const std::string& offerID) const override;
    ChangeLinks followInboxFeed(QObject* context, std::function<void()> changed) override;

    // ---- Main screen ----
    bool isShowingDisplayNamePrompt() const override;
    // Returned by reference, so a caller that needs the old coordinate after a change must copy it
    // first; placementAnchor() returns its coordinate by value.
    const LocationCoordinate2D& anchorCoordinate() const override;
    bool isOwnedByLocalPlayer(const HexCoordinate& at) const override;
    void retryServerConnection() override;
    ChangeLinks followMainScreen(QObject* context, std::function<void()> changed) override;

    // ---- Objectives ----
    std::optional<PlaystyleMasteryState> playstyleMastery() const override;
    std::optional<Playstyle> selectedPlaystyle() const override;
    std::int64_t streamingRatePer10Minutes() const override;
    // Differs from the ten-minute rate in type as well as period. An hour holds six ten-minute
    // spans, so 10 an hour is about 1.67 per span, which an integer cannot hold; multiplying the
    // integer rate by six can therefore lose the fraction.
    double streamingRatePerHour() const override;
    std::optional<TileStreamingYieldState> nextTileCycle() const override;
    std::vector<RegionalQuest> prioritizedActiveQuests() const override;
    // Callers must test the optional before reading a claim result, because the call can come back
    // without one.
    std::optional<RegionalQuestClaimResult> claimCompletedQuest(const std::string& questID) override;
    void selectPlaystyle(Playstyle style) override;
    void announceProgress(const std::string& banner) override;
    ChangeLinks followObjectives(QObject* context, std::function<void()> changed) override;

    // ---- World hub ----
    void clearPlayerData() override;
    void resetServer() override;
    RegionDashboardTab selectedDashboardTab() const override;
    bool isDeveloperModeUnlocked() const override;
    // A snapshot by value: editing the returned state changes nothing in the game, and a copy kept
    // across a command can be out of date.
    PlayerState localPlayer() const override;
    std::string effectivePlayerDisplayName() const override;
    std::string localFactionColorHex() const override;
    std::string localAvatarColorHex() const override;
    std::int64_t currentTurn() const override;
    std::int64_t turnIncome() const override;
    std::size_t ownedTileCount(const std::string& playerID) const override;
    std::int64_t buildMinimumTileHX(RegionalImprovement structure) const override;
    std::int64_t buildStackCompressionCost(RegionalImprovement structure) const override;
    std::vector<TileBookmark> sortedTileBookmarks() const override;
    std::optional<TileBookmark> bookmark(const HexCoordinate& hex) const override;
    std::vector<PlayerState> dashboardPlayers() const override;
    DiplomaticRelation diplomaticRelation(const std::string& factionID) const override;
    // Takes the moment as an argument, so a list of players can be judged against one shared time
    // instead of a slightly later one for each row.
    bool isPlayerOnline(const PlayerState& player, Date at) const override;
    bool canJumpToBase(const PlayerState& player) const override;
    std::vector<RegionShardEvent> mergedShardFeed() const override;
    std::string ownRemotePlayerID() const override;
    void unlockDeveloperMode() override;
    // This command and its neighbour take QString, while reads such as bookmark() and
    // ownedTileCount() use standard types, so an ID taken from a PlayerState needs converting
    // first.
    void flyToPlayerBase(const QString& playerID) override;
    void flyToShardEvent(const QString& eventID) override;
    void removeTileBookmark(const HexCoordinate& at) override;
    void setCustomFactionColor(const QString& hex) override;
    // The empty optional is a separate input from any string, including an empty one, so callers
    // should pass nullopt rather than "" when they mean no value.
    void setCustomAvatarColorway(const std::optional<std::string>& hex) override;
    void openDisplayNameEditor() override;
    ChangeLinks followRegionDashboard(QObject* context, std::function<void()> changed) override;

    // ---- Top HUD and turn reserve ----
    const std::optional<std::string>& statusBanner() const override;
    const std::optional<std::string>& errorBanner() const override;
    void setIsShowingSettingsSheet(bool value) override;
    void syncShardNow() override;
    ChangeLinks followTopHUD(QObject* context, std::function<void()> changed) override;
    ReserveReading reserveReading() const override;
    void toggleQuickPourMode() override;
    void exitQuickPourMode(bool quiet) override;
    ChangeLinks followTurnReserve(QObject* context, std::function<void()> changed) override;

    // ---- Inspector (PresenterSources+Inspector.cpp) ----
    ChangeLinks observeInspectorReads(QObject* context, std::function<void()> changed) override;
    HexInteractionStateMachine& boardInteraction() override;
    // Not const, unlike tile() above, so it cannot be called through a const InspectorReads
    // reference or from this class's const methods.
    HexTile inspectedTile(const HexCoordinate& at) override;
    PlayerState localPlayerState() const override;
    std::string localFactionColor() const override;
    std::optional<std::string> registeredPlayerName(const std::string& playerID) const override;
    bool isRaider(const std::string& playerID) const override;
    DiplomaticRelation relationTo(const std::string& playerID) const override;
    std::vector<std::string> playerIDs() const override;
    bool isAdjacentToRegion(const HexCoordinate& at, const std::string& ownerID) override;
    std::vector<AlliedTroopLoan> troopLoans() const override;
    bool hasPlacedHomeBase() const override;
    std::size_t localOwnedTileCount() const override;
    std::size_t localNeighbourCount(const HexCoordinate& at) const override;
    std::int64_t hexesToOwnedRegion(const HexCoordinate& at) const override;
    std::int64_t localStructureCount(RegionalImprovement improvement) const override;
    std::int64_t localTileHXCapacity(const HexCoordinate& at) override;
    bool canWalkFoothold(const HexCoordinate& at) override;
    double tileIncomeRate(const HexTile& tile) override;
    std::int64_t effectiveDefense(const HexTile& tile) override;
    NeighborDefenseBonusBreakdown defenseBreakdown(const HexTile& tile) override;
    // Both ends are plain HexCoordinates, so swapped arguments still compile; the attacking hex
    // comes first. An empty result means there are no odds to show and must be checked for.
    std::optional<CombatOddsPreview> combatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                std::int64_t commit) override;
    std::vector<HexCoordinate> rangedTargets(const HexCoordinate& from, RangedAttackKind kind) override;
    void playCue(FeedbackCue cue) override;
    // Ownership passes to the caller through the unique_ptr. Ignoring the result destroys the
    // timer immediately, so it has to be kept for as long as it is needed.
    std::unique_ptr<Timer> makeTimer(std::function<void()> fire) override;
    void beginAim(RangedAttackKind kind, const HexCoordinate& from, std::int64_t commit) override;
    void cancelAim() override;
    // Here the commit may be left out, while beginAim() requires a number; zero and nullopt are
    // different arguments.
    void attackTile(const HexCoordinate& source, const HexCoordinate& target,
                    std::optional<std::int64_t> commit) override;
    // The source is optional because a claim can be made without naming a starting hex, whereas
    // attackTile() always requires one.
    void claimTile(const std::optional<HexCoordinate>& source, const HexCoordinate& target) override;
    void stackAttackSource() override;
    void buildOnSelectedTile(RegionalImprovement improvement) override;
    void demolishOnSelectedTile() override;
    void upgradeStructure(const HexCoordinate& at, const std::string& successBanner) override;
    void respawnAt(const HexCoordinate& at) override;
    void rePickHomeBase() override;

    // ---- First run (PresenterSources+Inspector.cpp) ----
    ChangeLinks observeFirstRunWorld(QObject* context, std::function<void()> changed) override;
    HexCoordinate placementCandidate() const override;
    LocationCoordinate2D placementAnchor() const override;
    bool isPlacingBase() const override;
    std::optional<std::string> launchError() const override;
    void placeBaseOnCandidate() override;

    // ---- Settings and the name prompt (PresenterSources+Inspector.cpp) ----
    ChangeLinks observePlayer(QObject* context, std::function<void()> changed) override;
    ChangeLinks observeAppearance(QObject* context, std::function<void()> changed) override;
    ChangeLinks observeDeveloperMode(QObject* context, std::function<void()> changed) override;
    ChangeLinks observeNamePrompt(QObject* context, std::function<void()> changed) override;
    AppThemeMode appTheme() const override;
    std::optional<ColorScheme> colorSchemePreference() const override;
    bool showsMapResourceIcons() const override;
    bool developerModeUnlocked() const override;
    Date currentTime() const override;
    std::string playerName() const override;
    std::string localAvatarColor() const override;
    ResourceBundle playerResources() const override;
    std::int64_t localTurnIncome() const override;
    bool canDismissNamePrompt() const override;
    GameCenterService& gameService() const override;
    std::string suggestedDisplayName() const override;
    // The name is passed by value on purpose: a coroutine copies its value parameters into its
    // frame, while a reference could dangle once the task suspends and the caller's string is
    // gone. confirmDisplayName() follows the same rule.
    QCoro::Task<DisplayNameAvailabilityStatus> checkNameAvailability(std::string name) override;
    void chooseTheme(AppThemeMode mode) override;
    void showMapResourceIcons(bool shows) override;
    void closeSettingsSheet() override;
    void showStatus(const std::string& text) override;
    void unlockDeveloperTools() override;
    void fastForwardTurn() override;
    void grantReserveHX(int amount) override;
    void simulateStride() override;
    void spawnRival() override;
    void spawnRaider() override;
    void clearLocalPlayerData() override;
    void resetServerWorld() override;
    void renamePlayer() override;
    void chooseFactionColor(const QString& hex) override;
    void chooseAvatarColor(const std::optional<std::string>& hex) override;
    QCoro::Task<DisplayNameAvailabilityStatus> confirmDisplayName(std::string name) override;
    void closeNamePrompt() override;

private:
    using ViewModelSignal = void (GameViewModel::*)();
    // Connects each of the view model's `changes` signals to `changed`, while `context` lives.
    ChangeLinks follow(std::initializer_list<ViewModelSignal> changes, QObject* context,
                       const std::function<void()>& changed) const;

    // Not owned, and it cannot be reseated. Constness does not pass through a reference, which is
    // why const methods such as feedback() and scheduler() can still hand out mutable objects
    // reached through it.
    GameViewModel& vm_;
};

} // namespace tessavo
