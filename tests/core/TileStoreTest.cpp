/*
 * Drives a tile store through every kind of write and compares what it keeps up to date with a
 * plain scan of its tiles. The helpers rebuild the indexes, HX totals and border sets the slow
 * way, so a write that forgets one of them shows up as a difference. The later tests cover the
 * readers that take changes in portions, and the journal: a mark is taken, writes follow, and
 * rolling back must restore both tiles and indexes. A store works on a map owned by the caller, so
 * each test declares the map first and lets it outlive the store.
 */
#include "Engine/EngineSupport.h"
#include "Engine/TileStore.h"
#include "Foundation/Numbers.h"

#include "Models/PlayerState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Every index the store keeps, rebuilt by a full scan.
void expectIndexesMatchTheTiles(const TileStore& store) {
    TileStore::OwnedSet shielded;
    TileStore::OwnedSet besieged;
    TileStore::OwnedSet aboveLowest;
    std::unordered_map<std::string, TileStore::OwnedSet> owners;
    for (const auto& [coordinate, tile] : store.all()) {
        // Only a positive count is a shield. A tile with -1 turns must stay out of the index, a
        // case that IndexesFollowEveryWrite writes on purpose.
        if (tile.starterShieldTurns > 0) shielded.insert(coordinate);
        if (tile.isUnderSiege) besieged.insert(coordinate);
        if (tile.hx > PlayerState::minTileHXLimit) aboveLowest.insert(coordinate);
        if (const std::string* owner = ownerOf(tile)) owners[*owner].insert(coordinate);
    }
    EXPECT_EQ(store.shieldedCoordinates(), shielded);
    EXPECT_EQ(store.besiegedCoordinates(), besieged);
    EXPECT_EQ(store.aboveLowestCapacity(), aboveLowest);
    EXPECT_EQ(store.ownersIndex(), owners);
    // find() and storedHX() read their own table: each stored tile in place with its HX, nothing around.
    for (const auto& [coordinate, tile] : store.all()) {
        // Compares addresses, not values: the lookup table has to point at the tile inside the
        // map, so a pointer left over from a moved or replaced tile fails even if the contents are
        // equal.
        EXPECT_EQ(store.find(coordinate), &tile) << coordinate.description();
        EXPECT_EQ(store.storedHX(coordinate), tile.hx) << coordinate.description();
        // Probing the unstored neighbours catches a table that answers for a hex it merely has
        // room for.
        for (const auto& around : coordinate.neighbors())
            if (!store.contains(around)) {
                EXPECT_EQ(store.find(around), nullptr) << around.description();
            }
    }
    for (const auto& [owner, coordinates] : owners) {
        std::int64_t walked = 0;
        // The sum saturates at each step, so it depends on the order of the set. The store's total
        // has to agree with this walk and not with an exact sum capped at the end.
        for (const auto& coordinate : coordinates) walked = saturatingAdd(walked, store.find(coordinate)->hx);
        EXPECT_EQ(store.ownedHXTotal(owner), walked) << owner;
    }
}

// The kept HX totals equal a saturating walk in q, r order: capped at the limit, and negative values (which
// make the order matter) walked.
TEST(TileStore, OwnedHXTotalsSaturateAsAWalkWould) {
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    // The fourth case tells the two ways of adding apart: top - 1 plus 5 stops at top, and -10
    // then gives top - 10, whereas the exact sum would be top - 6.
    const std::vector<std::pair<std::vector<std::int64_t>, std::int64_t>> cases{
        {{3, 4, 5}, 12},
        {{top, 7}, top},
        {{top, -1}, top - 1},
        {{top - 1, 5, -10}, top - 10},
        {{-5, 2}, -3},
    };
    for (const auto& [values, expected] : cases) {
        TileStore::Map tiles;
        TileStore store{tiles};
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The index becomes q, so the walk in q, r order meets the values in the order they
            // are listed.
            HexTile tile = HexTile::generateWildTile({static_cast<std::int64_t>(i), 0});
            tile.ownership = TileOwnership::owned("a");
            tile.hx = values[i];
            store.store(tile);
        }
        EXPECT_EQ(store.ownedHXTotal("a"), expected);
        EXPECT_EQ(store.ownedHXTotal("nobody"), 0);
        expectIndexesMatchTheTiles(store);
    }
}

// Every change of owner is handed over once, with the owners that gained or lost a tile; a change of HX
// alone is none, and an erase stands for a change of everything.
TEST(TileStore, OwnershipChangesAreHandedOverOnce) {
    TileStore::Map tiles;
    TileStore store{tiles};
    // Drops whatever a new store has to report, so that the checks below see only the writes made
    // here.
    store.takeOwnershipChanges();
    HexTile tile = HexTile::generateWildTile({1, 1});
    store.store(tile);
    // Storing a wild tile gives no owner anything and takes nothing away, so it is no change of
    // ownership.
    EXPECT_TRUE(store.takeOwnershipChanges().coordinates.empty());
    tile.ownership = TileOwnership::owned("a");
    store.store(tile);
    tile.hx = 9;
    store.store(tile);
    tile.ownership = TileOwnership::owned("b");
    store.store(tile);
    const auto& changes = store.takeOwnershipChanges();
    // The list keeps repeats, so a reader has to cope with the same coordinate more than once. The
    // owners come as a set, and "a" stays in it although it no longer holds the tile.
    EXPECT_EQ(changes.coordinates, (std::vector<HexCoordinate>{{1, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(changes.owners, (std::unordered_set<std::string>{"a", "b"}));
    EXPECT_FALSE(changes.whole);
    EXPECT_TRUE(store.takeOwnershipChanges().coordinates.empty());
    store.erase({1, 1});
    EXPECT_TRUE(store.takeOwnershipChanges().whole);
    // Taking also resets the flag: one erase asks for one full reread, not for one at each later
    // take.
    EXPECT_FALSE(store.takeOwnershipChanges().whole);
}

TEST(TileStore, IndexesFollowEveryWrite) {
    TileStore::Map tiles;
    TileStore store{tiles};
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(3)) {
        HexTile tile = HexTile::generateWildTile(hex);
        // The four rules use different patterns in q and r, so the tiles fall into many mixes of
        // owned, shielded, besieged and high HX. An index filled from the wrong field would
        // therefore not match by chance.
        if ((hex.q + hex.r) % 2 == 0) tile.ownership = TileOwnership::owned(hex.q < 0 ? "a" : "b");
        tile.starterShieldTurns = hex.q % 3 == 0 ? 2 : 0;
        tile.isUnderSiege = hex.r % 2 == 0 && !tile.ownership.isWild();
        tile.hx = hex.q == 1 ? 12 : 3;
        store.store(tile);
    }
    expectIndexesMatchTheTiles(store);

    // Flags cleared and set in place, an owner change, and an erase.
    HexTile tile = *store.find({0, 0});
    tile.starterShieldTurns = 0;
    tile.isUnderSiege = false;
    store.store(tile);
    tile = *store.find({1, 0});
    // This tile was wild, since 1 + 0 is odd, and had 12 HX. One write now gives it an owner, a
    // siege and less HX, along with a negative shield count that must not list it as shielded.
    tile.starterShieldTurns = -1;
    tile.isUnderSiege = true;
    tile.ownership = TileOwnership::owned("c");
    tile.hx = 4;
    store.store(tile);
    // The erased tile belonged to "b" and was both shielded and besieged, so it has to leave three
    // indexes at once.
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
    // Replaces the map behind the store's back. Until reindex() runs, the indexes and the lookup
    // table still describe the old tiles, so nothing may be read in between.
    tiles = TileStore::Map{};
    store.reindex();
    expectIndexesMatchTheTiles(store);
    EXPECT_TRUE(store.ownersIndex().empty());
}

// Seven tiles around the origin: some owned, one shielded, one besieged, one above the lowest capacity.
TileStore::Map sampleTiles() {
    TileStore::Map tiles;
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(1)) {
        HexTile tile = HexTile::generateWildTile(hex);
        // Gives "b" the four tiles (0, 0), (1, 0), (1, -1) and (0, -1), and "a" only (0, 1); the
        // two hexes with q = -1 stay wild. Later tests rely on this split, for instance when "a"
        // gains (1, 0) from "b".
        if (hex.q >= 0) tile.ownership = TileOwnership::owned(hex.r > 0 ? "a" : "b");
        tile.starterShieldTurns = hex == HexCoordinate{1, 0} ? 3 : 0;
        tile.isUnderSiege = hex == HexCoordinate{0, 1};
        tile.hx = hex == HexCoordinate{0, 0} ? 12 : 2;
        tiles.emplace(hex, tile);
    }
    return tiles;
}

HexTile ownedBy(const HexCoordinate& at, const std::string& owner, std::int64_t hx) {
    HexTile tile = HexTile::generateWildTile(at);
    tile.ownership = TileOwnership::owned(owner);
    tile.hx = hx;
    return tile;
}

// The store's own lookup table follows the map through growth far from the first tiles, chunk edges and
// negative coordinates, outliers too far out for the table, erasures, clearing, replacement and rollback.
TEST(TileStore, FindFollowsTheMapThroughEveryKindOfWrite) {
    // Far enough out to overflow any table over the box, near enough that neighbours stay representable.
    constexpr std::int64_t top = std::int64_t{1} << 62;
    constexpr std::int64_t bottom = -top;
    using Write = std::function<void(TileStore&)>;
    // Builds a write that stores count tiles for "a", starting at from and moving by dq and dr
    // each time. It captures by value because it runs long after the arguments are gone.
    const auto line = [](HexCoordinate from, std::int64_t dq, std::int64_t dr, int count) -> Write {
        return [=](TileStore& s) {
            for (int i = 0; i < count; ++i) s.store(ownedBy({from.q + i * dq, from.r + i * dr}, "a", 1));
        };
    };
    // Each case starts from the seven sample tiles. The order of writes matters: an outlier comes
    // before the nearby land, so the table has to keep growing while a far tile is present, and
    // clearing or assigning is followed by new tiles, so that leftovers of the old table would
    // show.
    const std::vector<std::pair<std::string, std::vector<Write>>> cases{
        {"a strip growing along a diagonal", {line({0, 0}, -1, 1, 900)}},
        {"chunk edges on both sides of zero", {line({-17, -17}, 1, 1, 35), line({-16, 15}, 1, -1, 33)}},
        {"outliers at the ends of the range",
         {[](TileStore& s) { s.store(ownedBy({top, bottom}, "a", 1)); },
          [](TileStore& s) { s.store(ownedBy({bottom, top}, "b", 1)); }, line({3, 3}, 1, 0, 40),
          [](TileStore& s) { s.erase({top, bottom}); }}},
        {"far outlier, then the land doubles", {[](TileStore& s) { s.store(ownedBy({1 << 20, 0}, "a", 1)); },
                                                line({0, 0}, 0, 1, 300), line({-5, 0}, 0, -1, 300)}},
        {"erased and written again", {line({20, 20}, 1, 0, 50), [](TileStore& s) {
                                          // Erases every second tile of the strip, q = 20, 22 up
                                          // to 68. The next write fills ten of these gaps again,
                                          // 20 to 38, and leaves the others empty.
                                          for (int i = 0; i < 50; i += 2) s.erase({20 + i, 20});
                                      },
                                      line({20, 20}, 2, 0, 10)}},
        {"cleared, then written", {line({0, 0}, 1, 0, 30), [](TileStore& s) { s.clear(); }, line({-40, 7}, 0, 1, 5)}},
        {"assigned, then grown", {[](TileStore& s) {
                                      s.assign(TileStore::Map{{{-300, 2}, ownedBy({-300, 2}, "e", 1)}});
                                  },
                                  line({-300, 3}, 0, 1, 70)}},
    };
    for (const auto& [name, writes] : cases) {
        SCOPED_TRACE(name);
        TileStore::Map tiles = sampleTiles();
        TileStore store{tiles};
        const TileStore::Map before = tiles;
        const auto mark = store.mark();
        for (const auto& write : writes) {
            write(store);
            // Checking after each write, and not only at the end, keeps a later write from hiding
            // an index that was wrong for a while.
            expectIndexesMatchTheTiles(store);
        }
        store.rollBack(mark);
        // Fatal, because the replay below has to begin from the same tiles as the first pass.
        ASSERT_EQ(tiles, before);
        expectIndexesMatchTheTiles(store);
        // A rebuild over the same tiles gives the same answers.
        for (const auto& write : writes) write(store);
        store.reindex();
        expectIndexesMatchTheTiles(store);
    }
}

// The owner's tiles next to an unstored hex or to another owner's tile (`edge`: to any hex not the owner's),
// by a full scan.
TileStore::OwnedSet contactsByScan(const TileStore& store, const std::string& owner, bool edge) {
    TileStore::OwnedSet contacts;
    // An owner without land may have no set at all; the result is then empty.
    if (const auto* owned = store.ownedCoordinates(owner))
        for (const auto& coordinate : *owned)
            for (const auto& around : coordinate.neighbors()) {
                const HexTile* next = store.find(around);
                const std::string* nextOwner = next ? ownerOf(*next) : nullptr;
                // Three ways to qualify: the neighbour is not stored, it belongs to someone else,
                // or, for the edge only, it is stored but wild. The edge set therefore always
                // contains the contact set.
                if (!next || (nextOwner && *nextOwner != owner) || (edge && !nextOwner)) contacts.insert(coordinate);
            }
    return contacts;
}

void expectContactsMatchTheTiles(TileStore& store, const std::vector<std::string>& owners) {
    for (const auto& owner : owners) {
        const TileStore::OwnedSet* contact = store.contactCoordinates(owner);
        // A null pointer counts as an empty set, so the store may answer either way for an owner
        // who has no such tiles.
        EXPECT_EQ(contact ? *contact : TileStore::OwnedSet{}, contactsByScan(store, owner, false)) << owner;
        const TileStore::OwnedSet* edge = store.edgeCoordinates(owner);
        EXPECT_EQ(edge ? *edge : TileStore::OwnedSet{}, contactsByScan(store, owner, true)) << owner;
    }
}

// The tiles facing other owners or any land not their own, kept up to date write by write once built, equal
// a scan after any series of writes: owners changing, land given up, wild tiles stored next to the land,
// erasures, rollback, a copy.
TEST(TileStore, ContactTilesFollowEveryWrite) {
    const std::vector<std::string> owners{"a", "b", "c"};
    using Write = std::function<void(TileStore&)>;
    const auto take = [](HexCoordinate at, std::string owner) -> Write {
        return [=](TileStore& s) { s.store(ownedBy(at, owner, 2)); };
    };
    const auto release = [](HexCoordinate at) -> Write {
        return [=](TileStore& s) { s.store(HexTile::generateWildTile(at)); };
    };
    const std::vector<std::pair<std::string, std::vector<Write>>> cases{
        {"a tile inside one land taken by another", {take({-2, 0}, "b")}},
        {"a front pushed forward tile by tile", {take({0, 0}, "a"), take({1, 0}, "a"), take({1, -1}, "a")}},
        {"land given up to the wild, then taken back", {release({2, 0}), release({2, -1}), take({2, 0}, "c")}},
        {"wild tiles stored around the rim", {release({4, 0}), release({3, 1}), release({-4, 4}), release({0, 4})}},
        {"owned tiles stored where nothing was", {take({5, 0}, "b"), take({-5, 2}, "c"), take({5, -1}, "a")}},
        {"a whole land handed over", {[](TileStore& s) {
             // The set is copied first, because each store() below takes a tile from "a" and so
             // changes the very set the loop would be walking.
             const TileStore::OwnedSet land = *s.ownedCoordinates("a");
             for (const auto& at : land) s.store(ownedBy(at, "c", 1));
         }}},
        {"erased, then written", {[](TileStore& s) { s.erase({1, 1}); }, take({1, 1}, "a"), release({-1, 2})}},
    };
    for (const auto& [name, writes] : cases) {
        SCOPED_TRACE(name);
        // Two lands meeting along q = 0 (left wild where r is odd), inside a ring of hexes never stored.
        TileStore::Map tiles;
        TileStore store{tiles};
        for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(3)) {
            // Of the 37 hexes, "a" gets 16, "b" gets 17 and four stay wild: (0, -3), (0, -1), (0,
            // 1) and (0, 3). The lands thus touch each other in some places and wild tiles in
            // others, which separates contact from edge.
            if (hex.q == 0 && hex.r % 2 != 0)
                store.store(HexTile::generateWildTile(hex));
            else
                store.store(ownedBy(hex, hex.q < 0 || (hex.q == 0 && hex.r < 0) ? "a" : "b", 2));
        }
        // Asking before the first write makes sure the sets are already built, so the writes that
        // follow have to update them and not merely precede a fresh build.
        expectContactsMatchTheTiles(store, owners);
        const auto mark = store.mark();
        for (const auto& write : writes) {
            write(store);
            expectContactsMatchTheTiles(store, owners);
        }
        // A copy takes the kept index along.
        TileStore::Map copiedTiles = tiles;
        TileStore copy{copiedTiles};
        copy.adoptContacts(store);
        // This write goes to the copy alone. The check of the original after its rollback would
        // fail if the two shared one index.
        take({-1, 1}, "c")(copy);
        expectContactsMatchTheTiles(copy, owners);
        store.rollBack(mark);
        expectContactsMatchTheTiles(store, owners);
    }
}

// Whatever may leave a neighbour of an owned tile unstored makes the reader read every tile again; otherwise
// it gets exactly the coordinates gained since its last read.
TEST(TileStore, NeighbourReadsGetTheGainsOrAskForAWholeRead) {
    using Write = std::function<void(TileStore&)>;
    struct Case {
        std::string name;
        Write write;
        // The expected return value: true if the list of gains is enough, false if the caller has
        // to read all tiles again. In the second case the list is expected to be empty.
        bool incremental;
        std::vector<HexCoordinate> gained;
    };
    const std::vector<Case> cases{
        {"nothing", [](TileStore&) {}, true, {}},
        {"wild tiles stored, a's HX and b's tiles changed",
         [](TileStore& s) {
             s.store(HexTile::generateWildTile({7, 7}));
             // (0, 1) already belongs to "a", so only its HX changes, and the tile at (8, 8) goes
             // to "b". Neither is a gain for "a".
             s.store(ownedBy({0, 1}, "a", 5));
             s.store(ownedBy({8, 8}, "b", 1));
         },
         true, {}},
        {"gained, lost and gained again",
         [](TileStore& s) {
             s.store(ownedBy({5, 5}, "a", 1));
             s.store(ownedBy({1, 0}, "a", 1));
             // The loss does not strike out the earlier gain, and gaining the tile again adds a
             // second entry, so (5, 5) is listed twice. The reader must accept repeats.
             s.store(ownedBy({5, 5}, "b", 1));
             s.store(ownedBy({5, 5}, "a", 1));
         },
         true, {{5, 5}, {1, 0}, {5, 5}}},
        {"an unowned tile erased", [](TileStore& s) { s.store(HexTile::generateWildTile({7, 7})); s.erase({7, 7}); },
         false, {}},
        {"cleared", [](TileStore& s) { s.clear(); }, false, {}},
        {"replaced", [](TileStore& s) { s.assign(TileStore::Map{{{9, 9}, ownedBy({9, 9}, "a", 11)}}); }, false, {}},
        {"a new tile rolled back",
         [](TileStore& s) {
             const auto mark = s.mark();
             s.store(HexTile::generateWildTile({7, 7}));
             // Undoing the new tile removes it from the map just as an erase would. No tile of "a"
             // lies next to (7, 7), yet a whole read is asked for: the store does not check how
             // near the removed tile was.
             s.rollBack(mark);
         },
         false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileStore::Map tiles = sampleTiles();
        TileStore store{tiles};
        // Starts with a stray coordinate to show that the call empties the caller's list even when
        // it returns false.
        std::vector<HexCoordinate> gained{{3, 3}};
        EXPECT_FALSE(store.takeGainsSinceNeighbourRead("a", gained)) << "the first read reads every tile";
        EXPECT_TRUE(gained.empty());
        c.write(store);
        TileStore::Map copiedTiles = tiles;
        TileStore copy{copiedTiles};
        // The copy takes over how far "a" has read before either store is asked. The original then
        // reads first, and the copy must still report the same gains, so each keeps its own
        // position.
        copy.adoptNeighbourReads(store);
        for (TileStore* reader : {&store, &copy}) {
            EXPECT_EQ(reader->takeGainsSinceNeighbourRead("a", gained), c.incremental);
            EXPECT_EQ(gained, c.gained);
            // A read that returned false counts as done as well: the next one starts from there
            // and finds nothing new.
            EXPECT_TRUE(reader->takeGainsSinceNeighbourRead("a", gained)) << "a second read right after";
            EXPECT_TRUE(gained.empty());
        }
    }
}

// Every kind of write after a mark, the whole map replaced in the middle: rolling back gives the tiles and
// indexes of the mark, and reading the mark gives those tiles without touching the store.
TEST(TileStoreJournal, RollingBackUndoesEveryKindOfWrite) {
    using Write = std::function<void(TileStore&)>;
    const std::vector<std::pair<std::string, std::vector<Write>>> cases{
        {"new tile", {[](TileStore& s) { s.store(ownedBy({5, 5}, "a", 1)); }}},
        {"owner, shield, siege and HX changed",
         {[](TileStore& s) {
             // In the sample this tile belongs to "b", has 3 shield turns, no siege and 2 HX, so
             // the single write below changes all four and moves it between several indexes.
             HexTile tile = *s.find({1, 0});
             tile.ownership = TileOwnership::owned("c");
             tile.starterShieldTurns = 0;
             tile.isUnderSiege = true;
             tile.hx = 14;
             s.store(tile);
         }}},
        {"erased", {[](TileStore& s) { s.erase({0, 0}); }, [](TileStore& s) { s.erase({0, 1}); }}},
        {"written twice", {[](TileStore& s) { s.store(ownedBy({0, 0}, "c", 1)); },
                           [](TileStore& s) { s.store(ownedBy({0, 0}, "d", 2)); }}},
        {"cleared, then written", {[](TileStore& s) { s.store(ownedBy({0, 0}, "c", 1)); },
                                   [](TileStore& s) { s.clear(); },
                                   [](TileStore& s) { s.store(ownedBy({0, 0}, "d", 2)); }}},
        {"assigned, then erased", {[](TileStore& s) { s.erase({1, 0}); },
                                   [](TileStore& s) { s.assign(TileStore::Map{{{9, 9}, ownedBy({9, 9}, "e", 11)}}); },
                                   [](TileStore& s) { s.erase({9, 9}); }}},
    };
    for (const auto& [name, writes] : cases) {
        SCOPED_TRACE(name);
        TileStore::Map tiles = sampleTiles();
        TileStore store{tiles};
        const TileStore::Map before = tiles;
        const auto ownersBefore = store.ownersIndex();

        const auto mark = store.mark();
        for (const auto& write : writes) write(store);
        // Guards the test itself: a case whose writes changed nothing would pass the rollback
        // checks without proving anything.
        ASSERT_NE(tiles, before);
        // Has to come before the rollback, which uses up the mark. The rollback then also shows
        // that reading the old tiles left the journal intact.
        EXPECT_EQ(store.tilesAt(mark), before);

        store.rollBack(mark);
        EXPECT_EQ(tiles, before);
        EXPECT_EQ(store.ownersIndex(), ownersBefore);
        expectIndexesMatchTheTiles(store);
        EXPECT_FALSE(store.holds(mark));
    }
}

TEST(TileStoreJournal, LaterMarksRollBackOnTheirOwnAndEarlierOnesTakeThemAlong) {
    TileStore::Map tiles = sampleTiles();
    TileStore store{tiles};
    const TileStore::Map atFirst = tiles;
    const auto first = store.mark();
    store.store(ownedBy({0, 0}, "c", 1));
    store.store(ownedBy({4, 4}, "c", 1));
    const TileStore::Map atSecond = tiles;
    const auto second = store.mark();
    store.store(ownedBy({0, 0}, "d", 2));
    store.erase({4, 4});
    store.erase({1, 0});

    EXPECT_EQ(store.tilesAt(second), atSecond);
    // Reading back to the first mark has to undo the writes after the second one too: (0, 0) goes
    // from "d" past "c" to its sample state with 12 HX.
    EXPECT_EQ(store.tilesAt(first), atFirst);
    store.rollBack(second);
    EXPECT_EQ(tiles, atSecond);
    EXPECT_TRUE(store.holds(first));
    // A mark can be rolled back to once. The second attempt throws instead of quietly doing
    // nothing, while the older mark is still held.
    EXPECT_THROW(store.rollBack(second), std::logic_error);

    // A mark taken after a rollback is journaled on top of what is left.
    const auto third = store.mark();
    store.store(ownedBy({0, 0}, "e", 3));
    store.rollBack(first);
    EXPECT_EQ(tiles, atFirst);
    expectIndexesMatchTheTiles(store);
    // Going back to the first mark also ends the third, which was taken later; its state can no
    // longer be reached.
    EXPECT_FALSE(store.holds(third));
}

TEST(TileStoreJournal, MarksBelongToTheirStoreAndOutliveItCleanly) {
    TileStore::Map tiles = sampleTiles();
    TileStore store{tiles};
    TileStore::MarkHandle foreign;
    {
        // The other store holds equal tiles, so a mark is told apart by the store it came from and
        // not by the contents.
        TileStore::Map otherTiles = sampleTiles();
        TileStore other{otherTiles};
        foreign = other.mark();
        EXPECT_FALSE(store.holds(foreign));
        EXPECT_THROW(store.rollBack(foreign), std::logic_error);
    }
    // The handle has outlived its store here. It can still be asked about, and answers with null.
    EXPECT_EQ(TileStore::journalOf(foreign), nullptr);
    EXPECT_FALSE(store.holds(nullptr));
}

TEST(TileStoreJournal, WrittenSinceListsFirstWritesWithWhatTheyReplaced) {
    TileStore::Map tiles = sampleTiles();
    TileStore store{tiles};
    // A copy, because the tile in the map is overwritten before the comparison.
    const HexTile centre = tiles.at({0, 0});
    const auto mark = store.mark();
    store.store(ownedBy({0, 0}, "c", 1));
    store.store(ownedBy({7, 7}, "c", 1));
    store.store(ownedBy({0, 0}, "d", 2));

    const auto written = store.writtenSince(mark);
    ASSERT_TRUE(written);
    // Three writes give two entries, in the order of first writing. Each carries the tile as it
    // was at the mark, so (0, 0) shows the sample tile and not the one of "c"; null means that
    // nothing was stored there.
    ASSERT_EQ(written->size(), 2u);
    EXPECT_EQ((*written)[0].first, (HexCoordinate{0, 0}));
    ASSERT_NE((*written)[0].second, nullptr);
    EXPECT_EQ(*(*written)[0].second, centre);
    EXPECT_EQ((*written)[1].first, (HexCoordinate{7, 7}));
    EXPECT_EQ((*written)[1].second, nullptr);

    store.clear();
    // Clearing replaces the map as a whole, so there is no list of single writes to give and the
    // result is empty.
    EXPECT_FALSE(store.writtenSince(mark));
}

TEST(TileStoreJournal, TheChangeRecordListsEachCoordinateOnceInTheOrderWritten) {
    TileStore::Map tiles = sampleTiles();
    TileStore store{tiles};
    store.store(ownedBy({3, 3}, "c", 1)); // before the record: not listed
    store.openChanges();
    store.store(ownedBy({0, 0}, "c", 1));
    store.erase({1, 0});
    store.store(ownedBy({0, 0}, "d", 1));
    store.erase({8, 8}); // nothing there: no write
    const auto changes = store.closeChanges();
    // (0, 0) was written twice but keeps its first place, ahead of (1, 0). The erase at (8, 8)
    // found no tile and left no entry.
    EXPECT_EQ(changes.coordinates, (std::vector<HexCoordinate>{{0, 0}, {1, 0}}));
    EXPECT_FALSE(changes.wholeMap);
    EXPECT_FALSE(store.changesOpen());

    store.openChanges();
    store.clear();
    EXPECT_TRUE(store.closeChanges().wholeMap);
    // Closing again without opening gives an empty list, so nothing carries over from the record
    // before.
    EXPECT_TRUE(store.closeChanges().coordinates.empty());
}

} // namespace
} // namespace tessavo
