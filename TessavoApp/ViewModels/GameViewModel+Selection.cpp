// Selection, the tiles the map shows, what a click on the map means, and their real-world geography.

#include "ViewModels/GameViewModel.h"

#include "Services/HexInteractionStateMachine.h"
#include "Services/MapGeographyClassifier.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace tessavo {

// ---- Visible tiles ---------------------------------------------------------------------------------------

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

    // Back to front: north (greater r) first, then west to east. The tiles are large, so their order is
    // found on indices and each tile is moved once.
    std::vector<std::size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const HexCoordinate& x = tiles[a].coordinate;
        const HexCoordinate& y = tiles[b].coordinate;
        return x.r != y.r ? x.r > y.r : x.q < y.q;
    });
    std::vector<HexTile> sorted;
    sorted.reserve(tiles.size());
    for (const std::size_t index : order) sorted.push_back(std::move(tiles[index]));

    // What the hit test needs of this state of the world, when it does not have it yet.
    if (const auto stamp = visibleHexStamp(); !visibleHexIndex_.isCurrent(stamp)) visibleHexIndex_.rebuild(stamp, sorted);
    return sorted;
}

VisibleHexIndex::Stamp GameViewModel::visibleHexStamp() const {
    return {stateVersion_, isPlacingHomeBase_, engine_->tiles().size()};
}

const VisibleHexIndex& GameViewModel::visibleHexIndex() const {
    if (!visibleHexIndex_.isCurrent(visibleHexStamp())) visibleTiles();
    return visibleHexIndex_;
}

// ---- Derived getters -------------------------------------------------------------------------------------

std::optional<LocationCoordinate2D> GameViewModel::playerGPSLocation() const {
    const auto& last = locationManager_->lastLocation();
    if (!last) return std::nullopt;
    return last->coordinate;
}

std::optional<double> GameViewModel::playerHeading() const { return locationManager_->lastHeading(); }

bool GameViewModel::isOwnTile(const HexTile& tile) const {
    const auto owner = tile.ownership.ownerID();
    return owner && *owner == GameWorldEngine::localPlayerID;
}

bool GameViewModel::canCommandFrom(const HexCoordinate& hex) {
    const HexTile tile = engine_->tile(hex);
    return isOwnTile(tile) && tile.hx >= 2;
}

// ---- Clicks ----------------------------------------------------------------------------------------------

void GameViewModel::handleMapTap(const LocationCoordinate2D& at) {
    if (isPlacingHomeBase_) {
        setCandidateHomeBaseHex(HexCoordinate::from(at, anchorCoordinate_));
        rebuildPlacementPreviewTiles();
        bumpStateVersion();
        return;
    }
    const HexCoordinate hex = resolveTappedHexWith3DElevation(at);
    if (visibleHexIndex().contains(hex)) {
        handleHexTap(hex);
        return;
    }
    // Hidden or empty ground.
    if (interactionStateMachine_->isQuickPourActive()) {
        tileCommands_->resetPourCadence();
        interactionStateMachine_->exitQuickPour();
    }
    selection_->clearSelection();
}

HexCoordinate GameViewModel::resolveTappedHexWith3DElevation(const LocationCoordinate2D& at) const {
    const VisibleHexIndex& index = visibleHexIndex();

    // A raised tile of height factor f catches the click when the point f × 10.5 m south of the click lies in
    // it. Walking the drawing order front to back and testing each owned tile against its own factor comes
    // to this: for each of the fifteen factors, the hex that point lies in, when it is a visible owned tile
    // of that factor; the front-most such tile wins.
    const VisibleHexIndex::Entry* best = nullptr;
    HexCoordinate bestHex;
    for (std::int64_t hx = 1; hx <= 15; ++hx) {
        const double shift = HexCoordinate::visualTiersAndHeightFactor(hx).heightFactor * HexCoordinate::defaultUnitHeightMeters /
                             HexCoordinate::metersPerDegreeLatitude;
        const HexCoordinate candidate =
            HexCoordinate::from({at.latitude - shift, at.longitude}, anchorCoordinate_);
        const auto* found = index.find(candidate);
        if (!found || found->isWild) continue;
        if (std::clamp<std::int64_t>(found->hx, 1, 15) != hx) continue;
        if (!best || found->order > best->order) {
            best = found;
            bestHex = candidate;
        }
    }
    if (best) return bestHex;
    return HexCoordinate::from(at, anchorCoordinate_);
}

void GameViewModel::handleHexTap(const HexCoordinate& hex) {
    // 1. Placement takes every tap.
    if (isPlacingHomeBase_) {
        setCandidateHomeBaseHex(hex);
        rebuildPlacementPreviewTiles();
        bumpStateVersion();
        return;
    }

    // 2. An aimed shot fires at a highlighted hex; any other hex cancels the aim first.
    if (selection_->activeRangedTargeting()) {
        if (selection_->activeRangedTargeting()->validTargets.count(hex)) {
            tileCommands_->executeRangedAttack(hex);
            return;
        }
        const HexCoordinate weapon = selection_->activeRangedTargeting()->source;
        tileCommands_->cancelRangedTargeting();
        if (hex == weapon) return;
    }

    // 3. Quick pour: one HX into an own tile; any other hex ends the mode.
    if (interactionStateMachine_->isQuickPourActive()) {
        if (isOwnTile(engine_->tile(hex))) {
            tileCommands_->pourOneHX(hex, true, std::nullopt);
            return;
        }
        tileCommands_->resetPourCadence();
        interactionStateMachine_->exitQuickPour();
    }

    // 4-5. A ready command source acts on the tapped hex.
    if (const auto* ready = interactionStateMachine_->phase().as<hex_gesture_phase::CommandReady>()) {
        const HexCoordinate source = ready->source;
        if (hex == source) {
            selection_->setSelectedCoordinate(source);
            interactionStateMachine_->enterInspecting(source);
            feedback().perform(FeedbackCue::playTileSelect);
            feedback().perform(FeedbackCue::triggerPanelDismiss);
            return;
        }
        // A ready weapon fires at once at a hex it can hit.
        const auto fireIfWeaponTarget = [&] {
            const auto weapon = tileCommands_->directRangedSpec(source);
            if (!weapon || !weapon->validTargets.count(hex)) return false;
            tileCommands_->executeDirectRangedAttack(source, hex, weapon->kind);
            return true;
        };
        if (source.distance(hex) == 1) {
            const HexTile target = engine_->tile(hex);
            if (target.ownership.isWild()) {
                tileCommands_->claimWildTileFromSource(source, hex);
            } else if (isOwnTile(target)) {
                if (target.hx < tileCommands_->maxTileHXCapacity(hex))
                    tileCommands_->transferFriendlyHX(source, hex);
                else
                    selection_->selectTile(hex);
            } else if (!fireIfWeaponTarget()) {
                tileCommands_->attackRivalTileFromSource(source, hex, std::nullopt);
            }
        } else if (!fireIfWeaponTarget()) {
            selection_->selectTile(hex);
        }
        return;
    }

    // 6. Plain selection; the selected hex again clears it.
    if (selection_->selectedCoordinate() != hex) {
        selection_->selectTile(hex);
        return;
    }
    selection_->clearSelection();
    feedback().perform(FeedbackCue::triggerPanelDismiss);
}

// ---- Map queries -----------------------------------------------------------------------------------------

std::int64_t GameViewModel::distanceToOwnedRegion(const HexCoordinate& hex) const {
    if (isPlacingHomeBase_) return hex.distance(candidateHomeBaseHex_);
    return engine_->minDistanceToOwned(hex, GameWorldEngine::localPlayerID).value_or(99);
}

// ---- Geography -------------------------------------------------------------------------------------------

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

} // namespace tessavo
