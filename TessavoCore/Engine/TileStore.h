#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <limits>
#include <vector>

namespace tessavo {

// The indexes over the engine's tiles (coordinates by owner, shielded and besieged tiles). The map belongs
// to the world; every write to it goes through this type, so the indexes cannot drift from the tiles, except
// that whoever replaces the map as a whole calls willReplaceAll() before and reindex() after. Lists by owner
// come out ordered by q, then r.
//
// The store also keeps a journal of its writes: while anyone holds a mark, the first write of each coordinate
// after that mark keeps the tile it replaced (or that there was none), so the tiles can be put back as they
// were at the mark, or read as they were, without a copy of the whole map per mark. Independently, a change
// record lists the coordinates written since it was opened.
class TileStore {
public:
    using Map = std::unordered_map<HexCoordinate, HexTile>;
    using OwnedSet = std::set<HexCoordinate>;

    struct Journal;
    // A point in the journal. Writes are journaled while at least one mark is held; dropping a mark lets
    // the journal forget what only that mark needed.
    class Mark {
    public:
        std::uint64_t segment() const { return segment_; }

    private:
        friend class TileStore;
        Mark(std::uint64_t segment, std::weak_ptr<Journal> journal) : segment_(segment), journal_(std::move(journal)) {}
        std::uint64_t segment_;
        std::weak_ptr<Journal> journal_;
    };
    using MarkHandle = std::shared_ptr<const Mark>;

    // The coordinates written while a change record was open, in the order first written.
    struct Changes {
        std::vector<HexCoordinate> coordinates;
        // The map was replaced or cleared as a whole: any tile may differ.
        bool wholeMap = false;
    };

    // Indexes `tiles`, which must outlive the store.
    explicit TileStore(Map& tiles);
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;
    ~TileStore();

    const Map& all() const { return tiles_; }
    std::size_t size() const { return tiles_.size(); }
    bool empty() const { return tiles_.empty(); }
    bool contains(const HexCoordinate& coordinate) const { return tiles_.count(coordinate) != 0; }

    // The stored tile, or nullptr. The pointer stays valid until that tile is erased or the store cleared.
    const HexTile* find(const HexCoordinate& coordinate) const {
        // Most reads land in the slot table; a tile outside it is only looked up when some are stored there.
        if (const std::size_t entry = slots_.entryOf(coordinate); entry != Slots::outsideBox) {
            const std::uint32_t chunk = slots_.directory[entry];
            return chunk == 0 ? nullptr : slots_.cells[Slots::cellOf(chunk, coordinate)];
        }
        return slots_.outside == 0 ? nullptr : findOutside(coordinate);
    }

    // The HX of a stored tile (it must be stored): from the slot table's own column of HX when the tile lies
    // there, so that a pass over many tiles' HX does not touch the tiles.
    std::int64_t storedHX(const HexCoordinate& coordinate) const {
        if (const std::size_t entry = slots_.entryOf(coordinate); entry != Slots::outsideBox)
            if (const std::uint32_t chunk = slots_.directory[entry]) return slots_.hx[Slots::cellOf(chunk, coordinate)];
        return findOutside(coordinate)->hx;
    }

    // Stores the tile under its own coordinate, replacing what was there; returns the stored tile.
    const HexTile& store(HexTile tile);
    bool erase(const HexCoordinate& coordinate);
    void clear();
    void assign(Map&& tiles);
    void assign(const Map& tiles);
    // Whoever replaces the map as a whole calls this just before (for the journal), and reindex() after.
    void willReplaceAll();
    // Rebuilds the indexes after the map was replaced as a whole.
    void reindex();
    // Room for `count` tiles in all, so that adding many at once rehashes at most once.
    void reserve(std::size_t count) { tiles_.reserve(count); }

    // The coordinates owned by exactly this id, ascending by q then r; nullptr when it owns none.
    const OwnedSet* ownedCoordinates(const std::string& playerID) const;
    const std::unordered_map<std::string, OwnedSet>& ownersIndex() const { return byOwner_; }
    // The tiles with a starter shield left, and those under siege, ascending by q then r.
    const OwnedSet& shieldedCoordinates() const { return shielded_; }
    const OwnedSet& besiegedCoordinates() const { return besieged_; }
    // The tiles holding more HX than the lowest tile capacity (the only ones a capacity can clamp).
    const OwnedSet& aboveLowestCapacity() const { return aboveLowestCapacity_; }
    // Moves on whenever a tile changes owner, an owned tile comes or goes, any tile is erased, or the map is
    // replaced: what depends on ownership alone can be kept while it stands still.
    std::uint64_t ownershipVersion() const { return ownershipVersion_; }
    // Differs from any earlier value for this owner whenever its set of coordinates changes (0: it owns
    // none), and from any value of another store: what is worked out from some owners' land can be kept
    // while their stamps stand still, whatever other owners do.
    std::uint64_t ownedCoordinatesStamp(const std::string& playerID) const;
    std::uint64_t identity() const { return identity_; }
    // The tiles with a structure, whoever owns them.
    const OwnedSet& structureCoordinates() const { return structures_; }
    // The HX on the tiles this id owns, summed in order with saturation at the 64-bit limits (as a walk over
    // ownedCoordinates would): kept up to date on every write instead of walked.
    std::int64_t ownedHXTotal(const std::string& playerID) const;

    // What the economy reads of an owner's tiles, kept up to date on every write instead of walked: the
    // tiles not under siege, the home bases and the landmarks' bonuses among those, and the coordinates of
    // the owned tiles with a structure (ascending by q then r).
    struct OwnerTally {
        std::int64_t unbesiegedTiles = 0;
        std::int64_t unbesiegedHomeBases = 0;
        __int128 landmarkBonus = 0;
        // The sum of the bonuses' magnitudes, so that a reader can tell whether any sum of them is exact.
        __int128 landmarkMagnitude = 0;
        OwnedSet structures;
    };
    // nullptr when the id owns no tile.
    const OwnerTally* ownerTally(const std::string& playerID) const;

    // The coordinates written since the last take (stored, erased or put back by a rollback), for one reader
    // that keeps results per tile; `whole` when any tile may differ (the first take, a replacement, a clear).
    struct Writes {
        std::vector<HexCoordinate> coordinates;
        bool whole = true;
    };
    // Hands over the writes noted so far and starts afresh; the previous buffer is reused.
    const Writes& takeWrites();

    // Coordinates whose owner changed (or whose owned tile came or went) since the last take, for those that
    // keep results per territory; `whole` when any tile may have changed, such as after a replacement.
    struct OwnershipChanges {
        std::vector<HexCoordinate> coordinates;
        // Every owner that gained or lost a tile.
        std::unordered_set<std::string> owners;
        bool whole = false;
    };
    // Hands over the changes noted so far and starts afresh; the previous buffer is reused.
    const OwnershipChanges& takeOwnershipChanges();
    // Takes the other store's pending changes as this one's, for a copy of its tiles.
    void adoptOwnershipChanges(const TileStore& other) { ownershipChanges_ = other.ownershipChanges_; }

    // For a reader that reads every neighbour of an owner's tiles (which stores the wild ones): false when it
    // must read them all (the first call for that owner, or a tile has left the map since); otherwise
    // `gained` gets the coordinates the owner gained since the previous call (some perhaps lost again, some
    // twice), the only ones whose neighbours may not all be stored. The reader then reads before any write.
    bool takeGainsSinceNeighbourRead(const std::string& owner, std::vector<HexCoordinate>& gained);

    // The owner's tiles with a neighbour that is held by someone else or not stored at all, ascending by q
    // then r; nullptr when there are none. A pass that only acts on other owners' land can skip the rest:
    // every neighbour of theirs is stored (a read stores nothing) and is the owner's own or nobody's. Built
    // on the first call, then kept up to date with every write.
    const OwnedSet* contactCoordinates(const std::string& playerID);
    // The owner's tiles with a neighbour that is not the owner's own (nobody's, someone else's or not stored),
    // ascending by q then r; nullptr when there are none. Kept as the above.
    const OwnedSet* edgeCoordinates(const std::string& playerID);
    // Takes the other store's gains as this one's, for a copy of its tiles.
    void adoptNeighbourReads(const TileStore& other) {
        neighbourReads_ = other.neighbourReads_;
        removals_ = other.removals_;
    }

    // Takes the other store's contact index as this one's, for a copy of its tiles.
    void adoptContacts(const TileStore& other) {
        contacts_ = other.contacts_;
        edges_ = other.edges_;
        contactsBuilt_ = other.contactsBuilt_;
    }

    // ---- Journal ----
    // A new mark at the current tiles.
    MarkHandle mark();
    // Whether the mark belongs to this store and can still be rolled back to.
    bool holds(const MarkHandle& mark) const;
    // Puts every tile back as it was at the mark; the mark and every later one stop holding. Throws
    // std::logic_error for a mark this store does not hold.
    void rollBack(const MarkHandle& mark);
    // The tiles as they were at the mark (a copy), and, for each coordinate written since, what it held.
    Map tilesAt(const MarkHandle& mark) const;
    // Each coordinate written since the mark with the tile it held at the mark (none: it had no tile), in
    // the order first written; nullopt when the map was replaced as a whole since.
    std::optional<std::vector<std::pair<HexCoordinate, const HexTile*>>> writtenSince(const MarkHandle& mark) const;
    // The marks' tiles as read through a journal whose store may be gone; nullptr then.
    static std::shared_ptr<const Journal> journalOf(const MarkHandle& mark);
    static Map tilesAt(const Journal& journal, const MarkHandle& mark);

    // ---- Change record ----
    // Opens a change record (an open one starts afresh).
    void openChanges();
    // Closes the record and returns what it held; an empty value when none was open.
    Changes closeChanges();
    bool changesOpen() const { return changesOpen_; }
    // Writes made while no record was open (a rollback counts as one): whoever follows the records can tell
    // that something changed that no record holds.
    std::uint64_t unrecordedWrites() const { return unrecordedWrites_; }

private:
    // A table from hexes to their tiles in the map, beside the map: a read costs two array slots instead of
    // a walk of a hash bucket. The hexes come in square chunks, stored only where there is land, under a
    // directory over a box of chunks that grows with the land; tiles too far out to be worth the room are
    // only counted, and read from the map.
    struct Slots {
        static constexpr int shift = 4;
        static constexpr std::int64_t side = std::int64_t{1} << shift;
        static constexpr std::size_t chunkCells = static_cast<std::size_t>(side * side);
        // The cell of a hex in the chunk numbered `chunk` (from 1).
        static std::size_t cellOf(std::uint32_t chunk, const HexCoordinate& c) {
            return (chunk - 1) * chunkCells + static_cast<std::size_t>(((c.r & (side - 1)) << shift) | (c.q & (side - 1)));
        }
        static constexpr std::size_t outsideBox = std::numeric_limits<std::size_t>::max();
        // The directory entry of a hex's chunk, or `outsideBox`.
        std::size_t entryOf(const HexCoordinate& c) const {
            const std::uint64_t column = static_cast<std::uint64_t>(c.q >> shift) - minColumn;
            const std::uint64_t row = static_cast<std::uint64_t>(c.r >> shift) - minRow;
            return column < columns && row < rows ? static_cast<std::size_t>(row * columns + column) : outsideBox;
        }
        // The directory's box, in chunks (the first column and row as unsigned, for one comparison each).
        std::uint64_t minColumn = 0;
        std::uint64_t minRow = 0;
        std::uint64_t columns = 0;
        std::uint64_t rows = 0;
        // 0: no chunk; otherwise the chunk's number.
        std::vector<std::uint32_t> directory;
        std::vector<HexTile*> cells;
        // Each cell's tile's HX, kept with every write.
        std::vector<std::int64_t> hx;
        std::size_t outside = 0;
        // While some tiles lie outside, the size of the map at which the box is tried again.
        std::size_t retryAt = 0;
    };
    const HexTile* findOutside(const HexCoordinate& coordinate) const;
    HexTile** slotOf(const HexCoordinate& coordinate);
    // After a tile was added to the map at `coordinate`, or one removed from it.
    void placeSlot(const HexCoordinate& coordinate, HexTile* tile);
    void dropSlot(const HexCoordinate& coordinate);
    void noteSlotHX(const HexCoordinate& coordinate, std::int64_t hx);
    // Rebuilds the table from the map.
    void rebuildSlots();

    void unindex(const HexCoordinate& key, const HexTile& tile);
    void index(const HexCoordinate& key, const HexTile& tile);
    void trackFlags(const HexCoordinate& key, const HexTile& tile);
    // Before a write of `coordinate`: its current tile, or nullptr when it has none.
    void noteWrite(const HexCoordinate& coordinate, const HexTile* previous);
    void noteWholeMap();
    void forgetReleasedSegments();

    void noteOwnershipChange(const HexCoordinate& key, const std::string& owner);
    // After the tile at `key` came into the map or changed owner (`previousOwner`: its owner before).
    void noteContactChange(const HexCoordinate& key, const std::string* previousOwner);
    void refreshContact(const HexCoordinate& key);
    void buildContacts();
    void forgetContacts();
    void noteWritten(const HexCoordinate& key);
    void noteAllWritten();
    static void addToTally(OwnerTally& tally, const HexCoordinate& key, const HexTile& tile);
    static void removeFromTally(OwnerTally& tally, const HexCoordinate& key, const HexTile& tile);

    // An exact sum (128 bits cannot overflow for any number of 64-bit values) and how many of the values
    // were negative: without those, the saturating sum in any order is the exact one capped at the limit.
    struct HXTotal {
        __int128 sum = 0;
        std::size_t negatives = 0;
    };

    Map& tiles_;
    Slots slots_;
    std::unordered_map<std::string, OwnedSet> byOwner_;
    std::unordered_map<std::string, std::uint64_t> ownerStamps_;
    std::uint64_t identity_;
    std::unordered_map<std::string, HXTotal> hxByOwner_;
    std::unordered_map<std::string, OwnerTally> tallyByOwner_;
    Writes writes_;
    Writes takenWrites_;
    OwnershipChanges ownershipChanges_;
    OwnershipChanges takenOwnershipChanges_;
    OwnedSet shielded_;
    OwnedSet besieged_;
    OwnedSet aboveLowestCapacity_;
    OwnedSet structures_;
    std::uint64_t ownershipVersion_ = 0;
    // Moves on whenever a tile leaves the map.
    std::uint64_t removals_ = 0;
    struct NeighbourRead {
        std::uint64_t removals = 0;
        std::vector<HexCoordinate> gained;
        bool overflowed = false;
    };
    std::unordered_map<std::string, NeighbourRead> neighbourReads_;
    std::unordered_map<std::string, OwnedSet> contacts_;
    std::unordered_map<std::string, OwnedSet> edges_;
    bool contactsBuilt_ = false;
    std::shared_ptr<Journal> journal_;
    bool changesOpen_ = false;
    std::uint64_t unrecordedWrites_ = 0;
    Changes changes_;
    std::unordered_set<HexCoordinate> changed_;
};

// The journal proper: segments of first writes, oldest first. Part of the header so that a mark can read
// through it after its store is gone (it then fails cleanly).
struct TileStore::Journal {
    struct Entry {
        HexCoordinate coordinate;
        std::optional<HexTile> previous;
        // Set when the whole map was replaced: the map just before (the entry's coordinate means nothing).
        std::shared_ptr<const Map> wholeMap;
    };
    struct Segment {
        std::uint64_t id = 0;
        std::weak_ptr<const Mark> mark;
        std::vector<Entry> entries;
        std::unordered_set<HexCoordinate> written;
        bool replacedWhole = false;
    };
    const Map* tiles = nullptr;
    std::deque<Segment> segments;
    std::uint64_t nextSegment = 1;

    const Segment* find(std::uint64_t id) const;
};

} // namespace tessavo
