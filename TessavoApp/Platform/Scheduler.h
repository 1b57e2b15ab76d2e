#pragma once

#include <functional>
#include <memory>

namespace tessavo {

// A timer the application's services and view model start and stop; the real one is a QTimer on the main
// thread, the manual one fires when a test advances time. Destroying a timer stops it.
class Timer {
public:
    virtual ~Timer() = default;
    // Starts (or restarts) the timer: the callback runs after `seconds`, then every `seconds` when repeating.
    virtual void start(double seconds, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Time as the application's services see it: monotonic seconds (cooldowns, debounces) and timers on the same
// clock, so tests can drive both by one advance.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual double monotonicSeconds() const = 0;
    virtual std::unique_ptr<Timer> makeTimer(std::function<void()> callback) = 0;

    // The process's real scheduler (QTimer, steady clock).
    static std::shared_ptr<Scheduler> system();
};

// Test scheduler: time stands still until advance(), which fires due timers in time order (ties in start order).
class ManualScheduler final : public Scheduler {
public:
    ManualScheduler();
    ~ManualScheduler() override;
    double monotonicSeconds() const override;
    std::unique_ptr<Timer> makeTimer(std::function<void()> callback) override;

    void advance(double seconds);
    // Number of timers currently running.
    int activeTimerCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace tessavo
