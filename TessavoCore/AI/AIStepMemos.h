#pragma once

// What one computer faction's step remembers between its reads of the world (shared by the step's files only).

#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessavo::ai_step {

// The tile at a hex as tileRef gives it (a hex never seen gets its wild tile, stored), reading a stored
// tile straight from the store's table: most reads here are of stored tiles.
inline const HexTile& readTile(GameWorldEngine& engine, const HexCoordinate& at) {
    if (const HexTile* stored = engine.findTile(at)) return *stored;
    return engine.tileRef(at);
}

// The defence of each tile read since the last move: a step reads the same target from several of its
// tiles. Reading a defence only stores wild tiles, which changes no defence; a move or a declaration of war
// may, so whoever makes one forgets. Kept across turns.
class DefenseMemo {
public:
    DefenseMemo() : table_(keptTable()) { table_.forget(); }
    std::int64_t operator()(GameWorldEngine& engine, const HexTile& tile) {
        Defense& defense = table_.at(tile.coordinate).first;
        if (!defense.exact) defense = {engine.effectiveDefense(tile), true};
        return defense.value;
    }
    // Whether the tile's defence is `attack` or more. Friendly neighbours never lower a defence, so the
    // tile's own defence often settles it; the neighbours are read all the same, as they store wild tiles.
    bool atLeast(GameWorldEngine& engine, const HexTile& tile, std::int64_t attack) {
        auto [defense, added] = table_.at(tile.coordinate);
        if (added) {
            defense.value = tile.effectiveDefense();
            if (ownerOf(tile))
                for (const auto& d : HexCoordinate::directions())
                    readTile(engine, {tile.coordinate.q + d.dq, tile.coordinate.r + d.dr});
        }
        if (defense.value >= attack) return true;
        if (!defense.exact) defense = {engine.effectiveDefense(tile), true};
        return defense.value >= attack;
    }
    void forget() { table_.forget(); }

private:
    // Exact, or only a floor under the defence (the tile's own).
    struct Defense {
        std::int64_t value = 0;
        bool exact = false;
    };
    // Open addressing over a power-of-two table; an entry counts only when it carries the current
    // generation, so forgetting costs nothing and no entry is allocated on its own.
    class Table {
    public:
        // The entry of `at`, and whether it was just added (then with a zero floor).
        std::pair<Defense&, bool> at(const HexCoordinate& at) {
            if (2 * (used_ + 1) > slots_.size()) grow();
            for (std::size_t i = std::hash<HexCoordinate>{}(at) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
                Slot& slot = slots_[i];
                if (slot.generation != generation_) {
                    slot = {at, {}, generation_};
                    ++used_;
                    return {slot.defense, true};
                }
                if (slot.coordinate == at) return {slot.defense, false};
            }
        }
        void forget() {
            used_ = 0;
            if (++generation_ == 0) {
                for (Slot& slot : slots_) slot.generation = 0;
                generation_ = 1;
            }
        }

    private:
        struct Slot {
            HexCoordinate coordinate;
            Defense defense;
            std::uint32_t generation = 0;
        };
        void grow() {
            std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
            old.swap(slots_);
            const std::uint32_t live = generation_;
            used_ = 0;
            for (const Slot& slot : old)
                if (slot.generation == live) at(slot.coordinate).first = slot.defense;
        }
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
        std::uint32_t generation_ = 1;
    };
    // Out of line, so that the thread's table is looked up once per step rather than at every read.
    [[gnu::noinline]] static Table& keptTable() {
        thread_local Table table;
        return table;
    }
    Table& table_;
};

// What a step worked out about each owner it met (its relation to the faction, whether it is prey), so that
// an owner met again is not looked up again. Whoever changes what it holds forgets. The entries are kept
// across steps (by type) for their strings' room.
template <typename Value>
class OwnerMemo {
public:
    OwnerMemo() : entries_(keptEntries()) {}
    template <typename Compute>
    Value operator()(const std::string& owner, Compute&& compute) {
        if (last_ < used_ && same(entries_[last_].first, owner)) return entries_[last_].second;
        for (std::size_t i = 0; i < used_; ++i)
            if (same(entries_[i].first, owner)) return entries_[last_ = i].second;
        const Value value = compute();
        if (used_ == entries_.size())
            entries_.emplace_back(owner, value);
        else
            entries_[used_] = {owner, value};
        last_ = used_++;
        return value;
    }
    void forget() { used_ = 0; }

private:
    // Inline: the library's comparison is a call of its own at every neighbour read.
    static bool same(const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
    [[gnu::noinline]] static std::vector<std::pair<std::string, Value>>& keptEntries() {
        thread_local std::vector<std::pair<std::string, Value>> entries;
        return entries;
    }
    std::vector<std::pair<std::string, Value>>& entries_;
    std::size_t used_ = 0;
    std::size_t last_ = 0;
};

} // namespace tessavo::ai_step
