// Standing with other factions: the part's state, war and its confirmation, pacts, coalitions, trade routes and
// swaps, HX gifts, troop loans, ally stacking and border tile trades.

#include "ViewModels/DiplomacyPart.h"

#include "Engine/GameEngineError.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

// Binds the world reads to the view model's engine at construction, so the view model must already
// have its engine when it creates this part.
DiplomacyPart::DiplomacyPart(GameViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel), world_(viewModel.engine()) {
    // Signals are connected straight to a signal: a new state version and a change of local player
    // both reach the screens as one worldRedrawn, so they need a single handler. Qt drops the
    // connections when either object is destroyed.
    connect(&viewModel, &GameViewModel::stateVersionChanged, this, &DiplomacyPart::worldRedrawn);
    connect(&viewModel, &GameViewModel::localPlayerChanged, this, &DiplomacyPart::worldRedrawn);
}

// ---- State ----------------------------------------------------------------------------------------------------

void DiplomacyPart::setIsShowingDiplomacySheet(bool value) {
    // The signal hangs on the result of assignIfChanged, as in the setters below, so writing the
    // value already held does not make QML bindings evaluate again.
    if (assignIfChanged(isShowingDiplomacySheet_, value)) emit isShowingDiplomacySheetChanged();
}

void DiplomacyPart::setIsShowingDeclareWarConfirmation(bool value) {
    if (assignIfChanged(isShowingDeclareWarConfirmation_, value)) emit isShowingDeclareWarConfirmationChanged();
}

void DiplomacyPart::setPendingWarDeclarationFactionID(std::optional<std::string> value) {
    if (assignIfChanged(pendingWarDeclarationFactionID_, std::move(value))) emit pendingWarDeclarationFactionIDChanged();
    // Tests the stored member, because value has been moved from by now. The test stands outside
    // the change check, so setting none clears the attack pair even when no faction was pending.
    // Moving from one faction to another keeps the pair.
    if (!pendingWarDeclarationFactionID_) {
        setPendingWarAttackSource(std::nullopt);
        setPendingWarAttackTarget(std::nullopt);
    }
}

void DiplomacyPart::setPendingWarAttackSource(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(pendingWarAttackSource_, value)) emit pendingWarAttackSourceChanged();
}

void DiplomacyPart::setPendingWarAttackTarget(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(pendingWarAttackTarget_, value)) emit pendingWarAttackTargetChanged();
}

void DiplomacyPart::setPreselectedTileForTrade(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(preselectedTileForTrade_, value)) emit preselectedTileForTradeChanged();
}

QString DiplomacyPart::qmlPendingWarDeclarationFactionID() const {
    // No pending faction becomes a null QString, which QML sees as an empty string, so a binding
    // can test it without handling undefined.
    return pendingWarDeclarationFactionID_ ? QString::fromStdString(*pendingWarDeclarationFactionID_) : QString();
}

QVariant DiplomacyPart::qmlPendingWarAttackSource() const { return toQmlHex(pendingWarAttackSource_); }
QVariant DiplomacyPart::qmlPendingWarAttackTarget() const { return toQmlHex(pendingWarAttackTarget_); }
QVariant DiplomacyPart::qmlPreselectedTileForTrade() const { return toQmlHex(preselectedTileForTrade_); }

// ---- What the screens read ------------------------------------------------------------------------------------

HexTile DiplomacyPart::tile(const HexCoordinate& at) const { return engine().tile(at); }

std::vector<HexTile> DiplomacyPart::eligibleTradeableTiles(const std::string& from, const std::string& to) const {
    return engine().eligibleTradeableTiles(from, to);
}

bool DiplomacyPart::isCoordinateAdjacentToRegion(const HexCoordinate& coordinate, const std::string& ownerID) const {
    return engine().isCoordinateAdjacentToRegion(coordinate, ownerID);
}

PlayerState DiplomacyPart::localPlayer() const { return viewModel_.localPlayer(); }
Scheduler& DiplomacyPart::scheduler() const { return *viewModel_.environment().scheduler; }
void DiplomacyPart::showRefusal(const std::string& text) { viewModel_.setErrorBanner(text); }

// The engine and the sync are fetched from the view model on each call. The const covers this part
// only: the reference returned is mutable, which lets const readers use it as well as commands.
GameWorldEngine& DiplomacyPart::engine() const { return viewModel_.engine(); }
MultiplayerSync& DiplomacyPart::sync() const { return viewModel_.multiplayerSync(); }

std::string DiplomacyPart::partnerName(const std::string& factionID) const {
    const auto* player = engine().player(factionID);
    return player ? player->displayName : factionID;
}

void DiplomacyPart::playTreatyFeedback() {
    viewModel_.feedback().perform(FeedbackCue::playTreatyCompletionBell);
    viewModel_.feedback().perform(FeedbackCue::playTreatyCompletionHaptic);
}

void DiplomacyPart::playTradeFeedback() {
    // Pairs the chime with the same panel-dismiss cue that playLightHaptic uses alone, so a change
    // to that cue is felt in both places.
    viewModel_.feedback().perform(FeedbackCue::playTradeDeliveryChime);
    viewModel_.feedback().perform(FeedbackCue::triggerPanelDismiss);
}

void DiplomacyPart::playLightHaptic() { viewModel_.feedback().perform(FeedbackCue::triggerPanelDismiss); }

void DiplomacyPart::dispatchDiplomacyAction(const GameAction& action) {
    // A refusal leaves here unchanged; the dispatcher has already put the world back.
    viewModel_.actionDispatcher().dispatch(action, engine(), localID, viewModel_.activeCanonicalShardID());
    // Reached only when dispatch did not throw. A refused breakPact, for example, leaves from the
    // dispatch above, so there is no redraw and no snapshot here, and no sync or banner in the
    // caller either. The snapshot is saved last, so it holds the world with the command applied.
    viewModel_.onWorldChanged(WorldChange::everything());
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
}

void DiplomacyPart::submitPostAppliedEnvelope(const GameAction& action,
                                              const std::optional<HexCoordinate>& targetCoord,
                                              const std::optional<HexCoordinate>& sourceCoord) {
    // Call this only after the action has been dispatched locally. The envelope is built from the
    // canonical form of the action, while the submit call below also receives the action as it was
    // applied here, together with its coordinates.
    const GameAction canonical = sync().canonicalizeAction(action);
    const auto envelope = viewModel_.actionDispatcher().enqueuePostAppliedEnvelope(canonical, viewModel_.ownRemotePlayerID(),
                                                                       viewModel_.activeCanonicalShardID(), std::nullopt);
    sync().submitCanonicalEnvelope(envelope, action, targetCoord, sourceCoord);
}

// ---- War ----------------------------------------------------------------------------------------------------

void DiplomacyPart::declareWar(const std::string& against) {
    const std::string name = partnerName(against);
    // Takes the optimistic path instead of dispatchDiplomacyAction: the success text is handed
    // over with the action rather than set afterwards, since a refusal does not come back here as
    // an exception.
    viewModel_.dispatchOptimisticAction(GameAction::DeclareWar{localID, against},
                             "⚔️ War declared against " + name + ". Attacks authorized.");
    // Also after a refusal: the rows then carry the unchanged standing.
    sync().syncDiplomacyToServer(against);
    sync().syncPlayerStateToServer();
}

void DiplomacyPart::promptWarDeclaration(const std::string& against) {
    // The pair has to be emptied by hand, because setting a non-empty faction id leaves it alone.
    // A source and target left from an earlier prompt would otherwise be attacked when this one is
    // confirmed.
    setPendingWarAttackSource(std::nullopt);
    setPendingWarAttackTarget(std::nullopt);
    setPendingWarDeclarationFactionID(against);
    // Shown last, so the confirmation opens with its faction already in place.
    setIsShowingDeclareWarConfirmation(true);
}

void DiplomacyPart::confirmWarDeclarationAndAttack(const std::string& targetFactionID) {
    // Copies, not references: cancelWarDeclaration below empties both members before the attack
    // needs them.
    const auto source = pendingWarAttackSource_;
    const auto target = pendingWarAttackTarget_;
    // War comes before the attack, so the attack is ordered after the standing has been updated.
    // The confirmation closes in between and is gone by the time the attack runs.
    declareWar(targetFactionID);
    cancelWarDeclaration();
    // Both ends are needed. With only one of them set, the code falls through to the selected
    // tile, just as it does after promptWarDeclaration, which leaves both empty.
    if (source && target) {
        viewModel_.tileCommands().attackRivalTileFromSource(*source, *target, std::nullopt);
        return;
    }
    if (!viewModel_.selection().selectedCoordinate()) return;
    const HexCoordinate selected = *viewModel_.selection().selectedCoordinate();
    // Guards against a selection that has nothing to do with this war: the selected tile must
    // belong to the faction just named. A tile without an owner cannot match, because the
    // right-hand side always holds a value.
    if (engine().tile(selected).ownership.ownerID() != std::optional<std::string>(targetFactionID)) return;
    // Without a source tile for the selection no attack follows, and the declaration stands on its
    // own.
    if (const auto attackSource = viewModel_.selection().activeAttackSourceForSelectedTarget())
        viewModel_.tileCommands().attackRivalTileFromSource(attackSource->coordinate, selected, std::nullopt);
}

void DiplomacyPart::cancelWarDeclaration() {
    // Hidden before the faction is cleared, so the confirmation is not left showing with an empty
    // faction id.
    setIsShowingDeclareWarConfirmation(false);
    setPendingWarDeclarationFactionID(std::nullopt);
    // Clearing the faction has already emptied the pair, so these two calls find nothing to change
    // and emit no second signal.
    setPendingWarAttackSource(std::nullopt);
    setPendingWarAttackTarget(std::nullopt);
}

// ---- Treaties -----------------------------------------------------------------------------------------------

void DiplomacyPart::proposePact(const std::string& with) {
    // The dispatch comes first in each throwing command: if the engine refuses, the exception
    // skips the syncs, the banner and the feedback, so neither the server nor the player is told
    // of a pact that does not exist.
    dispatchDiplomacyAction(GameAction::ProposePact{localID, with});
    sync().syncDiplomacyToServer(with);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("🕊️ Non-aggression pact established with " + partnerName(with) + ".");
    playTreatyFeedback();
}

void DiplomacyPart::breakPact(const std::string& with) {
    // Same order as proposePact, but the end of a pact gets a banner without the treaty bell and
    // haptic.
    dispatchDiplomacyAction(GameAction::BreakPact{localID, with});
    sync().syncDiplomacyToServer(with);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("⚖️ Non-aggression pact dissolved with " + partnerName(with) + ".");
}

void DiplomacyPart::formCoalition(const std::string& with) {
    // Sends both the standing with the partner and the local player's state after the dispatch, so
    // the server receives the values that the new coalition produced.
    dispatchDiplomacyAction(GameAction::FormCoalition{localID, with});
    sync().syncDiplomacyToServer(with);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("🛡️ Coalition Alliance formed with " + partnerName(with) + "! Shared vision & defense active.");
    playTreatyFeedback();
}

// ---- Trade ----------------------------------------------------------------------------------------------------

void DiplomacyPart::openTradeRoute(const std::string& with, const std::optional<HexCoordinate>& sourceCoordinate,
                                   const std::optional<HexCoordinate>& destinationCoordinate,
                                   std::int64_t intervalTurns, const ResourceBundle& offeredResources,
                                   const ResourceBundle& requestedResources) {
    // The interval goes into the action exactly as given; the lower limit applied further down
    // affects the banner text alone.
    dispatchDiplomacyAction(GameAction::OpenTradeRoute{localID, with, sourceCoordinate, destinationCoordinate,
                                                       intervalTurns, offeredResources, requestedResources});
    sync().syncDiplomacyToServer(with);
    // No route id is passed here, whereas closeTradeRoute names the route it closed. This method
    // does not learn the new route's id from the dispatch.
    sync().syncTradeRoutesToServer(std::nullopt);
    sync().syncPlayerStateToServer();
    const std::string name = partnerName(with);
    // Both bundles must be empty for the plain route text. A route that offers something and
    // requests nothing already counts as recurring.
    if (offeredResources.isEmpty() && requestedResources.isEmpty()) {
        viewModel_.setStatusBanner("⚖️ Trade route opened with " + name + " (+1 Reserve HX/turn).");
    } else {
        // Keeps the announced interval at one or more: 0, 1 and negative values read as "every 1
        // turn(s)", while 3 reads as "every 3 turn(s)".
        const std::int64_t every = intervalTurns < 2 ? 1 : intervalTurns;
        viewModel_.setStatusBanner("🚆 Recurring trade route opened with " + name + " (every " + std::to_string(every) +
                        " turn(s)).");
    }
    playTradeFeedback();
}

void DiplomacyPart::closeTradeRoute(const std::string& routeID) {
    // The empty text means that closing has no success message. As with declareWar, a refusal does
    // not throw here, so the two syncs below run in either case.
    viewModel_.dispatchOptimisticAction(GameAction::CloseTradeRoute{localID, routeID}, std::nullopt);
    sync().syncTradeRoutesToServer(routeID);
    sync().syncPlayerStateToServer();
}

void DiplomacyPart::swapResources(const std::string& partnerFactionID, ResourceType offered,
                                  std::int64_t offeredCount, ResourceType requested, std::int64_t requestedCount) {
    // A swap leaves the standing between the factions alone, so only the player state is synced.
    // It sets no status banner either; the trade feedback is the confirmation given here.
    dispatchDiplomacyAction(
        GameAction::SwapResources{localID, partnerFactionID, offered, offeredCount, requested, requestedCount});
    sync().syncPlayerStateToServer();
    playTradeFeedback();
}

void DiplomacyPart::sendHX(const std::string& to, std::int64_t amount) {
    // Kept in a variable because the same action is used twice: first applied to the local engine,
    // then sent to the remote side. A refused gift throws at the dispatch and is not sent.
    const GameAction action = GameAction::SendHX{localID, to, amount};
    dispatchDiplomacyAction(action);
    sync().syncActionToRemote(action);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("🤝 Sent ⬡" + std::to_string(amount) + " HX to " + partnerName(to) + "!");
    playTradeFeedback();
}

// ---- Allied troops --------------------------------------------------------------------------------------------

void DiplomacyPart::lendAlliedTroops(const HexCoordinate& from, const HexCoordinate& to, std::int64_t hxSent) {
    // Follows the path of sendHX, with dispatch, remote action, player state and then banner, but
    // plays no feedback of its own.
    const GameAction action = GameAction::LendAlliedTroops{localID, from, to, hxSent};
    dispatchDiplomacyAction(action);
    sync().syncActionToRemote(action);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("🛡️ Lent +" + std::to_string(hxSent) + " HX garrison to allied border " + to.description() +
                    ".");
}

void DiplomacyPart::recallAlliedTroops(const std::string& loanID) {
    // The loan is named by its id alone, so the tiles and the amount must come from the engine's
    // own record of it.
    const GameAction action = GameAction::RecallAlliedTroops{localID, loanID};
    dispatchDiplomacyAction(action);
    sync().syncActionToRemote(action);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("↩️ Recalled loaned allied garrison troops.");
}

void DiplomacyPart::reinforceAllyTile(const HexCoordinate& target, std::int64_t hxSent) {
    // The caller names only the target; the source is taken from the current selection. It is read
    // before the dispatch, so the action and the envelope carry the same tile. With no suitable
    // tile it stays empty, and the action goes to the engine without a source.
    std::optional<HexCoordinate> source;
    if (const auto tile = viewModel_.selection().activeAttackSourceForSelectedTarget()) source = tile->coordinate;
    const GameAction action = GameAction::ReinforceAlly{localID, target, hxSent, source};
    dispatchDiplomacyAction(action);
    // Stacking is sent as a numbered envelope with its coordinates, not through syncActionToRemote
    // as gifts and loans are. It must follow the dispatch, because the envelope stands for an
    // action already applied.
    submitPostAppliedEnvelope(action, target, source);
    sync().syncPlayerStateToServer();
    viewModel_.setStatusBanner("🛡️ Stacked ally tile at " + target.description() + ".");
}

// ---- Border tile trades ---------------------------------------------------------------------------------------

std::optional<TileTradeOffer> DiplomacyPart::proposeTileTrade(const std::string& to,
                                                              const HexCoordinate& offeredCoordinate,
                                                              const std::optional<HexCoordinate>& requestedCoordinate,
                                                              const ResourceBundle& offeredResources,
                                                              const ResourceBundle& requestedResources) {
    const GameAction action = GameAction::ProposeTileTrade{localID,          to, offeredCoordinate, requestedCoordinate,
                                                           offeredResources, requestedResources};
    dispatchDiplomacyAction(action);
    // The offered tile takes the place of the target and the requested tile that of the source.
    // The latter is empty when the proposer asks for no tile.
    submitPostAppliedEnvelope(action, offeredCoordinate, requestedCoordinate);
    sync().syncPlayerStateToServer();

    // The dispatch returns no offer, so the result is read back from the engine. This relies on
    // new offers being appended: the last entry is taken to be the one just proposed, and nothing
    // may add another in between.
    std::optional<TileTradeOffer> offer;
    if (!engine().tileTradeOffers().empty()) offer = engine().tileTradeOffers().back();
    const std::string name = partnerName(to);
    // An empty list counts as pending, so the banner says the offer was sent while the method
    // returns none. If the last offer is already accepted, the player sees the accepted text at
    // once and hears the treaty cues.
    const auto status = offer ? offer->status : TileTradeOfferStatus::pending;
    if (status == TileTradeOfferStatus::accepted) {
        viewModel_.setStatusBanner("🤝 Border tile trade accepted by " + name + "!");
        playTreatyFeedback();
    } else if (status == TileTradeOfferStatus::declined) {
        viewModel_.setStatusBanner("✖️ " + name + " declined the border tile trade offer.");
    } else {
        // Covers pending and any status other than accepted or declined.
        viewModel_.setStatusBanner("📜 Sent border tile trade offer to " + name + ".");
    }
    return offer;
}

void DiplomacyPart::respondTileTrade(const std::string& offerID, bool accept) {
    // Accepting and declining travel the same way, as one action with a flag, so a decline also
    // reaches the engine and the remote side. The two differ here only in the banner and the
    // treaty feedback.
    const GameAction action = GameAction::RespondTileTrade{localID, offerID, accept};
    dispatchDiplomacyAction(action);
    sync().syncActionToRemote(action);
    sync().syncPlayerStateToServer();
    if (accept) {
        viewModel_.setStatusBanner("🤝 Border tile trade completed!");
        playTreatyFeedback();
    } else {
        viewModel_.setStatusBanner("Declined border tile trade.");
    }
}

// ---- For the screens ------------------------------------------------------------------------------------------

namespace {

// A refusal of a throwing command, shown where the screens show errors.
template <typename Command>
void showingRefusal(DiplomacyPart& part, Command&& command) {
    // Runs the command at once, so callers may capture their arguments by reference. Only
    // GameEngineError is turned into a banner; any other exception passes through to the caller.
    try {
        command();
    } catch (const GameEngineError& refusal) {
        part.showRefusal(refusal.description());
    }
}

} // namespace

void DiplomacyPart::proposePact(const QString& with) {
    // The conversion to std::string selects the other overload, which does the work; passing the
    // QString on would call this method again. The same holds for the wrappers below.
    showingRefusal(*this, [&] { proposePact(with.toStdString()); });
}

void DiplomacyPart::breakPact(const QString& with) {
    showingRefusal(*this, [&] { breakPact(with.toStdString()); });
}

void DiplomacyPart::formCoalition(const QString& with) {
    showingRefusal(*this, [&] { formCoalition(with.toStdString()); });
}

void DiplomacyPart::sendHX(const QString& to, int amount) {
    // QML supplies an int, which widens to the 64-bit amount without loss. The sign and size are
    // not checked here, so judging the amount is left to the command.
    showingRefusal(*this, [&] { sendHX(to.toStdString(), amount); });
}

void DiplomacyPart::recallAlliedTroops(const QString& loanID) {
    showingRefusal(*this, [&] { recallAlliedTroops(loanID.toStdString()); });
}

void DiplomacyPart::respondTileTrade(const QString& offerID, bool accept) {
    // The wrapper guards both answers, so a refused decline shows its reason in the error banner
    // just as a refused acceptance does.
    showingRefusal(*this, [&] { respondTileTrade(offerID.toStdString(), accept); });
}

} // namespace tessavo
