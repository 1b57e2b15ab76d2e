/*
 * Checks how the tile source is read from the settings and turned into tile addresses. A stored
 * template that fromSettings turns down leaves both template and attribution empty, and isEnabled
 * then reports the source as off. urlFor fills the placeholders for keys inside the pyramid and
 * returns nothing for keys outside it.
 */
#include <gtest/gtest.h>

#include "Platform/SettingsStore.h"
#include "Views/Map/MapTileSource.h"

using namespace tessavo;

TEST(MapTileSource, ReadsTheTemplateFromTheSettings) {
    struct Case {
        const char* name;
        // No value leaves the key unwritten and gives the default template; a stored empty string
        // turns the tiles off.
        std::optional<QString> stored;
        QString expectedTemplate;
        QString expectedAttribution;
    };
    const Case cases[] = {
        {"no key: OpenStreetMap", std::nullopt, MapTileSource::defaultTemplate, QString::fromUtf8("© OpenStreetMap contributors")},
        {"empty: off", QString(), QString(), QString()},
        {"blank: off", QStringLiteral("   "), QString(), QString()},
        {"custom: its host", QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"),
         QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"), QStringLiteral("Map tiles: tiles.example.org")},
        {"not http: off", QStringLiteral("file:///tmp/{z}/{x}/{y}.png"), QString(), QString()},
        {"no host: off", QStringLiteral("https:///{z}/{x}/{y}"), QString(), QString()},
        {"missing a placeholder: off", QStringLiteral("https://tiles.example.org/{z}/{x}.png"), QString(), QString()},
    };
    for (const auto& c : cases) {
        InMemorySettingsStore settings;
        if (c.stored) settings.setValue(MapTileSource::templateKey, *c.stored);
        const MapTileSource source = MapTileSource::fromSettings(settings);
        EXPECT_EQ(source.urlTemplate, c.expectedTemplate) << c.name;
        EXPECT_EQ(source.attribution, c.expectedAttribution) << c.name;
        EXPECT_EQ(source.isEnabled(), !c.expectedTemplate.isEmpty()) << c.name;
    }
}

TEST(MapTileSource, AStatedAttributionWins) {
    InMemorySettingsStore settings;
    settings.setValue(MapTileSource::templateKey, QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
    // Without this key the attribution would name the host, as in the custom case above.
    settings.setValue(MapTileSource::attributionKey, QStringLiteral("© Example Maps"));
    EXPECT_EQ(MapTileSource::fromSettings(settings).attribution, QStringLiteral("© Example Maps"));
    InMemorySettingsStore standard;
    EXPECT_EQ(MapTileSource::fromSettings(standard).attributionLink,
              QStringLiteral("https://www.openstreetmap.org/copyright"));
}

TEST(MapTileSource, BuildsTileAddressesOnlyInsideThePyramid) {
    MapTileSource source;
    // The zoom placeholder stands here twice, and both places must be filled.
    source.urlTemplate = QStringLiteral("https://tile.example.org/{z}/{x}/{y}.png?style={z}");
    EXPECT_EQ(source.urlFor({3, 5, 2})->toString(), QStringLiteral("https://tile.example.org/3/5/2.png?style=3"));
    // Zoom 19 has 524288 columns and rows, so this key lies inside.
    EXPECT_EQ(source.urlFor({19, 274877, 183000})->toString(),
              QStringLiteral("https://tile.example.org/19/274877/183000.png?style=19"));
    // At zoom 3 the columns run from 0 to 7, so 8 is the first one outside.
    EXPECT_FALSE(source.urlFor({3, 8, 0}));
    EXPECT_FALSE(source.urlFor({3, 0, -1}));
    EXPECT_FALSE(source.urlFor({-1, 0, 0}));
    // The key is valid here; it is the empty template that yields no address.
    EXPECT_FALSE(MapTileSource{}.urlFor({0, 0, 0}));
}

TEST(MapTileSource, TheUserAgentNamesTheProgramAndItsVersion) {
    EXPECT_TRUE(mapTileUserAgent().startsWith("Tessavo/0."));
}
