#pragma once

#include <cstddef>
#include <functional>

namespace tessavo::FrameThreads {

// Threads a frame's drawing may spread over, the painting thread's included: at most 6 (more bring little, as
// they then wait on memory, and the map is not the program's only work), no more than the processors this
// program may run on.
int threads();

// Runs `work(begin, end)` over [0, count) in chunks of at least `chunk`, on the frame threads and the calling
// thread at once, and returns when every chunk is done. The threads are kept for the program's life, so a frame
// starts none.
void inChunks(std::size_t count, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work);

}  // namespace tessavo::FrameThreads
