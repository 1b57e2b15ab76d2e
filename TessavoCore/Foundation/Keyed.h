#pragma once

// Helpers that give every keyed (JSON) form of the core the same rules:
// - an absent optional is left out on writing; a missing key or a null reads as absent;
// - a missing or mistyped required key fails the whole record with a DecodingError naming the key path;
// - integers never read from reals with a fraction, Booleans never from numbers (and the reverse);
// - signed integers lie within ±kIntegerLimit and grid coordinates within ±kGridCoordinateLimit, or they are
//   refused like any mistyped value (keyed forms are outside input: saved files, backend rows, other players'
//   commands); a value its reader clamps into range itself is read whole (AnyInteger);
// - an enumeration with payloads is an object with exactly one case key;
// - a map keyed by a non-text type is one flat array alternating key and value.

#include "Foundation/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavo {

class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(std::string message, std::string path = {})
        : std::runtime_error(path.empty() ? message : path + ": " + message),
          message_(std::move(message)), path_(std::move(path)) {}

    const std::string& message() const { return message_; }
    // Where in the document the failure happened ("tiles[3].ownership"); empty at the top.
    const std::string& path() const { return path_; }

    DecodingError prefixed(std::string_view component) const {
        std::string p(component);
        if (!path_.empty()) {
            if (path_.front() != '[') p += '.';
            p += path_;
        }
        return DecodingError(message_, p);
    }

private:
    std::string message_;
    std::string path_;
};

namespace keyed {

inline constexpr const char* kInvalidCaseKeyCount = "Invalid number of keys found, expected one.";

std::string describeType(const ParsedJson& value);
[[noreturn]] void typeMismatch(std::string_view expected, const ParsedJson& found);
void requireObject(const ParsedJson& value);
void requireArray(const ParsedJson& value);

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T> struct IsSet : std::false_type {};
template <typename T, typename C, typename A> struct IsSet<std::set<T, C, A>> : std::true_type {};
template <typename T, typename H, typename E, typename A>
struct IsSet<std::unordered_set<T, H, E, A>> : std::true_type {};
template <typename T> struct IsStringMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename V, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

std::int64_t decodeInt64(const ParsedJson& value);
std::uint64_t decodeUInt64(const ParsedJson& value);
double decodeDouble(const ParsedJson& value);
bool decodeBool(const ParsedJson& value);
std::string decodeString(const ParsedJson& value);

// Every signed integer of a keyed form: amounts of HX and resources, levels, tiers, counters, turns, sequence
// numbers. 2^40 (about 10^12) is far beyond any reachable game (an hourly turn for a thousand years is under
// 2^24 turns; a tile holds a few dozen HX), and sums of up to four million such values stay inside 64 bits.
inline constexpr std::int64_t kIntegerLimit = std::int64_t{1} << 40;
// Grid coordinates (q and r of a hex): at the finest grid scale (25 m) no point of the Earth lies more than
// about 1.2 million hexes from any anchor, so 2^24 (16.7 million) leaves a wide margin; neighbours, distances,
// ranges, rays and shards of such hexes stay far inside 64 bits.
inline constexpr std::int64_t kGridCoordinateLimit = std::int64_t{1} << 24;

constexpr bool isWithin(std::int64_t value, std::int64_t limit) { return value >= -limit && value <= limit; }
// The refusal of an integer outside ±limit.
[[noreturn]] void outOfRange(std::int64_t value, std::int64_t limit);
// The value when it lies within ±limit; otherwise a refusal at `key`. For values read whole (AnyInteger) whose
// clamp bounds them on one side only, and for the few values with a tighter limit of their own.
std::int64_t withinIntegerLimit(std::int64_t value, std::string_view key, std::int64_t limit = kIntegerLimit);

// Any 64-bit integer: only for a value whose reader clamps it into range itself.
struct AnyInteger {
    std::int64_t value = 0;
    constexpr AnyInteger(std::int64_t v = 0) : value(v) {}
    constexpr operator std::int64_t() const { return value; }
};
inline void from_json(const ParsedJson& j, AnyInteger& v) { v.value = decodeInt64(j); }

// A grid coordinate: an integer within ±kGridCoordinateLimit.
struct GridCoordinate {
    std::int64_t value = 0;
    constexpr GridCoordinate(std::int64_t v = 0) : value(v) {}
    constexpr operator std::int64_t() const { return value; }
};
void from_json(const ParsedJson& j, GridCoordinate& v);

// Strict decoding of one value of type T (records through their from_json).
template <typename T>
T decodeValue(const ParsedJson& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(decodeDouble(value));
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        const auto v = decodeUInt64(value);
        if (v > std::numeric_limits<T>::max()) typeMismatch("smaller unsigned integer", value);
        return static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        const auto v = decodeInt64(value);
        if (!isWithin(v, kIntegerLimit)) outOfRange(v, kIntegerLimit);
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            typeMismatch("smaller integer", value);
        return static_cast<T>(v);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) return T{};
        return T{decodeValue<typename T::value_type>(value)};
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        requireArray(value);
        T out;
        std::size_t index = 0;
        for (const auto& element : value) {
            try {
                if constexpr (IsVector<T>::value)
                    out.push_back(decodeValue<typename T::value_type>(element));
                else
                    out.insert(decodeValue<typename T::value_type>(element));
            } catch (const DecodingError& e) {
                throw e.prefixed("[" + std::to_string(index) + "]");
            }
            ++index;
        }
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        requireObject(value);
        T out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            try {
                out.emplace(it.key(), decodeValue<typename T::mapped_type>(it.value()));
            } catch (const DecodingError& e) {
                throw e.prefixed(it.key());
            }
        }
        return out;
    } else {
        T out{};
        from_json(value, out);
        return out;
    }
}

template <typename T>
Json encodeValue(const T& value) {
    if constexpr (IsSet<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(encodeValue(element));
        return array;
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(encodeValue(element));
        return array;
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, element] : value) object[key] = encodeValue(element);
        return object;
    } else if constexpr (IsOptional<T>::value) {
        return value ? encodeValue(*value) : Json(nullptr);
    } else {
        return Json(value);
    }
}

// A present, non-null member, or nullptr.
inline const ParsedJson* member(const ParsedJson& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

template <typename T>
T decodeMember(const ParsedJson& value, std::string_view key) {
    try {
        return decodeValue<T>(value);
    } catch (const DecodingError& e) {
        throw e.prefixed(key);
    }
}

// Required key: missing, null or mistyped fails the record.
template <typename T>
T required(const ParsedJson& object, std::string_view key) {
    requireObject(object);
    const ParsedJson* value = member(object, key);
    if (!value) {
        const auto it = object.find(key);
        if (it != object.end()) throw DecodingError("Expected a value but found null.", std::string(key));
        throw DecodingError("No value associated with key \"" + std::string(key) + "\".", std::string(key));
    }
    return decodeMember<T>(*value, key);
}

// Optional key: missing or null is absent; a mistyped value still fails.
template <typename T>
std::optional<T> optional(const ParsedJson& object, std::string_view key) {
    requireObject(object);
    const ParsedJson* value = member(object, key);
    if (!value) return std::nullopt;
    return decodeMember<T>(*value, key);
}

// Key with a default: missing or null gives the default; a mistyped value still fails.
template <typename T>
T valueOr(const ParsedJson& object, std::string_view key, T fallback) {
    auto decoded = optional<T>(object, key);
    return decoded ? std::move(*decoded) : std::move(fallback);
}

// Key read leniently: missing, null or any value that does not decode gives the default.
template <typename T>
T lenientValueOr(const ParsedJson& object, std::string_view key, T fallback) {
    try {
        return valueOr<T>(object, key, std::move(fallback));
    } catch (const DecodingError&) {
        return fallback;
    }
}

template <typename T>
void put(Json& object, std::string_view key, const T& value) {
    object[std::string(key)] = encodeValue(value);
}

// Leaves the key out when the value is absent.
template <typename T>
void putOptional(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value) object[std::string(key)] = encodeValue(*value);
}

// Enumerations with payloads: {"caseName": {...payload...}}.
inline Json caseObject(std::string_view caseName, Json payload = Json::object()) {
    Json object = Json::object();
    object[std::string(caseName)] = std::move(payload);
    return object;
}

// The one key of `object` that names a case, with its payload; any other count of case keys fails with
// "Invalid number of keys found, expected one.". Keys that name no case are ignored.
template <typename Names>
std::pair<std::string, const ParsedJson*> singleCaseKey(const ParsedJson& object, const Names& caseNames) {
    requireObject(object);
    std::pair<std::string, const ParsedJson*> found{{}, nullptr};
    int count = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        for (const auto& name : caseNames) {
            if (it.key() == name) {
                ++count;
                found = {it.key(), &it.value()};
                break;
            }
        }
    }
    if (count != 1) throw DecodingError(kInvalidCaseKeyCount);
    return found;
}

// Maps keyed by a non-text type: one flat array [k0, v0, k1, v1, ...].
template <typename Map>
Json encodeFlatMap(const Map& map) {
    Json array = Json::array();
    for (const auto& [key, value] : map) {
        array.push_back(encodeValue(key));
        array.push_back(encodeValue(value));
    }
    return array;
}

// The refusal of a flat map array whose length is odd.
DecodingError oddFlatMapLength(std::size_t elementCount);

template <typename Map>
Map decodeFlatMap(const ParsedJson& value) {
    requireArray(value);
    if (value.size() % 2 != 0) throw oddFlatMapLength(value.size());
    Map map;
    for (std::size_t i = 0; i < value.size(); i += 2) {
        try {
            auto key = decodeValue<typename Map::key_type>(value[i]);
            map.insert_or_assign(std::move(key), decodeValue<typename Map::mapped_type>(value[i + 1]));
        } catch (const DecodingError& e) {
            throw e.prefixed("[" + std::to_string(i) + "]");
        }
    }
    return map;
}

template <typename Map>
Map requiredFlatMap(const ParsedJson& object, std::string_view key) {
    requireObject(object);
    const ParsedJson* value = member(object, key);
    if (!value) throw DecodingError("No value associated with key \"" + std::string(key) + "\".", std::string(key));
    try {
        return decodeFlatMap<Map>(*value);
    } catch (const DecodingError& e) {
        throw e.prefixed(key);
    }
}

template <typename Map>
std::optional<Map> optionalFlatMap(const ParsedJson& object, std::string_view key) {
    requireObject(object);
    const ParsedJson* value = member(object, key);
    if (!value) return std::nullopt;
    try {
        return decodeFlatMap<Map>(*value);
    } catch (const DecodingError& e) {
        throw e.prefixed(key);
    }
}

// Parses text into JSON, turning a syntax error (or a number out of range) into a DecodingError.
ParsedJson parseJson(std::string_view text);
// The DecodingError for text the JSON parser refused.
DecodingError invalidJson(const ParsedJson::exception& error);

} // namespace keyed

} // namespace tessavo
