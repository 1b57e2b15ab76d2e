#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// Category of a bookmark. The raw values (also the ids) are not the case names.
enum class TileBookmarkTag { chokepoint, farm, landmark, tradeHub, frontier, rally };

template <>
struct EnumTraits<TileBookmarkTag> {
    static constexpr std::array<std::pair<TileBookmarkTag, std::string_view>, 6> cases{{
        {TileBookmarkTag::chokepoint, "Defense"},
        {TileBookmarkTag::farm, "Resource"},
        {TileBookmarkTag::landmark, "Pin"},
        {TileBookmarkTag::tradeHub, "Trade"},
        {TileBookmarkTag::frontier, "Target"},
        {TileBookmarkTag::rally, "Favorite"},
    }};
};

std::string_view id(TileBookmarkTag tag);
std::string_view emoji(TileBookmarkTag tag);
// Symbol image name, a key into the icon set.
std::string_view systemImage(TileBookmarkTag tag);
std::string_view tintHex(TileBookmarkTag tag);

// Written as its raw value; read leniently: a raw value or an older name, anything else is `rally`.
void to_json(Json& j, const TileBookmarkTag& tag);
void from_json(const ParsedJson& j, TileBookmarkTag& tag);

// A player's named, tagged pin on one hex.
struct TileBookmark {
    static constexpr std::size_t maxNameLength = 32;

    UUID id;
    HexCoordinate coordinate;
    std::string name;
    TileBookmarkTag tag = TileBookmarkTag::rally;
    Date createdAt;
    Date updatedAt;

    // For decoding, which keeps the stored name as it is.
    TileBookmark() = default;
    // Trims the name, cuts it to 32 characters, and names an unnamed bookmark after its hex.
    TileBookmark(UUID id, HexCoordinate coordinate, std::string_view name, TileBookmarkTag tag, Date createdAt,
                 Date updatedAt);

    // The name a bookmark gets from its constructor.
    static std::string normalizedName(std::string_view name, const HexCoordinate& coordinate);

    bool operator==(const TileBookmark&) const = default;
};

void to_json(Json& j, const TileBookmark& bookmark);
void from_json(const ParsedJson& j, TileBookmark& bookmark);

// Most recently updated first; equal times by name, ignoring case as the player's locale does.
std::vector<TileBookmark> sortedByRecency(const std::map<HexCoordinate, TileBookmark>& bookmarks);

} // namespace tessavo
