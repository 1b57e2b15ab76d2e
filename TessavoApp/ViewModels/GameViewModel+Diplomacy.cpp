// Standing with other factions: war and its confirmation, pacts, coalitions, trade routes and swaps, HX gifts,
// troop loans, ally stacking and border tile trades.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameEngineError.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

// Applies the local player's diplomacy commands to the engine first, then passes the outcome to
// the server and mostly ends with a banner or a cue. Most commands go through
// dispatchDiplomacyAction, which lets a refusal escape as an exception, so the steps after it run
// only on success. declareWar and closeTradeRoute use dispatchOptimisticAction instead, which
// shows the refusal itself and returns. The QString overloads at the end catch an escaped
// GameEngineError and put it in the error banner. The pending war fields carry a planned attack up
// to the moment the player confirms the war.
std::string GameViewModel::partnerName(const std::string& factionID) const {
    const auto* player = engine_->player(factionID);
    // A faction the engine does not know is shown by its raw ID, so a banner still has something
    // to print.
    return player ? player->displayName : factionID;
}

void GameViewModel::playTreatyFeedback() {
    feedback().perform(FeedbackCue::playTreatyCompletionBell);
    feedback().perform(FeedbackCue::playTreatyCompletionHaptic);
}

// The second cue is the same one playLightHaptic performs, so a change to that cue is felt in both
// places.
void GameViewModel::playTradeFeedback() {
    feedback().perform(FeedbackCue::playTradeDeliveryChime);
    feedback().perform(FeedbackCue::triggerPanelDismiss);
}

void GameViewModel::playLightHaptic() { feedback().perform(FeedbackCue::triggerPanelDismiss); }

// Applies one action and brings the readers and the saved snapshot up to date. It has no catch of
// its own: when dispatch throws, nothing below it runs, and neither do the server calls and
// banners of the calling command. Sending to the server stays with the caller, because the
// commands differ in what they send.
void GameViewModel::dispatchDiplomacyAction(const GameAction& action) {
    // A refusal leaves here unchanged; the dispatcher has already put the world back.
    actionDispatcher_.dispatch(action, *engine_, localID, activeCanonicalShardID());
    // Reports the widest change instead of working out what each kind of action touched.
    onWorldChanged(WorldChange::everything());
    bumpStateVersion();
    saveWorldSnapshot();
}

// Sends an action that the engine has already applied, so call it only after
// dispatchDiplomacyAction has returned; a refused action then never gets this far.
void GameViewModel::submitPostAppliedEnvelope(const GameAction& action,
                                              const std::optional<HexCoordinate>& targetCoord,
                                              const std::optional<HexCoordinate>& sourceCoord) {
    // The envelope is built from the canonical form, while the action as it was applied here
    // travels beside it to the submit call. Keep the two apart.
    const GameAction canonical = multiplayerSync_->canonicalizeAction(action);
    const auto envelope = actionDispatcher_.enqueuePostAppliedEnvelope(canonical, ownRemotePlayerID(),
                                                                       activeCanonicalShardID(), std::nullopt);
    multiplayerSync_->submitCanonicalEnvelope(envelope, action, targetCoord, sourceCoord);
}

// ---- War ----------------------------------------------------------------------------------------------------

void GameViewModel::declareWar(const std::string& against) {
    // The success text is built up front, but dispatchOptimisticAction shows it only if the engine
    // accepts the war.
    const std::string name = partnerName(against);
    dispatchOptimisticAction(GameAction::DeclareWar{localID, against},
                             "⚔️ War declared against " + name + ". Attacks authorized.");
    // Also after a refusal: the rows then carry the unchanged standing.
    multiplayerSync_->syncDiplomacyToServer(against);
    multiplayerSync_->syncPlayerStateToServer();
}

// Opens the confirmation without a planned attack. Clearing both coordinates drops a pair left
// from an earlier prompt, which confirming would otherwise attack with.
void GameViewModel::promptWarDeclaration(const std::string& against) {
    setPendingWarAttackSource(std::nullopt);
    setPendingWarAttackTarget(std::nullopt);
    setPendingWarDeclarationFactionID(against);
    // Raised last, so whoever reacts to the flag finds the faction already set.
    setIsShowingDeclareWarConfirmation(true);
}

// Declares the war and then attacks at once: with the pending pair if both ends are known,
// otherwise from a source found for the selected tile. If neither gives a source and a target, it
// ends with the declaration alone.
void GameViewModel::confirmWarDeclarationAndAttack(const std::string& targetFactionID) {
    // Copied before cancelWarDeclaration empties the fields; read afterwards, they would always be
    // empty.
    const auto source = pendingWarAttackSource_;
    const auto target = pendingWarAttackTarget_;
    declareWar(targetFactionID);
    cancelWarDeclaration();
    if (source && target) {
        attackRivalTileFromSource(*source, *target, std::nullopt);
        return;
    }
    if (!selectedCoordinate_) return;
    const HexCoordinate selected = *selectedCoordinate_;
    // The selection may lie on someone else's land. An unowned tile has an empty owner, which
    // never equals the filled optional, so it is left alone too.
    if (engine_->tile(selected).ownership.ownerID() != std::optional<std::string>(targetFactionID)) return;
    if (const auto attackSource = activeAttackSourceForSelectedTarget())
        attackRivalTileFromSource(attackSource->coordinate, selected, std::nullopt);
}

// Also the clean-up after a confirmed war, not only after a dismissed one. The flag drops first,
// so the prompt is told to close before its faction is emptied.
void GameViewModel::cancelWarDeclaration() {
    setIsShowingDeclareWarConfirmation(false);
    setPendingWarDeclarationFactionID(std::nullopt);
    setPendingWarAttackSource(std::nullopt);
    setPendingWarAttackTarget(std::nullopt);
}

// ---- Treaties -----------------------------------------------------------------------------------------------

void GameViewModel::proposePact(const std::string& with) {
    // Throws on refusal, so the bell and the "established" banner can't follow a pact the engine
    // turned down.
    dispatchDiplomacyAction(GameAction::ProposePact{localID, with});
    multiplayerSync_->syncDiplomacyToServer(with);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("🕊️ Non-aggression pact established with " + partnerName(with) + ".");
    playTreatyFeedback();
}

// Runs the same steps as proposePact but ends without the treaty bell and haptic.
void GameViewModel::breakPact(const std::string& with) {
    dispatchDiplomacyAction(GameAction::BreakPact{localID, with});
    multiplayerSync_->syncDiplomacyToServer(with);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("⚖️ Non-aggression pact dissolved with " + partnerName(with) + ".");
}

// Keeps the order of proposePact: apply, sync the standing, sync the player, then announce.
void GameViewModel::formCoalition(const std::string& with) {
    dispatchDiplomacyAction(GameAction::FormCoalition{localID, with});
    multiplayerSync_->syncDiplomacyToServer(with);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("🛡️ Coalition Alliance formed with " + partnerName(with) + "! Shared vision & defense active.");
    playTreatyFeedback();
}

// ---- Trade ----------------------------------------------------------------------------------------------------

void GameViewModel::openTradeRoute(const std::string& with, const std::optional<HexCoordinate>& sourceCoordinate,
                                   const std::optional<HexCoordinate>& destinationCoordinate,
                                   std::int64_t intervalTurns, const ResourceBundle& offeredResources,
                                   const ResourceBundle& requestedResources) {
    dispatchDiplomacyAction(GameAction::OpenTradeRoute{localID, with, sourceCoordinate, destinationCoordinate,
                                                       intervalTurns, offeredResources, requestedResources});
    multiplayerSync_->syncDiplomacyToServer(with);
    // No route ID is at hand here, so none is named; closeTradeRoute passes the one it closed.
    multiplayerSync_->syncTradeRoutesToServer(std::nullopt);
    multiplayerSync_->syncPlayerStateToServer();
    const std::string name = partnerName(with);
    // With nothing offered and nothing requested it is a plain route, and the banner names the
    // reserve income instead of an interval.
    if (offeredResources.isEmpty() && requestedResources.isEmpty()) {
        setStatusBanner("⚖️ Trade route opened with " + name + " (+1 Reserve HX/turn).");
    } else {
        // Only the banner's number is raised to at least 1; the action above carries intervalTurns
        // as given. An interval of 0 or -3 reads "every 1 turn(s)", while 5 stays 5.
        const std::int64_t every = intervalTurns < 2 ? 1 : intervalTurns;
        setStatusBanner("🚆 Recurring trade route opened with " + name + " (every " + std::to_string(every) +
                        " turn(s)).");
    }
    playTradeFeedback();
}

// Passes no success text, so a closed route sets no status banner. A refusal lands in the error
// banner and does not throw, so both syncs run either way.
void GameViewModel::closeTradeRoute(const std::string& routeID) {
    dispatchOptimisticAction(GameAction::CloseTradeRoute{localID, routeID}, std::nullopt);
    multiplayerSync_->syncTradeRoutesToServer(routeID);
    multiplayerSync_->syncPlayerStateToServer();
}

// Success is told by the trade cues alone, with no banner. A refusal throws before the sync and
// the cues.
void GameViewModel::swapResources(const std::string& partnerFactionID, ResourceType offered,
                                  std::int64_t offeredCount, ResourceType requested, std::int64_t requestedCount) {
    dispatchDiplomacyAction(
        GameAction::SwapResources{localID, partnerFactionID, offered, offeredCount, requested, requestedCount});
    multiplayerSync_->syncPlayerStateToServer();
    playTradeFeedback();
}

void GameViewModel::sendHX(const std::string& to, std::int64_t amount) {
    // Held in a variable because the very same action is applied here and then sent to the remote
    // side.
    const GameAction action = GameAction::SendHX{localID, to, amount};
    dispatchDiplomacyAction(action);
    multiplayerSync_->syncActionToRemote(action);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("🤝 Sent ⬡" + std::to_string(amount) + " HX to " + partnerName(to) + "!");
    playTradeFeedback();
}

// ---- Allied troops --------------------------------------------------------------------------------------------

void GameViewModel::lendAlliedTroops(const HexCoordinate& from, const HexCoordinate& to, std::int64_t hxSent) {
    const GameAction action = GameAction::LendAlliedTroops{localID, from, to, hxSent};
    // Must come before syncActionToRemote: its exception is what keeps a refused loan from being
    // sent.
    dispatchDiplomacyAction(action);
    multiplayerSync_->syncActionToRemote(action);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("🛡️ Lent +" + std::to_string(hxSent) + " HX garrison to allied border " + to.description() +
                    ".");
}

// Needs only the loan's ID; unlike lendAlliedTroops, it passes neither tiles nor an amount.
void GameViewModel::recallAlliedTroops(const std::string& loanID) {
    const GameAction action = GameAction::RecallAlliedTroops{localID, loanID};
    dispatchDiplomacyAction(action);
    multiplayerSync_->syncActionToRemote(action);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("↩️ Recalled loaned allied garrison troops.");
}

void GameViewModel::reinforceAllyTile(const HexCoordinate& target, std::int64_t hxSent) {
    std::optional<HexCoordinate> source;
    // Looked up from the selected tile, not from the target argument, and left empty if there is
    // none. It is read before the action runs, so the action and the envelope name the same
    // source.
    if (const auto tile = activeAttackSourceForSelectedTarget()) source = tile->coordinate;
    const GameAction action = GameAction::ReinforceAlly{localID, target, hxSent, source};
    dispatchDiplomacyAction(action);
    submitPostAppliedEnvelope(action, target, source);
    multiplayerSync_->syncPlayerStateToServer();
    setStatusBanner("🛡️ Stacked ally tile at " + target.description() + ".");
}

// ---- Border tile trades ---------------------------------------------------------------------------------------

std::optional<TileTradeOffer> GameViewModel::proposeTileTrade(const std::string& to,
                                                              const HexCoordinate& offeredCoordinate,
                                                              const std::optional<HexCoordinate>& requestedCoordinate,
                                                              const ResourceBundle& offeredResources,
                                                              const ResourceBundle& requestedResources) {
    const GameAction action = GameAction::ProposeTileTrade{localID,          to, offeredCoordinate, requestedCoordinate,
                                                           offeredResources, requestedResources};
    dispatchDiplomacyAction(action);
    // The offered tile goes in the target place and the requested one, which may be absent, in the
    // source place.
    submitPostAppliedEnvelope(action, offeredCoordinate, requestedCoordinate);
    multiplayerSync_->syncPlayerStateToServer();

    std::optional<TileTradeOffer> offer;
    // Takes the last offer in the engine's list as the one just made, so this relies on new offers
    // being added at the back. The copy keeps the returned offer independent of later changes to
    // the list.
    if (!engine_->tileTradeOffers().empty()) offer = engine_->tileTradeOffers().back();
    const std::string name = partnerName(to);
    // The offer can already be answered when dispatch returns, hence the three banners. With an
    // empty list the status counts as pending: the banner says "Sent" and the caller gets an empty
    // result.
    const auto status = offer ? offer->status : TileTradeOfferStatus::pending;
    if (status == TileTradeOfferStatus::accepted) {
        setStatusBanner("🤝 Border tile trade accepted by " + name + "!");
        playTreatyFeedback();
    } else if (status == TileTradeOfferStatus::declined) {
        setStatusBanner("✖️ " + name + " declined the border tile trade offer.");
    } else {
        setStatusBanner("📜 Sent border tile trade offer to " + name + ".");
    }
    return offer;
}

void GameViewModel::respondTileTrade(const std::string& offerID, bool accept) {
    const GameAction action = GameAction::RespondTileTrade{localID, offerID, accept};
    dispatchDiplomacyAction(action);
    multiplayerSync_->syncActionToRemote(action);
    multiplayerSync_->syncPlayerStateToServer();
    // Both answers are applied and sent in the same way; only accepting rings the treaty bell.
    if (accept) {
        setStatusBanner("🤝 Border tile trade completed!");
        playTreatyFeedback();
    } else {
        setStatusBanner("Declined border tile trade.");
    }
}

// ---- For the screens ------------------------------------------------------------------------------------------

namespace {

// A refusal of a throwing command, shown where the screens show errors.
template <typename Command>
void showingRefusal(GameViewModel& viewModel, Command&& command) {
    // Catches the engine's refusals and nothing else; another kind of exception passes through to
    // the caller.
    try {
        command();
    } catch (const GameEngineError& refusal) {
        viewModel.setErrorBanner(refusal.description());
    }
}

} // namespace

// toStdString makes the inner call pick the std::string overload; handing over the QString itself
// would call this method again without end. The overloads below work the same way.
void GameViewModel::proposePact(const QString& with) {
    showingRefusal(*this, [&] { proposePact(with.toStdString()); });
}

void GameViewModel::breakPact(const QString& with) {
    showingRefusal(*this, [&] { breakPact(with.toStdString()); });
}

void GameViewModel::formCoalition(const QString& with) {
    showingRefusal(*this, [&] { formCoalition(with.toStdString()); });
}

// The int widens to the 64-bit amount of the inner overload, so no value is lost.
void GameViewModel::sendHX(const QString& to, int amount) {
    showingRefusal(*this, [&] { sendHX(to.toStdString(), amount); });
}

void GameViewModel::recallAlliedTroops(const QString& loanID) {
    showingRefusal(*this, [&] { recallAlliedTroops(loanID.toStdString()); });
}

void GameViewModel::respondTileTrade(const QString& offerID, bool accept) {
    showingRefusal(*this, [&] { respondTileTrade(offerID.toStdString(), accept); });
}

} // namespace tessavo
