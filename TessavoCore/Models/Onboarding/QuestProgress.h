#pragma once

// Progress rules shared by starter and regional quests.

#include <algorithm>
#include <cstdint>

namespace tessavo::quest {

// 1.0 for a target of 0 or less; otherwise progress / target held within 0 ... 1.
inline double progressFraction(std::int64_t currentProgress, std::int64_t targetCount) {
    if (targetCount <= 0) return 1.0;
    return std::clamp(static_cast<double>(currentProgress) / static_cast<double>(targetCount), 0.0, 1.0);
}

// A negative count counts as 0; progress is capped at the target, and a later lower count lowers it but
// never clears completion.
inline void applyProgress(std::int64_t count, std::int64_t targetCount, std::int64_t& currentProgress,
                          bool& isCompleted) {
    const auto c = std::max<std::int64_t>(count, 0);
    currentProgress = std::min(c, targetCount);
    if (c >= targetCount) isCompleted = true;
}

} // namespace tessavo::quest
