#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "ViewModels/TurnReserveSource.h"
#include "Views/HUD/HUDRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/PresenterSource.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class Timer;

// The turn reserve pill of the command bar and the quick-pour pill of the banner lane: the reserve, the
// turn's progress ring and countdown (recomputed every second), the rate, and quick-pour mode.
class TurnReservePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TurnReserveSource (the view model).
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString reserveText READ reserveText NOTIFY reserveTextChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateTextChanged)
    Q_PROPERTY(bool isRateReduced READ isRateReduced NOTIFY isRateReducedChanged)
    Q_PROPERTY(bool isNearCap READ isNearCap NOTIFY isNearCapChanged)
    Q_PROPERTY(bool isFull READ isFull NOTIFY isFullChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isQuickPourActive READ isQuickPourActive NOTIFY isQuickPourActiveChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY accessibilityLabelChanged)
    Q_PROPERTY(QString quickPourText READ quickPourText NOTIFY quickPourTextChanged)

public:
    static constexpr double refreshIntervalSeconds = 1.0;

    explicit TurnReservePresenter(QObject* parent = nullptr);
    ~TurnReservePresenter() override;

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);

    // Everything the pill shows, for the source's clock now.
    hud::ReservePillState state() const;

    double progress() const { return state().progress; }
    QString countdown() const { return QString::fromStdString(state().countdown); }
    QString reserveText() const { return QString::fromStdString(state().reserveText); }
    QString rateText() const { return QString::fromStdString(state().rateText); }
    bool isRateReduced() const { return state().isRateReduced; }
    bool isNearCap() const { return state().isNearCap; }
    bool isFull() const { return state().isFull; }
    bool isEnabled() const { return state().isEnabled; }
    bool isQuickPourActive() const;
    QString accessibilityLabel() const { return QString::fromStdString(state().accessibilityLabel); }
    QString quickPourText() const;

    // The reserve pill's tap.
    Q_INVOKABLE void toggleQuickPour();
    // The quick-pour pill's "Done".
    Q_INVOKABLE void finishQuickPour();

signals:
    void sourceChanged();
    void progressChanged();
    void countdownChanged();
    void reserveTextChanged();
    void rateTextChanged();
    void isRateReducedChanged();
    void isNearCapChanged();
    void isFullChanged();
    void isEnabledChanged();
    void isQuickPourActiveChanged();
    void accessibilityLabelChanged();
    void quickPourTextChanged();

private:
    hud::ReservePillInputs inputs() const;
    // Tells the properties that moved from one reading of the source, not one per property.
    void tell();

    ToldProperties told_{this, &TurnReservePresenter::sourceChanged};
    PresenterRefresh settled_{[this] { tell(); }, this};
    std::optional<hud::ReservePillState> held_;

    PresenterSource<TurnReserveSource> source_;
    std::unique_ptr<Timer> refreshTimer_;
};

} // namespace tessavo
