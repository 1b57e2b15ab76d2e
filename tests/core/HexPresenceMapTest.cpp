#include "Models/HexPresenceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Hexes = std::vector<HexCoordinate>;

// Whether some member lies exactly `ring` steps away, by measuring every member.
bool onRingByScan(const Hexes& members, const HexCoordinate& from, std::int64_t ring) {
    return std::any_of(members.begin(), members.end(), [&](const auto& m) { return from.distance(m) == ring; });
}

Hexes scattered(std::uint64_t seed, int count, std::int64_t spread) {
    Hexes out;
    for (int i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const auto q = static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
        const auto r = static_cast<std::int64_t>((seed >> 13) % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
        out.push_back({q - 40, r + 25});
    }
    return out;
}

// From every hex in and well around the members' box, every ring out to seven steps: a member on it exactly
// when a scan finds one. Hexes outside the box, and rings that leave it, must neither miss nor invent members.
TEST(HexPresenceMapTest, RingsMatchAScanOfEveryMember) {
    struct Case {
        std::string name;
        Hexes members;
    };
    const Case cases[] = {
        {"one hex", {{0, 0}}},
        // Opposite corners of the box, in both skews of the axial grid.
        {"corners", {{-6, -6}, {6, 6}, {6, -6}, {-6, 6}}},
        {"ring around a hollow", HexCoordinate{2, -3}.hexesWithin(5)},
        {"scatter", scattered(7, 25, 12)},
        // Rows longer than a word of bits.
        {"wide scatter", scattered(11, 60, 45)},
        {"a row along the box's edge", {{-3, 9}, {-2, 9}, {-1, 9}, {0, 9}, {1, 9}}},
    };
    for (const auto& c : cases) {
        HexPresenceMap map;
        map.rebuild(c.members, 1 << 16);
        ASSERT_TRUE(map.built()) << c.name;
        std::int64_t minQ = c.members[0].q, maxQ = minQ, minR = c.members[0].r, maxR = minR;
        for (const auto& m : c.members) {
            minQ = std::min(minQ, m.q), maxQ = std::max(maxQ, m.q);
            minR = std::min(minR, m.r), maxR = std::max(maxR, m.r);
        }
        for (std::int64_t q = minQ - 6; q <= maxQ + 6; ++q) {
            for (std::int64_t r = minR - 6; r <= maxR + 6; ++r) {
                const HexCoordinate at{q, r};
                ASSERT_EQ(map.contains(at), onRingByScan(c.members, at, 0)) << c.name << " " << at.description();
                for (std::int64_t ring = 0; ring <= 7; ++ring) {
                    ASSERT_EQ(map.anyOnRing(at, ring), onRingByScan(c.members, at, ring))
                        << c.name << " " << at.description() << " ring " << ring;
                }
            }
        }
    }
}

// No members, a box past the cap, or members too far apart to hold: no map, and no search finds anything
// (a map left from before included).
TEST(HexPresenceMapTest, BuildsNoMapItCannotHold) {
    constexpr std::int64_t far = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::string name;
        Hexes members;
        std::size_t maxCells;
    };
    const Case cases[] = {
        {"no members", {}, 1 << 16},
        {"over the cap", {{0, 0}, {40, 40}}, 1000},
        {"the whole axis apart", {{-far, 0}, {far, 0}}, 1 << 16},
    };
    for (const auto& c : cases) {
        HexPresenceMap map;
        map.rebuild({{0, 0}}, 1 << 16);
        map.rebuild(c.members, c.maxCells);
        EXPECT_FALSE(map.built()) << c.name;
        EXPECT_FALSE(map.contains({0, 0})) << c.name;
        EXPECT_FALSE(map.anyOnRing({0, 0}, 0) || map.anyOnRing({0, 0}, 1)) << c.name;
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
