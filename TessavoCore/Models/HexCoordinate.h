#pragma once

#include "Foundation/Json.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

// One pointy-top hexagon of the world grid in axial coordinates (q east, r north-east).
struct HexCoordinate {
    // One neighbour step of the fixed direction table.
    struct Direction {
        std::string_view name;
        std::int64_t dq;
        std::int64_t dr;
        bool operator==(const Direction&) const = default;
    };

    std::int64_t q = 0;
    std::int64_t r = 0;

    constexpr std::int64_t s() const { return -q - r; }
    std::string id() const;
    std::string description() const;

    // E, SE, SW, W, NW, NE: the order is part of the contract.
    static const std::array<Direction, 6>& directions();
    static std::optional<Direction> direction(std::string_view named);

    std::int64_t distance(const HexCoordinate& to) const;
    bool isAdjacent(const HexCoordinate& to) const { return distance(to) == 1; }
    std::vector<HexCoordinate> neighbors() const;
    std::vector<HexCoordinate> hexesWithin(std::int64_t radius) const;
    std::optional<Direction> axialStepDirection(const HexCoordinate& to) const;
    std::optional<std::vector<HexCoordinate>> axialRay(const HexCoordinate& toward, std::int64_t maxDistance) const;
    std::vector<HexCoordinate> line(const HexCoordinate& to) const;

    // Cube rounding of a fractional axial position; ties keep q and recompute r.
    static HexCoordinate axialRound(double fracQ, double fracR);

    constexpr bool operator==(const HexCoordinate&) const = default;
    // Orders by q, then r (the order in which owned tiles are listed).
    constexpr auto operator<=>(const HexCoordinate&) const = default;
};

void to_json(Json& j, const HexCoordinate& c);
void from_json(const Json& j, HexCoordinate& c);

} // namespace tessavo

template <>
struct std::hash<tessavo::HexCoordinate> {
    std::size_t operator()(const tessavo::HexCoordinate& c) const noexcept {
        const auto a = static_cast<std::uint64_t>(c.q) * 0x9E3779B97F4A7C15ull;
        const auto b = static_cast<std::uint64_t>(c.r) * 0xC2B2AE3D27D4EB4Full;
        const auto x = a ^ (b + 0x165667B19E3779F9ull + (a << 6) + (a >> 2));
        return static_cast<std::size_t>(x ^ (x >> 29));
    }
};
