#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavo {

// Bounded map that forgets the least recently used entry when full. One cache may be shared between threads:
// every public operation holds the cache's mutex for its whole duration, and none calls another public
// operation while holding it (the mutex is not re-entrant). Values that leave the cache are destroyed after
// the mutex is released, so a value's destructor may use the cache again.
// A cost limit bounds the sum of the costs given with each value as well (images by their bytes, where a
// count alone lets a few large ones hold hundreds of megabytes); the most recent entry is always kept.
template <typename Key, typename Value, typename Hash = std::hash<Key>, typename KeyEqual = std::equal_to<Key>>
class LRUCache {
public:
    using Dictionary = std::unordered_map<Key, Value, Hash, KeyEqual>;

    // Capacities below 1 hold one entry. The table never reserves more than 512 entries up front.
    explicit LRUCache(std::int64_t capacity, std::int64_t costLimit = 0)
        : capacity_(std::max<std::int64_t>(capacity, 1)), costLimit_(std::max<std::int64_t>(costLimit, 0)) {
        table_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(capacity_, maxInitialReservation)));
    }

    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    std::int64_t capacity() const { return capacity_; }
    std::int64_t costLimit() const { return costLimit_; }

    std::int64_t totalCost() const {
        std::lock_guard guard(lock_);
        return totalCost_;
    }

    // A hit makes the entry the most recent.
    std::optional<Value> value(const Key& forKey) {
        std::lock_guard guard(lock_);
        const auto found = table_.find(forKey);
        if (found == table_.end()) return std::nullopt;
        moveToHead(found->second);
        return found->second->second;
    }

    // Lookup without touching the order.
    std::optional<Value> peek(const Key& forKey) const {
        std::lock_guard guard(lock_);
        const auto found = table_.find(forKey);
        if (found == table_.end()) return std::nullopt;
        return found->second->second;
    }

    void setValue(Value value, const Key& forKey, std::int64_t cost = 0) {
        List leaving;
        std::lock_guard guard(lock_);
        store(std::move(value), forKey, leaving);
        if (costLimit_ > 0) {
            auto& slot = costs_[forKey];
            totalCost_ += std::max<std::int64_t>(cost, 0) - slot;
            slot = std::max<std::int64_t>(cost, 0);
        }
        evictIfNeeded(leaving);
    }

    std::optional<Value> removeValue(const Key& forKey) {
        List leaving;
        std::lock_guard guard(lock_);
        const auto found = table_.find(forKey);
        if (found == table_.end()) return std::nullopt;
        const auto node = found->second;
        forgetCost(forKey);
        table_.erase(found);
        leaving.splice(leaving.end(), list_, node);
        return std::move(node->second);
    }

    void removeAll() {
        List leaving;
        std::lock_guard guard(lock_);
        table_.clear();  // keeps its buckets
        costs_.clear();
        totalCost_ = 0;
        leaving.swap(list_);
    }

    std::int64_t count() const {
        std::lock_guard guard(lock_);
        return static_cast<std::int64_t>(table_.size());
    }

    bool isEmpty() const {
        std::lock_guard guard(lock_);
        return table_.empty();
    }

    Dictionary snapshotDictionary() const {
        std::lock_guard guard(lock_);
        Dictionary copy;
        copy.reserve(list_.size());
        for (const auto& [key, value] : list_) copy.emplace(key, value);
        return copy;
    }

    // Stores every entry in the map's iteration order, then evicts once: when the map brings more new keys
    // than there is room, the entries inserted last survive.
    void importEntries(const Dictionary& entries) {
        List leaving;
        std::lock_guard guard(lock_);
        for (const auto& [key, value] : entries) {
            store(value, key, leaving);
            forgetCost(key);  // imported entries come without a cost
        }
        evictIfNeeded(leaving);
    }

    // Most recent first.
    std::vector<Key> orderedKeys() const {
        std::lock_guard guard(lock_);
        std::vector<Key> keys;
        keys.reserve(list_.size());
        for (const auto& entry : list_) keys.push_back(entry.first);
        return keys;
    }

private:
    static constexpr std::int64_t maxInitialReservation = 512;

    // Front is the most recent entry (head), back the least recent (tail).
    using List = std::list<std::pair<Key, Value>>;
    using Node = typename List::iterator;

    void moveToHead(Node node) {
        if (node != list_.begin()) list_.splice(list_.begin(), list_, node);
    }

    // A replaced value is parked in `leaving` so that it is destroyed outside the lock.
    void store(Value value, const Key& key, List& leaving) {
        const auto found = table_.find(key);
        if (found != table_.end()) {
            leaving.emplace_back(key, std::exchange(found->second->second, std::move(value)));
            moveToHead(found->second);
            return;
        }
        list_.emplace_front(key, std::move(value));
        table_.emplace(key, list_.begin());
    }

    void evictIfNeeded(List& leaving) {
        while (!list_.empty() && (static_cast<std::int64_t>(table_.size()) > capacity_ ||
                                  (costLimit_ > 0 && totalCost_ > costLimit_ && table_.size() > 1))) {
            const auto tail = std::prev(list_.end());
            forgetCost(tail->first);
            table_.erase(tail->first);
            leaving.splice(leaving.end(), list_, tail);
        }
    }

    void forgetCost(const Key& key) {
        if (costLimit_ == 0) return;
        if (const auto found = costs_.find(key); found != costs_.end()) {
            totalCost_ -= found->second;
            costs_.erase(found);
        }
    }

    const std::int64_t capacity_;
    const std::int64_t costLimit_;
    std::int64_t totalCost_ = 0;
    std::unordered_map<Key, std::int64_t, Hash, KeyEqual> costs_;  // only with a cost limit
    std::unordered_map<Key, Node, Hash, KeyEqual> table_;
    List list_;
    mutable std::mutex lock_;
};

}  // namespace tessavo
