// What the HUD's and the hub's screens read from the world and ask of the view model, each through its own
// narrow source.
#include "ViewModels/PresenterSources.h"

#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/TileCommandsPart.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

// Has no QObject parent, so its owner must destroy it. The view model is held by reference and
// must still exist whenever a source is used.
PresenterSources::PresenterSources(GameViewModel& viewModel) : QObject(nullptr), vm_(viewModel) {}

// Makes one connection for each listed signal and returns them in the same order, so a list of two
// gives two links. Nothing is merged: an update that emits both runs the callback twice. The
// context is the receiver, so Qt drops the links when it is destroyed. Signals of other objects,
// such as the world hub, do not fit this list and are appended by the callers.
ChangeLinks PresenterSources::follow(std::initializer_list<ViewModelSignal> changes, QObject* context,
                                     const std::function<void()>& changed) const {
    ChangeLinks links;
    for (auto signal : changes) links.push_back(connect(&vm_, signal, context, changed));
    return links;
}

// ---- Settling ------------------------------------------------------------------------------------------------

bool PresenterSources::isSettlingChanges() const { return vm_.isSettlingChanges(); }

// Not a one-time wait: the callback runs at every changesSettled until the connection is cut or
// the context is destroyed. A caller that wants a single run must disconnect with the returned
// handle.
QMetaObject::Connection PresenterSources::onChangesSettled(QObject* context, std::function<void()> settled) {
    return connect(&vm_, &GameViewModel::changesSettled, context, std::move(settled));
}

// ---- Shared by several screens -------------------------------------------------------------------------------

Date PresenterSources::now() const { return vm_.now(); }
// The environment's clock is dereferenced without a check, as its scheduler is below, so both must
// be set before a presenter asks for them.
const Clock& PresenterSources::clock() const { return *vm_.environment().clock; }
Scheduler& PresenterSources::scheduler() const { return *vm_.environment().scheduler; }
GameFeedback& PresenterSources::feedback() const { return vm_.feedback(); }
bool PresenterSources::isPlacingHomeBase() const { return vm_.isPlacingHomeBase(); }
bool PresenterSources::isQuickPourActive() const { return vm_.interactionStateMachine().isQuickPourActive(); }
std::int64_t PresenterSources::onlinePlayersCount() const { return vm_.worldHub().onlinePlayersCount(); }

// The engine's null pointer for an unknown id becomes nullopt. For a player it holds, the stored
// name is returned as it stands, with no fallback text. registeredPlayerName relies on this too.
std::optional<std::string> PresenterSources::playerDisplayName(const std::string& playerID) const {
    if (const PlayerState* player = vm_.engine().player(playerID)) return player->displayName;
    return std::nullopt;
}

// Returns a copy, so changing it leaves the world as it was and a later change of the world does
// not reach it.
HexTile PresenterSources::tile(const HexCoordinate& at) const { return vm_.engine().tile(at); }
void PresenterSources::setIsShowingRegionSheet(bool value) { vm_.worldHub().setIsShowingRegionSheet(value); }
void PresenterSources::setSelectedDashboardTab(RegionDashboardTab value) {
    vm_.worldHub().setSelectedDashboardTab(value);
}

void PresenterSources::refreshShardFeed(bool force) { vm_.worldHub().refreshShardFeed(force); }

// ---- Bottom dock ---------------------------------------------------------------------------------------------

std::size_t PresenterSources::availableMoveCount() const { return vm_.availableMoveCount(); }
HexTile PresenterSources::candidateHomeTilePreview() const { return vm_.candidateHomeTilePreview(); }
void PresenterSources::cycleToNextAvailableMove() { vm_.cycleToNextAvailableMove(); }
// Passes on whether the base was placed, which placeBaseOnCandidate does not.
bool PresenterSources::confirmHomeBasePlacement() { return vm_.confirmHomeBasePlacement(); }

// The dock also shows quick pour, which isQuickPourActive reads from the interaction state
// machine. That machine has its own phase signal, so it is linked beside the view model's four,
// making five links in all.
ChangeLinks PresenterSources::followBottomDock(QObject* context, std::function<void()> changed) {
    auto links = follow({&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::stateVersionChanged,
                         &GameViewModel::localPlayerChanged, &GameViewModel::candidateHomeTilePreviewChanged},
                        context, changed);
    // The callback can be moved only here, at its last use: follow has already stored its own
    // copies. A connection added after this one would receive an emptied function.
    links.push_back(connect(&vm_.interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, context,
                            std::move(changed)));
    return links;
}

// ---- Inbox feed ----------------------------------------------------------------------------------------------

ResourceBundle PresenterSources::localResources() const { return vm_.localResources(); }

// Searches the held offers in order and stops at the first matching id. Nullopt means the engine
// holds no such offer, which callers must keep apart from an offer with a final status.
std::optional<TileTradeOfferStatus> PresenterSources::tileTradeOfferStatus(const std::string& offerID) const {
    for (const auto& held : vm_.engine().tileTradeOffers())
        if (held.id == offerID) return held.status;
    return std::nullopt;
}

ChangeLinks PresenterSources::followInboxFeed(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged}, context, changed);
}

// ---- Main screen ---------------------------------------------------------------------------------------------

bool PresenterSources::isShowingDisplayNamePrompt() const { return vm_.isShowingDisplayNamePrompt(); }
// A reference to the view model's anchor, where placementAnchor gives a copy; keep a copy if the
// value must outlast later changes.
const LocationCoordinate2D& PresenterSources::anchorCoordinate() const { return vm_.anchorCoordinate(); }

// Looks only among the tiles the world holds, so a hex without an entry is simply not owned. The
// owner is compared as an optional, which makes an unowned tile false with no separate test.
bool PresenterSources::isOwnedByLocalPlayer(const HexCoordinate& at) const {
    const auto& tiles = vm_.engine().tiles();
    const auto found = tiles.find(at);
    return found != tiles.end() && found->second.ownership.ownerID() == std::optional<std::string>(localID);
}

void PresenterSources::retryServerConnection() { vm_.retryServerConnection(); }

ChangeLinks PresenterSources::followMainScreen(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::isShowingDisplayNamePromptChanged, &GameViewModel::localPlayerChanged,
                   &GameViewModel::stateVersionChanged},
                  context, changed);
}

// ---- Objectives ----------------------------------------------------------------------------------------------

std::optional<PlaystyleMasteryState> PresenterSources::playstyleMastery() const {
    return vm_.engine().playstyleMastery();
}

// Read from the engine's onboarding progress, and empty while no playstyle is selected.
std::optional<Playstyle> PresenterSources::selectedPlaystyle() const {
    return vm_.engine().onboardingState().selectedPlaystyle;
}

// A whole number, where the hourly rate is a double. A yield of 15 an hour is 2.5 in ten minutes,
// which this type cannot hold, so multiplying this figure by six is no substitute for
// streamingRatePerHour.
std::int64_t PresenterSources::streamingRatePer10Minutes() const {
    auto& engine = vm_.engine();
    return engine.streamingYieldManager()->totalYieldRatePer10Minutes(localID, engine.tiles());
}

double PresenterSources::streamingRatePerHour() const {
    auto& engine = vm_.engine();
    return engine.streamingYieldManager()->totalYieldRatePerHour(localID, engine.tiles());
}

// Takes the first of the local player's active states without sorting, so it relies on
// activeStates putting the next cycle first. The empty check must stay ahead of front(), which is
// undefined on an empty list.
std::optional<TileStreamingYieldState> PresenterSources::nextTileCycle() const {
    auto& engine = vm_.engine();
    const auto states = engine.streamingYieldManager()->activeStates(localID, engine.tiles());
    if (states.empty()) return std::nullopt;
    return states.front();
}

std::vector<RegionalQuest> PresenterSources::prioritizedActiveQuests() const {
    return vm_.engine().prioritizedActiveQuests();
}

// Claims for the local player. An empty result is handed on, so the caller must check it before
// showing a reward.
std::optional<RegionalQuestClaimResult> PresenterSources::claimCompletedQuest(const std::string& questID) {
    return vm_.engine().claimCompletedQuest(questID, localID);
}

// Goes straight to the engine and announces nothing itself; telling the view model is the separate
// call announceProgress.
void PresenterSources::selectPlaystyle(Playstyle style) { vm_.engine().selectPlaystyle(style); }
void PresenterSources::announceProgress(const std::string& banner) { vm_.announceProgress(banner); }

ChangeLinks PresenterSources::followObjectives(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged}, context, changed);
}

// ---- World hub -----------------------------------------------------------------------------------------------

void PresenterSources::clearPlayerData() { vm_.clearPlayerData(); }
void PresenterSources::resetServer() { vm_.resetServer(); }
RegionDashboardTab PresenterSources::selectedDashboardTab() const { return vm_.worldHub().selectedDashboardTab(); }
bool PresenterSources::isDeveloperModeUnlocked() const { return vm_.isDeveloperModeUnlocked(); }
PlayerState PresenterSources::localPlayer() const { return vm_.localPlayer(); }
std::string PresenterSources::effectivePlayerDisplayName() const { return vm_.effectivePlayerDisplayName(); }
std::string PresenterSources::localFactionColorHex() const { return vm_.localFactionColorHex(); }
std::string PresenterSources::localAvatarColorHex() const { return vm_.localAvatarColorHex(); }
std::int64_t PresenterSources::currentTurn() const { return vm_.engine().currentTurn(); }
std::int64_t PresenterSources::turnIncome() const { return vm_.turnIncome(); }

std::size_t PresenterSources::ownedTileCount(const std::string& playerID) const {
    return vm_.engine().ownedTileCount(playerID);
}

// Asked for the local player, as is the compression cost below, so neither figure applies to
// another player's building.
std::int64_t PresenterSources::buildMinimumTileHX(RegionalImprovement structure) const {
    return vm_.engine().buildMinimumTileHX(structure, localID);
}

std::int64_t PresenterSources::buildStackCompressionCost(RegionalImprovement structure) const {
    return vm_.engine().buildStackCompressionCost(structure, localID);
}

std::vector<TileBookmark> PresenterSources::sortedTileBookmarks() const {
    return vm_.engine().sortedTileBookmarks();
}

std::optional<TileBookmark> PresenterSources::bookmark(const HexCoordinate& hex) const { return vm_.bookmark(hex); }
std::vector<PlayerState> PresenterSources::dashboardPlayers() const { return vm_.worldHub().dashboardPlayers(); }

// Uses the world hub's standing, while relationTo asks the engine directly. Compare the two before
// replacing one with the other.
DiplomaticRelation PresenterSources::diplomaticRelation(const std::string& factionID) const {
    return vm_.worldHub().diplomaticStanding(factionID);
}

// The caller supplies the time, so a whole list of players can be judged against one instant
// instead of a slightly later one for each row.
bool PresenterSources::isPlayerOnline(const PlayerState& player, Date at) const {
    return vm_.worldHub().isPlayerOnline(player, at);
}

bool PresenterSources::canJumpToBase(const PlayerState& player) const {
    return vm_.worldHub().canJumpToBase(player);
}

std::vector<RegionShardEvent> PresenterSources::mergedShardFeed() const { return vm_.worldHub().mergedShardFeed(); }
std::string PresenterSources::ownRemotePlayerID() const { return vm_.ownRemotePlayerID(); }
void PresenterSources::unlockDeveloperMode() { vm_.unlockDeveloperMode(); }
void PresenterSources::flyToPlayerBase(const QString& playerID) { vm_.worldHub().flyToPlayerBase(playerID); }
void PresenterSources::flyToShardEvent(const QString& eventID) { vm_.worldHub().flyToShardEvent(eventID); }
void PresenterSources::removeTileBookmark(const HexCoordinate& at) { vm_.removeTileBookmark(at); }
void PresenterSources::setCustomFactionColor(const QString& hex) { vm_.setCustomFactionColor(hex); }

void PresenterSources::setCustomAvatarColorway(const std::optional<std::string>& hex) {
    vm_.setCustomAvatarColorway(hex);
}

void PresenterSources::openDisplayNameEditor() { vm_.openDisplayNameEditor(); }

// Seven signals come from the view model and two from the world hub, which keeps the selected tab
// and the remote shard feed and tells of them itself. Without the hub's links, a change of tab or
// feed alone would leave the dashboard showing old values.
ChangeLinks PresenterSources::followRegionDashboard(QObject* context, std::function<void()> changed) {
    auto links = follow({&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                         &GameViewModel::isDeveloperModeUnlockedChanged, &GameViewModel::bookmarksChanged,
                         &GameViewModel::chosenPlayerDisplayNameChanged, &GameViewModel::displayNamesChanged,
                         &GameViewModel::isPlacingHomeBaseChanged},
                        context, changed);
    const WorldHubPart* hub = &vm_.worldHub();
    // Copied, not moved, because the next link still needs the callback.
    links.push_back(connect(hub, &WorldHubPart::selectedDashboardTabChanged, context, changed));
    links.push_back(connect(hub, &WorldHubPart::remoteShardFeedChanged, context, std::move(changed)));
    return links;
}

// ---- Top HUD and turn reserve --------------------------------------------------------------------------------

const std::optional<std::string>& PresenterSources::statusBanner() const { return vm_.statusBanner(); }
// Returned by reference, as the status banner is, so the text can change under a caller that keeps
// it. Copy it before calling anything that may set a banner.
const std::optional<std::string>& PresenterSources::errorBanner() const { return vm_.errorBanner(); }
void PresenterSources::setIsShowingSettingsSheet(bool value) { vm_.setIsShowingSettingsSheet(value); }
void PresenterSources::syncShardNow() { vm_.worldHub().syncShardNow(); }

ChangeLinks PresenterSources::followTopHUD(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::localPlayerChanged,
                   &GameViewModel::statusBannerChanged, &GameViewModel::errorBannerChanged,
                   &GameViewModel::stateVersionChanged},
                  context, changed);
}

// Gathers the values in one call so that the balance, the limit and the rates describe the same
// moment. The reading is a plain copy that does not advance with time; followTurnReserve tells
// when to take a new one.
ReserveReading PresenterSources::reserveReading() const {
    // The engine keeps the territory's totals as its tiles change: these read numbers, not the tiles.
    auto& engine = vm_.engine();
    ReserveReading reading;
    reading.lastTurnTimestamp = engine.lastTurnTimestamp();
    // The balance comes from the view model's local player, while the capacity and rates come from
    // the engine.
    reading.reserve = vm_.localPlayer().hxBalance;
    reading.capacity = engine.maxReserveHXCapacity(localID);
    reading.perMinuteRate = engine.perMinuteHXRate(localID);
    // Handed over beside the per-minute rate and not multiplied in here. Check what
    // perMinuteHXRate already includes before combining the two.
    reading.passiveYieldMultiplier = engine.passiveYieldMultiplier(localID);
    reading.turnIncome = engine.turnHXIncome(localID);
    return reading;
}

void PresenterSources::toggleQuickPourMode() { vm_.tileCommands().toggleQuickPourMode(); }
void PresenterSources::exitQuickPourMode(bool quiet) { vm_.tileCommands().exitQuickPourMode(quiet); }

// Quick pour can be switched on or off without the reserve changing, so the state machine's phase
// is followed along with the player and the world.
ChangeLinks PresenterSources::followTurnReserve(QObject* context, std::function<void()> changed) {
    auto links = follow({&GameViewModel::localPlayerChanged, &GameViewModel::stateVersionChanged}, context,
                        changed);
    links.push_back(connect(&vm_.interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, context,
                            std::move(changed)));
    return links;
}

} // namespace tessavo
