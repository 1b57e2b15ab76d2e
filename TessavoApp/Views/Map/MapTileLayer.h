#pragma once

#include <QImage>
#include <QObject>
#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Models/LRUCache.h"
#include "Views/Map/MapTileSource.h"

class QNetworkReply;

namespace tessavo {

class Scheduler;
class SettingsStore;

// What the base-map drawing asks of the tiles while it draws one frame.
class MapTileLookup {
public:
    virtual ~MapTileLookup() = default;
    // The tile as a 256 × 256 premultiplied image, or nullptr when it is not at hand. `wanted` marks a missing
    // tile as one the frame needs (the first wanted misses are fetched first).
    virtual const QImage* tile(const MapTileKey& key, bool wanted) = 0;
};

// The raster base map: fetches tiles of the configured source over HTTP (a disk cache in the user's cache
// folder keeps them across runs), decodes them once and keeps the recent ones in memory, tinted for the dark
// appearance when asked. Nothing here blocks a frame: a tile that is not at hand is fetched and the frame
// draws the styled ground in its place. Main thread only.
class MapTileLayer final : public QObject, public MapTileLookup {
    Q_OBJECT

public:
    static constexpr int tileSize = 256;
    static constexpr int memoryCapacity = 256;
    static constexpr int maximumRequestsInFlight = 6;
    static constexpr double retryAfterFailureSeconds = 30;
    static constexpr double retryAfterRefusalSeconds = 600;

    // `cacheFolder` empty: no disk cache. `network` null: the layer makes its own.
    MapTileLayer(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                 const QString& cacheFolder, QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~MapTileLayer() override;

    // The layer the program's maps draw from; none until the program installs one (tests draw without tiles).
    static MapTileLayer* shared();
    static void installShared(MapTileLayer* layer);
    // <user cache folder>/map-tiles
    static QString standardCacheFolder();

    const MapTileSource& source() const { return source_; }
    // Reads the source from the settings again; a changed source forgets every tile and pending request.
    void reloadSettings();

    // One frame: begin, look tiles up, end (which fetches what the frame missed).
    void beginFrame(bool darkAppearance);
    const QImage* tile(const MapTileKey& key, bool wanted) override;
    void endFrame();

    // Test and diagnosis view.
    int requestsInFlight() const { return int(inFlight_.size()); }
    bool hasTileInMemory(const MapTileKey& key) const { return memory_.peek(key).has_value(); }
    // Stores a decoded tile as if it had arrived (benchmarks and tests without a server).
    void insertTile(const MapTileKey& key, const QImage& image);

signals:
    // A tile arrived: the map should draw again.
    void tileArrived();
    void sourceChanged();

private:
    struct Entry {
        QImage light;
        QImage dark;
    };

    void startRequests();
    void handleReply(QNetworkReply* reply, const MapTileKey& key, quint64 generation);
    void abortAll();

    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Scheduler> scheduler_;
    QPointer<QNetworkAccessManager> network_;
    MapTileSource source_;
    quint64 generation_ = 0;
    LRUCache<MapTileKey, std::shared_ptr<Entry>> memory_{memoryCapacity};
    std::unordered_map<MapTileKey, QPointer<QNetworkReply>> inFlight_;
    std::unordered_map<MapTileKey, double> retryAt_;
    std::vector<MapTileKey> queue_;

    // Frame state: the images the frame has looked at stay referenced until the frame ends.
    bool frameDark_ = false;
    std::unordered_map<MapTileKey, std::shared_ptr<Entry>> frameTiles_;
    std::unordered_set<MapTileKey> frameMisses_;
    std::vector<MapTileKey> frameWanted_;
};

// Turns a light map tile into one for the dark appearance: lightness inverted with hues kept, then muted.
QImage darkTintedTile(const QImage& light);

}  // namespace tessavo
