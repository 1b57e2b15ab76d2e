// The dashboard's commands: war, treaties, reserve HX, trade routes and border tile trades, and the feedback
// line they leave.
#include "Views/Hub/DiplomacyDashboardPresenter.h"

#include "Engine/GameEngineError.h"
#include "Platform/Scheduler.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

// Runs a command that may throw and turns the exception into a refusal shown by the diplomacy
// part. True means the command came back without throwing, and only then do the callers write a
// feedback line or close a drawer. Without a part it answers false and shows nothing.
template <typename Command>
bool DiplomacyDashboardPresenter::runShowingRefusal(Command&& command) {
    if (!diplomacy_) return false;
    try {
        command(*diplomacy_);
        return true;
    } catch (const GameEngineError& refusal) {
        diplomacy_->showRefusal(refusal.description());
    } catch (const std::exception& failure) {
        diplomacy_->showRefusal(std::string(failure.what()));
    }
    return false;
}

// ---- War ----------------------------------------------------------------------------------------------------

std::string DiplomacyDashboardPresenter::warAlertMessage() const {
    // The general text below serves both when no target is set and when the world has no player
    // with that ID.
    if (state_.factionToDeclareWar) {
        if (const PlayerState* target = faction(*state_.factionToDeclareWar)) {
            return "Are you sure you want to declare war on " + target->displayName +
                   "? Any alliances or trade routes will be severed immediately.";
        }
    }
    return "Are you sure you want to declare war? Attacks will be authorized against their territory.";
}

// Only records the target and opens the alert. The war itself waits for confirmWarDeclaration().
void DiplomacyDashboardPresenter::requestWarDeclaration(const QString& factionID) {
    playLightHaptic();
    state_.factionToDeclareWar = factionID.toStdString();
    state_.isShowingWarAlert = true;
    tell();
}

void DiplomacyDashboardPresenter::confirmWarDeclaration() {
    // The target is copied out, because executeWarDeclaration() clears the field while it is still
    // using the ID.
    if (const auto target = state_.factionToDeclareWar) executeWarDeclaration(*target);
    state_.isShowingWarAlert = false;
    tell();
}

void DiplomacyDashboardPresenter::cancelWarDeclaration() {
    state_.factionToDeclareWar.reset();
    state_.isShowingWarAlert = false;
    tell();
}

void DiplomacyDashboardPresenter::executeWarDeclaration(const std::string& targetID) {
    if (!diplomacy_) return;
    diplomacy_->declareWar(targetID);
    // A refused command leaves the world as it was and its refusal in the error banner: only a war that now
    // stands is reported.
    if (diplomacy_->world().diplomaticRelation(targetID) == DiplomaticRelation::hostile) {
        const PlayerState* target = faction(targetID);
        showFeedback("⚔️ War declared against " + (target ? target->displayName : targetID) +
                     ". Attacks are now authorized.");
    }
    // Cleared whether or not the war now stands, so a refused declaration has to be requested
    // again.
    state_.factionToDeclareWar.reset();
    tell();
}

// ---- Treaties -----------------------------------------------------------------------------------------------

void DiplomacyDashboardPresenter::formCoalition(const QString& factionID) {
    const std::string id = factionID.toStdString();
    // A refusal leaves here, before any feedback line claims success.
    if (!runShowingRefusal([&](DiplomacyPart& part) { part.formCoalition(id); })) return;
    // Looked up after the command has run. If the world does not know the player, the line shows
    // the ID instead of a name.
    const PlayerState* ally = faction(id);
    showFeedback("🛡️ Coalition Alliance formed with " + (ally ? ally->displayName : id) +
                 "! Shared vision and defense active.");
}

void DiplomacyDashboardPresenter::breakPact(const QString& factionID) {
    const std::string id = factionID.toStdString();
    if (!runShowingRefusal([&](DiplomacyPart& part) { part.breakPact(id); })) return;
    const PlayerState* former = faction(id);
    showFeedback("⚖️ Non-aggression pact dissolved with " + (former ? former->displayName : id) +
                 ". Standing is now Neutral.");
}

void DiplomacyDashboardPresenter::pressFactionButton(const QString& buttonID, const QString& factionID) {
    // These IDs are the ones factionCard() gives its buttons, so both places must change together.
    // An unknown ID does nothing.
    if (buttonID == QLatin1String("declareWar")) requestWarDeclaration(factionID);
    else if (buttonID == QLatin1String("makeAlly")) formCoalition(factionID);
    else if (buttonID == QLatin1String("endAlliance")) breakPact(factionID);
    else if (buttonID == QLatin1String("sendHX")) toggleHXDrawer(factionID);
    else if (buttonID == QLatin1String("tradeRoute")) toggleRouteDrawer(factionID);
    else if (buttonID == QLatin1String("tradeTile")) toggleTileTradeDrawer(factionID);
}

// ---- Drawer toggles -----------------------------------------------------------------------------------------

bool DiplomacyDashboardPresenter::toggleDrawer(std::optional<std::string>& selection, const std::string& factionID) {
    // `selection` refers to one of the three drawer fields of state_. Pressing "sendHX" twice for
    // the same faction opens and then closes its drawer; pressing "tradeRoute" in between closes
    // the HX drawer and opens the route drawer. The answer is true only when a drawer was opened.
    // Callers must still call tell().
    playLightHaptic();
    if (selection == factionID) {
        selection.reset();
        return false;
    }
    // One drawer open on the whole dashboard.
    state_.selectedFactionForSwap.reset();
    state_.selectedFactionForRouteBuilder.reset();
    state_.selectedFactionForTileTrade.reset();
    // Set last, because `selection` is itself one of the fields just cleared.
    selection = factionID;
    return true;
}

void DiplomacyDashboardPresenter::toggleHXDrawer(const QString& factionID) {
    toggleDrawer(state_.selectedFactionForSwap, factionID.toStdString());
    tell();
}

void DiplomacyDashboardPresenter::toggleRouteDrawer(const QString& factionID) {
    toggleDrawer(state_.selectedFactionForRouteBuilder, factionID.toStdString());
    tell();
}

void DiplomacyDashboardPresenter::toggleTileTradeDrawer(const QString& factionID) {
    const std::string id = factionID.toStdString();
    // Closing keeps the chosen tiles until the drawer opens again.
    if (toggleDrawer(state_.selectedFactionForTileTrade, id)) {
        // Each opening starts afresh: the first eligible tile of the local player is offered and
        // nothing is requested, which means a gift. With no eligible tile the offer stays empty
        // and cannot be proposed.
        state_.offeredBorderTile.reset();
        if (diplomacy_) {
            const auto own = diplomacy_->eligibleTradeableTiles(localID, id);
            if (!own.empty()) state_.offeredBorderTile = own.front().coordinate;
        }
        state_.requestedBorderTile.reset();
    }
    tell();
}

// ---- Reserve HX ---------------------------------------------------------------------------------------------

void DiplomacyDashboardPresenter::setSwapOfferedCount(std::int64_t count) {
    if (count == state_.swapOfferedCount) return;
    state_.swapOfferedCount = count;
    tell();
}

void DiplomacyDashboardPresenter::stepSwapOfferedCount(int delta) {
    // Steps from the amount the drawer shows, which hxTransferBounds() has worked out, and not
    // from the raw count in state_.
    const auto drawer = hxDrawer();
    if (!drawer) return;
    // From an amount of 3, a delta of -5 gives -2 and is raised to 1. std::clamp requires
    // stepperMaximum to be at least 1.
    setSwapOfferedCount(std::clamp<std::int64_t>(drawer->amount + delta, 1, drawer->stepperMaximum));
}

void DiplomacyDashboardPresenter::chooseQuickAmount(int amount) {
    playLightHaptic();
    // Stored as chosen. hxDrawer() passes the count through hxTransferBounds() each time it is
    // read.
    setSwapOfferedCount(amount);
}

void DiplomacyDashboardPresenter::sendHX() {
    const auto drawer = hxDrawer();
    // The drawer is worked out anew at the press, so a balance or vault that changed since the
    // last redraw counts here.
    if (!drawer || !drawer->sendEnabled) return;
    const std::string id = drawer->factionID;
    // The amount named on the send button, which may differ from state_.swapOfferedCount.
    const std::int64_t amount = drawer->amount;
    if (!runShowingRefusal([&](DiplomacyPart& part) { part.sendHX(id, amount); })) return;
    const PlayerState* recipient = faction(id);
    showFeedback("🤝 Sent ⬡" + std::to_string(amount) + " Reserve HX to " + (recipient ? recipient->displayName : id) +
                 ".");
    // Reached only after a successful transfer. A refused one keeps the drawer open with its
    // amount.
    state_.selectedFactionForSwap.reset();
    tell();
}

// ---- Trade routes -------------------------------------------------------------------------------------------

void DiplomacyDashboardPresenter::openTradeRoute() {
    if (!state_.selectedFactionForRouteBuilder) return;
    // Copied, since the selection is cleared further down.
    const std::string id = *state_.selectedFactionForRouteBuilder;
    const bool opened = runShowingRefusal([&](DiplomacyPart& part) {
        part.openTradeRoute(id, std::nullopt, std::nullopt, 3, ResourceBundle::zero(), ResourceBundle::zero());
    });
    // After a refusal the drawer stays open.
    if (!opened) return;
    const PlayerState* partner = faction(id);
    showFeedback("🚆 Caravan trade route opened with " + (partner ? partner->displayName : id) + " (+1 HX/m)!");
    state_.selectedFactionForRouteBuilder.reset();
    tell();
}

// ---- Border tile trades -------------------------------------------------------------------------------------

void DiplomacyDashboardPresenter::chooseOfferedTile(int q, int r) {
    playLightHaptic();
    // Records the choice only; nothing reaches the other faction before proposeTileTrade().
    state_.offeredBorderTile = HexCoordinate{q, r};
    tell();
}

void DiplomacyDashboardPresenter::chooseRequestedTile(int q, int r) {
    playLightHaptic();
    state_.requestedBorderTile = HexCoordinate{q, r};
    tell();
}

void DiplomacyDashboardPresenter::chooseGift() {
    playLightHaptic();
    // A gift has no flag of its own: it is the absence of a requested tile, and tileTradeDrawer()
    // reads it that way.
    state_.requestedBorderTile.reset();
    tell();
}

void DiplomacyDashboardPresenter::proposeTileTrade() {
    // The same need for an offered tile as the drawer's proposeEnabled, checked again for calls
    // that come without the button.
    if (!state_.selectedFactionForTileTrade || !state_.offeredBorderTile) return;
    const std::string id = *state_.selectedFactionForTileTrade;
    const HexCoordinate offered = *state_.offeredBorderTile;
    // Empty for a gift, and passed on like that.
    const auto requested = state_.requestedBorderTile;
    std::optional<TileTradeOffer> offer;
    const bool proposed = runShowingRefusal([&](DiplomacyPart& part) {
        offer = part.proposeTileTrade(id, offered, requested, ResourceBundle::zero(), ResourceBundle::zero());
    });
    if (!proposed) return;
    const PlayerState* partner = faction(id);
    const std::string name = partner ? partner->displayName : id;
    // When the command returns no offer, the trade counts as pending and the "Proposed" line is
    // shown.
    const auto status = offer ? offer->status : TileTradeOfferStatus::pending;
    if (status == TileTradeOfferStatus::declined)
        showFeedback("✖️ " + name + " declined the border tile trade.");
    else if (status == TileTradeOfferStatus::accepted)
        showFeedback("🤝 Border tile trade accepted by " + name + "!");
    else
        showFeedback("📜 Proposed border hex trade (" + offered.description() + ") to " + name + ".");
    // The drawer closes for all three outcomes, a declined trade included. Only an exception keeps
    // it open.
    state_.selectedFactionForTileTrade.reset();
    tell();
}

void DiplomacyDashboardPresenter::acceptTileTrade(const QString& offerID) {
    if (!diplomacy_) return;
    const std::string id = offerID.toStdString();
    // The other party is found before the answer is given, so the name does not depend on the
    // offer still being listed afterwards. If the local player is the recipient, the counterpart
    // is the proposer, and otherwise the recipient.
    std::string counterpart;
    for (const auto& offer : diplomacy_->world().tileTradeOffers())
        if (offer.id == id) counterpart = offer.recipientID == localID ? offer.proposerID : offer.recipientID;
    const std::string name = diplomacy_->world().playerDisplayName(counterpart);
    if (!runShowingRefusal([&](DiplomacyPart& part) { part.respondTileTrade(id, true); })) return;
    showFeedback("🤝 Border hex trade completed with " + name + "!");
}

void DiplomacyDashboardPresenter::declineTileTrade(const QString& offerID) {
    if (!diplomacy_) return;
    // Not run through runShowingRefusal(), which would put the failure in front of the player.
    try {
        diplomacy_->respondTileTrade(offerID.toStdString(), false);
    } catch (const std::exception&) {
        // An offer already answered or gone: nothing to tell.
    }
}

// ---- Appearance, feedback -----------------------------------------------------------------------------------

void DiplomacyDashboardPresenter::contentAppeared() {
    // Picks up a tile that was chosen for trading before the dashboard opened, and opens the trade
    // drawer of the first discovered faction that is not hostile and whose region touches the
    // tile. If no faction fits, the tile stays offered but no drawer is opened.
    if (!diplomacy_) return;
    const auto preselected = diplomacy_->preselectedTileForTrade();
    if (!preselected) return;
    state_.offeredBorderTile = *preselected;
    const WorldReads& world = diplomacy_->world();
    for (const auto& candidate : discoveredFactions()) {
        if (world.diplomaticRelation(candidate.id) == DiplomaticRelation::hostile) continue;
        if (!diplomacy_->isCoordinateAdjacentToRegion(*preselected, candidate.id)) continue;
        // Assigned directly, because toggleTileTradeDrawer() would replace the preselected tile
        // with the first eligible one.
        state_.selectedFactionForTileTrade = candidate.id;
        break;
    }
    // Used up once, so the next appearance does not open the drawer again.
    diplomacy_->setPreselectedTileForTrade(std::nullopt);
    tell();
}

void DiplomacyDashboardPresenter::done() { playLightHaptic(); }

// Shows the line at once, then sets a single-shot timer to take it away. Each message gets its own
// timer, and several may be pending together.
void DiplomacyDashboardPresenter::showFeedback(const std::string& message) {
    state_.actionFeedbackMessage = message;
    tell();
    playLightHaptic();
    if (!diplomacy_) return;
    // The message is captured by value, since the timer fires long after the caller's string is
    // gone.
    auto timer = diplomacy_->scheduler().makeTimer([this, message] { clearFeedbackIfStill(message); });
    timer->start(feedbackSeconds, false);
    // Kept in a member so that the timer outlives this call.
    feedbackChecks_.push_back(std::move(timer));
}

// If "A" is followed by "B" before A's timer fires, that timer finds "B" and leaves it alone; B's
// own timer removes it later.
void DiplomacyDashboardPresenter::clearFeedbackIfStill(const std::string& message) {
    // A newer, different line outlives this check; the same text posted again does not.
    if (state_.actionFeedbackMessage != message) return;
    state_.actionFeedbackMessage.reset();
    tell();
}

}  // namespace tessavo
