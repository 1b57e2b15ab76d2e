#pragma once

// Keyed forms of enumerations with payloads held as std::variant of one struct per case. Each case struct
// declares its name and its labelled fields in order:
//
//   struct ClaimWildTile {
//       static constexpr std::string_view caseName = "claimWildTile";
//       std::string playerID;
//       std::optional<HexCoordinate> source;
//       HexCoordinate target;
//       static constexpr auto fields() {
//           return std::tuple{keyed::field("playerID", &ClaimWildTile::playerID), ...};
//       }
//   };
//
// The variant is then written as {"claimWildTile": {"playerID": ..., "target": ...}} (absent optionals left
// out) and read back requiring exactly one case key; required fields must be present, optional ones may be
// missing or null, other keys are ignored.

#include "Foundation/Keyed.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

namespace tessavo::keyed {

template <typename Owner, typename Member>
struct Field {
    std::string_view label;
    Member Owner::*member;
};

template <typename Owner, typename Member>
constexpr Field<Owner, Member> field(std::string_view label, Member Owner::*member) {
    return {label, member};
}

// The labelled fields of one case as a keyed object.
template <typename Case>
Json encodeFields(const Case& value) {
    Json object = Json::object();
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(value.*(f.member))>;
                    if constexpr (IsOptional<M>::value)
                        putOptional(object, f.label, value.*(f.member));
                    else
                        put(object, f.label, value.*(f.member));
                }(),
                ...);
        },
        Case::fields());
    return object;
}

template <typename Case>
Case decodeFields(const ParsedJson& object) {
    requireObject(object);
    Case value{};
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(value.*(f.member))>;
                    if constexpr (IsOptional<M>::value)
                        value.*(f.member) = optional<typename M::value_type>(object, f.label);
                    else
                        value.*(f.member) = required<M>(object, f.label);
                }(),
                ...);
        },
        Case::fields());
    return value;
}

template <typename Variant>
struct CaseTable;

template <typename... Cases>
struct CaseTable<std::variant<Cases...>> {
    static constexpr std::array<std::string_view, sizeof...(Cases)> names{Cases::caseName...};
};

// The name of the case that `value` holds.
template <typename Variant>
std::string_view caseNameOf(const Variant& value) {
    return CaseTable<Variant>::names[value.index()];
}

template <typename Variant>
Json encodeCases(const Variant& value) {
    return std::visit(
        [](const auto& c) { return caseObject(std::remove_cvref_t<decltype(c)>::caseName, encodeFields(c)); }, value);
}

template <typename Variant>
Variant decodeCases(const ParsedJson& object) {
    const auto& names = CaseTable<Variant>::names;
    const auto [name, payload] = singleCaseKey(object, names);
    std::size_t index = 0;
    while (names[index] != name) ++index;
    using Decoder = Variant (*)(const ParsedJson&);
    static constexpr auto decoders = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Decoder, sizeof...(I)>{+[](const ParsedJson& j) -> Variant {
            return Variant(std::in_place_index<I>, decodeFields<std::variant_alternative_t<I, Variant>>(j));
        }...};
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});
    try {
        return decoders[index](*payload);
    } catch (const DecodingError& e) {
        throw e.prefixed(name);
    }
}

} // namespace tessavo::keyed
