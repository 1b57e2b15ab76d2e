/*
 * Times a hex line between two fixed ends and the formatting of a changing real number;
 * DoNotOptimize keeps the unused results from being optimized away.
 */
#include "Foundation/Numbers.h"
#include "Models/HexCoordinate.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HexLine(benchmark::State& state) {
    const tessavo::HexCoordinate from{-40, 17};
    const tessavo::HexCoordinate to{35, -22};
    for (auto _ : state) benchmark::DoNotOptimize(from.line(to));
}
BENCHMARK(BM_HexLine);

void BM_FormatReal(benchmark::State& state) {
    double v = 0.75;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavo::formatReal(v));
        // Varies the input each round: 0.75, 2.0, 3.25 and so on.
        v += 1.25;
    }
}
BENCHMARK(BM_FormatReal);

} // namespace
