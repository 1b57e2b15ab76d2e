#pragma once

#include "Dispatch/GamePresentationEvent.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavo {

class DioramaAnimationEngine;
class Scheduler;

// What the view model asks of the diorama's animations: one call per presentation event, the baseline the
// board diff starts from, and the two placement effects. The map draws what the animations hold.
class DioramaAnimator {
public:
    using TileMap = std::unordered_map<HexCoordinate, HexTile>;

    virtual ~DioramaAnimator() = default;

    // The id the animations treat as the local player.
    virtual void setLocalPlayerID(const std::string& playerID) = 0;
    // `currentTiles` is the board after the event, or null when the event does not involve this player.
    virtual void applyPresentationEvent(const GamePresentationEvent& event, const std::string& localPlayerID,
                                        const std::optional<std::string>& remotePlayerID,
                                        const HexCoordinate& homeBaseCoordinate, const TileMap* currentTiles) = 0;
    // Adopts the tiles without animating them.
    virtual void resetBaseline(const TileMap& tiles) = 0;
    virtual void triggerStructureBuild(const HexCoordinate& at) = 0;
    virtual void triggerFloatingYield(const HexCoordinate& at, const std::string& text, const std::string& colorHex) = 0;
    // The animations the map draws, when there are any.
    virtual DioramaAnimationEngine* animationEngine() { return nullptr; }
};

// The diorama's animation engine, created without its ambient loop (the map starts it when it shows).
class EngineDioramaAnimator final : public DioramaAnimator {
public:
    explicit EngineDioramaAnimator(std::shared_ptr<Scheduler> scheduler);
    ~EngineDioramaAnimator() override;

    void setLocalPlayerID(const std::string& playerID) override;
    void applyPresentationEvent(const GamePresentationEvent& event, const std::string& localPlayerID,
                                const std::optional<std::string>& remotePlayerID,
                                const HexCoordinate& homeBaseCoordinate, const TileMap* currentTiles) override;
    void resetBaseline(const TileMap& tiles) override;
    void triggerStructureBuild(const HexCoordinate& at) override;
    void triggerFloatingYield(const HexCoordinate& at, const std::string& text, const std::string& colorHex) override;
    DioramaAnimationEngine* animationEngine() override { return engine_.get(); }

private:
    std::unique_ptr<DioramaAnimationEngine> engine_;
};

// Animates nothing: a program or test without a diorama.
class InertDioramaAnimator final : public DioramaAnimator {
public:
    void setLocalPlayerID(const std::string&) override {}
    void applyPresentationEvent(const GamePresentationEvent&, const std::string&, const std::optional<std::string>&,
                                const HexCoordinate&, const TileMap*) override {}
    void resetBaseline(const TileMap&) override {}
    void triggerStructureBuild(const HexCoordinate&) override {}
    void triggerFloatingYield(const HexCoordinate&, const std::string&, const std::string&) override {}
};

// Keeps every call, for tests.
class RecordingDioramaAnimator final : public DioramaAnimator {
public:
    struct AppliedEvent {
        GamePresentationEvent event;
        std::string localPlayerID;
        std::optional<std::string> remotePlayerID;
        HexCoordinate homeBaseCoordinate;
        bool hadCurrentTiles = false;
    };

    void setLocalPlayerID(const std::string& playerID) override { localPlayerID = playerID; }
    void applyPresentationEvent(const GamePresentationEvent& event, const std::string& local,
                                const std::optional<std::string>& remote, const HexCoordinate& homeBase,
                                const TileMap* currentTiles) override {
        appliedEvents.push_back({event, local, remote, homeBase, currentTiles != nullptr});
    }
    void resetBaseline(const TileMap& tiles) override { baselineResets.push_back(tiles.size()); }
    void triggerStructureBuild(const HexCoordinate& at) override { structureBuilds.push_back(at); }
    void triggerFloatingYield(const HexCoordinate& at, const std::string& text, const std::string&) override {
        floatingYields.emplace_back(at, text);
    }

    std::string localPlayerID;
    std::vector<AppliedEvent> appliedEvents;
    // The number of tiles of each baseline adopted.
    std::vector<std::size_t> baselineResets;
    std::vector<HexCoordinate> structureBuilds;
    std::vector<std::pair<HexCoordinate, std::string>> floatingYields;
};

} // namespace tessavo
