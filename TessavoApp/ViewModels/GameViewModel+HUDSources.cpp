// What the HUD's and the hub's screens read from the world and ask of the view model, each through its own narrow source.
#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

namespace {

// Connects each signal in `list` of `sender` to `changed`, while `context` lives.
template <class Sender, class Signal>
void follow(ChangeLinks& links, const Sender* sender, std::initializer_list<Signal> list, QObject* context,
            const std::function<void()>& changed) {
    // Each signal gets its own connection and its own copy of the callback, so one command that
    // emits several of them runs the callback several times. Qt drops the connections when context
    // is destroyed; the stored handles let the owner cut them sooner. The signals in one list must
    // share a single pointer type.
    for (auto signal : list) links.push_back(QObject::connect(sender, signal, context, changed));
}

} // namespace

// Lets a reader wait for the end of a command instead of reacting to each signal in it. The signal
// comes when settlingDepth_ is back at 0: performEngineAction around dispatchOptimisticAction
// counts 1, 2, 1, 0 and emits once.
QMetaObject::Connection GameViewModel::onChangesSettled(QObject* context, std::function<void()> settled) {
    return connect(this, &GameViewModel::changesSettled, context, std::move(settled));
}

Scheduler& GameViewModel::scheduler() const { return *environment_.scheduler; }

bool GameViewModel::isQuickPourActive() const { return interactionStateMachine_->isQuickPourActive(); }

ReserveReading GameViewModel::reserveReading() const {
    // The engine keeps the territory's totals as its tiles change: these read numbers, not the tiles.
    ReserveReading reading;
    reading.lastTurnTimestamp = engine_->lastTurnTimestamp();
    // The balance is read from the player's own record; the capacity, rates and income are asked
    // of the engine for localID.
    reading.reserve = localPlayer().hxBalance;
    reading.capacity = engine_->maxReserveHXCapacity(localID);
    reading.perMinuteRate = engine_->perMinuteHXRate(localID);
    reading.passiveYieldMultiplier = engine_->passiveYieldMultiplier(localID);
    reading.turnIncome = engine_->turnHXIncome(localID);
    return reading;
}

// Looks the tile up with find, so a coordinate missing from the map simply gives false.
bool GameViewModel::isOwnedByLocalPlayer(const HexCoordinate& at) const {
    const auto& tiles = engine_->tiles();
    const auto found = tiles.find(at);
    // The end check must stay first, as found may not be read past it. An unowned tile has an
    // empty owner and so never matches.
    return found != tiles.end() && found->second.ownership.ownerID() == std::optional<std::string>(localID);
}

// Gives nothing for an unknown player, where partnerName would give the ID, so the caller chooses
// its own fallback.
std::optional<std::string> GameViewModel::playerDisplayName(const std::string& playerID) const {
    if (const PlayerState* player = engine_->player(playerID)) return player->displayName;
    return std::nullopt;
}

std::optional<PlaystyleMasteryState> GameViewModel::playstyleMastery() const { return engine_->playstyleMastery(); }

std::optional<Playstyle> GameViewModel::selectedPlaystyle() const {
    return engine_->onboardingState().selectedPlaystyle;
}

// Hands the yield manager the engine's tile map along with localID; the hourly rate below is asked
// in the same way.
std::int64_t GameViewModel::streamingRatePer10Minutes() const {
    return engine_->streamingYieldManager()->totalYieldRatePer10Minutes(localID, engine_->tiles());
}

double GameViewModel::streamingRatePerHour() const {
    return engine_->streamingYieldManager()->totalYieldRatePerHour(localID, engine_->tiles());
}

// Takes the first of the active states, so which tile counts as next depends on the order
// activeStates returns.
std::optional<TileStreamingYieldState> GameViewModel::nextTileCycle() const {
    const auto states = engine_->streamingYieldManager()->activeStates(localID, engine_->tiles());
    // Without this check, front() on an empty list would be undefined behaviour.
    if (states.empty()) return std::nullopt;
    return states.front();
}

std::vector<RegionalQuest> GameViewModel::prioritizedActiveQuests() const { return engine_->prioritizedActiveQuests(); }

// Goes straight to the engine, past the dispatcher, so nothing is saved or announced here;
// announceProgress does that part.
std::optional<RegionalQuestClaimResult> GameViewModel::claimCompletedQuest(const std::string& questID) {
    return engine_->claimCompletedQuest(questID, localID);
}

void GameViewModel::selectPlaystyle(Playstyle style) { engine_->selectPlaystyle(style); }

// The follow-up to a direct change of progress: it shows the banner, saves the snapshot and wakes
// the readers, much as a dispatched command would. Call it after the change, or the old state is
// saved and read again.
void GameViewModel::announceProgress(const std::string& banner) {
    setStatusBanner(banner);
    scheduleBannerDismissal();
    bumpStateVersion();
    saveWorldSnapshot();
    // The engine was changed directly, so it reported nothing: every reader of the player and of the
    // progression reads again.
    emit localPlayerChanged();
    // Emits a signal of another object, which Qt allows because signals are public. Those who
    // follow only the onboarding would otherwise miss the change.
    emit onboarding_->changed();
}

// Returns the links to the caller, who can cut them before context goes away.
ChangeLinks GameViewModel::followBottomDock(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this,
           {&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::stateVersionChanged,
            &GameViewModel::localPlayerChanged, &GameViewModel::candidateHomeTilePreviewChanged},
           context, changed);
    // A second call is needed because this signal comes from another object and has another
    // pointer type.
    follow(links, interactionStateMachine_.get(), {&HexInteractionStateMachine::phaseChanged}, context, changed);
    return links;
}

ChangeLinks GameViewModel::followTurnReserve(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this, {&GameViewModel::localPlayerChanged, &GameViewModel::stateVersionChanged}, context, changed);
    // The quick pour state is read from this machine, so the view model's own signals need not
    // cover a change of it.
    follow(links, interactionStateMachine_.get(), {&HexInteractionStateMachine::phaseChanged}, context, changed);
    return links;
}

// Follows both banner signals, since a banner can be set without any change of the player.
ChangeLinks GameViewModel::followTopHUD(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this,
           {&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::localPlayerChanged,
            &GameViewModel::statusBannerChanged, &GameViewModel::errorBannerChanged,
            &GameViewModel::stateVersionChanged},
           context, changed);
    return links;
}

ChangeLinks GameViewModel::followMainScreen(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this,
           {&GameViewModel::isShowingDisplayNamePromptChanged, &GameViewModel::localPlayerChanged,
            &GameViewModel::stateVersionChanged},
           context, changed);
    return links;
}

// Lists no quest signal: readers are woken by the state version and the player, and
// announceProgress touches both after a claim.
ChangeLinks GameViewModel::followObjectives(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this, {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged}, context, changed);
    return links;
}

const Clock& GameViewModel::clock() const { return *environment_.clock; }

// Returns a copy, so a caller that keeps it must ask again after a change.
HexTile GameViewModel::tile(const HexCoordinate& at) const { return engine_->tile(at); }

// Searches the offers one by one and returns the first match. An empty result means the engine
// holds no offer with that ID, which is different from a pending one.
std::optional<TileTradeOfferStatus> GameViewModel::tileTradeOfferStatus(const std::string& offerID) const {
    for (const auto& held : engine_->tileTradeOffers())
        if (held.id == offerID) return held.status;
    return std::nullopt;
}

ChangeLinks GameViewModel::followInboxFeed(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this, {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged}, context, changed);
    return links;
}

std::int64_t GameViewModel::currentTurn() const { return engine_->currentTurn(); }

std::size_t GameViewModel::ownedTileCount(const std::string& playerID) const {
    return engine_->ownedTileCount(playerID);
}

// The minimum is asked for the local player, as is the compression cost below; neither can be
// asked here for another faction.
std::int64_t GameViewModel::buildMinimumTileHX(RegionalImprovement structure) const {
    return engine_->buildMinimumTileHX(structure, localID);
}

std::int64_t GameViewModel::buildStackCompressionCost(RegionalImprovement structure) const {
    return engine_->buildStackCompressionCost(structure, localID);
}

std::vector<TileBookmark> GameViewModel::sortedTileBookmarks() const { return engine_->sortedTileBookmarks(); }

DiplomaticRelation GameViewModel::diplomaticRelation(const std::string& factionID) const {
    return engine_->diplomaticRelation(factionID);
}

// The widest list of the follow methods. The bookmark signal has to be named on its own:
// onWorldChanged emits it for a change of progress, which need not come with localPlayerChanged.
ChangeLinks GameViewModel::followRegionDashboard(QObject* context, std::function<void()> changed) {
    ChangeLinks links;
    follow(links, this,
           {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
            &GameViewModel::selectedDashboardTabChanged, &GameViewModel::isDeveloperModeUnlockedChanged,
            &GameViewModel::remoteShardFeedChanged, &GameViewModel::bookmarksChanged,
            &GameViewModel::chosenPlayerDisplayNameChanged, &GameViewModel::displayNamesChanged,
            &GameViewModel::isPlacingHomeBaseChanged},
           context, changed);
    return links;
}

} // namespace tessavo
