#pragma once

// The texts and colours the engine's effects carry, shared by the triggers, the event choreography and the
// board diff.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessavo::diorama_text {

inline constexpr std::string_view hexSign = " \u2B21";               // " ⬡"
inline constexpr std::string_view shieldSign = " \U0001F6E1\uFE0F";  // " 🛡️"
inline constexpr std::string_view captured = "\u2694\uFE0F Captured!";
inline constexpr std::string_view repelled = "-1 \U0001F6E1\uFE0F";
inline constexpr std::string_view builtPrefix = "\U0001F3D7\uFE0F ";  // "🏗️ "
inline constexpr std::string_view tierPrefix = "\u2B06\uFE0F Tier ";   // "⬆️ Tier "
inline constexpr std::string_view settled = "\u26FA\uFE0F Settled!";
inline constexpr std::string_view questPrefix = "\U0001F3C6 +";       // "🏆 +"
inline constexpr std::string_view recalledPrefix = "\u21A9\uFE0F ";   // "↩️ "
inline constexpr std::string_view traded = "\U0001F4DC Traded";
inline constexpr std::string_view fallenLeaf = " \U0001F342";          // " 🍂"

// Concatenation through one growing string.
template <typename... Parts>
std::string join(const Parts&... parts) {
    std::string out;
    const auto append = [&out](const auto& part) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(part)>>)
            out += std::to_string(part);
        else
            out += part;
    };
    (append(parts), ...);
    return out;
}

// "+N ⬡", "-N ⬡" and "N ⬡" (the last keeps the sign of a negative N).
inline std::string gain(std::int64_t n) { return join("+", n, hexSign); }
inline std::string loss(std::int64_t n) { return join("-", n, hexSign); }
inline std::string plainAmount(std::int64_t n) { return join(n, hexSign); }

} // namespace tessavo::diorama_text

namespace tessavo::diorama_colour {

inline const std::string ownBlue = "#00E5FF";
inline const std::string ownTeal = "#2EC4B6";
inline const std::string foreign = "#E63946";  // other players' actions, losses, sieges
inline const std::string amber = "#F59E0B";    // structures, settlers, quests, yields of others
inline const std::string demolition = "#94A3B8";
inline const std::string beam = "#38BDF8";
inline const std::string explodingBeam = "#F97316";
inline const std::string splash = "#FB923C";
inline const std::string mortar = "#EF4444";

} // namespace tessavo::diorama_colour
