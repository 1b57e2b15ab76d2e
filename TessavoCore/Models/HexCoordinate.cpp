/*
 * Does the grid arithmetic on axial hex coordinates: distances, neighbours, discs, straight rays,
 * interpolated lines and the rounding of fractional positions, plus the text and JSON forms. The
 * third cube component is derived, never stored, so that q + r + s is 0. axialRay builds on
 * axialStepDirection, and both build on distance; line feeds its samples to axialRound. Apart from
 * one constant direction table nothing is shared, and no query changes its hex.
 */
#include "Models/HexCoordinate.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessavo {

std::string HexCoordinate::id() const { return std::to_string(q) + "," + std::to_string(r); }

std::string HexCoordinate::description() const {
    return "Hex(" + std::to_string(q) + ", " + std::to_string(r) + ")";
}

const std::array<HexCoordinate::Direction, 6>& HexCoordinate::directions() {
    static constexpr std::array<Direction, 6> table{{
        {"E", 1, 0},
        {"SE", 0, 1},
        {"SW", -1, 1},
        {"W", -1, 0},
        {"NW", 0, -1},
        {"NE", 1, -1},
    }};
    return table;
}

std::optional<HexCoordinate::Direction> HexCoordinate::direction(std::string_view named) {
    // Spacing and case are forgiven, so " se " finds "SE"; long names such as "east" match
    // nothing.
    const auto wanted = text::uppercased(text::trimWhitespaceAndNewlines(named));
    for (const auto& d : directions())
        if (d.name == wanted) return d;
    return std::nullopt;
}

std::int64_t HexCoordinate::distance(const HexCoordinate& to) const {
    const auto dq = std::llabs(q - to.q);
    const auto dr = std::llabs(r - to.r);
    const auto ds = std::llabs(s() - to.s());
    // One step changes two cube components by 1 each, so the largest difference is the number of
    // steps: from (0, 0) to (2, 1) the differences are 2, 1 and 3, giving 3.
    return std::max({dq, dr, ds});
}

std::vector<HexCoordinate> HexCoordinate::neighbors() const {
    std::vector<HexCoordinate> out;
    out.reserve(6);
    // Neighbours come out in table order, from E round to NE.
    for (const auto& d : directions()) out.push_back({q + d.dq, r + d.dr});
    return out;
}

std::vector<HexCoordinate> HexCoordinate::hexesWithin(std::int64_t radius) const {
    std::vector<HexCoordinate> out;
    if (radius < 0) return out;
    // The centre plus rings of 6, 12, 18 ... hexes: radius 2 gives 3 * 2 * 3 + 1 = 19.
    out.reserve(static_cast<std::size_t>(3 * radius * (radius + 1) + 1));
    for (std::int64_t dq = -radius; dq <= radius; ++dq) {
        // These bounds also hold the third component within the radius. For radius 2 and dq = 2,
        // dr runs from -2 to 0, three hexes. The result is therefore sorted by q, then r, without
        // duplicates.
        const auto low = std::max(-radius, -dq - radius);
        const auto high = std::min(radius, -dq + radius);
        for (std::int64_t dr = low; dr <= high; ++dr) out.push_back({q + dq, r + dr});
    }
    return out;
}

std::optional<HexCoordinate::Direction> HexCoordinate::axialStepDirection(const HexCoordinate& to) const {
    const auto d = distance(to);
    if (d <= 0) return std::nullopt;
    for (const auto& dir : directions())
        if (dir.dq * d == to.q - q && dir.dr * d == to.r - r) return dir;
    return std::nullopt;
}

std::optional<std::vector<HexCoordinate>> HexCoordinate::axialRay(const HexCoordinate& toward,
                                                                  std::int64_t maxDistance) const {
    const auto d = distance(toward);
    // A target beyond maxDistance gives no ray at all, not a shortened one; the hex itself as
    // target gives none either.
    if (!(d > 0 && maxDistance >= d)) return std::nullopt;
    const auto dir = axialStepDirection(toward);
    if (!dir) return std::nullopt;
    std::vector<HexCoordinate> ray;
    ray.reserve(static_cast<std::size_t>(d));
    // Starts at 1, so the ray leaves out its own origin and ends with the target.
    for (std::int64_t k = 1; k <= d; ++k) ray.push_back({q + dir->dq * k, r + dir->dr * k});
    return ray;
}

std::vector<HexCoordinate> HexCoordinate::line(const HexCoordinate& to) const {
    const auto n = distance(to);
    if (n <= 0) return {*this};
    std::vector<HexCoordinate> out;
    out.reserve(static_cast<std::size_t>(n + 1));
    // Nudging both ends settles points that fall exactly on a hex edge.
    const double startQ = static_cast<double>(q) + 0.000001;
    const double startR = static_cast<double>(r) + 0.000001;
    const double endQ = static_cast<double>(to.q) + 0.000002;
    const double endR = static_cast<double>(to.r) + 0.000002;
    for (std::int64_t i = 0; i <= n; ++i) {
        // n + 1 evenly spaced samples, both ends included; n is at least 1 here, so the division
        // is defined.
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double fq = endQ * t + startQ * (1.0 - t);
        const double fr = endR * t + startR * (1.0 - t);
        out.push_back(axialRound(fq, fr));
    }
    return out;
}

HexCoordinate HexCoordinate::axialRound(double fracQ, double fracR) {
    // Rounding the three components separately can break their zero sum, so the one that moved
    // furthest is rebuilt from the other two. For (0.4, 0.4) the third is -0.8 and they round to
    // 0, 0 and -1; q and r are equally far off, so r is rebuilt as 1 and the result is (0, 1).
    const double fracS = -fracQ - fracR;
    double rq = roundedHalfAwayFromZero(fracQ);
    double rr = roundedHalfAwayFromZero(fracR);
    const double rs = roundedHalfAwayFromZero(fracS);
    const double eq = std::fabs(rq - fracQ);
    const double er = std::fabs(rr - fracR);
    const double es = std::fabs(rs - fracS);
    if (std::fabs(fracQ) < 0x1p50 && std::fabs(fracR) < 0x1p50) {
        // Below 2^51 every rounded value and every sum of two is an exact integer, so the correction can be made
        // in integers; both corrections are worked out and one is chosen without a branch: which component is
        // off the most is a coin toss for a point anywhere in a hex, and a mispredicted branch costs more than
        // the rest.
        const auto q = static_cast<std::int64_t>(rq);
        const auto r = static_cast<std::int64_t>(rr);
        const auto s = static_cast<std::int64_t>(rs);
        const bool fixQ = (eq > er) & (eq > es);
        const bool fixR = !fixQ & (er > es);
        // When the third component is off the most, q and r stand as rounded, since it is not part
        // of the result.
        return {fixQ ? -r - s : q, fixR ? -q - s : r};
    }
    // Magnitudes of 2^50 and beyond, infinities and NaN.
    if (eq > er && eq > es) {
        rq = -rr - rs;
    } else if (er > es) {
        rr = -rq - rs;
    }
    return {static_cast<std::int64_t>(rq), static_cast<std::int64_t>(rr)};
}

void to_json(Json& j, const HexCoordinate& c) {
    // Replaces whatever the value held before.
    j = Json::object();
    j["q"] = c.q;
    j["r"] = c.r;
}

void from_json(const ParsedJson& j, HexCoordinate& c) {
    c.q = keyed::required<keyed::GridCoordinate>(j, "q");
    c.r = keyed::required<keyed::GridCoordinate>(j, "r");
}

} // namespace tessavo
