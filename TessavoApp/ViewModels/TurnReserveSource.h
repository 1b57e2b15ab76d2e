#pragma once

#include "Foundation/Date.h"
#include "ViewModels/ChangeSettling.h"

#include <cstdint>
#include <functional>

namespace tessavo {

class Scheduler;

// The local player's reserve as the engine keeps it: the turn reserve pill's numbers.
struct ReserveReading {
    Date lastTurnTimestamp;
    std::int64_t reserve = 0;
    std::int64_t capacity = 0;
    double perMinuteRate = 0;
    double passiveYieldMultiplier = 1;
    std::int64_t turnIncome = 0;
};

// What the turn reserve pill reads and asks.
class TurnReserveSource {
public:
    virtual ~TurnReserveSource() = default;

    virtual Date now() const = 0;
    virtual Scheduler& scheduler() const = 0;
    virtual ReserveReading reserveReading() const = 0;
    virtual bool isQuickPourActive() const = 0;

    virtual void toggleQuickPourMode() = 0;
    virtual void exitQuickPourMode(bool quiet) = 0;

    // Calls `changed` when any of the above but the clock may read differently, while `context` lives.
    virtual ChangeLinks followTurnReserve(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
