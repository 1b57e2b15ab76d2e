/*
 * Keeps the first-run flags and the chosen origin in one shared object. A setter returns early
 * when nothing differs, so a signal means a real change; it stores before emitting, so a slot
 * reading back gets the new value.
 */
#include "ViewModels/OnboardingUIState.h"

#include "ViewModels/QmlValues.h"

namespace tessavo {

OnboardingUIState& OnboardingUIState::shared() {
    // The static is a plain pointer, so no destructor runs at exit.
    static auto* instance = new OnboardingUIState;
    return *instance;
}

void OnboardingUIState::setIsShowingFlow(bool value) {
    if (value == isShowingFlow_) return;
    isShowingFlow_ = value;
    emit isShowingFlowChanged();
}

void OnboardingUIState::setIsShowingTutorialOverlay(bool value) {
    if (value == isShowingTutorialOverlay_) return;
    isShowingTutorialOverlay_ = value;
    emit isShowingTutorialOverlayChanged();
}

void OnboardingUIState::setSelectedOrigin(std::optional<SafeOriginOption> origin) {
    if (origin == selectedOrigin_) return;
    selectedOrigin_ = std::move(origin);
    emit selectedOriginChanged();
}

QVariant OnboardingUIState::qmlSelectedOrigin() const {
    if (!selectedOrigin_) return {};
    // Json gives QML its keyed form.
    return toQmlValue(Json(*selectedOrigin_));
}

void OnboardingUIState::setHasAcknowledgedCompletion(bool value) {
    if (value == hasAcknowledgedCompletion_) return;
    hasAcknowledgedCompletion_ = value;
    emit hasAcknowledgedCompletionChanged();
}

} // namespace tessavo
