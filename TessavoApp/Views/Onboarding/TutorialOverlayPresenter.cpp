#include "Views/Onboarding/TutorialOverlayPresenter.h"

#include "ViewModels/OnboardingPart.h"
#include "ViewModels/OnboardingUIState.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

namespace {

firstrun::TutorialCard cardOf(const OnboardingPart* onboarding) {
    return firstrun::tutorialCard(onboarding ? onboarding->currentTutorialStep() : TutorialStep::claimHub);
}

} // namespace

TutorialOverlayPresenter::TutorialOverlayPresenter(QObject* parent) : QObject(parent) {}

void TutorialOverlayPresenter::setOnboarding(OnboardingPart* onboarding) {
    if (onboarding == onboarding_) return;
    onboarding_ = onboarding;
    rewire();
}

void TutorialOverlayPresenter::setWorld(QObject* world) {
    if (!world_.assign(world)) return;
    rewire();
}

// The step is the world's: a change of it (a reset, a pull) redraws the card too.
void TutorialOverlayPresenter::rewire() {
    settled_.forget();
    settled_.follow(world_.object());
    if (auto* world = world_.get())
        settled_.keep(world->observeFirstRunWorld(&settled_, [this] { settled_.request(); }));
    settled_.listen(onboarding_.data(), &OnboardingPart::changed);
    emit inputsChanged();
    emit changed();
}

bool TutorialOverlayPresenter::showsGraduation() const { return cardOf(onboarding_).isGraduation; }
QString TutorialOverlayPresenter::stepBadgeText() const { return toQmlText(cardOf(onboarding_).badgeText); }
QString TutorialOverlayPresenter::stepSymbol() const { return toQmlText(cardOf(onboarding_).systemIcon); }
QString TutorialOverlayPresenter::stepTitle() const { return toQmlText(cardOf(onboarding_).title); }
QString TutorialOverlayPresenter::objective() const { return toQmlText(cardOf(onboarding_).objective); }
QString TutorialOverlayPresenter::hint() const { return toQmlText(cardOf(onboarding_).hint); }

QVariantList TutorialOverlayPresenter::progressSegments() const {
    QVariantList list;
    for (const bool lit : cardOf(onboarding_).segments) list.append(lit);
    return list;
}

void TutorialOverlayPresenter::nextStep() {
    if (onboarding_) onboarding_->advanceTutorialStep();
}

void TutorialOverlayPresenter::skip() {
    if (onboarding_) onboarding_->skipTutorial();
}

void TutorialOverlayPresenter::enterSandbox() {
    if (!onboarding_) return;
    onboarding_->ui().setIsShowingTutorialOverlay(false);
    emit onboarding_->changed();
}

} // namespace tessavo
