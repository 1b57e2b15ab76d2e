/*
 * Provides two kinds of timer: one over QTimer, and one over a list of entries that moves only
 * when advance is called. Starting a manual timer puts an entry in the scheduler's State, stopping
 * takes it out, and advance runs the callbacks of the entries that come due. Manual timers hold
 * that State weakly, so one that outlives its scheduler does nothing.
 */
#include "Platform/Scheduler.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Foundation/Clock.h"

namespace tessavo {

namespace {

int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // The limit is applied before the cast, since converting a double beyond the int range is
    // undefined. The longest wait is therefore about 24.8 days. Fractions are cut off: 0.0015 s
    // becomes 1 ms.
    return static_cast<int>(std::min(seconds * 1000.0, double(std::numeric_limits<int>::max())));
}

class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> callback) {
        QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
    }
    void start(double seconds, bool repeating) override {
        timer_.setSingleShot(!repeating);
        timer_.start(toMilliseconds(seconds));
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class SystemScheduler final : public Scheduler {
public:
    double monotonicSeconds() const override { return steadyUptimeSeconds(); }
    std::unique_ptr<Timer> makeTimer(std::function<void()> callback) override {
        return std::make_unique<QtTimer>(std::move(callback));
    }
};

} // namespace

std::shared_ptr<Scheduler> Scheduler::system() {
    static const auto shared = std::make_shared<SystemScheduler>();
    return shared;
}

// An id stays with its timer across restarts, while order is renewed at every start and repeat to
// settle ties between equal due times.
struct ManualScheduler::State {
    struct Entry {
        std::uint64_t id = 0;
        double due = 0;
        double interval = 0;
        bool repeating = false;
        std::uint64_t order = 0;
        std::function<void()> callback;
    };
    double now = 0;
    std::uint64_t nextID = 1;
    std::uint64_t nextOrder = 1;
    std::vector<Entry> active;

    void remove(std::uint64_t id) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Entry& e) { return e.id == id; }),
                     active.end());
    }
};

namespace {

class ManualTimer final : public Timer {
public:
    ManualTimer(std::weak_ptr<ManualScheduler::State> state, std::uint64_t id, std::function<void()> callback)
        : state_(std::move(state)), id_(id), callback_(std::move(callback)) {}
    ~ManualTimer() override { stop(); }

    void start(double seconds, bool repeating) override {
        auto state = state_.lock();
        if (!state) return;
        // Dropping the old entry first keeps at most one per timer, so a restart replaces the
        // earlier due time.
        state->remove(id_);
        const double interval = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
        // The entry gets a copy of the callback, so the timer can be started again after a single
        // shot has removed its entry.
        state->active.push_back({id_, state->now + interval, interval, repeating, state->nextOrder++, callback_});
    }
    void stop() override {
        if (auto state = state_.lock()) state->remove(id_);
    }
    bool isActive() const override {
        auto state = state_.lock();
        return state && std::any_of(state->active.begin(), state->active.end(),
                                    [&](const auto& e) { return e.id == id_; });
    }

private:
    std::weak_ptr<ManualScheduler::State> state_;
    std::uint64_t id_;
    std::function<void()> callback_;
};

} // namespace

ManualScheduler::ManualScheduler() : state_(std::make_shared<State>()) {}
ManualScheduler::~ManualScheduler() = default;

double ManualScheduler::monotonicSeconds() const { return state_->now; }

std::unique_ptr<Timer> ManualScheduler::makeTimer(std::function<void()> callback) {
    return std::make_unique<ManualTimer>(state_, state_->nextID++, std::move(callback));
}

// From time 0, advance(5) with a timer repeating every 2 s runs it at 2 and 4, leaves it due at 6
// and ends with the clock at 5. A negative step counts as 0 and still fires what is due now.
void ManualScheduler::advance(double seconds) {
    const double target = state_->now + std::max(0.0, seconds);
    for (;;) {
        auto due = std::min_element(state_->active.begin(), state_->active.end(), [](const auto& a, const auto& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == state_->active.end() || due->due > target) break;
        // The clock moves to the due time first, so a callback reads its own moment rather than
        // the target, and timers it starts count from there.
        state_->now = std::max(state_->now, due->due);
        // The callback is copied and the list brought up to date before the call, because the
        // callback may change the list, which would invalidate the iterator and destroy the stored
        // function.
        auto callback = due->callback;
        // A repeating timer with interval 0 runs once and is removed; kept, it would stay due and
        // the loop would never end.
        if (due->repeating && due->interval > 0) {
            due->due += due->interval;
            due->order = state_->nextOrder++;
        } else {
            state_->active.erase(due);
        }
        callback();  // may start, stop or destroy timers
    }
    state_->now = target;
}

int ManualScheduler::activeTimerCount() const { return static_cast<int>(state_->active.size()); }

} // namespace tessavo
