#pragma once

// The scene of the whole-frame benchmarks: a mixed board of 50 × 40 hexes with a structure on every fifth hex,
// 20 trade routes, 10 siphons, the walking avatar and 30 effects, seen at pitch 32 by the nearest camera that
// takes in every hex of a 1920 × 1080 frame.

#include <QRectF>
#include <QSize>

#include "../../tests/support/BoardFixture.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/MapProjection.h"

namespace tessavo::whole_frame {

using namespace tessavo::board_test;

inline const QSize frameSize(1920, 1080);
constexpr int columns = 50, rows = 40;

// The board's coordinate at a column and row of the mixed board's rectangle.
inline HexCoordinate at(int column, int row) {
    const std::int64_t r = row - rows / 2;
    return {column - columns / 2 - (r - (r & 1)) / 2, r};
}

// Every fifth hex carries a structure (a wild one is taken by the local player for it), the kinds and tiers in
// turn; ten siphons of the local player stand in one row among them.
inline void addStructures(BoardHost& host) {
    const RegionalImprovement kinds[] = {RegionalImprovement::market, RegionalImprovement::spring,
                                         RegionalImprovement::beam, RegionalImprovement::artillery};
    int index = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++index) {
            if (index % 5 != 0) continue;
            HexTile tile = host.world.tile(at(column, row));
            if (!tile.ownership.ownerID()) {
                tile.ownership = TileOwnership::owned(local);
                tile.hx = 1 + index % 4;
            }
            tile.improvement = kinds[(index / 5) % 4];
            tile.structureTier = 1 + (index / 7) % 3;
            host.world.setTile(tile);
        }
    for (int i = 0; i < 10; ++i) {
        HexTile tile = host.world.tile(at(8 + 3 * i + 1, 22));
        tile.ownership = TileOwnership::owned(local);
        tile.hx = std::max<std::int64_t>(tile.hx, 2);
        tile.improvement = RegionalImprovement::siphon;
        tile.structureTier = 3;
        host.world.setTile(tile);
    }
    HexTile home = host.world.tile(at(columns / 2, rows / 2));
    home.ownership = TileOwnership::owned(local);
    home.isHomeBase = true;
    host.world.setTile(home);
}

inline std::vector<TradeRoute> tradeRoutes() {
    std::vector<TradeRoute> routes;
    for (int i = 0; i < 20; ++i) {
        TradeRoute route;
        route.id = "route-" + std::to_string(i);
        route.sourceCoordinate = at(4 + 2 * i, 8);
        route.destinationCoordinate = at(6 + 2 * i, 11 + i % 4);
        route.offeredResources = ResourceBundle(2, i % 2, 3);
        route.requestedResources = ResourceBundle(0, 1, i % 3);
        route.status = i % 7 == 0 ? TradeRouteStatus::pausedMissingInventory : TradeRouteStatus::active;
        routes.push_back(route);
    }
    return routes;
}

// 30 effects: three attacks and three claims (shot, outline, text each), two mortar strikes (shell, outline,
// blast) and two explosive beams (ray, outline, blast). Starts them over, dropping what was running.
inline void startEffects(BoardHost& host) {
    auto& engine = host.animationEngineInstance;
    engine.resetBaseline(host.world.tiles());
    for (int i = 0; i < 3; ++i) engine.triggerAttack(at(6 + 4 * i, 28), at(7 + 4 * i, 29), i % 2 == 0);
    for (int i = 0; i < 3; ++i) engine.triggerClaim(at(20 + 4 * i, 30), at(21 + 4 * i, 31), 3, host.factionColor);
    for (int i = 0; i < 2; ++i) engine.triggerMortarStrike(at(34 + 5 * i, 26), at(37 + 5 * i, 29), 3, "#EF4444");
    for (int i = 0; i < 2; ++i)
        engine.triggerBeamStrike(at(10 + 6 * i, 34), at(14 + 6 * i, 34),
                                 {at(11 + 6 * i, 34), at(12 + 6 * i, 34), at(13 + 6 * i, 34), at(14 + 6 * i, 34)},
                                 true, {}, std::nullopt);
}

inline std::size_t effectCount(const DioramaAnimationEngine& e) {
    return e.activeProjectiles().size() + e.activeBeamRays().size() + e.activeBlastShockwaves().size() +
           e.activeShockwaves().size() + e.worldSpaceFloaters().size();
}

// The board of the scene, its effects started.
inline void fillScene(BoardHost& host) {
    fillMixedBoard(host, columns, rows);
    addStructures(host);
    host.world.setTradeRoutes(tradeRoutes());
    StrideSession walk;
    walk.originTile = at(22, 18);
    walk.currentTile = at(25, 18);
    walk.pathCoordinates = {at(22, 18), at(23, 18), at(24, 18), at(25, 18)};
    host.stride = walk;
    host.visible.reset();
}

// How many prepared entries project into the frame.
inline std::size_t visibleCount(const HexBoardCanvas& board, const MapProjection& view) {
    std::size_t count = 0;
    for (const auto& entry : board.preparedEntries()) {
        const QPointF p = view.pointFor(entry.centerGPS);
        if (MapProjector::isValid(p) && QRectF(QPointF(0, 0), QSizeF(frameSize)).contains(p)) ++count;
    }
    return count;
}

// The nearest camera at pitch 32 that takes in every hex.
inline MapCamera wholeBoardCamera(const BoardHost& host, const HexBoardCanvas& board) {
    MapCamera camera{host.anchor, 200, 32, 0};
    for (; camera.distance < 40000; camera.distance *= 1.05)
        if (visibleCount(board, MapProjection(camera, QSizeF(frameSize))) >= board.preparedEntries().size()) break;
    return camera;
}

}  // namespace tessavo::whole_frame
