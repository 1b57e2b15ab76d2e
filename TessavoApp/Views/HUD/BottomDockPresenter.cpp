#include "Views/HUD/BottomDockPresenter.h"

#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameViewModel.h"

namespace tessavo {

namespace {

QString qstr(const std::string& text) { return QString::fromStdString(text); }

} // namespace

BottomDockPresenter::BottomDockPresenter(QObject* parent) : QObject(parent) {}

void BottomDockPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->selection(), nullptr, &settled_, nullptr);
        disconnect(&viewModel_->interactionStateMachine(), nullptr, this, nullptr);
        disconnect(&viewModel_->walking(), nullptr, &settled_, nullptr);
    }
    viewModel_ = viewModel;
    settled_.setViewModel(viewModel);
    if (viewModel) {
        for (auto signal : {&SelectionPart::selectedCoordinateChanged, &SelectionPart::selectionContextChanged})
            connect(&viewModel->selection(), signal, &settled_, &PresenterRefresh::request);
        for (auto signal : {&GameViewModel::isPlacingHomeBaseChanged, &GameViewModel::stateVersionChanged,
                            &GameViewModel::localPlayerChanged, &GameViewModel::candidateHomeTilePreviewChanged}) {
            connect(viewModel, signal, &settled_, &PresenterRefresh::request);
        }
        for (auto signal : {&WalkingPart::strideChanged, &WalkingPart::isAutoClaimUnderfootEnabledChanged,
                            &WalkingPart::isCameraFollowingStrideChanged})
            connect(&viewModel->walking(), signal, &settled_, &PresenterRefresh::request);
        connect(&viewModel->interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, &settled_,
                &PresenterRefresh::request);
    }
    emit viewModelChanged();
    emit changed();
}

hud::DockCase BottomDockPresenter::dockCaseValue() const {
    if (!viewModel_) return hud::DockCase::empty;
    return hud::dockCase(viewModel_->isPlacingHomeBase(), viewModel_->walking().isStrideActive(),
                         viewModel_->selection().selectedCoordinate().has_value());
}

QString BottomDockPresenter::dockCase() const { return QString::fromUtf8(hud::dockCaseName(dockCaseValue()).data()); }

bool BottomDockPresenter::isPlacingHomeBase() const { return viewModel_ && viewModel_->isPlacingHomeBase(); }

bool BottomDockPresenter::isStrideActive() const { return viewModel_ && viewModel_->walking().isStrideActive(); }

bool BottomDockPresenter::showsNextButton() const {
    return viewModel_ && hud::showsNextMoveButton(nextMoveCount(), viewModel_->walking().isStrideActive(),
                                                  viewModel_->interactionStateMachine().isQuickPourActive());
}

qint64 BottomDockPresenter::nextMoveCount() const {
    return viewModel_ ? static_cast<qint64>(viewModel_->availableMoveCount()) : 0;
}

QString BottomDockPresenter::nextButtonText() const { return qstr(hud::nextMoveButtonText(nextMoveCount())); }

QString BottomDockPresenter::nextAccessibilityLabel() const {
    return qstr(hud::nextMoveAccessibilityLabel(nextMoveCount()));
}

QString BottomDockPresenter::placementBiomeLabel() const {
    if (!viewModel_) return {};
    return qstr(hud::biomeShortLabel(viewModel_->candidateHomeTilePreview().biome));
}

bool BottomDockPresenter::hasActiveStride() const {
    return viewModel_ && viewModel_->walking().activeStride().has_value();
}

QString BottomDockPresenter::underfootText() const {
    if (!viewModel_) return {};
    const auto tile = viewModel_->walking().underfootTile();
    return QStringLiteral("Underfoot: ") + (tile ? qstr(tile->displayTitle()) : QStringLiteral("Unknown"));
}

QString BottomDockPresenter::strideHexesText() const {
    const auto walk = viewModel_ ? viewModel_->walking().activeStride() : std::nullopt;
    return walk ? qstr(hud::strideHexesText(static_cast<std::int64_t>(walk->pathCoordinates.size()))) : QString();
}

QString BottomDockPresenter::strideFoundText() const {
    const auto walk = viewModel_ ? viewModel_->walking().activeStride() : std::nullopt;
    return walk ? qstr(hud::strideFoundText(walk->newlyDiscoveredTilesCount)) : QString();
}

QString BottomDockPresenter::strideClaimedText() const {
    const auto walk = viewModel_ ? viewModel_->walking().activeStride() : std::nullopt;
    return walk ? qstr(hud::strideClaimedText(walk->tilesClaimedDuringStride)) : QString();
}

QString BottomDockPresenter::strideEarnedText() const {
    const auto walk = viewModel_ ? viewModel_->walking().activeStride() : std::nullopt;
    return walk ? qstr(hud::strideEarnedText(walk->hxEarnedDuringStride)) : QString();
}

QString BottomDockPresenter::compactStrideText() const {
    const auto walk = viewModel_ ? viewModel_->walking().activeStride() : std::nullopt;
    if (!walk) return {};
    return qstr(hud::compactStrideText(static_cast<std::int64_t>(walk->pathCoordinates.size()),
                                       walk->hxEarnedDuringStride));
}

bool BottomDockPresenter::isCameraFollowing() const {
    return viewModel_ && viewModel_->walking().isCameraFollowingStride();
}

QString BottomDockPresenter::cameraToggleTitle() const {
    return isCameraFollowing() ? QStringLiteral("Camera: Locked") : QStringLiteral("Camera: Free");
}

QString BottomDockPresenter::cameraToggleSymbol() const {
    return isCameraFollowing() ? QStringLiteral("video.fill") : QStringLiteral("video.slash");
}

QString BottomDockPresenter::claimLine() const {
    if (!viewModel_) return QStringLiteral("none");
    const WalkingPart& walking = viewModel_->walking();
    const auto tile = walking.underfootTile();
    const auto line = hud::strideClaimLine(walking.isAutoClaimUnderfootEnabled(), tile && tile->ownership.isWild());
    return QString::fromUtf8(hud::strideClaimLineName(line).data());
}

bool BottomDockPresenter::canClaimUnderfoot() const {
    return viewModel_ && viewModel_->walking().canClaimUnderfootTile();
}

QString BottomDockPresenter::underfootBiomeLabel() const {
    const auto tile = viewModel_ ? viewModel_->walking().underfootTile() : std::nullopt;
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
    if (viewModel_) viewModel_->cycleToNextAvailableMove();
}

void BottomDockPresenter::confirmHomeBasePlacement() {
    if (viewModel_) viewModel_->confirmHomeBasePlacement();
}

void BottomDockPresenter::endStride() {
    if (viewModel_) viewModel_->walking().endStride();
}

void BottomDockPresenter::claimTileUnderfoot() {
    // The button is disabled then; a stray call changes nothing either.
    if (viewModel_ && viewModel_->walking().canClaimUnderfootTile()) viewModel_->walking().claimTileUnderfoot();
}

void BottomDockPresenter::toggleCameraFollowing() {
    if (viewModel_) viewModel_->walking().toggleCameraFollowingStride();
}

void BottomDockPresenter::stepStride(int index) {
    if (!viewModel_ || index < 0) return;
    const auto walk = viewModel_->walking().activeStride();
    if (!walk || static_cast<std::size_t>(index) >= hud::strideSteps.size()) return;
    viewModel_->walking().stepStride(hud::strideStepTarget(walk->currentTile, static_cast<std::size_t>(index)));
}

} // namespace tessavo
