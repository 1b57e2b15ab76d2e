#include "Engine/TileStore.h"

#include "Engine/EngineSupport.h"
#include "Foundation/Numbers.h"
#include "Models/PlayerState.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace tessavo {

namespace {

// Undoes one journal entry on a bare map (no indexes to keep).
void undoOn(TileStore::Map& tiles, const TileStore::Journal::Entry& entry) {
    if (entry.wholeMap)
        tiles = *entry.wholeMap;
    else if (entry.previous)
        tiles.insert_or_assign(entry.coordinate, *entry.previous);
    else
        tiles.erase(entry.coordinate);
}

} // namespace

const TileStore::Journal::Segment* TileStore::Journal::find(std::uint64_t id) const {
    for (const auto& segment : segments)
        if (segment.id == id) return &segment;
    return nullptr;
}

namespace {
std::atomic<std::uint64_t> nextStoreIdentity{1};
}

TileStore::TileStore(Map& tiles)
    : tiles_(tiles), identity_(nextStoreIdentity.fetch_add(1, std::memory_order_relaxed)),
      journal_(std::make_shared<Journal>()) {
    journal_->tiles = &tiles_;
    reindex();
}

TileStore::~TileStore() = default;

// ---- Tiles -------------------------------------------------------------------------------------------------

const HexTile& TileStore::store(HexTile tile) {
    const auto it = tiles_.find(tile.coordinate);
    if (it == tiles_.end()) {
        const auto coordinate = tile.coordinate;
        noteWrite(coordinate, nullptr);
        index(coordinate, tile);
        trackFlags(coordinate, tile);
        HexTile& stored = tiles_.emplace(coordinate, std::move(tile)).first->second;
        placeSlot(coordinate, &stored);
        if (contactsBuilt_) noteContactChange(coordinate, nullptr);
        return stored;
    }
    noteWrite(it->first, &it->second);
    const std::string* before = ownerOf(it->second);
    const std::string* after = ownerOf(tile);
    const bool sameOwner = (before == nullptr && after == nullptr) || (before && after && *before == *after);
    if (!sameOwner) {
        unindex(it->first, it->second);
        index(it->first, tile);
    } else if (after) {
        if (it->second.hx != tile.hx) {
            HXTotal& total = hxByOwner_[*after];
            total.sum += static_cast<__int128>(tile.hx) - it->second.hx;
            total.negatives += static_cast<std::size_t>(tile.hx < 0) - static_cast<std::size_t>(it->second.hx < 0);
        }
        OwnerTally& tally = tallyByOwner_[*after];
        removeFromTally(tally, it->first, it->second);
        addToTally(tally, it->first, tile);
    }
    trackFlags(it->first, tile);
    if (it->second.hx != tile.hx) noteSlotHX(it->first, tile.hx);
    if (sameOwner || !contactsBuilt_) {
        it->second = std::move(tile);
        return it->second;
    }
    // The old owner's id lives in the tile being replaced.
    const std::optional<std::string> previous = before ? std::optional<std::string>(*before) : std::nullopt;
    it->second = std::move(tile);
    noteContactChange(it->first, previous ? &*previous : nullptr);
    return it->second;
}

bool TileStore::erase(const HexCoordinate& coordinate) {
    const auto it = tiles_.find(coordinate);
    if (it == tiles_.end()) return false;
    ++ownershipVersion_;
    ++removals_;
    // A tile gone may be read back as a fresh one: nothing kept about its neighbourhood holds any more.
    ownershipChanges_.whole = true;
    noteWrite(it->first, &it->second);
    unindex(it->first, it->second);
    shielded_.erase(it->first);
    besieged_.erase(it->first);
    aboveLowestCapacity_.erase(it->first);
    structures_.erase(it->first);
    const HexCoordinate key = it->first;
    tiles_.erase(it);
    dropSlot(key);
    forgetContacts();
    return true;
}

void TileStore::clear() {
    noteWholeMap();
    tiles_.clear();
    rebuildSlots();
    byOwner_.clear();
    ownerStamps_.clear();
    hxByOwner_.clear();
    tallyByOwner_.clear();
    ownershipChanges_.whole = true;
    shielded_.clear();
    besieged_.clear();
    aboveLowestCapacity_.clear();
    structures_.clear();
    ++ownershipVersion_;
    ++removals_;
    neighbourReads_.clear();
    forgetContacts();
}

void TileStore::assign(Map&& tiles) {
    noteWholeMap();
    tiles_ = std::move(tiles);
    reindex();
}

void TileStore::assign(const Map& tiles) {
    // A fresh copy rather than an assignment that reuses the old nodes: its nodes lie in the order the map
    // is walked in, which every later pass over the tiles (and the next snapshot) profits from.
    assign(Map(tiles));
}

void TileStore::willReplaceAll() { noteWholeMap(); }

void TileStore::reindex() {
    ++removals_;
    neighbourReads_.clear();
    forgetContacts();
    noteAllWritten();
    byOwner_.clear();
    ownerStamps_.clear();
    hxByOwner_.clear();
    tallyByOwner_.clear();
    ownershipChanges_.whole = true;
    shielded_.clear();
    besieged_.clear();
    aboveLowestCapacity_.clear();
    structures_.clear();
    ++ownershipVersion_;
    rebuildSlots();
    for (const auto& [coordinate, tile] : tiles_) {
        index(coordinate, tile);
        if (tile.starterShieldTurns > 0) shielded_.insert(coordinate);
        if (tile.isUnderSiege) besieged_.insert(coordinate);
        if (tile.hx > PlayerState::minTileHXLimit) aboveLowestCapacity_.insert(coordinate);
        if (tile.improvement) structures_.insert(coordinate);
    }
}

const TileStore::OwnedSet* TileStore::ownedCoordinates(const std::string& playerID) const {
    const auto it = byOwner_.find(playerID);
    return it == byOwner_.end() ? nullptr : &it->second;
}

void TileStore::index(const HexCoordinate& key, const HexTile& tile) {
    if (const std::string* owner = ownerOf(tile)) {
        byOwner_[*owner].insert(key);
        HXTotal& total = hxByOwner_[*owner];
        total.sum += tile.hx;
        total.negatives += tile.hx < 0 ? 1 : 0;
        addToTally(tallyByOwner_[*owner], key, tile);
        ++ownershipVersion_;
        ownerStamps_[*owner] = ownershipVersion_;
        noteOwnershipChange(key, *owner);
        if (const auto read = neighbourReads_.find(*owner); read != neighbourReads_.end() && !read->second.overflowed) {
            // A log nobody takes must not grow without end: past a bound the owner's tiles are read afresh.
            constexpr std::size_t bound = 1 << 16;
            if (read->second.gained.size() >= bound) {
                read->second.gained = {};
                read->second.overflowed = true;
            } else {
                read->second.gained.push_back(key);
            }
        }
    }
}

bool TileStore::takeGainsSinceNeighbourRead(const std::string& owner, std::vector<HexCoordinate>& gained) {
    gained.clear();
    auto [it, first] = neighbourReads_.try_emplace(owner);
    NeighbourRead& read = it->second;
    const bool whole = first || read.overflowed || read.removals != removals_;
    read.removals = removals_;
    read.overflowed = false;
    if (!whole) gained.swap(read.gained);
    read.gained.clear();
    return !whole;
}

void TileStore::buildContacts() {
    if (contactsBuilt_) return;
    contacts_.clear();
    edges_.clear();
    for (const auto& [owner, coordinates] : byOwner_)
        for (const auto& coordinate : coordinates) refreshContact(coordinate);
    contactsBuilt_ = true;
}

const TileStore::OwnedSet* TileStore::contactCoordinates(const std::string& playerID) {
    buildContacts();
    const auto it = contacts_.find(playerID);
    return it == contacts_.end() ? nullptr : &it->second;
}

const TileStore::OwnedSet* TileStore::edgeCoordinates(const std::string& playerID) {
    buildContacts();
    const auto it = edges_.find(playerID);
    return it == edges_.end() ? nullptr : &it->second;
}

namespace {

void keepIn(std::unordered_map<std::string, TileStore::OwnedSet>& index, const std::string& owner,
            const HexCoordinate& key, bool member) {
    if (member) {
        index[owner].insert(key);
    } else if (const auto it = index.find(owner); it != index.end()) {
        it->second.erase(key);
        if (it->second.empty()) index.erase(it);
    }
}

} // namespace

void TileStore::refreshContact(const HexCoordinate& key) {
    const HexTile* tile = find(key);
    const std::string* owner = tile ? ownerOf(*tile) : nullptr;
    if (!owner) return;
    bool contact = false;
    bool edge = false;
    for (const auto& d : HexCoordinate::directions()) {
        const HexTile* next = find({key.q + d.dq, key.r + d.dr});
        const std::string* nextOwner = next ? ownerOf(*next) : nullptr;
        const bool own = nextOwner && *nextOwner == *owner;
        edge = edge || !own;
        if (!next || (nextOwner && !own)) {
            contact = true;
            break;
        }
    }
    keepIn(contacts_, *owner, key, contact);
    keepIn(edges_, *owner, key, edge);
}

void TileStore::noteContactChange(const HexCoordinate& key, const std::string* previousOwner) {
    if (previousOwner) {
        keepIn(contacts_, *previousOwner, key, false);
        keepIn(edges_, *previousOwner, key, false);
    }
    refreshContact(key);
    for (const auto& d : HexCoordinate::directions()) refreshContact({key.q + d.dq, key.r + d.dr});
}

void TileStore::forgetContacts() {
    contacts_.clear();
    edges_.clear();
    contactsBuilt_ = false;
}

void TileStore::noteOwnershipChange(const HexCoordinate& key, const std::string& owner) {
    if (ownershipChanges_.whole) return;
    ownershipChanges_.owners.insert(owner);
    // A log nobody takes must not grow without end: past a bound it stands for a change of everything.
    constexpr std::size_t bound = 1 << 16;
    if (ownershipChanges_.coordinates.size() >= bound) {
        ownershipChanges_.coordinates.clear();
        ownershipChanges_.owners.clear();
        ownershipChanges_.whole = true;
        return;
    }
    ownershipChanges_.coordinates.push_back(key);
}

const TileStore::OwnershipChanges& TileStore::takeOwnershipChanges() {
    std::swap(takenOwnershipChanges_, ownershipChanges_);
    ownershipChanges_.coordinates.clear();
    ownershipChanges_.owners.clear();
    ownershipChanges_.whole = false;
    return takenOwnershipChanges_;
}

std::uint64_t TileStore::ownedCoordinatesStamp(const std::string& playerID) const {
    const auto it = ownerStamps_.find(playerID);
    return it == ownerStamps_.end() ? 0 : it->second;
}

std::int64_t TileStore::ownedHXTotal(const std::string& playerID) const {
    const auto owned = byOwner_.find(playerID);
    if (owned == byOwner_.end()) return 0;
    const auto total = hxByOwner_.find(playerID);
    if (total != hxByOwner_.end() && total->second.negatives == 0) {
        constexpr auto limit = std::numeric_limits<std::int64_t>::max();
        return total->second.sum > limit ? limit : static_cast<std::int64_t>(total->second.sum);
    }
    // With negative values the order of the saturating steps matters: walk them as a reader would.
    std::int64_t power = 0;
    for (const auto& coordinate : owned->second) power = saturatingAdd(power, tiles_.find(coordinate)->second.hx);
    return power;
}

void TileStore::trackFlags(const HexCoordinate& key, const HexTile& tile) {
    if (tile.starterShieldTurns > 0)
        shielded_.insert(key);
    else
        shielded_.erase(key);
    if (tile.isUnderSiege)
        besieged_.insert(key);
    else
        besieged_.erase(key);
    if (tile.hx > PlayerState::minTileHXLimit)
        aboveLowestCapacity_.insert(key);
    else
        aboveLowestCapacity_.erase(key);
    if (tile.improvement)
        structures_.insert(key);
    else
        structures_.erase(key);
}

void TileStore::unindex(const HexCoordinate& key, const HexTile& tile) {
    const std::string* owner = ownerOf(tile);
    if (!owner) return;
    ++ownershipVersion_;
    noteOwnershipChange(key, *owner);
    const auto it = byOwner_.find(*owner);
    if (it == byOwner_.end()) return;
    it->second.erase(key);
    if (it->second.empty()) {
        byOwner_.erase(it);
        hxByOwner_.erase(*owner);
        tallyByOwner_.erase(*owner);
        ownerStamps_.erase(*owner);
        return;
    }
    ownerStamps_[*owner] = ownershipVersion_;
    HXTotal& total = hxByOwner_[*owner];
    total.sum -= tile.hx;
    total.negatives -= tile.hx < 0 ? 1 : 0;
    removeFromTally(tallyByOwner_[*owner], key, tile);
}

void TileStore::addToTally(OwnerTally& tally, const HexCoordinate& key, const HexTile& tile) {
    if (!tile.isUnderSiege) {
        ++tally.unbesiegedTiles;
        if (tile.isHomeBase) ++tally.unbesiegedHomeBases;
        if (tile.landmark) {
            const __int128 bonus = tile.landmark->turnHXBonus;
            tally.landmarkBonus += bonus;
            tally.landmarkMagnitude += bonus < 0 ? -bonus : bonus;
        }
    }
    if (tile.improvement) tally.structures.insert(key);
}

void TileStore::removeFromTally(OwnerTally& tally, const HexCoordinate& key, const HexTile& tile) {
    if (!tile.isUnderSiege) {
        --tally.unbesiegedTiles;
        if (tile.isHomeBase) --tally.unbesiegedHomeBases;
        if (tile.landmark) {
            const __int128 bonus = tile.landmark->turnHXBonus;
            tally.landmarkBonus -= bonus;
            tally.landmarkMagnitude -= bonus < 0 ? -bonus : bonus;
        }
    }
    if (tile.improvement) tally.structures.erase(key);
}

const TileStore::OwnerTally* TileStore::ownerTally(const std::string& playerID) const {
    const auto it = tallyByOwner_.find(playerID);
    return it == tallyByOwner_.end() ? nullptr : &it->second;
}

void TileStore::noteWritten(const HexCoordinate& key) {
    if (writes_.whole) return;
    // A log nobody takes must not grow without end: past a bound it stands for a change of everything.
    constexpr std::size_t bound = 1 << 16;
    if (writes_.coordinates.size() >= bound) {
        noteAllWritten();
        return;
    }
    writes_.coordinates.push_back(key);
}

void TileStore::noteAllWritten() {
    writes_.coordinates.clear();
    writes_.whole = true;
}

const TileStore::Writes& TileStore::takeWrites() {
    std::swap(takenWrites_, writes_);
    writes_.coordinates.clear();
    writes_.whole = false;
    return takenWrites_;
}

// ---- Journal ----------------------------------------------------------------------------------------------

void TileStore::forgetReleasedSegments() {
    auto& segments = journal_->segments;
    while (!segments.empty() && segments.front().mark.expired()) segments.pop_front();
}

void TileStore::noteWrite(const HexCoordinate& coordinate, const HexTile* previous) {
    noteWritten(coordinate);
    if (!changesOpen_) ++unrecordedWrites_;
    if (changesOpen_ && changed_.insert(coordinate).second) changes_.coordinates.push_back(coordinate);
    forgetReleasedSegments();
    auto& segments = journal_->segments;
    if (segments.empty()) return;
    auto& segment = segments.back();
    if (!segment.written.insert(coordinate).second) return;
    segment.entries.push_back({coordinate, previous ? std::optional<HexTile>(*previous) : std::nullopt, nullptr});
}

void TileStore::noteWholeMap() {
    noteAllWritten();
    if (!changesOpen_) ++unrecordedWrites_;
    if (changesOpen_) changes_.wholeMap = true;
    forgetReleasedSegments();
    auto& segments = journal_->segments;
    if (segments.empty()) return;
    auto& segment = segments.back();
    // Later writes must be journaled again: undoing them comes before putting this map back.
    segment.written.clear();
    segment.replacedWhole = true;
    segment.entries.push_back({HexCoordinate{}, std::nullopt, std::make_shared<const Map>(tiles_)});
}

TileStore::MarkHandle TileStore::mark() {
    forgetReleasedSegments();
    const std::uint64_t id = journal_->nextSegment++;
    auto handle = MarkHandle(new Mark(id, journal_));
    Journal::Segment segment;
    segment.id = id;
    segment.mark = handle;
    journal_->segments.push_back(std::move(segment));
    return handle;
}

bool TileStore::holds(const MarkHandle& mark) const {
    return mark && mark->journal_.lock() == journal_ && journal_->find(mark->segment_) != nullptr;
}

void TileStore::rollBack(const MarkHandle& mark) {
    if (!holds(mark)) throw std::logic_error("the tile journal no longer holds this mark");
    if (!changesOpen_) ++unrecordedWrites_;
    forgetContacts();
    auto& segments = journal_->segments;
    bool replacedWhole = false;
    while (!segments.empty() && segments.back().id >= mark->segment_) {
        const auto& entries = segments.back().entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const auto& entry = *it;
            if (entry.wholeMap)
                noteAllWritten();
            else
                noteWritten(entry.coordinate);
            if (changesOpen_) {
                if (entry.wholeMap)
                    changes_.wholeMap = true;
                else if (changed_.insert(entry.coordinate).second)
                    changes_.coordinates.push_back(entry.coordinate);
            }
            if (entry.wholeMap) {
                tiles_ = *entry.wholeMap;
                replacedWhole = true;
                continue;
            }
            const auto current = tiles_.find(entry.coordinate);
            if (replacedWhole) {
                undoOn(tiles_, entry);
            } else if (entry.previous) {
                if (current != tiles_.end()) unindex(current->first, current->second);
                index(entry.coordinate, *entry.previous);
                trackFlags(entry.coordinate, *entry.previous);
                const auto [restored, added] = tiles_.insert_or_assign(entry.coordinate, *entry.previous);
                if (added)
                    placeSlot(entry.coordinate, &restored->second);
                else
                    noteSlotHX(entry.coordinate, restored->second.hx);
            } else if (current != tiles_.end()) {
                ++ownershipVersion_;
                ++removals_;
                ownershipChanges_.whole = true;
                unindex(current->first, current->second);
                shielded_.erase(current->first);
                besieged_.erase(current->first);
                aboveLowestCapacity_.erase(current->first);
                structures_.erase(current->first);
                tiles_.erase(current);
                dropSlot(entry.coordinate);
            }
        }
        segments.pop_back();
    }
    if (replacedWhole) reindex();
}

TileStore::Map TileStore::tilesAt(const MarkHandle& mark) const {
    if (!holds(mark)) throw std::logic_error("the tile journal no longer holds this mark");
    return tilesAt(*journal_, mark);
}

std::shared_ptr<const TileStore::Journal> TileStore::journalOf(const MarkHandle& mark) {
    return mark ? mark->journal_.lock() : nullptr;
}

TileStore::Map TileStore::tilesAt(const Journal& journal, const MarkHandle& mark) {
    if (!mark || !journal.find(mark->segment_)) throw std::logic_error("the tile journal no longer holds this mark");
    Map tiles = *journal.tiles;
    for (auto segment = journal.segments.rbegin(); segment != journal.segments.rend(); ++segment) {
        if (segment->id < mark->segment_) break;
        for (auto it = segment->entries.rbegin(); it != segment->entries.rend(); ++it) undoOn(tiles, *it);
    }
    return tiles;
}

std::optional<std::vector<std::pair<HexCoordinate, const HexTile*>>>
TileStore::writtenSince(const MarkHandle& mark) const {
    if (!holds(mark)) throw std::logic_error("the tile journal no longer holds this mark");
    std::vector<std::pair<HexCoordinate, const HexTile*>> out;
    std::unordered_set<HexCoordinate> seen;
    for (const auto& segment : journal_->segments) {
        if (segment.id < mark->segment_) continue;
        if (segment.replacedWhole) return std::nullopt;
        for (const auto& entry : segment.entries)
            if (seen.insert(entry.coordinate).second)
                out.emplace_back(entry.coordinate, entry.previous ? &*entry.previous : nullptr);
    }
    return out;
}

// ---- Change record ----------------------------------------------------------------------------------------

void TileStore::openChanges() {
    changesOpen_ = true;
    changes_ = Changes{};
    changed_.clear();
}

TileStore::Changes TileStore::closeChanges() {
    if (!changesOpen_) return {};
    changesOpen_ = false;
    changed_.clear();
    return std::exchange(changes_, Changes{});
}

} // namespace tessavo
