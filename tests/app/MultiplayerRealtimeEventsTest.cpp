// Other players' moves on their way in: realtime events handed to the view model, and two devices playing each
// other, over the loopback double.

#include "app/MultiplayerDeviceSupport.h"

#include "Dispatch/GameActionDispatcher.h"

#include <map>

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

// Builds a shard event that a test can pass straight to handleRemoteShardEvent, so no websocket
// has to deliver it. `at` is a canonical coordinate, as the server would send it: callers convert
// a local hex with canonicalCoordinate first. A missing type, payload or coordinate stays nullopt,
// which some tests rely on.
RegionShardEvent shardEvent(const HexShardID& shard, std::string message, std::optional<std::string> type,
                            std::optional<std::map<std::string, std::string>> payload,
                            std::optional<HexCoordinate> at = std::nullopt) {
    // Static so that the generator moves on between calls: a new one per call would start from the
    // same seed and give each event the same id.
    static SeededRandomSource ids(77);
    // The date is fixed and ignores the harness clock, so events built here cannot be told apart
    // or ordered by time.
    return RegionShardEvent{UUID::generate(ids), Date(700000000), shard, at, std::move(message), std::move(type),
                            std::move(payload)};
}

// ---- Realtime events ----------------------------------------------------------------------------------------

TEST(MultiplayerRealtime, OnlyCommandsStillWaitingAreAcknowledgedByTheirEcho) {
    // The backend is declared before the device because the device keeps a reference to it, and
    // locals are destroyed in reverse order.
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    const HexShardID shard = vm.activeCanonicalShardID();
    const HexCoordinate home = vm.localPlayer().homeBaseCoordinate;
    // Two commands waiting for their answers (their tasks have not run yet).
    const auto first = vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, std::nullopt);
    const auto second = vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, std::nullopt);
    // Both results are dereferenced from here on, so a refused command has to stop the test.
    ASSERT_TRUE(first && second);
    // Sequence numbers of the commands that can still be rolled back, in the buffer's order, which
    // the checks expect to be the order of dispatch.
    const auto held = [&] {
        std::vector<std::int64_t> out;
        for (const auto& [sequence, snapshot] : vm.actionDispatcher().unacknowledgedBuffer()) out.push_back(sequence);
        return out;
    };
    ASSERT_EQ(held(), (std::vector<std::int64_t>{first->sequence, second->sequence}));
    // The player ID is "player-" plus ConnectedDevice's default device ID, which makes the event
    // this device's own echo. The call does not go through the event loop, so between two checks
    // only the echo itself can shorten the buffer.
    const auto echo = [&](const std::string& seqId) {
        a.device.sync->handleRemoteShardEvent(shardEvent(
            shard, "echo", "reinforceTile", std::map<std::string, std::string>{{"playerID", "player-0a1b2c3d"},
                                                                                {"seqId", seqId}}));
    };

    // A forged echo of a sequence never sent would release every rollback point at once.
    for (const std::string forged : {"999999", "abc", "", "+", "-", "99999999999999999999", " 1", "1 "}) {
        SCOPED_TRACE(forged);
        // "999999" does parse but lies beyond the newest sequence sent, "99999999999999999999"
        // does not fit in 64 bits, and the rest are not plain integers. Each must leave both
        // commands waiting.
        echo(forged);
        EXPECT_EQ(held(), (std::vector<std::int64_t>{first->sequence, second->sequence}));
    }
    // A leading plus is still a valid number. Acknowledging the first command must not release the
    // later one, whose answer is still to come.
    echo("+" + std::to_string(first->sequence));
    EXPECT_EQ(held(), std::vector<std::int64_t>{second->sequence});
    // An own echo is no news: no inbox item.
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    // Only now do the queued commands run and get their answers. Waiting first makes the banner
    // check cover whatever those answers and the echo set off.
    waitUntilQuiet(a.device);
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    a.waitForAnswers();
}

// The whole string has to be one optional sign followed by decimal digits and fit in a signed
// 64-bit integer. Anything else gives nullopt, not a partly read value.
TEST(MultiplayerRealtime, EchoSequencesReadOnlyPlainDecimalIntegers) {
    EXPECT_EQ(echoSequence("17"), 17);
    EXPECT_EQ(echoSequence("+17"), 17);
    EXPECT_EQ(echoSequence("-3"), -3);
    // 9223372036854775808 is one more than the largest signed 64-bit value, so it must be refused
    // and not wrapped or clamped. The largest value itself is accepted below.
    for (const char* bad : {"abc", "", "+", "-", "++1", "+-1", "1.5", "0x10", "9223372036854775808", " 7"})
        EXPECT_EQ(echoSequence(bad), std::nullopt) << bad;
    EXPECT_EQ(echoSequence("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
}

TEST(MultiplayerRealtime, OtherPlayersEventsReachTheInboxTheBannerAndTheAlarm) {
    // `alarm` tells which cue has to follow the pull: the raider warning when true, the generic
    // haptic when false. The cases expect a spawned camp to alarm whoever is named, even with no
    // payload, but a border raid only when affectedPlayerID is this device's player.
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::map<std::string, std::string>> payload;
        bool alarm;
    };
    const std::vector<Case> cases{
        {"another player", "claimWildTile", std::map<std::string, std::string>{{"playerID", "player-other"}}, false},
        {"no player named", "claimWildTile", std::map<std::string, std::string>{}, false},
        {"no payload, no type", std::nullopt, std::nullopt, false},
        {"a camp anywhere", "raiderCampSpawned", std::map<std::string, std::string>{{"affectedPlayerID", "player-x"}},
         true},
        {"a camp for nobody", "raiderCampSpawned", std::nullopt, true},
        {"a raid on us", "raiderBorderRaid",
         std::map<std::string, std::string>{{"affectedPlayerID", "player-0a1b2c3d"}}, true},
        {"a raid on someone else", "raiderBorderRaid",
         std::map<std::string, std::string>{{"affectedPlayerID", "player-x"}}, false},
    };
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    const HexShardID shard = vm.activeCanonicalShardID();
    // The event carries the canonical form of local hex (1, 0). The inbox item must point at (1,
    // 0) again, which shows that the coordinate was converted back to this device's grid.
    const HexCoordinate canonical = canonicalCoordinate({1, 0}, vm.anchorCoordinate());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases share one device, so banner, cues and requests are emptied first. Otherwise
        // what the previous case left behind could satisfy the checks.
        vm.setStatusBanner(std::nullopt);
        a.device.harness.feedback->cues.clear();
        backend.clearRequests();
        a.device.sync->handleRemoteShardEvent(shardEvent(shard, test.name, test.type, test.payload, canonical));
        // What the replayed animation sounded is not the announcement's.
        a.device.harness.feedback->cues.clear();
        // No event loop has run since the call, so the item must have been added synchronously.
        // Items of earlier cases stay in the inbox, and the new one is expected at the front.
        ASSERT_FALSE(vm.inbox().inboxItems().empty());
        const InboxItem& item = vm.inbox().inboxItems().front();
        EXPECT_EQ(item.title, "Live Shard Event");
        // The event's message is the case's name, so this also proves that the front item belongs
        // to this case and not to the one before.
        EXPECT_EQ(item.subtitle, test.name);
        EXPECT_EQ(item.category, InboxCategory::alert);
        EXPECT_FALSE(item.isRead);
        EXPECT_EQ(item.targetCoordinate, HexCoordinate(1, 0));
        // The banner and the feedback come after the pull.
        EXPECT_EQ(vm.statusBanner(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return vm.statusBanner() == std::optional<std::string>(test.name); }));
        // Requests were cleared at the start of the case, so one event has to cause exactly one
        // read of the tiles.
        EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 1);
        const auto& cues = a.device.harness.feedback->cues;
        const bool alarmed = std::find(cues.begin(), cues.end(), "playRaiderIncursionWarning") != cues.end();
        EXPECT_EQ(alarmed, test.alarm);
        // The two cues exclude each other: an alarming event must not also give the generic
        // haptic, and an ordinary one must give it.
        EXPECT_EQ(std::find(cues.begin(), cues.end(), "genericHaptic") != cues.end(), !test.alarm);
    }

    // Without an affected coordinate the item has none; the inbox keeps its newest 100.
    std::vector<InboxItem> many(130, vm.inbox().inboxItems().back());
    // With 130 old items in place, one more event must leave 100 and still be at the front, so the
    // surplus is cut from the old end.
    vm.inbox().setInboxItems(many);
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "newest", "x", std::nullopt));
    ASSERT_EQ(vm.inbox().inboxItems().size(), 100u);
    EXPECT_EQ(vm.inbox().inboxItems().front().subtitle, "newest");
    EXPECT_EQ(vm.inbox().inboxItems().front().targetCoordinate, std::nullopt);
    a.waitForAnswers();
    waitUntil([&] { return !vm.syncStatus().bookkeeping().isShardPullActive; });
}

TEST(MultiplayerRealtime, AnotherPlayersAttackPlaysOnThisBoard) {
    LoopbackBackend backend;
    ConnectedDevice b(backend, "bbbbbbbb");
    GameViewModel& vm = b.start();
    // A reference, so events recorded later show up in it. The count taken next leaves out what
    // start-up may already have animated.
    auto& applied = b.device.harness.animator->appliedEvents;
    const auto before = applied.size();
    const HexCoordinate from = canonicalCoordinate({2, 0}, vm.anchorCoordinate());
    const HexCoordinate to = canonicalCoordinate({1, 0}, vm.anchorCoordinate());
    // Payload values are all strings, so numbers and the outcome travel as text. The source hex is
    // in the payload, while the target is the event's own coordinate.
    b.device.sync->handleRemoteShardEvent(shardEvent(
        vm.activeCanonicalShardID(), "Raider Rick attacked", "launchTacticalAttack",
        std::map<std::string, std::string>{{"playerID", "player-rick"},
                                           {"sourceQ", std::to_string(from.q)},
                                           {"sourceR", std::to_string(from.r)},
                                           {"committedHX", "3"},
                                           {"attackerWon", "true"}},
        to));

    // Animated at once, before the pull, where the hexes lie on this device's grid.
    ASSERT_EQ(applied.size(), before + 1);
    // get_if gives null when the event holds another kind. The pointer looks into the recorded
    // list, so it is used only before the event loop runs again and could add to that list.
    const auto* attack = std::get_if<presentation_event::TacticalAttackResolved>(&applied.back().event.value);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->resolution.attackerID, "player-rick");
    EXPECT_EQ(attack->resolution.sourceTile, HexCoordinate(2, 0));
    EXPECT_EQ(attack->resolution.targetTile, HexCoordinate(1, 0));
    EXPECT_TRUE(attack->resolution.attackerWon);
    // The remote ID that goes with the animation is the one of the device showing it, not the
    // attacker's.
    EXPECT_EQ(applied.back().remotePlayerID, std::optional<std::string>("player-bbbbbbbb"));
    EXPECT_EQ(vm.actionDispatcher().recentPresentationEvents().back(), applied.back().event);
    // The banner comes after the pull, so waiting for it lets the pull finish before the device is
    // destroyed.
    waitUntil([&] { return vm.statusBanner().has_value(); });
}

TEST(MultiplayerRealtime, ResetsAndInactivityKeepEventsOut) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    const HexShardID shard = vm.activeCanonicalShardID();

    // While a backend reset runs nothing at all happens.
    vm.syncStatus().setIsBackendResetInProgress(true);
    const auto animated = a.device.harness.animator->appliedEvents.size();
    // Outside a reset, this claim would give an inbox item, an animation and a pull, and the tick
    // after it a pull. The checks below look for each of these.
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "claimed", "claimWildTile",
                                                     std::map<std::string, std::string>{{"playerID", "player-x"}},
                                                     canonicalCoordinate({1, 0}, vm.anchorCoordinate())));
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "tick", "shardSyncTick", std::nullopt));
    waitUntilQuiet(a.device);
    EXPECT_TRUE(vm.inbox().inboxItems().empty());
    EXPECT_EQ(a.device.harness.animator->appliedEvents.size(), animated);
    EXPECT_TRUE(backend.requests().empty());
    vm.syncStatus().setIsBackendResetInProgress(false);

    // A sync tick pulls silently while active, not while away, and not once a reset came in between.
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "tick", "shardSyncTick", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return a.device.requestsTo("GET", "shard_events") == 1; }));
    // This flag stays off during a silent pull. The bookkeeping's isShardPullActive is a separate
    // flag, and the one waitUntilQuiet watches.
    EXPECT_FALSE(vm.syncStatus().isShardPullInProgress());
    EXPECT_TRUE(vm.inbox().inboxItems().empty());

    backend.clearRequests();
    a.device.harness.lifecycle->reportActive(false);
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "tick", "shardSyncTick", std::nullopt));
    waitUntilQuiet(a.device);
    EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 0);
    a.device.harness.lifecycle->reportActive(true);
    // Becoming active again may start requests of its own. They have to end before the list is
    // cleared, or they would count against the next step.
    waitUntilQuiet(a.device);

    backend.clearRequests();
    a.device.sync->handleRemoteShardEvent(shardEvent(shard, "tick", "shardSyncTick", std::nullopt));
    // The reset follows the tick with no event loop turn in between, so it takes effect before the
    // tick's pull has asked for any tiles.
    vm.resetLocalDeviceToFreshInstall("reset", true);
    waitUntilQuiet(a.device);
    EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 0);
}

TEST(MultiplayerRealtime, PresentationEventsMoveOntoTheLocalGrid) {
    // Canonical coordinates are relative to the snapped anchor, so both directions must use the
    // same one. Here `a` stands for local (1, 0) and `b` for local (0, 2).
    const LocationCoordinate2D anchor = HexCoordinate::snapToGlobalGrid(kHomeAnchor);
    const HexCoordinate a = canonicalCoordinate({1, 0}, anchor);
    const HexCoordinate b = canonicalCoordinate({0, 2}, anchor);
    namespace pe = presentation_event;
    const auto local = [&](const GamePresentationEvent& event) { return localizePresentationEvent(event, anchor); };

    const auto claim = local({pe::WildTileClaimed{std::nullopt, a, "player-x", 2, {}}});
    EXPECT_EQ(claim.value, GamePresentationEvent::Value(pe::WildTileClaimed{std::nullopt, {1, 0}, "player-x", 2, {}}));
    // An optional coordinate that is absent must stay absent and not turn into some hex on the
    // board.
    const auto trade = local({pe::TileTradeUpdated{"offer", "player-x", "player-y", a, std::nullopt,
                                                   TileTradeOfferStatus::pending}});
    EXPECT_EQ(std::get<pe::TileTradeUpdated>(trade.value).offeredCoordinate, HexCoordinate(1, 0));
    EXPECT_EQ(std::get<pe::TileTradeUpdated>(trade.value).requestedCoordinate, std::nullopt);

    pe::RangedAttackFired fired;
    fired.source = a;
    fired.target = b;
    // Lists are converted element by element and keep their order: {a, b} becomes {(1, 0), (0,
    // 2)}.
    fired.rayCoords = {a, b};
    fired.affectedCoords = {b};
    fired.playerID = "player-x";
    const auto ranged = std::get<pe::RangedAttackFired>(local({fired}).value);
    EXPECT_EQ(ranged.source, HexCoordinate(1, 0));
    EXPECT_EQ(ranged.rayCoords, (std::vector<HexCoordinate>{{1, 0}, {0, 2}}));
    EXPECT_EQ(ranged.affectedCoords, std::vector<HexCoordinate>{HexCoordinate(0, 2)});
    EXPECT_EQ(ranged.playerID, "player-x");

    CombatResolution resolution;
    resolution.attackerID = "player-x";
    resolution.sourceTile = a;
    resolution.targetTile = b;
    resolution.committedHX = 3;
    const auto attack = std::get<pe::TacticalAttackResolved>(local({pe::TacticalAttackResolved{resolution, 2}}).value);
    EXPECT_EQ(attack.resolution.sourceTile, HexCoordinate(1, 0));
    EXPECT_EQ(attack.resolution.targetTile, HexCoordinate(0, 2));
    EXPECT_EQ(attack.resolution.committedHX, 3);
    EXPECT_EQ(attack.newTargetHX, 2);

    // This event holds no coordinate, so it must come out equal to what went in.
    const auto sent = local({pe::HxSent{"player-x", "player-y", 4}});
    EXPECT_EQ(sent.value, GamePresentationEvent::Value(pe::HxSent{"player-x", "player-y", 4}));
}

TEST(MultiplayerRealtime, PendingTileTradeOffersReachTheInboxOnce) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    const HexCoordinate offered = canonicalCoordinate({1, -1}, vm.anchorCoordinate());
    const HexCoordinate requested = canonicalCoordinate({0, 0}, vm.anchorCoordinate());
    backend.seedRows("players", {Json(SupabasePlayerRow("player-trader", "Trader Tom", std::nullopt, "Trader Tom", "#123456", false, 4))});
    // The offer names this device's player as recipient, lies in its active shard and is pending.
    // Its coordinates are canonical, while the item below must show them on the local grid.
    Json offer = {{"id", "offer-1"}, {"shard_id", vm.activeCanonicalShardID().description()},
                  {"proposer_id", "player-trader"}, {"recipient_id", "player-0a1b2c3d"},
                  {"offered_q", offered.q}, {"offered_r", offered.r}, {"requested_q", requested.q},
                  {"requested_r", requested.r}, {"offered_resources", Json::object()},
                  {"requested_resources", Json::object()}, {"status", "pending"}};
    backend.seedRows("tile_trade_offers", {offer});

    // The row is still pending at the second pull, so the same offer is read twice and must be
    // recognised as already in the inbox.
    a.device.pull();
    a.device.pull();
    ASSERT_EQ(vm.inbox().inboxItems().size(), 1u);
    const InboxItem& item = vm.inbox().inboxItems().front();
    EXPECT_EQ(item.title, "Border Hex Trade from Trader Tom");
    EXPECT_EQ(item.subtitle, "Trader Tom offers hex Hex(1, -1) in exchange for Hex(0, 0).");
    EXPECT_EQ(item.category, InboxCategory::trade);
    EXPECT_EQ(item.targetCoordinate, HexCoordinate(1, -1));
    ASSERT_TRUE(item.payload);
    EXPECT_EQ(std::get<InboxPayload::TileTradeProposal>(*item.payload).offer.id, "offer-1");
}

// ---- Two devices --------------------------------------------------------------------------------------------

TEST(MultiplayerTwoDevices, AnAttackReachesTheDefenderAsAnAnimationAndARejectionRollsTheAttackerBack) {
    LoopbackBackend backend;
    Device first(backend, "aaaaaaaa");
    Device second(backend, "bbbbbbbb");
    // These settings have to be in place before start(), which reads them when it builds the
    // client.
    first.realtimeEnabled = true;
    second.realtimeEnabled = true;
    second.realtime = {0.2, 1000};  // polling carries the events once the websocket is gone
    first.seedPlayedWorld(kHomeAnchor);
    second.seedPlayedWorld(kNeighbourAnchor);
    GameViewModel& a = first.start();
    ASSERT_TRUE(a.syncStatus().serverBootState().isConnected());

    // The second player holds the hex east of the first player's home.
    const HexCoordinate targetLocal{a.localPlayer().homeBaseCoordinate.q + 1, a.localPlayer().homeBaseCoordinate.r};
    // The tile is marked as owned by the local player, and the frame names the second player.
    // canonicalRow therefore writes a row owned by player-bbbbbbbb, although the tile was copied
    // from the first device's engine.
    HexTile held = a.engine().tile(targetLocal);
    held.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
    held.hx = 1;
    const SupabaseHexTileRow heldRow = canonicalRow(held, CanonicalFrame{a.anchorCoordinate(), playerID("bbbbbbbb")},
                                                    a.now());
    // Seeded between the two starts: the second device loads the hex as its own while connecting,
    // but the first is already connected and has to pull to learn of it.
    backend.seedRows("hex_tiles", {Json(heldRow)});
    GameViewModel& b = second.start();
    ASSERT_TRUE(b.syncStatus().serverBootState().isConnected());
    ASSERT_EQ(a.activeCanonicalShardID(), b.activeCanonicalShardID());
    // The same server row seen from the second device's anchor. Local coordinates are not
    // comparable between the devices, so checks on `b` use this one.
    const HexCoordinate targetOnB = HexCoordinate::fromCanonicalGlobal({heldRow.q, heldRow.r}, b.anchorCoordinate());
    ASSERT_EQ(b.engine().tile(targetOnB).ownership.ownerID(), std::optional<std::string>(kLocal));
    // A pull the websocket started may be running, and then this one returns at once: wait for the row.
    first.pull();
    ASSERT_TRUE(waitUntil([&] {
        return a.engine().tile(targetLocal).ownership.ownerID() == std::optional<std::string>(playerID("bbbbbbbb"));
    }));

    // The websocket drops; the events come by polling from here on.
    ASSERT_TRUE(waitUntil([&] { return backend.openRealtimeConnections() > 0; }));
    backend.dropRealtimeConnections();
    first.harness.clock->advance(5);
    second.harness.clock->advance(5);

    const HexCoordinate home = a.localPlayer().homeBaseCoordinate;
    // A second between the commands: the polling reads only events newer than the newest it has seen.
    a.tileCommands().reinforceTile(home, 2, 0, false);
    first.harness.clock->advance(1);
    a.diplomacy().declareWar(playerID("bbbbbbbb"));
    first.harness.clock->advance(1);
    const auto animatedBefore = second.harness.animator->appliedEvents.size();
    a.tileCommands().attackRivalTileFromSource(home, targetLocal, std::nullopt);
    // Read right after the command, before any answer can arrive, so these two values are the
    // attacker's own prediction. The defender's board has to arrive at the same result.
    const std::int64_t attackerHX = a.engine().tile(targetLocal).hx;
    const auto attackerOwner = a.engine().tile(targetLocal).ownership.ownerID();
    ASSERT_TRUE(waitUntil([&] { return a.syncStatus().bookkeeping().inFlightOptimisticCoordinates.empty(); }));

    // The defender animates the attack where the hex lies on its own grid, and its board follows.
    const auto attackSeen = [&] {
        const auto& applied = second.harness.animator->appliedEvents;
        // Skips what was animated before the attack. Animations of the earlier commands may still
        // arrive late, so kind, attacker and target are matched too.
        return std::any_of(applied.begin() + static_cast<std::ptrdiff_t>(animatedBefore), applied.end(),
                           [&](const RecordingDioramaAnimator::AppliedEvent& e) {
                               const auto* attack = std::get_if<presentation_event::TacticalAttackResolved>(&e.event.value);
                               return attack && attack->resolution.attackerID == playerID("aaaaaaaa") &&
                                      attack->resolution.targetTile == targetOnB;
                           });
    };
    ASSERT_TRUE(waitUntil(attackSeen, 15000));
    // Each device calls its own player kLocal, so the owner has to be translated. If the attacker
    // sees kLocal it won the hex, and the defender must see player-aaaaaaaa; otherwise the
    // defender still holds it and sees kLocal.
    const auto expectedOwner = attackerOwner == std::optional<std::string>(kLocal)
                                   ? std::optional<std::string>(playerID("aaaaaaaa"))
                                   : std::optional<std::string>(kLocal);
    // Both at once: the hex's strength alone may already match before the defender's pull lands.
    EXPECT_TRUE(waitUntil([&] {
        const HexTile seen = b.engine().tile(targetOnB);
        return seen.hx == attackerHX && seen.ownership.ownerID() == expectedOwner;
    }, 15000)) << "hx " << b.engine().tile(targetOnB).hx << " (attacker saw " << attackerHX << ")";
    EXPECT_TRUE(std::any_of(b.inbox().inboxItems().begin(), b.inbox().inboxItems().end(),
                            [](const InboxItem& item) { return item.title == "Live Shard Event"; }));

    // The server turns the first player's next command down: the first device goes back to before it.
    backend.setProcedure("exec_game_action", [](const Json&) {
        // The refusal comes with HTTP status 200, so the client has to find it in the body. The
        // handler stays in place for later commands, which is why this step comes last.
        return LoopbackAnswer::json(200, {{"success", false}, {"error", "Out of sync"}});
    });
    // Taken before the command, since it changes the board ahead of the server's answer. These are
    // the values the rollback must restore.
    const std::int64_t reserve = a.localPlayer().hxBalance;
    const std::int64_t homeHX = a.engine().tile(home).hx;
    a.tileCommands().reinforceTile(home, 1, 0, false);
    ASSERT_TRUE(waitUntil([&] { return a.errorBanner() == std::optional<std::string>("Out of sync"); }));
    EXPECT_EQ(a.localPlayer().hxBalance, reserve);
    EXPECT_EQ(a.engine().tile(home).hx, homeHX);
    // The rollback may undo only the refused command: the result of the earlier, accepted attack
    // has to survive it.
    EXPECT_EQ(a.engine().tile(targetLocal).hx, attackerHX);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
