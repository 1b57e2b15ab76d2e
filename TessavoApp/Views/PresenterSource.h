#pragma once

#include "ViewModels/PresenterInput.h"

#include <QPointer>

namespace tessavo {

// A presenter's narrow source: the object the screen hands over (the view model's presenter sources, or a fake
// in a test), seen only through the `Source` interface it implements, and none once that object is gone.
template <class Source>
using PresenterSource = PresenterInput<Source>;

// Holds `next` as a presenter's input; false when it already was.
template <class Part>
bool replaceInput(QPointer<Part>& held, Part* next) {
    if (held == next) return false;
    held = next;
    return true;
}

} // namespace tessavo
