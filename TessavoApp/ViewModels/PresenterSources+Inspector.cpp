// What the inspector's, the first run's and the settings' presenters read and ask of the view model.
#include "ViewModels/PresenterSources.h"

#include "Platform/Scheduler.h"
#include "Services/GameCenterService.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/PresenterInput.h"
#include "ViewModels/TileCommandsPart.h"
#include "ViewModels/ViewModelShared.h"

#include <string_view>

namespace tessavo {

// Presenters test ownership against inputs::localPlayerID without including the engine. Were the
// two ids to differ, those comparisons would quietly come out false for the player's own tiles, so
// a mismatch stops the build here instead.
static_assert(std::string_view(GameWorldEngine::localPlayerID) == inputs::localPlayerKey);

// ---- Inspector ----------------------------------------------------------------------------------------------

ChangeLinks PresenterSources::observeInspectorReads(QObject* context, std::function<void()> changed) {
    // Three separate links: an update that emits two of these signals runs the callback twice, so
    // the callback must bear being repeated. Names have their own signal because they can change
    // apart from the world's state.
    return follow({&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                   &GameViewModel::displayNamesChanged},
                  context, changed);
}

// Hands out the live state machine, not a snapshot, so calls made on it act on the board's actual
// interaction.
HexInteractionStateMachine& PresenterSources::boardInteraction() { return vm_.interactionStateMachine(); }
HexTile PresenterSources::inspectedTile(const HexCoordinate& at) { return vm_.engine().tile(at); }
PlayerState PresenterSources::localPlayerState() const { return vm_.localPlayer(); }
std::string PresenterSources::localFactionColor() const { return vm_.localFactionColorHex(); }

// Shares playerDisplayName's lookup, so an id the engine does not hold gives nullopt and the
// caller picks the fallback text.
std::optional<std::string> PresenterSources::registeredPlayerName(const std::string& playerID) const {
    return playerDisplayName(playerID);
}

bool PresenterSources::isRaider(const std::string& playerID) const { return vm_.engine().isRaiderFaction(playerID); }

DiplomaticRelation PresenterSources::relationTo(const std::string& playerID) const {
    return vm_.engine().diplomaticRelation(playerID);
}

// No filter is applied: the local player, AI players and raiders are listed if the engine holds
// them. A caller that wants only rivals must leave the others out itself, for instance with
// isRaider. The order is that of the engine's container.
std::vector<std::string> PresenterSources::playerIDs() const {
    std::vector<std::string> ids;
    for (const auto& [id, player] : vm_.engine().players()) ids.push_back(id);
    return ids;
}

bool PresenterSources::isAdjacentToRegion(const HexCoordinate& at, const std::string& ownerID) {
    return vm_.engine().isCoordinateAdjacentToRegion(at, ownerID);
}

std::vector<AlliedTroopLoan> PresenterSources::troopLoans() const { return vm_.engine().alliedTroopLoans(); }
bool PresenterSources::hasPlacedHomeBase() const { return vm_.engine().hasPlacedHomeBase(); }
std::size_t PresenterSources::localOwnedTileCount() const { return vm_.engine().ownedTileCount(localID); }

// Counts the local player's tiles around this hex by the size of the engine's list, so no owned
// neighbour gives 0.
std::size_t PresenterSources::localNeighbourCount(const HexCoordinate& at) const {
    return vm_.engine().adjacentOwnedTiles(localID, at).size();
}

std::int64_t PresenterSources::hexesToOwnedRegion(const HexCoordinate& at) const {
    return vm_.distanceToOwnedRegion(at);
}

std::int64_t PresenterSources::localStructureCount(RegionalImprovement improvement) const {
    return vm_.engine().ownedStructureCount(improvement, localID);
}

// The capacity is asked for with the local player's id, whoever owns the hex, so the result is not
// the capacity a rival has there.
std::int64_t PresenterSources::localTileHXCapacity(const HexCoordinate& at) {
    return vm_.engine().maxTileHXCapacity(at, localID);
}

bool PresenterSources::canWalkFoothold(const HexCoordinate& at) {
    return vm_.engine().canEstablishFootstepFoothold(localID, at);
}

double PresenterSources::tileIncomeRate(const HexTile& tile) { return vm_.engine().tilePerMinuteHXRate(tile); }
std::int64_t PresenterSources::effectiveDefense(const HexTile& tile) { return vm_.engine().effectiveDefense(tile); }

NeighborDefenseBonusBreakdown PresenterSources::defenseBreakdown(const HexTile& tile) {
    return vm_.engine().neighborDefenseBreakdown(tile);
}

// An empty result is passed through unchanged, so the caller must handle having no preview for the
// pair of hexes.
std::optional<CombatOddsPreview> PresenterSources::combatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                              std::int64_t commit) {
    return vm_.engine().calculateCombatOdds(from, to, commit);
}

std::vector<HexCoordinate> PresenterSources::rangedTargets(const HexCoordinate& from, RangedAttackKind kind) {
    return vm_.engine().validRangedTargets(from, kind, localID);
}

void PresenterSources::playCue(FeedbackCue cue) { vm_.feedback().perform(cue); }

// The caller owns the timer. It comes from the environment's scheduler, so inspector timing
// follows whichever scheduler the view model was given.
std::unique_ptr<Timer> PresenterSources::makeTimer(std::function<void()> fire) {
    return scheduler().makeTimer(std::move(fire));
}

void PresenterSources::beginAim(RangedAttackKind kind, const HexCoordinate& from, std::int64_t commit) {
    vm_.tileCommands().beginRangedTargeting(kind, from, commit);
}

void PresenterSources::cancelAim() { vm_.tileCommands().cancelRangedTargeting(); }

// An empty commit goes on as empty rather than as 0; the choice of amount is left to the tile
// commands.
void PresenterSources::attackTile(const HexCoordinate& source, const HexCoordinate& target,
                                  std::optional<std::int64_t> commit) {
    vm_.tileCommands().attackRivalTileFromSource(source, target, commit);
}

// The source may be empty, and is forwarded that way, so the tile commands and not the presenter
// deal with a claim that names no source.
void PresenterSources::claimTile(const std::optional<HexCoordinate>& source, const HexCoordinate& target) {
    vm_.tileCommands().claimWildTileFromSource(source, target);
}

// Takes no hex: this acts on the selected tile, as buildOnSelectedTile and demolishOnSelectedTile
// do. The selection must already be on the intended tile when the call is made, whatever tile the
// presenter is showing.
void PresenterSources::stackAttackSource() { vm_.tileCommands().reinforceAttackSourceForSelectedTile(); }

void PresenterSources::buildOnSelectedTile(RegionalImprovement improvement) {
    vm_.tileCommands().buildImprovementOnSelectedTile(improvement);
}

void PresenterSources::demolishOnSelectedTile() { vm_.tileCommands().demolishStructureOnSelectedTile(); }

// Unlike building and demolishing, an upgrade names its hex, so it does not depend on the
// selection. It is sent as an engine action with the local player as the actor, and the caller
// supplies the banner text for success.
void PresenterSources::upgradeStructure(const HexCoordinate& at, const std::string& successBanner) {
    vm_.performEngineAction(GameAction::UpgradeStructure{localID, at}, successBanner);
}

void PresenterSources::respawnAt(const HexCoordinate& at) { vm_.tileCommands().executeTrapFreeRespawn(at); }
// Picking again clears the player's data, through the same call as clearLocalPlayerData, so it
// costs more than the position of the base.
void PresenterSources::rePickHomeBase() { vm_.clearPlayerData(); }

// ---- First run ----------------------------------------------------------------------------------------------

ChangeLinks PresenterSources::observeFirstRunWorld(QObject* context, std::function<void()> changed) {
    // The error banner is followed as well as the world because launchError reads that banner.
    return follow({&GameViewModel::stateVersionChanged, &GameViewModel::errorBannerChanged}, context, changed);
}

HexCoordinate PresenterSources::placementCandidate() const { return vm_.candidateHomeBaseHex(); }
LocationCoordinate2D PresenterSources::placementAnchor() const { return vm_.anchorCoordinate(); }
bool PresenterSources::isPlacingBase() const { return vm_.isPlacingHomeBase(); }
std::optional<std::string> PresenterSources::launchError() const { return vm_.errorBanner(); }
// The bool that the view model returns is dropped here. Code that must know whether the base was
// placed should use confirmHomeBasePlacement, which passes it on.
void PresenterSources::placeBaseOnCandidate() { vm_.confirmHomeBasePlacement(); }

// ---- Settings and the name prompt ----------------------------------------------------------------------------

ChangeLinks PresenterSources::observePlayer(QObject* context, std::function<void()> changed) {
    // A newly chosen name and a change in the displayed names have separate signals, so both are
    // followed beside the player and the world to keep playerName current.
    return follow({&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                   &GameViewModel::chosenPlayerDisplayNameChanged, &GameViewModel::displayNamesChanged},
                  context, changed);
}

ChangeLinks PresenterSources::observeAppearance(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::themeModeChanged, &GameViewModel::showsResourceIconsOnMapChanged}, context,
                  changed);
}

ChangeLinks PresenterSources::observeDeveloperMode(QObject* context, std::function<void()> changed) {
    return follow({&GameViewModel::isDeveloperModeUnlockedChanged}, context, changed);
}

// Joins two senders: the view model tells whether the prompt may be dismissed, while the Game
// Center service tells of the sign-in and the alias. All three links are returned together, so a
// caller that drops the list's connections stops hearing from both objects.
ChangeLinks PresenterSources::observeNamePrompt(QObject* context, std::function<void()> changed) {
    auto links = follow({&GameViewModel::canDismissDisplayNamePromptChanged}, context, changed);
    auto& service = vm_.gameCenter();
    // The service is a different object from the view model, so follow cannot make this link. The
    // callback is copied here because the next connection needs it too.
    links.push_back(connect(&service, &GameCenterService::isAuthenticatedChanged, context, changed));
    links.push_back(connect(&service, &GameCenterService::playerAliasChanged, context, changed));
    return links;
}

AppThemeMode PresenterSources::appTheme() const { return vm_.themeMode(); }
std::optional<ColorScheme> PresenterSources::colorSchemePreference() const { return vm_.preferredColorScheme(); }
bool PresenterSources::showsMapResourceIcons() const { return vm_.showsResourceIconsOnMap(); }
bool PresenterSources::developerModeUnlocked() const { return vm_.isDeveloperModeUnlocked(); }
// Read from the view model's clock, as now() is; comparing its dates with the system clock could
// mix two time sources.
Date PresenterSources::currentTime() const { return vm_.now(); }
std::string PresenterSources::playerName() const { return vm_.effectivePlayerDisplayName(); }
std::string PresenterSources::localAvatarColor() const { return vm_.localAvatarColorHex(); }
ResourceBundle PresenterSources::playerResources() const { return vm_.localResources(); }
std::int64_t PresenterSources::localTurnIncome() const { return vm_.turnIncome(); }
bool PresenterSources::canDismissNamePrompt() const { return vm_.canDismissDisplayNamePrompt(); }
// The live service itself, which observeNamePrompt also listens to, so its state can be read again
// when that callback runs.
GameCenterService& PresenterSources::gameService() const { return vm_.gameCenter(); }

std::string PresenterSources::suggestedDisplayName() const {
    return vm_.multiplayerSync().suggestedPlayerDisplayName();
}

// The name is taken by value and moved on because the task may still be running after the caller's
// own string has gone.
QCoro::Task<DisplayNameAvailabilityStatus> PresenterSources::checkNameAvailability(std::string name) {
    return vm_.multiplayerSync().checkDisplayNameAvailability(std::move(name));
}

void PresenterSources::chooseTheme(AppThemeMode mode) { vm_.setThemeMode(mode); }
void PresenterSources::showMapResourceIcons(bool shows) { vm_.setShowsResourceIconsOnMap(shows); }
// Closing is a write of false to the view model's flag; the presenter does not hold the sheet's
// visibility itself.
void PresenterSources::closeSettingsSheet() { vm_.setIsShowingSettingsSheet(false); }
void PresenterSources::showStatus(const std::string& text) { vm_.setStatusBanner(text); }
void PresenterSources::unlockDeveloperTools() { vm_.unlockDeveloperMode(); }
void PresenterSources::fastForwardTurn() { vm_.advanceTurn(); }
void PresenterSources::grantReserveHX(int amount) { vm_.grantDeveloperBonusHX(amount); }
void PresenterSources::simulateStride() { vm_.simulateStrideStep(); }
void PresenterSources::spawnRival() { vm_.spawnRivalFactionNearby(); }
void PresenterSources::spawnRaider() { vm_.spawnRaiderFactionNearby(); }
void PresenterSources::clearLocalPlayerData() { vm_.clearPlayerData(); }
void PresenterSources::resetServerWorld() { vm_.resetServer(); }
void PresenterSources::renamePlayer() { vm_.openDisplayNameEditor(); }
void PresenterSources::chooseFactionColor(const QString& hex) { vm_.setCustomFactionColor(hex); }
// An empty value is forwarded as it is, which keeps "no custom colour" distinct from an empty
// string.
void PresenterSources::chooseAvatarColor(const std::optional<std::string>& hex) { vm_.setCustomAvatarColorway(hex); }

// As with checkNameAvailability, the result arrives through the task, so the caller has to await
// it before acting on the status. This method does not close the prompt; that is closeNamePrompt's
// call.
QCoro::Task<DisplayNameAvailabilityStatus> PresenterSources::confirmDisplayName(std::string name) {
    return vm_.multiplayerSync().confirmPlayerDisplayName(std::move(name));
}

void PresenterSources::closeNamePrompt() { vm_.setIsShowingDisplayNamePrompt(false); }

} // namespace tessavo
