#pragma once

// Work that would hold up the thread of the event loop (reading a large answer) done on another thread, awaited
// from a coroutine: `co_await onWorkerThread(runner, work)`.
//
// The work is moved in and owns everything it touches: no reply, QObject, view model or engine, and no bytes
// shared with anything that stays behind. Its result (or its exception) comes back by value, and the awaiting
// coroutine resumes on its own thread, from that thread's event loop. The coroutine always resumes, also when
// whatever started it is gone by then: code after the co_await checks what it needs (a weak_ptr) before it
// touches anything that might have been destroyed.

#include "Backend/WorkerRunner.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tessavo {

namespace detail {

template <typename Work>
class WorkerThreadAwaiter {
public:
    using Result = std::invoke_result_t<Work&>;
    static_assert(!std::is_void_v<Result> && !std::is_reference_v<Result>, "the work gives back a value");

    WorkerThreadAwaiter(WorkerRunner runner, Work work)
        : runner_(runner ? std::move(runner) : poolRunner()), state_(std::make_shared<State>(std::move(work))) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        state_->done.start();
        QFuture<void> done = state_->done.future();
        // The job holds the state, not the awaiter: it may finish after the coroutine has gone on.
        runner_([state = state_] {
            try {
                state->result.emplace(std::invoke(*state->work));
            } catch (...) {
                state->failure = std::current_exception();
            }
            // What the work owned is freed here, on the worker, before the result is handed over.
            state->work.reset();
            state->done.finish();
        });
        // Lives on the awaiting thread, so the coroutine resumes there; told of a future finished already too.
        auto* watcher = new QFutureWatcher<void>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(done);
    }

    Result await_resume() {
        if (state_->failure) std::rethrow_exception(std::exchange(state_->failure, nullptr));
        return std::move(*state_->result);
    }

private:
    struct State {
        explicit State(Work w) : work(std::move(w)) {}
        std::optional<Work> work;
        std::optional<Result> result;
        std::exception_ptr failure;
        QPromise<void> done;
    };

    WorkerRunner runner_;
    std::shared_ptr<State> state_;
};

} // namespace detail

template <typename Work>
detail::WorkerThreadAwaiter<std::decay_t<Work>> onWorkerThread(WorkerRunner runner, Work&& work) {
    return {std::move(runner), std::forward<Work>(work)};
}

} // namespace tessavo
