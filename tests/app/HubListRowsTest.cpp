// The hub's lists as keyed rows: what the inbox feed tells its view for a stepper tap, a new offer, a declined
// offer and a filter, the World Feed for a new event, and the players, factions, routes and quests for a change
// to one of them, so that only the rows concerned are redrawn.

#include "GameViewModelTestSupport.h"

#include "ViewModels/KeyedListModel.h"
#include "Views/HUD/ObjectivesPresenter.h"
#include "Views/Hub/DiplomacyDashboardPresenter.h"
#include "Views/Hub/InboxFeedPresenter.h"
#include "Views/Hub/RegionDashboardPresenter.h"
#include "PresenterInputs.h"

#include <functional>

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::ViewModelHarness;

// What the feed's model told since `reset()`.
struct RowChanges {
    // The lambdas capture `this` and no receiver object bounds the connections, so a recorder has
    // to stay at its address for as long as the model may signal. A copy would hear nothing, since
    // the signals still write to the original.
    explicit RowChanges(KeyedListModel& model) {
        QObject::connect(&model, &KeyedListModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) { inserted.push_back({first, last}); });
        QObject::connect(&model, &KeyedListModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) { removed.push_back({first, last}); });
        QObject::connect(&model, &KeyedListModel::rowsMoved, [this] { ++moves; });
        QObject::connect(&model, &KeyedListModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &KeyedListModel::dataChanged,
                         [this](const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
                             // Both ends are inclusive, so a change to row 1 alone is {1, 1}. Two
                             // signals for one row give two entries, which lets a test catch a row
                             // told more often than needed.
                             changed.push_back({top.row(), bottom.row()});
                             // The roles of successive signals run together with duplicates kept:
                             // three signals of one role each leave three entries.
                             changedRoles += roles;
                         });
    }
    // Overwrites the records with those of an empty recorder. The connections survive because they
    // are bound to this object's address and not to its contents, so recording goes on from zero.
    void reset() { *this = RowChanges(); }
    using Range = std::pair<int, int>;
    std::vector<Range> inserted, removed, changed;
    QList<int> changedRoles;
    int moves = 0, resets = 0;

private:
    // Makes a recorder connected to no model, needed as the blank value that `reset()` assigns. It
    // is private so that a test can't create one that silently records nothing.
    RowChanges() = default;
};

// A started solo world with the inbox feed wired to its view model. Members are destroyed in
// reverse order, so declaring the harness before the feed keeps the view model alive until the
// feed is gone.
struct FeedFixture {
    FeedFixture() {
        harness.saveSoloWorld();
        vm = &harness.start();
        wire(feed, vm);
    }
    // Offers made here share their terms and differ in title, id and time of making. Each call
    // generates a new id, so a test must keep the item and pass it again if it is to count as the
    // same row.
    InboxItem trade(const std::string& title) {
        InboxItem item;
        item.id = UUID::generate();
        item.timestamp = vm->now();
        item.title = title;
        item.category = InboxCategory::trade;
        item.payload = InboxPayload::TradeProposal{"", "Verdant Dominion", ResourceBundle(3, 0, 0),
                                                   ResourceBundle(0, 2, 0), vm->now().addingTimeInterval(3600)};
        return item;
    }
    // The feed's actions take a card's id as text, so this has to give the same spelling of the
    // UUID as the feed compares with.
    static QString idOf(const InboxItem& item) { return QString::fromStdString(item.id.uuidString()); }
    // Titles in row order, taken from what the model holds, so a row that was not updated shows up
    // here as a wrong or missing title.
    QStringList titles() const {
        QStringList list;
        for (const auto& card : shownCards()) list.append(card.toMap().value("title").toString());
        return list;
    }
    // What the model's rows hold (not the cards computed afresh).
    QVariantList shownCards() const { return feed.cardModel()->column("card"); }
    // Reads the role after the card's own: the card is at Qt::UserRole, the editor's values at
    // Qt::UserRole + 1. A row whose editor is closed gives an empty map, which the tests use to
    // tell where the editor is.
    QVariantMap editorAt(int row) const {
        auto& model = *feed.cardModel();
        return model.data(model.index(row), Qt::UserRole + 1).toMap();
    }
    ViewModelHarness harness;
    GameViewModel* vm = nullptr;
    InboxFeedPresenter feed;
};

// Card and editor are separate roles of one row, so a tap can be told as a change of the editor
// role without touching the card. The offers stand at rows 0, 1 and 2, and the editor is opened on
// B, row 1.
TEST(InboxFeedRows, AStepperTapChangesOnlyTheEditorOfTheCardItIsOpenOn) {
    FeedFixture f;
    const auto a = f.trade("A"), b = f.trade("B"), c = f.trade("C");
    f.vm->inbox().setInboxItems({a, b, c});
    f.feed.toggleCounter(FeedFixture::idOf(b));
    // The starting count is asserted because the later figures build on it: one tap takes 2 to 3.
    ASSERT_EQ(f.editorAt(1).value("offeredCount").toInt(), 2);
    EXPECT_TRUE(f.editorAt(0).isEmpty());

    RowChanges changes(*f.feed.cardModel());
    changes.reset();
    f.feed.stepCounterOffered(1);
    f.feed.stepCounterRequested(1);
    f.feed.setCounterOfferedType("Water");

    // One signal for each of the three inputs, all for row 1. A wider range such as {0, 2} would
    // mean that the neighbours were told to redraw as well.
    EXPECT_EQ(changes.changed, (std::vector<RowChanges::Range>{{1, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(changes.changedRoles, (QList<int>{Qt::UserRole + 1, Qt::UserRole + 1, Qt::UserRole + 1}));
    EXPECT_TRUE(changes.inserted.empty());
    EXPECT_TRUE(changes.removed.empty());
    // Neither counter goes below zero, so a sum of 0 means that there was no move and no reset.
    EXPECT_EQ(changes.moves + changes.resets, 0);
    // The whole editor is compared, so a value that no input touched is checked too: the offered
    // count went from 2 to 3, the requested count from 1 to 2, the offered type became Water, and
    // the requested type is still Stone.
    EXPECT_EQ(f.editorAt(1), (QVariantMap{{"offeredType", "Water"},
                                          {"offeredCount", 3},
                                          {"requestedType", "Stone"},
                                          {"requestedCount", 2}}));

    // Moving the editor to another card changes those two rows.
    changes.reset();
    // The card's `isCountering` flag turns along with the editor's values, yet each of the two
    // rows is told once, the one that closes at row 1 and the one that opens at row 2.
    f.feed.toggleCounter(FeedFixture::idOf(c));
    EXPECT_EQ(changes.changed, (std::vector<RowChanges::Range>{{1, 1}, {2, 2}}));
    EXPECT_TRUE(f.editorAt(1).isEmpty());
    // The count of 3 is what the tap on B left behind. C has the same terms as B, whose editor
    // opened at 2, so the figures travel with the editor instead of starting over.
    EXPECT_EQ(f.editorAt(2).value("offeredCount").toInt(), 3);
    EXPECT_FALSE(f.shownCards()[1].toMap().value("isCountering").toBool());
    EXPECT_TRUE(f.shownCards()[2].toMap().value("isCountering").toBool());
}

// Rows are matched by item id between one list and the next. Going from A, C to A, B, C therefore
// leaves A and C as they are and inserts at row 1, instead of rewriting row 1 and appending C.
TEST(InboxFeedRows, ANewOfferInsertsOneRowInPlaceAndADeclinedOneRemovesOne) {
    FeedFixture f;
    const auto a = f.trade("A"), b = f.trade("B"), c = f.trade("C");
    // B is made with the others but held back, so that its arrival falls in the middle of the list
    // and not at an end.
    f.vm->inbox().setInboxItems({a, c});
    RowChanges changes(*f.feed.cardModel());
    changes.reset();

    f.vm->inbox().setInboxItems({a, b, c});
    EXPECT_EQ(changes.inserted, (std::vector<RowChanges::Range>{{1, 1}}));
    EXPECT_TRUE(changes.removed.empty());
    EXPECT_TRUE(changes.changed.empty());
    EXPECT_EQ(changes.moves + changes.resets, 0);
    EXPECT_EQ(f.titles(), (QStringList{"A", "B", "C"}));

    changes.reset();
    // A goes from row 0 and the rows below shift up. The shift alone is no change to their
    // content, so no data change is expected for B or C.
    f.feed.decline(FeedFixture::idOf(a));
    EXPECT_EQ(changes.removed, (std::vector<RowChanges::Range>{{0, 0}}));
    EXPECT_TRUE(changes.inserted.empty());
    EXPECT_TRUE(changes.changed.empty());
    EXPECT_EQ(changes.moves + changes.resets, 0);
    EXPECT_EQ(f.titles(), (QStringList{"B", "C"}));
    EXPECT_EQ(f.feed.cardModel()->count(), 2);
}

TEST(InboxFeedRows, AcceptingChangesThatCardOnlyAndAFilterKeepsTheRowsItStillShows) {
    FeedFixture f;
    // Accepting costs the player what the offer requests, ResourceBundle(0, 2, 0), so the player
    // is given 5 of that resource beforehand.
    f.vm->engine().setPlayerResources(GameWorldEngine::localPlayerID, ResourceBundle(0, 5, 0));
    // Built from a trade offer, then given another category and stripped of its payload, so that
    // it is a card the trade filter leaves out. Placed first, it puts A at row 1 and B at row 2.
    auto alert = f.trade("Raid");
    alert.category = InboxCategory::alert;
    alert.payload.reset();
    const auto a = f.trade("A"), b = f.trade("B");
    f.vm->inbox().setInboxItems({alert, a, b});
    RowChanges changes(*f.feed.cardModel());

    changes.reset();
    f.feed.accept(FeedFixture::idOf(a));
    // The answer and the read mark may come as separate changes, all of them to that card's content.
    ASSERT_FALSE(changes.changed.empty());
    for (const auto& range : changes.changed) EXPECT_EQ(range, RowChanges::Range(1, 1));
    // No editor is open in this test, so the card's role is the one expected, never the editor's
    // at Qt::UserRole + 1.
    for (const int role : changes.changedRoles) EXPECT_EQ(role, Qt::UserRole);
    EXPECT_TRUE(changes.inserted.empty() && changes.removed.empty());
    EXPECT_EQ(f.shownCards()[1].toMap().value("answerText").toString(), "✅ Accepted");

    changes.reset();
    // The alert leaves from row 0 while A, although already answered, stays in the list along with
    // B.
    f.feed.chooseFilter("Diplomacy & Trade ⚖️");
    EXPECT_EQ(changes.removed, (std::vector<RowChanges::Range>{{0, 0}}));
    EXPECT_TRUE(changes.inserted.empty());
    EXPECT_EQ(f.titles(), (QStringList{"A", "B"}));
    changes.reset();
    // Lifting the filter brings the alert back to its old place at row 0, again as a single
    // insertion around the rows that were kept.
    f.feed.chooseFilter("All");
    EXPECT_EQ(changes.inserted, (std::vector<RowChanges::Range>{{0, 0}}));
    EXPECT_TRUE(changes.removed.empty());
    EXPECT_EQ(f.titles(), (QStringList{"Raid", "A", "B"}));
}

TEST(WorldFeedRows, ANewEventInsertsOneRowAtTheTopAndKeepsTheOthers) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& vm = harness.start();
    // The world's own event log is emptied through a snapshot before the hub is wired, so that the
    // feed holds just the events the test hands over. Left in place, those entries would upset the
    // count of 1 asserted below.
    auto snapshot = vm.engine().exportSnapshot(0, 0);
    snapshot.shardEventLog.clear();
    vm.engine().restore(snapshot);
    RegionDashboardPresenter hub;
    wire(hub, &vm);
    // Each call generates a new id, so `older` is made once and passed in both feeds. Making it
    // again would look like one row removed and another inserted.
    const auto event = [](double time, const std::string& message) {
        RegionShardEvent made;
        made.id = UUID::generate();
        made.timestamp = Date(time);
        made.shardID = HexShardID{0, 0};
        made.message = message;
        return made;
    };
    const auto older = event(10, "older"), newer = event(20, "newer");
    vm.worldHub().setRemoteShardFeed({older});
    ASSERT_EQ(hub.feedModel()->count(), 1);
    RowChanges changes(*hub.feedModel());
    changes.reset();

    // The whole feed is handed over again, not just the new event. That the result is one
    // insertion at row 0 shows that `older` was recognised by its id.
    vm.worldHub().setRemoteShardFeed({newer, older});
    EXPECT_EQ(changes.inserted, (std::vector<RowChanges::Range>{{0, 0}}));
    EXPECT_TRUE(changes.removed.empty());
    EXPECT_TRUE(changes.changed.empty());
    EXPECT_EQ(changes.moves + changes.resets, 0);
    QStringList messages;
    for (const auto& entry : hub.feedEvents()) messages.append(entry.toMap().value("message").toString());
    EXPECT_EQ(messages, (QStringList{"newer", "older"}));
    // The id is checked besides the message, since it is the id that ties an entry to its row.
    EXPECT_EQ(hub.feedEvents().front().toMap().value("id").toString(), QString::fromStdString(newer.id.uuidString()));
}

// A world with three other players, three routes and three quests, each list on show in its presenter.
struct ListsFixture {
    // The engine is filled before the presenters are wired, so their lists start out with these
    // entries. Players, and the partners of the routes, share the ids p-a, p-b and p-c.
    ListsFixture() {
        harness.saveSoloWorld();
        vm = &harness.start();
        auto& engine = vm->engine();
        for (const auto* id : {"p-a", "p-b", "p-c"}) {
            PlayerState player;
            player.id = id;
            player.displayName = std::string("Player ") + id;
            player.factionColorHex = "#3B82F6";
            engine.registerPlayer(player);
        }
        std::vector<TradeRoute> routes;
        for (const auto* id : {"p-a", "p-b", "p-c"}) {
            TradeRoute route;
            route.id = std::string("route-") + id;
            route.partnerFactionId = id;
            route.sourceCoordinate = {0, 0};
            route.destinationCoordinate = {2, 0};
            route.yieldBonus = 1;
            routes.push_back(route);
        }
        engine.setTradeRoutes(std::move(routes));
        engine.setActiveQuests({quest("q-a", 3), quest("q-b", 2), quest("q-c", 1)});
        wire(hub, vm);
        dashboard.setDiplomacy(&vm->diplomacy());
        wire(objectives, vm);
        // Asks for the full list of quests, as the test below needs at least three rows in each
        // model.
        objectives.toggleShowAllQuests();
    }
    // All quests aim at 5, so they differ in id, title and progress: 3, 2 and 1 of 5 for q-a, q-b
    // and q-c.
    static RegionalQuest quest(const std::string& id, std::int64_t progress) {
        RegionalQuest q;
        q.id = id;
        q.archetype = Playstyle::explorer;
        q.title = "Quest " + id;
        q.targetCount = 5;
        q.currentProgress = progress;
        return q;
    }
    ViewModelHarness harness;
    GameViewModel* vm = nullptr;
    RegionDashboardPresenter hub;
    DiplomacyDashboardPresenter dashboard;
    ObjectivesPresenter objectives;
};

// Runs one table of cases over four models. Each case names the row expected to change, makes the
// change in the engine, and gives a value of the row's entry that proves the new content arrived.
TEST(HubListRows, AChangeToOneEntryChangesThatRowAlone) {
    struct Case {
        const char* name;
        // A function and not a pointer, because each case builds its own fixture and the model
        // does not exist until then.
        std::function<KeyedListModel*(ListsFixture&)> model;
        QString id;  // the row that changes
        std::function<void(GameWorldEngine&)> change;
        QString key;  // a value of the row's entry that shows the change
        QVariant shown;
    };
    const std::vector<Case> cases{
        {"a player's reserve", [](ListsFixture& f) { return f.hub.playerModel(); }, "p-b",
         [](GameWorldEngine& engine) {
             // Registers a changed copy under the same id, which is to update the existing row and
             // not add a player.
             PlayerState player = *engine.player("p-b");
             player.hxBalance = 42;
             engine.registerPlayer(player);
         },
         "hx", QStringLiteral("⬡42")},
        {"a faction's standing", [](ListsFixture& f) { return f.dashboard.factionModel(); }, "p-c",
         [](GameWorldEngine& engine) {
             engine.setDiplomaticRelation(DiplomaticRelation::hostile, GameWorldEngine::localPlayerID, "p-c");
         },
         "relationText", QString::fromStdString(diplomacy::relationBadge(DiplomaticRelation::hostile).text)},
        {"a route's status", [](ListsFixture& f) { return f.dashboard.routeModel(); }, "route-p-a",
         [](GameWorldEngine& engine) {
             auto routes = engine.tradeRoutes();
             // Index 0 is route-p-a, the first route the fixture adds, and has to agree with the
             // id this case names.
             routes[0].status = TradeRouteStatus::pausedMissingAnchor;
             engine.setTradeRoutes(std::move(routes));
         },
         "badgeText", QStringLiteral("Paused (No Anchor)")},
        // The leading quest, so that its place in the list stays.
        {"a quest's progress", [](ListsFixture& f) { return f.objectives.questModel(); }, "q-a",
         [](GameWorldEngine& engine) {
             auto quests = engine.activeQuests();
             // Progress goes from 3 to 4 of 5, still ahead of the others at 2 and 1. Raising q-b
             // to 4 instead would put it ahead of q-a and could bring a move.
             for (auto& quest : quests)
                 if (quest.id == "q-a") quest.currentProgress = 4;
             engine.setActiveQuests(std::move(quests));
         },
         "progressText", QStringLiteral("4/5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that one case's change can't show up in the next.
        ListsFixture f;
        KeyedListModel& model = *c.model(f);
        // With fewer rows, the claim that the others are left alone would prove little.
        ASSERT_GE(model.count(), 3);
        // Looked up by key, as each list has its own order. The row found before the change also
        // serves after it, because no move is expected.
        const int row = model.indexOf(c.id);
        ASSERT_GE(row, 0);
        RowChanges changes(model);
        changes.reset();

        c.change(f.vm->engine());
        // The engine is changed directly, and the bump makes the presenters look at it again. Both
        // steps together may tell the row just once.
        f.vm->bumpStateVersion();

        EXPECT_EQ(changes.changed, (std::vector<RowChanges::Range>{{row, row}}));
        EXPECT_TRUE(changes.inserted.empty());
        EXPECT_TRUE(changes.removed.empty());
        EXPECT_EQ(changes.moves + changes.resets, 0);
        EXPECT_EQ(model.data(model.index(row), Qt::UserRole).toMap().value(c.key), c.shown);

        // Nothing new: nothing told.
        changes.reset();
        // A bump with the engine unchanged has the lists looked at again. Entries equal to those
        // already held must bring no signal, or every bump would redraw rows for nothing.
        f.vm->bumpStateVersion();
        EXPECT_TRUE(changes.changed.empty());
    }
}

// Here the presenters outlive the view model, the reverse of the order in the fixtures above, and
// must let go of their rows by themselves.
TEST(HubListRows, TheRowsEmptyWhenTheViewModelGoesFirst) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& vm = harness.start();
    InboxFeedPresenter feed;
    RegionDashboardPresenter hub;
    wire(feed, &vm);
    wire(hub, &vm);
    vm.inbox().setInboxItems(vm.inbox().generateDefaultInboxItems());
    // Both lists must have rows first, otherwise finding them empty at the end would prove
    // nothing.
    ASSERT_GT(feed.cardModel()->count(), 0);
    ASSERT_GT(hub.feedModel()->count(), 0);

    // Destroys the view model, so the reference `vm` dangles from here on and must not be used
    // again.
    harness.viewModel.reset();
    EXPECT_EQ(feed.cardModel()->count(), 0);
    EXPECT_EQ(hub.feedModel()->count(), 0);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
