#include "Views/Onboarding/TutorialOverlayPresenter.h"

#include "ViewModels/GameViewModel.h"
#include "ViewModels/OnboardingUIState.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

namespace {

firstrun::TutorialCard cardOf(const GameViewModel* viewModel) {
    return firstrun::tutorialCard(viewModel ? viewModel->onboarding().currentTutorialStep() : TutorialStep::claimHub);
}

} // namespace

TutorialOverlayPresenter::TutorialOverlayPresenter(QObject* parent) : QObject(parent) {}

void TutorialOverlayPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->onboarding(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    if (viewModel) {
        connect(&viewModel->onboarding(), &OnboardingPart::changed, this, &TutorialOverlayPresenter::changed);
        connect(viewModel, &GameViewModel::stateVersionChanged, this, &TutorialOverlayPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

bool TutorialOverlayPresenter::showsGraduation() const { return cardOf(viewModel_).isGraduation; }
QString TutorialOverlayPresenter::stepBadgeText() const { return toQmlText(cardOf(viewModel_).badgeText); }
QString TutorialOverlayPresenter::stepSymbol() const { return toQmlText(cardOf(viewModel_).systemIcon); }
QString TutorialOverlayPresenter::stepTitle() const { return toQmlText(cardOf(viewModel_).title); }
QString TutorialOverlayPresenter::objective() const { return toQmlText(cardOf(viewModel_).objective); }
QString TutorialOverlayPresenter::hint() const { return toQmlText(cardOf(viewModel_).hint); }

QVariantList TutorialOverlayPresenter::progressSegments() const {
    QVariantList list;
    for (const bool lit : cardOf(viewModel_).segments) list.append(lit);
    return list;
}

void TutorialOverlayPresenter::nextStep() {
    if (viewModel_) viewModel_->onboarding().advanceTutorialStep();
}

void TutorialOverlayPresenter::skip() {
    if (viewModel_) viewModel_->onboarding().skipTutorial();
}

void TutorialOverlayPresenter::enterSandbox() {
    if (!viewModel_) return;
    viewModel_->onboarding().ui().setIsShowingTutorialOverlay(false);
    emit viewModel_->onboarding().changed();
}

} // namespace tessavo
