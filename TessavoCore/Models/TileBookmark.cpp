/*
 * Supplies the fixed display data of bookmark tags, builds and stores bookmarks, and lists them
 * for display. Tag lookups go through one constant table indexed by the enum value, and the tag
 * decoder uses the same table to recognise older names. The constructor normalises a name, whereas
 * JSON decoding assigns the fields directly.
 */
#include "Models/TileBookmark.h"

#include "Foundation/Collation.h"
#include "Foundation/Keyed.h"
#include "Foundation/Text.h"

#include <algorithm>

namespace tessavo {

namespace {

struct TagInfo {
    const char* emoji;
    const char* systemImage;
    const char* tintHex;
    const char* olderName;
};

// Rows follow the declaration order of TileBookmarkTag: tradeHub has the value 3, so it reads the
// fourth row. A new tag needs its row at the matching place; a row left out at the end would hold
// null pointers, which the string views below cannot be built from.
constexpr std::array<TagInfo, 6> tagTable{{
    {"\U0001F6E1\uFE0F", "shield.lefthalf.filled", "#F97316", "Chokepoint"},
    {"\U0001FAB5", "leaf.fill", "#10B981", "Farm"},
    {"\U0001F4CD", "mappin.and.ellipse", "#FFB703", "Landmark"},
    {"\u2696\uFE0F", "cart.fill", "#14B8A6", "Trade Hub"},
    {"\U0001F3AF", "flag.fill", "#3B82F6", "Frontier"},
    {"\u2B50\uFE0F", "star.fill", "#8B5CF6", "Rally Point"},
}};

const TagInfo& info(TileBookmarkTag tag) { return tagTable[static_cast<std::size_t>(tag)]; }

} // namespace

std::string_view id(TileBookmarkTag tag) { return rawValue(tag); }
std::string_view emoji(TileBookmarkTag tag) { return info(tag).emoji; }
std::string_view systemImage(TileBookmarkTag tag) { return info(tag).systemImage; }
std::string_view tintHex(TileBookmarkTag tag) { return info(tag).tintHex; }

void to_json(Json& j, const TileBookmarkTag& tag) { j = std::string(rawValue(tag)); }

void from_json(const ParsedJson& j, TileBookmarkTag& tag) {
    const auto text = keyed::decodeValue<std::string>(j);
    // Each tag is tested against both of its names before the next one, so "Trade" and "Trade Hub"
    // both give tradeHub.
    for (const auto& [candidate, raw] : EnumTraits<TileBookmarkTag>::cases) {
        if (text == raw || text == info(candidate).olderName) {
            tag = candidate;
            return;
        }
    }
    tag = TileBookmarkTag::rally;
}

TileBookmark::TileBookmark(UUID id, HexCoordinate coordinate, std::string_view name, TileBookmarkTag tag,
                           Date createdAt, Date updatedAt)
    : id(id), coordinate(coordinate), name(normalizedName(name, coordinate)), tag(tag), createdAt(createdAt),
      updatedAt(updatedAt) {}

std::string TileBookmark::normalizedName(std::string_view name, const HexCoordinate& coordinate) {
    // Trimming comes first, so that a name of blanks alone counts as empty and leading blanks
    // don't use up the length limit. At q 3, r -2 such a name becomes "Hex (3, -2)".
    const auto trimmed = text::trimWhitespaceAndNewlines(name);
    if (trimmed.empty())
        return "Hex (" + std::to_string(coordinate.q) + ", " + std::to_string(coordinate.r) + ")";
    return text::graphemePrefix(trimmed, maxNameLength);
}

void to_json(Json& j, const TileBookmark& b) {
    j = Json::object();
    keyed::put(j, "id", b.id);
    keyed::put(j, "coordinate", b.coordinate);
    keyed::put(j, "name", b.name);
    keyed::put(j, "tag", b.tag);
    keyed::put(j, "createdAt", b.createdAt);
    keyed::put(j, "updatedAt", b.updatedAt);
}

void from_json(const ParsedJson& j, TileBookmark& b) {
    b.id = keyed::required<UUID>(j, "id");
    b.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    b.name = keyed::required<std::string>(j, "name");
    // The key itself is required, although any unknown text under it is accepted as rally.
    b.tag = keyed::required<TileBookmarkTag>(j, "tag");
    b.createdAt = keyed::required<Date>(j, "createdAt");
    b.updatedAt = keyed::required<Date>(j, "updatedAt");
}

std::vector<TileBookmark> sortedByRecency(const std::map<HexCoordinate, TileBookmark>& bookmarks) {
    std::vector<TileBookmark> out;
    out.reserve(bookmarks.size());
    for (const auto& [coordinate, bookmark] : bookmarks) out.push_back(bookmark);
    // The map yields bookmarks in coordinate order, and a stable sort keeps that order when both
    // time and name tie, so the result is repeatable.
    std::stable_sort(out.begin(), out.end(), [](const TileBookmark& a, const TileBookmark& b) {
        if (a.updatedAt != b.updatedAt) return a.updatedAt > b.updatedAt;
        // Equal names must give false here, since the sort needs a strict ordering.
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return out;
}

} // namespace tessavo
