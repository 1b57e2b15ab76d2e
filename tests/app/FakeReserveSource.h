#pragma once

#include "Platform/Scheduler.h"
#include "ViewModels/TurnReserveSource.h"

#include <QObject>

namespace tessavo {

// A reserve set by hand, whose changes come in a burst while `settling` holds, as a command's would.
class FakeReserveSource final : public QObject, public TurnReserveSource, public ChangeSettling {
    Q_OBJECT

public:
    ReserveReading reading;
    bool settling = false;
    // Set by the test to a scheduler that outlives the presenters reading this source (their timers).
    ManualScheduler* timers = nullptr;

    Date now() const override { return reading.lastTurnTimestamp; }
    Scheduler& scheduler() const override { return *timers; }
    ReserveReading reserveReading() const override { return reading; }
    bool isQuickPourActive() const override { return false; }
    void toggleQuickPourMode() override {}
    void exitQuickPourMode(bool) override {}
    ChangeLinks followTurnReserve(QObject* context, std::function<void()> changed) override {
        return {connect(this, &FakeReserveSource::reserveChanged, context, std::move(changed))};
    }
    bool isSettlingChanges() const override { return settling; }
    QMetaObject::Connection onChangesSettled(QObject* context, std::function<void()> settled) override {
        return connect(this, &FakeReserveSource::changesSettled, context, std::move(settled));
    }

signals:
    void reserveChanged();
    void changesSettled();
};

} // namespace tessavo
