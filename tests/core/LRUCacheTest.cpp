/*
 * Pins down the rules of LRUCache: which entry leaves when a count or cost limit is reached, what
 * counts as a use, and what importing, removing and clearing do to the order. Most checks read
 * orderedKeys(), which lists the most recent key first. The last two tests cover locking: values
 * whose destructors call back into the cache, and several threads mixing reads, writes, imports
 * and removals on one instance.
 */
#include "Models/LRUCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Cache = LRUCache<std::string, int>;
using Keys = std::vector<std::string>;

// Zero and negative capacities are raised to 1, so the second insertion evicts A instead of
// leaving the cache empty.
TEST(LRUCacheTest, CapacityBelowOneHoldsOneEntry) {
    for (const std::int64_t capacity : {0, -5, 1}) {
        Cache cache(capacity);
        EXPECT_EQ(cache.capacity(), 1);
        cache.setValue(1, "A");
        cache.setValue(2, "B");
        EXPECT_EQ(cache.orderedKeys(), Keys{"B"});
        EXPECT_EQ(cache.peek("A"), std::nullopt);
    }
}

TEST(LRUCacheTest, RecencyDecidesEviction) {
    struct Case {
        const char* name;
        // Runs on a full cache whose order is B, A, just before C is inserted; the resulting order
        // shows whether the touch moved A to the front.
        std::function<void(Cache&)> touch;
        Keys order;
    };
    const Case cases[] = {
        {"a hit refreshes", [](Cache& c) { EXPECT_EQ(c.value("A"), 1); }, {"C", "A"}},
        {"a peek does not", [](Cache& c) { EXPECT_EQ(c.peek("A"), 1); }, {"C", "B"}},
        {"a miss changes nothing", [](Cache& c) { EXPECT_EQ(c.value("Z"), std::nullopt); }, {"C", "B"}},
        {"an update refreshes", [](Cache& c) { c.setValue(10, "A"); }, {"C", "A"}},
    };
    // Traced for the hit: reading A turns B, A into A, B, so inserting C evicts B and leaves C, A.
    // With a peek the order stays B, A, so A is evicted and C, B remain.
    for (const auto& c : cases) {
        Cache cache(2);
        cache.setValue(1, "A");
        cache.setValue(2, "B");
        c.touch(cache);
        cache.setValue(3, "C");
        EXPECT_EQ(cache.orderedKeys(), c.order) << c.name;
        EXPECT_EQ(cache.count(), 2) << c.name;
    }
}

TEST(LRUCacheTest, UpdatingAFullCacheEvictsNothing) {
    Cache cache(2);
    cache.setValue(1, "A");
    cache.setValue(2, "B");
    // The key is already present, so the count stays at 2 and B must survive; the update also
    // moves A to the front.
    cache.setValue(5, "A");
    EXPECT_EQ(cache.orderedKeys(), (Keys{"A", "B"}));
    EXPECT_EQ(cache.peek("A"), 5);
}

// Costs bound the cache as well as the count: large values push out old ones, an updated value's cost
// replaces the old one, and the newest entry stays even when it alone is over the limit.
TEST(LRUCacheTest, ACostLimitEvictsTheLeastRecentUntilTheCostsFit) {
    // Room for 100 entries but a total cost of 10, so the evictions below come from cost alone.
    Cache cache(100, 10);
    cache.setValue(1, "A", 4);
    cache.setValue(2, "B", 4);
    EXPECT_EQ(cache.totalCost(), 8);
    EXPECT_EQ(cache.value("A"), 1);  // A is now the most recent
    // The costs would reach 12, over the limit of 10. B is the least recent after the read of A,
    // so it leaves and the total falls back to 8.
    cache.setValue(3, "C", 4);
    EXPECT_EQ(cache.orderedKeys(), (Keys{"C", "A"}));
    EXPECT_EQ(cache.totalCost(), 8);

    // C's cost of 4 is replaced by 1, giving 4 + 1 = 5; adding instead of replacing would give 9.
    cache.setValue(30, "C", 1);  // a cheaper value of the same key
    EXPECT_EQ(cache.totalCost(), 5);
    EXPECT_EQ(cache.removeValue("A"), 1);
    EXPECT_EQ(cache.totalCost(), 1);

    // At 25 the entry exceeds the limit by itself: C is evicted and D still stays, so the total
    // can be above the limit while one entry is held.
    cache.setValue(4, "D", 25);
    EXPECT_EQ(cache.orderedKeys(), Keys{"D"});
    EXPECT_EQ(cache.totalCost(), 25);
    cache.removeAll();
    EXPECT_EQ(cache.totalCost(), 0);
}

TEST(LRUCacheTest, RemovalAndClearing) {
    Cache cache(3);
    EXPECT_TRUE(cache.isEmpty());
    cache.setValue(1, "A");
    EXPECT_EQ(cache.removeValue("Z"), std::nullopt);
    EXPECT_EQ(cache.orderedKeys(), Keys{"A"});
    EXPECT_EQ(cache.removeValue("A"), 1);
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(cache.orderedKeys(), Keys{});

    for (int i = 0; i < 3; ++i) cache.setValue(i, std::to_string(i));
    // The order is 2, 1, 0 here, so taking out 1 has to join its two neighbours.
    EXPECT_EQ(cache.removeValue("1"), 1);  // from the middle of the list
    EXPECT_EQ(cache.orderedKeys(), (Keys{"2", "0"}));
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0);
    // Refilling after the clear shows that the cache is still usable; the fourth insertion evicts
    // 0.
    for (int i = 0; i < 4; ++i) cache.setValue(i, std::to_string(i));
    EXPECT_EQ(cache.orderedKeys(), (Keys{"3", "2", "1"}));
}

TEST(LRUCacheTest, ImportAndSnapshot) {
    Cache empty(3);
    EXPECT_TRUE(empty.snapshotDictionary().empty());

    const Cache::Dictionary five{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    Cache cache(3);
    cache.importEntries(five);
    EXPECT_EQ(cache.count(), 3);
    // The survivors are the last three of the map's own iteration order, most recent first.
    Keys lastThree;
    // Inserting at the front reverses the iteration order, so the cut to three keeps the last keys
    // visited, latest first.
    for (const auto& [key, value] : five) lastThree.insert(lastThree.begin(), key);
    lastThree.resize(3);
    EXPECT_EQ(cache.orderedKeys(), lastThree);

    Cache copy(3);
    copy.importEntries(cache.snapshotDictionary());
    // Contents are compared rather than order, because an import takes its recency from the
    // dictionary's iteration.
    EXPECT_EQ(copy.snapshotDictionary(), cache.snapshotDictionary());

    // Present keys take the imported value and become recent.
    Cache mixed(3);
    mixed.setValue(1, "x");
    mixed.setValue(2, "y");
    mixed.importEntries({{"x", 10}});
    EXPECT_EQ(mixed.orderedKeys(), (Keys{"x", "y"}));
    EXPECT_EQ(mixed.peek("x"), 10);
}

// A value whose destructor uses the cache that held it: it must not run while the cache is locked.
struct Reentrant {
    // Null means there is nothing to report: the destructor then neither calls the cache nor
    // counts.
    LRUCache<int, Reentrant>* cache = nullptr;
    std::atomic<int>* destroyed = nullptr;

    Reentrant() = default;
    Reentrant(LRUCache<int, Reentrant>* c, std::atomic<int>* d) : cache(c), destroyed(d) {}
    Reentrant(const Reentrant&) = default;
    // Clearing the source pointer keeps a moved-from shell from counting as a destroyed value.
    // Copies keep the pointer and do count.
    Reentrant(Reentrant&& other) noexcept : cache(std::exchange(other.cache, nullptr)), destroyed(other.destroyed) {}
    Reentrant& operator=(const Reentrant&) = default;
    Reentrant& operator=(Reentrant&& other) noexcept {
        cache = std::exchange(other.cache, nullptr);
        destroyed = other.destroyed;
        return *this;
    }
    // Calling count() re-enters the cache, so if this ran while a non-recursive lock was held, the
    // test could hang instead of finishing.
    ~Reentrant() {
        if (cache) {
            (void)cache->count();
            ++*destroyed;
        }
    }
};

TEST(LRUCacheTest, LeavingValuesAreDestroyedOutsideTheLock) {
    // Declared before the cache so that it outlives it, as destructors write to it.
    std::atomic<int> destroyed = 0;
    LRUCache<int, Reentrant> cache(1);
    cache.setValue(Reentrant(&cache, &destroyed), 1);
    cache.setValue(Reentrant(&cache, &destroyed), 1);  // replaced
    cache.setValue(Reentrant(&cache, &destroyed), 2);  // evicts 1
    // With a capacity of 1, the import also evicts key 2.
    cache.importEntries({{3, Reentrant(&cache, &destroyed)}});
    (void)cache.removeValue(3);
    cache.setValue(Reentrant(&cache, &destroyed), 4);
    cache.removeAll();
    // Five values were stored and all have left by now, through replacement, eviction by
    // insertion, eviction by import, removal and clearing. The check is a lower bound because
    // copies made on the way count too.
    EXPECT_GE(destroyed.load(), 5);
    EXPECT_TRUE(cache.isEmpty());
}

TEST(LRUCacheTest, ConcurrentUseKeepsTheCacheWhole) {
    constexpr int threads = 6;
    constexpr int operations = 20000;
    constexpr int capacity = 32;
    LRUCache<int, std::string> cache(capacity);
    std::atomic<int> mismatches = 0;

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Each thread starts from its own fixed state, so the operation sequences differ
            // between threads but repeat from run to run.
            std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(t + 1);
            for (int i = 0; i < operations; ++i) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                // Keys run from 0 to 79, more than the 32 entries that fit, so evictions go on
                // throughout.
                const int key = static_cast<int>((state >> 33) % 80);
                // The value depends on the key alone, so a reader can check what it finds without
                // knowing which thread wrote it. A miss is not a mismatch.
                const auto expected = "value-" + std::to_string(key);
                switch ((state >> 20) % 8) {
                case 0:
                case 1: cache.setValue(expected, key); break;
                case 2:
                    if (auto v = cache.value(key); v && *v != expected) ++mismatches;
                    break;
                case 3:
                    if (auto v = cache.peek(key); v && *v != expected) ++mismatches;
                    break;
                case 4: (void)cache.removeValue(key); break;
                case 5:
                    if (cache.orderedKeys().size() > static_cast<std::size_t>(capacity)) ++mismatches;
                    break;
                // Adds a second range, 100 to 179, and puts two entries in with one call.
                case 6: cache.importEntries({{key, expected}, {key + 100, "value-" + std::to_string(key + 100)}}); break;
                case 7:
                    for (const auto& [k, v] : cache.snapshotDictionary())
                        if (v != "value-" + std::to_string(k)) ++mismatches;
                    break;
                }
            }
        });
    }
    // Joining first means the checks below see a cache that no thread is changing, so separate
    // calls must agree with each other.
    for (auto& w : workers) w.join();

    EXPECT_EQ(mismatches.load(), 0);
    const auto keys = cache.orderedKeys();
    const auto snapshot = cache.snapshotDictionary();
    EXPECT_LE(cache.count(), capacity);
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(cache.count()));
    EXPECT_EQ(snapshot.size(), keys.size());
    // A set drops duplicates, so equal sizes prove that no key is listed twice.
    EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size());
    for (const auto key : keys) EXPECT_EQ(snapshot.at(key), "value-" + std::to_string(key));
}

} // namespace
} // namespace tessavo
