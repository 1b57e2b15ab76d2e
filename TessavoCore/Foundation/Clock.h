#pragma once

#include "Foundation/Date.h"

#include <memory>

namespace tessavo {

// Every "now" of the system comes from a clock that tests can pin.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    static std::shared_ptr<Clock> shared();
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date(0)) : now_(start) {}
    Date now() const override { return now_; }
    void set(Date date) { now_ = date; }
    void advance(double seconds) { now_ = now_.addingTimeInterval(seconds); }

private:
    Date now_;
};

// Monotonic seconds since an arbitrary start (cooldowns, "system uptime"); never jumps with the wall clock.
double steadyUptimeSeconds();

} // namespace tessavo
