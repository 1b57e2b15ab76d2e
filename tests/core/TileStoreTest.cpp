#include "Engine/EngineSupport.h"
#include "Engine/TileStore.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Every index the store keeps, rebuilt by a full scan.
void expectIndexesMatchTheTiles(const TileStore& store) {
    TileStore::OwnedSet shielded;
    TileStore::OwnedSet besieged;
    std::unordered_map<std::string, TileStore::OwnedSet> owners;
    for (const auto& [coordinate, tile] : store.all()) {
        if (tile.starterShieldTurns > 0) shielded.insert(coordinate);
        if (tile.isUnderSiege) besieged.insert(coordinate);
        if (const std::string* owner = ownerOf(tile)) owners[*owner].insert(coordinate);
    }
    EXPECT_EQ(store.shieldedCoordinates(), shielded);
    EXPECT_EQ(store.besiegedCoordinates(), besieged);
    EXPECT_EQ(store.ownersIndex(), owners);
}

TEST(TileStore, IndexesFollowEveryWrite) {
    TileStore::Map tiles;
    TileStore store{tiles};
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(3)) {
        HexTile tile = HexTile::generateWildTile(hex);
        if ((hex.q + hex.r) % 2 == 0) tile.ownership = TileOwnership::owned(hex.q < 0 ? "a" : "b");
        tile.starterShieldTurns = hex.q % 3 == 0 ? 2 : 0;
        tile.isUnderSiege = hex.r % 2 == 0 && !tile.ownership.isWild();
        store.store(tile);
    }
    expectIndexesMatchTheTiles(store);

    // Flags cleared and set in place, an owner change, and an erase.
    HexTile tile = *store.find({0, 0});
    tile.starterShieldTurns = 0;
    tile.isUnderSiege = false;
    store.store(tile);
    tile = *store.find({1, 0});
    tile.starterShieldTurns = -1;
    tile.isUnderSiege = true;
    tile.ownership = TileOwnership::owned("c");
    store.store(tile);
    store.erase({0, 2});
    expectIndexesMatchTheTiles(store);

    TileStore::Map copiedTiles;
    TileStore copy{copiedTiles};
    copy.assign(store.all());
    EXPECT_EQ(copiedTiles, tiles);
    expectIndexesMatchTheTiles(copy);
    copy.clear();
    expectIndexesMatchTheTiles(copy);
    EXPECT_TRUE(copy.shieldedCoordinates().empty());

    // A map indexed as it stands, and one replaced as a whole, then re-indexed.
    TileStore::Map given = tiles;
    const TileStore indexed{given};
    expectIndexesMatchTheTiles(indexed);
    EXPECT_EQ(indexed.ownersIndex(), store.ownersIndex());
    tiles = TileStore::Map{};
    store.reindex();
    expectIndexesMatchTheTiles(store);
    EXPECT_TRUE(store.ownersIndex().empty());
}

} // namespace
} // namespace tessavo
