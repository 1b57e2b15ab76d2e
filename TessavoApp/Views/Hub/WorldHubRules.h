#pragma once

// The World hub's rules that decide a text, a colour or a choice, as plain functions over plain values.
// Colours are palette token names ("strideEmerald") or hex texts ("#E63946").

#include "Foundation/Date.h"
#include "Foundation/RawEnum.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// The hub's sections; the raw value is the section's title.
enum class WorldHubSection { world, diplomacy, inbox };

template <>
struct EnumTraits<WorldHubSection> {
    static constexpr std::array<std::pair<WorldHubSection, std::string_view>, 3> cases{{
        {WorldHubSection::world, "World"},
        {WorldHubSection::diplomacy, "Diplomacy"},
        {WorldHubSection::inbox, "Inbox"},
    }};
};

std::string_view systemImage(WorldHubSection section);

namespace worldhub {

inline constexpr std::size_t shownFeedEventLimit = 25;
inline constexpr int developerUnlockTapCount = 7;

// The Inbox section's badge: the unread count up to 99, none without unread items.
std::optional<std::string> inboxSectionBadge(std::int64_t unreadCount);

// The local player always; anyone else by the player's online rule.
bool isOnline(bool isLocal, const std::optional<Date>& lastSeenAt, Date now);

// The local player's own colour; crimson for a player at war; else the player's colour when it is a usable
// seven-character colour that is not reserved for hostiles, otherwise cyan.
std::string dotColorHex(bool isLocal, const std::string& localFactionColorHex, DiplomaticRelation relation,
                        const std::string& factionColorHex);

struct RelationBadge {
    std::string text;
    std::string colorHex;
    bool operator==(const RelationBadge&) const = default;
};
RelationBadge relationBadge(DiplomaticRelation relation);

// The tier's emoji directly followed by the karma ("⚖️12", "⚠️-30").
std::string trustChipValue(std::int64_t karma);
std::string trustChipColorHex(std::int64_t karma);

struct BaseChip {
    std::string title;  // empty: no title
    std::string wideValue;
    std::string stackedValue;
    std::string tint;
    bool operator==(const BaseChip&) const = default;
};
BaseChip baseChip(bool hasPlacedBase, bool canJump, const HexCoordinate& home);

// "Needs <m> HX (-<c> Stack)".
std::string requirementChipText(std::int64_t minimumTileHX, std::int64_t compressionCost);

// A swatch is selected when the current colour, normalised, is the preset's colour exactly.
bool isSwatchSelected(const std::string& currentHex, const std::string& presetHex);

// "• Hex (q, r) • ⬡hx".
std::string bookmarkLocationText(const HexCoordinate& at, std::int64_t hx);

// "shard:0:-1 • 14:05:09": the shard, then the event's local time of day with seconds.
std::string feedMetaText(const HexShardID& shard, Date timestamp);

// The feed line with every whole occurrence of a known identity (first of each pair) replaced by its name
// (second); the longer identity wins where one begins another.
std::string feedMessageWithNames(std::string message, std::vector<std::pair<std::string, std::string>> names);

// "Tessavo " and the full version.
std::string versionFooterText();

// Counts taps in a row: the `required`th tap, each within `maximumGapSeconds` of the one before, completes a
// run (and starts counting again).
class MultiTapCounter {
public:
    MultiTapCounter(int required, double maximumGapSeconds) : required_(required), maximumGap_(maximumGapSeconds) {}
    // True when this tap completes a run.
    bool tap(double atSeconds);

private:
    int required_;
    double maximumGap_;
    int count_ = 0;
    std::optional<double> lastTap_;
};

} // namespace worldhub

} // namespace tessavo
