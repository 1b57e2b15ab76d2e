// Our latitude/longitude to hex beside H3's latLngToCell at resolution 11 (cells of about the same size) on the
// same million points, in one run. Built only when configured with -DTESSAVO_H3_ROOT=<an H3 build with
// include/h3api.h and lib/libh3.a>; run a release build on two free cores:
//   taskset -c 6,7 build/ci/bench/HexGeoVsH3Bench
#include "../HexGeoPoints.h"
#include "Models/HexCoordinate.h"

#include <h3api.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tessavo::HexCoordinate;
using tessavo::LocationCoordinate2D;

constexpr int kH3Resolution = 11;

void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tessavo::bench::kHexGeoPoints));
}

// The canonical hex of each point, as the game takes it: in the point's own band.
void BM_TessavoLatLonToHex(benchmark::State& state) {
    const auto& list = tessavo::bench::hexGeoPoints();
    for (auto _ : state) {
        for (const auto& p : list) {
            const LocationCoordinate2D band{HexCoordinate::gridBandLatitude(p.latitude), 0};
            benchmark::DoNotOptimize(HexCoordinate::from(p, band));
        }
    }
    setCounters(state);
}
BENCHMARK(BM_TessavoLatLonToHex)->Unit(benchmark::kMillisecond);

// H3 takes radians: the points are converted before the timing.
void BM_H3LatLngToCell(benchmark::State& state) {
    std::vector<LatLng> list;
    list.reserve(tessavo::bench::kHexGeoPoints);
    for (const auto& p : tessavo::bench::hexGeoPoints())
        list.push_back({degsToRads(p.latitude), degsToRads(p.longitude)});
    for (auto _ : state) {
        for (const auto& p : list) {
            H3Index cell = 0;
            benchmark::DoNotOptimize(latLngToCell(&p, kH3Resolution, &cell));
            benchmark::DoNotOptimize(cell);
        }
    }
    setCounters(state);
}
BENCHMARK(BM_H3LatLngToCell)->Unit(benchmark::kMillisecond);

} // namespace
