#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "ViewModels/FirstRunWorld.h"
#include "ViewModels/PresenterInput.h"
#include "Views/Onboarding/FirstRunRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

#include <optional>

namespace tessavo {

class OnboardingPart;

// The tutorial card: the onboarding part's current tutorial step read afresh at every change of the part or of
// the world, shown as a step card, or the graduation card once the tutorial is completed. It keeps no state of
// its own; each figure is told by its own signal, only when it reads differently.
class TutorialOverlayPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/OnboardingPart.h")
    Q_PROPERTY(tessavo::OnboardingPart* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
    // An object implementing FirstRunWorld (the view model).
    Q_PROPERTY(QObject* world READ worldObject WRITE setWorld NOTIFY inputsChanged)
    Q_PROPERTY(bool showsGraduation READ showsGraduation NOTIFY showsGraduationChanged)
    Q_PROPERTY(QString stepBadgeText READ stepBadgeText NOTIFY stepBadgeTextChanged)
    Q_PROPERTY(QString stepSymbol READ stepSymbol NOTIFY stepSymbolChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepTitleChanged)
    Q_PROPERTY(QString objective READ objective NOTIFY objectiveChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    // Four booleans: lit up to and including the current step.
    Q_PROPERTY(QVariantList progressSegments READ progressSegments NOTIFY progressSegmentsChanged)

public:
    explicit TutorialOverlayPresenter(QObject* parent = nullptr);

    OnboardingPart* onboarding() const { return onboarding_; }
    void setOnboarding(OnboardingPart* onboarding);
    QObject* worldObject() const { return world_.object(); }
    void setWorld(QObject* world);

    // The card every figure shows, for the onboarding part's step now.
    firstrun::TutorialCard card() const;

    bool showsGraduation() const;
    QString stepBadgeText() const;
    QString stepSymbol() const;
    QString stepTitle() const;
    QString objective() const;
    QString hint() const;
    QVariantList progressSegments() const;

    // "Next Step": moves on whether or not the world satisfies the step.
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void skip();
    // "Enter Sandbox": lowers the overlay's flag and changes nothing else.
    Q_INVOKABLE void enterSandbox();

signals:
    void inputsChanged();
    void showsGraduationChanged();
    void stepBadgeTextChanged();
    void stepSymbolChanged();
    void stepTitleChanged();
    void objectiveChanged();
    void hintChanged();
    void progressSegmentsChanged();

private:
    // Follows the world and the onboarding part, once per settled change of either.
    void rewire();
    firstrun::TutorialCard freshCard() const;
    // Tells the figures that moved from one card, not one card per figure.
    void tell();

    QPointer<OnboardingPart> onboarding_;
    PresenterInput<FirstRunWorld> world_;
    ToldProperties told_{this, &TutorialOverlayPresenter::inputsChanged};
    PresenterRefresh settled_{[this] { tell(); }, this};
    std::optional<firstrun::TutorialCard> held_;
};

} // namespace tessavo
