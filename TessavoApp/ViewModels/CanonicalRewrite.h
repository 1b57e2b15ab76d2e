#pragma once

// The outbound side of the boundary between the device and the backend. The engine works on the local grid
// (anchored at the view model's anchor) and calls the player "player-local"; the backend keeps every hex on the
// canonical global grid and every player under its remote identity. Everything the device writes or sends goes
// through these functions. Pure: the caller passes the frame it reads at that moment.

#include "Backend/SupabaseHexTileRow.h"
#include "Engine/GameAction.h"
#include "Foundation/Date.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// Where the local frame sits: the anchor of the local grid and the backend's name of the local player.
struct CanonicalFrame {
    LocationCoordinate2D anchor;
    std::string remotePlayerID;
};

// The hex of the canonical global grid that holds the centre of a local hex (each hex in the quarter-degree band
// of its own centre).
HexCoordinate canonicalCoordinate(const HexCoordinate& local, const LocationCoordinate2D& anchor);

// The local player's id becomes the remote identity; every other id is written as it is.
std::string remotePlayerIdentity(const std::string& id, const std::string& remotePlayerID);

// A command's target and source on the local grid. `underfootHex` is the hex of the last location fix, the
// target of claimUnderfootTile (none without a fix).
std::optional<HexCoordinate> actionTargetCoordinate(const GameAction& action,
                                                    const std::optional<HexCoordinate>& underfootHex);
std::optional<HexCoordinate> actionSourceCoordinate(const GameAction& action);

// The faction a war, pact, pact-break or coalition command is aimed at; none for every other command.
std::optional<std::string> diplomacyTargetFaction(const GameAction& action);

// The command as the backend takes it: every coordinate on the canonical grid and every player id field that
// names the local player ("playerID", a faction, a recipient) under the remote identity. Record ids (routes,
// loans, offers), amounts and flags keep their values; the two turn cases carry nothing and come back as they are.
GameAction canonicalizeAction(const GameAction& action, const CanonicalFrame& frame);

// The backend row of a local tile, stamped `now`. The owner and a trap's armer are written in remote form.
SupabaseHexTileRow canonicalRow(const HexTile& tile, const CanonicalFrame& frame, Date now);

// The arguments of SupabaseGameServiceClient::upsertPlayer, in its order.
struct PlayerRowValues {
    std::string id;
    std::string username;
    std::optional<std::string> gameCenterId;
    std::string factionName;
    std::string colorHex;
    std::int64_t reserveHX = 0;
    std::optional<ResourceBundle> resources;
    std::optional<HexCoordinate> homeCoordinate;
    bool isPrivacySafe = false;
    bool clearHomeCoordinate = false;
    std::optional<std::int64_t> diplomacyKarma;

    bool operator==(const PlayerRowValues&) const = default;
};

// What the player row values are read from, at the moment a write is decided.
struct PlayerRowInputs {
    std::string remotePlayerID;
    std::string remoteDisplayName;
    std::optional<std::string> gameCenterID;
    PlayerState localPlayer;
    ResourceBundle resources;
    bool isPlacingHomeBase = false;
    LocationCoordinate2D anchor;
};

// The turn sync and the player sync: the local player's own name as faction name, no home while placing.
PlayerRowValues standardPlayerRowValues(const PlayerRowInputs& inputs);
// The placed home base: the remote display name as faction name, the home always, no karma.
PlayerRowValues homeBasePlayerRowValues(const PlayerRowInputs& inputs);
// After an acknowledged command: the standard values without karma.
PlayerRowValues commandPlayerRowValues(const PlayerRowInputs& inputs);

} // namespace tessavo
