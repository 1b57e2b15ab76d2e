#pragma once

#include "Foundation/Json.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavo {

class RandomSource;

// 16 bytes; text form is upper-case 8-4-4-4-12, parsing accepts either case.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh version-4 UUID from the system's secure random source.
    static UUID generate();
    // A version-4 UUID drawn from an injected source (reproducible in tests).
    static UUID generate(RandomSource& random);
    static std::optional<UUID> parse(std::string_view text);

    std::string uuidString() const;

    auto operator<=>(const UUID&) const = default;
    bool operator==(const UUID&) const = default;
};

void to_json(Json& j, const UUID& uuid);
void from_json(const ParsedJson& j, UUID& uuid);

} // namespace tessavo

template <>
struct std::hash<tessavo::UUID> {
    std::size_t operator()(const tessavo::UUID& u) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (auto b : u.bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
