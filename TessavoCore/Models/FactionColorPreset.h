#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

// A named faction colour, the curated lists offered to the player, and the colour rules shared by the engine
// and the application.
struct FactionColorPreset {
    struct RGB {
        double r = 0;
        double g = 0;
        double b = 0;
        bool operator==(const RGB&) const = default;
    };

    std::string id;
    std::string name;
    std::string hex;
    double r = 0;
    double g = 0;
    double b = 0;

    // Stores `hex` upper-cased; the components come from rgbComponents of `hex` as given.
    FactionColorPreset(std::string id, std::string name, std::string_view hex);

    static constexpr std::string_view fallbackHex = "#00E5FF";
    // The colour in which hostile factions are drawn.
    static constexpr std::string_view reservedHostileCrimsonHex = "#E63946";

    static const std::vector<FactionColorPreset>& curatedRegionColors();
    static const std::vector<FactionColorPreset>& curatedAvatarColorways();

    // "#" and six upper-case letters or digits, or the fallback. Only the length is tested.
    static std::string normalizeHex(std::string_view text);
    // Components 0 ... 1; (0, 0.9, 1) when the text is not six characters or holds no leading hex digits.
    static RGB rgbComponents(std::string_view from);
    // Colours that belong to hostiles and may not be a player's colour (listed reds and every strong red).
    static bool isReservedHostileColor(std::string_view text);
    // A colour usable as a player's faction or avatar colour.
    static std::string sanitizedPlayerColorHex(const std::optional<std::string>& text);
    // The colour in which to draw another faction's tiles; none when the caller is to use its own fallback.
    static std::optional<std::string> resolvedRivalColorHex(const std::optional<std::string>& ownerColorHex,
                                                            std::string_view localColorHex, bool isHostile);

    bool operator==(const FactionColorPreset&) const = default;
};

} // namespace tessavo
