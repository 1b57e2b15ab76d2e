/*
 * Drives MapGeographyClassifier on a manual clock, with scripted place searches and a settings
 * store that counts its writes. Hexes go in through classify, wait out a 0.12 second delay, cause
 * at most one search per batch, and come back in reports once the test answers that search. Biomes
 * end up in a cache keyed by global tile, which is saved 0.65 seconds after the last change and
 * read again when a classifier is constructed. Tests therefore have to advance the scheduler
 * before answering a search or looking at the saved record.
 */
#include <gtest/gtest.h>

#include "Foundation/Geo.h"
#include "Foundation/Json.h"
#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/MapGeographyClassifier.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Category = PointOfInterestCategory;
using BiomeMap = MapGeographyClassifier::BiomeMap;

// On the grid anchored at a band latitude and longitude 0, local coordinates are the global keys.
const LocationCoordinate2D globalAnchor{51.5, 0};
// The record is read and planted under the classifier's own key, so the tests follow it if the key
// changes.
const char* const key = MapGeographyClassifier::persistenceKey;

// Counts data writes, so that collapsed saves can be told from repeated ones.
class CountingSettingsStore final : public SettingsStore {
public:
    QVariant value(const QString& k) const override { return store.value(k); }
    void setValue(const QString& k, const QVariant& v) override { store.setValue(k, v); }
    std::optional<QByteArray> data(const QString& k) const override { return store.data(k); }
    // The count rises before the write is forwarded, so a write that the inner store refuses is
    // counted as well.
    bool setData(const QString& k, const QByteArray& bytes) override {
        ++dataWrites;
        return store.setData(k, bytes);
    }
    void remove(const QString& k) override { store.remove(k); }
    QStringList allKeys() const override { return store.allKeys(); }

    // Public so that a test can reach past the interface and make data writes fail.
    InMemorySettingsStore store;
    int dataWrites = 0;
};

// The point `metres` north of `from` along its meridian (found by bisection, never past the distance).
LocationCoordinate2D north(const LocationCoordinate2D& from, double metres) {
    // Throughout the search, low is a point within the distance. The upper bound of 0.01 degrees
    // is roughly 1.1 km of latitude, so metres must stay below that for the result to be right.
    double low = from.latitude;
    double high = from.latitude + 0.01;
    // Halving 0.01 degrees 200 times goes far beyond double precision, so low and high end as
    // equal or neighbouring values.
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        if (geodesicDistanceMeters(from.latitude, from.longitude, middle, from.longitude) <= metres)
            low = middle;
        else
            high = middle;
    }
    // Returning low rather than high keeps the point from overshooting, which the case for exactly
    // 85 metres depends on.
    return {low, from.longitude};
}

PointOfInterestItem place(Category category, const LocationCoordinate2D& at) { return {at, category, ""}; }

class MapGeographyClassifierTest : public ::testing::Test {
protected:
    // Each call builds on the same settings, scheduler and provider, so a second call acts like a
    // restart of the app that finds the record saved by the first classifier.
    std::unique_ptr<MapGeographyClassifier> makeClassifier() {
        return std::make_unique<MapGeographyClassifier>(settings, scheduler, provider);
    }

    // Classifies and records what comes back.
    void classify(const std::vector<HexCoordinate>& hexes, const LocationCoordinate2D& anchor = globalAnchor) {
        // The callback holds the fixture, not the classifier, so reports can still be checked
        // after the classifier has been destroyed.
        classifier->classifyHexes(hexes, anchor, [this](const BiomeMap& biomes) { reports.push_back(biomes); });
    }

    // A null Json stands for no stored record, which keeps that case apart from a record that is
    // an empty object.
    Json savedRecord() const {
        const auto data = settings->data(key);
        return data ? Json::parse(data->toStdString()) : Json();
    }

    // These three must stay declared above classifier: members are initialised in declaration
    // order, and makeClassifier passes them on while the fixture is being built.
    std::shared_ptr<CountingSettingsStore> settings = std::make_shared<CountingSettingsStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ScriptedPointOfInterestProvider> provider = std::make_shared<ScriptedPointOfInterestProvider>();
    std::unique_ptr<MapGeographyClassifier> classifier = makeClassifier();
    std::vector<BiomeMap> reports;
};

TEST_F(MapGeographyClassifierTest, FallbackBiomesAndBlockKeys) {
    EXPECT_EQ(MapGeographyClassifier::fallbackBiome({0, 0}), TerrainBiome::grassland);
    EXPECT_EQ(MapGeographyClassifier::fallbackBiome({1, 0}), TerrainBiome::forestAndJungle);
    EXPECT_EQ(MapGeographyClassifier::fallbackBiome({-1, 0}), TerrainBiome::cobblestone);
    EXPECT_EQ(MapGeographyClassifier::fallbackBiome({100, 200}), TerrainBiome::beach);
    // With no anchor the coordinate is used as the global key itself, so the answer equals the
    // static fallback for the same hex.
    EXPECT_EQ(classifier->terrestrialFallbackBiome({100, 200}, std::nullopt), TerrainBiome::beach);

    // Blocks are 8 tiles wide and the division truncates towards zero: -7 / 8 and 7 / 8 both give
    // 0, -8 / 8 gives -1, and -17 / 8 gives -2 where rounding down would give -3. Block 0
    // therefore spans -7 to 7 on each axis.
    EXPECT_EQ(MapGeographyClassifier::blockKey({-7, 3}), (HexCoordinate{0, 0}));
    EXPECT_EQ(MapGeographyClassifier::blockKey({7, 3}), (HexCoordinate{0, 0}));
    EXPECT_EQ(MapGeographyClassifier::blockKey({-8, 15}), (HexCoordinate{-1, 1}));
    EXPECT_EQ(MapGeographyClassifier::blockKey({16, -17}), (HexCoordinate{2, -2}));
}

TEST_F(MapGeographyClassifierTest, TheFirstPlaceWithin85MetresDecidesNotTheNearest) {
    // All the places lie due north of this point, so their distance depends on latitude alone.
    const LocationCoordinate2D centre{51.5, -0.12};
    const auto at85 = north(centre, 85);
    // One centimetre over the limit, to pin the boundary from the outside.
    const auto beyond = north(centre, 85.01);
    const auto at80 = north(centre, 80);
    const auto at20 = north(centre, 20);
    struct Case {
        const char* name;
        std::vector<PointOfInterestItem> items;
        std::optional<TerrainBiome> biome;
    };
    // List order decides: a beach at 80 metres listed before a park at 20 metres gives beach, and
    // swapping the two gives forestAndJungle. Entries lacking a location or a category are passed
    // over without ending the search, so a later place can still match. No match gives nullopt,
    // not a fallback biome.
    const std::vector<Case> cases = {
        {"beach first, park nearer", {place(Category::beach, at80), place(Category::park, at20)}, TerrainBiome::beach},
        {"park first, beach farther", {place(Category::park, at20), place(Category::beach, at80)},
         TerrainBiome::forestAndJungle},
        {"exactly 85 metres counts", {place(Category::marina, at85)}, TerrainBiome::lakeAndRiver},
        {"85.01 metres does not", {place(Category::marina, beyond)}, std::nullopt},
        {"a place without a location is skipped",
         {{std::nullopt, Category::beach, "somewhere"}, place(Category::campground, at20)},
         TerrainBiome::forestAndJungle},
        {"a place of another kind is skipped",
         {{at20, std::nullopt, "café"}, place(Category::nationalPark, at80)}, TerrainBiome::forestAndJungle},
        {"nothing found", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapGeographyClassifier::matchedBiome(centre, c.items), c.biome);
    }
}

TEST_F(MapGeographyClassifierTest, ClassifiesABatchWithOneSearchAndReportsOnlyNewTiles) {
    const HexCoordinate beachTile{3, 2};
    const HexCoordinate plainTile{-1, 0};
    // Locking puts {5, 5} in the cache before the batch is asked for, so it must be missing from
    // the report although it is part of the batch.
    classifier->lockBiome(TerrainBiome::swamp, {5, 5}, globalAnchor);
    classify({beachTile, plainTile, {5, 5}});
    // One millisecond short of the 0.12 second delay nothing may have been sent; the next advance
    // completes it.
    scheduler->advance(0.119);
    EXPECT_TRUE(provider->requests.empty());
    scheduler->advance(0.001);
    ASSERT_EQ(provider->requests.size(), 1u);
    // The q and r of all three tiles average 7/3, while the two uncached tiles alone average 1.
    // The expected centre {2, 2} thus shows that the locked tile still counts towards the search
    // centre.
    const auto& request = provider->requests[0];
    EXPECT_EQ(request.radiusMeters, 340);
    EXPECT_EQ(request.categories, (std::vector<Category>{Category::beach, Category::marina, Category::park,
                                                        Category::nationalPark, Category::campground}));
    // The search centre is the centre of the global tile holding the mean of the batch's centres.
    EXPECT_EQ(request.center, (HexCoordinate{2, 2}.centerCoordinate(globalAnchor, 0, 0)));

    // The only place sits on beachTile. plainTile is more than 85 metres from it and so gets its
    // fallback, cobblestone, which is reported and cached just like a match.
    provider->answerNext(std::vector{place(Category::beach, beachTile.centerCoordinate(globalAnchor, 0, 0))});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (BiomeMap{{beachTile, TerrainBiome::beach}, {plainTile, TerrainBiome::cobblestone}}));
    EXPECT_EQ(classifier->cachedBiome(beachTile, globalAnchor), TerrainBiome::beach);
    EXPECT_FALSE(classifier->hasPendingClassification());

    // Everything cached: nothing happens at all.
    classify({beachTile, plainTile});
    scheduler->advance(1);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(provider->requests.size(), 1u);
}

TEST_F(MapGeographyClassifierTest, RapidRequestsCollapseIntoTheLastOne) {
    classify({{0, 0}});
    scheduler->advance(0.05);
    // Restarts the delay at 0.05 seconds and drops {0, 0}, so the search is due at 0.17 seconds.
    classify({{1, 0}});
    // A batch that is already classified does not cancel what is pending.
    classifier->lockBiome(TerrainBiome::desert, {9, 9}, globalAnchor);
    // Were this call to replace the pending batch, {1, 0} would never be searched for or reported.
    classify({{9, 9}});
    scheduler->advance(0.12);
    ASSERT_EQ(provider->requests.size(), 1u);
    provider->answerNext(std::vector<PointOfInterestItem>{});
    EXPECT_EQ(reports, (std::vector<BiomeMap>{{{{1, 0}, TerrainBiome::forestAndJungle}}}));
    // The replaced batch leaves no trace: {0, 0} has not even received a fallback biome.
    EXPECT_EQ(classifier->cachedBiome({0, 0}, std::nullopt), std::nullopt);
}

TEST_F(MapGeographyClassifierTest, ACancelledClassificationStoresNothingButKeepsItsSearch) {
    classify({{0, 0}});
    scheduler->advance(0.12);
    ASSERT_EQ(provider->pending.size(), 1u);
    classify({{1, 0}});  // replaces the classification whose search is under way
    // The answer belongs to the replaced batch, so {0, 0} is neither reported nor cached, but the
    // places found are kept for the block that both hexes share.
    provider->answerNext(std::vector{place(Category::park, HexCoordinate{1, 0}.centerCoordinate(globalAnchor, 0, 0))});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(classifier->cachedBiome({0, 0}, std::nullopt), std::nullopt);

    scheduler->advance(0.12);
    // The fallback of {1, 0} is forestAndJungle too, so it is this count, not the biome, that
    // proves the reuse.
    EXPECT_EQ(provider->requests.size(), 1u);  // the batch fetched for the cancelled one serves this one
    EXPECT_EQ(reports, (std::vector<BiomeMap>{{{{1, 0}, TerrainBiome::forestAndJungle}}}));

    // Resetting cancels a pending classification and keeps what is cached.
    classify({{2, 0}});
    // Called before the 0.12 seconds are over, so the batch with {2, 0} has not searched or
    // reported yet.
    classifier->resetCache();
    scheduler->advance(1);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(classifier->cachedBiome({1, 0}, std::nullopt), TerrainBiome::forestAndJungle);
}

TEST_F(MapGeographyClassifierTest, ASearchServesItsBlockForTenMinutesAndAFailedOneIsNotKept) {
    classify({{1, 1}});
    scheduler->advance(0.12);
    // The answer arrives at 0.12 seconds, and the age of the batch is counted from there.
    provider->answerNext(std::vector<PointOfInterestItem>{});

    // The clock now stands at 599 seconds; the delay of the next batch brings it to 599.12, which
    // makes the kept places exactly 599 seconds old.
    scheduler->advance(599 - 0.12);
    classify({{2, 1}});
    scheduler->advance(0.12);  // the batch is 599 seconds old
    EXPECT_EQ(provider->requests.size(), 1u);
    EXPECT_EQ(reports.size(), 2u);

    // From 599.12 to 600 seconds; after the next delay the age is exactly 600, which already
    // counts as expired. All hexes in this test lie in block {0, 0}, so only age can cause a new
    // search.
    scheduler->advance(1 - 0.12);
    classify({{3, 1}});
    scheduler->advance(0.12);  // 600 seconds old
    ASSERT_EQ(provider->requests.size(), 2u);

    // A failed search finds nothing: fallback biomes, cached like any result, and the next one searches again.
    provider->answerNext(std::nullopt);
    EXPECT_EQ(reports.back(), (BiomeMap{{{3, 1}, MapGeographyClassifier::fallbackBiome({3, 1})}}));
    classify({{4, 1}});
    scheduler->advance(0.12);
    // {4, 1} is in the same block and no time beyond the delay has passed, so a third search means
    // that the failed one left nothing behind.
    EXPECT_EQ(provider->requests.size(), 3u);
}

TEST_F(MapGeographyClassifierTest, TilesOfDifferentAnchorsInOneGlobalTileShareTheirBiome) {
    const LocationCoordinate2D anchorA{51.5072, -0.1276};
    // The shift is a few tenths of a metre, small enough for the tile to stay within one global
    // tile.
    const LocationCoordinate2D anchorB{51.5072 + 2e-6, -0.1276 + 3e-6};
    const HexCoordinate tileA{4, -2};
    const auto tileB = HexCoordinate::from(tileA.centerCoordinate(anchorA, 0, 0), anchorB);
    // A precondition of the test: if the two keys differed, the checks below would say nothing
    // about sharing.
    ASSERT_EQ(MapGeographyClassifier::globalKey(tileA, anchorA), MapGeographyClassifier::globalKey(tileB, anchorB));

    classify({tileA}, anchorA);
    scheduler->advance(0.12);
    provider->answerNext(std::vector{place(Category::marina, tileA.centerCoordinate(anchorA, 0, 0))});
    EXPECT_EQ(classifier->cachedBiome(tileB, anchorB), TerrainBiome::lakeAndRiver);
    EXPECT_EQ(classifier->biomeOrDeterministicFallback(tileB, anchorB), TerrainBiome::lakeAndRiver);
    // The tile is cached through the other anchor, so this batch has nothing new and reports
    // nothing.
    classify({tileB}, anchorB);
    scheduler->advance(1);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(MapGeographyClassifierTest, SavesAfterAQuietMomentAndLoadsAtStart) {
    classifier->lockBiome(TerrainBiome::swamp, {5, -3}, globalAnchor);
    scheduler->advance(0.3);
    // This change at 0.3 seconds restarts the quiet period, moving the save from 0.65 to 0.95
    // seconds.
    classifier->lockBiome(TerrainBiome::desert, {6, -3}, globalAnchor);
    classifier->lockBiome(TerrainBiome::beach, {5, -3}, globalAnchor);  // already has a biome: unchanged
    EXPECT_EQ(classifier->biomeOrDeterministicFallback({7, 7}, globalAnchor),
              MapGeographyClassifier::fallbackBiome({7, 7}));  // not stored
    // Reaches 0.949 seconds, one millisecond before the save is due.
    scheduler->advance(0.649);
    EXPECT_EQ(settings->dataWrites, 0);
    scheduler->advance(0.001);
    EXPECT_EQ(settings->dataWrites, 1);
    EXPECT_EQ(savedRecord(), (Json{{"5,-3", "Swamps"}, {"6,-3", "Deserts"}}) ) << savedRecord().dump();

    // A failed write keeps the previous record; the next save writes the whole cache again.
    settings->store.setFailDataWrites(true);
    classifier->lockBiome(TerrainBiome::grassland, {0, 1}, globalAnchor);
    scheduler->advance(0.65);
    // Still the two entries from the earlier save; {0, 1} lives only in the cache for now.
    EXPECT_EQ(savedRecord().size(), 2u);
    settings->store.setFailDataWrites(false);
    classifier->lockBiome(TerrainBiome::cobblestone, {0, 2}, globalAnchor);
    scheduler->advance(0.65);
    // Two old entries, the one whose write failed and the new one: a save is not limited to what
    // changed last.
    EXPECT_EQ(savedRecord().size(), 4u);

    // The new classifier knows these biomes only from the saved record.
    classifier = makeClassifier();
    EXPECT_EQ(classifier->cachedBiome({5, -3}, std::nullopt), TerrainBiome::swamp);
    EXPECT_EQ(classifier->cachedBiome({0, 2}, globalAnchor), TerrainBiome::cobblestone);
}

TEST_F(MapGeographyClassifierTest, ReadsTheSavedRecordMemberByMember) {
    // Empty pieces between commas are dropped and a plus sign is accepted, so "1,,2" reads as {1,
    // 2} and "+4,0" as {4, 0}. A key without exactly two whole numbers, with a leading space or
    // with a number out of range is skipped, and the entries around it still load.
    settings->setData(key, R"({"5,-3": "Swamps", "1,,2": "Beaches", "+4,0": "Deserts", "7": "Swamps",
                               "a,b": "Swamps", "1,2,3": "Swamps", "": "Swamps", " 8,1": "Swamps",
                               "9,99999999999999999999": "Swamps", "-2,-2": "Lakes & Rivers"})");
    classifier = makeClassifier();
    EXPECT_EQ(classifier->cachedBiome({5, -3}, std::nullopt), TerrainBiome::swamp);
    EXPECT_EQ(classifier->cachedBiome({1, 2}, std::nullopt), TerrainBiome::beach);
    EXPECT_EQ(classifier->cachedBiome({4, 0}, std::nullopt), TerrainBiome::desert);
    EXPECT_EQ(classifier->cachedBiome({-2, -2}, std::nullopt), TerrainBiome::lakeAndRiver);
    // Only those four were read: a save writes exactly them back.
    classifier->lockBiome(TerrainBiome::grassland, {0, 0}, globalAnchor);
    scheduler->advance(0.65);
    // The four entries that were read plus the one just locked; a skipped key that had slipped in
    // would raise this number.
    EXPECT_EQ(savedRecord().size(), 5u);

    // A value that is no string, a record that is no object and text that is no JSON each leave
    // the classifier working with an empty cache.
    for (const char* unreadable : {R"({"1,1": 3})", R"(["1,1", "Swamps"])", "not json", ""}) {
        SCOPED_TRACE(unreadable);
        settings->setData(key, unreadable);
        classifier = makeClassifier();
        EXPECT_EQ(classifier->cachedBiome({1, 1}, std::nullopt), std::nullopt);
        EXPECT_EQ(classifier->cachedBiome({5, -3}, std::nullopt), std::nullopt);
    }
}

TEST_F(MapGeographyClassifierTest, AClassifierThatIsGoneIgnoresItsSearchAndSave) {
    classify({{0, 0}});
    classifier->lockBiome(TerrainBiome::swamp, {3, 3}, globalAnchor);
    // The search is now under way while the save, due at 0.65 seconds, is still waiting, so
    // destruction has to deal with both.
    scheduler->advance(0.12);
    ASSERT_EQ(provider->pending.size(), 1u);
    classifier.reset();
    // The provider still holds the callback of the destroyed classifier; calling it must have no
    // effect.
    provider->answerNext(std::vector<PointOfInterestItem>{});
    scheduler->advance(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(settings->dataWrites, 0);
    // The destroyed classifier must not leave its save timer behind on the shared scheduler.
    EXPECT_EQ(scheduler->activeTimerCount(), 0);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
