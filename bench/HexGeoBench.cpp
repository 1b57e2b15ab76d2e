// Latitude/longitude to canonical hexes and back, over a million random points, for comparison with other
// hex indexes. Run a release build: build/ci/bench/HexGeoBench
#include "HexGeoPoints.h"
#include "Models/HexCoordinate.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tessavo::HexCoordinate;
using tessavo::LocationCoordinate2D;

constexpr std::size_t kPoints = tessavo::bench::kHexGeoPoints;

const std::vector<LocationCoordinate2D>& points() { return tessavo::bench::hexGeoPoints(); }

// A canonical hex and the band it was taken in (the band is not part of the hex).
struct CanonicalHex {
    HexCoordinate hex;
    LocationCoordinate2D bandAnchor;
};

CanonicalHex toCanonical(const LocationCoordinate2D& p) {
    const LocationCoordinate2D bandAnchor{HexCoordinate::gridBandLatitude(p.latitude), 0};
    return {HexCoordinate::from(p, bandAnchor), bandAnchor};
}

void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}

void BM_LatLonToCanonicalHex(benchmark::State& state) {
    const auto& list = points();
    for (auto _ : state) {
        for (const auto& p : list) benchmark::DoNotOptimize(toCanonical(p));
    }
    setCounters(state);
}
BENCHMARK(BM_LatLonToCanonicalHex)->Unit(benchmark::kMillisecond);

void BM_CanonicalHexToLatLon(benchmark::State& state) {
    std::vector<CanonicalHex> hexes;
    hexes.reserve(kPoints);
    for (const auto& p : points()) hexes.push_back(toCanonical(p));
    for (auto _ : state) {
        for (const auto& c : hexes) benchmark::DoNotOptimize(c.hex.centerCoordinate(c.bandAnchor, 0, 0));
    }
    setCounters(state);
}
BENCHMARK(BM_CanonicalHexToLatLon)->Unit(benchmark::kMillisecond);

// Point -> canonical hex -> its centre.
void BM_LatLonRoundTrip(benchmark::State& state) {
    const auto& list = points();
    for (auto _ : state) {
        for (const auto& p : list) benchmark::DoNotOptimize(HexCoordinate::snapToGlobalGrid(p));
    }
    setCounters(state);
}
BENCHMARK(BM_LatLonRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
