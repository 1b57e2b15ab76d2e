// The World hub and inbox presenters over a real view model and engine: what the screens show and what their
// controls do.

#include "GameViewModelTestSupport.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "support/LoopbackBackend.h"
#include "Views/Hub/InboxFeedPresenter.h"
#include "Views/Hub/RegionDashboardPresenter.h"
#include "Views/Hub/WorldHubRules.h"
#include "PresenterInputs.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::LoopbackBackend;
using testing::LoopbackFault;
using testing::ViewModelHarness;

// Drives the hub and inbox presenters through a started view model, then reads back the variant
// maps they publish and the state they leave behind. State goes in through the engine or the view
// model's worldHub and inbox parts, and the presenters are read again after a change. The fixtures
// save a solo world, start the view model and then wire a presenter to it, in that order. The
// harness supplies the clock, the haptic cues and the count of sync calls, so throttling and side
// effects can be checked by number. Two tests start the view model with a backend client of their
// own.
const std::string localID = GameWorldEngine::localPlayerID;

// Gives a player with a placed base but no lastSeenAt, so it counts as offline until a test sets
// one. With hasPlacedBase set, its row shows a hex or fog in place of "Unplaced".
PlayerState human(const std::string& id, const std::string& name, HexCoordinate home) {
    PlayerState player;
    player.id = id;
    player.displayName = name;
    player.factionColorHex = "#3B82F6";
    player.homeBaseCoordinate = home;
    player.hasPlacedBase = true;
    return player;
}

// Returns the first entry whose field equals the value. With no match the map is empty, and a
// field read from it is false or empty text, so tests that need the entry to exist check for it
// separately.
QVariantMap entryWith(const QVariantList& list, const QString& key, const QVariant& value) {
    for (const auto& entry : list)
        if (entry.toMap().value(key) == value) return entry.toMap();
    return {};
}

// The id is fresh on each call, so two events count as the same one for the feed merge only when
// one is copied from the other. The time is a bare number of seconds, used here for ordering.
RegionShardEvent eventAt(double time, const std::string& message, std::optional<HexCoordinate> at = std::nullopt) {
    RegionShardEvent event;
    event.id = UUID::generate();
    event.timestamp = Date(time);
    event.shardID = HexShardID{0, 0};
    event.affectedCoordinate = at;
    event.message = message;
    return event;
}

// Members are destroyed in reverse order, so the presenter goes before the harness whose start()
// returned the view model it is wired to.
struct HubFixture {
    HubFixture() {
        // The world is saved before start() so that it is already stored when the view model
        // starts.
        harness.saveSoloWorld();
        vm = &harness.start();
        wire(hub, vm);
    }
    ViewModelHarness harness;
    GameViewModel* vm = nullptr;
    RegionDashboardPresenter hub;
};

// This is a running total since the harness was made, so callers take the count beforehand and
// compare the difference.
long haptics(const ViewModelHarness& harness) {
    const auto& cues = harness.feedback->cues;
    return std::count(cues.begin(), cues.end(), "genericHaptic");
}

// ---- Players --------------------------------------------------------------------------------------------------

TEST(WorldHubPlayers, OnlyHumansLocalFirstThenByNameWithPresenceAndStanding) {
    HubFixture f;
    auto& engine = f.vm->engine();
    const Date now = f.vm->now();
    auto alpha = human("p-alpha", "alpha", {5, -2});
    // Alpha at 180 s and Bravo at 181 s sit on either side of the presence limit: the first is
    // still online, the second is not.
    alpha.lastSeenAt = now.addingTimeInterval(-180);
    auto bravo = human("p-bravo", "Bravo", {-4, 1});
    bravo.lastSeenAt = now.addingTimeInterval(-181);
    // Bravo chooses green so that the crimson dot expected below can come only from being at war.
    bravo.factionColorHex = "#10B981";
    auto computer = human("faction-x", "Aardvark AI", {9, 9});
    computer.isAI = true;
    // The raider comes from the same helper as alpha and is not marked isAI, so it has to be left
    // out by something other than that flag. Both Aardvark names sort before "alpha", so a leak
    // would also shift the rows checked by index.
    auto raider = human("raider-horde-1", "Aardvark Raiders", {8, 8});
    for (const auto& p : {alpha, bravo, computer, raider}) engine.addPlayer(p);
    engine.setDiplomaticRelations({{"p-bravo", DiplomaticRelation::hostile}});

    const auto rows = f.hub.players();
    // Five players are known, counting the local one; dropping the computer faction and the raider
    // leaves three. The assertion stops the test here, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 3);
    const auto local = rows[0].toMap();
    EXPECT_EQ(local["id"].toString(), QString::fromStdString(localID));
    EXPECT_EQ(local["badgeText"].toString(), "YOU");
    EXPECT_TRUE(local["isOnline"].toBool());
    EXPECT_EQ(local["dotColor"].toString(), QString::fromStdString(f.vm->localFactionColorHex()));
    EXPECT_TRUE(local["canJump"].toBool());

    // In plain byte order "Bravo" would come first, since capital B is 66 and small a is 97. Alpha
    // in second place shows that the sort ignores case.
    const auto a = rows[1].toMap();
    EXPECT_EQ(a["name"].toString(), "alpha");
    EXPECT_TRUE(a["isOnline"].toBool());
    EXPECT_EQ(a["badgeText"].toString(), "⚖️ Neutral");
    // Alpha is neutral and its base hex has not been discovered, so the row hides the coordinates
    // and refuses the jump.
    EXPECT_EQ(a["baseWide"].toString(), "Unexplored Fog");
    EXPECT_EQ(a["baseStacked"].toString(), "Fogged");
    EXPECT_FALSE(a["canJump"].toBool());

    const auto b = rows[2].toMap();
    EXPECT_EQ(b["name"].toString(), "Bravo");
    EXPECT_FALSE(b["isOnline"].toBool());
    EXPECT_EQ(b["badgeText"].toString(), "⚔️ At War");
    EXPECT_EQ(b["dotColor"].toString(), "#E63946");
    // The two are the local player, who always counts as online, and alpha.
    EXPECT_EQ(f.hub.onlineText(), "2 Online");

    // Once the local player has seen alpha's base, its coordinates and the jump show.
    auto me = f.vm->localPlayer();
    // The player is a copy, so the discovery reaches the engine only when addPlayer stores it
    // again under the same id.
    me.discoveredCoordinates.insert(alpha.homeBaseCoordinate);
    engine.addPlayer(me);
    const auto scouted = entryWith(f.hub.players(), "id", "p-alpha");
    EXPECT_EQ(scouted["baseTitle"].toString(), "Base");
    EXPECT_EQ(scouted["baseWide"].toString(), "(5,-2)");
    EXPECT_TRUE(scouted["canJump"].toBool());
    // A coalition ally may be jumped to unseen.
    engine.setDiplomaticRelations({{"p-bravo", DiplomaticRelation::coalitionAlly}});
    // Bravo's base is still undiscovered here; the new relation alone turns the jump on.
    EXPECT_TRUE(entryWith(f.hub.players(), "id", "p-bravo")["canJump"].toBool());
}

TEST(WorldHubPlayers, JumpToBaseClosesTheSheetFliesAndSelects) {
    HubFixture f;
    auto ally = human("p-ally", "Ally", {3, -1});
    f.vm->engine().addPlayer(ally);
    // The ally's base has not been scouted, so it is the coalition relation that permits this
    // jump.
    f.vm->engine().setDiplomaticRelations({{"p-ally", DiplomaticRelation::coalitionAlly}});
    f.vm->worldHub().setIsShowingRegionSheet(true);
    // The trigger is a counter, so comparing it with the earlier value plus one proves exactly one
    // camera flight.
    const auto recentres = f.vm->camera().cameraRecenterTrigger();

    f.hub.flyToPlayer("p-ally");

    EXPECT_FALSE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_EQ(f.vm->camera().cameraRecenterTrigger(), recentres + 1);
    // A player's base is stored as a local hex and is selected as it stands, unlike the hex of a
    // server event, which is converted first.
    EXPECT_EQ(f.vm->selection().selectedCoordinate(), std::optional<HexCoordinate>(HexCoordinate{3, -1}));
}

// ---- Feed -----------------------------------------------------------------------------------------------------

TEST(WorldHubFeed, MergesRemoteAndLocalOncePerEventAndShowsThe25Newest) {
    HubFixture f;
    std::vector<RegionShardEvent> remote;
    // Remote events run from 1000 to 1019 and local ones from 2000 down to 1986, so the two ranges
    // do not overlap and the expected order is plain.
    for (int i = 0; i < 20; ++i) remote.push_back(eventAt(1000 + i, "remote " + std::to_string(i)));
    auto snapshot = f.vm->engine().exportSnapshot(0, 0);
    // The log is emptied first so that entries from the saved world cannot upset the exact counts
    // below.
    snapshot.shardEventLog.clear();
    for (int i = 0; i < 15; ++i) snapshot.shardEventLog.push_back(eventAt(2000 - i, "local " + std::to_string(i)));
    // Five of the local events came back from the server too: the server's copy wins.
    for (int i = 0; i < 5; ++i) {
        // The copy keeps its id and time and changes just the message, so the text tells which of
        // the two the merge kept.
        auto copy = snapshot.shardEventLog[i];
        copy.message = "server copy " + std::to_string(i);
        remote.push_back(copy);
    }
    f.vm->engine().restore(snapshot);
    f.vm->worldHub().setRemoteShardFeed(remote);

    const auto merged = f.vm->worldHub().mergedShardFeed();
    // 15 local and 25 remote events make 40, and the five shared ids leave 35. The presenter then
    // cuts this to 25: the 15 from the local range and the ten newest remote ones, 1019 to 1010.
    ASSERT_EQ(merged.size(), 35u);
    EXPECT_EQ(merged.front().message, "server copy 0");
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end(),
                               [](const auto& a, const auto& b) { return a.timestamp > b.timestamp; }));
    const auto shown = f.hub.feedEvents();
    ASSERT_EQ(shown.size(), 25);
    EXPECT_EQ(shown.front().toMap()["message"].toString(), "server copy 0");
    EXPECT_TRUE(shown.front().toMap()["meta"].toString().startsWith("shard:0:0 • "));
}

// What the backend sends back about the player's own command repeats the engine's own line: it shows once, and
// the backend's lines name known players by name, not by identity.
TEST(WorldHubFeed, OwnCommandEchoesShowOnceAndKnownIdentitiesReadAsNames) {
    HubFixture f;
    auto& engine = f.vm->engine();
    // Registering Bravo makes this identity known, so lines that carry it can be shown with a
    // name.
    engine.registerPlayer(human("player-5e6f7a8b", "Bravo", {4, -2}));
    const std::string own = f.vm->ownRemotePlayerID();
    // The messages and expectations below rely on this identity, so the test stops if the harness
    // supplies a different one.
    ASSERT_EQ(own, "player-0a1b2c3d");
    auto snapshot = engine.exportSnapshot(0, 0);
    // This replaces the log with the engine's own wording of the command, whose echo arrives below
    // one second later.
    snapshot.shardEventLog = {eventAt(3000, "Tester reinforced Hex(2, 0) to ⬡3")};
    engine.restore(snapshot);

    // The echo has its own id, time and wording, so matching ids cannot pair it with the engine's
    // line. It does carry the player's identity, a seqId, the hex and the resulting 3 HX.
    auto echo = eventAt(3001, own + " reinforced tile to 3 HX", HexCoordinate{2, 0});
    echo.payload = std::map<std::string, std::string>{{"playerID", own}, {"seqId", "4"}, {"hx", "3"}};
    auto turn = eventAt(3002, "Turn 24 advanced on shard");
    // This event also names the own player but has no seqId. It must stay, so carrying the own
    // identity is not enough to drop a line.
    turn.payload = std::map<std::string, std::string>{{"playerID", own}, {"turn", "24"}};
    auto rival = eventAt(3003, "player-5e6f7a8b reinforced tile to 7 HX");
    // The rival's event has a seqId but another player's identity, so it is not an echo of an own
    // command and stays.
    rival.payload = std::map<std::string, std::string>{{"playerID", "player-5e6f7a8b"}, {"seqId", "9"}};
    auto attack = eventAt(3004, "⚔️ " + own + " attacked Hex(4, -2) (Won: true)");
    // An attack names its sides as attackerID and defenderID. It is kept, and the own identity in
    // its text still becomes the player's name.
    attack.payload = std::map<std::string, std::string>{{"attackerID", own}, {"defenderID", "player-5e6f7a8b"}};
    auto stranger = eventAt(3005, "player-99 marched +2 HX to Hex(9, 9)");
    // Nobody is registered as player-99, so its line keeps the raw identity.
    stranger.payload = std::map<std::string, std::string>{{"playerID", "player-99"}};
    f.vm->worldHub().setRemoteShardFeed({stranger, attack, rival, turn, echo});

    std::vector<QString> shown;
    for (const auto& entry : f.hub.feedEvents()) shown.push_back(entry.toMap()["message"].toString());
    // Six lines go in and five come out, newest first: the echo at 3001 is gone and the engine's
    // line at 3000 remains.
    EXPECT_EQ(shown, (std::vector<QString>{"player-99 marched +2 HX to Hex(9, 9)", "⚔️ Tester attacked Hex(4, -2) (Won: true)",
                                          "Bravo reinforced tile to 7 HX", "Turn 24 advanced on shard",
                                          "Tester reinforced Hex(2, 0) to ⬡3"}));
}

TEST(WorldHubRules, FeedNamesReplaceWholeIdentitiesOnly) {
    // The first identity is a prefix of the second, so replacing plain substrings would turn
    // "player-abc" into "Annc".
    const std::vector<std::pair<std::string, std::string>> names{{"player-ab", "Ann"}, {"player-abc", "Cid"}};
    EXPECT_EQ(worldhub::feedMessageWithNames("player-abc met player-ab", names), "Cid met Ann");
    // A letter directly after or before the identity makes it part of a longer word, and such a
    // word is left alone.
    EXPECT_EQ(worldhub::feedMessageWithNames("player-abcd and xplayer-ab stay", names), "player-abcd and xplayer-ab stay");
    EXPECT_EQ(worldhub::feedMessageWithNames("🛡️ player-ab reinforced ally", names), "🛡️ Ann reinforced ally");
    // Pairs with an empty identity or an empty name are skipped: the first would match at every
    // position, and the second would wipe the word from the message.
    EXPECT_EQ(worldhub::feedMessageWithNames("no one", {{"", "x"}, {"one", ""}}), "no one");
}

TEST(WorldHubFeed, FlyingToAnEventClosesTheSheetAndSelectsItsHexButAnEventWithoutOneDoesNothing) {
    HubFixture f;
    const auto withHex = eventAt(10, "claimed", HexCoordinate{2, -1});
    const auto without = eventAt(11, "turn");
    f.vm->worldHub().setRemoteShardFeed({withHex, without});
    f.vm->worldHub().setIsShowingRegionSheet(true);
    // The presenter tells the screen that there is no hex to fly to; the call below shows that the
    // view model refuses such an event as well.
    EXPECT_FALSE(entryWith(f.hub.feedEvents(), "message", "turn")["hasCoordinate"].toBool());

    const auto recentres = f.vm->camera().cameraRecenterTrigger();
    f.vm->worldHub().flyToShardEvent(QString::fromStdString(without.id.uuidString()));
    // An event without a hex must not close the sheet, or the player would lose the feed and get
    // no flight in return.
    EXPECT_TRUE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_EQ(f.vm->camera().cameraRecenterTrigger(), recentres);

    f.hub.flyToEvent(QString::fromStdString(withHex.id.uuidString()));
    EXPECT_FALSE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_EQ(f.vm->camera().cameraRecenterTrigger(), recentres + 1);
    // Server events carry canonical global coordinates, so the hex is converted through the anchor
    // before it is selected on the local map.
    EXPECT_EQ(f.vm->selection().selectedCoordinate(),
              std::optional<HexCoordinate>(HexCoordinate::fromCanonicalGlobal({2, -1}, f.vm->anchorCoordinate())));

    // The engine's own log names the local hex: the flight lands on it, not on a canonical hex of that name.
    auto snapshot = f.vm->engine().exportSnapshot(0, 0);
    // The coordinate is the same as in the server event above, but this event goes into the
    // engine's log. Where an event comes from thus decides whether its hex is converted.
    const auto own = eventAt(12, "reinforced", HexCoordinate{2, -1});
    snapshot.shardEventLog.insert(snapshot.shardEventLog.begin(), own);
    f.vm->engine().restore(snapshot);
    // The previous flight closed the sheet, so it is opened again for the next closing to prove
    // anything.
    f.vm->worldHub().setIsShowingRegionSheet(true);
    f.hub.flyToEvent(QString::fromStdString(own.id.uuidString()));
    EXPECT_FALSE(f.vm->worldHub().isShowingRegionSheet());
    // The count is still relative to the start of the test: one flight for the server event and
    // one for the engine's.
    EXPECT_EQ(f.vm->camera().cameraRecenterTrigger(), recentres + 2);
    EXPECT_EQ(f.vm->selection().selectedCoordinate(), std::optional<HexCoordinate>(HexCoordinate(2, -1)));
}

TEST(WorldHubFeed, RefreshesAreThrottledUnlessForcedAndAFailedReadKeepsTheFeed) {
    LoopbackBackend backend;
    auto client = std::make_shared<SupabaseGameServiceClient>(
        SupabaseBackendConfig(backend.endpoint(), backend.anonKey(), false, false));
    ViewModelHarness harness;
    harness.saveSoloWorld();
    auto& vm = harness.start(client);
    RegionDashboardPresenter hub;
    wire(hub, &vm);
    // The seeded rows have to carry the shard the view model is showing, so its name is taken from
    // there and not written out.
    const std::string shard = vm.activeCanonicalShardID().description();
    const auto row = [&](const char* id, const char* message) {
        return Json{{"id", id}, {"shard_id", shard}, {"message", message}, {"created_at", "2023-01-01T00:00:00Z"}};
    };
    backend.seedRows("shard_events", {row("6A3C2F1E-0000-4000-8000-000000000001", "first")});
    // Requests are counted at the backend, which tells a throttled refresh from one that read and
    // found nothing new.
    const auto reads = [&] { return backend.requestsTo("shard_events").size(); };
    // Reads finish asynchronously, so the test waits for this signal before it looks at the feed.
    QSignalSpy feed(&vm.worldHub(), &WorldHubPart::remoteShardFeedChanged);

    hub.appeared();  // forced
    ASSERT_TRUE(feed.wait(5000));
    ASSERT_EQ(vm.worldHub().remoteShardFeed().size(), 1u);
    EXPECT_EQ(reads(), 1u);

    // Unforced within 10 seconds: nothing is read; choosing Players or My Region does not refresh either.
    harness.advance(9);
    vm.worldHub().refreshShardFeed(false);
    hub.selectTab("players");
    hub.selectTab("myRegion");
    // A missing request cannot be waited for, so the event loop runs for a moment to let a stray
    // one reach the backend.
    QTest::qWait(50);
    EXPECT_EQ(reads(), 1u);

    // The World Feed tab forces a read, however recent the last one.
    backend.seedRows("shard_events", {row("6A3C2F1E-0000-4000-8000-000000000002", "second")});
    // The clock still stands 9 s after the first read, so an unforced refresh would be refused
    // here.
    hub.selectTab("shardFeed");
    ASSERT_TRUE(feed.wait(5000));
    EXPECT_EQ(vm.worldHub().remoteShardFeed().size(), 2u);
    EXPECT_EQ(vm.worldHub().selectedDashboardTab(), RegionDashboardTab::shardFeed);

    // A read that fails leaves the previous events in place.
    backend.injectFault("GET", "shard_events", LoopbackFault::status(500, "down"));
    hub.refreshFeed();
    // The third request follows those of the opening and the World Feed tab. The request count is
    // awaited because a read that changes nothing need not signal the feed.
    QTRY_COMPARE_WITH_TIMEOUT(reads(), 3u, 5000);
    // The request is counted when the backend receives it; this pause gives the failed answer time
    // to be handled before the feed is checked.
    QTest::qWait(50);
    EXPECT_EQ(vm.worldHub().remoteShardFeed().size(), 2u);
}

// ---- Frame: sections, badges, developer unlock, danger zone ---------------------------------------------------

TEST(WorldHubFrame, BadgesAndSectionsWithAFreshSectionPerPresentation) {
    HubFixture f;
    EXPECT_EQ(entryWith(f.hub.sections(), "id", "World")["badge"].toString(), "1");
    // With nothing unread the badge is empty text, not "0".
    EXPECT_EQ(entryWith(f.hub.sections(), "id", "Inbox")["badge"].toString(), "");
    EXPECT_EQ(entryWith(f.hub.tabs(), "id", "players")["badge"].toString(), "1");
    std::vector<InboxItem> items(5);
    for (auto& item : items) item.id = UUID::generate();
    f.vm->inbox().setInboxItems(items);
    EXPECT_EQ(entryWith(f.hub.sections(), "id", "Inbox")["badge"].toString(), "5");

    // The difference of two below means one haptic for the section and one for the tab.
    const long hapticsBefore = haptics(f.harness);
    f.hub.selectSection("Diplomacy");
    f.hub.selectTab("shardFeed");
    EXPECT_EQ(f.hub.activeHubSection(), "Diplomacy");
    EXPECT_EQ(haptics(f.harness), hapticsBefore + 2);
    // A new presentation starts on World; the sub-tab is the view model's and stays.
    RegionDashboardPresenter next;
    // Both presenters share one view model, which separates state kept by the presenter, the
    // section, from state kept by the view model, the tab.
    wire(next, f.vm);
    EXPECT_EQ(next.activeHubSection(), "World");
    EXPECT_EQ(next.selectedTab(), "shardFeed");
}

TEST(WorldHubFrame, TheSeventhFooterTapUnlocksDeveloperModeOnce) {
    HubFixture f;
    // The tap times are passed in, here 0 to 0.5 s, so the run is tested without waiting.
    for (int i = 0; i < 6; ++i) f.hub.tapVersionFooter(i * 0.1);
    EXPECT_FALSE(f.vm->isDeveloperModeUnlocked());
    EXPECT_FALSE(f.hub.showsDangerZone());
    f.hub.tapVersionFooter(0.6);
    EXPECT_TRUE(f.vm->isDeveloperModeUnlocked());
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("🛠 Developer mode unlocked"));
    EXPECT_TRUE(f.hub.showsDangerZone());

    // The banner is cleared so that a repeated unlock message would be noticed. The seven taps
    // that follow form a complete run again, yet announce nothing.
    f.vm->setStatusBanner(std::nullopt);
    for (int i = 0; i < 7; ++i) f.hub.tapVersionFooter(1 + i * 0.1);
    EXPECT_EQ(f.vm->statusBanner(), std::nullopt);
}

TEST(WorldHubFrame, TheDangerZoneAsksFirstAndCancelChangesNothing) {
    HubFixture f;
    f.vm->worldHub().setIsShowingRegionSheet(true);
    // Locked: the dialogs cannot be reached.
    f.hub.askClearPlayerData();
    f.hub.askResetServer();
    EXPECT_FALSE(f.hub.showingClearPlayerConfirmation());
    EXPECT_FALSE(f.hub.showingResetServerConfirmation());

    f.vm->unlockDeveloperMode();
    f.hub.askClearPlayerData();
    EXPECT_TRUE(f.hub.showingClearPlayerConfirmation());
    // The world is captured while the dialog is open, so the comparison covers exactly what
    // cancelling does.
    const auto world = f.vm->engine().exportSnapshot(0, 0);
    f.hub.cancelDialogs();
    EXPECT_FALSE(f.hub.showingClearPlayerConfirmation());
    EXPECT_TRUE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_EQ(f.vm->engine().exportSnapshot(0, 0), world);
    EXPECT_EQ(f.harness.sync->count("resetServerWorldAndReconnect"), 0);

    f.hub.askResetServer();
    f.hub.confirmResetServer();
    // Confirming closes the sheet and asks the sync layer for one reset, where cancelling above
    // did neither.
    EXPECT_FALSE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_EQ(f.harness.sync->count("resetServerWorldAndReconnect"), 1);
    EXPECT_EQ(f.vm->statusBanner(), std::optional<std::string>("Resetting global server world..."));
}

TEST(WorldHubFrame, ServerResetsFromTheHubRefuseOnASharedBackend) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    // The client is configured for a hosted project and not the loopback backend, which is what
    // makes the server tools refuse even though developer mode is unlocked.
    auto& vm = harness.start(std::make_shared<SupabaseGameServiceClient>(
        SupabaseBackendConfig(QUrl("https://project.supabase.co"), "anon-key", false, false)));
    RegionDashboardPresenter hub;
    wire(hub, &vm);
    vm.unlockDeveloperMode();
    vm.worldHub().setIsShowingRegionSheet(true);
    const auto world = vm.engine().exportSnapshot(0, 0);

    // Both actions are confirmed before anything is checked. The unchanged snapshot covers
    // clearing the player, and the sync count of zero covers the server reset.
    hub.askClearPlayerData();
    hub.confirmClearPlayerData();
    hub.askResetServer();
    hub.confirmResetServer();

    // The banner is optional, so the test stops here when it is missing, before the next line
    // reads it.
    ASSERT_TRUE(vm.errorBanner());
    EXPECT_NE(vm.errorBanner()->find("Developer server tools are disabled"), std::string::npos);
    EXPECT_EQ(harness.sync->count("resetServerWorldAndReconnect"), 0);
    EXPECT_EQ(vm.engine().exportSnapshot(0, 0), world);
}

// ---- My Region ------------------------------------------------------------------------------------------------

TEST(WorldHubRegion, EconomyBlueprintsBookmarksAndColours) {
    HubFixture f;
    auto& engine = f.vm->engine();
    const auto economy = f.hub.economy();
    EXPECT_EQ(economy["turnText"].toString(), "Turn " + QString::number(engine.currentTurn()));
    EXPECT_EQ(economy["reserveText"].toString(), "⬡" + QString::number(f.vm->localPlayer().hxBalance));
    EXPECT_TRUE(economy["yieldText"].toString().startsWith("+"));

    // The lambda asks the presenter anew on each call, so it sees the tiles set in between.
    const auto marketChip = [&] { return entryWith(f.hub.blueprints(), "id", "Market")["requirement"].toString(); };
    EXPECT_EQ(marketChip(), "Needs 6 HX (-5 Stack)");
    // The markets add up over the loop: none needs 6 HX, one needs 8, two need 10, and a third
    // stays at 10, so the price rises by 2 per market up to a cap. The stack figure is one less
    // than the requirement.
    for (const auto& [q, r, expected] : {std::tuple{1, 0, "Needs 8 HX (-7 Stack)"}, std::tuple{0, 1, "Needs 10 HX (-9 Stack)"},
                                        std::tuple{-1, 1, "Needs 10 HX (-9 Stack)"}}) {
        HexTile tile = engine.tile({q, r});
        tile.ownership = TileOwnership::owned(localID);
        tile.improvement = RegionalImprovement::market;
        engine.setTile(tile);
        EXPECT_EQ(marketChip(), expected);
    }
    // Three markets are owned by now and Spring still costs 6, so owned improvements raise the
    // price of their own kind alone.
    EXPECT_EQ(entryWith(f.hub.blueprints(), "id", "Spring")["requirement"].toString(), "Needs 6 HX (-5 Stack)");

    // Bookmarks: listed with their hex and HX, deleted at once.
    EXPECT_TRUE(f.hub.bookmarks().isEmpty());
    f.vm->saveTileBookmark(HexCoordinate{0, 0}, "Home", TileBookmarkTag::rally);
    ASSERT_EQ(f.hub.bookmarks().size(), 1);
    const auto mark = f.hub.bookmarks().front().toMap();
    EXPECT_EQ(mark["location"].toString(), "• Hex (0, 0) • ⬡" + QString::number(engine.tile({0, 0}).hx));
    EXPECT_EQ(mark["deleteName"].toString(), "Delete Home Bookmark");
    f.hub.deleteBookmark(0, 0);
    EXPECT_TRUE(f.hub.bookmarks().isEmpty());

    // Colours: cyan with no avatar colour selects both cyans; teal selects no avatar colourway.
    f.hub.chooseRegionColor("#00E5FF");
    // Returns the ids of the selected swatches as a list, so one comparison proves both which is
    // selected and that no other is.
    const auto selectedIDs = [](const QVariantList& swatches) {
        QStringList ids;
        for (const auto& s : swatches)
            if (s.toMap()["selected"].toBool()) ids << s.toMap()["id"].toString();
        return ids;
    };
    EXPECT_EQ(selectedIDs(f.hub.regionSwatches()), QStringList{"cyan"});
    EXPECT_EQ(selectedIDs(f.hub.avatarSwatches()), QStringList{"avatar-cyan"});
    // The avatar still follows the region colour, so there is nothing to match.
    EXPECT_FALSE(f.hub.matchRegionEnabled());
    f.hub.chooseRegionColor("#14B8A6");
    EXPECT_EQ(selectedIDs(f.hub.regionSwatches()), QStringList{"teal"});
    EXPECT_TRUE(selectedIDs(f.hub.avatarSwatches()).isEmpty());
    // An avatar colour of its own now differs from the teal region, which enables the match
    // button.
    f.hub.chooseAvatarColor("#F59E0B");
    EXPECT_EQ(selectedIDs(f.hub.avatarSwatches()), QStringList{"avatar-gold"});
    EXPECT_TRUE(f.hub.matchRegionEnabled());
    f.hub.matchRegion();
    // Matching makes the avatar follow the region again. Teal has no avatar swatch, so none is
    // selected, just as before gold was chosen.
    EXPECT_TRUE(selectedIDs(f.hub.avatarSwatches()).isEmpty());
    EXPECT_FALSE(f.hub.matchRegionEnabled());
}

TEST(WorldHubRegion, RenameClosesTheSheetThenOpensThePrompt) {
    HubFixture f;
    f.vm->worldHub().setIsShowingRegionSheet(true);
    // The prompt is closed explicitly so that its opening can be put down to rename().
    f.vm->setIsShowingDisplayNamePrompt(false);
    f.hub.rename();
    EXPECT_FALSE(f.vm->worldHub().isShowingRegionSheet());
    EXPECT_TRUE(f.vm->isShowingDisplayNamePrompt());
    // Without a chosen name the prompt cannot be dismissed.
    EXPECT_EQ(f.vm->canDismissDisplayNamePrompt(), f.vm->chosenPlayerDisplayName().has_value());
}

// ---- Inbox ----------------------------------------------------------------------------------------------------

struct InboxFixture {
    // This follows the hub fixture's order: the world is stored first, then the view model starts,
    // then the presenter is wired.
    InboxFixture() {
        harness.saveSoloWorld();
        vm = &harness.start();
        wire(feed, vm);
    }
    // The offered bundle is what the player would receive and the requested one what the player
    // would pay. The offer runs out an hour after the harness's current time, so it is open while
    // a test runs.
    InboxItem trade(const ResourceBundle& offered, const ResourceBundle& requested) {
        InboxItem item;
        item.id = UUID::generate();
        item.timestamp = vm->now();
        item.title = "Trade Offer";
        item.category = InboxCategory::trade;
        item.targetCoordinate = HexCoordinate{-2, 3};
        item.payload = InboxPayload::TradeProposal{"", "Verdant Dominion", offered, requested,
                                                   vm->now().addingTimeInterval(3600)};
        return item;
    }
    // The feed is read again on each call, so a card taken before an action must be fetched anew
    // to show its effect.
    QVariantMap card(const InboxItem& item) {
        return entryWith(feed.cards(), "id", QString::fromStdString(item.id.uuidString()));
    }
    ViewModelHarness harness;
    GameViewModel* vm = nullptr;
    InboxFeedPresenter feed;
};

TEST(InboxFeed, FiltersCountsAndClear) {
    InboxFixture f;
    std::vector<InboxItem> items;
    // The alerts are all read and the one unread item is a trade, so unread counts and card counts
    // differ under the Alerts filter.
    for (auto [category, read] : {std::pair{InboxCategory::alert, true}, std::pair{InboxCategory::alert, true},
                                  std::pair{InboxCategory::alert, true}, std::pair{InboxCategory::trade, false}}) {
        InboxItem item;
        item.id = UUID::generate();
        item.category = category;
        item.isRead = read;
        items.push_back(item);
    }
    f.vm->inbox().setInboxItems(items);
    const long hapticsBefore = haptics(f.harness);
    f.feed.chooseFilter("Alerts ⚔️");
    EXPECT_EQ(f.feed.activeFilter(), "Alerts ⚔️");
    // The header counts unread items of all categories, here the trade that the filter hides,
    // while the filter's own count below is its unread alerts, 0 of 3 cards.
    EXPECT_EQ(f.feed.headerText(), "1 Unread");
    EXPECT_EQ(f.feed.cards().size(), 3);
    EXPECT_EQ(entryWith(f.feed.filters(), "id", "Alerts ⚔️")["count"].toInt(), 0);
    EXPECT_EQ(entryWith(f.feed.filters(), "id", "All")["count"].toInt(), 1);
    EXPECT_EQ(f.feed.filters().size(), 3);
    EXPECT_EQ(haptics(f.harness), hapticsBefore + 1);

    // Clear empties every category, whatever the filter shows.
    EXPECT_TRUE(f.feed.showsClear());
    f.feed.clearAll();
    EXPECT_TRUE(f.vm->inbox().inboxItems().empty());
    EXPECT_FALSE(f.feed.showsClear());
    // With no items left the header changes from an unread count to a count of notifications.
    EXPECT_EQ(f.feed.headerText(), "0 Notifications");
}

TEST(InboxFeed, FlyToHexMarksReadThenFliesThenClosesTheHost) {
    InboxFixture f;
    const auto item = f.trade(ResourceBundle(1, 0, 0), ResourceBundle());
    f.vm->inbox().setInboxItems({item});
    f.vm->inbox().setIsShowingInboxSheet(true);
    std::vector<std::string> order;
    // The handlers are connected after the items and the sheet are set, so signals from the setup
    // do not enter the recorded order.
    QObject::connect(&f.vm->inbox(), &InboxPart::unreadInboxCountChanged, [&] { order.push_back("read"); });
    QObject::connect(&f.vm->camera(), &CameraPart::cameraRecenterTriggerChanged, [&] { order.push_back("fly"); });
    QObject::connect(&f.feed, &InboxFeedPresenter::dismissRequested, [&] { order.push_back("dismiss"); });
    EXPECT_EQ(f.card(item)["flyText"].toString(), "Fly to Hex 📍 (-2, 3)");

    f.feed.flyToHex(QString::fromStdString(item.id.uuidString()));

    // One entry per signal also shows that reading, flying and dismissing each happen once.
    EXPECT_EQ(order, (std::vector<std::string>{"read", "fly", "dismiss"}));
    EXPECT_FALSE(f.vm->inbox().isShowingInboxSheet());
    EXPECT_TRUE(f.card(item)["isRead"].toBool());
}

TEST(InboxFeed, TheCounterEditorIsOneForTheFeedAndItsSteppersKeepToOneThroughTwenty) {
    InboxFixture f;
    const auto a = f.trade(ResourceBundle(3, 0, 0), ResourceBundle(0, 2, 0));
    const auto b = f.trade(ResourceBundle(1, 0, 0), ResourceBundle(0, 1, 0));
    f.vm->inbox().setInboxItems({a, b});
    const QString idA = QString::fromStdString(a.id.uuidString());
    const QString idB = QString::fromStdString(b.id.uuidString());

    f.feed.toggleCounter(idA);
    EXPECT_TRUE(f.card(a)["isCountering"].toBool());
    f.feed.setCounterOfferedType("Water");
    // 25 steps are more than the range is wide, so the count reaches the upper limit of 20 from
    // wherever in the range it began.
    for (int i = 0; i < 25; ++i) f.feed.stepCounterOffered(1);
    EXPECT_EQ(f.feed.counterOfferedCount(), 20);
    for (int i = 0; i < 5; ++i) f.feed.stepCounterRequested(-1);
    EXPECT_EQ(f.feed.counterRequestedCount(), 1);
    f.feed.setCounterRequestedType("Gold");  // no such resource: unchanged
    EXPECT_EQ(f.feed.counterRequestedType(), "Stone");

    // Moving to B keeps the values; Counter on B again closes it.
    f.feed.toggleCounter(idB);
    EXPECT_FALSE(f.card(a)["isCountering"].toBool());
    EXPECT_TRUE(f.card(b)["isCountering"].toBool());
    // The values belong to the feed and not to a card, so Water chosen on A is still there on B.
    EXPECT_EQ(f.feed.counterOfferedType(), "Water");
    f.feed.toggleCounter(idB);
    EXPECT_EQ(f.feed.counteringItemID(), "");

    // The editor is opened on A again with the values set earlier, 20 Water for 1 Stone, and these
    // are what the counter sends.
    f.feed.toggleCounter(idA);
    f.feed.sendCounter(idA);
    EXPECT_EQ(f.feed.counteringItemID(), "");
    const auto countered = f.card(a);
    // The card is found under the original id, so the counter-offer rewrites the item in place and
    // adds no second one.
    EXPECT_EQ(countered["title"].toString(), "Counter-Offer Sent to Verdant Dominion");
    EXPECT_EQ(countered["exchangeText"].toString(), "💧20 ⇄ 🪨1");
    // The counter is the player's own proposal now: it cannot be accepted by the player.
    EXPECT_FALSE(countered["acceptEnabled"].toBool());
    EXPECT_TRUE(countered["declineEnabled"].toBool());
    // A key missing from the map would give a null variant, so this checks that the card carries
    // an answer text at all.
    EXPECT_FALSE(countered["answerText"].isNull());
}

TEST(InboxFeed, AnAcceptedOfferShowsAsAnsweredWithAcceptAndDeclineDisabled) {
    InboxFixture f;
    // The player holds 5 of the requested resource, enough for the 2 the offer asks, so Accept is
    // enabled.
    f.vm->engine().setPlayerResources(localID, ResourceBundle(0, 5, 0));
    const auto item = f.trade(ResourceBundle(3, 0, 0), ResourceBundle(0, 2, 0));
    f.vm->inbox().setInboxItems({item});
    EXPECT_TRUE(f.card(item)["acceptEnabled"].toBool());

    f.feed.accept(QString::fromStdString(item.id.uuidString()));

    const auto card = f.card(item);
    // An answered offer stays in the feed. The check is needed because an empty map would make the
    // disabled flags below read as false too.
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(card["answerText"].toString(), "✅ Accepted");
    EXPECT_FALSE(card["acceptEnabled"].toBool());
    EXPECT_FALSE(card["declineEnabled"].toBool());
    EXPECT_FALSE(card["counterEnabled"].toBool());
    // Paying 2 of 5 leaves 3 of the second resource, and the offer adds 3 of the first.
    EXPECT_EQ(f.vm->engine().resources(localID), ResourceBundle(3, 3, 0));
}

TEST(InboxFeed, ATileTradeCardFollowsTheEnginesCopyOfTheOffer) {
    InboxFixture f;
    TileTradeOffer offer;
    offer.id = "tile-offer-1";
    offer.proposerID = "p-rival";
    offer.recipientID = localID;
    // No tile is asked for in return, which is why the badge reads "Tile Gift".
    offer.offeredCoordinate = {4, -7};
    InboxItem item;
    item.id = UUID::generate();
    item.category = InboxCategory::trade;
    item.payload = InboxPayload::TileTradeProposal{offer};
    f.vm->inbox().setInboxItems({item});
    // The engine does not hold it: the payload's pending copy decides.
    EXPECT_TRUE(f.card(item)["showsActions"].toBool());
    EXPECT_EQ(f.card(item)["tileBadge"].toString(), "Tile Gift");

    auto answered = offer;
    // The changed copy keeps the offer's id, while the inbox payload still holds the pending one.
    // The actions vanish, so the engine's copy wins once it exists.
    answered.status = TileTradeOfferStatus::cancelled;
    f.vm->engine().setTileTradeOffers({answered});
    EXPECT_FALSE(f.card(item)["showsActions"].toBool());
    EXPECT_EQ(f.card(item)["receiveCoordinate"].toString(), "Hex(4, -7)");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
