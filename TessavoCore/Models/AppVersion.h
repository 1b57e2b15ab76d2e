#pragma once

#include <cstdint>
#include <string_view>

namespace tessavo {

// The version of the whole system, shown by the application; never stored or sent.
struct AppVersion {
    AppVersion() = delete;

    static constexpr std::string_view raw = "0.4.0";
    static constexpr std::string_view marketing = "0.4.0";
    static constexpr std::string_view stage = "Beta";
    static constexpr std::string_view phase = "Beta";
    static constexpr std::int64_t buildNumber = 177;
    static constexpr std::string_view timestamp = "2026-12-04 08:30";
    // Fixed texts of the build; they must repeat the constants above.
    static constexpr std::string_view fullDisplay = "v0.4.0 (Beta build 177)";
    static constexpr std::string_view fullDisplayWithTimestamp = "v0.4.0 (Beta build 177 • 2026-12-04 08:30)";
};

} // namespace tessavo
