// Commands that use a tile's structure or the player's situation: ranged fire, structures, hive pulses,
// siphons, settlers and respawn.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameEngineError.h"
#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/ViewModelShared.h"

#include <QPointer>

#include <algorithm>
#include <cctype>
#include <exception>

namespace tessavo {

namespace {

std::string kindEmoji(RangedAttackKind kind) { return std::string(emoji(kind)); }
std::string kindName(RangedAttackKind kind) { return std::string(displayName(kind)); }

} // namespace

// ---- Aimed shots -----------------------------------------------------------------------------------------

void GameViewModel::beginRangedTargeting(RangedAttackKind kind, const std::optional<HexCoordinate>& from,
                                         std::optional<std::int64_t> committedHX) {
    // An explicitly passed source wins over the selection. With neither there is nothing to aim
    // from, and the call ends without a banner.
    const std::optional<HexCoordinate> sourceCoord = from ? from : selection_->selectedCoordinate();
    if (!sourceCoord) return;
    const HexTile source = engine_->tile(*sourceCoord);
    // The tile must be the player's own, and its structure at its present tier must unlock this
    // kind of shot. All three failures share one banner.
    if (!isOwnTile(source) || !source.improvement ||
        !unlocksRangedAttack(*source.improvement, kind, source.structureTier)) {
        setErrorBanner("Requires a Beam or Artillery structure");
        return;
    }
    // Without a given amount the shot commits everything but one HX, so a source holding 7 commits
    // 6. A source holding 1 or less yields 0 here, which the floor of 1 raises to 1 when the
    // session is built. A given amount gets only that floor.
    const std::int64_t committed = committedHX.value_or(source.hx >= 2 ? source.hx - 1 : 0);
    std::set<HexCoordinate> targets = validRangedTargets(kind, *sourceCoord);
    if (targets.empty()) {
        setErrorBanner("No hostile targets in range for " + kindName(kind));
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    // Counted now because the set is moved into the session on the next statement, while the
    // banner below still needs the number.
    const std::size_t count = targets.size();
    selection_->setActiveRangedTargeting(
        RangedTargetingSession{*sourceCoord, kind, std::max<std::int64_t>(1, committed), std::move(targets)});
    interactionStateMachine_->enterRangedTargeting(*sourceCoord);
    setStatusBanner(kindEmoji(kind) + " Tap a highlighted orange target (" + std::to_string(count) + " in range)");
    feedback().perform(FeedbackCue::triggerPanelDismiss);
    bumpStateVersion();
}

// Fires the shot prepared by beginRangedTargeting, using the source, kind and amount stored in the
// session. Without an open session it does nothing. The session ends before the shot is
// dispatched, so a refused shot also closes targeting and the player has to aim again.
void GameViewModel::executeRangedAttack(const HexCoordinate& to) {
    if (!selection_->activeRangedTargeting()) return;
    // A copy, not a reference: the session is cleared on the next line, yet its fields are needed
    // down to the end of the method.
    const RangedTargetingSession aim = *selection_->activeRangedTargeting();
    selection_->setActiveRangedTargeting(std::nullopt);
    interactionStateMachine_->exitRangedTargeting(canCommandFrom(aim.source));
    const std::string banner = kindEmoji(aim.kind) + " " + kindName(aim.kind) + " struck " + to.description() + "!";
    if (!dispatchOptimisticAction(GameAction::LaunchRangedAttack{localID, aim.source, to, aim.kind, aim.committedHX},
                                  banner)) {
        playDefeatFeedback();
        return;
    }
    playRangedFireFeedback(aim.kind);
}

void GameViewModel::cancelRangedTargeting() {
    if (!selection_->activeRangedTargeting()) return;
    // Copied before the session is cleared, since the state machine still needs the source to
    // decide where to return to.
    const HexCoordinate source = selection_->activeRangedTargeting()->source;
    selection_->setActiveRangedTargeting(std::nullopt);
    interactionStateMachine_->exitRangedTargeting(canCommandFrom(source));
    bumpStateVersion();
}

// Gathers the engine's answer into an ordered set, the form that both the aiming session and
// DirectRangedSpec store. Duplicates would collapse, so the set's size can serve as the target
// count.
std::set<HexCoordinate> GameViewModel::validRangedTargets(RangedAttackKind kind, const HexCoordinate& from) {
    const auto targets = engine_->validRangedTargets(from, kind, localID);
    return {targets.begin(), targets.end()};
}

// ---- Direct fire -----------------------------------------------------------------------------------------

std::optional<GameViewModel::DirectRangedSpec> GameViewModel::directRangedSpec(const HexCoordinate& hex) {
    // Works out whether this hex can fire without an aiming session, and with what. At least 2 HX
    // are needed because executeDirectRangedAttack leaves one behind. An empty result covers every
    // obstacle alike: a foreign tile, too little HX, no firing structure or no target in range.
    const HexTile tile = engine_->tile(hex);
    if (!isOwnTile(tile) || tile.hx < 2 || !tile.improvement) return std::nullopt;
    RangedAttackKind kind{};
    switch (*tile.improvement) {
    case RegionalImprovement::beam:
        // The tier picks the beam: tier 2 fires directionalBeam, tier 3 and above
        // directionalBeamExplode.
        kind = tile.structureTier >= 3 ? RangedAttackKind::directionalBeamExplode : RangedAttackKind::directionalBeam;
        break;
    case RegionalImprovement::artillery: kind = RangedAttackKind::mortar; break;
    default: return std::nullopt;
    }
    auto targets = validRangedTargets(kind, hex);
    if (targets.empty()) return std::nullopt;
    return DirectRangedSpec{kind, std::move(targets)};
}

void GameViewModel::executeDirectRangedAttack(const HexCoordinate& from, const HexCoordinate& to,
                                              RangedAttackKind kind) {
    const HexTile source = engine_->tile(from);
    if (!isOwnTile(source) || source.hx < 2) return;
    // One HX stays on the source: a tile with 5 commits 4, and the banner reads "fired -4 HX". The
    // check above keeps the amount at 1 or more.
    const std::int64_t committed = source.hx - 1;
    const std::string banner = kindEmoji(kind) + " " + kindName(kind) + " fired -" + std::to_string(committed) +
                               " HX at " + to.description() + "!";
    if (!dispatchOptimisticAction(GameAction::LaunchRangedAttack{localID, from, to, kind, committed}, banner)) {
        playDefeatFeedback();
        return;
    }
    // After a successful shot the firing tile is selected and inspected again. A refused shot has
    // already returned, leaving selection and interaction state as they were.
    selection_->setSelectedCoordinate(from);
    interactionStateMachine_->enterInspecting(from);
    playRangedFireFeedback(kind);
}

void GameViewModel::playRangedFireFeedback(RangedAttackKind kind) {
    // Both beam kinds play sound and haptic at once and are finished here. Only the mortar goes on
    // to schedule a delayed impact sound.
    if (kind != RangedAttackKind::mortar) {
        const bool isBlast = kind == RangedAttackKind::directionalBeamExplode;
        feedback().perform(isBlast ? FeedbackCue::playBlastBeamDischarge : FeedbackCue::playBeamDischarge);
        feedback().perform(isBlast ? FeedbackCue::playBlastBeamDischargeHaptic : FeedbackCue::playBeamDischargeHaptic);
        return;
    }
    feedback().perform(FeedbackCue::playMortarLaunch);
    feedback().perform(FeedbackCue::playMortarArcAndImpactHaptic);
    // Finished cues are dropped when the next shot is fired.
    std::erase_if(pendingImpactCues_, [](const std::unique_ptr<Timer>& timer) { return !timer->isActive(); });
    // The guarded pointer turns null if the view model is destroyed before the impact is due, so
    // the callback then does nothing.
    QPointer<GameViewModel> self(this);
    auto timer = environment_.scheduler->makeTimer([self] {
        if (self) self->feedback().perform(FeedbackCue::playMortarImpact);
    });
    timer->start(mortarImpactDelaySeconds, false);
    // The list must own the timer, because a local one would be destroyed on return, before its
    // single firing.
    pendingImpactCues_.push_back(std::move(timer));
}

// ---- Structures ------------------------------------------------------------------------------------------

void GameViewModel::buildImprovementOnSelectedTile(RegionalImprovement improvement) {
    if (!selection_->selectedCoordinate()) return;
    performEngineAction(GameAction::BuildImprovement{localID, *selection_->selectedCoordinate(), improvement},
                        "Built " + std::string(rawValue(improvement)) + " (Tier 1)");
}

void GameViewModel::demolishStructureOnSelectedTile() {
    if (!selection_->selectedCoordinate()) return;
    // Read before the demolition because the banner names the structure that is about to go. A
    // tile without one is left alone silently.
    const auto improvement = engine_->tile(*selection_->selectedCoordinate()).improvement;
    if (!improvement) return;
    performEngineAction(GameAction::DemolishStructure{localID, *selection_->selectedCoordinate()},
                        "Demolished " + std::string(rawValue(*improvement)));
}

// ---- Hive pulse and siphon -------------------------------------------------------------------------------

bool GameViewModel::canTriggerHivePulse(HivePulseVariant variant, const HexCoordinate& at) {
    const HexTile tile = engine_->tile(at);
    // A balance of exactly zero passes; the pulse's price is checked against resources on the next
    // line.
    if (!isOwnTile(tile) || localPlayer().hxBalance < 0) return false;
    if (!engine_->resources(localID).canAfford(resourceCost(variant))) return false;
    switch (variant) {
    // A bomb needs more than 2 HX or a structure on the tile: 2 HX on bare ground is refused, 3 is
    // enough. A mine needs a tile that holds no trap yet.
    case HivePulseVariant::bomb: return tile.hx > 2 || tile.improvement.has_value();
    case HivePulseVariant::mine: return !tile.trap.has_value();
    case HivePulseVariant::raiseHive:
    case HivePulseVariant::mixed: return true;
    }
    return false;
}

void GameViewModel::triggerHivePulse(HivePulseVariant variant) {
    if (!selection_->selectedCoordinate()) return;
    const HexCoordinate center = *selection_->selectedCoordinate();
    // An open aim is dropped first, so a later executeRangedAttack finds no session and returns.
    selection_->setActiveRangedTargeting(std::nullopt);
    performEngineAction(GameAction::TriggerHivePulse{localID, center, variant},
                        std::string(emoji(variant)) + " " + std::string(displayName(variant)) + " fired at " +
                            center.description());
}

void GameViewModel::setSiphonDirection(const std::string& direction, const std::optional<HexCoordinate>& at) {
    const std::optional<HexCoordinate> tile = at ? at : selection_->selectedCoordinate();
    if (!tile) return;
    // Direction names are matched in upper case, so the caller's spelling may vary in case. A name
    // not found in the direction list ends the call silently. The unsigned char parameter matters,
    // as toupper is undefined for negative values other than EOF.
    std::string upper = direction;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto& directions = HexCoordinate::directions();
    if (std::none_of(directions.begin(), directions.end(), [&](const auto& d) { return d.name == upper; })) return;
    performEngineAction(GameAction::ActivateSiphon{localID, *tile, upper}, "🩸 Siphon focused toward " + upper);
}

// ---- Settlers and respawn --------------------------------------------------------------------------------

bool GameViewModel::canAffordSettler() const {
    // Both purses must suffice: 4 HX is too little however many resources there are, and 5 HX does
    // not help without the resource cost.
    return localPlayer().hxBalance >= 5 && engine_->resources(localID).canAfford(GameWorldEngine::settlerResourceCost());
}

void GameViewModel::foundSettlerHubOnSelectedTile() {
    if (!selection_->selectedCoordinate()) return;
    // The banner is built before the action runs, so it names the biome the tile had when the
    // command was given.
    const std::string banner = "Settled " + std::string(shortName(engine_->tile(*selection_->selectedCoordinate()).biome));
    performEngineAction(GameAction::FoundSettlerHub{localID, *selection_->selectedCoordinate()}, banner);
    classifyVisibleTilesGeography();
}

bool GameViewModel::isPlayerWipedOut() const {
    // Owning no tiles counts as a wipe only once a home base has been placed; otherwise a new game
    // would look lost from the start.
    return engine_->hasPlacedHomeBase() && engine_->ownedTileCount(localID) == 0;
}

void GameViewModel::executeComebackRespawn(const HexCoordinate& at) {
    performEngineAction(GameAction::ComebackRespawn{localID, at}, "Respawned · +5 HX · 60m shield");
    classifyVisibleTilesGeography();
}

void GameViewModel::executeTrapFreeRespawn(const HexCoordinate& at) {
    // Played before the engine is asked, so it is felt on a refusal too.
    feedback().perform(FeedbackCue::triggerReinforce);
    try {
        // This respawn calls the engine directly instead of going through performEngineAction, so
        // everything after it must be done here by hand: announcing the change, banners,
        // selection, saving and server sync. A GameEngineError skips all of that and shows its
        // description.
        engine_->respawnWipedPlayer(localID, at);
    } catch (const GameEngineError& refusal) {
        setErrorBanner(refusal.description());
        return;
    }
    onWorldChanged(WorldChange::everything());
    setErrorBanner(std::nullopt);
    setStatusBanner("Respawned · +5 HX · 60m shield");
    selection_->setSelectedCoordinate(at);
    // The tile is read again after the respawn, so the flag reflects its new HX: true from 2
    // upward.
    interactionStateMachine_->handleTap(at, engine_->tile(at).hx >= 2);
    bumpStateVersion();
    saveWorldSnapshot();
    classifyVisibleTilesGeography();
    multiplayerSync_->syncPlacedHomeBaseToServer();
}

// ---- Actionable tiles ------------------------------------------------------------------------------------

bool GameViewModel::isTileActionable(const HexCoordinate& hex) {
    // While the home base is being placed, ownership does not matter and every hex counts as
    // actionable.
    if (isPlacingHomeBase_) return true;
    if (isOwnTile(engine_->tile(hex))) return true;
    // A direct neighbour of the selected tile qualifies when that selected tile is the player's
    // own. Otherwise the engine decides by adjacency to owned land.
    if (selection_->selectedCoordinate() && selection_->selectedCoordinate()->distance(hex) == 1 && isOwnTile(engine_->tile(*selection_->selectedCoordinate())))
        return true;
    return engine_->isAdjacentToOwnedTile(hex, localID);
}

} // namespace tessavo
