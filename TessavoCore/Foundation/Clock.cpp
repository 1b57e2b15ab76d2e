/*
 * Reads wall time from the system clock, moved onto Date's 2001 epoch, and uptime from the steady
 * clock, whose readings mean something only when subtracted from one another.
 */
#include "Foundation/Clock.h"

#include <chrono>

namespace tessavo {

Date SystemClock::now() const {
    using namespace std::chrono;
    const auto since1970 = duration<double>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnixTime(since1970);
}

std::shared_ptr<Clock> SystemClock::shared() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

double steadyUptimeSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace tessavo
