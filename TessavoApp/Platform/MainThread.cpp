#include "Platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tessavo {

void postToMainThread(std::function<void()> work) {
    // The application object lives on the main thread for the whole run, so it is a safe context from any
    // thread; without one (shutting down) there is no main loop left to run the work.
    auto* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace tessavo
