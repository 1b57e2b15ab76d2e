// The inbox as the view model holds and stores it, and the player's answers to the offers it holds.

#include "ViewModels/InboxPart.h"

#include "Engine/GameEngineError.h"
#include "Foundation/JsonNesting.h"
#include "Foundation/Random.h"
#include "Platform/SettingsStore.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/ViewModelShared.h"

#include <algorithm>

namespace tessavo {

namespace {

// Gives the JSON array that loadInboxItems expects; saveInboxItems and the one-time cleanup in
// loadInboxItems both store through it.
QByteArray encodeInbox(const std::vector<InboxItem>& items) {
    return QByteArray::fromStdString(Json(items).dump());
}

// One day (24 × 3600 s), counted by counterTradeOffer from the moment of the counter; the original
// offer's expiry is not carried over.
constexpr double counterOfferLifetimeSeconds = 86400;

// Empty for text that is not a UUID, which makes the string overloads at the end do nothing.
std::optional<UUID> parseID(const QString& text) { return UUID::parse(text.toStdString()); }

} // namespace

// Starts with an empty inbox and reads no storage. loadInboxItems only returns what it read; the
// list takes effect once passed to setInboxItems.
InboxPart::InboxPart(GameViewModel& viewModel, QObject* parent) : QObject(parent), viewModel_(viewModel) {}

void InboxPart::setIsShowingInboxSheet(bool value) {
    if (isShowingInboxSheet_ == value) return;
    isShowingInboxSheet_ = value;
    emit isShowingInboxSheetChanged();
}

QVariantList InboxPart::qmlInboxItems() const { return toQmlList(inboxItems_); }

// ---- Stored items ---------------------------------------------------------------------------------------------

void InboxPart::setInboxItems(std::vector<InboxItem> items) {
    // The list is replaced before the signal, so a handler reading inboxItems sees the new one.
    // unreadInboxCount still holds the old number until the recount after it.
    inboxItems_ = std::move(items);
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
}

// The count is derived from the list, so this must run after each change to the items or their
// read flags.
void InboxPart::recountUnreadInboxItems() {
    const auto unread = static_cast<std::int64_t>(
        std::count_if(inboxItems_.begin(), inboxItems_.end(), [](const InboxItem& item) { return !item.isRead; }));
    // Removing an item already read leaves the number as it was, and then no signal goes out.
    if (unread == unreadInboxCount_) return;
    unreadInboxCount_ = unread;
    emit unreadInboxCountChanged();
}

void InboxPart::saveInboxItems() {
    // When storage refuses the key, the change stays in memory and the stored list is left as it
    // is.
    if (!viewModel_.storage().mayWrite(key(GameViewModel::savedInboxItemsKey))) return;
    viewModel_.environment().settings->setData(key(GameViewModel::savedInboxItemsKey), encodeInbox(inboxItems_));
}

std::vector<InboxItem> InboxPart::loadInboxItems() {
    auto& settings = *viewModel_.environment().settings;
    const auto stored = settings.data(key(GameViewModel::savedInboxItemsKey));
    // Nothing stored yet is an ordinary empty inbox, so nothing is kept aside.
    if (!stored) return {};
    // Items that no longer read are dropped one by one; a list that does not read at all gives an empty
    // inbox and is kept aside, as the inbox is saved again straight away.
    const std::string_view text(stored->constData(), static_cast<std::size_t>(stored->size()));
    // Text nested too deeply is not parsed at all and counts as discarded. A syntax error gives
    // the same result, because the last argument turns exceptions off, so one check covers both.
    const Json parsed = keyed::nestsWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false)
                                                 : Json(Json::value_t::discarded);
    // Valid JSON of another shape, such as an object, is refused as well, since decodeList is
    // meant for a list.
    if (parsed.is_discarded() || !parsed.is_array()) {
        viewModel_.storage().keepUnreadableDataAside(key(GameViewModel::savedInboxItemsKey), *stored,
                                                     "not a list of inbox items");
        return {};
    }
    auto items = InboxItem::decodeList(parsed);
    // Returns before the cleanup flag is set, so the cleanup stays pending until a load that finds
    // items.
    if (items.empty()) return items;
    if (settings.boolValue(key(GameViewModel::cleanedTurnSpamKey), false)) return items;

    // Turn summaries once flooded the inbox; they are cleared away once.
    std::erase_if(items, [](const InboxItem& item) { return item.category == InboxCategory::turnSummary; });
    // Written straight to the settings: saveInboxItems would store inboxItems_, which does not
    // hold the loaded list yet. The flag makes later loads keep their turn summaries.
    settings.setValue(key(GameViewModel::cleanedTurnSpamKey), true);
    settings.setData(key(GameViewModel::savedInboxItemsKey), encodeInbox(items));
    return items;
}

// ---- Reading and clearing -------------------------------------------------------------------------------------

void InboxPart::markInboxItemAsRead(const UUID& id) {
    const auto item = std::find_if(inboxItems_.begin(), inboxItems_.end(), [&](const auto& it) { return it.id == id; });
    // An unknown id ends here, with no signal and no save.
    if (item == inboxItems_.end()) return;
    item->isRead = true;
    // Sent even when the item was read already. acceptTradeOffer sets the answer first and relies
    // on this signal and the save below to publish and store it.
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    viewModel_.bumpStateVersion();
}

void InboxPart::markAllInboxItemsAsRead() {
    for (auto& item : inboxItems_) item.isRead = true;
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    viewModel_.bumpStateVersion();
    viewModel_.diplomacy().playLightHaptic();
}

void InboxPart::removeInboxItem(const UUID& id) {
    // An id that matches nothing still publishes and saves the unchanged list. Removing an offer
    // this way does not answer it; declineTradeOffer does that for tile trades.
    std::erase_if(inboxItems_, [&](const InboxItem& item) { return item.id == id; });
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    viewModel_.bumpStateVersion();
}

void InboxPart::clearReadInboxItems() {
    // Only the read flag counts: an offer that was read but not yet answered goes too, while
    // unread items stay.
    std::erase_if(inboxItems_, [](const InboxItem& item) { return item.isRead; });
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    viewModel_.bumpStateVersion();
    viewModel_.diplomacy().playLightHaptic();
}

void InboxPart::clearAllInboxItems() {
    // Unanswered offers go as well, without a decline being passed on for them.
    inboxItems_.clear();
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    saveInboxItems();
    viewModel_.bumpStateVersion();
    viewModel_.diplomacy().playLightHaptic();
}

// ---- Answers --------------------------------------------------------------------------------------------------

void InboxPart::acceptTradeOffer(const InboxItem& given) {
    // The inbox's own copy decides: it knows whether the offer was answered already.
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == given.id; });
    // Any answer blocks, countered included, because a countered item holds the player's own
    // proposal. Items without a payload have nothing to accept.
    if (stored == inboxItems_.end() || stored->answer || !stored->payload) return;
    // A copy, so that `item` and the payload pointers taken from it below stay valid even if a
    // call into the view model changes inboxItems_.
    const InboxItem item = *stored;
    // Finds the item again by id instead of using `stored`, which a change to the list would
    // invalidate. The answer is set before markInboxItemAsRead, so that call's signal and save
    // carry both changes.
    const auto markAnswered = [this, &item] {
        for (auto& it : inboxItems_)
            if (it.id == item.id) it.answer = InboxOfferAnswer::accepted;
        markInboxItemAsRead(item.id);
    };

    // Reports offer nothing to accept: they become read, and their answer stays empty.
    if (std::holds_alternative<InboxPayload::Combat>(*item.payload) ||
        std::holds_alternative<InboxPayload::OfflineTurnSummary>(*item.payload)) {
        markInboxItemAsRead(item.id);
        return;
    }
    if (const auto* tileTrade = std::get_if<InboxPayload::TileTradeProposal>(&*item.payload)) {
        try {
            // `true` accepts. A refusal shows its reason and leaves the item unanswered and its
            // read flag untouched, so the player can try again.
            viewModel_.diplomacy().respondTileTrade(tileTrade->offer.id, true);
        } catch (const GameEngineError& refusal) {
            viewModel_.setErrorBanner(refusal.description());
            return;
        }
        markAnswered();
        return;
    }
    if (const auto* pact = std::get_if<InboxPayload::PactProposal>(&*item.payload)) {
        try {
            // The sender stands as the proposer and the local player as the other side. The item
            // is marked only after the engine has taken the pact.
            viewModel_.engine().proposePact(pact->senderFaction, localID);
        } catch (const GameEngineError& refusal) {
            viewModel_.setErrorBanner(refusal.description());
            return;
        }
        viewModel_.onWorldChanged(WorldChange::everything());
        markAnswered();
        viewModel_.setStatusBanner("Pact signed with " + pact->senderFaction + "! 🕊️");
        viewModel_.diplomacy().playTreatyFeedback();
        viewModel_.saveWorldSnapshot();
        viewModel_.bumpStateVersion();
        return;
    }
    // The other payload kinds have returned by now. A kind added to the variant needs its own
    // branch above, as std::get throws when the payload is not a trade.
    const auto& trade = std::get<InboxPayload::TradeProposal>(*item.payload);
    // The offer is void from the very instant of expiresAt. The item stays in the inbox
    // unanswered, so accepting it again shows the same banner.
    if (viewModel_.now() >= trade.expiresAt) {
        viewModel_.setErrorBanner("Trade offer from " + trade.senderFaction + " has expired.");
        return;
    }
    try {
        // Offered and requested are seen from the sender: what the player gives comes first, what
        // the player receives second. For the sample offer below that is 2 stone given and 3 wood
        // received.
        viewModel_.engine().executeResourceBundleTrade(trade.requested, trade.offered, trade.senderFaction, localID);
    } catch (const GameEngineError& refusal) {
        viewModel_.setErrorBanner(refusal.description());
        return;
    }
    auto relations = viewModel_.engine().diplomaticRelations();
    // Only a neutral relation rises to trade partner; any other relation is kept, and a faction
    // without an entry gets none. The change is made on a copy and handed back as a whole map.
    if (const auto relation = relations.find(trade.senderFaction);
        relation != relations.end() && relation->second == DiplomaticRelation::neutral) {
        relation->second = DiplomaticRelation::tradePartner;
        viewModel_.engine().setDiplomaticRelations(std::move(relations));
    }
    // An offer with an empty route id exchanges goods once and opens no route.
    if (!trade.routeID.empty()) {
        const auto& routes = viewModel_.engine().tradeRoutes();
        const bool known = std::any_of(routes.begin(), routes.end(),
                                       [&](const TradeRoute& route) { return route.id == trade.routeID; });
        const auto ownTiles = viewModel_.engine().ownedTiles(localID);
        std::optional<HexCoordinate> partnerTile;
        // Takes the first tile the engine's iteration meets that the sender owns, not the nearest
        // one.
        for (const auto& [coordinate, tile] : viewModel_.engine().tiles()) {
            if (tile.ownership.ownerID() == std::optional<std::string>(trade.senderFaction)) {
                partnerTile = coordinate;
                break;
            }
        }
        // A route needs a new id and a tile at both ends. Otherwise it is left out, and the trade
        // that has already been executed still stands.
        if (!known && !ownTiles.empty() && partnerTile) {
            // `routes` refers to the engine's own list, so the new route is added to a copy that
            // then replaces it.
            auto updated = routes;
            updated.emplace_back(trade.routeID, localID, trade.senderFaction, ownTiles.front().coordinate,
                                 *partnerTile, 0, 1, 1, ResourceBundle::zero(), ResourceBundle::zero(),
                                 TradeRouteStatus::active, 0, 0);
            viewModel_.engine().setTradeRoutes(std::move(updated));
        }
    }
    // Comes after the exchange, the relation and the route, so one announcement covers all three.
    viewModel_.onWorldChanged(WorldChange::everything());
    // Placed after the last refusal, so only a completed trade counts as accepted. This also saves
    // the inbox; the world is saved separately below.
    markAnswered();
    viewModel_.setStatusBanner("Trade accepted! Received " + trade.offered.summaryText() + " from " + trade.senderFaction +
                    ".");
    viewModel_.diplomacy().playTradeFeedback();
    viewModel_.saveWorldSnapshot();
    viewModel_.bumpStateVersion();
}

void InboxPart::declineTradeOffer(const InboxItem& item) {
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == item.id; });
    // An accepted offer is settled; declining it afterwards would only lose the record.
    if (stored != inboxItems_.end() && stored->answer == InboxOfferAnswer::accepted) return;

    // Points into the caller's item, not the inbox, so it stays usable after the lookup below only
    // as long as `item` does.
    const auto* tileTrade = item.payload ? std::get_if<InboxPayload::TileTradeProposal>(&*item.payload) : nullptr;
    if (tileTrade) {
        try {
            // `false` declines. This runs before the item is looked up for removal, so the engine
            // is told even if the inbox no longer holds the offer.
            viewModel_.diplomacy().respondTileTrade(tileTrade->offer.id, false);
        } catch (const GameEngineError&) {
            // Already settled at the engine; the item still goes.
        }
    }
    // Searched again because `stored` would be invalid if the call above changed the list.
    const auto found = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                    [&](const InboxItem& it) { return it.id == item.id; });
    if (found == inboxItems_.end()) return;

    // The title serves when the payload names no sender. The name is taken before the erase, since
    // `item` may refer to the very element being removed.
    std::string name = item.title;
    if (item.payload) {
        if (const auto* pact = std::get_if<InboxPayload::PactProposal>(&*item.payload)) name = pact->senderFaction;
        if (const auto* trade = std::get_if<InboxPayload::TradeProposal>(&*item.payload)) name = trade->senderFaction;
        // A tile offer carries the proposer's id, so the engine supplies the name to show.
        if (tileTrade) name = viewModel_.engine().playerDisplayName(tileTrade->offer.proposerID);
    }
    inboxItems_.erase(found);
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    viewModel_.setStatusBanner("Declined offer from " + name + ".");
    saveInboxItems();
    viewModel_.bumpStateVersion();
}

void InboxPart::counterTradeOffer(const InboxItem& item, const ResourceBundle& counterOffered,
                                      const ResourceBundle& counterRequested) {
    const auto stored = std::find_if(inboxItems_.begin(), inboxItems_.end(),
                                     [&](const InboxItem& it) { return it.id == item.id; });
    // A countered offer may be countered again, which replaces the earlier terms; an accepted one
    // may not.
    if (stored == inboxItems_.end() || stored->answer == InboxOfferAnswer::accepted) return;
    // Only resource trades can be countered; pacts, tile trades and reports are left unchanged.
    const auto* trade = item.payload ? std::get_if<InboxPayload::TradeProposal>(&*item.payload) : nullptr;
    if (!trade) return;

    // Copied because `trade` may point into the stored item, whose payload is replaced below, and
    // the banner still needs the name afterwards.
    const std::string sender = trade->senderFaction;
    stored->title = "Counter-Offer Sent to " + sender;
    stored->subtitle =
        "Offered: " + counterOffered.summaryText() + " · Requested: " + counterRequested.summaryText();
    // The same item now holds the player's terms: offered is what the player would give, requested
    // what the player wants. The route id is kept.
    stored->payload = InboxPayload::TradeProposal{trade->routeID, sender, counterOffered, counterRequested,
                                                  viewModel_.now().addingTimeInterval(counterOfferLifetimeSeconds)};
    stored->isRead = true;
    // From here on the proposal is the player's own: accepting it would give what the player asked for.
    stored->answer = InboxOfferAnswer::countered;
    emit inboxItemsChanged();
    recountUnreadInboxItems();
    viewModel_.setStatusBanner("Counter-offer sent to " + sender + "!");
    viewModel_.diplomacy().playLightHaptic();
    saveInboxItems();
    viewModel_.bumpStateVersion();
}

// ---- Samples --------------------------------------------------------------------------------------------------

std::vector<InboxItem> InboxPart::generateDefaultInboxItems() {
    std::optional<HexCoordinate> first;
    std::optional<HexCoordinate> second;
    // Picks the first two tiles in the engine's order that are not the candidate home base.
    for (const auto& [coordinate, tile] : viewModel_.engine().tiles()) {
        if (!first) {
            if (coordinate != viewModel_.candidateHomeBaseHex()) first = coordinate;
        } else if (coordinate != viewModel_.candidateHomeBaseHex() && coordinate != *first) {
            second = coordinate;
            break;
        }
    }
    // Fixed coordinates stand in when the world has too few tiles: with one usable tile, only the
    // trade falls back, to (0, 2).
    const HexCoordinate skirmish = first.value_or(HexCoordinate{1, -1});
    const HexCoordinate tradeHex = second.value_or(HexCoordinate{0, 2});
    const Date at = viewModel_.now();
    // Takes the environment's random source when there is one, so a test with a fixed source gets
    // repeatable ids.
    const auto newID = [this] {
        return viewModel_.environment().random ? UUID::generate(*viewModel_.environment().random) : UUID::generate();
    };
    const std::string sector = "(" + std::to_string(skirmish.q) + ", " + std::to_string(skirmish.r) + ")";

    InboxItem combat;
    combat.id = newID();
    // The samples are dated 3, 15 and 60 minutes back, so the returned list runs from newest to
    // oldest.
    combat.timestamp = at.addingTimeInterval(-180);
    combat.title = "Border Skirmish at Sector " + sector;
    combat.subtitle = "Crimson Legion marched on frontier border. Defenses held with +1 tactical advantage!";
    combat.category = InboxCategory::alert;
    combat.severity = InboxSeverity::warning;
    combat.targetCoordinate = skirmish;
    // The attack comes from a neighbouring hex: for a skirmish at (1, -1) the origin is (2, -2).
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
    // Offered comes before requested: 3 wood for 2 stone. The day of validity runs from now, not
    // from the earlier timestamp, and the route id lets an acceptance open a route.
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

    // Neither stored nor shown from here; a caller passes the list to setInboxItems for that.
    return {combat, trade, pact};
}

// ---- For the screens ------------------------------------------------------------------------------------------

void InboxPart::markInboxItemAsRead(const QString& id) {
    if (const auto uuid = parseID(id)) markInboxItemAsRead(*uuid);
}

void InboxPart::removeInboxItem(const QString& id) {
    if (const auto uuid = parseID(id)) removeInboxItem(*uuid);
}

void InboxPart::acceptTradeOffer(const QString& id) {
    const auto uuid = parseID(id);
    if (!uuid) return;
    // Hands over a copy, as accepting changes the list this loop walks, and returns at once so the
    // loop does not go on over it.
    for (const auto& item : inboxItems_)
        if (item.id == *uuid) return acceptTradeOffer(InboxItem(item));
}

void InboxPart::declineTradeOffer(const QString& id) {
    const auto uuid = parseID(id);
    if (!uuid) return;
    // The copy matters here because declining erases the element that `item` refers to.
    for (const auto& item : inboxItems_)
        if (item.id == *uuid) return declineTradeOffer(InboxItem(item));
}

} // namespace tessavo
