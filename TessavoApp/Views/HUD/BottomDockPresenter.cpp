/*
 * Turns a dock source, a selection part and a walking part into the values and texts the bottom
 * dock shows, and passes its actions back to them. Replacing an input leads to rewire, which
 * listens to all three anew and then tells what moved; later changes reach tell through settled_.
 * The getters accept missing inputs, answering with false, zero, an empty text or a default word.
 */
#include "Views/HUD/BottomDockPresenter.h"

#include "ViewModels/SelectionPart.h"
#include "ViewModels/WalkingPart.h"

namespace tessavo {

namespace {

QString qstr(const std::string& text) { return QString::fromStdString(text); }

} // namespace

BottomDockPresenter::BottomDockPresenter(QObject* parent) : QObject(parent) {}

void BottomDockPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

void BottomDockPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    if (source_) settled_.keep(source_->followBottomDock(&settled_, [this] { settled_.request(); }));
    // A loop over a braced list needs one pointer type, so a signal with other parameters cannot
    // join this list and needs its own listen call.
    for (auto signal : {&SelectionPart::selectedCoordinateChanged, &SelectionPart::selectionContextChanged})
        settled_.listen(selection_.data(), signal);
    for (auto signal : {&WalkingPart::strideChanged, &WalkingPart::isAutoClaimUnderfootEnabledChanged,
                        &WalkingPart::isCameraFollowingStrideChanged})
        settled_.listen(walking_.data(), signal);
    emit inputsChanged();
    tell();
}

void BottomDockPresenter::tell() {
    // nextMoveCount both supplies the held count and reads it: with heldMoveCount_ empty it asks
    // the source, and once filled it returns the stored number, so the button's visibility, text
    // and label agree within one tell.
    told_.tellHolding(heldMoveCount_, [this] { return nextMoveCount(); });
}

hud::DockCase BottomDockPresenter::dockCaseValue() const {
    return hud::dockCase(isPlacingHomeBase(), isStrideActive(),
                         selection_ && selection_->selectedCoordinate().has_value());
}

// Passing data() without a size works because dockCaseName returns whole string literals, which
// end in a zero byte.
QString BottomDockPresenter::dockCase() const { return QString::fromUtf8(hud::dockCaseName(dockCaseValue()).data()); }

bool BottomDockPresenter::isPlacingHomeBase() const { return source_ && source_->isPlacingHomeBase(); }

bool BottomDockPresenter::isStrideActive() const { return walking_ && walking_->isStrideActive(); }

bool BottomDockPresenter::showsNextButton() const {
    return source_ && hud::showsNextMoveButton(nextMoveCount(), isStrideActive(), source_->isQuickPourActive());
}

qint64 BottomDockPresenter::nextMoveCount() const {
    if (heldMoveCount_) return *heldMoveCount_;
    return source_ ? static_cast<qint64>(source_->availableMoveCount()) : 0;
}

QString BottomDockPresenter::nextButtonText() const { return qstr(hud::nextMoveButtonText(nextMoveCount())); }

QString BottomDockPresenter::nextAccessibilityLabel() const {
    return qstr(hud::nextMoveAccessibilityLabel(nextMoveCount()));
}

QString BottomDockPresenter::placementBiomeLabel() const {
    if (!source_) return {};
    return qstr(hud::biomeShortLabel(source_->candidateHomeTilePreview().biome));
}

// Looks for the walk's record, while isStrideActive passes on the walking part's own answer; the
// stride texts follow the record, the dock case the other.
bool BottomDockPresenter::hasActiveStride() const {
    return walking_ && walking_->activeStride().has_value();
}

QString BottomDockPresenter::underfootText() const {
    if (!walking_) return {};
    const auto tile = walking_->underfootTile();
    // A hex without a known tile still gets a line, "Underfoot: Unknown"; a missing walking part
    // leaves the text empty.
    return QStringLiteral("Underfoot: ") + (tile ? qstr(tile->displayTitle()) : QStringLiteral("Unknown"));
}

QString BottomDockPresenter::strideHexesText() const {
    // A missing part and a missing walk fold into one empty optional, so one test covers both; the
    // texts below do the same.
    const auto walk = walking_ ? walking_->activeStride() : std::nullopt;
    return walk ? qstr(hud::strideHexesText(static_cast<std::int64_t>(walk->pathCoordinates.size()))) : QString();
}

QString BottomDockPresenter::strideFoundText() const {
    const auto walk = walking_ ? walking_->activeStride() : std::nullopt;
    return walk ? qstr(hud::strideFoundText(walk->newlyDiscoveredTilesCount)) : QString();
}

QString BottomDockPresenter::strideClaimedText() const {
    const auto walk = walking_ ? walking_->activeStride() : std::nullopt;
    return walk ? qstr(hud::strideClaimedText(walk->tilesClaimedDuringStride)) : QString();
}

QString BottomDockPresenter::strideEarnedText() const {
    const auto walk = walking_ ? walking_->activeStride() : std::nullopt;
    return walk ? qstr(hud::strideEarnedText(walk->hxEarnedDuringStride)) : QString();
}

QString BottomDockPresenter::compactStrideText() const {
    const auto walk = walking_ ? walking_->activeStride() : std::nullopt;
    if (!walk) return {};
    // Both numbers come from the one walk fetched above, so length and earnings belong to the same
    // moment.
    return qstr(hud::compactStrideText(static_cast<std::int64_t>(walk->pathCoordinates.size()),
                                       walk->hxEarnedDuringStride));
}

bool BottomDockPresenter::isCameraFollowing() const {
    return walking_ && walking_->isCameraFollowingStride();
}

QString BottomDockPresenter::cameraToggleTitle() const {
    return isCameraFollowing() ? QStringLiteral("Camera: Locked") : QStringLiteral("Camera: Free");
}

QString BottomDockPresenter::cameraToggleSymbol() const {
    return isCameraFollowing() ? QStringLiteral("video.fill") : QStringLiteral("video.slash");
}

QString BottomDockPresenter::claimLine() const {
    if (!walking_) return QStringLiteral("none");
    const auto tile = walking_->underfootTile();
    // An unknown tile counts as not wild, so with auto-claim off the line is "none" and no claim
    // button is offered.
    const auto line = hud::strideClaimLine(walking_->isAutoClaimUnderfootEnabled(), tile && tile->ownership.isWild());
    return QString::fromUtf8(hud::strideClaimLineName(line).data());
}

bool BottomDockPresenter::canClaimUnderfoot() const {
    return walking_ && walking_->canClaimUnderfootTile();
}

QString BottomDockPresenter::underfootBiomeLabel() const {
    const auto tile = walking_ ? walking_->underfootTile() : std::nullopt;
    return tile ? qstr(hud::biomeShortLabel(tile->biome)) : QString();
}

QStringList BottomDockPresenter::stepLabels() const {
    QStringList labels;
    for (const auto& step : hud::strideSteps) labels << QString::fromUtf8(step.label.data(), qsizetype(step.label.size()));
    return labels;
}

double BottomDockPresenter::dockMaxWidth(bool isLandscape, double containerWidth) const {
    return hud::dockMaxWidth(isLandscape, containerWidth);
}

void BottomDockPresenter::cycleToNextMove() {
    if (source_) source_->cycleToNextAvailableMove();
}

void BottomDockPresenter::confirmHomeBasePlacement() {
    if (source_) source_->confirmHomeBasePlacement();
}

void BottomDockPresenter::endStride() {
    if (walking_) walking_->endStride();
}

void BottomDockPresenter::claimTileUnderfoot() {
    // The button is disabled then; a stray call changes nothing either.
    if (walking_ && walking_->canClaimUnderfootTile()) walking_->claimTileUnderfoot();
}

void BottomDockPresenter::toggleCameraFollowing() {
    if (walking_) walking_->toggleCameraFollowingStride();
}

void BottomDockPresenter::stepStride(int index) {
    if (!walking_ || index < 0) return;
    const auto walk = walking_->activeStride();
    // The table has four steps, so indexes 0 to 3 pass. Without this test strideStepTarget would
    // answer an outside index with the current hex, and the walking part would be asked to step
    // where it stands.
    if (!walk || static_cast<std::size_t>(index) >= hud::strideSteps.size()) return;
    walking_->stepStride(hud::strideStepTarget(walk->currentTile, static_cast<std::size_t>(index)));
}

} // namespace tessavo
