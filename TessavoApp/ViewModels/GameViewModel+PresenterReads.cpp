// The narrow interfaces the screens' presenters are handed instead of the whole view model.
#include "ViewModels/GameViewModel.h"

#include "Platform/Scheduler.h"
#include "Services/GameCenterService.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/PresenterInput.h"
#include "ViewModels/ViewModelShared.h"

#include <string_view>

namespace tessavo {

// Presenters compare player IDs with their own copy of the local key, so both constants must hold
// the same text. Comparing through string_view checks the characters rather than the pointers, and
// a change to only one of them stops the build.
static_assert(std::string_view(GameWorldEngine::localPlayerID) == inputs::localPlayerKey);

// ---- Inspector ----------------------------------------------------------------------------------------------

std::vector<QMetaObject::Connection> GameViewModel::observeInspectorReads(QObject* context,
                                                                          std::function<void()> changed) {
    // The context object is the receiver, so Qt ends these connections when it or the view model
    // is destroyed; the returned handles allow an earlier disconnect. The callback is not told
    // which signal fired, so it has to read again whatever it shows, and one change that emits two
    // of these signals calls it twice.
    return {connect(this, &GameViewModel::stateVersionChanged, context, changed),
            connect(this, &GameViewModel::localPlayerChanged, context, changed),
            connect(this, &GameViewModel::displayNamesChanged, context, changed)};
}

HexInteractionStateMachine& GameViewModel::boardInteraction() { return interactionStateMachine(); }
// Returns a copy, so a presenter holding it does not see later changes to the world and must ask
// again when observeInspectorReads reports one.
HexTile GameViewModel::inspectedTile(const HexCoordinate& at) { return engine_->tile(at); }
PlayerState GameViewModel::localPlayerState() const { return localPlayer(); }
std::string GameViewModel::localFactionColor() const { return localFactionColorHex(); }
std::optional<std::string> GameViewModel::registeredPlayerName(const std::string& playerID) const {
    // The raw registered name, or nothing for an ID the engine does not know. effectiveDisplayName
    // differs on both counts: it applies the privacy settings and falls back to a fixed text.
    const PlayerState* player = engine_->player(playerID);
    return player ? std::optional(player->displayName) : std::nullopt;
}
bool GameViewModel::isRaider(const std::string& playerID) const { return engine_->isRaiderFaction(playerID); }
DiplomaticRelation GameViewModel::relationTo(const std::string& playerID) const {
    // Gives a relation for any ID asked about. Code that must tell a recorded relation from a
    // missing one looks in diplomaticRelations() instead, as effectiveDisplayName does.
    return engine_->diplomaticRelation(playerID);
}

std::vector<std::string> GameViewModel::playerIDs() const {
    std::vector<std::string> ids;
    // The local player is not filtered out, and the order is that of the engine's own container.
    for (const auto& [id, player] : engine_->players()) ids.push_back(id);
    return ids;
}

bool GameViewModel::isAdjacentToRegion(const HexCoordinate& at, const std::string& ownerID) {
    return engine_->isCoordinateAdjacentToRegion(at, ownerID);
}
std::vector<AlliedTroopLoan> GameViewModel::troopLoans() const { return engine_->alliedTroopLoans(); }
bool GameViewModel::hasPlacedHomeBase() const { return engine_->hasPlacedHomeBase(); }
std::size_t GameViewModel::localOwnedTileCount() const { return engine_->ownedTileCount(localID); }
std::size_t GameViewModel::localNeighbourCount(const HexCoordinate& at) const {
    return engine_->adjacentOwnedTiles(localID, at).size();
}
std::int64_t GameViewModel::hexesToOwnedRegion(const HexCoordinate& at) const { return distanceToOwnedRegion(at); }
std::int64_t GameViewModel::localStructureCount(RegionalImprovement improvement) const {
    return engine_->ownedStructureCount(improvement, localID);
}
std::int64_t GameViewModel::localTileHXCapacity(const HexCoordinate& at) {
    return engine_->maxTileHXCapacity(at, localID);
}
bool GameViewModel::canWalkFoothold(const HexCoordinate& at) {
    return engine_->canEstablishFootstepFoothold(localID, at);
}
double GameViewModel::tileIncomeRate(const HexTile& tile) { return engine_->tilePerMinuteHXRate(tile); }
std::int64_t GameViewModel::effectiveDefense(const HexTile& tile) { return engine_->effectiveDefense(tile); }
NeighborDefenseBonusBreakdown GameViewModel::defenseBreakdown(const HexTile& tile) {
    return engine_->neighborDefenseBreakdown(tile);
}
// Only computes the preview; the attack itself goes through attackTile. An empty result is passed
// on as it is, so the caller must be ready to show no odds.
std::optional<CombatOddsPreview> GameViewModel::combatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                           std::int64_t commit) {
    return engine_->calculateCombatOdds(from, to, commit);
}
std::vector<HexCoordinate> GameViewModel::rangedTargets(const HexCoordinate& from, RangedAttackKind kind) {
    return engine_->validRangedTargets(from, kind, localID);
}

void GameViewModel::playCue(FeedbackCue cue) { feedback().perform(cue); }
// The caller owns the timer and must keep the pointer for as long as it needs it. It comes from
// the environment's scheduler, so presenters run on the same time source as the rest of the view
// model rather than on a clock of their own.
std::unique_ptr<Timer> GameViewModel::makeTimer(std::function<void()> fire) {
    return environment_.scheduler->makeTimer(std::move(fire));
}
// Note the order: the kind comes before the source hex here, while rangedTargets takes the hex
// first.
void GameViewModel::beginAim(RangedAttackKind kind, const HexCoordinate& from, std::int64_t commit) {
    tileCommands_->beginRangedTargeting(kind, from, commit);
}
void GameViewModel::cancelAim() { tileCommands_->cancelRangedTargeting(); }
void GameViewModel::attackTile(const HexCoordinate& source, const HexCoordinate& target,
                               std::optional<std::int64_t> commit) {
    tileCommands_->attackRivalTileFromSource(source, target, commit);
}
void GameViewModel::claimTile(const std::optional<HexCoordinate>& source, const HexCoordinate& target) {
    tileCommands_->claimWildTileFromSource(source, target);
}
// No coordinate is handed over, here or in the build and demolish calls below, so the right tile
// has to be selected beforehand. attackTile and claimTile name their hexes instead.
void GameViewModel::stackAttackSource() { tileCommands_->reinforceAttackSourceForSelectedTile(); }
void GameViewModel::buildOnSelectedTile(RegionalImprovement improvement) {
    tileCommands_->buildImprovementOnSelectedTile(improvement);
}
void GameViewModel::demolishOnSelectedTile() { tileCommands_->demolishStructureOnSelectedTile(); }
void GameViewModel::upgradeStructure(const HexCoordinate& at, const std::string& successBanner) {
    // Goes straight to the engine as an action for an explicit hex, so it does not depend on the
    // selection. The caller supplies the banner text for success.
    performEngineAction(GameAction::UpgradeStructure{localID, at}, successBanner);
}
void GameViewModel::respawnAt(const HexCoordinate& at) { tileCommands_->executeTrapFreeRespawn(at); }
// Wider than a move: it clears the player's data. relocateHomeBase is the call that moves an
// existing base and starts the cooldown.
void GameViewModel::rePickHomeBase() { clearPlayerData(); }

// ---- First run ----------------------------------------------------------------------------------------------

std::vector<QMetaObject::Connection> GameViewModel::observeFirstRunWorld(QObject* context,
                                                                         std::function<void()> changed) {
    // The error banner needs its own connection: confirmHomeBasePlacement can refuse a claimed hex
    // by setting only the banner and returning before the state version is bumped.
    return {connect(this, &GameViewModel::stateVersionChanged, context, changed),
            connect(this, &GameViewModel::errorBannerChanged, context, changed)};
}

// ---- Settings -------------------------------------------------------------------------------------------------

std::vector<QMetaObject::Connection> GameViewModel::observePlayer(QObject* context, std::function<void()> changed) {
    return {connect(this, &GameViewModel::stateVersionChanged, context, changed),
            connect(this, &GameViewModel::localPlayerChanged, context, changed),
            connect(this, &GameViewModel::chosenPlayerDisplayNameChanged, context, changed),
            connect(this, &GameViewModel::displayNamesChanged, context, changed)};
}

std::vector<QMetaObject::Connection> GameViewModel::observeAppearance(QObject* context,
                                                                      std::function<void()> changed) {
    // The state version is left out on purpose of scope: only the theme and icon choices call
    // back, so turns and tile changes do not refresh these settings.
    return {connect(this, &GameViewModel::themeModeChanged, context, changed),
            connect(this, &GameViewModel::showsResourceIconsOnMapChanged, context, changed)};
}

std::vector<QMetaObject::Connection> GameViewModel::observeDeveloperMode(QObject* context,
                                                                         std::function<void()> changed) {
    return {connect(this, &GameViewModel::isDeveloperModeUnlockedChanged, context, changed)};
}

std::vector<QMetaObject::Connection> GameViewModel::observeNamePrompt(QObject* context,
                                                                      std::function<void()> changed) {
    // Two senders are involved, the view model and the Game Center service. Each connection ends
    // with its own sender or with the context, whichever goes first.
    return {connect(this, &GameViewModel::canDismissDisplayNamePromptChanged, context, changed),
            connect(gameCenter_, &GameCenterService::isAuthenticatedChanged, context, changed),
            connect(gameCenter_, &GameCenterService::playerAliasChanged, context, changed)};
}


std::string GameViewModel::suggestedDisplayName() const { return multiplayerSync_->suggestedPlayerDisplayName(); }

QCoro::Task<DisplayNameAvailabilityStatus> GameViewModel::checkNameAvailability(std::string name) {
    // The name is taken by value and moved on because the task can outlive the caller's string; a
    // reference could dangle once the work is suspended. This function is not a coroutine itself
    // and simply hands back the task.
    return multiplayerSync_->checkDisplayNameAvailability(std::move(name));
}

QCoro::Task<DisplayNameAvailabilityStatus> GameViewModel::confirmDisplayName(std::string name) {
    return multiplayerSync_->confirmPlayerDisplayName(std::move(name));
}

} // namespace tessavo
