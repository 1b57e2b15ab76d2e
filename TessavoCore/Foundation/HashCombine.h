#pragma once

// Hashing records field by field (std::hash of each field, folded in order).

#include "Foundation/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace tessavo::hashing {

inline void combine(std::uint64_t& seed, std::size_t value) {
    seed = splitMix64Finalize(seed ^ (static_cast<std::uint64_t>(value) + 0x9E3779B97F4A7C15ull));
}

template <typename T>
void combineValue(std::uint64_t& seed, const T& value) {
    combine(seed, std::hash<T>{}(value));
}

// An absent value hashes differently from every present one's fold.
template <typename T>
void combineValue(std::uint64_t& seed, const std::optional<T>& value) {
    combine(seed, value ? 1 : 0);
    if (value) combineValue(seed, *value);
}

// The fields folded in order from a seed of 0.
template <typename... T>
std::size_t hashFields(const T&... fields) {
    std::uint64_t seed = 0;
    (combineValue(seed, fields), ...);
    return std::size_t(seed);
}

} // namespace tessavo::hashing
