#pragma once

// The inbound side of the boundary: rows read from the backend (canonical global grid, remote identities) become
// the engine's records (local grid, "player-local" for this device's player). Pure: the pull passes the frame
// and the local facts it reads at that moment.

#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Foundation/Date.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

struct RowTranslationContext {
    // "player-" followed by the device identity.
    std::string remotePlayerID;
    // The anchor of the local grid.
    LocationCoordinate2D anchor;
    // The faction colour saved on this device, if any; it wins over the colour of the player's own row.
    std::optional<std::string> savedFactionColorHex;
    // The local player's current faction colour, against which other players' colours are compared.
    std::string localFactionColorHex;
    // Stands in for a missing offer time.
    Date now;
};

// The remote identity becomes "player-local"; every other id stays.
std::string localPlayerIdentity(const std::string& id, const std::string& remotePlayerID);
// A canonical (q, r) on the local grid.
HexCoordinate localCoordinate(std::int64_t q, std::int64_t r, const LocationCoordinate2D& anchor);

struct TranslatedPlayers {
    std::vector<PlayerState> players;
    // A later row of the same player replaces an earlier one.
    std::map<std::string, ResourceBundle> resources;
};
TranslatedPlayers translatePlayers(const std::vector<SupabasePlayerRow>& rows, const RowTranslationContext& context);

// One tile on the local grid. A row without natural resources gets the deterministic wild resources of its
// canonical coordinate, so that every device shows the same ones.
HexTile localTile(const SupabaseHexTileRow& row, const RowTranslationContext& context);
std::vector<HexTile> localTiles(const std::vector<SupabaseHexTileRow>& rows, const RowTranslationContext& context);

struct TranslatedRelations {
    // The local player's relations by the other faction.
    std::map<std::string, DiplomaticRelation> local;
    // Every pair of the rows, by GameWorldEngine::relationPairKey.
    std::map<std::string, DiplomaticRelation> pairwise;
};
// `recentChanges`: relations this device changed less than 30 seconds ago (kept where the server has no row);
// `unacknowledgedChanges`: the engine's relation with each faction of a diplomacy command still waiting for its
// answer (wins over the server).
TranslatedRelations translateRelations(const std::vector<SupabaseDiplomaticRelationRow>& rows,
                                       const RowTranslationContext& context,
                                       const std::map<std::string, DiplomaticRelation>& recentChanges,
                                       const std::map<std::string, DiplomaticRelation>& unacknowledgedChanges);

// Only the routes and offers the local player takes part in.
std::vector<TradeRoute> translateTradeRoutes(const std::vector<SupabaseTradeRouteRow>& rows,
                                             const RowTranslationContext& context);
std::vector<AlliedTroopLoan> translateAlliedTroopLoans(const std::vector<SupabaseAlliedTroopLoanRow>& rows,
                                                       const RowTranslationContext& context);
std::vector<TileTradeOffer> translateTileTradeOffers(const std::vector<SupabaseTileTradeOfferRow>& rows,
                                                     const RowTranslationContext& context);

} // namespace tessavo
