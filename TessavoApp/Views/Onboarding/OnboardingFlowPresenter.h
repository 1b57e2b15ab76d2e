#pragma once

#include "Models/Onboarding/SafeOriginOption.h"
#include "ViewModels/FirstRunWorld.h"
#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tessavo {

class OnboardingPart;

// The first-run flow's own state for one presentation: the step on screen and the home-base origin chosen
// in it, with the origin options built once, around the candidate hex and the grid anchor of the moment the
// flow appeared. A card tap only picks one of those options: the onboarding part moves the candidate to it, but the
// options are not built again around the moved candidate (which would let repeated taps walk the base away,
// or land on the player's own location while a card claims an offset). Each figure is told by its own signal, only
// when it reads differently.
class OnboardingFlowPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/OnboardingPart.h")
    Q_PROPERTY(tessavo::OnboardingPart* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
    // An object implementing FirstRunWorld (the view model).
    Q_PROPERTY(QObject* world READ worldObject WRITE setWorld NOTIFY inputsChanged)

    Q_PROPERTY(int currentStepIndex READ currentStepIndex NOTIFY currentStepIndexChanged)
    // "welcome", "safeOrigin", "playstyle" or "summary".
    Q_PROPERTY(QString currentPage READ currentPage NOTIFY currentPageChanged)
    // Four booleans: the progress segments lit up to the current step.
    Q_PROPERTY(QVariantList progressSegments READ progressSegments NOTIFY progressSegmentsChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY showsBackChanged)
    Q_PROPERTY(QString forwardTitle READ forwardTitle NOTIFY forwardTitleChanged)
    Q_PROPERTY(QString forwardSymbol READ forwardSymbol NOTIFY forwardSymbolChanged)
    Q_PROPERTY(QColor forwardGradientStart READ forwardGradientStart NOTIFY forwardGradientStartChanged)
    Q_PROPERTY(QColor forwardGradientEnd READ forwardGradientEnd NOTIFY forwardGradientEndChanged)

    // Welcome page: {icon, color, title, subtitle} per pillar.
    Q_PROPERTY(QVariantList welcomePillars READ welcomePillars CONSTANT)
    // Safe-origin page: {id, title, subtitle, iconName, recommendedBadge, isPrivacySafe, accent}; the card whose
    // id is selectedOriginID is the highlighted one. Changes only when the options are built.
    Q_PROPERTY(QVariantList originCards READ originCards NOTIFY originCardsChanged)
    Q_PROPERTY(QString selectedOriginID READ selectedOriginID NOTIFY selectedOriginIDChanged)
    // Summary page: {label, value, systemIcon}.
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY summaryRowsChanged)
    // The view model's error (a refused launch) while it lasts: the flow covers the main screen's banner lane.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit OnboardingFlowPresenter(QObject* parent = nullptr);

    OnboardingPart* onboarding() const { return onboarding_; }
    void setOnboarding(OnboardingPart* onboarding);
    QObject* worldObject() const { return world_.object(); }
    void setWorld(QObject* world);

    int currentStepIndex() const { return currentStepIndex_; }
    QString currentPage() const;
    QVariantList progressSegments() const;
    bool showsBack() const;
    QString forwardTitle() const;
    QString forwardSymbol() const;
    QColor forwardGradientStart() const;
    QColor forwardGradientEnd() const;
    QVariantList welcomePillars() const;
    QVariantList originCards() const;
    QString selectedOriginID() const;
    QVariantList summaryRows() const;
    QString errorText() const;

    const std::vector<SafeOriginOption>& originOptions() const { return originOptions_; }
    const std::optional<SafeOriginOption>& selectedOrigin() const { return selectedOrigin_; }

    // A new presentation: back to the welcome step with nothing chosen and no options.
    Q_INVOKABLE void startPresentation();
    // The flow comes on screen: the options are built if this presentation has none yet, and the first is
    // chosen unless one already is. The view model is not told.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void back();
    // "Continue", or "Launch Empire" on the summary.
    Q_INVOKABLE void forward();
    // A tap on the origin card with this id.
    Q_INVOKABLE void chooseOrigin(const QString& id);

    // The main screen's offer: starts the flow for a player still placing a first home base.
    Q_INVOKABLE bool offerToNewPlayer();
    // The screen that presents the flow goes away: the shared flag is lowered, so that a later screen does
    // not open on a flow nobody started.
    Q_INVOKABLE void endPresentation();

signals:
    void inputsChanged();
    void currentStepIndexChanged();
    void currentPageChanged();
    void progressSegmentsChanged();
    void showsBackChanged();
    void forwardTitleChanged();
    void forwardSymbolChanged();
    void forwardGradientStartChanged();
    void forwardGradientEndChanged();
    void selectedOriginIDChanged();
    void summaryRowsChanged();
    void errorTextChanged();
    void originCardsChanged();
    // The flow finished and closes itself.
    void dismissed();

private:
    void finish();
    // Follows the world and the onboarding part, once per settled change of either.
    void rewire();
    bool canAct() const { return onboarding_ && world_; }

    QPointer<OnboardingPart> onboarding_;
    PresenterInput<FirstRunWorld> world_;
    // The step, the chosen origin and what the world and the part show; the cards are told when built.
    ToldProperties told_{this, &OnboardingFlowPresenter::inputsChanged, &OnboardingFlowPresenter::originCardsChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
    int currentStepIndex_ = 0;
    std::vector<SafeOriginOption> originOptions_;
    std::optional<SafeOriginOption> selectedOrigin_;
};

} // namespace tessavo
