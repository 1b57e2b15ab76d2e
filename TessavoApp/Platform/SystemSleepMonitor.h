#pragma once

#include <QObject>

#include <memory>

namespace tessavo {

// The system going to sleep and waking up again, from logind's PrepareForSleep signal on the system bus.
// Without a system bus it never reports anything. Tests make their own monitor and call report().
class SystemSleepMonitor : public QObject {
    Q_OBJECT

public:
    explicit SystemSleepMonitor(QObject* parent = nullptr);

    // The process's monitor, listening to logind from its first use.
    static std::shared_ptr<SystemSleepMonitor> shared();
    // Subscribes to logind; false when the system bus is not reachable.
    bool connectToLogind();

public slots:
    void report(bool goingToSleep);

signals:
    void willSleep();
    void didWake();
};

}  // namespace tessavo
