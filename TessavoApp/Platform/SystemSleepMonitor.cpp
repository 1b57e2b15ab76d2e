/*
 * Turns logind's sleep signal on the system bus into the Qt signals willSleep and didWake, with
 * report as the slot between them.
 */
#include "Platform/SystemSleepMonitor.h"

#include <QDBusConnection>

namespace tessavo {

SystemSleepMonitor::SystemSleepMonitor(QObject* parent) : QObject(parent) {}

std::shared_ptr<SystemSleepMonitor> SystemSleepMonitor::shared() {
    // Runs once, on the first call. The subscription's result is not looked at, so callers get a
    // monitor even without a bus.
    static const auto monitor = [] {
        auto made = std::make_shared<SystemSleepMonitor>();
        made->connectToLogind();
        return made;
    }();
    return monitor;
}

bool SystemSleepMonitor::connectToLogind() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    // The slot is matched by its text signature, so report must stay a slot taking one bool, like
    // the D-Bus signal's argument: true before sleep, false after waking.
    return bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(report(bool)));
}

void SystemSleepMonitor::report(bool goingToSleep) {
    if (goingToSleep)
        emit willSleep();
    else
        emit didWake();
}

}  // namespace tessavo
