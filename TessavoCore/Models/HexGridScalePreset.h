/*
 * Ties each grid scale to its raw string, its hex size in metres and its display texts, through
 * constexpr functions that need no set-up. The raw strings live in one table, while size and texts
 * come from separate switches, so a new scale has to be added in each of them.
 */
#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessavo {

// Grid scales; the raw value is also the id and the keyed form.
enum class HexGridScalePreset { canonical, micro, standard, macro };

template <>
struct EnumTraits<HexGridScalePreset> {
    // The row count is fixed, so another scale needs a larger count as well as a row.
    static constexpr std::array<std::pair<HexGridScalePreset, std::string_view>, 4> cases{{
        {HexGridScalePreset::canonical, "canonical"},
        {HexGridScalePreset::micro, "micro"},
        {HexGridScalePreset::standard, "standard"},
        {HexGridScalePreset::macro, "macro"},
    }};
};

TESSAVO_RAW_ENUM_JSON(HexGridScalePreset)

constexpr std::string_view id(HexGridScalePreset preset) { return rawValue(preset); }

// Distance in metres from a hex centre to each of its corners (flat-to-flat width is sqrt(3) times this).
constexpr double circumradiusMeters(HexGridScalePreset preset) {
    switch (preset) {
    case HexGridScalePreset::canonical: return 30;
    case HexGridScalePreset::micro: return 25;
    case HexGridScalePreset::standard: return 45;
    case HexGridScalePreset::macro: return 85;
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it then gets the
    // canonical size.
    return 30;
}

constexpr std::string_view displayName(HexGridScalePreset preset) {
    switch (preset) {
    case HexGridScalePreset::canonical: return "30m Canonical";
    case HexGridScalePreset::micro: return "25m Micro";
    case HexGridScalePreset::standard: return "45m Standard";
    case HexGridScalePreset::macro: return "85m Macro";
    }
    return {};
}

// The widths quoted here are fixed text, rounded from sqrt(3) times circumradiusMeters(): 30 gives
// 51.96, shown as 52, and 85 gives 147.2, shown as 147. Changing a radius means editing its text
// too.
constexpr std::string_view description(HexGridScalePreset preset) {
    switch (preset) {
    case HexGridScalePreset::canonical:
        return "Canonical global scale (~52m flat-to-flat). Finalized 30m circumradius.";
    case HexGridScalePreset::micro:
        return "Dense urban scale (~43m flat-to-flat). Best for walkable downtowns and high tile density.";
    case HexGridScalePreset::standard: return "Standard scale (~78m flat-to-flat).";
    case HexGridScalePreset::macro:
        return "Macro rural/regional scale (~147m flat-to-flat). Best for parks, suburbs, and vehicle/bike transit.";
    }
    return {};
}

} // namespace tessavo
