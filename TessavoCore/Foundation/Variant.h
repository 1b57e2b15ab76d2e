#pragma once

// Small helpers for enumerations with payloads held as std::variant.

#include <type_traits>
#include <variant>

namespace tessavo {

// std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value);
template <typename... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// True when T is exactly one of the alternatives of the variant V.
template <typename T, typename V>
struct IsVariantAlternative : std::false_type {};
template <typename T, typename... Ts>
struct IsVariantAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
template <typename T, typename V>
inline constexpr bool isVariantAlternative = IsVariantAlternative<std::remove_cvref_t<T>, V>::value;

} // namespace tessavo
