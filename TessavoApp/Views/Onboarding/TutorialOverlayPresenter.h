#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tessavo {

class GameViewModel;

// The tutorial card: the engine's current tutorial step read afresh at every change the view model announces,
// shown as a step card, or the graduation card once the tutorial is completed. It keeps no state of its own.
class TutorialOverlayPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessavo::GameViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool showsGraduation READ showsGraduation NOTIFY changed)
    Q_PROPERTY(QString stepBadgeText READ stepBadgeText NOTIFY changed)
    Q_PROPERTY(QString stepSymbol READ stepSymbol NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
    Q_PROPERTY(QString objective READ objective NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // Four booleans: lit up to and including the current step.
    Q_PROPERTY(QVariantList progressSegments READ progressSegments NOTIFY changed)

public:
    explicit TutorialOverlayPresenter(QObject* parent = nullptr);

    GameViewModel* viewModel() const { return viewModel_; }
    void setViewModel(GameViewModel* viewModel);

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
    void viewModelChanged();
    void changed();

private:
    QPointer<GameViewModel> viewModel_;
};

} // namespace tessavo
