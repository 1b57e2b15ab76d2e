/*
 * Gives map hexes a biome in two delayed stages that share one cache keyed by global tile. A
 * request becomes a task that waits on a timer; when it fires, one places search is made around
 * the middle of the batch, or a recent search of the same block is reused, and each tile is
 * matched against the places found. Tiles without a match take a biome hashed from their key, and
 * the result goes to the cache and then to the caller. Both writers look for an existing entry
 * first, so a cached biome is not replaced by a later one. New entries start a second timer that
 * writes the whole cache to the settings, from which the constructor loads it.
 */
#include "Services/MapGeographyClassifier.h"

#include "Foundation/Geo.h"
#include "Foundation/Json.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

#include <QPointer>

#include <charconv>

namespace tessavo {

// Held by activeTask_ and by the callback of a running search, so it outlives its replacement and
// the callback can still read the flag.
struct MapGeographyClassifier::ClassificationTask {
    // The whole batch, cached tiles included: it fixes the query centre, which therefore does not
    // move as the cache fills.
    std::vector<HexCoordinate> hexes;
    LocationCoordinate2D anchor;
    // The tiles without a biome at request time; these are the ones reported, even if another call
    // gives them one meanwhile.
    std::vector<HexCoordinate> unresolved;
    BiomesResolved onBiomesResolved;
    bool cancelled = false;
};

namespace {

const std::vector<PointOfInterestCategory>& searchedCategories() {
    static const std::vector<PointOfInterestCategory> categories{
        PointOfInterestCategory::beach, PointOfInterestCategory::marina, PointOfInterestCategory::park,
        PointOfInterestCategory::nationalPark, PointOfInterestCategory::campground};
    return categories;
}

TerrainBiome biomeOf(PointOfInterestCategory category) {
    switch (category) {
    case PointOfInterestCategory::beach: return TerrainBiome::beach;
    case PointOfInterestCategory::marina: return TerrainBiome::lakeAndRiver;
    case PointOfInterestCategory::park:
    case PointOfInterestCategory::nationalPark:
    case PointOfInterestCategory::campground: return TerrainBiome::forestAndJungle;
    }
    return TerrainBiome::grassland;
}

// The global tile that holds a point: the grid anchored at the point's band latitude and longitude 0.
HexCoordinate globalTileContaining(const LocationCoordinate2D& point) {
    return HexCoordinate::from(point, {HexCoordinate::gridBandLatitude(point.latitude), 0});
}

// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars takes a leading minus but no plus, so one plus is removed first: "+7" is read as
    // 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" is caught by the end check
    // and an out-of-range number by the error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "q,r" with empty pieces dropped ("1,,2" is (1, 2)); anything but two integers is refused.
std::optional<HexCoordinate> parseGlobalKey(std::string_view name) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto comma = name.find(',');
        // Without a further comma the length is npos, which takes the rest of the name as the last
        // piece.
        const auto piece = name.substr(0, comma);
        if (!piece.empty()) pieces.push_back(piece);
        if (comma == std::string_view::npos) break;
        name.remove_prefix(comma + 1);
    }
    if (pieces.size() != 2) return std::nullopt;
    const auto q = parseInteger(pieces[0]);
    const auto r = parseInteger(pieces[1]);
    if (!q || !r) return std::nullopt;
    return HexCoordinate{*q, *r};
}

} // namespace

MapGeographyClassifier::MapGeographyClassifier(std::shared_ptr<SettingsStore> settings,
                                               std::shared_ptr<Scheduler> scheduler,
                                               std::shared_ptr<PointOfInterestProvider> provider, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      scheduler_(std::move(scheduler)),
      provider_(provider ? std::move(provider) : std::make_shared<NoPointsOfInterestProvider>()) {
    classifyTimer_ = scheduler_->makeTimer([this] { runClassification(); });
    saveTimer_ = scheduler_->makeTimer([this] { savePersistedCache(); });
    // Fills the cache directly, so loading does not start the save timer.
    loadPersistedCache();
}

MapGeographyClassifier::~MapGeographyClassifier() { cancelActiveTask(); }

bool MapGeographyClassifier::hasPendingSave() const { return saveTimer_->isActive(); }

HexCoordinate MapGeographyClassifier::globalKey(const HexCoordinate& hex, const LocationCoordinate2D& anchor) {
    return hex.canonicalGlobalCoordinate(anchor);
}

HexCoordinate MapGeographyClassifier::blockKey(const HexCoordinate& globalKey) {
    // Block 0 is therefore 15 tiles wide on each axis and the others 8: 8 to 15 give block 1, -8
    // to -15 give block -1.
    return {globalKey.q / 8, globalKey.r / 8};  // toward zero: -7 ... 7 share block 0
}

// Depends on the key alone, so a tile gets the same answer in each session without being stored.
// Grassland and forest hold two of the six slots each, cobblestone and beach one. Key (0, 0)
// hashes to 0 and so gives grassland. A change to the table or the constants changes the biome of
// tiles not yet cached.
TerrainBiome MapGeographyClassifier::fallbackBiome(const HexCoordinate& globalKey) {
    static constexpr TerrainBiome table[] = {TerrainBiome::grassland, TerrainBiome::forestAndJungle,
                                             TerrainBiome::cobblestone, TerrainBiome::grassland,
                                             TerrainBiome::forestAndJungle, TerrainBiome::beach};
    // Wrapping arithmetic on the bit patterns, then the first mixing step of MurmurHash3's 64-bit finaliser.
    std::uint64_t h = (static_cast<std::uint64_t>(globalKey.q) * 73856093ull) ^
                      (static_cast<std::uint64_t>(globalKey.r) * 19349663ull);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return table[h % 6];
}

// List order decides, not distance: a beach 80 metres away listed first beats a park 5 metres away
// listed second.
std::optional<TerrainBiome> MapGeographyClassifier::matchedBiome(const LocationCoordinate2D& center,
                                                                 const std::vector<PointOfInterestItem>& items) {
    for (const auto& item : items) {
        if (!item.location) continue;
        const double distance = geodesicDistanceMeters(center.latitude, center.longitude, item.location->latitude,
                                                       item.location->longitude);
        if (distance > matchDistanceMeters) continue;
        // A place in range without a category does not end the search; the next item is tried.
        if (item.category) return biomeOf(*item.category);
    }
    return std::nullopt;
}

void MapGeographyClassifier::classifyHexes(const std::vector<HexCoordinate>& hexes,
                                           const LocationCoordinate2D& anchor, BiomesResolved onBiomesResolved) {
    std::vector<HexCoordinate> unresolved;
    for (const auto& hex : hexes)
        if (!classifiedGlobalCache_.peek(globalKey(hex, anchor))) unresolved.push_back(hex);
    // Returns before the cancel below, so a request for cached tiles leaves an earlier pending one
    // running.
    if (unresolved.empty()) return;

    // The replaced task's callback is not called, and its tiles are classified now only if the new
    // request names them too.
    cancelActiveTask();
    activeTask_ = std::make_shared<ClassificationTask>(
        ClassificationTask{hexes, anchor, std::move(unresolved), std::move(onBiomesResolved)});
    classifyTimer_->start(classifyDelaySeconds, false);
}

void MapGeographyClassifier::cancelActiveTask() {
    classifyTimer_->stop();
    // The flag must be set before the pointer is dropped: a running search holds its own reference
    // and learns from the flag that its result is unwanted.
    if (activeTask_) activeTask_->cancelled = true;
    activeTask_.reset();
}

void MapGeographyClassifier::runClassification() {
    // The copy keeps the task alive when a cached batch answers at once and resolve clears
    // activeTask_ during this call. Until resolve runs, activeTask_ stays set, so the
    // classification counts as pending during the search too.
    const auto task = activeTask_;
    if (!task) return;
    // The query centre: the centre of the global tile that holds the mean of all tile centres.
    double latitudeSum = 0;
    double longitudeSum = 0;
    for (const auto& hex : task->hexes) {
        const auto center = hex.centerCoordinate(task->anchor, 0, 0);
        latitudeSum += center.latitude;
        longitudeSum += center.longitude;
    }
    // Not zero: classifyHexes makes a task only when at least one hex is unresolved.
    const double count = static_cast<double>(task->hexes.size());
    const LocationCoordinate2D mean{latitudeSum / count, longitudeSum / count};
    // Batches whose means fall in the same global tile search from the same point.
    const auto queryCenter = HexCoordinate::snapToGlobalGrid(mean);

    queryClusterPOIs(queryCenter, [self = QPointer(this), task](const std::vector<PointOfInterestItem>& items) {
        if (!self || task->cancelled) return;
        self->resolve(*task, items);
    });
}

void MapGeographyClassifier::resolve(const ClassificationTask& task, const std::vector<PointOfInterestItem>& items) {
    // Cleared before the caller's callback runs, so that callback can request a new classification
    // without this one still counting as pending. The comparison leaves a newer task in place.
    if (activeTask_.get() == &task) activeTask_.reset();
    BiomeMap result;
    bool classifiedSomething = false;
    for (const auto& hex : task.unresolved) {
        const auto key = globalKey(hex, task.anchor);
        // The tile may have gained a biome since the request, through lockBiome or through an
        // earlier hex in this loop with the same key; that biome is reported unchanged.
        if (const auto cached = classifiedGlobalCache_.value(key)) {
            result[hex] = *cached;
            continue;
        }
        const auto biome =
            matchedBiome(hex.centerCoordinate(task.anchor, 0, 0), items).value_or(fallbackBiome(key));
        // A fallback is stored just like a match, so the tile counts as classified from here on.
        classifiedGlobalCache_.setValue(biome, key);
        result[hex] = biome;
        classifiedSomething = true;
    }
    if (classifiedSomething) scheduleSavePersistedCache();
    if (!result.empty() && !task.cancelled && task.onBiomesResolved) task.onBiomesResolved(result);
}

// A fresh batch is handed over before this returns, a search result when the provider answers. The
// first centre searched in a block serves later centres there until the batch expires.
void MapGeographyClassifier::queryClusterPOIs(const LocationCoordinate2D& center,
                                              std::function<void(const std::vector<PointOfInterestItem>&)> completion) {
    const auto block = blockKey(globalTileContaining(center));
    // Taken before the search, so a batch's age counts from the request and not from the answer.
    const double now = scheduler_->monotonicSeconds();
    // The limit is strict: a batch 599 seconds old is reused, one of 600 seconds is fetched again.
    if (const auto batch = poiClusterCache_.value(block); batch && now - batch->fetchedAt < poiBatchLifetimeSeconds) {
        completion(batch->items);
        return;
    }
    provider_->search({center, searchRadiusMeters, searchedCategories()},
                      [self = QPointer(this), block, now, completion = std::move(completion)](
                          std::optional<std::vector<PointOfInterestItem>> items) {
                          if (!self) return;
                          if (!items) {
                              completion({});  // found nothing; the next classification here searches again
                              return;
                          }
                          // An empty list is a valid answer and is cached too. The batch is stored
                          // even if the task was cancelled meanwhile, so the next task in this
                          // block can use it.
                          self->poiClusterCache_.setValue(CachedPOIBatch{*items, now}, block);
                          completion(*items);
                      });
}

std::optional<TerrainBiome> MapGeographyClassifier::cachedBiome(const HexCoordinate& hex,
                                                                const std::optional<LocationCoordinate2D>& anchor) {
    return classifiedGlobalCache_.value(anchor ? globalKey(hex, *anchor) : hex);
}

TerrainBiome MapGeographyClassifier::biomeOrDeterministicFallback(const HexCoordinate& hex,
                                                                  const LocationCoordinate2D& anchor) {
    const auto key = globalKey(hex, anchor);
    if (const auto cached = classifiedGlobalCache_.value(key)) return *cached;
    return fallbackBiome(key);
}

// Does not look in the cache, so the answer can differ from the biome the tile already has.
TerrainBiome MapGeographyClassifier::terrestrialFallbackBiome(const HexCoordinate& hex,
                                                              const std::optional<LocationCoordinate2D>& anchor) const {
    return fallbackBiome(anchor ? globalKey(hex, *anchor) : hex);
}

void MapGeographyClassifier::lockBiome(TerrainBiome biome, const HexCoordinate& hex,
                                       const LocationCoordinate2D& anchor) {
    const auto key = globalKey(hex, anchor);
    if (classifiedGlobalCache_.peek(key)) return;
    // A biome locked while a search is running wins: resolve finds it here and reports it.
    classifiedGlobalCache_.setValue(biome, key);
    scheduleSavePersistedCache();
}

void MapGeographyClassifier::resetCache() { cancelActiveTask(); }

void MapGeographyClassifier::loadPersistedCache() {
    const auto data = settings_->data(QString::fromLatin1(persistenceKey));
    if (!data) return;
    std::unordered_map<HexCoordinate, TerrainBiome> entries;
    try {
        const auto record = ParsedJson::parse(data->constData(), data->constData() + data->size());
        if (!record.is_object()) return;
        std::vector<std::pair<std::string, TerrainBiome>> members;
        for (const auto& [name, value] : record.items()) {
            if (!value.is_string()) return;  // not an object of biome names: the whole record is unreadable
            members.emplace_back(name, value.get<TerrainBiome>());
        }
        // A name that is no key loses only its own entry. If two names give the same key, such as
        // "1,2" and "1,,2", the later one counts.
        for (const auto& [name, biome] : members)
            if (const auto key = parseGlobalKey(name)) entries[*key] = biome;
    } catch (const std::exception&) {
        return;
    }
    // Reached only once the whole record has been read, so a damaged record adds nothing.
    classifiedGlobalCache_.importEntries(entries);
}

// Each change restarts the delay, so a burst is written once: changes at 0, 0.3 and 0.6 seconds
// lead to one save at 1.25.
void MapGeographyClassifier::scheduleSavePersistedCache() { saveTimer_->start(saveDelaySeconds, false); }

void MapGeographyClassifier::savePersistedCache() {
    Json record = Json::object();
    // The record is rebuilt from the current entries, so tiles the cache has dropped leave it as
    // well. The names must stay in the form parseGlobalKey reads.
    for (const auto& [key, biome] : classifiedGlobalCache_.snapshotDictionary()) record[key.id()] = rawValue(biome);
    std::string text;
    try {
        text = record.dump();
    } catch (const std::exception&) {
        return;  // nothing written: the previous record stays
    }
    // A failed write keeps the previous record; the next save writes the whole cache again.
    settings_->setData(QString::fromLatin1(persistenceKey), QByteArray::fromStdString(text));
}

} // namespace tessavo
