#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <vector>

namespace tessavo {

// The connections a screen holds on its source, dropped together when the screen changes source.
using ChangeLinks = std::vector<QMetaObject::Connection>;

// A source of the screens' values whose commands raise their signals in a burst: a screen that redraws on
// each may wait for the burst to settle and redraw once.
class ChangeSettling {
public:
    virtual ~ChangeSettling() = default;
    // True while a command runs.
    virtual bool isSettlingChanges() const = 0;
    // Calls `settled` each time a burst is over, while `context` lives.
    virtual QMetaObject::Connection onChangesSettled(QObject* context, std::function<void()> settled) = 0;
};

} // namespace tessavo
