/*
 * Looks up the texts and the forced scheme of a mode in one constant table, of which the four
 * public functions each read one column.
 */
#include "Services/AppThemeMode.h"

namespace tessavo {

namespace {

struct ModeTexts {
    std::string_view displayName;
    std::string_view iconName;
    std::string_view description;
    std::optional<ColorScheme> colorScheme;
};

const ModeTexts& texts(AppThemeMode mode) {
    static const std::array<ModeTexts, 3> table{{
        {"System (Auto)", "circle.lefthalf.filled", "Automatically matches your device's daylight or dark mode.",
         std::nullopt},
        {"Daylight (Light)", "sun.max.fill",
         "Bright daytime Apple Maps roads, vibrant parks, and clean translucent hexes.", ColorScheme::light},
        {"Tactile (Dark)", "moon.fill", "Deep contrast night styling with glowing cyan/crimson diorama bevels.",
         ColorScheme::dark},
    }};
    // The enum value is the row index, so the rows must stay in the order system, light, dark:
    // AppThemeMode::dark is 2 and picks the third row. A new mode needs its row here.
    return table[static_cast<std::size_t>(mode)];
}

} // namespace

std::string_view displayName(AppThemeMode mode) { return texts(mode).displayName; }
std::string_view iconName(AppThemeMode mode) { return texts(mode).iconName; }
std::string_view description(AppThemeMode mode) { return texts(mode).description; }
std::optional<ColorScheme> colorScheme(AppThemeMode mode) { return texts(mode).colorScheme; }

} // namespace tessavo
