#pragma once

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace tessavo {

class SettingsStore;

// One raster tile of the web-mercator pyramid: zoom z, column x (west to east), row y (north to south).
struct MapTileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const MapTileKey&) const = default;
    bool isValid() const { return z >= 0 && z <= 30 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    MapTileKey parent(int levels = 1) const { return {z - levels, x >> levels, y >> levels}; }
};

// Where the base map comes from: a URL template with {z}, {x} and {y}, and the attribution its licence
// requires on the map.
struct MapTileSource {
    static constexpr const char* templateKey = "tessavo.map.tileUrlTemplate";
    static constexpr const char* attributionKey = "tessavo.map.tileAttribution";
    static constexpr const char* defaultTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr const char* defaultAttribution = "© OpenStreetMap contributors";
    static constexpr const char* defaultAttributionLink = "https://www.openstreetmap.org/copyright";
    static constexpr int maximumZoom = 19;

    QString urlTemplate;  // empty: no base map, the styled ground only
    QString attribution;
    QString attributionLink;

    // The source named by the settings: the template when the key holds one (an empty text turns the base map
    // off), else the OpenStreetMap standard layer. A template that is not http(s) or lacks a placeholder is
    // refused like an empty one.
    static MapTileSource fromSettings(const SettingsStore& settings);
    static bool isUsableTemplate(const QString& urlTemplate);

    bool isEnabled() const { return !urlTemplate.isEmpty(); }
    // The tile's address; none when the key is outside the pyramid or the source is off.
    std::optional<QUrl> urlFor(const MapTileKey& key) const;

    bool operator==(const MapTileSource&) const = default;
};

// "Tessavo/<version> (<platform>)": tile servers ask every program to name itself.
QByteArray mapTileUserAgent();

}  // namespace tessavo

template <>
struct std::hash<tessavo::MapTileKey> {
    std::size_t operator()(const tessavo::MapTileKey& key) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(key.z) << 58) ^ (std::uint64_t(key.x) << 29) ^
                                          std::uint64_t(key.y));
    }
};
