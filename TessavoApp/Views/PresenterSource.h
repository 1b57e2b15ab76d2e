#pragma once

#include <QObject>
#include <QPointer>

namespace tessavo {

// A presenter's narrow source: the object the screen hands over (the view model, or a fake in a test), seen
// only through the `Source` interface it implements, and none once that object is gone.
template <class Source>
class PresenterSource {
public:
    // False when `object` is the one already held. An object that does not implement `Source` counts as none.
    bool set(QObject* object) {
        if (object == object_) return false;
        object_ = object;
        source_ = dynamic_cast<Source*>(object);
        return true;
    }
    QObject* object() const { return object_; }
    Source* get() const { return object_ ? source_ : nullptr; }
    Source* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QObject> object_;
    Source* source_ = nullptr;
};

// Holds `next` as a presenter's input; false when it already was.
template <class Part>
bool replaceInput(QPointer<Part>& held, Part* next) {
    if (held == next) return false;
    held = next;
    return true;
}

} // namespace tessavo
