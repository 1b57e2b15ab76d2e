/*
 * Presents the current tutorial step as the figures of one card. A change of the world or the step
 * reaches settled_, which calls tell() to announce the figures that differ. The user's commands
 * write only to the onboarding part, and the display follows from its signals.
 */
#include "Views/Onboarding/TutorialOverlayPresenter.h"

#include "ViewModels/OnboardingPart.h"
#include "ViewModels/OnboardingUIState.h"
#include "ViewModels/QmlValues.h"

namespace tessavo {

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
    // Connections to the previous inputs are dropped before new ones are made, so a replaced world
    // or part can no longer redraw the card.
    settled_.forget();
    settled_.follow(world_.object());
    if (auto* world = world_.get())
        settled_.keep(world->observeFirstRunWorld(&settled_, [this] { settled_.request(); }));
    settled_.listen(onboarding_.data(), &OnboardingPart::currentTutorialStepChanged);
    emit inputsChanged();
    tell();
}

firstrun::TutorialCard TutorialOverlayPresenter::freshCard() const {
    // Without an onboarding part the card is that of claimHub, so the getters have something to
    // show before the inputs are set.
    return firstrun::tutorialCard(onboarding_ ? onboarding_->currentTutorialStep() : TutorialStep::claimHub);
}

// While held_ is filled, every getter reads that one card; at other times each call builds a new
// one from the present step.
firstrun::TutorialCard TutorialOverlayPresenter::card() const { return held_ ? *held_ : freshCard(); }

void TutorialOverlayPresenter::tell() {
    told_.tellHolding(held_, [this] { return freshCard(); });
}

bool TutorialOverlayPresenter::showsGraduation() const { return card().isGraduation; }
QString TutorialOverlayPresenter::stepBadgeText() const { return toQmlText(card().badgeText); }
QString TutorialOverlayPresenter::stepSymbol() const { return toQmlText(card().systemIcon); }
QString TutorialOverlayPresenter::stepTitle() const { return toQmlText(card().title); }
QString TutorialOverlayPresenter::objective() const { return toQmlText(card().objective); }
QString TutorialOverlayPresenter::hint() const { return toQmlText(card().hint); }

QVariantList TutorialOverlayPresenter::progressSegments() const {
    QVariantList list;
    for (const bool lit : card().segments) list.append(lit);
    return list;
}

void TutorialOverlayPresenter::nextStep() {
    // No tell() is needed here: the part's currentTutorialStepChanged signal, connected in
    // rewire(), brings the redraw.
    if (onboarding_) onboarding_->advanceTutorialStep();
}

void TutorialOverlayPresenter::skip() {
    if (onboarding_) onboarding_->skipTutorial();
}

void TutorialOverlayPresenter::enterSandbox() {
    if (!onboarding_) return;
    onboarding_->setIsShowingTutorialOverlay(false);
}

} // namespace tessavo
