#pragma once

#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/SafeOriginOption.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace tessavo {

class GameViewModel;
class OnboardingUIState;

// Onboarding and the tutorial, owned by the game view model: the first-run screens' shared flags, and the
// onboarding progress that the engine keeps with the world. Every change of the progress copies the engine's
// state, changes the copy and writes it back through the engine's setter, which keeps the playstyle mastery in
// step. Everything here is computed at each read; each property is told by its own signal, only when the
// progress it shows differs from what was last told. Main thread only.
class OnboardingPart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The game view model's onboarding part")

    Q_PROPERTY(QObject* ui READ qmlUI CONSTANT)
    Q_PROPERTY(bool isShowingFlow READ isShowingFlow WRITE setIsShowingFlow NOTIFY isShowingFlowChanged)
    Q_PROPERTY(bool isShowingTutorialOverlay READ isShowingTutorialOverlay WRITE setIsShowingTutorialOverlay
                   NOTIFY isShowingTutorialOverlayChanged)
    Q_PROPERTY(QVariantMap state READ qmlState NOTIFY stateChanged)
    Q_PROPERTY(QString selectedPlaystyle READ qmlSelectedPlaystyle NOTIFY selectedPlaystyleChanged)
    Q_PROPERTY(QVariantList activeStarterQuests READ qmlActiveStarterQuests NOTIFY activeStarterQuestsChanged)
    // The step's raw value (1 to 5) and its title; with isTutorialCompleted, all told by the step's signal.
    Q_PROPERTY(int currentTutorialStep READ qmlCurrentTutorialStep NOTIFY currentTutorialStepChanged)
    Q_PROPERTY(QString currentTutorialStepTitle READ qmlCurrentTutorialStepTitle NOTIFY currentTutorialStepChanged)
    Q_PROPERTY(double tutorialProgressFraction READ tutorialProgressFraction NOTIFY tutorialProgressFractionChanged)
    Q_PROPERTY(bool isTutorialCompleted READ isTutorialCompleted NOTIFY currentTutorialStepChanged)
    // Moves with the candidate hex and the grid anchor.
    Q_PROPERTY(QVariantList availableSafeOrigins READ qmlAvailableSafeOrigins NOTIFY availableSafeOriginsChanged)

public:
    // The view model places the home base and saves the world; it outlives the part.
    explicit OnboardingPart(GameViewModel& viewModel, QObject* parent = nullptr);

    OnboardingUIState& ui() const;
    bool isShowingFlow() const;
    void setIsShowingFlow(bool value);
    // Always false: the tutorial overlay is switched off.
    bool isShowingTutorialOverlay() const;
    void setIsShowingTutorialOverlay(bool value);
    const OnboardingState& state() const;
    // The engine's setter (which re-syncs the playstyle mastery), then an announcement.
    void setState(OnboardingState state);
    std::optional<Playstyle> selectedPlaystyle() const { return state().selectedPlaystyle; }
    const std::vector<StarterQuest>& activeStarterQuests() const { return state().starterQuests; }
    TutorialStep currentTutorialStep() const { return state().tutorial.currentStep; }
    double tutorialProgressFraction() const { return state().tutorial.progressFraction(); }
    bool isTutorialCompleted() const { return currentTutorialStep() == TutorialStep::completed; }
    // Built afresh around the candidate hex at every read.
    std::vector<SafeOriginOption> availableSafeOrigins() const;

    Q_INVOKABLE void startOnboardingFlow();
    void selectPlaystyle(Playstyle style);
    // `style` is the playstyle's raw value.
    Q_INVOKABLE void selectPlaystyle(const QString& style);
    void selectSafeHomeOrigin(const SafeOriginOption& option);
    // `option` is one of availableSafeOrigins.
    Q_INVOKABLE void selectSafeHomeOrigin(const QVariant& option);
    // Chooses the origin, places the home base there and, only when the base was placed, completes the
    // tutorial's first step.
    void confirmSafeOriginPlacement(const SafeOriginOption& option);
    Q_INVOKABLE void confirmSafeOriginPlacement(const QVariant& option);
    Q_INVOKABLE void advanceTutorialStep();
    Q_INVOKABLE void skipTutorial();
    void completeTutorialStep(TutorialStep step);
    // `step` is the step's raw value (1 to 5).
    Q_INVOKABLE void completeTutorialStep(int step);
    Q_INVOKABLE void evaluateAndProgressTutorial();
    Q_INVOKABLE void claimStarterQuestReward(const QString& questID);

    // The progress was written here: what moved of it is told, and every reader of the player reads again.
    void announceChange();
    // The world's progress moved (quests, event log, yields...): tells what moved of the onboarding progress
    // since it was last told, nothing when none did.
    void recheckWorldProgress();

signals:
    void isShowingFlowChanged();
    void isShowingTutorialOverlayChanged();
    // Any part of the progress.
    void stateChanged();
    void selectedPlaystyleChanged();
    void activeStarterQuestsChanged();
    void currentTutorialStepChanged();
    void tutorialProgressFractionChanged();
    void availableSafeOriginsChanged();

private:
    // Copy, change, write back.
    void modifyState(const std::function<void(OnboardingState&)>& change);
    void handleTutorialProgressionChange();
    QObject* qmlUI() const;
    QVariantMap qmlState() const;
    QString qmlSelectedPlaystyle() const;
    QVariantList qmlActiveStarterQuests() const;
    int qmlCurrentTutorialStep() const;
    QString qmlCurrentTutorialStepTitle() const;
    QVariantList qmlAvailableSafeOrigins() const;

    GameViewModel& viewModel_;
    // The progress as last told; none before the first tell, which tells everything.
    std::optional<OnboardingState> told_;
};

} // namespace tessavo
