// Commands on their way to the server: answers scripted on the loopback double.

#include "app/MultiplayerDeviceSupport.h"

#include "Dispatch/GameActionDispatcher.h"

namespace tessavo::testing {
namespace TESSAVO_FILE_LOCAL {

// Faults and logged requests go by this path, while setProcedure takes the bare name after the
// slash.
constexpr const char* kActionRoute = "rpc/exec_game_action";

// ---- Submission ---------------------------------------------------------------------------------------------

TEST(MultiplayerCommandSync, AnsweredOrUnansweredCommandsAreWrittenThroughAndAcknowledged) {
    // The cases are the ways a command can end without a refusal. They share the same checks: the
    // command stays applied, its rollback point is released and its rows are written. What differs
    // is who publishes the shard event.
    struct Case {
        const char* name;
        std::function<void(LoopbackBackend&)> script;
        bool announcesItself;  // the device publishes the command's shard event
    };
    const std::vector<Case> cases{
        {"no action procedure: applied locally", [](LoopbackBackend&) {}, true},
        {"accepted", [](LoopbackBackend& b) {
             b.setProcedure("exec_game_action", [](const Json&) { return LoopbackAnswer::json(200, {{"success", true}}); });
         }, false},
        {"an empty body", [](LoopbackBackend& b) {
             // A 200 without a success field counts as accepted, so the device leaves the
             // announcement to the server.
             b.setProcedure("exec_game_action", [](const Json&) { return LoopbackAnswer{200, {}}; });
         }, false},
        {"a 500 without a body", [](LoopbackBackend& b) {
             // Without a message an error status is no verdict on the command, unlike the 409 with
             // a message in the rejection test.
             b.injectFault("POST", kActionRoute, LoopbackFault::status(500, {}, 1));
         }, true},
        {"a time-out", [](LoopbackBackend& b) {
             b.setProcedure("exec_game_action", [](const Json&) { return LoopbackAnswer::json(200, {{"success", true}}); });
             // The answer is held back for 1500 ms, longer than the 0.4 s set as the action
             // time-out below, so the device gives up before the success arrives.
             b.injectFault("POST", kActionRoute, LoopbackFault::delay(1500, 1));
         }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackBackend backend;
        ConnectedDevice a(backend);
        a.device.realtimeEnabled = true;  // so that published events reach the table
        a.device.timeouts.action = 0.4;
        GameViewModel& vm = a.start();
        test.script(backend);

        const HexCoordinate home = vm.localPlayer().homeBaseCoordinate;
        const auto envelope = vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, "Reinforced");
        ASSERT_TRUE(envelope);
        // Looked at before the event loop turns, while the command is still unanswered. The
        // coordinates are kept under the command's sequence number.
        EXPECT_EQ(vm.syncStatus().bookkeeping().inFlightOptimisticCoordinates.at(envelope->sequence),
                  std::set<HexCoordinate>{home});
        EXPECT_EQ(vm.syncStatus().inFlightSyncCount(), 1);
        // Read after the dispatch, so it already holds the reinforcement. A rollback would show as
        // a lower value, and the row written to the server must carry this same number.
        const std::int64_t hx = vm.engine().tile(home).hx;

        ASSERT_TRUE(a.waitForAnswers());
        EXPECT_EQ(vm.syncStatus().inFlightSyncCount(), 0);
        // The rollback point goes even when no usable answer came; otherwise a later rejection
        // could undo a command that has been written through.
        EXPECT_TRUE(vm.actionDispatcher().unacknowledgedBuffer().empty());
        EXPECT_EQ(vm.engine().tile(home).hx, hx);  // nothing was rolled back
        EXPECT_EQ(vm.errorBanner(), std::nullopt);
        EXPECT_TRUE(vm.syncStatus().hasCompletedInitialServerUpload());
        EXPECT_TRUE(vm.syncStatus().bookkeeping().recentlyAcknowledgedCoordinates.contains(home));

        // The player's row, then the tile, as they were when the command was sent.
        ASSERT_EQ(a.writes("players").size(), 1u);
        const auto tiles = a.writes("hex_tiles");
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0].json().at("hx"), hx);
        EXPECT_EQ(tiles[0].json().at("owner_id"), "player-0a1b2c3d");

        // The device's own announcement (the local fallback may publish one of its own as well).
        const std::string message =
            a.device.sync->remoteDisplayName() + " updated " + canonicalCoordinate(home, vm.anchorCoordinate()).description();
        std::vector<Json> announced;
        for (const auto& request : a.writes("shard_events"))
            if (request.json().value("message", "") == message) announced.push_back(request.json());
        // One event where the action procedure gave no answer in time or at all, none where it
        // accepted the command.
        ASSERT_EQ(announced.size(), test.announcesItself ? 1u : 0u);
        if (!announced.empty()) {
            EXPECT_EQ(announced[0].at("event_type"), "reinforceTile");
            // The event carries the sequence number as text, whereas the command's own payload
            // carries it as a number.
            EXPECT_EQ(announced[0].at("payload").at("seqId"), std::to_string(envelope->sequence));
            EXPECT_EQ(announced[0].at("payload").at("playerID"), "player-0a1b2c3d");
        }
    }
}

// A refusal comes either as a 200 with success false or as an error status with a message. Both
// must take the same path: back to the state before the dispatch, one pull of the tiles, and the
// server's text in the banner.
TEST(MultiplayerCommandSync, ARejectionRollsTheWorldBackPullsAndShowsTheReason) {
    for (const bool withMessage : {true, false}) {
        SCOPED_TRACE(withMessage);
        LoopbackBackend backend;
        ConnectedDevice a(backend);
        GameViewModel& vm = a.start();
        if (withMessage) {
            backend.setProcedure("exec_game_action", [](const Json&) {
                return LoopbackAnswer::json(200, {{"success", false}, {"error", "Tile is not yours on the server."}});
            });
        } else {
            // An error status with a message is a verdict too.
            backend.injectFault("POST", kActionRoute, LoopbackFault::jsonStatus(409, {{"message", "Conflict"}}, 1));
        }
        const HexCoordinate home = vm.localPlayer().homeBaseCoordinate;
        // Tile and reserve are read before the dispatch, since the rollback has to bring back
        // exactly these values.
        const std::int64_t hx = vm.engine().tile(home).hx;
        const std::int64_t reserve = vm.localPlayer().hxBalance;
        ASSERT_TRUE(vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, std::nullopt));
        // The command shows in the local world at once, before the server has said anything.
        EXPECT_EQ(vm.engine().tile(home).hx, hx + 1);
        // Taken after the optimistic step, so a higher version later on comes from handling the
        // rejection.
        const auto version = vm.stateVersion();

        ASSERT_TRUE(a.waitForAnswers());
        // The banner is waited for separately, as it need not be up yet when the answers are in.
        ASSERT_TRUE(waitUntil([&] { return vm.errorBanner().has_value(); }));
        EXPECT_EQ(vm.errorBanner(), withMessage ? "Tile is not yours on the server." : "Conflict");
        EXPECT_EQ(vm.engine().tile(home).hx, hx);
        EXPECT_EQ(vm.localPlayer().hxBalance, reserve);
        EXPECT_GT(vm.stateVersion(), version);
        EXPECT_EQ(vm.syncStatus().inFlightSyncCount(), 0);
        EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 1);  // the pull after the rejection
        // A refused command must not be written through, or the server would get the very tile it
        // turned down.
        EXPECT_TRUE(a.writes("hex_tiles").empty());
    }
}

TEST(MultiplayerCommandSync, ALateRejectionAfterALaterAcknowledgementLeavesTheWorldAlone) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    const HexCoordinate home = vm.localPlayer().homeBaseCoordinate;
    // Matches no command until the first dispatch has returned its number. The procedure holds it
    // by reference and so compares with the value set below.
    std::int64_t rejected = -1;
    backend.setProcedure("exec_game_action", [&](const Json& body) {
        if (body.at("p_payload").at("seqId") == rejected) return LoopbackAnswer::json(200, {{"success", false}, {"error", "Too late"}});
        return LoopbackAnswer::json(200, {{"success", true}});
    });
    // The first answer comes after the second.
    backend.injectFault("POST", kActionRoute, LoopbackFault::delay(400, 1));
    const auto first = vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, std::nullopt);
    ASSERT_TRUE(first);
    rejected = first->sequence;
    ASSERT_TRUE(vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 1}, std::nullopt));
    // Holds both reinforcements, the refused one included.
    const std::int64_t hx = vm.engine().tile(home).hx;

    ASSERT_TRUE(a.waitForAnswers());
    ASSERT_TRUE(waitUntil([&] { return vm.errorBanner().has_value(); }));
    EXPECT_EQ(vm.errorBanner(), "Too late");
    // The later acknowledgement released the earlier rollback point, so nothing was undone here; the pull
    // that followed brought the server's word.
    EXPECT_TRUE(vm.actionDispatcher().unacknowledgedBuffer().empty());
    EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 1);
    // A bound and not an equality, because the pull may have replaced the tile with what the
    // server holds.
    EXPECT_LE(vm.engine().tile(home).hx, hx);
}

TEST(MultiplayerCommandSync, RefusedCommandsSendNothingAndResetsForgetAnswers) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    backend.setProcedure("exec_game_action",
                         [](const Json&) { return LoopbackAnswer::json(200, {{"success", false}, {"error", "no"}}); });

    // The engine refuses: no number, no record, no request.
    vm.setStatusBanner(std::nullopt);
    EXPECT_FALSE(vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, {40, 40}, 1}, "Reinforced"));
    EXPECT_TRUE(vm.errorBanner().has_value());
    // The success text handed over with the command must not show when the engine refuses it.
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_TRUE(vm.syncStatus().bookkeeping().inFlightOptimisticCoordinates.empty());
    // Turns the event loop, so that a request sent by mistake would have time to reach the log.
    settle();
    EXPECT_TRUE(backend.requestsTo(kActionRoute).empty());

    // A local fresh-install reset before the answer: the answer changes nothing.
    backend.injectFault("POST", kActionRoute, LoopbackFault::delay(200, 1));
    ASSERT_TRUE(vm.dispatchOptimisticAction(
        GameAction::ReinforceTile{kLocal, vm.localPlayer().homeBaseCoordinate, 1}, std::nullopt));
    // A short turn of the event loop before the reset, while the answer is still held back by the
    // delay.
    settle(5);
    vm.resetLocalDeviceToFreshInstall("reset", true);
    // Cleared after the reset, so that a text found at the end could come from the late answer.
    vm.setErrorBanner(std::nullopt);
    // Makes sure the command did go out; without a request there would be no answer to forget.
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo(kActionRoute).empty(); }));
    // 600 ms is well past the 200 ms delay, so the rejection has had time to arrive before the
    // checks that it did nothing.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_TRUE(a.writes("hex_tiles").empty());
    // No pull either, though a rejection normally brings one.
    EXPECT_EQ(a.device.requestsTo("GET", "hex_tiles"), 0);
}

TEST(MultiplayerCommandSync, CommandsAppliedElsewhereKeepTheirStateWhenRejected) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    // The refusal gives no reason, so the banner falls back to the device's own text, "Server
    // rejected action".
    backend.setProcedure("exec_game_action",
                         [](const Json&) { return LoopbackAnswer::json(200, {{"success", false}}); });
    const auto version = vm.stateVersion();
    const std::int64_t reserve = vm.localPlayer().hxBalance;
    // Applied by its caller, then sent: no rollback point to go back to.
    vm.multiplayerSync().syncActionToRemote(GameAction::SendHX{kLocal, "player-other", 1});
    EXPECT_EQ(vm.syncStatus().inFlightSyncCount(), 1);  // counted although no snapshot is held
    ASSERT_TRUE(a.waitForAnswers());
    ASSERT_TRUE(waitUntil([&] { return vm.errorBanner().has_value(); }));
    EXPECT_EQ(vm.errorBanner(), "Server rejected action");
    // The reserve is as it was before the call: syncActionToRemote does not apply the command, and
    // the rejection finds nothing to undo.
    EXPECT_EQ(vm.localPlayer().hxBalance, reserve);
    EXPECT_GT(vm.stateVersion(), version);

    // A rejected walk is written through like an accepted one.
    vm.setErrorBanner(std::nullopt);
    // Empties the log, so that the count of player rows below belongs to the second command alone.
    backend.clearRequests();
    // The server still refuses, yet for this command no banner appears and the player's row is
    // written.
    vm.multiplayerSync().syncActionToRemote(GameAction::ToggleStrideAutoClaim{kLocal, true});
    ASSERT_TRUE(a.waitForAnswers());
    settle();
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(a.writes("players").size(), 1u);
}

TEST(MultiplayerCommandSync, AffectedCoordinatesCoverEverythingACommandChanges) {
    const HexCoordinate centre{2, -1};
    std::vector<HexTile> owned;
    // This list is passed in with each case, but just the home move answers with it.
    for (const HexCoordinate hex : {HexCoordinate{0, 0}, HexCoordinate{1, 0}, HexCoordinate{5, 5}}) {
        HexTile tile;
        tile.coordinate = hex;
        owned.push_back(tile);
    }
    // A filled disc and not an outline: the centre is included, so radius 1 gives 7 hexes and
    // radius 2 gives 1 + 6 + 12 = 19.
    const auto ring = [](const HexCoordinate& c, std::int64_t radius) {
        const auto hexes = c.hexesWithin(radius);
        return std::set<HexCoordinate>(hexes.begin(), hexes.end());
    };
    struct Case {
        const char* name;
        GameAction action;
        // Target and source are handed to the function beside the action. The demolition names a
        // hex in its action but has no target here, and so affects nothing.
        std::optional<HexCoordinate> target;
        std::optional<HexCoordinate> source;
        std::set<HexCoordinate> expected;
    };
    auto beamSplash = ring(centre, 1);
    // The source lies two steps from the target, outside the disc of radius 1, and has to be
    // added: 8 hexes in all.
    beamSplash.insert(HexCoordinate{0, 0});
    const std::vector<Case> cases{
        {"demolition has no target", GameAction::DemolishStructure{kLocal, centre}, std::nullopt, std::nullopt, {}},
        {"home move: every owned tile", GameAction::RelocateHomeBase{kLocal, {5, 5}, false}, HexCoordinate{5, 5},
         std::nullopt, {{0, 0}, {1, 0}, {5, 5}}},
        {"mine pulse: the centre", GameAction::TriggerHivePulse{kLocal, centre, HivePulseVariant::mine}, centre,
         std::nullopt, {centre}},
        {"mixed pulse: two rings", GameAction::TriggerHivePulse{kLocal, centre, HivePulseVariant::mixed}, centre,
         std::nullopt, ring(centre, 2)},
        {"beam: source and target",
         GameAction::LaunchRangedAttack{kLocal, {0, 0}, centre, RangedAttackKind::directionalBeam, 2}, centre,
         HexCoordinate{0, 0}, {{0, 0}, centre}},
        {"exploding beam: and the target's neighbours",
         GameAction::LaunchRangedAttack{kLocal, {0, 0}, centre, RangedAttackKind::directionalBeamExplode, 2}, centre,
         HexCoordinate{0, 0}, beamSplash},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(optimisticAffectedCoordinates(test.action, test.target, test.source, owned), test.expected);
    }
    // The expected sets are built with hexesWithin, so its size is checked here against a fixed
    // number.
    EXPECT_EQ(ring(centre, 2).size(), 19u);
}

TEST(MultiplayerCommandSync, ATacticalAttackCarriesItsRollAndDiplomacyIsMarkedAtOnce) {
    LoopbackBackend backend;
    ConnectedDevice a(backend);
    GameViewModel& vm = a.start();
    backend.injectFault("POST", kActionRoute, LoopbackFault::delay(300, -1));
    // A rival next door at war with the player.
    PlayerState rival;
    rival.id = "player-rival";
    rival.displayName = "Rival";
    rival.isAI = false;
    vm.engine().registerPlayer(rival);
    const HexCoordinate home = vm.localPlayer().homeBaseCoordinate;
    // The first of three commands; its payload is looked at again at the end, where it must carry
    // no roll.
    ASSERT_TRUE(vm.dispatchOptimisticAction(GameAction::ReinforceTile{kLocal, home, 2}, std::nullopt));
    vm.diplomacy().declareWar(std::string("player-rival"));
    // Marked within the call itself, with no turn of the event loop in between.
    EXPECT_EQ(vm.syncStatus().bookkeeping().recentlyMutatedDiplomacy.at("player-rival").relation, DiplomaticRelation::hostile);

    // A copy of the neighbouring tile; the engine sees the rival's ownership and the single hx
    // once setTile puts it back.
    HexTile target = vm.engine().tile({home.q + 1, home.r});
    target.ownership = TileOwnership::owned("player-rival");
    target.hx = 1;
    vm.engine().setTile(target);
    const auto attack = vm.dispatchOptimisticAction(
        GameAction::LaunchTacticalAttack{kLocal, home, target.coordinate, 2}, std::nullopt);
    ASSERT_TRUE(attack);
    // Reinforcement, declaration of war and attack make three requests. Waiting for the third
    // means that the last one logged is the attack and the first one the reinforcement.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo(kActionRoute).size() == 3; }));
    const Json sent = backend.requestsTo(kActionRoute).back().json();
    ASSERT_TRUE(vm.engine().lastCombatResolution());
    // Both optionals are checked first, since the comparison below dereferences them.
    ASSERT_TRUE(vm.engine().lastCombatResolution()->combatRoll);
    // The server gets the roll the local engine has already used, so that both can settle the
    // fight alike.
    EXPECT_DOUBLE_EQ(sent.at("p_payload").at("combatRoll").get<double>(), *vm.engine().lastCombatResolution()->combatRoll);
    EXPECT_FALSE(backend.requestsTo(kActionRoute).front().json().at("p_payload").contains("combatRoll"));
    // Lets the delayed answers come in while backend and device still exist; the result does not
    // matter here.
    a.waitForAnswers();
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo::testing
