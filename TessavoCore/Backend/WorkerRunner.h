#pragma once

#include <functional>

class QThreadPool;

namespace tessavo {

// Runs a job on some thread other than the caller's; it may run it before returning, or later.
using WorkerRunner = std::function<void(std::function<void()> job)>;

// Hands jobs to the pool (Qt's global pool when none).
WorkerRunner poolRunner(QThreadPool* pool = nullptr);

} // namespace tessavo
