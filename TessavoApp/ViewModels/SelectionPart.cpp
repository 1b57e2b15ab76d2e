// The selection: its state, the queries on it, and the commands that select.

#include "ViewModels/SelectionPart.h"

#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

namespace {

// These strings reach the screens as the "kind" entry of qmlAvailableTacticalMoves, so changing
// one breaks each QML comparison against it.
const char* kindName(GameViewModel::TacticalMove::Kind kind) {
    using Kind = GameViewModel::TacticalMove::Kind;
    // Without a default label, a compiler that checks enum switches can report a kind added later.
    // A value outside the three falls through to the empty string.
    switch (kind) {
    case Kind::expandWild: return "expandWild";
    case Kind::attackRival: return "attackRival";
    case Kind::transferSupply: return "transferSupply";
    }
    return "";
}

} // namespace

// Chains signals to signals, so that the derived properties, which share selectionContextChanged
// as their notifier, are read again after a change on either side. A command that changes both the
// hex and the attack source therefore emits it twice.
SelectionPart::SelectionPart(GameViewModel& viewModel, QObject* parent) : QObject(parent), viewModel_(viewModel) {
    for (auto signal : {&SelectionPart::selectedCoordinateChanged, &SelectionPart::selectedAttackSourceChanged})
        connect(this, signal, this, &SelectionPart::selectionContextChanged);
    // The world's side: the selection may stay put while the tile under it, the player's tiles or
    // the placing phase change.
    for (auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged,
                        &GameViewModel::isPlacingHomeBaseChanged})
        connect(&viewModel, signal, this, &SelectionPart::selectionContextChanged);
}

// ---- State ----------------------------------------------------------------------------------------------------

void SelectionPart::setSelectedCoordinate(const std::optional<HexCoordinate>& value) {
    // The signal depends on assignIfChanged reporting a change. The other setters follow the same
    // pattern, except setActiveRangedTargeting.
    if (assignIfChanged(selectedCoordinate_, value)) emit selectedCoordinateChanged();
}

void SelectionPart::setSelectedAttackSource(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(selectedAttackSource_, value)) emit selectedAttackSourceChanged();
}

void SelectionPart::setCommittedHXForAttack(std::int64_t value) {
    if (assignIfChanged(committedHXForAttack_, value)) emit committedHXForAttackChanged();
}

void SelectionPart::setActiveDragSourceHex(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(activeDragSourceHex_, value)) emit activeDragSourceHexChanged();
}

void SelectionPart::setActiveDragTargetHex(const std::optional<HexCoordinate>& value) {
    if (assignIfChanged(activeDragTargetHex_, value)) emit activeDragTargetHexChanged();
}

void SelectionPart::setActiveDragCurrentPoint(QPointF value) {
    if (assignIfChanged(activeDragCurrentPoint_, value)) emit activeDragCurrentPointChanged();
}

void SelectionPart::setActiveRangedTargeting(std::optional<RangedTargetingSession> value) {
    // Stored before both notifications, so whoever reacts to either one already reads the new
    // session. No comparison is made: clearing an empty session still bumps the state version.
    activeRangedTargeting_ = std::move(value);
    emit activeRangedTargetingChanged();
    viewModel_.bumpStateVersion();
}

void SelectionPart::setCurrentNextMoveIndex(std::int64_t value) {
    if (assignIfChanged(currentNextMoveIndex_, value)) emit currentNextMoveIndexChanged();
}

// ---- Queries --------------------------------------------------------------------------------------------------

std::optional<HexTile> SelectionPart::selectedTile() {
    // Empty only when nothing is selected; otherwise the tile is asked of the engine at each call
    // and never cached here.
    if (!selectedCoordinate_) return std::nullopt;
    return viewModel_.engine().tile(*selectedCoordinate_);
}

std::vector<HexTile> SelectionPart::adjacentOwnedSourcesForSelectedTarget() const {
    if (!selectedCoordinate_) return {};
    // The order of this list matters: activeAttackSourceForSelectedTarget falls back to its first
    // element.
    return viewModel_.engine().adjacentOwnedTiles(GameWorldEngine::localPlayerID, *selectedCoordinate_);
}

std::optional<HexTile> SelectionPart::activeAttackSourceForSelectedTarget() const {
    auto candidates = adjacentOwnedSourcesForSelectedTarget();
    if (candidates.empty()) return std::nullopt;
    // A chosen source that is no longer a neighbour is passed over, not erased. With (2,0) chosen
    // and the selection moved to (5,0), the distance is 3, so it is not among the candidates and
    // the front one is returned; selectedAttackSource_ keeps (2,0).
    if (selectedAttackSource_) {
        for (auto& candidate : candidates)
            if (candidate.coordinate == *selectedAttackSource_) return std::move(candidate);
    }
    return std::move(candidates.front());
}

bool SelectionPart::canClaimSelectedTile() {
    if (!selectedCoordinate_) return false;
    auto& engine = viewModel_.engine();
    // Only wild tiles can be claimed, so an owned one is turned down before any source is looked
    // up.
    if (!engine.tile(*selectedCoordinate_).ownership.isWild()) return false;
    std::optional<HexCoordinate> source;
    // With no own neighbour the source stays empty, and the engine gives the answer for that case
    // as well.
    if (const auto active = activeAttackSourceForSelectedTarget()) source = active->coordinate;
    return engine.canPlayerCaptureFromAdjacentTile(GameWorldEngine::localPlayerID, *selectedCoordinate_, source);
}

bool SelectionPart::isAdjacentToSelected(const HexCoordinate& hex) const {
    // While placing, the candidate base replaces the selection even if a hex is still selected.
    // The explicit optional gives both branches one type.
    const std::optional<HexCoordinate> reference = viewModel_.isPlacingHomeBase()
                                                       ? std::optional<HexCoordinate>(viewModel_.candidateHomeBaseHex())
                                                       : selectedCoordinate_;
    // Exactly one step: from (0,0), hex (1,0) passes, (2,0) does not, and neither does the
    // reference itself at distance 0.
    return reference && reference->distance(hex) == 1;
}

bool SelectionPart::isActiveAttackSource(const HexCoordinate& hex) {
    // An own tile can have own neighbours too, but it is no attack target, so none of them is
    // marked as a source.
    if (!selectedCoordinate_ || viewModel_.isOwnTile(viewModel_.engine().tile(*selectedCoordinate_))) return false;
    const auto source = activeAttackSourceForSelectedTarget();
    return source && source->coordinate == hex;
}

// ---- Commands -------------------------------------------------------------------------------------------------

void SelectionPart::selectTile(const HexCoordinate& hex) {
    // The selection moves first, so canCommandFrom, the state machine and the listeners they reach
    // already see the new hex.
    setSelectedCoordinate(hex);
    viewModel_.interactionStateMachine().handleTap(hex, viewModel_.canCommandFrom(hex));
    announceSelection(hex);
}

void SelectionPart::peekTile(const HexCoordinate& hex) {
    if (viewModel_.isPlacingHomeBase()) return;
    auto& gestures = viewModel_.interactionStateMachine();
    // A running pour ends before the selection moves, and its cadence is reset along with it.
    if (gestures.isQuickPourActive()) {
        viewModel_.tileCommands().resetPourCadence();
        gestures.exitQuickPour();
    }
    setSelectedCoordinate(hex);
    gestures.enterInspecting(hex);
    announceSelection(hex);
}

void SelectionPart::announceSelection(const HexCoordinate& hex) {
    viewModel_.setErrorBanner(std::nullopt);
    viewModel_.setStatusBanner(std::nullopt);
    viewModel_.feedback().perform(FeedbackCue::playTileSelect);
    viewModel_.feedback().perform(FeedbackCue::triggerPanelDismiss);
    // The strongest own neighbour becomes the default attack source; without one both stay as they were.
    const auto sources = viewModel_.engine().adjacentOwnedTiles(GameWorldEngine::localPlayerID, hex);
    if (sources.empty()) return;
    setSelectedAttackSource(sources.front().coordinate);
    // Commits all but one HX of the source, with a floor of one: 12 gives 11, while 1 would give 0
    // and is raised to 1.
    setCommittedHXForAttack(std::max<std::int64_t>(1, sources.front().hx - 1));
}

// The attack source, its committed HX and the drag point are kept. Without a selected hex the
// source queries come back empty, so the kept source has no effect on them.
void SelectionPart::clearSelection() {
    setSelectedCoordinate(std::nullopt);
    setActiveRangedTargeting(std::nullopt);
    setActiveDragSourceHex(std::nullopt);
    setActiveDragTargetHex(std::nullopt);
    viewModel_.interactionStateMachine().resetToIdle();
    viewModel_.setErrorBanner(std::nullopt);
}

void SelectionPart::chooseAttackSource(const HexCoordinate& hex) {
    setSelectedAttackSource(hex);
    // The hex is stored unchecked and then resolved. If it is not an own neighbour of the
    // selection, the amount is worked out from the strongest neighbour instead: with 8 HX there, 7
    // are committed.
    const auto source = activeAttackSourceForSelectedTarget();
    if (!source || !selectedCoordinate_) return;
    setCommittedHXForAttack(viewModel_.isOwnTile(*source) ? std::max<std::int64_t>(1, source->hx - 1) : 1);
}

void SelectionPart::selectTile(int q, int r) { selectTile(HexCoordinate{q, r}); }
void SelectionPart::peekTile(int q, int r) { peekTile(HexCoordinate{q, r}); }
bool SelectionPart::isAdjacentToSelected(int q, int r) const { return isAdjacentToSelected(HexCoordinate{q, r}); }
bool SelectionPart::isActiveAttackSource(int q, int r) { return isActiveAttackSource(HexCoordinate{q, r}); }
void SelectionPart::chooseAttackSource(int q, int r) { chooseAttackSource(HexCoordinate{q, r}); }

// ---- QML forms ------------------------------------------------------------------------------------------------

QVariant SelectionPart::qmlSelectedCoordinate() const { return toQmlHex(selectedCoordinate_); }
QVariant SelectionPart::qmlSelectedAttackSource() const { return toQmlHex(selectedAttackSource_); }
QVariant SelectionPart::qmlActiveDragSourceHex() const { return toQmlHex(activeDragSourceHex_); }
QVariant SelectionPart::qmlActiveDragTargetHex() const { return toQmlHex(activeDragTargetHex_); }

QVariant SelectionPart::qmlActiveRangedTargeting() const {
    // An invalid QVariant arrives in QML as undefined, which lets a screen test for an aimed shot.
    if (!activeRangedTargeting_) return {};
    QVariantList targets;
    for (const auto& target : activeRangedTargeting_->validTargets) targets.append(toQmlHex(target));
    const auto kind = rawValue(activeRangedTargeting_->kind);
    // The keys are the contract with the screens, which get a snapshot: editing the map does not
    // change the session.
    return QVariantMap{{QStringLiteral("source"), toQmlHex(activeRangedTargeting_->source)},
                       {QStringLiteral("kind"), QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size()))},
                       {QStringLiteral("committedHX"), QVariant::fromValue(activeRangedTargeting_->committedHX)},
                       {QStringLiteral("validTargets"), targets}};
}

QVariant SelectionPart::qmlSelectedTile() {
    const auto tile = selectedTile();
    if (!tile) return {};
    // Passes through the tile's JSON form, so the screens see its JSON keys, not the C++ member
    // names.
    return toQmlValue(Json(*tile));
}

QVariant SelectionPart::qmlActiveAttackSourceForSelectedTarget() const {
    const auto source = activeAttackSourceForSelectedTarget();
    if (!source) return {};
    return toQmlHex(source->coordinate);
}

QVariantList SelectionPart::qmlAdjacentOwnedSourcesForSelectedTarget() const {
    return toQmlList(adjacentOwnedSourcesForSelectedTarget());
}

// This and the next two forward to the view model but are announced by selectionContextChanged, so
// bindings read them again only when that fires.
bool SelectionPart::qmlCanAffordSettler() const { return viewModel_.tileCommands().canAffordSettler(); }
bool SelectionPart::qmlIsPlayerWipedOut() const { return viewModel_.tileCommands().isPlayerWipedOut(); }
bool SelectionPart::qmlHasAvailableMoves() const { return viewModel_.hasAvailableMoves(); }

QVariantList SelectionPart::qmlAvailableTacticalMoves() const {
    QVariantList list;
    // Entries keep the view model's order, so a position in this list matches the same position
    // there.
    for (const auto& move : viewModel_.availableTacticalMoves()) {
        QVariantMap entry;
        entry.insert("kind", QString::fromLatin1(kindName(move.kind)));
        entry.insert("target", toQmlHex(move.target));
        entry.insert("source", toQmlHex(move.source));
        list.append(entry);
    }
    return list;
}

} // namespace tessavo
