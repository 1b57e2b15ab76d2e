#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace tessavo {

class ChangeSettling;

// Refreshes a presenter once per burst of its source's signals: at once outside a command, and once when
// the command settles for all the signals raised while it ran.
class PresenterRefresh : public QObject {
    Q_OBJECT

public:
    explicit PresenterRefresh(std::function<void()> refresh, QObject* parent = nullptr);

    // Follows the settling of `source` when it is a ChangeSettling (else every request refreshes at once).
    void follow(QObject* source);
    void request();

    // Requests a refresh on each `signal` of `sender` (none: nothing) until forget().
    template <class Sender, class Signal>
    void listen(const Sender* sender, Signal signal) {
        if (sender) links_.push_back(connect(sender, signal, this, &PresenterRefresh::request));
    }
    // Keeps `links` until forget(): the presenter's other connections to its inputs.
    void keep(std::vector<QMetaObject::Connection> links);
    // Drops every connection listened to or kept, for a presenter that changes its inputs.
    void forget();

private:
    std::function<void()> refresh_;
    QPointer<QObject> source_;
    ChangeSettling* settling_ = nullptr;
    QMetaObject::Connection settledLink_;
    std::vector<QMetaObject::Connection> links_;
    bool pending_ = false;
};

} // namespace tessavo
