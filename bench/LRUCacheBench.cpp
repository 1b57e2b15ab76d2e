#include "Models/HexCoordinate.h"
#include "Models/LRUCache.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One insertion that evicts plus one hit, on a full cache: the time per step should not grow with the capacity.
void BM_LRUCacheChurn(benchmark::State& state) {
    const auto capacity = state.range(0);
    tessavo::LRUCache<tessavo::HexCoordinate, std::int64_t> cache(capacity);
    for (std::int64_t i = 0; i < capacity; ++i) cache.setValue(i, {i, -i});
    std::int64_t next = capacity;
    for (auto _ : state) {
        cache.setValue(next, {next, -next});
        benchmark::DoNotOptimize(cache.value({next - capacity / 2, capacity / 2 - next}));
        ++next;
    }
}
BENCHMARK(BM_LRUCacheChurn)->Arg(64)->Arg(4096)->Arg(262144);

} // namespace
