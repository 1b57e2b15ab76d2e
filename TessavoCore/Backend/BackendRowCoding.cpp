/*
 * Finds columns under alternative keys, converts timestamps both ways and reads shard keys. Bad
 * timestamps throw, while bad shard keys fall back to a default.
 */
#include "Backend/BackendRowCoding.h"

#include "Models/HexShardID.h"

#include <charconv>
#include <vector>

namespace tessavo::rowcoding {

// The value points into the object, which must outlive the result. Without a match the pointer is
// null.
Found firstPresent(const ParsedJson& object, Keys keys) {
    for (const auto key : keys)
        if (const ParsedJson* value = keyed::member(object, key)) return {key, value};
    return {};
}

std::optional<Date> optionalDate(const ParsedJson& object, Keys keys) {
    keyed::requireObject(object);
    const Found found = firstPresent(object, keys);
    if (!found.value) return std::nullopt;
    try {
        return decodePostgresDate(*found.value);
    } catch (const DecodingError& e) {
        // The error is given the key actually read, which may be the older spelling.
        throw e.prefixed(found.key);
    }
}

std::string dateText(Date date) { return PostgresDateFormatterBox::shared().isoString(date); }

void putOptionalDate(Json& object, std::string_view key, const std::optional<Date>& date) {
    if (date) object[std::string(key)] = dateText(*date);
}

namespace {

// A shard column or row beyond the integer limit of keyed forms names no shard, like any malformed piece.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so one plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: "12x" stops after 12 and is refused, and an overflow sets the
    // error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!keyed::isWithin(value, keyed::kIntegerLimit)) return std::nullopt;
    return value;
}

} // namespace

// "shard:2:-1" gives (2, -1). The first piece is not compared with any word, and pieces after the
// third are ignored.
HexShardID parseShardKey(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto colon = text.find(':', start);
        const auto end = colon == std::string_view::npos ? text.size() : colon;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (pieces.size() >= 3) {
        const auto q = decimalInteger(pieces[1]);
        const auto r = decimalInteger(pieces[2]);
        if (q && r) return {*q, *r};
    }
    return {0, 0};
}

} // namespace tessavo::rowcoding
