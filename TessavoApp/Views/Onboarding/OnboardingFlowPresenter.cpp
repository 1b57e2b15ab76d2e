/*
 * Drives a first-run flow for a QML screen. It holds a step index, a list of origin options and
 * one chosen origin, and most getters work out their value from these on each read through the
 * firstrun rules. Commands change that state and then call told_.tell(), while the card list is
 * announced by hand with originCardsChanged(). Changes in the world or the onboarding part arrive
 * through settled_, which ends in the same told_.tell(). Call startPresentation() before
 * appeared() for a new run, because appeared() keeps any options and choice it finds.
 */
#include "Views/Onboarding/OnboardingFlowPresenter.h"

#include "Models/Onboarding/SafeOriginPicker.h"
#include "ViewModels/OnboardingPart.h"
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

void OnboardingFlowPresenter::setOnboarding(OnboardingPart* onboarding) {
    // Setting the same part again stops here, so the connections are not rebuilt and QML gets no
    // needless signal.
    if (onboarding == onboarding_) return;
    onboarding_ = onboarding;
    // The summary reads the recorded playstyle.
    rewire();
}

void OnboardingFlowPresenter::setWorld(QObject* world) {
    if (!world_.assign(world)) return;
    rewire();
}

void OnboardingFlowPresenter::rewire() {
    // The old connections go first; otherwise a replaced world or part would go on asking for
    // refreshes here. Either input may be null at this point: a missing world is not observed, and
    // listen() ignores a null sender.
    settled_.forget();
    settled_.follow(world_.object());
    if (auto* world = world_.get())
        settled_.keep(world->observeFirstRunWorld(&settled_, [this] { settled_.request(); }));
    settled_.listen(onboarding_.data(), &OnboardingPart::selectedPlaystyleChanged);
    emit inputsChanged();
    told_.tell();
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
        // QML finds every key on every card: an option without a badge carries an empty string
        // rather than lacking the entry.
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
    // Both the origin and the style may still be unset here; they are passed on as empty
    // optionals, so the rows can be read at any step.
    const auto style = onboarding_ ? onboarding_->selectedPlaystyle() : std::nullopt;
    for (const auto& row : firstrun::summaryRows(selectedOrigin_, style)) {
        list.append(QVariantMap{
            {"label", toQmlText(row.label)}, {"value", toQmlText(row.value)}, {"systemIcon", toQmlText(row.systemIcon)}});
    }
    return list;
}

QString OnboardingFlowPresenter::errorText() const {
    const auto error = world_ ? world_->launchError() : std::nullopt;
    return error ? toQmlText(*error) : QString();
}

void OnboardingFlowPresenter::startPresentation() {
    currentStepIndex_ = 0;
    // Emptying the options is what makes the next appeared() build them again around the candidate
    // of that moment.
    originOptions_.clear();
    selectedOrigin_.reset();
    emit originCardsChanged();
    told_.tell();
}

void OnboardingFlowPresenter::appeared() {
    // Without a world nothing is built, and setWorld() does not make up for it: appeared() has to
    // be called again once the world is set.
    if (!world_) return;
    if (originOptions_.empty()) {
        originOptions_ = SafeOriginPicker::generateOptions(world_->placementCandidate(), world_->placementAnchor(),
                                                           HexCoordinate::activeScalePreset.load());
        emit originCardsChanged();
    }
    // An earlier choice survives a second appearance. The emptiness test matters because front()
    // on an empty vector is undefined, and the choice is made before tell() so that the selected
    // id is announced with it.
    if (!selectedOrigin_ && !originOptions_.empty()) selectedOrigin_ = originOptions_.front();
    told_.tell();
}

void OnboardingFlowPresenter::back() {
    if (currentStepIndex_ < 1) return;
    --currentStepIndex_;
    told_.tell();
}

// Steps run from 0 to 3. From 0, 1 and 2 the index goes up by one; at 3 the test for > 2 holds, so
// finish() runs and the index stays at 3.
void OnboardingFlowPresenter::forward() {
    if (!canAct()) return;
    if (currentStepIndex_ > 2) {
        finish();
        return;
    }
    // The default chosen in appeared() was never passed to the onboarding part, so leaving step 1
    // without tapping a card has to send it here. After a tap this repeats what chooseOrigin()
    // already sent.
    if (currentStepIndex_ == 1 && selectedOrigin_) onboarding_->selectSafeHomeOrigin(*selectedOrigin_);
    ++currentStepIndex_;
    told_.tell();
}

// Reached only from forward() after canAct(), which is why both the part and the world are used
// without a null check. With no chosen origin, the base goes on the world's current candidate.
void OnboardingFlowPresenter::finish() {
    if (selectedOrigin_)
        onboarding_->confirmSafeOriginPlacement(*selectedOrigin_);
    else
        world_->placeBaseOnCandidate();
    // A refused placement (another player's hex) leaves placement on, shows its error and keeps the flow open
    // for another choice.
    if (world_->isPlacingBase() || !world_->hasPlacedHomeBase()) return;
    // The flow's flag is lowered before the tutorial overlay's is raised, and dismissed() comes
    // last, so its handlers find both flags in their final state.
    onboarding_->setIsShowingFlow(false);
    onboarding_->setIsShowingTutorialOverlay(true);
    emit dismissed();
}

void OnboardingFlowPresenter::chooseOrigin(const QString& id) {
    if (!onboarding_) return;
    const auto found = std::find_if(originOptions_.begin(), originOptions_.end(),
                                    [&id](const SafeOriginOption& option) { return toQmlText(option.id) == id; });
    // An id that matches no current option, as when the list is still empty, leaves the choice
    // unchanged.
    if (found == originOptions_.end()) return;
    // The choice is stored and told before the part is called, so a refresh set off by that call
    // already reads the new origin.
    selectedOrigin_ = *found;
    told_.tell();
    onboarding_->selectSafeHomeOrigin(*found);
}

// Returns true only when this call started the flow. A flow already showing is left alone, so
// repeated offers do not restart it.
bool OnboardingFlowPresenter::offerToNewPlayer() {
    if (!canAct() || onboarding_->isShowingFlow()) return false;
    if (!firstrun::offersOnboardingFlow(world_->isPlacingBase(), world_->hasPlacedHomeBase(),
                                        onboarding_->state().hasCompletedOnboarding))
        return false;
    onboarding_->startOnboardingFlow();
    return true;
}

void OnboardingFlowPresenter::endPresentation() {
    // After a completed flow the flag is already down, so this changes nothing then.
    if (onboarding_ && onboarding_->isShowingFlow()) onboarding_->setIsShowingFlow(false);
}

} // namespace tessavo
