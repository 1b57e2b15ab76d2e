// Commands that use a tile's structure or the player's situation: ranged fire, structures, hive pulses,
// siphons, settlers and respawn.

#include "ViewModels/TileCommandsPart.h"

#include "Engine/GameEngineError.h"
#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <QPointer>

#include <algorithm>
#include <cctype>
#include <exception>

namespace tessavo {

namespace {

// Turns the player's commands on a hex into engine actions for ranged fire, structures, hive
// pulses, siphons, settlers and respawns. An aimed shot takes two steps: beginRangedTargeting
// stores a session in the selection and switches the gesture machine, then executeRangedAttack or
// cancelRangedTargeting ends both. Direct fire keeps no session and sends its action at once.
// Actions go to the engine through the view model, except in executeTrapFreeRespawn, which calls
// the engine itself and does the follow-up work here. The QML forms at the end convert strings and
// plain ints and hand over to the typed forms.
std::string kindEmoji(RangedAttackKind kind) { return std::string(emoji(kind)); }
std::string kindName(RangedAttackKind kind) { return std::string(displayName(kind)); }

// A string that matches no enum case gives an empty optional, so the QML forms below can ignore
// the call or return an empty result.
template <typename E>
std::optional<E> fromQmlRawValue(const QString& raw) {
    return fromRawValue<E>(raw.toStdString());
}

} // namespace

// ---- Aimed shots -----------------------------------------------------------------------------------------

void TileCommandsPart::beginRangedTargeting(RangedAttackKind kind, const std::optional<HexCoordinate>& from,
                                            std::optional<std::int64_t> committedHX) {
    // An explicit source wins over the selection; the QML form that takes only a kind passes none
    // and so aims from the selected hex.
    const std::optional<HexCoordinate> sourceCoord = from ? from : selection().selectedCoordinate();
    if (!sourceCoord) return;
    const HexTile source = engine().tile(*sourceCoord);
    // The improvement has to be tested before it is dereferenced for the unlock check, so the
    // order of these conditions matters.
    if (!viewModel_.isOwnTile(source) || !source.improvement ||
        !unlocksRangedAttack(*source.improvement, kind, source.structureTier)) {
        viewModel_.setErrorBanner("Requires a Beam or Artillery structure");
        return;
    }
    // By default all but one HX is committed: a source with 5 commits 4. A source below 2 gives 0
    // here, which the lower bound of 1 raises when the session is stored.
    const std::int64_t committed = committedHX.value_or(source.hx >= 2 ? source.hx - 1 : 0);
    std::set<HexCoordinate> targets = validRangedTargets(kind, *sourceCoord);
    if (targets.empty()) {
        viewModel_.setErrorBanner("No hostile targets in range for " + kindName(kind));
        feedback().perform(FeedbackCue::triggerCombatDefeat);
        return;
    }
    // Taken before the set is moved into the session, because the banner below still needs the
    // number.
    const std::size_t count = targets.size();
    // The session keeps its own source hex, so a later change of selection does not move the point
    // the shot is fired from.
    selection().setActiveRangedTargeting(
        RangedTargetingSession{*sourceCoord, kind, std::max<std::int64_t>(1, committed), std::move(targets)});
    gestures().enterRangedTargeting(*sourceCoord);
    viewModel_.setStatusBanner(kindEmoji(kind) + " Tap a highlighted orange target (" + std::to_string(count) +
                               " in range)");
    feedback().perform(FeedbackCue::triggerPanelDismiss);
    // No engine action has run at this point, so the new targeting state is announced by bumping
    // the version here.
    viewModel_.bumpStateVersion();
}

// Fires the stored session at the given hex and does nothing without one. The session is ended
// before the dispatch, so a refused shot has to be aimed again.
void TileCommandsPart::executeRangedAttack(const HexCoordinate& to) {
    if (!selection().activeRangedTargeting()) return;
    // A copy, because the session is cleared on the next line while its source, kind and HX are
    // needed further down.
    const RangedTargetingSession aim = *selection().activeRangedTargeting();
    selection().setActiveRangedTargeting(std::nullopt);
    // Asked before the dispatch, so the gesture machine is told whether the source could command
    // before this shot was paid for.
    gestures().exitRangedTargeting(viewModel_.canCommandFrom(aim.source));
    const std::string banner = kindEmoji(aim.kind) + " " + kindName(aim.kind) + " struck " + to.description() + "!";
    if (!viewModel_.dispatchOptimisticAction(
            GameAction::LaunchRangedAttack{localID, aim.source, to, aim.kind, aim.committedHX}, banner)) {
        playDefeatFeedback();
        return;
    }
    playRangedFireFeedback(aim.kind);
}

// Without a session this changes nothing and bumps no version, so callers such as
// toggleQuickPourMode can call it unconditionally.
void TileCommandsPart::cancelRangedTargeting() {
    if (!selection().activeRangedTargeting()) return;
    // Read before the session is cleared, since the gesture machine is told afterwards whether
    // this hex can still command.
    const HexCoordinate source = selection().activeRangedTargeting()->source;
    selection().setActiveRangedTargeting(std::nullopt);
    gestures().exitRangedTargeting(viewModel_.canCommandFrom(source));
    viewModel_.bumpStateVersion();
}

// Copies the engine's result into a set, so each target appears once and callers can test a hex
// with count().
std::set<HexCoordinate> TileCommandsPart::validRangedTargets(RangedAttackKind kind, const HexCoordinate& from) {
    const auto targets = engine().validRangedTargets(from, kind, localID);
    return {targets.begin(), targets.end()};
}

// ---- Direct fire -----------------------------------------------------------------------------------------

std::optional<TileCommandsPart::DirectRangedSpec> TileCommandsPart::directRangedSpec(const HexCoordinate& hex) {
    const HexTile tile = engine().tile(hex);
    // Direct fire commits hx - 1, so a tile with 1 HX would have nothing to fire. The improvement
    // is tested here because the switch below dereferences it.
    if (!viewModel_.isOwnTile(tile) || tile.hx < 2 || !tile.improvement) return std::nullopt;
    RangedAttackKind kind{};
    switch (*tile.improvement) {
    case RegionalImprovement::beam:
        // Tiers 1 and 2 fire the plain beam; from tier 3 on the same structure fires the exploding
        // one.
        kind = tile.structureTier >= 3 ? RangedAttackKind::directionalBeamExplode : RangedAttackKind::directionalBeam;
        break;
    case RegionalImprovement::artillery: kind = RangedAttackKind::mortar; break;
    default: return std::nullopt;
    }
    auto targets = validRangedTargets(kind, hex);
    // A weapon with nothing to hit counts as no weapon, so a returned spec has at least one
    // target.
    if (targets.empty()) return std::nullopt;
    return DirectRangedSpec{kind, std::move(targets)};
}

// Reads the source tile again instead of relying on an earlier directRangedSpec, because the QML
// form can call this with any hexes. A tile that is not the player's or has under 2 HX ends the
// call silently.
void TileCommandsPart::executeDirectRangedAttack(const HexCoordinate& from, const HexCoordinate& to,
                                                 RangedAttackKind kind) {
    const HexTile source = engine().tile(from);
    if (!viewModel_.isOwnTile(source) || source.hx < 2) return;
    // One HX is held back: a source with 6 commits 5, and the banner then reads "fired -5 HX".
    const std::int64_t committed = source.hx - 1;
    const std::string banner = kindEmoji(kind) + " " + kindName(kind) + " fired -" + std::to_string(committed) +
                               " HX at " + to.description() + "!";
    if (!viewModel_.dispatchOptimisticAction(GameAction::LaunchRangedAttack{localID, from, to, kind, committed},
                                             banner)) {
        playDefeatFeedback();
        return;
    }
    // Reached only when the dispatch succeeded; after a refused shot the selection and gesture
    // state stay as they were.
    selection().setSelectedCoordinate(from);
    gestures().enterInspecting(from);
    playRangedFireFeedback(kind);
}

void TileCommandsPart::playRangedFireFeedback(RangedAttackKind kind) {
    // Both beam kinds play their sound and haptic at once and are done. The mortar continues
    // below, because its impact sound has to follow after a delay.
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
    // The pointer turns null when this object is destroyed, so a cue that fires late does nothing.
    QPointer<TileCommandsPart> self(this);
    auto timer = scheduler().makeTimer([self] {
        if (self) self->feedback().perform(FeedbackCue::playMortarImpact);
    });
    timer->start(mortarImpactDelaySeconds, false);
    // The list owns the timer and keeps it alive until it fires. Each shot has its own entry, so
    // shots fired in quick succession each get their impact sound.
    pendingImpactCues_.push_back(std::move(timer));
}

// ---- Structures ------------------------------------------------------------------------------------------

void TileCommandsPart::buildImprovementOnSelectedTile(RegionalImprovement improvement) {
    if (!selection().selectedCoordinate()) return;
    viewModel_.performEngineAction(
        GameAction::BuildImprovement{localID, *selection().selectedCoordinate(), improvement},
        "Built " + std::string(rawValue(improvement)) + " (Tier 1)");
}

void TileCommandsPart::demolishStructureOnSelectedTile() {
    if (!selection().selectedCoordinate()) return;
    // Read before the action, because the banner names the structure that the action takes away. A
    // tile without one ends the call.
    const auto improvement = engine().tile(*selection().selectedCoordinate()).improvement;
    if (!improvement) return;
    viewModel_.performEngineAction(GameAction::DemolishStructure{localID, *selection().selectedCoordinate()},
                                   "Demolished " + std::string(rawValue(*improvement)));
}

// ---- Hive pulse and siphon -------------------------------------------------------------------------------

bool TileCommandsPart::canTriggerHivePulse(HivePulseVariant variant, const HexCoordinate& at) {
    const HexTile tile = engine().tile(at);
    // A balance of exactly 0 passes and only a negative one blocks the pulse; the price itself is
    // paid in resources and tested next.
    if (!viewModel_.isOwnTile(tile) || viewModel_.localPlayer().hxBalance < 0) return false;
    if (!engine().resources(localID).canAfford(resourceCost(variant))) return false;
    switch (variant) {
    // A bomb needs more than 2 HX or a structure on the tile: 2 HX on bare ground is refused,
    // while 3 HX, or any structure, is enough.
    case HivePulseVariant::bomb: return tile.hx > 2 || tile.improvement.has_value();
    // A tile holds at most one trap as far as this test goes, so a mine is refused where one
    // already lies.
    case HivePulseVariant::mine: return !tile.trap.has_value();
    case HivePulseVariant::raiseHive:
    case HivePulseVariant::mixed: return true;
    }
    return false;
}

void TileCommandsPart::triggerHivePulse(HivePulseVariant variant) {
    if (!selection().selectedCoordinate()) return;
    const HexCoordinate center = *selection().selectedCoordinate();
    // Drops an aimed shot that was still waiting for its target, so executeRangedAttack finds no
    // session to fire after the pulse.
    selection().setActiveRangedTargeting(std::nullopt);
    viewModel_.performEngineAction(GameAction::TriggerHivePulse{localID, center, variant},
                                   std::string(emoji(variant)) + " " + std::string(displayName(variant)) +
                                       " fired at " + center.description());
}

void TileCommandsPart::setSiphonDirection(const std::string& direction, const std::optional<HexCoordinate>& at) {
    const std::optional<HexCoordinate> tile = at ? at : selection().selectedCoordinate();
    if (!tile) return;
    // The names are compared exactly, so the input is upper-cased first: "ne" becomes "NE". The
    // lambda takes an unsigned char because std::toupper is undefined for negative values.
    std::string upper = direction;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto& directions = HexCoordinate::directions();
    // A name that is not in the direction table ends the call without an action or a banner.
    if (std::none_of(directions.begin(), directions.end(), [&](const auto& d) { return d.name == upper; })) return;
    viewModel_.performEngineAction(GameAction::ActivateSiphon{localID, *tile, upper},
                                   "🩸 Siphon focused toward " + upper);
}

// ---- Settlers and respawn --------------------------------------------------------------------------------

bool TileCommandsPart::canAffordSettler() const {
    // Both currencies must suffice: a balance of 4 fails however many resources there are, and 5
    // is enough only if the resource cost is covered too.
    return viewModel_.localPlayer().hxBalance >= 5 &&
           engine().resources(localID).canAfford(GameWorldEngine::settlerResourceCost());
}

void TileCommandsPart::foundSettlerHubOnSelectedTile() {
    if (!selection().selectedCoordinate()) return;
    const std::string banner =
        "Settled " + std::string(shortName(engine().tile(*selection().selectedCoordinate()).biome));
    viewModel_.performEngineAction(GameAction::FoundSettlerHub{localID, *selection().selectedCoordinate()}, banner);
    // Runs whether or not the action was accepted, since the result of performEngineAction is not
    // looked at here.
    viewModel_.classifyVisibleTilesGeography();
}

bool TileCommandsPart::isPlayerWipedOut() const {
    // Owning no tile is not enough by itself: before the home base is placed a new player owns
    // none either and must not be treated as wiped out.
    return engine().hasPlacedHomeBase() && engine().ownedTileCount(localID) == 0;
}

void TileCommandsPart::executeComebackRespawn(const HexCoordinate& at) {
    viewModel_.performEngineAction(GameAction::ComebackRespawn{localID, at}, "Respawned · +5 HX · 60m shield");
    viewModel_.classifyVisibleTilesGeography();
}

void TileCommandsPart::executeTrapFreeRespawn(const HexCoordinate& at) {
    feedback().perform(FeedbackCue::triggerReinforce);
    try {
        // The engine refuses by throwing a GameEngineError. The early return in the handler then
        // skips everything below, so no success banner, snapshot or sync follows a refusal.
        engine().respawnWipedPlayer(localID, at);
    } catch (const GameEngineError& refusal) {
        viewModel_.setErrorBanner(refusal.description());
        return;
    }
    // Announced before bumpStateVersion below, because TileChangeFeed files under a version what
    // was reported before that bump; a change of everything makes that bump a whole one.
    viewModel_.onWorldChanged(WorldChange::everything());
    viewModel_.setErrorBanner(std::nullopt);
    viewModel_.setStatusBanner("Respawned · +5 HX · 60m shield");
    selection().setSelectedCoordinate(at);
    // The tile is read again after the respawn, so the gesture machine judges its new HX.
    gestures().handleTap(at, engine().tile(at).hx >= 2);
    viewModel_.bumpStateVersion();
    viewModel_.saveWorldSnapshot();
    viewModel_.classifyVisibleTilesGeography();
    viewModel_.multiplayerSync().syncPlacedHomeBaseToServer();
}

// ---- Actionable tiles ------------------------------------------------------------------------------------

bool TileCommandsPart::isTileActionable(const HexCoordinate& hex) {
    // While the home base is being placed no ownership test applies and each hex can be tapped.
    if (viewModel_.isPlacingHomeBase()) return true;
    if (viewModel_.isOwnTile(engine().tile(hex))) return true;
    // The neighbour rule holds only if the selected tile is the player's own; with a wild or rival
    // tile selected the engine's adjacency test decides.
    if (selection().selectedCoordinate() && selection().selectedCoordinate()->distance(hex) == 1 &&
        viewModel_.isOwnTile(engine().tile(*selection().selectedCoordinate())))
        return true;
    return engine().isAdjacentToOwnedTile(hex, localID);
}

// ---- QML forms ------------------------------------------------------------------------------------------------

bool TileCommandsPart::isTileActionable(int q, int r) { return isTileActionable(HexCoordinate{q, r}); }
void TileCommandsPart::beginRangedTargeting(const QString& kind) {
    if (const auto value = fromQmlRawValue<RangedAttackKind>(kind))
        beginRangedTargeting(*value, std::nullopt, std::nullopt);
}
void TileCommandsPart::beginRangedTargeting(const QString& kind, int fromQ, int fromR) {
    if (const auto value = fromQmlRawValue<RangedAttackKind>(kind))
        beginRangedTargeting(*value, HexCoordinate{fromQ, fromR}, std::nullopt);
}
void TileCommandsPart::executeRangedAttack(int q, int r) { executeRangedAttack(HexCoordinate{q, r}); }
QVariantList TileCommandsPart::validRangedTargets(const QString& kind, int fromQ, int fromR) {
    QVariantList list;
    // An unknown kind gives an empty list, which QML cannot tell from a weapon without targets.
    const auto value = fromQmlRawValue<RangedAttackKind>(kind);
    if (!value) return list;
    for (const auto& target : validRangedTargets(*value, HexCoordinate{fromQ, fromR}))
        list.append(toQmlHex(target));
    return list;
}
QVariant TileCommandsPart::directRangedSpec(int q, int r) {
    const auto spec = directRangedSpec(HexCoordinate{q, r});
    // An invalid QVariant means that no weapon can fire from this hex; otherwise QML gets a map
    // with the kind and its targets.
    if (!spec) return {};
    QVariantList targets;
    for (const auto& target : spec->validTargets)
        targets.append(toQmlHex(target));
    QVariantMap map;
    // The raw value is sent, not the display name, so QML can pass it back to
    // executeDirectRangedAttack, which parses raw values.
    map.insert("kind", toQmlText(rawValue(spec->kind)));
    map.insert("validTargets", targets);
    return map;
}
void TileCommandsPart::executeDirectRangedAttack(int fromQ, int fromR, int toQ, int toR, const QString& kind) {
    if (const auto value = fromQmlRawValue<RangedAttackKind>(kind))
        executeDirectRangedAttack(HexCoordinate{fromQ, fromR}, HexCoordinate{toQ, toR}, *value);
}
void TileCommandsPart::buildImprovementOnSelectedTile(const QString& improvement) {
    if (const auto value = fromQmlRawValue<RegionalImprovement>(improvement)) buildImprovementOnSelectedTile(*value);
}
bool TileCommandsPart::canTriggerHivePulse(const QString& variant, int q, int r) {
    const auto value = fromQmlRawValue<HivePulseVariant>(variant);
    // An unknown variant answers false, and the typed check is then not run.
    return value && canTriggerHivePulse(*value, HexCoordinate{q, r});
}
void TileCommandsPart::triggerHivePulse(const QString& variant) {
    if (const auto value = fromQmlRawValue<HivePulseVariant>(variant)) triggerHivePulse(*value);
}
// The direction stays text, as the typed form does the upper-casing and the check against the
// known names. Without a hex it works on the selected tile.
void TileCommandsPart::setSiphonDirection(const QString& direction) {
    setSiphonDirection(direction.toStdString(), std::nullopt);
}
void TileCommandsPart::setSiphonDirection(const QString& direction, int q, int r) {
    setSiphonDirection(direction.toStdString(), HexCoordinate{q, r});
}
void TileCommandsPart::executeComebackRespawn(int q, int r) { executeComebackRespawn(HexCoordinate{q, r}); }
void TileCommandsPart::executeFreshFrontierRespawn(int q, int r) { executeFreshFrontierRespawn(HexCoordinate{q, r}); }
void TileCommandsPart::executeTrapFreeRespawn(int q, int r) { executeTrapFreeRespawn(HexCoordinate{q, r}); }

} // namespace tessavo
