// Two players on the loopback double with the realtime channel on: one player's websocket dies mid-game, the
// other player's moves still reach it by polling, and when it connects again nothing is missing or doubled.

#include "app/MultiplayerDeviceSupport.h"

#include "Dispatch/GameActionDispatcher.h"

#include <map>
#include <set>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

const std::string kFirst = playerID("aaaaaaaa");

std::set<std::size_t> openConnections(const LoopbackBackend& backend) {
    std::set<std::size_t> open;
    for (std::size_t i = 0; i < backend.realtimeConnections().size(); ++i)
        if (backend.realtimeConnections()[i].open) open.insert(i);
    return open;
}

// The messages of the live events of other players the device has put into its inbox, oldest first.
std::multiset<std::string> liveEventSubtitles(const GameViewModel& vm) {
    std::multiset<std::string> out;
    for (const InboxItem& item : vm.inbox().inboxItems())
        if (item.title == "Live Shard Event") out.insert(item.subtitle);
    return out;
}

TEST(MultiplayerTwoDevices, AKilledWebsocketFallsBackToPollingAndAReconnectLosesAndDoublesNothing) {
    LoopbackBackend backend;
    backend.setRealtimeAnnouncesTableWrites(true);
    Device first(backend, "aaaaaaaa");
    Device second(backend, "bbbbbbbb");
    for (Device* device : {&first, &second}) {
        device->realtimeEnabled = true;
        device->realtime = {0.2, 1000};
    }
    first.seedPlayedWorld(kHomeAnchor);
    // Enough reserve for every claim, stack and attack below.
    for (Json row : backend.rows("players")) {
        row["reserve_hx"] = 30;
        backend.seedRows("players", {row});
    }
    second.seedPlayedWorld(kNeighbourAnchor);
    GameViewModel& a = first.start();
    ASSERT_TRUE(a.syncStatus().serverBootState().isConnected());
    PlayerState stocked = a.localPlayer();  // the same reserve here as in the row
    stocked.hxBalance = 30;
    a.engine().registerPlayer(stocked);
    ASSERT_TRUE(waitUntil([&] { return openConnections(backend).size() == 1; }));
    const std::size_t firstSocket = *openConnections(backend).begin();

    // The second player holds the hex east of the first player's home: the target of the attack.
    const HexCoordinate home = a.localPlayer().homeBaseCoordinate;
    const HexCoordinate rivalHex{home.q + 1, home.r};
    HexTile held = a.engine().tile(rivalHex);
    held.ownership = TileOwnership::owned(kLocal);
    held.hx = 1;
    backend.seedRows("hex_tiles", {Json(canonicalRow(held, CanonicalFrame{a.anchorCoordinate(), playerID("bbbbbbbb")},
                                                     a.now()))});
    GameViewModel& b = second.start();
    ASSERT_TRUE(b.syncStatus().serverBootState().isConnected());
    ASSERT_EQ(a.activeCanonicalShardID(), b.activeCanonicalShardID());
    ASSERT_TRUE(waitUntil([&] { return openConnections(backend).size() == 2; }));
    std::size_t secondSocket = *openConnections(backend).rbegin();
    ASSERT_NE(secondSocket, firstSocket);
    // A pull the websocket started may be running, and then this one returns at once: wait for the row.
    first.pull();
    ASSERT_TRUE(waitUntil([&] {
        return a.engine().tile(rivalHex).ownership.ownerID() == std::optional<std::string>(playerID("bbbbbbbb"));
    }));
    waitUntilQuiet(second);
    const auto inboxBefore = liveEventSubtitles(b);
    std::set<std::string> eventsBefore;
    for (const Json& row : backend.rows("shard_events")) eventsBefore.insert(row.at("id").get<std::string>());

    const auto onB = [&](const HexCoordinate& onA) {
        return HexCoordinate::fromCanonicalGlobal(canonicalCoordinate(onA, a.anchorCoordinate()), b.anchorCoordinate());
    };
    const auto bSeesFirstHolding = [&](const HexCoordinate& onA) {
        const HexTile seen = b.engine().tile(onB(onA));
        return seen.ownership.ownerID() == std::optional<std::string>(kFirst) && seen.hx == a.engine().tile(onA).hx;
    };
    // The first player's announcements since the second device joined, as the second device's inbox shows them.
    const std::string shard = b.activeCanonicalShardID().description();
    const auto announced = [&] {
        std::multiset<std::string> out = inboxBefore;
        for (const Json& row : backend.rows("shard_events"))
            if (!eventsBefore.contains(row.at("id").get<std::string>()) && row.value("shard_id", "") == shard &&
                row.value("payload", Json::object()).value("playerID", "") == kFirst)
                out.insert(row.at("message").get<std::string>());
        return out;
    };
    // One command of the first player, answered, with both clocks a second on.
    const auto play = [&](const std::function<void()>& command) {
        first.harness.clock->advance(1);
        second.harness.clock->advance(1);
        command();
        EXPECT_TRUE(waitUntil([&] { return a.syncStatus().bookkeeping().inFlightOptimisticCoordinates.empty(); }));
        waitUntilQuiet(first);
    };
    // Claims a wild hex next to the first player's land from its strongest hex, stocking it first when it has
    // too little.
    const auto claimWildHex = [&]() -> HexCoordinate {
        auto sources = a.engine().ownedTiles(kLocal);
        std::stable_sort(sources.begin(), sources.end(), [](const HexTile& x, const HexTile& y) { return x.hx > y.hx; });
        for (const HexTile& source : sources)
            for (const HexCoordinate& target : source.coordinate.neighbors()) {
                if (target == rivalHex || !a.engine().tile(target).ownership.isWild()) continue;
                if (source.hx < 2)
                    play([&] { a.tileCommands().reinforceTile(source.coordinate, 2 - source.hx, 0, false); });
                play([&] { a.tileCommands().claimWildTileFromSource(source.coordinate, target); });
                EXPECT_EQ(a.engine().tile(target).ownership.ownerID(), std::optional<std::string>(kLocal))
                    << "reserve " << a.localPlayer().hxBalance << ", source " << a.engine().tile(source.coordinate).hx;
                return target;
            }
        ADD_FAILURE() << "no wild hex next to the first player's land";
        return home;
    };
    std::vector<HexCoordinate> claimed;

    // 1. Realtime: with the second device's polling held back, only its websocket can tell it of the claim.
    second.client->setBackgroundPollingPaused(true);
    waitUntilQuiet(second);
    claimed.push_back(claimWildHex());
    EXPECT_TRUE(waitUntil([&] { return bSeesFirstHolding(claimed.back()); })) << "the websocket carried nothing";
    second.client->setBackgroundPollingPaused(false);
    EXPECT_TRUE(waitUntil([&] { return liveEventSubtitles(b) == announced(); }));

    // 2. The server drops the second device's websocket; the first player's keeps running.
    backend.dropRealtimeConnection(secondSocket);
    ASSERT_TRUE(waitUntil([&] { return !backend.realtimeConnections()[secondSocket].open; }));
    const auto animatedBefore = second.harness.animator->appliedEvents.size();
    claimed.push_back(claimWildHex());
    play([&] { a.tileCommands().reinforceTile(home, 2, 0, false); });
    play([&] { a.diplomacy().declareWar(playerID("bbbbbbbb")); });
    play([&] { a.tileCommands().attackRivalTileFromSource(home, rivalHex, std::nullopt); });
    const HexTile attacked = a.engine().tile(rivalHex);
    const auto expectedOwner = attacked.ownership.ownerID() == std::optional<std::string>(kLocal)
                                   ? std::optional<std::string>(kFirst)
                                   : std::optional<std::string>(kLocal);

    EXPECT_TRUE(waitUntil([&] { return bSeesFirstHolding(claimed.back()); })) << "polling did not carry the claim";
    EXPECT_TRUE(waitUntil([&] {
        const HexTile seen = b.engine().tile(onB(rivalHex));
        return seen.hx == attacked.hx && seen.ownership.ownerID() == expectedOwner;
    })) << "polling did not carry the attack";
    EXPECT_TRUE(waitUntil([&] {
        const auto& applied = second.harness.animator->appliedEvents;
        return std::any_of(applied.begin() + static_cast<std::ptrdiff_t>(animatedBefore), applied.end(),
                           [&](const RecordingDioramaAnimator::AppliedEvent& e) {
                               const auto* attack = std::get_if<presentation_event::TacticalAttackResolved>(&e.event.value);
                               return attack && attack->resolution.attackerID == kFirst &&
                                      attack->resolution.targetTile == onB(rivalHex);
                           });
    })) << "the defender did not see the attack";
    EXPECT_TRUE(waitUntil([&] { return liveEventSubtitles(b) == announced(); }));
    // All of it without a websocket of the second device.
    EXPECT_EQ(openConnections(backend), std::set<std::size_t>{firstSocket});

    // 3. The second device connects again: one new websocket, which carries the next claim by itself.
    b.retryServerConnection();
    ASSERT_TRUE(waitUntil([&] { return openConnections(backend).size() == 2; }));
    second.waitUntilBooted();
    ASSERT_TRUE(b.syncStatus().serverBootState().isConnected());
    const std::size_t reconnected = *openConnections(backend).rbegin();
    EXPECT_NE(reconnected, secondSocket);
    secondSocket = reconnected;
    second.client->setBackgroundPollingPaused(true);
    waitUntilQuiet(second);
    claimed.push_back(claimWildHex());
    EXPECT_TRUE(waitUntil([&] { return bSeesFirstHolding(claimed.back()); })) << "the new websocket carried nothing";
    second.client->setBackgroundPollingPaused(false);
    EXPECT_TRUE(waitUntil([&] { return liveEventSubtitles(b) == announced(); }));

    // A few more polling cycles of both devices: a second polling loop or a replayed event would show now.
    const std::size_t polled = backend.requestsTo("shard_events").size();
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("shard_events").size() >= polled + 6; }));
    waitUntilQuiet(first);
    waitUntilQuiet(second);

    // Nothing lost or doubled: each announcement once in the inbox, and the first player's land on the second
    // device exactly as the first player holds it.
    EXPECT_EQ(liveEventSubtitles(b), announced());
    std::map<HexCoordinate, std::int64_t> landOfFirst, seenOnB;
    for (const HexTile& tile : a.engine().ownedTiles(kLocal)) landOfFirst[onB(tile.coordinate)] = tile.hx;
    for (const HexTile& tile : b.engine().ownedTiles(kFirst)) seenOnB[tile.coordinate] = tile.hx;
    EXPECT_EQ(seenOnB, landOfFirst);
    EXPECT_EQ(openConnections(backend), (std::set<std::size_t>{firstSocket, secondSocket}));

    // Every command of the first player answered and kept.
    EXPECT_EQ(a.syncStatus().inFlightSyncCount(), 0);
    EXPECT_TRUE(a.actionDispatcher().unacknowledgedBuffer().empty());
    EXPECT_EQ(a.errorBanner(), std::nullopt);
    for (const HexCoordinate& hex : claimed)
        EXPECT_EQ(a.engine().tile(hex).ownership.ownerID(), std::optional<std::string>(kLocal)) << hex.description();
    EXPECT_EQ(b.errorBanner(), std::nullopt);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
