/*
 * Checks the inbox part: its signals, its stored copy in the settings and the answers to the
 * offers it holds. Tests fill the inbox with small numbered items, act on one and compare the
 * list, the world, the banners and the stored copy. An answer goes from the inbox to the engine,
 * and the item is marked or removed according to the outcome. Settled offers must stay settled,
 * also after a restart that reads the inbox back from the settings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>

#include "GameViewModelRivalWorld.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
using testing::ViewModelHarness;

const std::string local = GameWorldEngine::localPlayerID;
const std::string rival = RivalWorldHarness::rivalID;
const QString inboxKey = QString::fromLatin1(GameViewModel::savedInboxItemsKey);
const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);

// Builds an item wholly from its arguments, so a second call with the same ones gives an equal
// item. The tests use this to compare whole lists and to get an id again, as in message(1).id. The
// number fills the first byte of the UUID and the other fifteen are zero.
InboxItem message(std::uint8_t id, std::optional<InboxPayload> payload = std::nullopt, bool isRead = false) {
    InboxItem item;
    item.id = UUID(std::array<std::uint8_t, 16>{id});
    item.title = "item " + std::to_string(id);
    item.category = InboxCategory::trade;
    item.isRead = isRead;
    item.payload = std::move(payload);
    return item;
}

// The expiry is left to the caller because one test needs an offer that ends at the exact present
// instant. The route id becomes the id of the trade route that accepting adds.
InboxPayload tradeOffer(Date expiresAt, std::string routeID = "route-rival") {
    // The rival gives 3 wood for 2 stone.
    return InboxPayload::TradeProposal{std::move(routeID), rival, ResourceBundle(3, 0, 0), ResourceBundle(0, 2, 0),
                                       expiresAt};
}

// Reads the settings and not the view model, so comparing the two shows whether a change was
// really stored. Having no data at all gives an empty list as well.
std::vector<InboxItem> storedInbox(ViewModelHarness& h) {
    const auto data = h.settings->data(inboxKey);
    if (!data) return {};
    return InboxItem::decodeList(keyed::parseJson(data->toStdString()));
}

// The 5 stone cover the 2 that tradeOffer asks for. The recordings are cleared after the grant, so
// the tests start with empty lists.
struct InboxHarness : RivalWorldHarness {
    InboxHarness() {
        vm().engine().grantResources(ResourceBundle(0, 5, 0), local);
        clearRecordings();
    }
    // Looks the item up anew at each call, so a check made after a command sees the current list.
    // A bad index throws and doesn't read past the end.
    const InboxItem& item(std::size_t index) { return vm().inbox().inboxItems().at(index); }
};

TEST(GameViewModelInbox, TheInboxIsToldOncePerChangeAndTheCountOnlyWhenItMoves) {
    InboxHarness h;
    auto& vm = h.vm();
    auto& inbox = vm.inbox();
    // Set before the spies exist, so filling the list isn't counted.
    inbox.setInboxItems({message(1), message(2)});
    QSignalSpy items(&inbox, &InboxPart::inboxItemsChanged);
    QSignalSpy unread(&inbox, &InboxPart::unreadInboxCountChanged);

    // Commands elsewhere leave the inbox alone.
    vm.selection().selectTile(RivalWorldHarness::ownBorder);
    // Checked for success, so that the zero counts below stand for a command that really ran.
    EXPECT_TRUE(vm.tileCommands().reinforceTile(RivalWorldHarness::ownBorder, 1, 0, false));
    vm.privacy().setDelayedStrideBroadcast(false);
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(unread.count(), 0);

    // Takes the unread count from 2 to 1, so both signals fire.
    inbox.markInboxItemAsRead(message(1).id);
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(unread.count(), 1);
    EXPECT_EQ(inbox.unreadInboxCount(), 1);

    // Removing a read item changes the list, not the count.
    inbox.removeInboxItem(message(1).id);
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(unread.count(), 1);
}

TEST(GameViewModelInbox, OneSavedItemThatNoLongerReadsCostsOnlyItself) {
    // The plain harness is used because the damaged list has to be in the settings before start
    // reads it.
    ViewModelHarness h;
    Json list = Json::array();
    list.push_back(Json(message(1)));
    Json broken = Json(message(2));
    // Only this one field is spoilt, with a word that can't be read as a severity; the rest of the
    // item stays valid.
    broken["severity"] = "catastrophic";
    list.push_back(broken);
    list.push_back(Json(message(3, std::nullopt, true)));
    h.settings->setData(inboxKey, QByteArray::fromStdString(list.dump()));

    auto& vm = h.start();

    // The items on both sides of the broken one survive in their order. The count below is 1
    // because item 3 was stored as read.
    EXPECT_EQ(vm.inbox().inboxItems(), (std::vector<InboxItem>{message(1), message(3, std::nullopt, true)}));
    EXPECT_EQ(vm.inbox().unreadInboxCount(), 1);
}

TEST(GameViewModelInbox, ReadAndClearOperationsCountStoreAndRedraw) {
    InboxHarness h;
    auto& vm = h.vm();
    vm.inbox().setInboxItems({message(1), message(2), message(3, std::nullopt, true)});
    // Holds the version expected next. Each ++version below allows for exactly one redraw, so a
    // command that redraws twice fails at the following check.
    auto version = vm.stateVersion();

    // An id not in the inbox: nothing, not even a redraw; removing it still redraws.
    vm.inbox().markInboxItemAsRead(UUID(std::array<std::uint8_t, 16>{9}));
    EXPECT_EQ(vm.stateVersion(), version);
    vm.inbox().removeInboxItem(UUID(std::array<std::uint8_t, 16>{9}));
    EXPECT_EQ(vm.stateVersion(), ++version);
    EXPECT_EQ(vm.inbox().inboxItems().size(), 3u);

    vm.inbox().markInboxItemAsRead(message(1).id);
    EXPECT_EQ(vm.inbox().unreadInboxCount(), 1);
    EXPECT_EQ(vm.stateVersion(), ++version);
    EXPECT_EQ(storedInbox(h), vm.inbox().inboxItems());

    // Items 1 and 3 are read by now, the first through the command and the third from the start,
    // so only item 2 stays.
    vm.inbox().clearReadInboxItems();
    EXPECT_EQ(vm.inbox().inboxItems(), std::vector<InboxItem>{message(2)});
    EXPECT_EQ(storedInbox(h), vm.inbox().inboxItems());

    // Fills the inbox again with two unread items, since marking all as read needs something to
    // change.
    vm.inbox().setInboxItems({message(1), message(2)});
    vm.inbox().markAllInboxItemsAsRead();
    EXPECT_EQ(vm.inbox().unreadInboxCount(), 0);
    vm.inbox().clearAllInboxItems();
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    EXPECT_TRUE(storedInbox(h).empty());
    // markAll, clearRead and clearAll each give the light haptic.
    EXPECT_EQ(std::count(h.feedback->cues.begin(), h.feedback->cues.end(), "triggerPanelDismiss"), 3);
}

// Accepting has to exchange the goods, add the route, mark the item and store the answer together,
// or the same offer could be cashed in again.
TEST(GameViewModelInbox, AcceptingATradeTradesOnceOnlyAndRemembersItAcrossRestarts) {
    InboxHarness h;
    auto& vm = h.vm();
    // Set explicitly, so that the trade partner relation found later can come only from the
    // acceptance.
    vm.engine().setDiplomaticRelation(DiplomaticRelation::neutral, local, rival);
    // The offer is valid for another 60 seconds and sits at index 1 behind a plain item, so acting
    // on the wrong entry would show.
    vm.inbox().setInboxItems({message(1), message(2, tradeOffer(vm.now().addingTimeInterval(60)))});
    const auto version = vm.stateVersion();
    const auto before = vm.engine().resources(local);

    vm.inbox().acceptTradeOffer(h.item(1));

    EXPECT_EQ(vm.engine().resources(local)[ResourceType::wood], before[ResourceType::wood] + 3);
    EXPECT_EQ(vm.engine().resources(local)[ResourceType::stone], before[ResourceType::stone] - 2);
    EXPECT_EQ(h.relationWithRival(), DiplomaticRelation::tradePartner);
    ASSERT_EQ(vm.engine().tradeRoutes().size(), 1u);
    const TradeRoute& route = vm.engine().tradeRoutes().front();
    EXPECT_EQ(route.id, "route-rival");
    EXPECT_EQ(route.partnerFactionId, rival);
    // The route itself offers nothing: the 3 wood and 2 stone changed hands once, at the moment of
    // acceptance.
    EXPECT_EQ(route.offeredResources, ResourceBundle::zero());
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Trade accepted! Received " +
                                                            ResourceBundle(3, 0, 0).summaryText() + " from " + rival +
                                                            "."));
    EXPECT_EQ(h.feedback->cues, (std::vector<std::string>{"playTradeDeliveryChime", "triggerPanelDismiss"}));
    EXPECT_TRUE(h.item(1).isRead);
    EXPECT_EQ(h.item(1).answer, InboxOfferAnswer::accepted);
    EXPECT_EQ(vm.stateVersion(), version + 2); // marked read, then the trade
    EXPECT_TRUE(h.sync->calls.empty());

    // Each further press, or a decline, of the settled offer does nothing, also after a restart.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        // Fetched anew in each pass, because the restart at the end of the first one puts another
        // view model in its place.
        auto& current = *h.viewModel;
        // Removes the banner of the acceptance, so that a banner found below would have to come
        // from the repeated press.
        current.setStatusBanner(std::nullopt);
        const auto resources = current.engine().resources(local);
        current.inbox().acceptTradeOffer(current.inbox().inboxItems().at(1));
        current.inbox().declineTradeOffer(current.inbox().inboxItems().at(1));
        EXPECT_EQ(current.engine().resources(local), resources);
        // Declining normally removes an item. A settled offer stays in the list, so both items are
        // still there.
        EXPECT_EQ(current.inbox().inboxItems().size(), 2u);
        EXPECT_EQ(current.statusBanner(), std::nullopt);
        // Restarts only between the two passes; the second has nothing to follow it.
        if (launch == 0) h.start();
    }
}

TEST(GameViewModelInbox, ACounterOfferIsThePlayersOwnAndCannotBeAcceptedByThem) {
    InboxHarness h;
    auto& vm = h.vm();
    // The offer expires at this very instant, which would stop an acceptance, but a counter-offer
    // is still possible and gets its own expiry.
    vm.inbox().setInboxItems({message(1), message(2, tradeOffer(vm.now())), message(3)});

    vm.inbox().counterTradeOffer(h.item(1), ResourceBundle(0, 1, 0), ResourceBundle(4, 0, 0));

    const InboxItem& countered = h.item(1);
    // The counter-offer takes the place of the original: same id, same position between items 1
    // and 3.
    EXPECT_EQ(countered.id, message(2).id);
    EXPECT_EQ(countered.title, "Counter-Offer Sent to " + rival);
    EXPECT_EQ(countered.subtitle, "Offered: " + ResourceBundle(0, 1, 0).summaryText() +
                                      " · Requested: " + ResourceBundle(4, 0, 0).summaryText());
    EXPECT_TRUE(countered.isRead);
    EXPECT_EQ(countered.answer, InboxOfferAnswer::countered);
    const auto& terms = std::get<InboxPayload::TradeProposal>(*countered.payload);
    // Counted from the moment of countering, not from the old expiry: 86400 seconds, a full day.
    EXPECT_EQ(terms.expiresAt, vm.now().addingTimeInterval(86400));
    EXPECT_EQ(terms.offered, ResourceBundle(0, 1, 0));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Counter-offer sent to " + rival + "!"));
    EXPECT_EQ(storedInbox(h), vm.inbox().inboxItems());

    // Accepting it would give the player's own stone for the wood they asked for.
    const auto resources = vm.engine().resources(local);
    vm.inbox().acceptTradeOffer(countered);
    EXPECT_EQ(vm.engine().resources(local), resources);
    EXPECT_EQ(vm.errorBanner(), std::nullopt);

    // Withdrawing it still works.
    vm.inbox().declineTradeOffer(h.item(1));
    // Withdrawing takes out just this item, and the banner names the rival from the payload
    // although the title was rewritten.
    EXPECT_EQ(vm.inbox().inboxItems(), (std::vector<InboxItem>{message(1), message(3)}));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Declined offer from " + rival + "."));
}

// Both rows fail before anything is marked, so the player can still see the offer as unread and
// open.
TEST(GameViewModelInbox, ATradeThatCannotBeAcceptedLeavesTheItemUnreadAndTheWorldUnsaved) {
    struct Case {
        const char* name;
        InboxPayload payload;
        std::int64_t stoneInStock;
        std::optional<std::string> error; // none: the engine's own text
    };
    // Takes the time from a harness made only for this. It relies on each new harness starting its
    // clock at the same instant, as the rows are run on others.
    const Date now = ViewModelHarness().clock->now();
    // Each row has a single reason to fail. The first has 5 stone, enough for the price of 2, but
    // no time left; the second has 60 seconds left but only 1 stone.
    const std::vector<Case> cases{
        {"expired at the exact instant", tradeOffer(now), 5, "Trade offer from " + rival + " has expired."},
        {"too little stone", tradeOffer(now.addingTimeInterval(60)), 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RivalWorldHarness h;
        // Sets the stock outright where InboxHarness would add 5 stone, so the second row really
        // is short.
        h.vm().engine().setPlayerResources(local, ResourceBundle(0, c.stoneInStock, 0));
        h.vm().inbox().setInboxItems({message(1, c.payload)});
        h.forgetSavedWorld();
        const auto version = h.vm().stateVersion();

        h.vm().inbox().acceptTradeOffer(h.vm().inbox().inboxItems().front());

        ASSERT_TRUE(h.vm().errorBanner());
        // For the second row only the presence of a banner is checked, since the wording belongs
        // to the engine.
        if (c.error) {
            EXPECT_EQ(h.vm().errorBanner(), c.error);
        }
        EXPECT_FALSE(h.vm().inbox().inboxItems().front().isRead);
        EXPECT_EQ(h.vm().inbox().inboxItems().front().answer, std::nullopt);
        // An accepted offer moves the version by two, the first step being the read mark. No
        // change here shows that the offer is checked before it is marked.
        EXPECT_EQ(h.vm().stateVersion(), version);
        EXPECT_FALSE(h.savedWorldData());
        EXPECT_TRUE(h.vm().engine().tradeRoutes().empty());
    }
}

TEST(GameViewModelInbox, AcceptingOtherPayloads) {
    InboxHarness h;
    auto& vm = h.vm();
    CombatResolution combat;
    // Made at the engine first, so that the payload carries an offer the engine can find again
    // when it is answered.
    const auto offer = vm.engine().proposeTileTrade(rival, local, RivalWorldHarness::rivalBorder, std::nullopt, {}, {});
    vm.inbox().setInboxItems({message(1), message(2, InboxPayload::Combat{combat}),
                      message(3, InboxPayload::PactProposal{rival}),
                      message(4, InboxPayload::TileTradeProposal{offer})});
    auto version = vm.stateVersion();

    // No payload: nothing at all.
    vm.inbox().acceptTradeOffer(h.item(0));
    EXPECT_FALSE(h.item(0).isRead);
    EXPECT_EQ(vm.stateVersion(), version);

    // A combat report is only marked read.
    vm.inbox().acceptTradeOffer(h.item(1));
    EXPECT_TRUE(h.item(1).isRead);
    EXPECT_EQ(h.item(1).answer, std::nullopt);
    EXPECT_EQ(vm.statusBanner(), std::nullopt);

    // A pact is signed on the engine directly: nothing goes to the backend.
    vm.inbox().acceptTradeOffer(h.item(2));
    EXPECT_EQ(h.relationWithRival(), DiplomaticRelation::pact);
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Pact signed with " + rival + "! 🕊️"));
    EXPECT_TRUE(h.sync->calls.empty());
    EXPECT_EQ(h.item(2).answer, InboxOfferAnswer::accepted);

    // A tile trade is answered through the command, then marked.
    vm.inbox().acceptTradeOffer(h.item(3));
    // The offer asked for nothing in return, so the player now simply owns the rival's border
    // tile.
    EXPECT_EQ(vm.engine().tile(RivalWorldHarness::rivalBorder).ownership.ownerID(), std::optional<std::string>(local));
    EXPECT_TRUE(h.item(3).isRead);
    EXPECT_EQ(h.sync->count("syncActionToRemote(respondTileTrade)"), 1);
}

TEST(GameViewModelInbox, ATileTradeThatTheEngineRefusesStaysUnread) {
    InboxHarness h;
    auto& vm = h.vm();
    const auto offer = vm.engine().proposeTileTrade(rival, local, RivalWorldHarness::rivalBorder, std::nullopt, {}, {});
    // Settles the offer behind the inbox's back. The payload below still holds the copy taken
    // while it was open, so accepting it makes the engine refuse.
    vm.engine().respondTileTrade(local, offer.id, false);
    vm.inbox().setInboxItems({message(1, InboxPayload::TileTradeProposal{offer})});

    vm.inbox().acceptTradeOffer(h.item(0));

    ASSERT_TRUE(vm.errorBanner());
    EXPECT_FALSE(h.item(0).isRead);
    EXPECT_EQ(h.item(0).answer, std::nullopt);
}

// The banner takes the sender from the payload if there is one: the faction given in a pact, the
// proposer's name in a tile trade. An item without a payload is named by its title.
TEST(GameViewModelInbox, DecliningNamesTheSenderAndRemovesTheItem) {
    InboxHarness h;
    auto& vm = h.vm();
    const auto offer = vm.engine().proposeTileTrade(rival, local, RivalWorldHarness::rivalBorder, std::nullopt, {}, {});
    vm.inbox().setInboxItems({message(1), message(2, InboxPayload::TileTradeProposal{offer}),
                      message(3, InboxPayload::PactProposal{"Azure League"})});

    // Works from the last index to the first, so that removing an item doesn't shift those still
    // to be declined.
    vm.inbox().declineTradeOffer(h.item(2));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Declined offer from Azure League."));
    vm.inbox().declineTradeOffer(h.item(1));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Declined offer from Rival Realm."));
    EXPECT_EQ(vm.engine().tileTradeOffers().back().status, TileTradeOfferStatus::declined);
    vm.inbox().declineTradeOffer(h.item(0));
    EXPECT_EQ(vm.statusBanner(), std::optional<std::string>("Declined offer from item 1."));
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    EXPECT_TRUE(storedInbox(h).empty());

    // An item no longer in the inbox: its tile trade is still declined at the engine, but nothing is named.
    const auto later = vm.engine().proposeTileTrade(rival, local, RivalWorldHarness::rivalBorder, std::nullopt, {}, {});
    // The banner of the last decline would still be showing and could hide what this call does.
    vm.setStatusBanner(std::nullopt);
    vm.inbox().declineTradeOffer(message(4, InboxPayload::TileTradeProposal{later}));
    EXPECT_EQ(vm.engine().tileTradeOffers().back().status, TileTradeOfferStatus::declined);
    EXPECT_NE(vm.statusBanner(), std::optional<std::string>("Declined offer from Rival Realm."));
}

TEST(GameViewModelInbox, SampleItemsAvoidTheCandidateHomeHex) {
    InboxHarness h;
    auto& vm = h.vm();
    // Only returns the samples; the check below shows that the inbox itself stays empty until
    // someone puts them there.
    const auto items = vm.inbox().generateDefaultInboxItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    // Collects the tiles in the engine's own order without the candidate home hex. The first two
    // samples must point at the first two tiles of this list, whatever coordinates they have.
    std::vector<HexCoordinate> keys;
    for (const auto& [coordinate, tile] : vm.engine().tiles())
        if (coordinate != vm.candidateHomeBaseHex()) keys.push_back(coordinate);
    // Both keys are indexed below, so the test stops here if the world is too small.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(items[0].targetCoordinate, keys[0]);
    EXPECT_EQ(items[0].title, "Border Skirmish at Sector (" + std::to_string(keys[0].q) + ", " +
                                  std::to_string(keys[0].r) + ")");
    EXPECT_EQ(items[1].targetCoordinate, keys[1]);
    EXPECT_EQ(items[1].title, "Trade Offer: Timber for Stone");
    EXPECT_EQ(items[2].targetCoordinate, (HexCoordinate{-2, 1}));
    EXPECT_EQ(items[2].payload, InboxPayload(InboxPayload::PactProposal{"Azure League"}));
    // 180 seconds back, so the first sample looks three minutes old by the view model's clock.
    EXPECT_EQ(items[0].timestamp, vm.now().addingTimeInterval(-180));
    EXPECT_NE(items[0].id, items[1].id);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
