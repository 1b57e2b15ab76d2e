#pragma once

#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"
#include "Services/Privacy/GameNotificationTrigger.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

class Clock;
class NotificationCenter;
class RandomSource;

// A notification scheduled in this run and not cancelled.
struct ScheduledNotificationRecord {
    std::string id;
    GameNotificationCategory category = GameNotificationCategory::borderContest;
    std::string title;
    std::string body;
    Date scheduledAt;
    // As asked for, before the center's 1-second floor.
    double triggerDelaySeconds = 0;

    bool operator==(const ScheduledNotificationRecord&) const = default;
};

// Raises the game's three kinds of local notification through the desktop's notification center and keeps a
// record of what it scheduled. Main thread only.
class LocalNotificationService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthorized READ isAuthorized NOTIFY isAuthorizedChanged)

public:
    // Settles `isAuthorized` shortly after construction (a queued main-thread task).
    explicit LocalNotificationService(std::shared_ptr<NotificationCenter> notificationCenter,
                                      std::shared_ptr<Clock> clock = nullptr,
                                      std::shared_ptr<RandomSource> random = nullptr, QObject* parent = nullptr);
    ~LocalNotificationService() override;

    // The process's instance over the session bus, created on first use and never released.
    static LocalNotificationService& shared();

    bool isAuthorized() const { return isAuthorized_; }
    const std::vector<ScheduledNotificationRecord>& scheduledNotifications() const { return scheduledNotifications_; }
    NotificationCenter& notificationCenter() const { return *notificationCenter_; }

    // Publishes and returns whether notifications may be shown; a failed request gives false.
    QCoro::Task<bool> requestAuthorization();
    QCoro::Task<void> refreshAuthorizationStatus();

    // Each returns the new request's identifier; none checks the authorisation first.
    std::string scheduleBorderContestNotification(const HexCoordinate& coordinate, const std::string& rivalFactionName,
                                                  double delaySeconds);
    std::string scheduleTradeOfferNotification(const std::string& partnerFactionName, const std::string& offerSummary,
                                               double delaySeconds);
    // The delay is `customDelaySeconds` when given, else the hours in seconds but at least 1 second.
    std::string scheduleBankCapFullNotification(double hoursUntilFull, std::optional<double> customDelaySeconds);

    // Without a category: every pending request of the center and every record. With one: that category's
    // pending requests and records, the others keep their order. Delivered notifications stay.
    void cancelNotifications(std::optional<GameNotificationCategory> category);

signals:
    void isAuthorizedChanged();
    void scheduledNotificationsChanged();

private:
    std::string schedule(const GameNotificationTrigger& trigger, double delaySeconds);
    void setIsAuthorized(bool authorized);

    bool isAuthorized_ = false;
    std::vector<ScheduledNotificationRecord> scheduledNotifications_;
    std::shared_ptr<NotificationCenter> notificationCenter_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;
};

} // namespace tessavo
