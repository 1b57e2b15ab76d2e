// Home-base placement: the preview around the candidate hex.

#include "ViewModels/GameViewModel.h"

#include "Services/MapGeographyClassifier.h"

#include <QPointer>

namespace tessavo {

void GameViewModel::rebuildPlacementPreviewTiles() {
    const HexCoordinate candidate = candidateHomeBaseHex_;
    const LocationCoordinate2D anchor = anchorCoordinate_;
    const std::vector<HexCoordinate> hexes = candidate.hexesWithin(engine_->visionRadius());

    std::vector<HexTile> preview;
    preview.reserve(hexes.size());
    for (const auto& hex : hexes) {
        const TerrainBiome biome = geographyClassifier_->biomeOrDeterministicFallback(hex, anchor);
        HexTile tile = HexTile::generateWildTile(hex, biome, MapGeographyClassifier::globalKey(hex, anchor));
        if (hex == candidate) {
            tile.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
            tile.hx = 1;
            tile.isHomeBase = true;
        }
        preview.push_back(std::move(tile));
    }
    setPlacementPreviewTiles(std::move(preview));

    QPointer<GameViewModel> self(this);
    geographyClassifier_->classifyHexes(hexes, anchor, [self](const MapGeographyClassifier::BiomeMap& resolved) {
        if (!self || !self->isPlacingHomeBase_) return;
        // Applied to whatever preview is current when the answer comes.
        auto tiles = self->placementPreviewTiles_;
        bool changed = false;
        for (auto& tile : tiles) {
            const auto found = resolved.find(tile.coordinate);
            if (found == resolved.end() || found->second == tile.biome) continue;
            tile.applyClassifiedBiome(found->second,
                                      MapGeographyClassifier::globalKey(tile.coordinate, self->anchorCoordinate_));
            changed = true;
        }
        if (changed) self->setPlacementPreviewTiles(std::move(tiles));
    });
}

} // namespace tessavo
