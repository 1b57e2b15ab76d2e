// Commands on single tiles: stacking and quick pour, claims, supplies, attacks and the slingshot drag.

#include "ViewModels/TileCommandsPart.h"

#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <QPointer>

#include <algorithm>

namespace tessavo {

namespace {

// Carries out stacking, quick pour, claims, supply transfers, attacks and drags by sending engine
// actions through the view model. Single pours, quick pour and both hold timers all end in
// reinforceTile, which limits the amount, and they share activePourStepIndex_ as a step counter.
// executeDragAction compares the two hexes and picks a claim, a transfer, a direct shot or an
// attack. After a successful dispatch the selection and gesture state are set from tiles read
// again from the engine, so those reads must stay behind the dispatch. The int forms at the end
// wrap the typed ones for QML.
std::string shortBiomeName(const HexTile& tile) { return std::string(shortName(tile.biome)); }

} // namespace

// Only a reference to the view model is kept, so the view model must outlive this part.
TileCommandsPart::TileCommandsPart(GameViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel), world_(viewModel.engine()) {
    // Each new state version is forwarded to worldRedrawn; Qt drops the connection when either
    // object is destroyed.
    connect(&viewModel, &GameViewModel::stateVersionChanged, this, &TileCommandsPart::worldRedrawn);
}

TileCommandsPart::~TileCommandsPart() = default;

GameWorldEngine& TileCommandsPart::engine() const { return viewModel_.engine(); }
Scheduler& TileCommandsPart::scheduler() const { return *viewModel_.environment().scheduler; }
SelectionPart& TileCommandsPart::selection() const { return viewModel_.selection(); }
HexInteractionStateMachine& TileCommandsPart::gestures() const { return viewModel_.interactionStateMachine(); }
GameFeedback& TileCommandsPart::feedback() const { return viewModel_.feedback(); }

void TileCommandsPart::playDefeatFeedback() {
    feedback().perform(FeedbackCue::triggerCombatDefeat);
    feedback().perform(FeedbackCue::playDefeat);
}

// ---- Stacking and quick pour -----------------------------------------------------------------------------

bool TileCommandsPart::reinforceTile(const HexCoordinate& at, std::int64_t by, std::int64_t stepIndex,
                                     bool autoLiftIfCommandReady) {
    const HexTile tile = engine().tile(at);
    if (!viewModel_.isOwnTile(tile)) return false;
    const std::int64_t capacity = engine().maxTileHXCapacity(at, localID);
    const std::int64_t headroom = capacity - tile.hx;
    // A full tile is refused before the reserve is looked at, so the player reads about the
    // capacity even when the reserve is empty too.
    if (headroom < 1) {
        viewModel_.setErrorBanner("Tile is at maximum HX capacity (⬡" + std::to_string(capacity) + ")");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    const std::int64_t reserve = viewModel_.localPlayer().hxBalance;
    if (reserve < 1) {
        viewModel_.setErrorBanner("No Reserve HX left · Wait for next tick");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    // The smallest of room, reserve and request wins: a tile with 7 of 10 HX, a reserve of 2 and a
    // request for 5 gets 2. A request of 0 or less counts as 1, and the two checks above keep the
    // other values at 1 or more, so the amount is never below 1.
    const std::int64_t amount = std::min({headroom, reserve, std::max<std::int64_t>(1, by)});
    // The caller's index replaces the shared counter even if the dispatch is then refused. A plain
    // stack passes 0 and so restarts the count.
    activePourStepIndex_ = stepIndex;
    std::optional<std::string> banner;
    // During quick pour no text is made, as it would otherwise come with each poured HX.
    if (!gestures().isQuickPourActive()) banner = "Stacked to " + std::to_string(tile.hx + amount) + " HX";
    if (!viewModel_.dispatchOptimisticAction(GameAction::ReinforceTile{localID, at, amount}, banner)) {
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    // Lifts the tile into the command-ready state only if it is selected and no other mode is
    // running. The HX is read again after the dispatch: a tile that went from 1 to 2 now
    // qualifies.
    if (autoLiftIfCommandReady && selection().selectedCoordinate() == at && !gestures().isQuickPourActive() &&
        !selection().activeRangedTargeting() && engine().tile(at).hx >= 2)
        gestures().enterCommandReady(at);
    return true;
}

void TileCommandsPart::reinforceSelectedTile(std::int64_t by) {
    if (selection().selectedCoordinate()) reinforceTile(*selection().selectedCoordinate(), by, 0, true);
}

void TileCommandsPart::reinforceAttackSourceForSelectedTile() {
    const auto source = selection().activeAttackSourceForSelectedTarget();
    if (!source) return;
    // Lifting is switched off because the source is not the selected tile here; the selection is
    // the target to be attacked.
    if (!reinforceTile(source->coordinate, 1, 0, false)) return;
    // The source was fetched before the pour and exactly 1 HX was asked for, so its new height is
    // the old one plus 1.
    viewModel_.setStatusBanner("Stacked to " + std::to_string(source->hx + 1) + " HX · Ready to expand");
    if (selection().selectedCoordinate())
        selection().setCommittedHXForAttack(std::max<std::int64_t>(1, engine().tile(source->coordinate).hx - 1));
}

void TileCommandsPart::toggleQuickPourMode() {
    if (viewModel_.isPlacingHomeBase()) return;
    // Runs before the mode is changed, so an aimed shot is dropped even if the empty reserve then
    // keeps quick pour from starting.
    cancelRangedTargeting();
    activePourStepIndex_ = 0;
    if (gestures().isQuickPourActive()) {
        exitQuickPourMode(false);
        return;
    }
    // Only entering needs reserve. Leaving was handled above, so the mode can still be switched
    // off with nothing left.
    if (viewModel_.localPlayer().hxBalance < 1) return;
    // The selection and both drag hexes are cleared before the mode starts, so no half-made
    // command is carried into it.
    selection().setSelectedCoordinate(std::nullopt);
    selection().setActiveDragSourceHex(std::nullopt);
    selection().setActiveDragTargetHex(std::nullopt);
    gestures().toggleQuickPour(true);
    viewModel_.setStatusBanner("Quick-Pour active · Tap owned tiles to add +1 ⬡");
    feedback().perform(FeedbackCue::playTileSelect);
    feedback().perform(FeedbackCue::triggerPanelDismiss);
}

bool TileCommandsPart::pourOneHX(const HexCoordinate& into, bool autoExitIfReserveEmpty,
                                 std::optional<bool> autoLiftIfCommandReady) {
    // Without an explicit choice the tile is lifted outside quick pour and left alone during it.
    const bool lift = autoLiftIfCommandReady.value_or(!gestures().isQuickPourActive());
    // A refused pour returns before the counter moves, so the step index counts successful pours
    // only.
    if (!reinforceTile(into, 1, activePourStepIndex_, lift)) return false;
    ++activePourStepIndex_;
    // When the last HX is gone quick pour ends by itself. The result is still true, because this
    // pour did succeed; beginMapHoldPour therefore checks the mode separately.
    if (autoExitIfReserveEmpty && viewModel_.localPlayer().hxBalance <= 0 && gestures().isQuickPourActive()) {
        activePourStepIndex_ = 0;
        gestures().exitQuickPour();
        viewModel_.setStatusBanner("Reserve depleted · Quick-Pour complete");
    }
    return true;
}

void TileCommandsPart::exitQuickPourMode(bool quiet) {
    // The counter is reset even when the mode is not active; only the steps below depend on it.
    activePourStepIndex_ = 0;
    if (!gestures().isQuickPourActive()) return;
    gestures().exitQuickPour();
    if (!quiet) feedback().perform(FeedbackCue::triggerPanelDismiss);
}

void TileCommandsPart::beginInspectorHoldPour(const HexCoordinate& at, bool autoLiftIfCommandReady) {
    // Stops an earlier hold first, since both kinds of hold share one timer and one step function.
    endHoldPour();
    activePourStepIndex_ = 0;
    // The step captures a plain this, so the timer callback must test its QPointer before calling
    // it.
    holdPourStep_ = [this, at, autoLiftIfCommandReady] {
        if (!reinforceTile(at, 1, activePourStepIndex_, autoLiftIfCommandReady)) return false;
        ++activePourStepIndex_;
        return true;
    };
    QPointer<TileCommandsPart> self(this);
    holdPourTimer_ = scheduler().makeTimer([self] {
        if (!self) return;
        // The timer runs once per start and is started again only after a successful step. A full
        // tile or an empty reserve thus ends the hold and resets the counter.
        if (self->holdPourStep_())
            self->holdPourTimer_->start(holdPourIntervalSeconds, false);
        else
            self->activePourStepIndex_ = 0;
    });
    // Nothing is poured on the press itself: the first HX comes after the first delay, the
    // following ones at the shorter-named interval set in the callback.
    holdPourTimer_->start(holdPourFirstDelaySeconds, false);
}

void TileCommandsPart::beginMapHoldPour(const HexCoordinate& at) {
    endHoldPour();
    holdPourStep_ = [this, at] { return pourOneHX(at, true, std::nullopt); };
    // Unlike the inspector hold, the first HX is poured at once, and if that is refused no timer
    // is made.
    if (!holdPourStep_()) return;
    QPointer<TileCommandsPart> self(this);
    holdPourTimer_ = scheduler().makeTimer([self] {
        if (!self) return;
        // The mode is tested as well as the result, because pourOneHX returns true for the HX that
        // empties the reserve and ends quick pour.
        if (!self->holdPourStep_() || !self->gestures().isQuickPourActive()) self->holdPourTimer_->stop();
    });
    holdPourTimer_->start(holdPourIntervalSeconds, true);
}

void TileCommandsPart::endHoldPour() {
    // The timer is stopped but kept, which is why isHoldPourActive asks whether it is running and
    // not just whether it exists.
    if (holdPourTimer_) holdPourTimer_->stop();
}

bool TileCommandsPart::isHoldPourActive() const { return holdPourTimer_ && holdPourTimer_->isActive(); }

// ---- Claims, supplies and attacks ------------------------------------------------------------------------

void TileCommandsPart::claimWildTileFromSource(const std::optional<HexCoordinate>& sourceCoord,
                                               const HexCoordinate& targetCoord) {
    const std::string banner = "Captured " + shortBiomeName(engine().tile(targetCoord));
    if (!viewModel_.dispatchOptimisticAction(GameAction::ClaimWildTile{localID, sourceCoord, targetCoord}, banner)) {
        playDefeatFeedback();
        return;
    }
    selection().setSelectedCoordinate(targetCoord);
    // Read after the claim, so the gesture machine learns whether the newly won tile holds the 2
    // HX it is asked about.
    gestures().handleTap(targetCoord, engine().tile(targetCoord).hx >= 2);
    viewModel_.classifyVisibleTilesGeography();
    checkAndTriggerFirstContactCameraPan();
}

void TileCommandsPart::claimSelectedWildTile() {
    if (!selection().selectedCoordinate()) return;
    // May stay empty when no neighbouring source is found; the claim is then sent without one and
    // the engine decides.
    std::optional<HexCoordinate> source;
    if (const auto active = selection().activeAttackSourceForSelectedTarget()) source = active->coordinate;
    claimWildTileFromSource(source, *selection().selectedCoordinate());
}

void TileCommandsPart::transferFriendlyHX(const HexCoordinate& from, const HexCoordinate& to) {
    const HexTile source = engine().tile(from);
    const HexTile destination = engine().tile(to);
    // Tiles that are not both the player's, or not direct neighbours, end the call without a
    // banner.
    if (!viewModel_.isOwnTile(source) || !viewModel_.isOwnTile(destination) || from.distance(to) != 1) return;
    if (source.hx < 2) {
        viewModel_.setErrorBanner("Need at least ⬡2 HX to send supplies");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    const std::int64_t capacity = maxTileHXCapacity(to);
    const std::int64_t headroom = capacity - destination.hx;
    if (headroom <= 0) {
        viewModel_.setErrorBanner("Destination tile at maximum capacity (⬡" + std::to_string(capacity) + ")");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    // Worked out for the banner only, since the action carries no amount; it has to agree with
    // what the engine moves. A source with 6 sending to a tile with 7 of 10 gives min(3, 5) = 3.
    const std::int64_t sent = std::min(headroom, source.hx - 1);
    const std::string banner = "Transferred +" + std::to_string(sent) + " ⬡ → " + shortBiomeName(destination);
    if (!viewModel_.dispatchOptimisticAction(GameAction::TransferFriendlyHX{localID, from, to}, banner)) {
        playDefeatFeedback();
        return;
    }
    selection().setSelectedCoordinate(to);
    gestures().handleTap(to, engine().tile(to).hx >= 2);
}

void TileCommandsPart::attackRivalTileFromSource(const HexCoordinate& sourceCoord, const HexCoordinate& targetCoord,
                                                 std::optional<std::int64_t>) {
    const HexTile target = engine().tile(targetCoord);
    // A rival who is not yet hostile is not attacked. The two hexes and the owner are stored as a
    // pending war and a confirmation is shown, and the call ends without any dispatch.
    if (const auto owner = target.ownership.ownerID();
        owner && *owner != localID && engine().diplomaticRelation(*owner) != DiplomaticRelation::hostile) {
        viewModel_.diplomacy().setPendingWarAttackSource(sourceCoord);
        viewModel_.diplomacy().setPendingWarAttackTarget(targetCoord);
        viewModel_.diplomacy().setPendingWarDeclarationFactionID(*owner);
        // Set last, so the confirmation finds the source, target and faction already in place.
        viewModel_.diplomacy().setIsShowingDeclareWarConfirmation(true);
        feedback().perform(FeedbackCue::triggerPanelDismiss);
        feedback().perform(FeedbackCue::playTileSelect);
        return;
    }

    const HexTile source = engine().tile(sourceCoord);
    // One HX stays behind: a source with 5 commits 4. The lower bound makes it 1 for a source with
    // 1 HX, and a source that is not the player's also gives 1.
    const std::int64_t committed = viewModel_.isOwnTile(source) ? std::max<std::int64_t>(1, source.hx - 1) : 1;
    selection().setCommittedHXForAttack(committed);
    // Sent without a banner, because the text comes from the combat result, which exists only
    // after the dispatch.
    if (!viewModel_.dispatchOptimisticAction(
            GameAction::LaunchTacticalAttack{localID, sourceCoord, targetCoord, committed}, std::nullopt)) {
        playDefeatFeedback();
        return;
    }

    const auto resolution = engine().lastCombatResolution();
    // A win moves the selection to the captured tile. A loss, or no recorded result, takes it back
    // to the source.
    if (resolution && resolution->attackerWon) {
        selection().setSelectedCoordinate(targetCoord);
        gestures().handleTap(targetCoord, engine().tile(targetCoord).hx >= 2);
    } else {
        // Read again, as the fight may have changed the source; the amount for the next attack is
        // set from what is left, so 4 gives 3 and 1 or 0 gives 1.
        const std::int64_t remaining = engine().tile(sourceCoord).hx;
        selection().setSelectedCoordinate(sourceCoord);
        gestures().handleTap(sourceCoord, remaining >= 2);
        selection().setCommittedHXForAttack(std::max<std::int64_t>(1, remaining - 1));
    }
    viewModel_.setStatusBanner(resolution ? std::optional<std::string>(resolution->summary) : std::nullopt);
    viewModel_.classifyVisibleTilesGeography();
    checkAndTriggerFirstContactCameraPan();
}

void TileCommandsPart::launchTacticalAttackOnSelectedTile() {
    if (!selection().selectedCoordinate()) return;
    const auto source = selection().activeAttackSourceForSelectedTarget();
    if (!source) {
        viewModel_.setErrorBanner("Attack from an adjacent hex");
        return;
    }
    attackRivalTileFromSource(source->coordinate, *selection().selectedCoordinate(), std::nullopt);
}

// ---- Slingshot drag --------------------------------------------------------------------------------------

bool TileCommandsPart::canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    const HexTile source = engine().tile(from);
    if (!viewModel_.isOwnTile(source) || source.hx <= 1) return false;
    // Weapon targets come before the distance test because they may lie farther than one hex away.
    if (const auto weapon = directRangedSpec(from); weapon && weapon->validTargets.count(to)) return true;
    if (from.distance(to) != 1) return false;
    const HexTile destination = engine().tile(to);
    // A neighbour that is not the player's can be claimed or attacked; the capacity and siege
    // rules below concern supplies between own tiles.
    if (!viewModel_.isOwnTile(destination)) return true;
    if (destination.hx >= maxTileHXCapacity(to)) return false;
    // A besieged tile takes supplies only from a source that is itself besieged: from a free
    // source the drag is refused.
    return !destination.isUnderSiege || source.isUnderSiege;
}

void TileCommandsPart::executeDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    // If the source cannot command, no action is taken, but the drag hexes at the end are cleared
    // all the same.
    if (viewModel_.canCommandFrom(from)) {
        const auto weapon = directRangedSpec(from);
        // True only when a weapon exists, so the branches below may dereference it once this
        // holds.
        const bool isWeaponTarget = weapon && weapon->validTargets.count(to);
        if (from.distance(to) == 1) {
            // For a neighbour, ownership decides first: wild land is claimed even when the weapon
            // could hit it, and an own tile gets supplies or, when full, is just selected. Only
            // against a rival does the weapon go before the normal attack.
            const HexTile destination = engine().tile(to);
            if (destination.ownership.isWild())
                claimWildTileFromSource(from, to);
            else if (viewModel_.isOwnTile(destination))
                destination.hx < maxTileHXCapacity(to) ? transferFriendlyHX(from, to) : selection().selectTile(to);
            else if (isWeaponTarget)
                executeDirectRangedAttack(from, to, weapon->kind);
            else
                attackRivalTileFromSource(from, to, std::nullopt);
        } else if (isWeaponTarget) {
            // Beyond one hex only a weapon reaches; a drag to any other distant hex does nothing.
            executeDirectRangedAttack(from, to, weapon->kind);
        }
    }
    selection().setActiveDragSourceHex(std::nullopt);
    selection().setActiveDragTargetHex(std::nullopt);
}

// ---- Capacity and first contact -------------------------------------------------------------------------

std::int64_t TileCommandsPart::maxTileHXCapacity(const HexCoordinate& hex) {
    return engine().maxTileHXCapacity(hex, localID);
}

std::int64_t TileCommandsPart::remainingHXCapacity(const HexCoordinate& hex) {
    // A tile above its capacity, say 12 of 10, reports 0 and not -2.
    return std::max<std::int64_t>(0, maxTileHXCapacity(hex) - engine().tile(hex).hx);
}

void TileCommandsPart::checkAndTriggerFirstContactCameraPan() {
    const auto contact = engine().latestFirstContactRival();
    if (!contact) return;
    // Cleared once it has been picked up, so the next claim or attack does not pan to the same
    // rival again.
    engine().clearLatestFirstContact();
    viewModel_.camera().recenterCamera(contact->coordinate, false);
    viewModel_.setStatusBanner("Rival spotted: " + contact->displayName);
}

// ---- QML forms ------------------------------------------------------------------------------------------------

bool TileCommandsPart::reinforceTile(int q, int r, int by, int stepIndex, bool autoLiftIfCommandReady) {
    return reinforceTile(HexCoordinate{q, r}, by, stepIndex, autoLiftIfCommandReady);
}
// The cast selects the std::int64_t overload; with a plain int this form would call itself without
// end.
void TileCommandsPart::reinforceSelectedTile(int by) { reinforceSelectedTile(static_cast<std::int64_t>(by)); }
bool TileCommandsPart::pourOneHX(int q, int r, bool autoExitIfReserveEmpty) {
    // Passing no choice for the lift lets the typed form decide by whether quick pour is active.
    return pourOneHX(HexCoordinate{q, r}, autoExitIfReserveEmpty, std::nullopt);
}
void TileCommandsPart::beginInspectorHoldPour(int q, int r, bool autoLiftIfCommandReady) {
    beginInspectorHoldPour(HexCoordinate{q, r}, autoLiftIfCommandReady);
}
void TileCommandsPart::beginMapHoldPour(int q, int r) { beginMapHoldPour(HexCoordinate{q, r}); }
void TileCommandsPart::claimWildTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR) {
    // This form always names a source; a claim without one is made through claimSelectedWildTile.
    claimWildTileFromSource(std::optional<HexCoordinate>(HexCoordinate{sourceQ, sourceR}),
                            HexCoordinate{targetQ, targetR});
}
void TileCommandsPart::transferFriendlyHX(int fromQ, int fromR, int toQ, int toR) {
    transferFriendlyHX(HexCoordinate{fromQ, fromR}, HexCoordinate{toQ, toR});
}
void TileCommandsPart::attackRivalTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR) {
    attackRivalTileFromSource(HexCoordinate{sourceQ, sourceR}, HexCoordinate{targetQ, targetR}, std::nullopt);
}
bool TileCommandsPart::canExecuteDragAction(int fromQ, int fromR, int toQ, int toR) {
    return canExecuteDragAction(HexCoordinate{fromQ, fromR}, HexCoordinate{toQ, toR});
}
void TileCommandsPart::executeDragAction(int fromQ, int fromR, int toQ, int toR) {
    executeDragAction(HexCoordinate{fromQ, fromR}, HexCoordinate{toQ, toR});
}
int TileCommandsPart::maxTileHXCapacity(int q, int r) {
    // Narrowed to int for QML, while the typed form keeps 64 bits.
    return static_cast<int>(maxTileHXCapacity(HexCoordinate{q, r}));
}
int TileCommandsPart::remainingHXCapacity(int q, int r) {
    return static_cast<int>(remainingHXCapacity(HexCoordinate{q, r}));
}

} // namespace tessavo
