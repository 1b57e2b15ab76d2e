/*
 * Writes a trade offer to a JSON object and reads it back under the same keys, so a key renamed in
 * one function must be renamed in the other. Each field is required on reading except
 * requestedCoordinate, which is optional in both directions.
 */
#include "Models/TileTradeOffer.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void to_json(Json& j, const TileTradeOffer& o) {
    j = Json::object();
    keyed::put(j, "id", o.id);
    keyed::put(j, "proposerID", o.proposerID);
    keyed::put(j, "recipientID", o.recipientID);
    keyed::put(j, "offeredCoordinate", o.offeredCoordinate);
    keyed::putOptional(j, "requestedCoordinate", o.requestedCoordinate);
    keyed::put(j, "offeredResources", o.offeredResources);
    keyed::put(j, "requestedResources", o.requestedResources);
    keyed::put(j, "status", o.status);
    keyed::put(j, "createdAt", o.createdAt);
}

void from_json(const ParsedJson& j, TileTradeOffer& o) {
    o.id = keyed::required<std::string>(j, "id");
    o.proposerID = keyed::required<std::string>(j, "proposerID");
    o.recipientID = keyed::required<std::string>(j, "recipientID");
    o.offeredCoordinate = keyed::required<HexCoordinate>(j, "offeredCoordinate");
    // An empty optional here is a meaningful value, not a decoding gap: it marks a one-way
    // transfer, so no default coordinate may be put in its place.
    o.requestedCoordinate = keyed::optional<HexCoordinate>(j, "requestedCoordinate");
    o.offeredResources = keyed::required<ResourceBundle>(j, "offeredResources");
    o.requestedResources = keyed::required<ResourceBundle>(j, "requestedResources");
    o.status = keyed::required<TileTradeOfferStatus>(j, "status");
    o.createdAt = keyed::required<Date>(j, "createdAt");
}

} // namespace tessavo
