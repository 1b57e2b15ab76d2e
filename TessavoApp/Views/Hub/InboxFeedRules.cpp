#include "Views/Hub/InboxFeedRules.h"

#include "Models/RegionalImprovement.h"
#include "Models/ResourceType.h"
#include "Models/TerrainBiome.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessavo::inboxfeed {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

std::string hxLine(const HexTile& tile) { return tileLabel(tile) + " · ⬡" + number(tile.hx); }

std::string biomeAndHX(const HexTile& tile) { return std::string(shortName(tile.biome)) + " ⬡" + number(tile.hx); }

} // namespace

bool matches(InboxFeedFilter filter, const InboxItem& item) {
    switch (filter) {
    case InboxFeedFilter::all: return true;
    case InboxFeedFilter::alerts: return item.category == InboxCategory::alert;
    case InboxFeedFilter::diplomacyAndTrade:
        return item.category == InboxCategory::diplomacy || item.category == InboxCategory::trade;
    case InboxFeedFilter::turns: return item.category == InboxCategory::turnSummary;
    }
    return false;
}

std::vector<InboxFeedFilter> visibleFilters(const std::vector<InboxItem>& items) {
    std::vector<InboxFeedFilter> filters{InboxFeedFilter::all, InboxFeedFilter::alerts,
                                         InboxFeedFilter::diplomacyAndTrade};
    if (std::any_of(items.begin(), items.end(),
                    [](const InboxItem& item) { return item.category == InboxCategory::turnSummary; }))
        filters.push_back(InboxFeedFilter::turns);
    return filters;
}

std::int64_t countForFilter(InboxFeedFilter filter, const std::vector<InboxItem>& items) {
    return std::count_if(items.begin(), items.end(),
                         [filter](const InboxItem& item) { return !item.isRead && matches(filter, item); });
}

std::string headerText(std::int64_t unreadCount, std::int64_t filteredCount) {
    if (unreadCount >= 1) return number(unreadCount) + " Unread";
    return number(filteredCount) + " Notifications";
}

std::string categoryBadgeText(InboxCategory category) {
    std::string text = displayName(category);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string flyToHexText(const HexCoordinate& at) {
    return "Fly to Hex 📍 (" + number(at.q) + ", " + number(at.r) + ")";
}

std::vector<std::pair<std::string, std::int64_t>> resourceRowEntries(const ResourceBundle& bundle) {
    std::vector<std::pair<std::string, std::int64_t>> entries;
    for (const auto type : allCases<ResourceType>()) {
        const std::int64_t amount = bundle[type];
        if (amount >= 1) entries.emplace_back(std::string(emoji(type)), amount);
    }
    return entries;
}

CombatCardTexts combatCardTexts(std::int64_t attackScore, std::int64_t defenseScore, bool attackerWon,
                                const ResourceBundle& captured) {
    CombatCardTexts texts;
    texts.attackText = "⚔️ " + number(attackScore);
    texts.defenseText = "🛡️ " + number(defenseScore);
    texts.outcomeText = attackerWon ? "VICTORY 🏆" : "DEFENDED 🛡️";
    texts.outcomeTint = attackerWon ? "strideEmerald" : "electricCyanText";
    texts.showsLoot = !captured.isEmpty();
    return texts;
}

TurnSummaryTexts turnSummaryTexts(std::int64_t turnsPassed, std::int64_t reserveHXGained,
                                  std::int64_t affectedTilesCount) {
    return {"⏳ " + number(turnsPassed) + (turnsPassed == 1 ? " Turn" : " Turns"),
            "⚡️ +" + number(reserveHXGained) + " HX", "⬡ " + number(affectedTilesCount) + " Hexes"};
}

std::string expirationText(Date expiresAt, Date now) {
    const double remaining = expiresAt.timeIntervalSince(now);
    if (!(remaining > 0)) return "Expired";
    const auto hours = static_cast<std::int64_t>(remaining / 3600);
    const auto minutes = static_cast<std::int64_t>(std::fmod(remaining, 3600) / 60);
    if (hours >= 1) return "Expires in " + number(hours) + "h " + number(minutes) + "m";
    return "Expires in " + number(minutes) + "m";
}

std::string exchangeText(const ResourceBundle& offered, const ResourceBundle& requested) {
    if (offered.isEmpty() && requested.isEmpty()) return "Caravan Trade Route (+1 HX/m)";
    return offered.summaryText() + " ⇄ " + requested.summaryText();
}

TradeCardState tradeCardState(const InboxPayload::TradeProposal& trade, const std::optional<InboxOfferAnswer>& answer,
                              const ResourceBundle& ownResources, Date now) {
    TradeCardState state;
    state.expired = now >= trade.expiresAt;
    state.affordable = trade.requested.isEmpty() || ownResources.canAfford(trade.requested);
    state.expirySymbol = state.expired ? "exclamationmark.circle.fill" : "clock.fill";
    state.expiryText = state.expired ? "Offer Expired" : expirationText(trade.expiresAt, now);
    if (!state.affordable && !state.expired) state.needText = "⚠️ Need " + trade.requested.summaryText();
    state.acceptEnabled = state.affordable && !state.expired;
    state.counterEnabled = !state.expired;
    state.declineEnabled = true;
    if (answer == InboxOfferAnswer::accepted) {
        state.answerText = "✅ Accepted";
        state.needText.reset();
        state.acceptEnabled = state.counterEnabled = state.declineEnabled = false;
    } else if (answer == InboxOfferAnswer::countered) {
        state.answerText = "🤝 Counter-offer sent · awaiting reply";
        state.needText.reset();
        state.acceptEnabled = false;
    }
    return state;
}

PactCardState pactCardState(const std::optional<InboxOfferAnswer>& answer) {
    PactCardState state;
    if (answer) {
        state.answerText = "✅ Pact signed";
        state.signEnabled = state.declineEnabled = false;
    }
    return state;
}

std::string tileLabel(const HexTile& tile) {
    if (tile.improvement) return std::string(rawValue(*tile.improvement));
    return std::string(shortName(tile.biome));
}

TileTradeCardState tileTradeCardState(const TileTradeOffer& offer, TileTradeOfferStatus liveStatus,
                                      const HexTile& offeredTile, const std::optional<HexTile>& requestedTile,
                                      const ResourceBundle& ownResources,
                                      const std::optional<InboxOfferAnswer>& answer) {
    TileTradeCardState state;
    const bool isSwap = offer.requestedCoordinate.has_value() && requestedTile.has_value();
    state.symbol = isSwap ? "arrow.left.arrow.right.square.fill" : "hexagon.fill";
    state.badge = isSwap ? "Tile Swap" : "Tile Gift";
    state.title = isSwap ? biomeAndHX(offeredTile) + " ⇄ " + biomeAndHX(*requestedTile)
                         : "Receive " + biomeAndHX(offeredTile);
    state.receiveLine = hxLine(offeredTile);
    state.receiveCoordinate = offer.offeredCoordinate.description();
    if (!offer.offeredResources.isEmpty()) state.receiveResources = "+ " + offer.offeredResources.summaryText();
    state.showsTransferPanel = isSwap || !offer.requestedResources.isEmpty();
    if (isSwap) {
        state.transferLine = hxLine(*requestedTile);
        state.transferCoordinate = offer.requestedCoordinate->description();
    }
    if (!offer.requestedResources.isEmpty()) state.transferResources = offer.requestedResources.summaryText();
    // An offer the player already answered is settled here, whatever copy of it the engine still holds.
    state.showsActions = liveStatus == TileTradeOfferStatus::pending && !answer;
    state.acceptEnabled = state.showsActions && ownResources.canAfford(offer.requestedResources);
    return state;
}

} // namespace tessavo::inboxfeed
