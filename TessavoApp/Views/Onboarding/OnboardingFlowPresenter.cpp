#include "Views/Onboarding/OnboardingFlowPresenter.h"

#include "Models/Onboarding/SafeOriginPicker.h"
#include "ViewModels/GameViewModel.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "ViewModels/QmlValues.h"

#include <algorithm>

namespace tessavo {

namespace {

QVariantList boolList(const std::vector<bool>& values) {
    QVariantList list;
    for (const bool value : values) list.append(value);
    return list;
}

} // namespace

OnboardingFlowPresenter::OnboardingFlowPresenter(QObject* parent) : QObject(parent) {}

void OnboardingFlowPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->onboarding(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    // The summary reads the recorded playstyle.
    if (viewModel) {
        connect(&viewModel->onboarding(), &OnboardingPart::changed, this, &OnboardingFlowPresenter::changed);
        connect(viewModel, &GameViewModel::errorBannerChanged, this, &OnboardingFlowPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

QString OnboardingFlowPresenter::currentPage() const { return toQmlText(firstrun::flowPage(currentStepIndex_)); }

QVariantList OnboardingFlowPresenter::progressSegments() const {
    return boolList(firstrun::litSegments(firstrun::flowStepCount, currentStepIndex_));
}

bool OnboardingFlowPresenter::showsBack() const { return firstrun::flowNavigation(currentStepIndex_).showsBack; }
QString OnboardingFlowPresenter::forwardTitle() const {
    return toQmlText(firstrun::flowNavigation(currentStepIndex_).forwardTitle);
}
QString OnboardingFlowPresenter::forwardSymbol() const {
    return toQmlText(firstrun::flowNavigation(currentStepIndex_).forwardSymbol);
}
QColor OnboardingFlowPresenter::forwardGradientStart() const {
    return firstrun::flowNavigation(currentStepIndex_).gradientStart;
}
QColor OnboardingFlowPresenter::forwardGradientEnd() const {
    return firstrun::flowNavigation(currentStepIndex_).gradientEnd;
}

QVariantList OnboardingFlowPresenter::welcomePillars() const {
    QVariantList list;
    for (const auto& pillar : firstrun::welcomePillars()) {
        list.append(QVariantMap{{"icon", toQmlText(pillar.icon)},
                                {"color", pillar.color},
                                {"title", toQmlText(pillar.title)},
                                {"subtitle", toQmlText(pillar.subtitle)}});
    }
    return list;
}

QVariantList OnboardingFlowPresenter::originCards() const {
    QVariantList list;
    for (const auto& option : originOptions_) {
        list.append(QVariantMap{
            {"id", toQmlText(option.id)},
            {"title", toQmlText(option.title)},
            {"subtitle", toQmlText(option.subtitle)},
            {"iconName", toQmlText(option.iconName)},
            {"recommendedBadge", option.recommendedBadge ? toQmlText(*option.recommendedBadge) : QString()},
            {"isPrivacySafe", option.isPrivacySafe},
            {"accent", firstrun::originAccent(option)},
        });
    }
    return list;
}

QString OnboardingFlowPresenter::selectedOriginID() const {
    return selectedOrigin_ ? toQmlText(selectedOrigin_->id) : QString();
}

QVariantList OnboardingFlowPresenter::summaryRows() const {
    QVariantList list;
    const auto style = viewModel_ ? viewModel_->onboarding().selectedPlaystyle() : std::nullopt;
    for (const auto& row : firstrun::summaryRows(selectedOrigin_, style)) {
        list.append(QVariantMap{
            {"label", toQmlText(row.label)}, {"value", toQmlText(row.value)}, {"systemIcon", toQmlText(row.systemIcon)}});
    }
    return list;
}

QString OnboardingFlowPresenter::errorText() const {
    if (!viewModel_ || !viewModel_->errorBanner()) return {};
    return toQmlText(*viewModel_->errorBanner());
}

void OnboardingFlowPresenter::startPresentation() {
    currentStepIndex_ = 0;
    originOptions_.clear();
    selectedOrigin_.reset();
    emit originCardsChanged();
    emit changed();
}

void OnboardingFlowPresenter::appeared() {
    if (!viewModel_) return;
    if (originOptions_.empty()) {
        originOptions_ = SafeOriginPicker::generateOptions(viewModel_->candidateHomeBaseHex(),
                                                           viewModel_->anchorCoordinate(),
                                                           HexCoordinate::activeScalePreset.load());
        emit originCardsChanged();
    }
    if (!selectedOrigin_ && !originOptions_.empty()) selectedOrigin_ = originOptions_.front();
    emit changed();
}

void OnboardingFlowPresenter::back() {
    if (currentStepIndex_ < 1) return;
    --currentStepIndex_;
    emit changed();
}

void OnboardingFlowPresenter::forward() {
    if (!viewModel_) return;
    if (currentStepIndex_ > 2) {
        finish();
        return;
    }
    if (currentStepIndex_ == 1 && selectedOrigin_) viewModel_->onboarding().selectSafeHomeOrigin(*selectedOrigin_);
    ++currentStepIndex_;
    emit changed();
}

void OnboardingFlowPresenter::finish() {
    if (selectedOrigin_)
        viewModel_->onboarding().confirmSafeOriginPlacement(*selectedOrigin_);
    else
        viewModel_->confirmHomeBasePlacement();
    // A refused placement (another player's hex) leaves placement on, shows its error and keeps the flow open
    // for another choice.
    if (viewModel_->isPlacingHomeBase() || !viewModel_->engine().hasPlacedHomeBase()) return;
    viewModel_->onboarding().setIsShowingFlow(false);
    viewModel_->onboarding().setIsShowingTutorialOverlay(true);
    emit dismissed();
}

void OnboardingFlowPresenter::chooseOrigin(const QString& id) {
    if (!viewModel_) return;
    const auto found = std::find_if(originOptions_.begin(), originOptions_.end(),
                                    [&id](const SafeOriginOption& option) { return toQmlText(option.id) == id; });
    if (found == originOptions_.end()) return;
    selectedOrigin_ = *found;
    emit changed();
    viewModel_->onboarding().selectSafeHomeOrigin(*found);
}

bool OnboardingFlowPresenter::offerToNewPlayer() {
    if (!viewModel_ || viewModel_->onboarding().isShowingFlow()) return false;
    if (!firstrun::offersOnboardingFlow(viewModel_->isPlacingHomeBase(), viewModel_->engine().hasPlacedHomeBase(),
                                        viewModel_->onboarding().state().hasCompletedOnboarding))
        return false;
    viewModel_->onboarding().startOnboardingFlow();
    return true;
}

void OnboardingFlowPresenter::endPresentation() {
    if (viewModel_ && viewModel_->onboarding().isShowingFlow()) viewModel_->onboarding().setIsShowingFlow(false);
}

} // namespace tessavo
