#pragma once

#include "Foundation/Json.h"
#include "Foundation/LocationCoordinate.h"
#include "Foundation/Numbers.h"
#include "Models/HexGridScalePreset.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

struct HexShardID;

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

    // The regional shard that holds this hex (HexShardID.h).
    HexShardID shardID() const;

    // --- The grid over the real world (HexCoordinateGeo.cpp) ---

    // How a tile of a given HX is drawn: stacked tiers and the height factor.
    struct VisualTiers {
        std::int64_t tiers;
        double heightFactor;
        bool operator==(const VisualTiers&) const = default;
    };

    // The one process-wide scale setting: every conversion reads it when it runs. The application sets it
    // once at start-up; atomic so that a reader on another thread never races that write.
    static std::atomic<HexGridScalePreset> activeScalePreset;
    static double hexRadiusMeters() { return circumradiusMeters(activeScalePreset.load(std::memory_order_relaxed)); }
    static constexpr double defaultUnitHeightMeters = 10.5;
    static constexpr double metersPerDegreeLatitude = 111132.92;
    static constexpr double metersPerDegreeLongitudeAtEquator = 111412.84;

    // Nearest multiple of a quarter degree, halves away from zero.
    static double gridBandLatitude(double latitude) {
        return static_cast<double>(roundHalfAwayFromZero(latitude * 4.0)) * 0.25;
    }
    // The hex of the grid anchored at `anchor` that contains `coordinate`.
    static HexCoordinate from(const LocationCoordinate2D& coordinate, const LocationCoordinate2D& anchor);
    // Elevation moves the point north, the horizontal offset east (both in metres).
    LocationCoordinate2D centerCoordinate(const LocationCoordinate2D& anchor, double elevationMeters,
                                          double horizontalOffsetMeters) const;
    // Six corners from 30 degrees south of east, counter-clockwise; `scale` 1 is the true outline.
    std::vector<LocationCoordinate2D> polygonVertices(const LocationCoordinate2D& anchor, double scale,
                                                      double elevationMeters, double horizontalOffsetMeters) const;
    // Without an anchor, the grid anchored at the band latitude of this hex's (0, 0)-anchored centre and longitude 0.
    std::vector<LocationCoordinate2D> globalPolygonVertices(const std::optional<LocationCoordinate2D>& anchor,
                                                            double scale, double elevationMeters,
                                                            double horizontalOffsetMeters) const;
    // The south-west and south-east faces of an extruded hex: [base, base, top, top].
    std::vector<LocationCoordinate2D> frontLeftWallVertices(const LocationCoordinate2D& anchor, double scale,
                                                            double baseElevationMeters,
                                                            double topElevationMeters) const;
    std::vector<LocationCoordinate2D> frontRightWallVertices(const LocationCoordinate2D& anchor, double scale,
                                                             double baseElevationMeters,
                                                             double topElevationMeters) const;

    // Canonical global grid: the grid anchored at the place's band latitude and longitude 0.
    static LocationCoordinate2D snapToGlobalGrid(const LocationCoordinate2D& coordinate);
    HexCoordinate canonicalGlobalCoordinate(const LocationCoordinate2D& anchor) const;
    // Places the canonical hex in the anchor's band or a neighbouring one, whichever lies nearest the anchor.
    static HexCoordinate fromCanonicalGlobal(const HexCoordinate& canonical, const LocationCoordinate2D& anchor);

    static VisualTiers visualTiersAndHeightFactor(std::int64_t hx);

    constexpr bool operator==(const HexCoordinate&) const = default;
    // Orders by q, then r (the order in which owned tiles are listed).
    constexpr auto operator<=>(const HexCoordinate&) const = default;
};

void to_json(Json& j, const HexCoordinate& c);
void from_json(const ParsedJson& j, HexCoordinate& c);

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
