#pragma once

// A view model and projectors for drawing the board without the game around it: the board host answers from a
// real world engine and plain fields, the orthographic projector maps metres straight onto points.

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/GameWorldEngine.h"
#include "Platform/Scheduler.h"
#include "Services/Animation/DioramaAnimationEngine.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/DioramaMapAnimation.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "Views/Map/MapProjector.h"

namespace tessavo::board_test {

inline const std::string local = GameWorldEngine::localPlayerID;

// Ground seen straight down (or as if): `pointsPerMeter` on both axes, the anchor at `origin`; the camera's
// pitch only shapes the prisms.
class OrthographicProjector final : public MapProjector {
public:
    OrthographicProjector(const LocationCoordinate2D& anchor, double pointsPerMeter, const QPointF& origin,
                          double pitch = 0)
        : anchor_(anchor), scale_(pointsPerMeter), origin_(origin) {
        camera_.centerCoordinate = anchor;
        camera_.pitch = pitch;
        // Degrees per metre east from the grid itself, so hexes come out regular.
        const auto a = HexCoordinate{0, 0}.centerCoordinate(anchor, 0, 0);
        const auto b = HexCoordinate{1, 0}.centerCoordinate(anchor, 0, 0);
        degreesLonPerMeter_ = (b.longitude - a.longitude) / (HexCoordinate::hexRadiusMeters() * std::sqrt(3.0));
    }

    QPointF pointFor(const LocationCoordinate2D& c) const override {
        const double east = (c.longitude - anchor_.longitude) / degreesLonPerMeter_;
        const double north = (c.latitude - anchor_.latitude) * HexCoordinate::metersPerDegreeLatitude;
        return origin_ + QPointF(east * scale_, -north * scale_);
    }
    std::optional<LocationCoordinate2D> coordinateFor(const QPointF& p) const override {
        const QPointF d = (p - origin_) / scale_;
        return LocationCoordinate2D{anchor_.latitude - d.y() / HexCoordinate::metersPerDegreeLatitude,
                                    anchor_.longitude + d.x() * degreesLonPerMeter_};
    }
    const MapCamera& camera() const override { return camera_; }

    // The screen point of a hex centre.
    QPointF centerOf(const HexCoordinate& c) const { return pointFor(c.centerCoordinate(anchor_, 0, 0)); }
    // Radius of a hex on screen.
    double radius() const { return HexCoordinate::hexRadiusMeters() * scale_; }

private:
    LocationCoordinate2D anchor_;
    double scale_;
    QPointF origin_;
    double degreesLonPerMeter_ = 1;
    MapCamera camera_;
};

// The view model as the board reads it.
struct BoardHost final : MapCoordinatorHost {
    GameWorldEngine world{false};
    EngineWorldReads reads{world};
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    DioramaAnimationEngine animationEngineInstance{false, clock};
    DioramaMapAnimation animation{animationEngineInstance};
    HexInteractionStateMachine machine;

    LocationCoordinate2D anchor{47.37, 8.54};
    std::int64_t version = 0;
    bool placing = false;
    HexCoordinate candidate{0, 0};
    std::optional<HexCoordinate> selected, attackSource, dragSource, dragTarget, activeAttackSource;
    QPointF dragPoint;
    bool resourceIcons = true;
    std::string factionColor = "#3B82F6";
    std::string avatarColor = "#F59E0B";
    std::optional<StrideSession> stride;
    std::int64_t reserve = 5;
    std::optional<RangedTargetingSession> ranged;
    std::map<HexCoordinate, DirectRangedSpec> rangedSpecs;
    StrideLocationManager* location = nullptr;
    // The visible tiles; all stored tiles in (q, r) order when unset.
    std::optional<std::vector<HexCoordinate>> visible;

    BoardHost() { world.registerPlayer(player(local, factionColor)); }

    static PlayerState player(const std::string& id, const std::string& color) {
        PlayerState p;
        p.id = id;
        p.displayName = id;
        p.factionColorHex = color;
        p.hxBalance = 5;
        return p;
    }

    // Stores a tile (the generated wild tile of the hex, with the owner and HX); `adjust` changes it first.
    void put(const HexCoordinate& c, const std::optional<std::string>& owner, std::int64_t hx,
             const std::function<void(HexTile&)>& adjust = {}) {
        HexTile tile = HexTile::generateWildTile(c);
        tile.ownership = owner ? TileOwnership::owned(*owner) : TileOwnership::wild();
        tile.hx = hx;
        if (adjust) adjust(tile);
        world.setTile(tile);
    }
    void rival(const std::string& id, const std::string& color, DiplomaticRelation relation) {
        world.registerPlayer(player(id, color));
        world.setDiplomaticRelation(relation, local, id);
    }

    void observePublishedChanges(std::function<void()>) override {}
    LocationCoordinate2D anchorCoordinate() const override { return anchor; }
    std::int64_t cameraRecenterTrigger() const override { return 0; }
    LocationCoordinate2D cameraTargetCoordinate() const override { return anchor; }
    std::int64_t cameraResetNorthTrigger() const override { return 0; }
    std::int64_t cameraPitchToggleTrigger() const override { return 0; }
    double preferredCameraPitch() const override { return 32; }
    bool cameraPreserveZoomOnRecenter() const override { return false; }
    void setCameraPreserveZoomOnRecenter(bool) override {}
    MapAppearance mapAppearance() const override { return MapAppearance::inherited; }
    double cameraHUDHeading() const override { return 0; }
    void setCameraHUDHeading(double) override {}
    bool cameraHUDIs3DPitched() const override { return false; }
    void setCameraHUDIs3DPitched(bool) override {}
    void unlockStrideCamera() override {}
    std::optional<HexCoordinate> selectedCoordinate() const override { return selected; }
    std::optional<HexCoordinate> activeRangedTargetingSource() const override {
        return ranged ? std::optional(ranged->source) : std::nullopt;
    }
    std::optional<HexCoordinate> activeDragSourceHex() const override { return dragSource; }
    bool isPlacingHomeBase() const override { return placing; }
    std::int64_t stateVersion() const override { return version; }
    bool isLocalPlayerStrideWalking() const override { return stride.has_value(); }
    HexCoordinate localHomeBaseCoordinate() const override { return candidate; }
    HexTile tileAt(const HexCoordinate& c) override { return world.tile(c); }
    const TileStore::Map& boardTiles() const override { return world.tiles(); }
    std::optional<CombatResolution> lastCombatResolution() const override { return std::nullopt; }

    std::vector<HexTile> visibleTiles() const override {
        std::vector<HexTile> out;
        if (visible) {
            for (const auto& c : *visible)
                if (const auto found = world.tiles().find(c); found != world.tiles().end()) out.push_back(found->second);
            return out;
        }
        for (const auto& [c, tile] : world.tiles()) out.push_back(tile);
        std::sort(out.begin(), out.end(), [](const HexTile& a, const HexTile& b) { return a.coordinate < b.coordinate; });
        return out;
    }
    bool showsResourceIconsOnMap() const override { return resourceIcons; }
    HexCoordinate candidateHomeBaseHex() const override { return candidate; }
    std::optional<HexCoordinate> selectedAttackSource() const override { return attackSource; }
    std::optional<HexCoordinate> activeDragTargetHex() const override { return dragTarget; }
    QPointF activeDragCurrentPoint() const override { return dragPoint; }
    std::string localFactionColorHex() const override { return factionColor; }
    std::string localAvatarColorHex() const override { return avatarColor; }
    std::optional<StrideSession> localActiveStride() const override { return stride; }
    std::int64_t localReserveHX() const override { return reserve; }
    std::optional<RangedTargetingSession> activeRangedTargeting() const override { return ranged; }
    std::optional<HexCoordinate> activeAttackSourceForSelectedTarget() const override { return activeAttackSource; }
    std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate& source) const override {
        const auto found = rangedSpecs.find(source);
        return found == rangedSpecs.end() ? std::nullopt : std::optional(found->second);
    }
    WorldReads& worldReads() override { return reads; }
    HexInteractionStateMachine& interactionStateMachine() override { return machine; }
    MapAnimationSeam& animationEngine() override { return animation; }
    StrideLocationManager* locationManager() override { return location; }
};

// The home base on (0, 0) and a structure of each kind on the hexes around it.
inline void placeStructures(HexTile& t) {
    const HexCoordinate& c = t.coordinate;
    t.isHomeBase = c == HexCoordinate{0, 0};
    if (c == HexCoordinate{1, 0}) t.improvement = RegionalImprovement::market;
    if (c == HexCoordinate{0, 1}) t.improvement = RegionalImprovement::spring;
    if (c == HexCoordinate{-1, 1}) t.improvement = RegionalImprovement::siphon;
    if (c == HexCoordinate{-1, 0}) t.improvement = RegionalImprovement::beam;
    if (c == HexCoordinate{0, -1}) t.improvement = RegionalImprovement::artillery;
}

// A board of `columns` × `rows` hexes around (0, 0) in blocks: the local player's territory in the middle
// (about 30 %), two rival factions (a neutral one and a hostile one, about 20 % together) and wild ground.
// HX as a grown territory holds it: six tiles in ten 1 to 3, three 4 to 6, one 7 to 12; `tall` gives every
// owned tile 8 to 12 instead. Deterministic.
inline void fillMixedBoard(BoardHost& host, int columns, int rows, bool tall = false) {
    host.rival("rival-neutral", "#F97316", DiplomaticRelation::neutral);
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Offset rows so that the block is a rectangle on screen.
            const std::int64_t r = row - rows / 2;
            const std::int64_t q = column - columns / 2 - (r - (r & 1)) / 2;
            const double u = double(column) / columns, v = double(row) / rows;
            std::optional<std::string> owner;
            if (u > 0.3 && u < 0.72 && v > 0.15 && v < 0.85)
                owner = local;
            else if (u < 0.22 && v < 0.55)
                owner = "rival-neutral";
            else if (u > 0.82 && v > 0.5)
                owner = "rival-hostile";
            const int pick = (column * 7 + row * 13 + column * row) % 10;
            const std::int64_t spread = pick < 6 ? 1 + pick % 3 : pick < 9 ? 4 + pick % 3 : 7 + (column + row) % 6;
            const std::int64_t hx = !owner ? 0 : tall ? 8 + (column + 2 * row) % 5 : spread;
            host.put({q, r}, owner, hx);
        }
}

}  // namespace tessavo::board_test
