/*
 * Looks up the label, badge, colour and defence modifier of a karma tier in one constant table.
 */
#include "Models/DiplomacyKarmaTier.h"

namespace tessavo {

namespace {

struct TierInfo {
    const char* displayName;
    const char* badgeEmoji;
    const char* colorHex;
    std::int64_t neighborDefenseModifier;
};

// Rows are found by enum value, so their order must match DiplomacyKarmaTier. Karma 20 is
// honorable, index 3, which shows "Trusted" and adds 1 to defence.
constexpr std::array<TierInfo, 5> tierTable{{
    {"Untrusted", "\u26A0\uFE0F", "#E63946", -1},
    {"Cautious", "\U0001F441\uFE0F", "#FFB703", 0},
    {"Neutral", "\u2696\uFE0F", "#94A3B8", 0},
    {"Trusted", "\U0001F54A\uFE0F", "#2EC4B6", 1},
    {"Honored", "\U0001F6E1\uFE0F", "#00E5FF", 2},
}};

const TierInfo& info(DiplomacyKarmaTier tier) { return tierTable[static_cast<std::size_t>(tier)]; }

} // namespace

std::string_view displayName(DiplomacyKarmaTier tier) { return info(tier).displayName; }
std::string_view badgeEmoji(DiplomacyKarmaTier tier) { return info(tier).badgeEmoji; }
std::string_view colorHex(DiplomacyKarmaTier tier) { return info(tier).colorHex; }
std::int64_t neighborDefenseModifier(DiplomacyKarmaTier tier) { return info(tier).neighborDefenseModifier; }

} // namespace tessavo
