#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

// Reputation band of a player's diplomacy karma, least to most trusted.
enum class DiplomacyKarmaTier { tarnished, wary, steady, honorable, exemplary };

template <>
struct EnumTraits<DiplomacyKarmaTier> {
    static constexpr std::array<std::pair<DiplomacyKarmaTier, std::string_view>, 5> cases{{
        {DiplomacyKarmaTier::tarnished, "tarnished"},
        {DiplomacyKarmaTier::wary, "wary"},
        {DiplomacyKarmaTier::steady, "steady"},
        {DiplomacyKarmaTier::honorable, "honorable"},
        {DiplomacyKarmaTier::exemplary, "exemplary"},
    }};
};
TESSAVO_RAW_ENUM_JSON(DiplomacyKarmaTier)

// Bounds of a player's karma (DiplomacyKarmaTier's minKarma and maxKarma).
inline constexpr std::int64_t minKarma = -100;
inline constexpr std::int64_t maxKarma = 100;

// Karma limited to minKarma ... maxKarma; applied whenever karma is adjusted.
constexpr std::int64_t clampKarma(std::int64_t karma) {
    return karma < minKarma ? minKarma : (karma > maxKarma ? maxKarma : karma);
}

// The tier of a karma value; values beyond the bounds fall into the outer tiers.
constexpr DiplomacyKarmaTier karmaTier(std::int64_t karma) {
    if (karma <= -25) return DiplomacyKarmaTier::tarnished;
    if (karma <= -1) return DiplomacyKarmaTier::wary;
    if (karma <= 14) return DiplomacyKarmaTier::steady;
    if (karma <= 39) return DiplomacyKarmaTier::honorable;
    return DiplomacyKarmaTier::exemplary;
}

std::string_view displayName(DiplomacyKarmaTier tier);
std::string_view badgeEmoji(DiplomacyKarmaTier tier);
std::string_view colorHex(DiplomacyKarmaTier tier);
// Defence added to (or taken from) a tile by its friendly neighbours' trust: -1 ... +2.
std::int64_t neighborDefenseModifier(DiplomacyKarmaTier tier);

} // namespace tessavo
