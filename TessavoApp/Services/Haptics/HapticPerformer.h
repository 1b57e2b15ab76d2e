#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"

namespace tessavo {

// The feedback patterns of a force-feedback trackpad.
enum class HapticPattern { generic, alignment, levelChange };

template <>
struct EnumTraits<HapticPattern> {
    static constexpr std::array<std::pair<HapticPattern, std::string_view>, 3> cases{{
        {HapticPattern::generic, "generic"},
        {HapticPattern::alignment, "alignment"},
        {HapticPattern::levelChange, "levelChange"},
    }};
};

// Performs a pattern now.
class HapticPerformer {
public:
    virtual ~HapticPerformer() = default;
    virtual void perform(HapticPattern pattern) = 0;
};

// Linux desktops have no haptic hardware to drive: the patterns are dropped.
class DesktopHapticPerformer final : public HapticPerformer {
public:
    void perform(HapticPattern) override {}
};

// Keeps every pattern in order, for tests.
class RecordingHapticPerformer final : public HapticPerformer {
public:
    void perform(HapticPattern pattern) override { patterns.push_back(pattern); }
    std::vector<HapticPattern> patterns;
};

} // namespace tessavo
