/*
 * Turns game events into requests to the notification center, keeping a record of each one and a
 * flag for whether notifications are authorised. The public schedule methods differ in the trigger
 * they build and how the delay is chosen, and all end in schedule. The trigger's id is shared by
 * the record and the request, which is how cancelNotifications finds the requests of one category.
 * Delivery does not remove a record; only cancelNotifications does. The authorisation methods are
 * coroutines that may resume after the service is gone.
 */
#include "Services/LocalNotificationService.h"

#include "Foundation/Clock.h"
#include "Foundation/Random.h"
#include "Platform/MainThread.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"

#include <QPointer>

#include <algorithm>

namespace tessavo {

// A null clock or random source selects the system one. The system random source is a shared
// object that this class does not own, so its shared_ptr gets a deleter that does nothing.
LocalNotificationService::LocalNotificationService(std::shared_ptr<NotificationCenter> notificationCenter,
                                                   std::shared_ptr<Clock> clock,
                                                   std::shared_ptr<RandomSource> random, QObject* parent)
    : QObject(parent),
      notificationCenter_(std::move(notificationCenter)),
      clock_(clock ? std::move(clock) : SystemClock::shared()),
      random_(random ? std::move(random)
                     : std::shared_ptr<RandomSource>(&SystemRandomSource::shared(), [](RandomSource*) {})) {
    // The service may be destroyed before the queued task runs, hence the QPointer. The returned
    // task is dropped on purpose: a QCoro task starts at once and continues without its handle.
    postToMainThread([self = QPointer(this)] {
        if (self) self->refreshAuthorizationStatus();
    });
}

LocalNotificationService::~LocalNotificationService() = default;

LocalNotificationService& LocalNotificationService::shared() {
    static auto* const instance = new LocalNotificationService(
        std::make_shared<NotificationCenter>(Scheduler::system(), std::make_shared<DBusNotificationBus>()));
    return *instance;
}

void LocalNotificationService::setIsAuthorized(bool authorized) {
    if (authorized == isAuthorized_) return;
    isAuthorized_ = authorized;
    emit isAuthorizedChanged();
}

QCoro::Task<bool> LocalNotificationService::requestAuthorization() {
    // After the co_await this object may no longer exist, so members are out of reach unless self
    // is still set. The local copy of the center's shared_ptr keeps the center alive while the
    // coroutine is suspended.
    QPointer self(this);
    auto center = notificationCenter_;
    bool granted = false;
    try {
        granted = co_await center->requestAuthorization();
    } catch (...) {
        // An exception counts as a refusal, so it also turns off a flag that was true before.
        granted = false;
    }
    if (self) self->setIsAuthorized(granted);
    co_return granted;
}

QCoro::Task<void> LocalNotificationService::refreshAuthorizationStatus() {
    QPointer self(this);
    auto center = notificationCenter_;
    const auto status = co_await center->authorizationStatus();
    // Provisional permission counts as authorised; every other status clears the flag.
    if (self)
        self->setIsAuthorized(status == NotificationAuthorizationStatus::authorized ||
                              status == NotificationAuthorizationStatus::provisional);
}

std::string LocalNotificationService::schedule(const GameNotificationTrigger& trigger, double delaySeconds) {
    // The record is added and announced first, so observers of the signal run before the center
    // receives the request.
    scheduledNotifications_.push_back(
        {trigger.id, trigger.category, trigger.title, trigger.body, trigger.timestamp, delaySeconds});
    emit scheduledNotificationsChanged();
    notificationCenter_->add({QString::fromStdString(trigger.id),
                              {QString::fromStdString(trigger.title), QString::fromStdString(trigger.body),
                               QString::fromStdString(identifier(trigger.category))},
                              delaySeconds});
    return trigger.id;
}

std::string LocalNotificationService::scheduleBorderContestNotification(const HexCoordinate& coordinate,
                                                                        const std::string& rivalFactionName,
                                                                        double delaySeconds) {
    return schedule(GameNotificationTrigger::borderContest(coordinate, rivalFactionName, *clock_, *random_),
                    delaySeconds);
}

std::string LocalNotificationService::scheduleTradeOfferNotification(const std::string& partnerFactionName,
                                                                     const std::string& offerSummary,
                                                                     double delaySeconds) {
    return schedule(GameNotificationTrigger::tradeOffer(partnerFactionName, offerSummary, *clock_, *random_),
                    delaySeconds);
}

std::string LocalNotificationService::scheduleBankCapFullNotification(double hoursUntilFull,
                                                                      std::optional<double> customDelaySeconds) {
    // For example, 2.5 hours gives 9000 seconds, while 0 or negative hours give 1. A custom delay
    // skips this minimum, so a custom 0 is passed on as 0.
    const double delay = customDelaySeconds ? *customDelaySeconds : std::max(hoursUntilFull * 3600.0, 1.0);
    return schedule(GameNotificationTrigger::bankCapFull(*clock_, *random_), delay);
}

void LocalNotificationService::cancelNotifications(std::optional<GameNotificationCategory> category) {
    if (!category) {
        notificationCenter_->removeAllPendingNotificationRequests();
        scheduledNotifications_.clear();
        emit scheduledNotificationsChanged();
        return;
    }
    QStringList identifiers;
    // The ids must be collected before the records are erased below, because the records are what
    // ties a category to its request ids here.
    for (const auto& record : scheduledNotifications_)
        if (record.category == *category) identifiers.append(QString::fromStdString(record.id));
    notificationCenter_->removePendingNotificationRequests(identifiers);
    std::erase_if(scheduledNotifications_, [&](const auto& record) { return record.category == *category; });
    // Emitted even when no record matched the category.
    emit scheduledNotificationsChanged();
}

} // namespace tessavo
