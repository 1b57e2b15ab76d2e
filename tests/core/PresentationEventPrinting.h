#pragma once

// Readable failure output for presentation events. Every suite that compares events includes this, so that
// gtest's printer for them is the same in every translation unit.

#include "Dispatch/GamePresentationEvent.h"

#include <ostream>

namespace tessavo {

inline void PrintTo(const GamePresentationEvent& event, std::ostream* os) {
    Json j;
    to_json(j, event);
    *os << j.dump();
}

} // namespace tessavo
