/*
 * Spreads an index range over the calling thread and a pool of helpers, which claim chunks from
 * one shared counter until none is left. The pool is built on first use and keeps that size. A
 * call returns once its own helpers have finished.
 */
#include "Views/Map/FrameThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>

namespace tessavo::FrameThreads {

namespace {

constexpr int maxThreads = 6;

// The processors this program may run on: Qt counts every processor of the machine, also those the program is
// kept off.
int usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return std::max(QThread::idealThreadCount(), 1);
}

struct Pool {
    Pool() : threads(std::min(usableProcessors(), maxThreads)) {
        // The caller works too, so six threads mean five pool workers.
        workers.setMaxThreadCount(std::max(threads - 1, 1));
        workers.setExpiryTimeout(-1);
    }
    int threads;
    QThreadPool workers;
};

Pool& pool() {
    static Pool threads;
    return threads;
}

}  // namespace

int threads() { return pool().threads; }

void inChunks(std::size_t count, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work) {
    Pool& shared = pool();
    chunk = std::max<std::size_t>(chunk, 1);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    if (shared.threads <= 1 || chunks <= 1) {
        if (count > 0) work(0, count);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        // The last chunk is clipped: 600 items in chunks of 256 run as 0-256, 256-512 and 512-600.
        for (std::size_t i = next++; i < chunks; i = next++) work(i * chunk, std::min(count, (i + 1) * chunk));
    };
    QSemaphore finished;
    int helpers = 0;
    for (int i = 1; i < std::min<int>(shared.threads, int(chunks)); ++i) {
        // A busy pool only means fewer helpers, since the caller drains the remaining chunks.
        if (!shared.workers.tryStart([&] {
                run();
                finished.release();
            }))
            break;
        ++helpers;
    }
    run();
    // Helpers use this call's locals by reference, so it must outlast them.
    finished.acquire(helpers);
}

}  // namespace tessavo::FrameThreads
