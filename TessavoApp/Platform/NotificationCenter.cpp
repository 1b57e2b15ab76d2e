#include "Platform/NotificationCenter.h"

#include "Platform/Scheduler.h"

#include <cmath>

namespace tessavo {

NotificationCenter::NotificationCenter(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<NotificationBus> bus)
    : scheduler_(std::move(scheduler)), bus_(std::move(bus)) {}

NotificationCenter::~NotificationCenter() = default;

QCoro::Task<bool> NotificationCenter::requestAuthorization() {
    // The desktop asks the player nothing: a server on the bus is the permission.
    co_return co_await bus_->isServerAvailable();
}

QCoro::Task<NotificationAuthorizationStatus> NotificationCenter::authorizationStatus() {
    bool available = false;
    try {
        available = co_await bus_->isServerAvailable();
    } catch (...) {
        available = false;
    }
    co_return available ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
}

double NotificationCenter::effectiveDelaySeconds(double requestedSeconds) {
    if (std::isnan(requestedSeconds) || requestedSeconds < 1) return 1;
    return requestedSeconds;
}

void NotificationCenter::add(const NotificationRequest& request) {
    auto& entry = pending_[request.identifier];
    entry.content = request.content;
    const QString identifier = request.identifier;
    // The timer belongs to the entry, so a removed or replaced request can never fire.
    entry.timer = scheduler_->makeTimer([this, identifier] { fire(identifier); });
    const double delay = effectiveDelaySeconds(request.delaySeconds);
    // An endless delay never comes due: the request stays pending without a timer.
    if (std::isfinite(delay)) entry.timer->start(delay, false);
}

void NotificationCenter::fire(const QString& identifier) {
    const auto found = pending_.find(identifier);
    if (found == pending_.end()) return;
    const auto content = found->second.content;
    // The timer calling us must outlive its own callback; it is released at the next firing.
    spentTimer_ = std::move(found->second.timer);
    pending_.erase(found);
    bus_->notify(content);
}

void NotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    for (const auto& identifier : identifiers) pending_.erase(identifier);
}

void NotificationCenter::removeAllPendingNotificationRequests() { pending_.clear(); }

QStringList NotificationCenter::pendingIdentifiers() const {
    QStringList identifiers;
    for (const auto& [identifier, entry] : pending_) identifiers.append(identifier);
    return identifiers;
}

} // namespace tessavo
