// The map's drawing costs on the software rasteriser, into a 1920 × 1080 image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <random>
#include <unordered_set>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Views/Map/BadgeSpriteCache.h"
#include "Views/Map/BaseMapRenderer.h"
#include "Views/Map/MapTileLayer.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

using namespace tessavo;

namespace {

const QSize frameSize(1920, 1080);
const LocationCoordinate2D place{47.3769, 8.5417};

// Notes every tile a frame wants.
struct WantedTiles final : MapTileLookup {
    std::vector<MapTileKey> keys;
    std::unordered_set<MapTileKey> seen;
    const QImage* tile(const MapTileKey& key, bool wanted) override {
        if (wanted && seen.insert(key).second) keys.push_back(key);
        return nullptr;
    }
};

QImage streetTile(const MapTileKey& key) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(236, 232, 223));
    QPainter p(&image);
    p.setPen(QPen(QColor(255, 255, 255), 6));
    for (int i = 0; i < 5; ++i) p.drawLine(0, 20 + 50 * i + key.x % 7, 256, 40 + 50 * i);
    p.setPen(QPen(QColor(170, 211, 223), 10));
    p.drawLine(30 + key.y % 50, 0, 120, 256);
    return image;
}

void BM_BaseMapFrame(benchmark::State& state) {
    const double pitch = double(state.range(0));
    // Tiles drawn at about 1.4 times their size: 24 of them cover the frame when it looks straight down.
    const MapCamera camera{place, 1160, pitch, double(state.range(1))};
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    const MapProjection projection(camera, frame.size());
    WantedTiles wanted;
    BaseMapRenderer renderer;
    const BaseMapStyle style{QColor(236, 232, 223), QColor(210, 204, 192)};
    renderer.render(frame, projection, &wanted, style);
    auto settings = std::make_shared<InMemorySettingsStore>();
    settings->setValue(MapTileSource::templateKey, QString());  // nothing fetched: every tile is in memory
    MapTileLayer layer(settings, std::make_shared<ManualScheduler>(), QString());
    for (const auto& key : wanted.keys) layer.insertTile(key, streetTile(key));
    for (auto _ : state) {
        layer.beginFrame(false);
        renderer.render(frame, projection, &layer, style);
        layer.endFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["tiles"] = double(wanted.keys.size());
}
BENCHMARK(BM_BaseMapFrame)->Args({0, 0})->Args({60, 0})->Args({60, 20})->Unit(benchmark::kMillisecond);

void BM_SupplyLines50Routes(benchmark::State& state) {
    const MapCamera camera{place, 2500, 32, 0};
    const MapProjection projection(camera, QSizeF(frameSize));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> q(-14, 14), r(-9, 9);
    std::vector<TradeRoute> routes;
    for (int i = 0; i < 50; ++i) {
        TradeRoute route;
        route.sourceCoordinate = {q(random), r(random)};
        route.destinationCoordinate = {route.sourceCoordinate.q + q(random) / 3, route.sourceCoordinate.r + r(random) / 2};
        route.status = i % 4 == 0 ? TradeRouteStatus::pausedMissingInventory : TradeRouteStatus::active;
        routes.push_back(route);
    }
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    const QRectF bounds(QPointF(0, 0), QSizeF(frameSize));
    auto draw = [&] {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        TactileDiplomacyRenderer::drawTradeRouteSupplyLines(painter, bounds, projection, {}, routes, place);
    };
    draw();  // warm: each route's sprite is made once
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_SupplyLines50Routes)->Unit(benchmark::kMillisecond);

void BM_BadgeAndPillSprites2000Hexes(benchmark::State& state) {
    // 2,000 hexes of radius about 11 points, each with its HX badge (owned, rival or footprint) or a pill.
    struct Label {
        SharedBadgeSprite sprite;
        QRectF target;
    };
    std::vector<Label> labels;
    std::mt19937 random(3);
    const double radius = 11;
    const double scale = radius * 1.3 / 30;  // a badge about 1.3 radii tall
    for (int i = 0; i < 2000; ++i) {
        const QPointF centre(20 + (i % 50) * 38, 30 + (i / 50) * 26);
        SharedBadgeSprite sprite;
        if (i % 10 == 9) {
            sprite = TacticalOverlayPillCache::shared().sprite(
                {std::to_string(40 + i % 50) + "%", TacticalPillTint(i % 6), i % 20 == 9});
        } else {
            const bool rival = i % 3 == 0;
            sprite = BadgeSpriteCache::shared().sprite(
                {i % 7 == 0, 2 + std::int64_t(random() % 14), true, rival,
                 rival ? std::optional(DiplomaticRelation(i % 5)) : std::nullopt, std::nullopt, false});
        }
        if (!sprite) continue;
        const QSizeF size = sprite->pointSize * scale;
        labels.push_back({sprite, QRectF(centre - QPointF(size.width() / 2, size.height() * sprite->anchorY), size)});
    }
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&frame);
        for (const auto& label : labels) painter.drawImage(label.target, label.sprite->imageFor(scale));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["labels"] = double(labels.size());
}
BENCHMARK(BM_BadgeAndPillSprites2000Hexes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
