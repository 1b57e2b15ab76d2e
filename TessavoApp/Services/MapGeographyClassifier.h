#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/LRUCache.h"
#include "Models/TerrainBiome.h"
#include "Platform/PointOfInterestProvider.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessavo {

class Scheduler;
class SettingsStore;
class Timer;

// Gives map tiles a biome from real-world geography: the first beach, marina, park, national park or campground
// within 85 metres of a tile's centre, else a land biome computed from the tile's position. Biomes are cached
// by a global key that does not depend on the local grid anchor, and the cache is saved in the settings, so a
// tile keeps its biome across launches. Main thread only.
class MapGeographyClassifier final : public QObject {
    Q_OBJECT

public:
    using BiomeMap = std::unordered_map<HexCoordinate, TerrainBiome>;
    using BiomesResolved = std::function<void(const BiomeMap&)>;

    static constexpr const char* persistenceKey = "tessavo.globalHexBiomeCache.v3";
    static constexpr std::int64_t classifiedCacheCapacity = 2048;
    static constexpr std::int64_t poiBatchCacheCapacity = 64;
    static constexpr double classifyDelaySeconds = 0.12;
    static constexpr double saveDelaySeconds = 0.65;
    static constexpr double poiBatchLifetimeSeconds = 600;
    static constexpr double searchRadiusMeters = 340;
    static constexpr double matchDistanceMeters = 85;

    // Loads the saved cache. The provider defaults to one that finds nothing.
    MapGeographyClassifier(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                           std::shared_ptr<PointOfInterestProvider> provider = nullptr, QObject* parent = nullptr);
    ~MapGeographyClassifier() override;

    // Classifies the tiles (local coordinates of the grid at `anchor`) after a short delay that collapses rapid
    // requests, and reports every tile that had no biome when this was called (keyed as passed in). When every
    // tile already has one, nothing happens at all.
    void classifyHexes(const std::vector<HexCoordinate>& hexes, const LocationCoordinate2D& anchor,
                       BiomesResolved onBiomesResolved);
    // Without an anchor, `hex` is a global key already. Marks the entry as recently used.
    std::optional<TerrainBiome> cachedBiome(const HexCoordinate& hex,
                                            const std::optional<LocationCoordinate2D>& anchor);
    // The cached biome, else the fallback (which is not stored).
    TerrainBiome biomeOrDeterministicFallback(const HexCoordinate& hex, const LocationCoordinate2D& anchor);
    TerrainBiome terrestrialFallbackBiome(const HexCoordinate& hex,
                                          const std::optional<LocationCoordinate2D>& anchor) const;
    // Stores the biome unless the tile already has one (an earlier classification wins), then saves.
    void lockBiome(TerrainBiome biome, const HexCoordinate& hex, const LocationCoordinate2D& anchor);
    // Drops the pending classification; every cached biome stays.
    void resetCache();

    bool hasPendingClassification() const { return activeTask_ != nullptr; }
    bool hasPendingSave() const;

    // The anchor-independent key of a tile: the tile of the global grid (anchored at the band latitude of the
    // tile's centre and longitude 0) that holds the tile's centre.
    static HexCoordinate globalKey(const HexCoordinate& hex, const LocationCoordinate2D& anchor);
    // The 8 × 8 block of global tiles that shares one points-of-interest search (division toward zero).
    static HexCoordinate blockKey(const HexCoordinate& globalKey);
    static TerrainBiome fallbackBiome(const HexCoordinate& globalKey);
    // The biome of the first place within 85 metres of `center` whose category is one of the five, if any.
    static std::optional<TerrainBiome> matchedBiome(const LocationCoordinate2D& center,
                                                    const std::vector<PointOfInterestItem>& items);

private:
    struct ClassificationTask;
    struct CachedPOIBatch {
        std::vector<PointOfInterestItem> items;
        double fetchedAt = 0;
    };

    void runClassification();
    void resolve(const ClassificationTask& task, const std::vector<PointOfInterestItem>& items);
    void queryClusterPOIs(const LocationCoordinate2D& center,
                          std::function<void(const std::vector<PointOfInterestItem>&)> completion);
    void cancelActiveTask();
    void loadPersistedCache();
    void scheduleSavePersistedCache();
    void savePersistedCache();

    LRUCache<HexCoordinate, TerrainBiome> classifiedGlobalCache_{classifiedCacheCapacity};
    LRUCache<HexCoordinate, CachedPOIBatch> poiClusterCache_{poiBatchCacheCapacity};
    std::shared_ptr<ClassificationTask> activeTask_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<PointOfInterestProvider> provider_;
    // One timer each for the delayed classification and the delayed save: restarting one replaces what was
    // pending on it.
    std::unique_ptr<Timer> classifyTimer_;
    std::unique_ptr<Timer> saveTimer_;
};

} // namespace tessavo
