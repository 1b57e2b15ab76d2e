#pragma once

#include "Platform/NotificationBus.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

namespace tessavo {

class Scheduler;
class Timer;

// Whether the game may show notifications.
enum class NotificationAuthorizationStatus { notDetermined, denied, authorized, provisional };

// A notification to show once its delay has passed.
struct NotificationRequest {
    QString identifier;
    DesktopNotification content;
    // Seconds from now; the center never fires sooner than 1 second, and a delay that is not a number counts
    // as 1 second.
    double delaySeconds = 1;
};

// The desktop's notification center: pending requests wait on single-shot timers of the injected scheduler and
// go to the notification server when they fire. Authorised means a notification server is on the session bus.
class NotificationCenter {
public:
    NotificationCenter(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<NotificationBus> bus);
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Throws when the bus cannot be asked.
    QCoro::Task<bool> requestAuthorization();
    // Never throws: a failed question reads as denied.
    QCoro::Task<NotificationAuthorizationStatus> authorizationStatus();

    // A request with the identifier of a pending one replaces it.
    void add(const NotificationRequest& request);
    void removePendingNotificationRequests(const QStringList& identifiers);
    void removeAllPendingNotificationRequests();
    QStringList pendingIdentifiers() const;

    // The delay a timer waits for a requested delay: at least 1 second, 1 second when not a number.
    static double effectiveDelaySeconds(double requestedSeconds);

private:
    void fire(const QString& identifier);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<NotificationBus> bus_;
    struct Pending {
        DesktopNotification content;
        std::unique_ptr<Timer> timer;
    };
    std::map<QString, Pending> pending_;
    std::unique_ptr<Timer> spentTimer_;
};

} // namespace tessavo
