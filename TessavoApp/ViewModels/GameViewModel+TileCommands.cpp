// Commands on single tiles: stacking and quick pour, claims, supplies, attacks and the slingshot drag.

#include "ViewModels/GameViewModel.h"

#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/ViewModelShared.h"

#include <QPointer>

#include <algorithm>

namespace tessavo {

namespace {

// Carries out what the player does to single tiles: adding HX from the reserve, claiming,
// supplying, attacking and dragging from one hex to another. A command checks what it can on the
// current tiles, dispatches an optimistic action, and on success reads the engine again to set
// selection and gesture phase; a refusal ends in a banner, a defeat cue or both. Taps, holds and
// drags end in the same few commands, so their rules live in one place. A tile needs 2 HX to act
// as a source, since one HX stays behind. The pour step index is shared by quick pour and the hold
// timers.
std::string shortBiomeName(const HexTile& tile) { return std::string(shortName(tile.biome)); }

} // namespace

void GameViewModel::playDefeatFeedback() {
    feedback().perform(FeedbackCue::triggerCombatDefeat);
    feedback().perform(FeedbackCue::playDefeat);
}

// ---- Stacking and quick pour -----------------------------------------------------------------------------

bool GameViewModel::reinforceTile(const HexCoordinate& at, std::int64_t by, std::int64_t stepIndex,
                                  bool autoLiftIfCommandReady) {
    // Headroom and reserve are tested first, so that each gets its own message and the amount
    // below is at least 1.
    const HexTile tile = engine_->tile(at);
    if (!isOwnTile(tile)) return false;
    const std::int64_t capacity = engine_->maxTileHXCapacity(at, localID);
    const std::int64_t headroom = capacity - tile.hx;
    if (headroom < 1) {
        setErrorBanner("Tile is at maximum HX capacity (⬡" + std::to_string(capacity) + ")");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    const std::int64_t reserve = localPlayer().hxBalance;
    if (reserve < 1) {
        setErrorBanner("No Reserve HX left · Wait for next tick");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    // The smallest limit wins, and a request below 1 counts as 1. With 7 HX on a tile of capacity
    // 10, a reserve of 2 and a request for 5, the limits are 3, 2 and 5, so 2 are added.
    const std::int64_t amount = std::min({headroom, reserve, std::max<std::int64_t>(1, by)});
    activePourStepIndex_ = stepIndex;
    std::optional<std::string> banner;
    // Quick pour passes no banner, so a run of taps does not announce each stack.
    if (!interactionStateMachine_->isQuickPourActive())
        banner = "Stacked to " + std::to_string(tile.hx + amount) + " HX";
    if (!dispatchOptimisticAction(GameAction::ReinforceTile{localID, at, amount}, banner)) {
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return false;
    }
    // The tile is read again because the dispatch has changed it: a tile that went from 1 to 2 HX
    // is now able to command. The lift is skipped when another mode holds the gesture or another
    // hex is selected.
    if (autoLiftIfCommandReady && selection_->selectedCoordinate() == at && !interactionStateMachine_->isQuickPourActive() &&
        !selection_->activeRangedTargeting() && engine_->tile(at).hx >= 2)
        interactionStateMachine_->enterCommandReady(at);
    return true;
}

void GameViewModel::reinforceSelectedTile(std::int64_t by) {
    if (selection_->selectedCoordinate()) reinforceTile(*selection_->selectedCoordinate(), by, 0, true);
}

void GameViewModel::reinforceAttackSourceForSelectedTile() {
    const auto source = selection_->activeAttackSourceForSelectedTarget();
    if (!source) return;
    if (!reinforceTile(source->coordinate, 1, 0, false)) return;
    // The request was for 1 and a success means there was room and reserve for it, so the old
    // count plus 1 is the new one.
    setStatusBanner("Stacked to " + std::to_string(source->hx + 1) + " HX · Ready to expand");
    // One HX stays on the source: with 4 after stacking, 3 are committed.
    if (selection_->selectedCoordinate())
        selection_->setCommittedHXForAttack(std::max<std::int64_t>(1, engine_->tile(source->coordinate).hx - 1));
}

void GameViewModel::toggleQuickPourMode() {
    if (isPlacingHomeBase_) return;
    // Aiming is cancelled and the step count reset before the mode is looked at, so both happen
    // even when an empty reserve then keeps quick pour from starting.
    cancelRangedTargeting();
    activePourStepIndex_ = 0;
    if (interactionStateMachine_->isQuickPourActive()) {
        exitQuickPourMode(false);
        return;
    }
    if (localPlayer().hxBalance < 1) return;
    // Selection and drag are cleared before the mode begins, so no earlier source stays
    // highlighted during the pour.
    selection_->setSelectedCoordinate(std::nullopt);
    selection_->setActiveDragSourceHex(std::nullopt);
    selection_->setActiveDragTargetHex(std::nullopt);
    interactionStateMachine_->toggleQuickPour(true);
    setStatusBanner("Quick-Pour active · Tap owned tiles to add +1 ⬡");
    feedback().perform(FeedbackCue::playTileSelect);
    feedback().perform(FeedbackCue::triggerPanelDismiss);
}

bool GameViewModel::pourOneHX(const HexCoordinate& into, bool autoExitIfReserveEmpty,
                              std::optional<bool> autoLiftIfCommandReady) {
    // Without an explicit choice, the tile is lifted to command ready only outside quick pour,
    // where the next tap should pour again and not command.
    const bool lift = autoLiftIfCommandReady.value_or(!interactionStateMachine_->isQuickPourActive());
    if (!reinforceTile(into, 1, activePourStepIndex_, lift)) return false;
    // Counts successful pours only; a refused one leaves the step where it was.
    ++activePourStepIndex_;
    // The pour that spends the last HX also ends the mode: with a reserve of 1, the first tap
    // pours and closes quick pour.
    if (autoExitIfReserveEmpty && localPlayer().hxBalance <= 0 && interactionStateMachine_->isQuickPourActive()) {
        activePourStepIndex_ = 0;
        interactionStateMachine_->exitQuickPour();
        setStatusBanner("Reserve depleted · Quick-Pour complete");
    }
    return true;
}

// The step count is reset even when the mode is already off. Quiet silences only the feedback.
void GameViewModel::exitQuickPourMode(bool quiet) {
    activePourStepIndex_ = 0;
    if (!interactionStateMachine_->isQuickPourActive()) return;
    interactionStateMachine_->exitQuickPour();
    if (!quiet) feedback().perform(FeedbackCue::triggerPanelDismiss);
}

void GameViewModel::beginInspectorHoldPour(const HexCoordinate& at, bool autoLiftIfCommandReady) {
    // The old timer is stopped before its step is replaced, so a hold still running cannot pour
    // into the new tile.
    endHoldPour();
    activePourStepIndex_ = 0;
    holdPourStep_ = [this, at, autoLiftIfCommandReady] {
        if (!reinforceTile(at, 1, activePourStepIndex_, autoLiftIfCommandReady)) return false;
        ++activePourStepIndex_;
        return true;
    };
    QPointer<GameViewModel> self(this);
    holdPourTimer_ = environment_.scheduler->makeTimer([self] {
        if (!self) return;
        // The timer fires once and is started again only after a successful pour, so the first
        // refusal ends the hold. This also lets the first wait differ from the later ones.
        if (self->holdPourStep_())
            self->holdPourTimer_->start(holdPourIntervalSeconds, false);
        else
            self->activePourStepIndex_ = 0;
    });
    holdPourTimer_->start(holdPourFirstDelaySeconds, false);
}

void GameViewModel::beginMapHoldPour(const HexCoordinate& at) {
    endHoldPour();
    holdPourStep_ = [this, at] { return pourOneHX(at, true, std::nullopt); };
    // Unlike the inspector's hold, this one pours at once, and no timer is made if that first pour
    // is refused.
    if (!holdPourStep_()) return;
    QPointer<GameViewModel> self(this);
    holdPourTimer_ = environment_.scheduler->makeTimer([self] {
        if (!self) return;
        // The step may itself end quick pour by emptying the reserve, so the mode is asked after
        // it. The timer repeats by itself and has to be stopped explicitly.
        if (!self->holdPourStep_() || !self->interactionStateMachine_->isQuickPourActive())
            self->holdPourTimer_->stop();
    });
    holdPourTimer_->start(holdPourIntervalSeconds, true);
}

// Stops only the timer. The stored step and the step count stay until the next hold or mode change
// replaces them.
void GameViewModel::endHoldPour() {
    if (holdPourTimer_) holdPourTimer_->stop();
}

bool GameViewModel::isHoldPourActive() const { return holdPourTimer_ && holdPourTimer_->isActive(); }

// ---- Claims, supplies and attacks ------------------------------------------------------------------------

void GameViewModel::claimWildTileFromSource(const std::optional<HexCoordinate>& sourceCoord,
                                            const HexCoordinate& targetCoord) {
    // Built from the tile as it stands before the claim, because the dispatch takes the banner
    // along with the action.
    const std::string banner = "Captured " + shortBiomeName(engine_->tile(targetCoord));
    if (!dispatchOptimisticAction(GameAction::ClaimWildTile{localID, sourceCoord, targetCoord}, banner)) {
        playDefeatFeedback();
        return;
    }
    selection_->setSelectedCoordinate(targetCoord);
    // The claimed tile becomes the next source if it arrived with at least 2 HX; otherwise it is
    // only tapped.
    interactionStateMachine_->handleTap(targetCoord, engine_->tile(targetCoord).hx >= 2);
    classifyVisibleTilesGeography();
    // Runs last, so a rival discovered by this claim has the final say over camera and banner.
    checkAndTriggerFirstContactCameraPan();
}

void GameViewModel::claimSelectedWildTile() {
    if (!selection_->selectedCoordinate()) return;
    // Without an active source the claim is dispatched with none, and the dispatcher decides
    // whether it stands.
    std::optional<HexCoordinate> source;
    if (const auto active = selection_->activeAttackSourceForSelectedTarget()) source = active->coordinate;
    claimWildTileFromSource(source, *selection_->selectedCoordinate());
}

void GameViewModel::transferFriendlyHX(const HexCoordinate& from, const HexCoordinate& to) {
    const HexTile source = engine_->tile(from);
    const HexTile destination = engine_->tile(to);
    // Wrong ownership or distance ends the call silently; only limits the player can do something
    // about get a message.
    if (!isOwnTile(source) || !isOwnTile(destination) || from.distance(to) != 1) return;
    if (source.hx < 2) {
        setErrorBanner("Need at least ⬡2 HX to send supplies");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    const std::int64_t capacity = maxTileHXCapacity(to);
    const std::int64_t headroom = capacity - destination.hx;
    if (headroom <= 0) {
        setErrorBanner("Destination tile at maximum capacity (⬡" + std::to_string(capacity) + ")");
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    // The source keeps 1 and the destination cannot overfill. From 6 HX to a tile with 8 of 10,
    // the limits are 2 and 5, so 2 are sent. The action carries no amount; this figure serves the
    // banner alone and has to agree with what the engine moves.
    const std::int64_t sent = std::min(headroom, source.hx - 1);
    const std::string banner = "Transferred +" + std::to_string(sent) + " ⬡ → " + shortBiomeName(destination);
    if (!dispatchOptimisticAction(GameAction::TransferFriendlyHX{localID, from, to}, banner)) {
        playDefeatFeedback();
        return;
    }
    selection_->setSelectedCoordinate(to);
    interactionStateMachine_->handleTap(to, engine_->tile(to).hx >= 2);
}

void GameViewModel::attackRivalTileFromSource(const HexCoordinate& sourceCoord, const HexCoordinate& targetCoord,
                                              std::optional<std::int64_t>) {
    const HexTile target = engine_->tile(targetCoord);
    // An owner who is not yet hostile is not attacked at once. Source, target and faction are
    // stored before the confirmation is shown, so the dialog finds a complete pending attack.
    if (const auto owner = target.ownership.ownerID();
        owner && *owner != localID && engine_->diplomaticRelation(*owner) != DiplomaticRelation::hostile) {
        diplomacy_->setPendingWarAttackSource(sourceCoord);
        diplomacy_->setPendingWarAttackTarget(targetCoord);
        diplomacy_->setPendingWarDeclarationFactionID(*owner);
        diplomacy_->setIsShowingDeclareWarConfirmation(true);
        feedback().perform(FeedbackCue::triggerPanelDismiss);
        feedback().perform(FeedbackCue::playTileSelect);
        return;
    }

    const HexTile source = engine_->tile(sourceCoord);
    // All but one HX are committed: 5 on the source gives 4. The unnamed amount in the signature
    // plays no part.
    const std::int64_t committed = isOwnTile(source) ? std::max<std::int64_t>(1, source.hx - 1) : 1;
    selection_->setCommittedHXForAttack(committed);
    if (!dispatchOptimisticAction(GameAction::LaunchTacticalAttack{localID, sourceCoord, targetCoord, committed},
                                  std::nullopt)) {
        playDefeatFeedback();
        return;
    }

    const auto resolution = engine_->lastCombatResolution();
    // A missing resolution is handled like a loss: the selection goes back to the source.
    if (resolution && resolution->attackerWon) {
        selection_->setSelectedCoordinate(targetCoord);
        interactionStateMachine_->handleTap(targetCoord, engine_->tile(targetCoord).hx >= 2);
    } else {
        // Read after the fight, so losses are included. With 3 left the source is ready again and
        // 2 are committed for the next try; with 1 left it is not ready and the commitment stays
        // at 1.
        const std::int64_t remaining = engine_->tile(sourceCoord).hx;
        selection_->setSelectedCoordinate(sourceCoord);
        interactionStateMachine_->handleTap(sourceCoord, remaining >= 2);
        selection_->setCommittedHXForAttack(std::max<std::int64_t>(1, remaining - 1));
    }
    setStatusBanner(resolution ? std::optional<std::string>(resolution->summary) : std::nullopt);
    classifyVisibleTilesGeography();
    checkAndTriggerFirstContactCameraPan();
}

void GameViewModel::launchTacticalAttackOnSelectedTile() {
    if (!selection_->selectedCoordinate()) return;
    const auto source = selection_->activeAttackSourceForSelectedTarget();
    if (!source) {
        setErrorBanner("Attack from an adjacent hex");
        return;
    }
    attackRivalTileFromSource(source->coordinate, *selection_->selectedCoordinate(), std::nullopt);
}

// ---- Slingshot drag --------------------------------------------------------------------------------------

bool GameViewModel::canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    const HexTile source = engine_->tile(from);
    if (!isOwnTile(source) || source.hx <= 1) return false;
    // Weapons are asked before distance, because their targets may lie further away than the
    // neighbouring hexes.
    if (const auto weapon = directRangedSpec(from); weapon && weapon->validTargets.count(to)) return true;
    if (from.distance(to) != 1) return false;
    const HexTile destination = engine_->tile(to);
    // A neighbour that is not the player's is accepted whether wild or rival; the question of war
    // comes up later, in the attack itself.
    if (!isOwnTile(destination)) return true;
    if (destination.hx >= maxTileHXCapacity(to)) return false;
    // A besieged destination accepts supplies only from a source that is besieged too; a
    // destination free of siege accepts them from either.
    return !destination.isUnderSiege || source.isUnderSiege;
}

void GameViewModel::executeDragAction(const HexCoordinate& from, const HexCoordinate& to) {
    // Asked again on release, since the source may have changed during the drag.
    if (canCommandFrom(from)) {
        const auto weapon = directRangedSpec(from);
        // For a neighbouring rival a weapon that can hit goes before the tactical attack, in the
        // same order as a tap from a ready source.
        const bool isWeaponTarget = weapon && weapon->validTargets.count(to);
        if (from.distance(to) == 1) {
            const HexTile destination = engine_->tile(to);
            if (destination.ownership.isWild())
                claimWildTileFromSource(from, to);
            else if (isOwnTile(destination))
                destination.hx < maxTileHXCapacity(to) ? transferFriendlyHX(from, to) : selection_->selectTile(to);
            else if (isWeaponTarget)
                executeDirectRangedAttack(from, to, weapon->kind);
            else
                attackRivalTileFromSource(from, to, std::nullopt);
        } else if (isWeaponTarget) {
            executeDirectRangedAttack(from, to, weapon->kind);
        }
    }
    // Cleared whatever the outcome, so a drag that led to nothing leaves no highlight.
    selection_->setActiveDragSourceHex(std::nullopt);
    selection_->setActiveDragTargetHex(std::nullopt);
}

// ---- Capacity and first contact -------------------------------------------------------------------------

std::int64_t GameViewModel::maxTileHXCapacity(const HexCoordinate& hex) {
    return engine_->maxTileHXCapacity(hex, localID);
}

std::int64_t GameViewModel::remainingHXCapacity(const HexCoordinate& hex) {
    // Never below zero: a tile holding 12 against a capacity of 10 has 0 left.
    return std::max<std::int64_t>(0, maxTileHXCapacity(hex) - engine_->tile(hex).hx);
}

void GameViewModel::checkAndTriggerFirstContactCameraPan() {
    const auto contact = engine_->latestFirstContactRival();
    if (!contact) return;
    // Cleared when it is taken up, so the same contact does not move the camera again after the
    // next claim or attack.
    engine_->clearLatestFirstContact();
    camera_->recenterCamera(contact->coordinate, false);
    setStatusBanner("Rival spotted: " + contact->displayName);
}

} // namespace tessavo
