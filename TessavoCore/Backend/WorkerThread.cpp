/*
 * Queues jobs on a thread pool, which must outlive the runner if given.
 */
#include "Backend/WorkerThread.h"

#include <QThreadPool>

namespace tessavo {

WorkerRunner poolRunner(QThreadPool* pool) {
    return [pool](std::function<void()> job) {
        (pool ? pool : QThreadPool::globalInstance())->start(std::move(job));
    };
}

} // namespace tessavo
