#pragma once

#include "Backend/BackendError.h"
#include "Backend/SupabaseGameServiceClient.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"
#include "support/LoopbackBackend.h"

#include <QEventLoop>
#include <QTimer>
#include <QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tessavo::testing {

// Runs a client operation on a nested event loop until it finishes and hands back its result or rethrows
// its failure (QCoro::waitFor would lose the failure and never return).
template <typename T>
T awaitTask(QCoro::Task<T> task, int limitMilliseconds = 20000) {
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.emplace(true);
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer::singleShot(limitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done) {
        ADD_FAILURE() << "the operation did not finish";
        std::terminate();
    }
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// The failure of an operation, or none when it succeeded.
template <typename Error, typename T>
std::optional<Error> failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

// 2024-05-01T12:34:56Z
inline constexpr double kTestNow = 736259696.0;

// A live client against the loopback double and a mock-transport client pointed at the same double (so a
// request it should not send would show up there), both with a pinned clock.
class BackendClientTest : public ::testing::Test {
protected:
    BackendClientTest()
        : clock(std::make_shared<ManualClock>(Date(kTestNow))), random(std::make_shared<SeededRandomSource>(7)) {}

    SupabaseGameServiceClient::Dependencies dependencies(SupabaseRequestTimeouts timeouts = {}) const {
        return {clock, random, timeouts, {}};
    }
    SupabaseBackendConfig liveConfig(bool realtime = true) const {
        return SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), realtime, false);
    }
    std::unique_ptr<SupabaseGameServiceClient> makeLiveClient(SupabaseRequestTimeouts timeouts = {}) const {
        return std::make_unique<SupabaseGameServiceClient>(liveConfig(), dependencies(timeouts));
    }

    LoopbackBackend backend;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<SeededRandomSource> random;
    SupabaseGameServiceClient live{liveConfig(), dependencies()};
    SupabaseGameServiceClient mock{SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), true, true),
                                   dependencies()};
};

} // namespace tessavo::testing
