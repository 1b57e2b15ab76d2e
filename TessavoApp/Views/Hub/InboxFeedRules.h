#pragma once

// The inbox feed's rules that decide a text, a count or an enabled state, as plain functions over plain
// values, so that each is reachable by a unit test without a window. Colours are palette token names
// ("strideEmerald") or hex texts ("#E63946").

#include "Foundation/Date.h"
#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/InboxItem.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// The feed's filter pills; the raw value is the pill's title.
enum class InboxFeedFilter { all, alerts, diplomacyAndTrade, turns };

template <>
struct EnumTraits<InboxFeedFilter> {
    static constexpr std::array<std::pair<InboxFeedFilter, std::string_view>, 4> cases{{
        {InboxFeedFilter::all, "All"},
        {InboxFeedFilter::alerts, "Alerts ⚔️"},
        {InboxFeedFilter::diplomacyAndTrade, "Diplomacy & Trade ⚖️"},
        {InboxFeedFilter::turns, "Turns ⏳"},
    }};
};

namespace inboxfeed {

bool matches(InboxFeedFilter filter, const InboxItem& item);
// All, Alerts and Diplomacy & Trade always; Turns while any item, read or not, is a turn summary.
std::vector<InboxFeedFilter> visibleFilters(const std::vector<InboxItem>& items);
// The unread items the filter matches.
std::int64_t countForFilter(InboxFeedFilter filter, const std::vector<InboxItem>& items);
// "<unread> Unread" while anything in the inbox is unread, else "<shown> Notifications".
std::string headerText(std::int64_t unreadCount, std::int64_t filteredCount);
// The category's name in capitals ("ALERTS").
std::string categoryBadgeText(InboxCategory category);
// "Fly to Hex 📍 (q, r)".
std::string flyToHexText(const HexCoordinate& at);

// ---- Payload cards ----

// The entries of a resource row: each type with at least 1, in the order wood, water, stone.
std::vector<std::pair<std::string, std::int64_t>> resourceRowEntries(const ResourceBundle& bundle);

struct CombatCardTexts {
    std::string attackText;   // "⚔️ 7"
    std::string defenseText;  // "🛡️ 4"
    std::string outcomeText;
    std::string outcomeTint;
    bool showsLoot = false;
};
CombatCardTexts combatCardTexts(std::int64_t attackScore, std::int64_t defenseScore, bool attackerWon,
                                const ResourceBundle& captured);

struct TurnSummaryTexts {
    std::string processed;  // "⏳ 1 Turn", "⏳ 3 Turns"
    std::string reserve;    // "⚡️ +12 HX"
    std::string harvested;  // "⬡ 4 Hexes"
};
TurnSummaryTexts turnSummaryTexts(std::int64_t turnsPassed, std::int64_t reserveHXGained,
                                  std::int64_t affectedTilesCount);

// "Expired" at or past the expiry; else "Expires in <h>h <m>m", or "Expires in <m>m" under an hour.
std::string expirationText(Date expiresAt, Date now);
// "Caravan Trade Route (+1 HX/m)" when both bundles are empty, else "<offered> ⇄ <requested>".
std::string exchangeText(const ResourceBundle& offered, const ResourceBundle& requested);

struct TradeCardState {
    bool expired = false;
    bool affordable = false;
    std::string expirySymbol;
    std::string expiryText;
    // "⚠️ Need <request>" while neither affordable nor expired.
    std::optional<std::string> needText;
    // Shown instead of a pending offer's state once the player answered it.
    std::optional<std::string> answerText;
    bool acceptEnabled = false;
    bool counterEnabled = false;
    bool declineEnabled = false;
    bool operator==(const TradeCardState&) const = default;
};
// An accepted offer is settled (nothing more can be done with it); a countered one is the player's own
// proposal now, so the player cannot accept it, but may counter again or withdraw it.
TradeCardState tradeCardState(const InboxPayload::TradeProposal& trade, const std::optional<InboxOfferAnswer>& answer,
                              const ResourceBundle& ownResources, Date now);

struct PactCardState {
    std::optional<std::string> answerText;
    bool signEnabled = true;
    bool declineEnabled = true;
};
PactCardState pactCardState(const std::optional<InboxOfferAnswer>& answer);

// The structure's name on a tile that carries one, else the biome's short name.
std::string tileLabel(const HexTile& tile);

struct TileTradeCardState {
    std::string symbol;
    std::string title;
    std::string badge;
    std::string receiveLine;        // "Forest · ⬡12"
    std::string receiveCoordinate;  // "Hex(4, -7)"
    std::optional<std::string> receiveResources;  // "+ 🪵2"
    bool showsTransferPanel = false;
    std::optional<std::string> transferLine;
    std::optional<std::string> transferCoordinate;
    std::optional<std::string> transferResources;
    bool showsActions = false;
    bool acceptEnabled = false;
    bool operator==(const TileTradeCardState&) const = default;
};
// `liveStatus` is the engine's copy of the offer's status (else the payload's); `requestedTile` the tile at
// the requested hex, when the offer asks for one.
TileTradeCardState tileTradeCardState(const TileTradeOffer& offer, TileTradeOfferStatus liveStatus,
                                      const HexTile& offeredTile, const std::optional<HexTile>& requestedTile,
                                      const ResourceBundle& ownResources,
                                      const std::optional<InboxOfferAnswer>& answer);

} // namespace inboxfeed

} // namespace tessavo
