/*
 * Defines the trade offer as a plain value with a status, and declares its JSON conversion.
 * Nothing here restricts how the status changes; that is left to the code that holds the offer.
 */
#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

enum class TileTradeOfferStatus { pending, accepted, declined, cancelled };

// These strings are the status text in JSON, so changing one would stop offers already stored with
// it from being recognised.
template <>
struct EnumTraits<TileTradeOfferStatus> {
    static constexpr std::array<std::pair<TileTradeOfferStatus, std::string_view>, 4> cases{{
        {TileTradeOfferStatus::pending, "pending"},
        {TileTradeOfferStatus::accepted, "accepted"},
        {TileTradeOfferStatus::declined, "declined"},
        {TileTradeOfferStatus::cancelled, "cancelled"},
    }};
};
TESSAVO_RAW_ENUM_JSON(TileTradeOfferStatus)

// A proposal to hand over a border tile (optionally for one of the recipient's tiles) plus resources.
struct TileTradeOffer {
    std::string id;
    std::string proposerID;
    std::string recipientID;
    HexCoordinate offeredCoordinate;
    // Absent for a one-way transfer.
    std::optional<HexCoordinate> requestedCoordinate;
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    TileTradeOfferStatus status = TileTradeOfferStatus::pending;
    Date createdAt;

    // Compares each member, status and creation time included, so an accepted offer differs from
    // its pending copy. Compare the ids to find the same offer again.
    bool operator==(const TileTradeOffer&) const = default;
};

void to_json(Json& j, const TileTradeOffer& offer);
void from_json(const ParsedJson& j, TileTradeOffer& offer);

} // namespace tessavo
