/*
 * Sends desktop notifications over the session bus with asynchronous D-Bus calls, so no thread is
 * blocked waiting for a reply. Without a connected bus the availability question gives false and a
 * notification is dropped silently. The recording double touches no bus and answers from its own
 * fields.
 */
#include "Platform/NotificationBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace tessavo {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, method);
}

} // namespace

QCoro::Task<bool> DBusNotificationBus::isServerAvailable() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return false;
    // Asking the server itself (rather than whether its name is taken) also starts a server that the bus
    // launches on demand.
    QDBusPendingCallWatcher watcher(bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation"))));
    // A call that is already finished needs no waiting, and the coroutine goes straight to its
    // result.
    if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return !watcher.isError();
}

void DBusNotificationBus::notify(const DesktopNotification& notification) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto message = notificationsCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("category"), categoryHint(notification.category)},
                            {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    // The order and the exact integer types follow the Notify signature: the quint32 is the id to
    // replace, where 0 asks for a new notification, and the qint32 is the timeout, where -1 leaves
    // it to the server.
    message << QStringLiteral("Tessavo") << quint32(0) << QString() << notification.title << notification.body
            << QStringList() << hints << qint32(-1);
    bus.asyncCall(message);  // the answer (the server's id) is not needed
}

QCoro::Task<bool> RecordingNotificationBus::isServerAvailable() {
    ++availabilityQuestions;
    // Thrown inside a coroutine, so the exception reaches whoever awaits the task; the question
    // has been counted by then.
    if (availability == Availability::failing) throw std::runtime_error("The notification server did not answer");
    co_return availability == Availability::available;
}

} // namespace tessavo
