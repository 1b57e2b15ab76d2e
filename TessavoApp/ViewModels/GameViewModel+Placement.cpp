// Home-base placement: the preview around the candidate hex and the confirmation that founds the world on it.
// Terrain is kept under anchor-independent keys, so what the preview showed is what the new world holds after
// the grid is re-anchored on the home base.

#include "ViewModels/GameViewModel.h"

#include "Services/HexInteractionStateMachine.h"
#include "Services/MapGeographyClassifier.h"
#include "ViewModels/DioramaAnimator.h"
#include "ViewModels/MultiplayerSync.h"
#include "ViewModels/QmlValues.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <map>
#include <utility>

namespace tessavo {

namespace {

Q_LOGGING_CATEGORY(placementLog, "tessavo.placement", QtInfoMsg)

struct PreviewTerrain {
    TerrainBiome biome;
    ResourceBundle naturalResources;
};

} // namespace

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

HexTile GameViewModel::candidateHomeTilePreview() const {
    for (const auto& tile : placementPreviewTiles_)
        if (tile.coordinate == candidateHomeBaseHex_) return tile;
    return HexTile::generateWildTile(candidateHomeBaseHex_, std::nullopt, std::nullopt);
}

bool GameViewModel::confirmHomeBasePlacement() {
    const HexCoordinate candidate = candidateHomeBaseHex_;
    if (const auto stored = engine_->tiles().find(candidate); stored != engine_->tiles().end()) {
        const auto owner = stored->second.ownership.ownerID();
        if (owner && *owner != GameWorldEngine::localPlayerID) {
            setErrorBanner("That hex is already claimed by another player. Tap a wild hex.");
            return false;
        }
    }

    // The preview's terrain, by offset from the candidate, also kept under the tiles' global keys.
    const LocationCoordinate2D oldAnchor = anchorCoordinate_;
    const LocationCoordinate2D homeCenter = candidate.centerCoordinate(oldAnchor, 0, 0);
    std::map<HexCoordinate, PreviewTerrain> terrainByOffset;
    for (const auto& tile : placementPreviewTiles_) {
        terrainByOffset.insert_or_assign(
            HexCoordinate{tile.coordinate.q - candidate.q, tile.coordinate.r - candidate.r},
            PreviewTerrain{tile.biome, tile.naturalResources});
        geographyClassifier_->lockBiome(tile.biome, tile.coordinate, oldAnchor);
    }

    // From here on the home base is hex (0, 0) of a grid anchored on it.
    setAnchorCoordinate(homeCenter);
    setCandidateHomeBaseHex({0, 0});
    const HexCoordinate home{0, 0};
    try {
        const std::string displayName =
            chosenPlayerDisplayName_ ? *chosenPlayerDisplayName_ : multiplayerSync_->remoteDisplayName();
        const std::int64_t turn = engine_->currentTurn();
        engine_->setupSoloPlayerWorld({.at = home,
                                       .displayName = displayName,
                                       .initialTurn = turn >= 2 ? turn : 1,
                                       .initialLastTurnTimestamp = now()});
        applySavedCustomizationColors();
        for (const auto& hex : home.hexesWithin(engine_->visionRadius())) {
            if (const auto found = terrainByOffset.find(hex); found != terrainByOffset.end()) {
                engine_->lockPreviewTileTerrain(hex, found->second.biome, found->second.naturalResources);
                geographyClassifier_->lockBiome(found->second.biome, hex, homeCenter);
            } else {
                engine_->updateTileGeographyBiome(hex,
                                                  geographyClassifier_->biomeOrDeterministicFallback(hex, homeCenter),
                                                  MapGeographyClassifier::globalKey(hex, homeCenter), true);
            }
        }
    } catch (const std::exception& failure) {
        // Not a rule of the game: a fault. Placement stays on so the player can try again.
        qCWarning(placementLog) << "Placing the home base failed:" << failure.what();
        setErrorBanner(std::string(failure.what()));
        rebuildPlacementPreviewTiles();
        return false;
    }

    setIsPlacingHomeBase(false);
    selection_->setSelectedCoordinate(std::nullopt);
    // A new home tile holds 1 HX: the player starts by inspecting it.
    if (engine_->tile(home).hx >= 2)
        interactionStateMachine_->enterCommandReady(home);
    else
        interactionStateMachine_->enterInspecting(home);
    lastStreamingYieldTickDate_ = now();

    auto& animator = *dioramaAnimator_;
    animator.setLocalPlayerID(GameWorldEngine::localPlayerID);
    animator.resetBaseline(engine_->tiles());  // the new world appears without animating every tile
    animator.triggerStructureBuild(home);
    animator.triggerFloatingYield(home, "🏰 Home Base!", "#F59E0B");

    onWorldChanged(WorldChange::everything());
    setErrorBanner(std::nullopt);
    setStatusBanner("Home Base placed · Stack to 2 HX to expand");
    bumpStateVersion();
    saveWorldSnapshot();
    classifyVisibleTilesGeography();
    multiplayerSync_->syncPlacedHomeBaseToServer();
    return true;
}

QVariantMap GameViewModel::qmlCandidateHomeTilePreview() const {
    return toQmlValue(Json(candidateHomeTilePreview())).toMap();
}

} // namespace tessavo
