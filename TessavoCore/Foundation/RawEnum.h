#pragma once

// Enumerations with raw values. Specialise `EnumTraits<E>` with the cases in declaration order:
//
//   template <> struct EnumTraits<TerrainBiome> {
//       static constexpr std::array<std::pair<TerrainBiome, std::string_view>, 7> cases{{
//           {TerrainBiome::forestAndJungle, "forestAndJungle"}, ...}};
//   };
//   TESSAVO_RAW_ENUM_JSON(TerrainBiome)   // strict keyed form: written and read as its raw value
//
// then rawValue(e), fromRawValue<E>(text) and allCases<E>() work. An enumeration read leniently writes its
// own from_json instead of using the macro.

#include "Foundation/Keyed.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

template <typename E>
struct EnumTraits;

template <typename E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [c, raw] : EnumTraits<E>::cases)
        if (c == value) return raw;
    return {};
}

template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& [c, name] : EnumTraits<E>::cases)
        if (name == raw) return c;
    return std::nullopt;
}

template <typename E>
std::vector<E> allCases() {
    std::vector<E> out;
    for (const auto& entry : EnumTraits<E>::cases) out.push_back(entry.first);
    return out;
}

template <typename E>
E decodeRawEnum(const ParsedJson& json) {
    const auto raw = keyed::decodeValue<std::string>(json);
    if (auto value = fromRawValue<E>(raw)) return *value;
    throw DecodingError("Cannot initialize from invalid raw value \"" + raw + "\".");
}

} // namespace tessavo

#define TESSAVO_RAW_ENUM_JSON(E)                                                                     \
    inline void to_json(::tessavo::Json& j, const E& value) { j = std::string(::tessavo::rawValue(value)); } \
    inline void from_json(const ::tessavo::ParsedJson& j, E& value) { value = ::tessavo::decodeRawEnum<E>(j); }
