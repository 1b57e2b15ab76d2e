#pragma once

// A client on the loopback double with its realtime loops, and the event loop run until they have done
// something.

#include "Backend/RealtimeChannel.h"
#include "support/BackendTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavo::testing::realtime_test {

using Query = std::vector<std::pair<std::string, std::string>>;

// An interval that does not end within a test.
constexpr double kNever = 3600;

// Runs the event loop until the condition holds (false when it never did within the limit).
inline bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limitMilliseconds) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool isTick(const RegionShardEvent& event) {
    return event.message == "shardSyncTick" && event.eventType == "shardSyncTick";
}

// Every event a listener heard, each with the number of polling reads the backend had received by then.
struct Heard {
    std::vector<std::pair<std::size_t, RegionShardEvent>> events;
    std::size_t ticks() const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [](const auto& e) { return isTick(e.second); }));
    }
};

class RealtimeTest : public BackendClientTest {
protected:
    ~RealtimeTest() override {
        // Closed websockets and ended loops go through deferred deletion.
        runFor(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<SupabaseGameServiceClient> makeClient(double polling, double heartbeat,
                                                          SupabaseRequestTimeouts timeouts = {},
                                                          std::optional<SupabaseBackendConfig> config = {}) {
        auto deps = dependencies(timeouts);
        deps.realtime = {polling, heartbeat};
        return std::make_unique<SupabaseGameServiceClient>(config.value_or(liveConfig()), deps);
    }

    ShardEventHandler recordInto(Heard& heard) {
        return [this, &heard](const RegionShardEvent& event) {
            heard.events.emplace_back(polls(), event);
        };
    }

    std::size_t polls(const std::string& shardKey = "shard:3:-2") const {
        std::size_t count = 0;
        for (const auto& request : backend.requestsTo("shard_events"))
            if (request.queryValue("shard_id") == "eq." + shardKey) ++count;
        return count;
    }

    const HexShardID shard{3, -2};
};

} // namespace tessavo::testing::realtime_test
