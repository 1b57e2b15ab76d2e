/*
 * Merges refresh requests: request() runs the callback at once, or marks it pending while the
 * followed source is settling, to run once afterwards.
 */
#include "Views/PresenterRefresh.h"

#include "ViewModels/ChangeSettling.h"

namespace tessavo {

PresenterRefresh::PresenterRefresh(std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {}

void PresenterRefresh::follow(QObject* source) {
    // This link is kept outside links_, so forget() leaves it connected and only follow() replaces
    // it.
    disconnect(settledLink_);
    source_ = source;
    settling_ = dynamic_cast<ChangeSettling*>(source);
    pending_ = false;
    if (settling_)
        settledLink_ = settling_->onChangesSettled(this, [this] {
            if (!pending_) return;
            pending_ = false;
            refresh_();
        });
}

void PresenterRefresh::request() {
    // The QPointer source_ becomes null when the source dies, which guards the raw settling_
    // pointer.
    if (source_ && settling_ && settling_->isSettlingChanges()) {
        pending_ = true;
        return;
    }
    refresh_();
}

void PresenterRefresh::keep(std::vector<QMetaObject::Connection> links) {
    links_.insert(links_.end(), links.begin(), links.end());
}

void PresenterRefresh::forget() {
    for (const auto& link : links_) disconnect(link);
    links_.clear();
}

} // namespace tessavo
