#pragma once

#include "Models/Onboarding/Playstyle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tessavo {

class OnboardingPart;

// The playstyle screen's state while it is on screen: the highlighted card, which starts on the playstyle
// recorded in the world (Explorer when none) and moves with each card tap. Only the confirm button records a
// choice in the onboarding part.
class PlaystyleSelectionPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/OnboardingPart.h")
    Q_PROPERTY(tessavo::OnboardingPart* onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    // The highlighted playstyle's raw value ("Explorer", "Builder", "Strategist").
    Q_PROPERTY(QString selectedStyle READ selectedStyle NOTIFY selectedStyleChanged)
    // {id, icon, displayName, badgeTitle, subtitle, description, goals, accent} per playstyle, in order; the
    // card whose id is selectedStyle is the highlighted one.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmTitleChanged)

public:
    explicit PlaystyleSelectionPresenter(QObject* parent = nullptr);

    OnboardingPart* onboarding() const { return onboarding_; }
    // The first part given sets the highlight; later changes of the recorded playstyle do not move it.
    void setOnboarding(OnboardingPart* onboarding);

    Playstyle selected() const { return selectedStyle_; }
    QString selectedStyle() const;
    QVariantList cards() const;
    QString confirmTitle() const;

    // A card tap: the highlight moves, nothing else.
    Q_INVOKABLE void chooseCard(const QString& style);
    // Records the highlighted playstyle, then tells the screen's handler.
    Q_INVOKABLE void confirm();

signals:
    void onboardingChanged();
    void selectedStyleChanged();
    void confirmTitleChanged();
    // After the onboarding part recorded the choice; the style's raw value.
    void playstyleSelected(const QString& style);

private:
    // Tells the highlight and the button's title only when the highlight moved.
    void highlight(Playstyle style);

    QPointer<OnboardingPart> onboarding_;
    Playstyle selectedStyle_ = Playstyle::explorer;
    bool hasReadRecordedStyle_ = false;
};

} // namespace tessavo
