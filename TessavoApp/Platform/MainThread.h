#pragma once

#include <functional>

namespace tessavo {

// Queues `work` on the main thread's event loop; callable from any thread. The work runs later even when the
// caller is the main thread, so a platform answer never re-enters the code that asked for it. Work whose owner
// may be gone guards itself (a QPointer checked inside `work`).
void postToMainThread(std::function<void()> work);

} // namespace tessavo
