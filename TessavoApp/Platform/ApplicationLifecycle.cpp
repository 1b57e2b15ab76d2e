/*
 * Turns state changes from Qt and from logind over D-Bus into signals that fire once per change.
 * Both sources end in the two report methods, which compare the news with a stored flag, update it
 * and then emit. The desktop subclass connects to its sources in its constructor, and system()
 * hands out one shared instance.
 */
#include "Platform/ApplicationLifecycle.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>

namespace tessavo {

namespace {

// Without an address or the standard socket, asking for the system bus would only wait and fail.
bool systemBusLikelyPresent() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) return true;
    return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")) ||
           QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

} // namespace

std::shared_ptr<ApplicationLifecycle> ApplicationLifecycle::system() {
    // The constructor connects to the application state only if qGuiApp exists at that moment and
    // does not retry, so the first call belongs after the application object is made.
    static const std::shared_ptr<ApplicationLifecycle> shared = std::make_shared<DesktopApplicationLifecycle>();
    return shared;
}

void ApplicationLifecycle::reportActive(bool active) {
    if (active == isActive_) return;
    // The flag changes before the signal goes out, so a slot reading isActive() sees the new
    // state. As it starts true, a first report of active emits nothing.
    isActive_ = active;
    if (active)
        emit didBecomeActive();
    else
        emit willResignActive();
}

void ApplicationLifecycle::reportPrepareForSleep(bool sleeping) {
    if (sleeping == isSleeping_) return;
    isSleeping_ = sleeping;
    if (sleeping)
        emit willSleep();
    else
        emit didWake();
}

DesktopApplicationLifecycle::DesktopApplicationLifecycle(QObject* parent) : ApplicationLifecycle(parent) {
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { reportActive(state == Qt::ApplicationActive); });
    }
    if (systemBusLikelyPresent()) {
        QDBusConnection bus = QDBusConnection::systemBus();
        isListeningForSleep_ =
            bus.isConnected() &&
            bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
    }
}

void DesktopApplicationLifecycle::prepareForSleep(bool start) { reportPrepareForSleep(start); }

} // namespace tessavo
