// Reading and clearing the inbox, and the player's answers to the offers it holds.

#include "ViewModels/GameViewModel.h"

#include "Engine/GameEngineError.h"
#include "Foundation/Random.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

namespace {

constexpr double counterOfferLifetimeSeconds = 86400;

std::optional<UUID> parseID(const QString& text) { return UUID::parse(text.toStdString()); }

} // namespace

// ---- Reading and clearing -------------------------------------------------------------------------------------

void GameViewModel::markInboxItemAsRead(const UUID& id) {
    const auto item = std::find_if(inboxItems_.begin(), inboxItems_.end(), [&](const auto& it) { return it.id == id; });
    if (item == inboxItems_.end()) return;
    item->isRead = true;
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    bumpStateVersion();
}

void GameViewModel::markAllInboxItemsAsRead() {
    for (auto& item : inboxItems_) item.isRead = true;
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    bumpStateVersion();
    playLightHaptic();
}

void GameViewModel::removeInboxItem(const UUID& id) {
    std::erase_if(inboxItems_, [&](const InboxItem& item) { return item.id == id; });
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    bumpStateVersion();
}

void GameViewModel::clearReadInboxItems() {
    std::erase_if(inboxItems_, [](const InboxItem& item) { return item.isRead; });
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    bumpStateVersion();
    playLightHaptic();
}

void GameViewModel::clearAllInboxItems() {
    inboxItems_.clear();
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    bumpStateVersion();
    playLightHaptic();
}

// ---- Answers --------------------------------------------------------------------------------------------------

void GameViewModel::acceptTradeOffer(const InboxItem& given) {
    // The inbox's own copy decides: it knows whether the offer was answered already.
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == given.id; });
    if (stored == inboxItems_.end() || stored->answer || !stored->payload) return;
    const InboxItem item = *stored;
    const auto markAnswered = [this, &item] {
        for (auto& it : inboxItems_)
            if (it.id == item.id) it.answer = InboxOfferAnswer::accepted;
        markInboxItemAsRead(item.id);
    };

    if (std::holds_alternative<InboxPayload::Combat>(*item.payload) ||
        std::holds_alternative<InboxPayload::OfflineTurnSummary>(*item.payload)) {
        markInboxItemAsRead(item.id);
        return;
    }
    if (const auto* tileTrade = std::get_if<InboxPayload::TileTradeProposal>(&*item.payload)) {
        try {
            respondTileTrade(tileTrade->offer.id, true);
        } catch (const GameEngineError& refusal) {
            setErrorBanner(refusal.description());
            return;
        }
        markAnswered();
        return;
    }
    if (const auto* pact = std::get_if<InboxPayload::PactProposal>(&*item.payload)) {
        try {
            engine_->proposePact(pact->senderFaction, localID);
        } catch (const GameEngineError& refusal) {
            setErrorBanner(refusal.description());
            return;
        }
        onWorldChanged(WorldChange::everything());
        markAnswered();
        setStatusBanner("Pact signed with " + pact->senderFaction + "! 🕊️");
        playTreatyFeedback();
        saveWorldSnapshot();
        bumpStateVersion();
        return;
    }
    const auto& trade = std::get<InboxPayload::TradeProposal>(*item.payload);
    if (now() >= trade.expiresAt) {
        setErrorBanner("Trade offer from " + trade.senderFaction + " has expired.");
        return;
    }
    try {
        engine_->executeResourceBundleTrade(trade.requested, trade.offered, trade.senderFaction, localID);
    } catch (const GameEngineError& refusal) {
        setErrorBanner(refusal.description());
        return;
    }
    auto relations = engine_->diplomaticRelations();
    if (const auto relation = relations.find(trade.senderFaction);
        relation != relations.end() && relation->second == DiplomaticRelation::neutral) {
        relation->second = DiplomaticRelation::tradePartner;
        engine_->setDiplomaticRelations(std::move(relations));
    }
    if (!trade.routeID.empty()) {
        const auto& routes = engine_->tradeRoutes();
        const bool known = std::any_of(routes.begin(), routes.end(),
                                       [&](const TradeRoute& route) { return route.id == trade.routeID; });
        const auto ownTiles = engine_->ownedTiles(localID);
        std::optional<HexCoordinate> partnerTile;
        for (const auto& [coordinate, tile] : engine_->tiles()) {
            if (tile.ownership.ownerID() == std::optional<std::string>(trade.senderFaction)) {
                partnerTile = coordinate;
                break;
            }
        }
        if (!known && !ownTiles.empty() && partnerTile) {
            auto updated = routes;
            updated.emplace_back(trade.routeID, localID, trade.senderFaction, ownTiles.front().coordinate,
                                 *partnerTile, 0, 1, 1, ResourceBundle::zero(), ResourceBundle::zero(),
                                 TradeRouteStatus::active, 0, 0);
            engine_->setTradeRoutes(std::move(updated));
        }
    }
    onWorldChanged(WorldChange::everything());
    markAnswered();
    setStatusBanner("Trade accepted! Received " + trade.offered.summaryText() + " from " + trade.senderFaction +
                    ".");
    playTradeFeedback();
    saveWorldSnapshot();
    bumpStateVersion();
}

void GameViewModel::declineTradeOffer(const InboxItem& item) {
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == item.id; });
    // An accepted offer is settled; declining it afterwards would only lose the record.
    if (stored != inboxItems_.end() && stored->answer == InboxOfferAnswer::accepted) return;

    const auto* tileTrade = item.payload ? std::get_if<InboxPayload::TileTradeProposal>(&*item.payload) : nullptr;
    if (tileTrade) {
        try {
            respondTileTrade(tileTrade->offer.id, false);
        } catch (const GameEngineError&) {
            // Already settled at the engine; the item still goes.
        }
    }
    const auto found = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                    [&](const InboxItem& it) { return it.id == item.id; });
    if (found == inboxItems_.end()) return;

    std::string name = item.title;
    if (item.payload) {
        if (const auto* pact = std::get_if<InboxPayload::PactProposal>(&*item.payload)) name = pact->senderFaction;
        if (const auto* trade = std::get_if<InboxPayload::TradeProposal>(&*item.payload)) name = trade->senderFaction;
        if (tileTrade) name = engine_->playerDisplayName(tileTrade->offer.proposerID);
    }
    inboxItems_.erase(found);
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    setStatusBanner("Declined offer from " + name + ".");
    saveInboxItems();
    bumpStateVersion();
}

void GameViewModel::counterTradeOffer(const InboxItem& item, const ResourceBundle& counterOffered,
                                      const ResourceBundle& counterRequested) {
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == item.id; });
    if (stored == inboxItems_.end() || stored->answer == InboxOfferAnswer::accepted) return;
    const auto* trade = item.payload ? std::get_if<InboxPayload::TradeProposal>(&*item.payload) : nullptr;
    if (!trade) return;

    const std::string sender = trade->senderFaction;
    stored->title = "Counter-Offer Sent to " + sender;
    stored->subtitle =
        "Offered: " + counterOffered.summaryText() + " · Requested: " + counterRequested.summaryText();
    stored->payload = InboxPayload::TradeProposal{trade->routeID, sender, counterOffered, counterRequested,
                                                  now().addingTimeInterval(counterOfferLifetimeSeconds)};
    stored->isRead = true;
    // From here on the proposal is the player's own: accepting it would give what the player asked for.
    stored->answer = InboxOfferAnswer::countered;
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    setStatusBanner("Counter-offer sent to " + sender + "!");
    playLightHaptic();
    saveInboxItems();
    bumpStateVersion();
}

// ---- Samples --------------------------------------------------------------------------------------------------

std::vector<InboxItem> GameViewModel::generateDefaultInboxItems() {
    std::optional<HexCoordinate> first;
    std::optional<HexCoordinate> second;
    for (const auto& [coordinate, tile] : engine_->tiles()) {
        if (!first) {
            if (coordinate != candidateHomeBaseHex_) first = coordinate;
        } else if (coordinate != candidateHomeBaseHex_ && coordinate != *first) {
            second = coordinate;
            break;
        }
    }
    const HexCoordinate skirmish = first.value_or(HexCoordinate{1, -1});
    const HexCoordinate tradeHex = second.value_or(HexCoordinate{0, 2});
    const Date at = now();
    const auto newID = [this] {
        return environment_.random ? UUID::generate(*environment_.random) : UUID::generate();
    };
    const std::string sector = "(" + std::to_string(skirmish.q) + ", " + std::to_string(skirmish.r) + ")";

    InboxItem combat;
    combat.id = newID();
    combat.timestamp = at.addingTimeInterval(-180);
    combat.title = "Border Skirmish at Sector " + sector;
    combat.subtitle = "Crimson Legion marched on frontier border. Defenses held with +1 tactical advantage!";
    combat.category = InboxCategory::alert;
    combat.severity = InboxSeverity::warning;
    combat.targetCoordinate = skirmish;
    combat.payload = InboxPayload::Combat{CombatResolution::make(
        "crimson_faction", localID, HexCoordinate{skirmish.q + 1, skirmish.r - 1}, skirmish, 2, 2, 3, false,
        std::nullopt, std::nullopt, ResourceBundle(),
        "Defensive victory: Crimson Legion attack repelled at " + sector + "!")};

    InboxItem trade;
    trade.id = newID();
    trade.timestamp = at.addingTimeInterval(-900);
    trade.title = "Trade Offer: Timber for Stone";
    trade.subtitle = "Verdant Dominion offers 3 Wood 🪵 in exchange for 2 Stone 🪨.";
    trade.category = InboxCategory::trade;
    trade.severity = InboxSeverity::info;
    trade.targetCoordinate = tradeHex;
    trade.payload = InboxPayload::TradeProposal{"trade_verdant_01", "Verdant Dominion", ResourceBundle(3, 0, 0),
                                                ResourceBundle(0, 2, 0), at.addingTimeInterval(86400)};

    InboxItem pact;
    pact.id = newID();
    pact.timestamp = at.addingTimeInterval(-3600);
    pact.title = "Pact Proposal from Azure League";
    pact.subtitle = "Ambassador offers a mutual Non-Aggression Pact (🕊️) to secure shared trade corridors.";
    pact.category = InboxCategory::diplomacy;
    pact.severity = InboxSeverity::info;
    pact.targetCoordinate = HexCoordinate{-2, 1};
    pact.payload = InboxPayload::PactProposal{"Azure League"};

    return {combat, trade, pact};
}

// ---- For the screens ------------------------------------------------------------------------------------------

void GameViewModel::markInboxItemAsRead(const QString& id) {
    if (const auto uuid = parseID(id)) markInboxItemAsRead(*uuid);
}

void GameViewModel::removeInboxItem(const QString& id) {
    if (const auto uuid = parseID(id)) removeInboxItem(*uuid);
}

void GameViewModel::acceptTradeOffer(const QString& id) {
    const auto uuid = parseID(id);
    if (!uuid) return;
    for (const auto& item : inboxItems_)
        if (item.id == *uuid) return acceptTradeOffer(InboxItem(item));
}

void GameViewModel::declineTradeOffer(const QString& id) {
    const auto uuid = parseID(id);
    if (!uuid) return;
    for (const auto& item : inboxItems_)
        if (item.id == *uuid) return declineTradeOffer(InboxItem(item));
}

} // namespace tessavo
