#pragma once

// Reading and writing backend rows: a column may be read under several keys (snake_case first, then an older
// camelCase key, read only when the first is missing or null); a missing column takes the row's default; a
// value of the wrong type fails the row. Rows are written under their first key, optional columns without a
// value left out, timestamps as ISO 8601 text in UTC with whole seconds.

#include "Backend/PostgresDateFormatterBox.h"
#include "Foundation/Date.h"
#include "Foundation/Keyed.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace tessavo::rowcoding {

using Keys = std::initializer_list<std::string_view>;

// The first key whose value is present and not null, with that value.
struct Found {
    std::string_view key;
    const ParsedJson* value = nullptr;
};
Found firstPresent(const ParsedJson& object, Keys keys);

template <typename T>
std::optional<T> optional(const ParsedJson& object, Keys keys) {
    keyed::requireObject(object);
    const Found found = firstPresent(object, keys);
    if (!found.value) return std::nullopt;
    return keyed::decodeMember<T>(*found.value, found.key);
}

template <typename T>
T valueOr(const ParsedJson& object, Keys keys, T fallback) {
    auto value = optional<T>(object, keys);
    return value ? std::move(*value) : std::move(fallback);
}

template <typename T>
T required(const ParsedJson& object, Keys keys) {
    auto value = optional<T>(object, keys);
    if (!value) return keyed::required<T>(object, *keys.begin());  // throws the missing-key error
    return std::move(*value);
}

std::optional<Date> optionalDate(const ParsedJson& object, Keys keys);

// Timestamps travel as ISO 8601 text, whole seconds, UTC.
std::string dateText(Date date);
void putOptionalDate(Json& object, std::string_view key, const std::optional<Date>& date);

} // namespace tessavo::rowcoding

namespace tessavo {
struct HexShardID;
}

namespace tessavo::rowcoding {

// The shard named by a "shard:<q>:<r>" text: split at ":" with empty pieces dropped; with at least three
// pieces whose second and third are decimal integers (optionally signed) within the integer limit of keyed
// forms, those two; otherwise shard (0, 0).
HexShardID parseShardKey(std::string_view text);

} // namespace tessavo::rowcoding
