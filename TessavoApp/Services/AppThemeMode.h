#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tessavo {

// The two appearances a window can take.
enum class ColorScheme { light, dark };

// The player's appearance setting: follow the desktop, always light or always dark.
enum class AppThemeMode { system, light, dark };

template <>
struct EnumTraits<AppThemeMode> {
    static constexpr std::array<std::pair<AppThemeMode, std::string_view>, 3> cases{{
        {AppThemeMode::system, "System"},
        {AppThemeMode::light, "Light"},
        {AppThemeMode::dark, "Dark"},
    }};
};

// The identity of a mode is its raw value.
inline std::string_view id(AppThemeMode mode) { return rawValue(mode); }
std::string_view displayName(AppThemeMode mode);
std::string_view iconName(AppThemeMode mode);
std::string_view description(AppThemeMode mode);
// The scheme the mode forces on the window; none lets the window follow the desktop.
std::optional<ColorScheme> colorScheme(AppThemeMode mode);

} // namespace tessavo
