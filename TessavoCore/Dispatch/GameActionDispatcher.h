#pragma once

#include "Dispatch/GamePresentationEvent.h"
#include "Dispatch/RegionShardEvent.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// The command layer between the application and the world engine.
class GameActionDispatcher {
public:
    // ---- Remote events (GameActionDispatcherRemote.cpp) ----
    // What another player's command, a server tick or a sync notice should animate here, or nothing.
    // Reads the record alone; never fails.
    static std::optional<GamePresentationEvent> translateRemoteEvent(const RegionShardEvent& event);

private:
    // ---- Remote events ----
    using Payload = std::map<std::string, std::string>;

    static std::optional<std::int64_t> parseInt(const std::optional<std::string>& text);
    static std::optional<bool> parseBool(const std::optional<std::string>& text);
    static std::optional<HexCoordinate> parseCoordinate(const std::string& qKey, const std::string& rKey,
                                                        const Payload& payload);
    static std::vector<HexCoordinate> parseCoordinateList(const std::optional<std::string>& text);
    static std::string resolvePlayerID(const Payload& payload);
    static ResourceBundle parseResourceBundle(const Payload& payload);
};

} // namespace tessavo
