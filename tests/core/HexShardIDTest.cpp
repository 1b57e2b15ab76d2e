/*
 * Pins down how hexes map to square shards of 64 by 64, which shards make up a neighbourhood, and
 * the text and keyed forms of a shard. Shard 0 is centred on the origin, so shard n covers 64n -
 * 32 to 64n + 31 on each axis and negative coordinates must round down.
 */
#include "Foundation/Keyed.h"
#include "Models/HexShardID.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(HexShardIDTest, ShardOfAHexUsesFloorDivision) {
    struct Case { HexCoordinate hex; HexShardID shard; };
    // For {32, -33}, (32 + 32) / 64 gives 1 and (-33 + 32) / 64 rounds down to -1; plain C++
    // integer division would truncate that to 0.
    for (auto c : {Case{{0, 0}, {0, 0}}, Case{{31, -32}, {0, 0}}, Case{{32, -33}, {1, -1}}, Case{{-96, 95}, {-1, 1}},
                   Case{{-33, -32}, {-1, 0}}, Case{{-97, 96}, {-2, 2}}, Case{{-1000000, 999999}, {-15625, 15625}}})
        EXPECT_EQ(c.hex.shardID(), c.shard) << c.hex.description();

    // Every hex lies inside the bounds of its shard.
    for (std::int64_t q = -300; q <= 300; ++q) {
        const auto shard = HexCoordinate{q, -q}.shardID();
        EXPECT_LE(64 * shard.shardQ - 32, q);
        EXPECT_GE(64 * shard.shardQ + 31, q);
        EXPECT_LE(64 * shard.shardR - 32, -q);
        EXPECT_GE(64 * shard.shardR + 31, -q);
    }
}

TEST(HexShardIDTest, Neighbourhood) {
    const HexShardID shard{4, -7};
    const auto around = shard.neighborhoodShards();
    // Comparing vectors fixes the order too: shardQ outside, shardR inside, with the shard itself
    // in the middle.
    EXPECT_EQ(around, (std::vector<HexShardID>{{3, -8}, {3, -7}, {3, -6}, {4, -8}, {4, -7}, {4, -6}, {5, -8},
                                               {5, -7}, {5, -6}}));
    EXPECT_EQ(std::unordered_set<HexShardID>(around.begin(), around.end()).size(), 9u);
}

TEST(HexShardIDTest, TextsAndKeyedForm) {
    const HexShardID shard{-2, 3};
    EXPECT_EQ(shard.description(), "shard:-2:3");
    EXPECT_EQ(shard.id(), "shard:-2:3");
    EXPECT_EQ((HexShardID{0, -1}).id(), "shard:0:-1");
    EXPECT_EQ(Json(shard).dump(), R"({"shardQ":-2,"shardR":3})");
    EXPECT_EQ(keyed::decodeValue<HexShardID>(Json(shard)), shard);
    // Both coordinates are required, and a number written as a string is refused.
    EXPECT_THROW(keyed::decodeValue<HexShardID>(keyed::parseJson(R"({"shardQ": 1})")), DecodingError);
    EXPECT_THROW(keyed::decodeValue<HexShardID>(keyed::parseJson(R"({"shardQ": 1, "shardR": "2"})")), DecodingError);
}

} // namespace
} // namespace tessavo
