#pragma once

#include "Models/Onboarding/SafeOriginOption.h"

#include <QObject>
#include <QVariant>

#include <optional>

namespace tessavo {

// The flags the first-run screens share; never saved. One instance for the process.
class OnboardingUIState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isShowingFlow READ isShowingFlow WRITE setIsShowingFlow NOTIFY isShowingFlowChanged)
    Q_PROPERTY(bool isShowingTutorialOverlay READ isShowingTutorialOverlay WRITE setIsShowingTutorialOverlay
                   NOTIFY isShowingTutorialOverlayChanged)
    // The keyed form of the origin, null without one.
    Q_PROPERTY(QVariant selectedOrigin READ qmlSelectedOrigin NOTIFY selectedOriginChanged)
    Q_PROPERTY(bool hasAcknowledgedCompletion READ hasAcknowledgedCompletion WRITE setHasAcknowledgedCompletion
                   NOTIFY hasAcknowledgedCompletionChanged)

public:
    // The tutorial overlay stays off whatever the flag says.
    static constexpr bool isTutorialOverlayEnabled = false;

    explicit OnboardingUIState(QObject* parent = nullptr) : QObject(parent) {}

    // Made on first use, never released.
    static OnboardingUIState& shared();

    bool isShowingFlow() const { return isShowingFlow_; }
    void setIsShowingFlow(bool value);
    bool isShowingTutorialOverlay() const { return isShowingTutorialOverlay_; }
    void setIsShowingTutorialOverlay(bool value);
    const std::optional<SafeOriginOption>& selectedOrigin() const { return selectedOrigin_; }
    void setSelectedOrigin(std::optional<SafeOriginOption> origin);
    QVariant qmlSelectedOrigin() const;
    bool hasAcknowledgedCompletion() const { return hasAcknowledgedCompletion_; }
    void setHasAcknowledgedCompletion(bool value);

signals:
    void isShowingFlowChanged();
    void isShowingTutorialOverlayChanged();
    void selectedOriginChanged();
    void hasAcknowledgedCompletionChanged();

private:
    bool isShowingFlow_ = false;
    bool isShowingTutorialOverlay_ = false;
    std::optional<SafeOriginOption> selectedOrigin_;
    bool hasAcknowledgedCompletion_ = false;
};

} // namespace tessavo
