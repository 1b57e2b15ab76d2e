/*
 * Turns the tiles one frame misses into downloads, and the downloads into images for a later
 * frame. A caller opens a frame, looks tiles up and closes it; the keys it wanted in vain then
 * replace the request queue, which is worked off as far as the limit on parallel requests allows.
 * A finished reply either stores its image or sets a time before which the key is not fetched
 * again, and then starts further requests. A generation number ties replies to the source they
 * were asked from.
 */
#include "Views/Map/MapTileLayer.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

namespace tessavo {

namespace {
MapTileLayer* sharedLayer = nullptr;
constexpr qint64 diskCacheBytes = 200ll * 1024 * 1024;
}  // namespace

MapTileLayer::MapTileLayer(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                           const QString& cacheFolder, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), scheduler_(std::move(scheduler)), network_(network) {
    if (!network_) network_ = new QNetworkAccessManager(this);
    // A network manager that already has a cache keeps it, even when a folder is given.
    if (!cacheFolder.isEmpty() && !network_->cache()) {
        auto* cache = new QNetworkDiskCache(network_);
        cache->setCacheDirectory(cacheFolder);
        cache->setMaximumCacheSize(diskCacheBytes);
        network_->setCache(cache);
    }
    // Without settings the source stays default-built: its template is empty, so no tile is
    // requested.
    if (settings_) source_ = MapTileSource::fromSettings(*settings_);
}

MapTileLayer::~MapTileLayer() {
    abortAll();
    // Keeps shared() from handing out a pointer to a destroyed layer; another layer installed
    // since is left in place.
    if (sharedLayer == this) sharedLayer = nullptr;
}

MapTileLayer* MapTileLayer::shared() { return sharedLayer; }
void MapTileLayer::installShared(MapTileLayer* layer) { sharedLayer = layer; }

QString MapTileLayer::standardCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/map-tiles");
}

void MapTileLayer::reloadSettings() {
    const MapTileSource next = settings_ ? MapTileSource::fromSettings(*settings_) : MapTileSource{};
    if (next == source_) return;
    source_ = next;
    // Must come before abortAll(): aborting emits finished at once, and handleReply() then sees an
    // old generation and returns. With the old number still current, each aborted tile would be
    // booked as a failure and would start queued requests.
    ++generation_;
    abortAll();
    queue_.clear();
    retryAt_.clear();
    memory_.removeAll();
    emit sourceChanged();
}

void MapTileLayer::abortAll() {
    // The map is emptied first because abort() can run handleReply() inside this loop, and its
    // erase from inFlight_ would invalidate the iterator in use.
    auto pending = std::exchange(inFlight_, {});
    for (auto& [key, reply] : pending)
        if (reply) reply->abort();
}

void MapTileLayer::beginFrame(bool darkAppearance) {
    frameDark_ = darkAppearance;
    frameTiles_.clear();
    frameMisses_.clear();
    frameWanted_.clear();
}

// The pointer returned holds until the frame ends or a new one begins, since frameTiles_ shares
// the entry even if memory_ lets it go. A miss is remembered too, so a key gives the same answer
// throughout a frame.
const QImage* MapTileLayer::tile(const MapTileKey& key, bool wanted) {
    if (const auto found = frameTiles_.find(key); found != frameTiles_.end())
        return frameDark_ ? &found->second->dark : &found->second->light;
    if (frameMisses_.count(key) == 0) {
        if (auto entry = memory_.value(key)) {
            auto& kept = frameTiles_.emplace(key, *entry).first->second;
            // Tinted at the first dark lookup and kept in the shared entry, so later dark frames
            // reuse it while the tile stays in memory.
            if (frameDark_ && kept->dark.isNull()) kept->dark = darkTintedTile(kept->light);
            return frameDark_ ? &kept->dark : &kept->light;
        }
        frameMisses_.insert(key);
    }
    // The linear search drops duplicates yet keeps the order of asking, which becomes the order of
    // fetching. A key first asked for as not wanted can still be added by a later call.
    if (wanted && source_.isEnabled() &&
        std::find(frameWanted_.begin(), frameWanted_.end(), key) == frameWanted_.end())
        frameWanted_.push_back(key);
    return nullptr;
}

void MapTileLayer::endFrame() {
    frameTiles_.clear();
    frameMisses_.clear();
    if (!source_.isEnabled()) return;
    // The latest frame decides what is still worth fetching, nearest rows first.
    queue_ = std::exchange(frameWanted_, {});
    startRequests();
}

// The dark image is left null here, which is the sign for tile() to make it when needed. Images of
// another size are stretched to 256 × 256 without keeping their proportions.
void MapTileLayer::insertTile(const MapTileKey& key, const QImage& image) {
    auto entry = std::make_shared<Entry>();
    entry->light = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (entry->light.size() != QSize(tileSize, tileSize))
        entry->light = entry->light.scaled(tileSize, tileSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    memory_.setValue(std::move(entry), key);
}

// Takes keys from the front of the queue until six requests run. With four running and five fresh
// keys queued, two are started and three stay for the next finished reply.
void MapTileLayer::startRequests() {
    const double now = scheduler_ ? scheduler_->monotonicSeconds() : 0;
    auto next = queue_.begin();
    while (next != queue_.end() && int(inFlight_.size()) < maximumRequestsInFlight) {
        const MapTileKey key = *next++;
        if (inFlight_.count(key) || memory_.peek(key)) continue;
        if (const auto retry = retryAt_.find(key); retry != retryAt_.end()) {
            // A key still waiting is dropped from the queue, not put back; it is tried again when
            // a later frame wants it after its time.
            if (now < retry->second) continue;
            retryAt_.erase(retry);
        }
        const auto url = source_.urlFor(key);
        if (!url) continue;
        QNetworkRequest request(*url);
        request.setHeader(QNetworkRequest::UserAgentHeader, mapTileUserAgent());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        // A stalled transfer ends as an error after 15 seconds, so it cannot hold one of the six
        // places for good.
        request.setTransferTimeout(15000);
        QNetworkReply* reply = network_->get(request);
        inFlight_[key] = reply;
        const quint64 generation = generation_;
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, key, generation] { handleReply(reply, key, generation); });
    }
    queue_.erase(queue_.begin(), next);
}

void MapTileLayer::handleReply(QNetworkReply* reply, const MapTileKey& key, quint64 generation) {
    // The reply is still emitting its signal, so it may not be deleted directly.
    reply->deleteLater();
    // Returns before the erase below, because the same key may already be in flight again for the
    // new source.
    if (generation != generation_) return;
    inFlight_.erase(key);
    const double now = scheduler_ ? scheduler_->monotonicSeconds() : 0;
    // Without an HTTP answer this is 0, which waits 30 seconds like a 503; a 404 waits 600.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
    if (image.isNull() && network_->cache()) {
        // Offline: a tile kept on disk serves, however old it is.
        if (std::unique_ptr<QIODevice> kept(network_->cache()->data(reply->request().url())); kept)
            image.loadFromData(kept->readAll());
    }
    // Offline, refused or not an image: the styled ground stays; try again later, much later for a refusal.
    if (image.isNull())
        retryAt_[key] = now + (status >= 400 && status < 500 ? retryAfterRefusalSeconds : retryAfterFailureSeconds);
    else
        insertTile(key, image);
    startRequests();
    if (!image.isNull()) emit tileArrived();
}

QImage darkTintedTile(const QImage& light) {
    // The result may share its pixels with `light` at first; scanLine() detaches it, so the input
    // stays unchanged.
    QImage dark = light.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dark.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dark.scanLine(y));
        for (int x = 0; x < dark.width(); ++x) {
            const QRgb c = line[x];
            const int r = qRed(c), g = qGreen(c), b = qBlue(c), a = qAlpha(c);
            // The weights add up to 256, so the shift by 8 yields a weighted mean no greater than
            // the alpha of a premultiplied pixel.
            const int luma = (r * 54 + g * 183 + b * 19) >> 8;
            const int shift = a - 2 * luma;  // invert the lightness, keep the colour's offsets from grey
            // Adds the same shift to each channel, then mixes 150 parts of the result with 106
            // parts of tint. Both are at most `a`, so the pixel stays validly premultiplied.
            // Opaque white has luma 255 and shift -255 and becomes (11, 14, 21); opaque black has
            // shift 255 and becomes (161, 164, 170).
            auto channel = [&](int v, int tint) {
                const int inverted = std::clamp(v + shift, 0, a);
                return (inverted * 150 + tint * a / 255 * 106) >> 8;  // mute toward a night blue
            };
            line[x] = qRgba(channel(r, 28), channel(g, 36), channel(b, 52), a);
        }
    }
    return dark;
}

}  // namespace tessavo
