#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "ViewModels/TurnReserveSource.h"
#include "Views/HUD/HUDRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/PresenterSource.h"

namespace tessavo {

class Timer;

// The turn reserve pill of the command bar and the quick-pour pill of the banner lane: the reserve, the
// turn's progress ring and countdown (recomputed every second), the rate, and quick-pour mode.
class TurnReservePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TurnReserveSource (the view model).
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)
    Q_PROPERTY(QString reserveText READ reserveText NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(bool isRateReduced READ isRateReduced NOTIFY changed)
    Q_PROPERTY(bool isNearCap READ isNearCap NOTIFY changed)
    Q_PROPERTY(bool isFull READ isFull NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool isQuickPourActive READ isQuickPourActive NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString quickPourText READ quickPourText NOTIFY changed)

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
    void changed();

private:
    // What the properties read, taken together so that one comparison tells whether anything shown moved.
    struct Shown {
        hud::ReservePillState pill;
        bool isQuickPourActive = false;
        std::int64_t reserve = 0;
        bool operator==(const Shown&) const = default;
    };
    hud::ReservePillInputs inputs() const;
    Shown read() const;
    // Tells the screen when something it shows differs from what it was last told.
    void refresh();

    std::optional<Shown> told_;
    PresenterRefresh settled_{[this] { refresh(); }, this};

    PresenterSource<TurnReserveSource> source_;
    std::unique_ptr<Timer> refreshTimer_;
};

} // namespace tessavo
