#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "ViewModels/ChangeSettling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavo {

class Scheduler;

// What the main screen reads and asks beyond the sync status, diplomacy, selection, privacy and camera parts.
class MainScreenSource {
public:
    virtual ~MainScreenSource() = default;

    virtual Scheduler& scheduler() const = 0;
    virtual bool isShowingDisplayNamePrompt() const = 0;
    virtual const LocationCoordinate2D& anchorCoordinate() const = 0;
    virtual std::int64_t onlinePlayersCount() const = 0;
    // Whether the local player owns the tile at `at` (a tile never generated: no).
    virtual bool isOwnedByLocalPlayer(const HexCoordinate& at) const = 0;
    // The player's display name, none for a player the engine does not know.
    virtual std::optional<std::string> playerDisplayName(const std::string& playerID) const = 0;

    virtual void retryServerConnection() = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followMainScreen(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
