// The tiles the map shows and their real-world geography.

#include "ViewModels/GameViewModel.h"

#include "Services/HexInteractionStateMachine.h"
#include "Services/MapGeographyClassifier.h"
#include "ViewModels/GameFeedback.h"

#include <QPointer>

#include <algorithm>
#include <unordered_map>

namespace tessavo {

std::vector<HexTile> GameViewModel::visibleTiles() const {
    std::vector<HexTile> tiles;
    if (isPlacingHomeBase_) {
        std::unordered_map<HexCoordinate, HexTile> shown;
        for (const auto& tile : placementPreviewTiles_) shown.insert_or_assign(tile.coordinate, tile);
        for (const auto& [coordinate, tile] : engine_->tiles()) {
            const auto owner = tile.ownership.ownerID();
            if (owner && *owner != GameWorldEngine::localPlayerID) shown.insert_or_assign(coordinate, tile);
        }
        tiles.reserve(shown.size());
        for (auto& [coordinate, tile] : shown) tiles.push_back(std::move(tile));
    } else {
        tiles = engine_->discoveredTiles(GameWorldEngine::localPlayerID, engine_->visionRadius());
    }
    // Back to front: north (greater r) first, then west to east.
    std::sort(tiles.begin(), tiles.end(), [](const HexTile& a, const HexTile& b) {
        return a.coordinate.r != b.coordinate.r ? a.coordinate.r > b.coordinate.r : a.coordinate.q < b.coordinate.q;
    });
    return tiles;
}

void GameViewModel::classifyVisibleTilesGeography() {
    if (isPlacingHomeBase_) return;
    const LocationCoordinate2D anchor = anchorCoordinate_;
    std::vector<HexCoordinate> coordinates;
    for (const auto& tile : visibleTiles()) coordinates.push_back(tile.coordinate);

    // Tiles not classified yet take a provisional land biome at once.
    for (const auto& coordinate : coordinates) {
        const HexCoordinate cell = coordinate.canonicalGlobalCoordinate(anchor);
        if (geographyClassifier_->cachedBiome(cell, std::nullopt)) continue;
        engine_->updateTileGeographyBiome(coordinate, geographyClassifier_->terrestrialFallbackBiome(coordinate, anchor),
                                          cell, false);
    }

    QPointer<GameViewModel> self(this);
    geographyClassifier_->classifyHexes(
        coordinates, anchor, [self, anchor](const MapGeographyClassifier::BiomeMap& resolved) {
            if (!self || self->isPlacingHomeBase_) return;
            for (const auto& [coordinate, biome] : resolved)
                self->engine_->updateTileGeographyBiome(coordinate, biome, coordinate.canonicalGlobalCoordinate(anchor),
                                                        false);
            WorldChange change;
            for (const auto& [coordinate, biome] : resolved) change.changedCoordinates.push_back(coordinate);
            self->onWorldChanged(change);
            self->bumpStateVersion();
            self->saveWorldSnapshot();
        });
}

void GameViewModel::selectTile(const HexCoordinate& hex) {
    setSelectedCoordinate(hex);
    const HexTile tile = engine_->tile(hex);
    const auto owner = tile.ownership.ownerID();
    const bool canCommand = owner && *owner == GameWorldEngine::localPlayerID && tile.hx >= 2;
    interactionStateMachine_->handleTap(hex, canCommand);
    setErrorBanner(std::nullopt);
    setStatusBanner(std::nullopt);
    feedback().perform(FeedbackCue::playTileSelect);
    feedback().perform(FeedbackCue::triggerPanelDismiss);
    const auto sources = engine_->adjacentOwnedTiles(GameWorldEngine::localPlayerID, hex);
    if (!sources.empty()) {
        setSelectedAttackSource(sources.front().coordinate);
        setCommittedHXForAttack(std::max<std::int64_t>(1, sources.front().hx - 1));
    }
}

} // namespace tessavo
