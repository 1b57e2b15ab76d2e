#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace tessavo {

// One desktop notification as the notification server receives it.
struct DesktopNotification {
    QString title;
    QString body;
    // The game's kind of notification ("borderContest"); sent as the server's category hint.
    QString category;

    bool operator==(const DesktopNotification&) const = default;
};

// The part of the desktop notifications that talks to the session bus. Without a bus, or without a
// notification server on it, notifications are unavailable: nothing is shown and nothing fails.
class NotificationBus {
public:
    virtual ~NotificationBus() = default;
    // Whether a notification server answers; throws when the question itself fails.
    virtual QCoro::Task<bool> isServerAvailable() = 0;
    // Shows the notification now; failures are ignored.
    virtual void notify(const DesktopNotification& notification) = 0;
};

// org.freedesktop.Notifications on the session bus.
class DBusNotificationBus final : public NotificationBus {
public:
    QCoro::Task<bool> isServerAvailable() override;
    void notify(const DesktopNotification& notification) override;

    // The freedesktop category hint: vendor categories carry the "x-" prefix.
    static QString categoryHint(const QString& category) { return "x-tessavo." + category; }
};

// Test double: a server that is there or not (or whose question fails) and a record of what was shown.
class RecordingNotificationBus final : public NotificationBus {
public:
    enum class Availability { available, unavailable, failing };

    QCoro::Task<bool> isServerAvailable() override;
    void notify(const DesktopNotification& notification) override { shown.push_back(notification); }

    Availability availability = Availability::available;
    int availabilityQuestions = 0;
    std::vector<DesktopNotification> shown;
};

} // namespace tessavo
