/*
 * Runs the diplomacy commands on a whole view model and checks what each one leaves behind:
 * backend calls, banners, feedback cues, state version, saved world and the pending war prompt. A
 * table test builds a new RivalWorldHarness for each row, so a row can't see the world of the one
 * before it. World setup comes first, then the recordings are cleared, then the command runs, so
 * the recorded lists hold the command's own effects. Refusals are checked in two forms, thrown to
 * the caller and shown in the error banner. The last test runs its steps on one view model, and
 * there each step builds on the state the previous one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Engine/GameEngineError.h"
#include "GameViewModelRivalWorld.h"
#include "SignalSteps.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
using testing::expectSignalsPerStep;
using testing::watch;
using Calls = std::vector<std::string>;

// The ids are std::string on purpose where a command is called: sendHX with a std::string id
// throws its refusal to the caller, while the same command with a QString id puts it in the error
// banner.
const std::string local = GameWorldEngine::localPlayerID;
const std::string rival = RivalWorldHarness::rivalID;
const QString worldKey = QString::fromLatin1(GameViewModel::savedWorldSnapshotKey);
// Cue lists are compared in order, so the sound has to come before the haptic in both.
const Calls treaty{"playTreatyCompletionBell", "playTreatyCompletionHaptic"};
const Calls trade{"playTradeDeliveryChime", "triggerPanelDismiss"};

// One row of the command table. prepare may be left empty, and then the loop skips it; run gets
// only the view model, so a row can't read or reset the recordings.
struct CommandCase {
    const char* name;
    // Brings the world to where the command is allowed (recordings are cleared afterwards).
    std::function<void(RivalWorldHarness&)> prepare;
    std::function<void(GameViewModel&)> run;
    // The whole list in order, so an extra call, a missing one or a swapped pair fails the row.
    Calls syncCalls;
    // Compared with the status banner as it stands after the command. A command that sets no
    // banner must therefore expect the text that prepare left there.
    std::optional<std::string> banner;
    // Only the end of the recorded cues has to match this. An empty list still demands something:
    // neither of the two counted haptics may have played.
    Calls cues;
};

// The applied command's presentation plays first; the command's own cues end the list. Its two haptics are
// never presentation cues, so their count shows whether the command added any.
void expectOwnCues(const Calls& cues, const Calls& expected) {
    // Guards the subtraction below: with 1 cue recorded and 2 expected, the start would lie before
    // the beginning of the list. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    ASSERT_GE(cues.size(), expected.size());
    // Compares the tail. With 4 cues recorded and 2 expected, the range starts at index 2. The
    // cast makes the unsigned size signed, as iterator arithmetic expects.
    EXPECT_EQ(Calls(cues.end() - static_cast<long>(expected.size()), cues.end()), expected);
    // Needed because an empty tail equals an empty expectation whatever was played. If a command
    // that should be silent adds one triggerPanelDismiss, the counts are 1 against 0 and the check
    // fails.
    const auto ownHaptics = [](const Calls& list) {
        return std::count(list.begin(), list.end(), "triggerPanelDismiss") +
               std::count(list.begin(), list.end(), "playTreatyCompletionHaptic");
    };
    EXPECT_EQ(ownHaptics(cues), ownHaptics(expected));
}

// Goes straight to the engine and not through the diplomacy part, so the command under test stays
// the only one run there. A troop loan needs this coalition: the refusal table makes the same loan
// without it and expects a throw.
void allyWithRival(RivalWorldHarness& h) { h.vm().engine().formCoalition(rival, local); }

// The rival offers its border tile and asks for no tile and no resources in return. The engine
// makes the offer's id, so it has to be handed back for the later answer.
std::string rivalOfferToLocal(RivalWorldHarness& h) {
    return h.vm()
        .engine()
        .proposeTileTrade(rival, local, RivalWorldHarness::rivalBorder, std::nullopt, {}, {})
        .id;
}

TEST(GameViewModelDiplomacy, EachCommandSyncsAnnouncesAndPlaysItsFeedback) {
    // Shared by the two rows that answer an offer. Their prepare writes it and their run reads it,
    // both by reference, so it has to be declared outside the table and each row overwrites the id
    // of the one before.
    std::string offerID;
    // The three route rows show how the banner is chosen. With both bundles empty the route is a
    // plain one and the interval of 5 isn't mentioned. With resources on either side it is a
    // recurring one, and the banner names the interval, where 0 is shown as 1.
    const std::vector<CommandCase> cases{
        {"pact", {}, [](auto& vm) { vm.diplomacy().proposePact(rival); },
         {"syncDiplomacyToServer(player-rival)", "syncPlayerStateToServer"},
         "🕊️ Non-aggression pact established with Rival Realm.", treaty},
        {"break pact", [](auto& h) { h.vm().engine().proposePact(rival, local); },
         [](auto& vm) { vm.diplomacy().breakPact(rival); }, {"syncDiplomacyToServer(player-rival)", "syncPlayerStateToServer"},
         "⚖️ Non-aggression pact dissolved with Rival Realm.", {}},
        {"coalition", {}, [](auto& vm) { vm.diplomacy().formCoalition(rival); },
         {"syncDiplomacyToServer(player-rival)", "syncPlayerStateToServer"},
         "🛡️ Coalition Alliance formed with Rival Realm! Shared vision & defense active.", treaty},
        {"plain trade route, any interval", {},
         [](auto& vm) { vm.diplomacy().openTradeRoute(rival, std::nullopt, std::nullopt, 5, {}, {}); },
         {"syncDiplomacyToServer(player-rival)", "syncTradeRoutesToServer", "syncPlayerStateToServer"},
         "⚖️ Trade route opened with Rival Realm (+1 Reserve HX/turn).", trade},
        {"recurring route, interval 0 shows 1", [](auto& h) { h.vm().engine().grantResources({2, 0, 0}, local); },
         [](auto& vm) { vm.diplomacy().openTradeRoute(rival, std::nullopt, std::nullopt, 0, ResourceBundle(1, 0, 0), {}); },
         {"syncDiplomacyToServer(player-rival)", "syncTradeRoutesToServer", "syncPlayerStateToServer"},
         "🚆 Recurring trade route opened with Rival Realm (every 1 turn(s)).", trade},
        {"recurring route every 3", {},
         [](auto& vm) { vm.diplomacy().openTradeRoute(rival, std::nullopt, std::nullopt, 3, {}, ResourceBundle(0, 1, 0)); },
         {"syncDiplomacyToServer(player-rival)", "syncTradeRoutesToServer", "syncPlayerStateToServer"},
         "🚆 Recurring trade route opened with Rival Realm (every 3 turn(s)).", trade},
        {"swap keeps the earlier banner",
         [](auto& h) {
             // Stocks each side for the swap: the player gives 2 wood out of these 3, the rival 1
             // stone out of its 3.
             h.vm().engine().grantResources({3, 0, 0}, local);
             h.vm().engine().grantResources({0, 3, 0}, rival);
             // The swap writes no banner, so this text has to survive both the command and the
             // clearing of the recordings before it.
             h.vm().setStatusBanner("earlier");
         },
         [](auto& vm) { vm.diplomacy().swapResources(rival, ResourceType::wood, 2, ResourceType::stone, 1); },
         {"syncPlayerStateToServer"}, "earlier", trade},
        {"HX gift", {}, [](auto& vm) { vm.diplomacy().sendHX(rival, 3); }, {"syncActionToRemote(sendHX)", "syncPlayerStateToServer"},
         "🤝 Sent ⬡3 HX to Rival Realm!", trade},
        {"troop loan", allyWithRival,
         [](auto& vm) { vm.diplomacy().lendAlliedTroops(RivalWorldHarness::ownBorder, RivalWorldHarness::rivalBorder, 2); },
         {"syncActionToRemote(lendAlliedTroops)", "syncPlayerStateToServer"},
         "🛡️ Lent +2 HX garrison to allied border Hex(2, 0).", {}},
        {"ally stacking from the selection's source",
         [](auto& h) {
             // The coalition comes first because the tile to be stacked belongs to the rival, and
             // only as an ally's tile is it a valid target.
             allyWithRival(h);
             // The command gets a target and an amount but no source. With the rival's tile
             // selected, the source is worked out as the player's Hex(1, 0), which the expected
             // envelope names after the target Hex(2, 0).
             h.vm().selection().setSelectedCoordinate(RivalWorldHarness::rivalBorder);
         },
         [](auto& vm) { vm.diplomacy().reinforceAllyTile(RivalWorldHarness::rivalBorder, 1); },
         {"submitCanonicalEnvelope(reinforceAlly, Hex(2, 0), Hex(1, 0))", "syncPlayerStateToServer"},
         "🛡️ Stacked ally tile at Hex(2, 0).", {}},
        {"tile trade to a human stays pending", {},
         [](auto& vm) {
             // The only row that looks at a command's return value, so its checks sit inside run.
             const auto offer = vm.diplomacy().proposeTileTrade(rival, RivalWorldHarness::ownBorder, RivalWorldHarness::rivalBorder,
                                                    {}, {});
             // On failure this leaves only the lambda; the loop still makes its common checks for
             // the row.
             ASSERT_TRUE(offer);
             // A human recipient has to answer for themselves, so the offer is still open when the
             // call returns. A computer faction settles it within the call, as a later test shows.
             EXPECT_EQ(offer->status, TileTradeOfferStatus::pending);
             EXPECT_EQ(offer->recipientID, rival);
         },
         {"submitCanonicalEnvelope(proposeTileTrade, Hex(1, 0), Hex(2, 0))", "syncPlayerStateToServer"},
         "📜 Sent border tile trade offer to Rival Realm.", {}},
        {"tile trade accepted", [&](auto& h) { offerID = rivalOfferToLocal(h); },
         [&](auto& vm) { vm.diplomacy().respondTileTrade(offerID, true); },
         {"syncActionToRemote(respondTileTrade)", "syncPlayerStateToServer"}, "🤝 Border tile trade completed!", treaty},
        {"tile trade declined plays nothing", [&](auto& h) { offerID = rivalOfferToLocal(h); },
         [&](auto& vm) { vm.diplomacy().respondTileTrade(offerID, false); },
         {"syncActionToRemote(respondTileTrade)", "syncPlayerStateToServer"}, "Declined border tile trade.", {}},
    };
    // The order of the steps matters: prepare, clear the recordings, drop the saved world, read
    // the version, run. If the clearing came before prepare, traces of the setup could be taken
    // for effects of the command.
    for (const auto& c : cases) {
        // Adds the row's name to each failure message below, which would otherwise only give a
        // line shared by all rows.
        SCOPED_TRACE(c.name);
        RivalWorldHarness h;
        if (c.prepare) c.prepare(h);
        h.clearRecordings();
        // Empties the store, so that finding a saved world afterwards proves the command itself
        // saved it.
        h.forgetSavedWorld();
        // Read after prepare, since the setup may move the version too.
        const auto version = h.vm().stateVersion();

        c.run(h.vm());

        EXPECT_EQ(h.sync->calls, c.syncCalls);
        // Both sides are optionals, so a missing banner and an empty text count as different.
        EXPECT_EQ(h.vm().statusBanner(), c.banner);
        EXPECT_EQ(h.vm().errorBanner(), std::nullopt);
        expectOwnCues(h.feedback->cues, c.cues);
        // Exactly one step, even for commands that change several things, such as a route with its
        // relation and its resources. A second redraw would fail here.
        EXPECT_EQ(h.vm().stateVersion(), version + 1);
        EXPECT_TRUE(h.savedWorldData());
    }
}

// A refused command must have no partial effect: the world, version, banners, backend calls, cues
// and saved world are each compared with the state before it.
TEST(GameViewModelDiplomacy, ARefusalLeavesEverythingAsItWasAndReachesTheCaller) {
    // Each row breaks one rule on an otherwise fresh world. Where an id is written out, it is
    // wrapped in std::string to get the form of the command that throws.
    const std::vector<std::pair<const char*, std::function<void(GameViewModel&)>>> refusals{
        {"pact with an unknown faction", [](auto& vm) { vm.diplomacy().proposePact(std::string("faction-ghost")); }},
        {"gift beyond the reserve", [](auto& vm) { vm.diplomacy().sendHX(rival, 999); }},
        {"home base offered in a tile trade",
         [](auto& vm) { vm.diplomacy().proposeTileTrade(rival, {0, 0}, std::nullopt, {}, {}); }},
        {"loan to a tile that is not allied",
         [](auto& vm) { vm.diplomacy().lendAlliedTroops(RivalWorldHarness::ownBorder, RivalWorldHarness::rivalBorder, 2); }},
    };
    for (const auto& [name, run] : refusals) {
        SCOPED_TRACE(name);
        RivalWorldHarness h;
        // No clearRecordings here, as nothing has been done yet: the checks for empty calls and
        // cues also rely on a new harness starting with empty recordings.
        h.forgetSavedWorld();
        // A full copy of the world. The same two arguments are used again after the command, so a
        // difference can come only from the world itself.
        const auto before = h.vm().engine().exportSnapshot(0, 0);
        const auto version = h.vm().stateVersion();

        // The exception has to leave the command. Were it turned into a banner on the way, this
        // would fail, and so would the check for an empty error banner below.
        EXPECT_THROW(run(h.vm()), GameEngineError);

        EXPECT_EQ(h.vm().engine().exportSnapshot(0, 0), before);
        EXPECT_EQ(h.vm().stateVersion(), version);
        EXPECT_EQ(h.vm().statusBanner(), std::nullopt);
        EXPECT_EQ(h.vm().errorBanner(), std::nullopt);
        EXPECT_TRUE(h.sync->calls.empty());
        EXPECT_TRUE(h.feedback->cues.empty());
        EXPECT_FALSE(h.savedWorldData());
    }
}

TEST(GameViewModelDiplomacy, TheScreensSeeARefusalInTheErrorBanner) {
    RivalWorldHarness h;
    // The same gift of 999 that throws in the table above. Given a QString id, the call returns
    // normally and the refusal's text goes to the error banner.
    h.vm().diplomacy().sendHX(QString::fromStdString(rival), 999);
    // Has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(h.vm().errorBanner());
    EXPECT_FALSE(h.vm().errorBanner()->empty());
    EXPECT_TRUE(h.sync->calls.empty());
}

// Covers the two commands that are sent as optimistic envelopes, declaring war and closing a
// route. Both send the envelope first, then the rows it touches, then the player's state.
TEST(GameViewModelDiplomacy, WarIsSentOptimisticallyAndItsRowsAreAlwaysRewritten) {
    RivalWorldHarness h;
    h.vm().diplomacy().declareWar(rival);
    EXPECT_EQ(h.relationWithRival(), DiplomaticRelation::hostile);
    EXPECT_EQ(h.vm().statusBanner(), std::optional<std::string>("⚔️ War declared against Rival Realm. Attacks authorized."));
    EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(declareWar)", "syncDiplomacyToServer(player-rival)",
                                    "syncPlayerStateToServer"}));

    // A faction the engine does not know is named by its id.
    h.clearRecordings();
    // Unlike a pact with the same unknown faction, this isn't refused. With no name to look up,
    // the banner falls back to the id.
    h.vm().diplomacy().declareWar(std::string("faction-ghost"));
    EXPECT_EQ(h.vm().statusBanner(),
              std::optional<std::string>("⚔️ War declared against faction-ghost. Attacks authorized."));

    // Closing a route: no banner, the route rows name the closed one.
    h.clearRecordings();
    // The war banner is still standing, as clearing the recordings doesn't remove it. Without this
    // reset the check for no banner couldn't hold.
    h.vm().setStatusBanner(std::nullopt);
    // The test opens no route beforehand, and the close is sent all the same: the id given here is
    // passed on to the route rows.
    h.vm().diplomacy().closeTradeRoute(std::string("route-1"));
    EXPECT_EQ(h.vm().statusBanner(), std::nullopt);
    EXPECT_EQ(h.sync->calls, (Calls{"submitOptimisticEnvelope(closeTradeRoute)", "syncTradeRoutesToServer(route-1)",
                                    "syncPlayerStateToServer"}));
}

TEST(GameViewModelDiplomacy, TileTradeToAComputerFactionShowsItsAnswer) {
    RivalWorldHarness h;
    auto& world = h.vm().engine();
    // The new faction's position is left to the engine, so the tile to offer has to be looked up
    // afterwards and can't be written as a constant.
    world.spawnRivalFactionNearby("faction-solaris", "Solaris Guild", "#F59E0B", std::nullopt,
                                  RivalWorldHarness::ownBorder);
    const auto solarisTiles = world.ownedTiles("faction-solaris");
    ASSERT_FALSE(solarisTiles.empty());
    // An own tile beside the faction's first tile, so the offer is valid.
    const auto beside = solarisTiles.front().coordinate.neighbors();
    // Takes the first neighbour that is still wild, leaving out (0, 0), the home base, which can't
    // be offered in a trade.
    std::optional<HexCoordinate> offered;
    for (const auto& hex : beside)
        if (world.tile(hex).ownership.isWild() && hex != HexCoordinate{0, 0}) {
            offered = hex;
            break;
        }
    // If no neighbour is free there is nothing to offer, and the test stops before it dereferences
    // an empty optional.
    ASSERT_TRUE(offered);
    // Hands the wild tile to the player directly, because only a tile the player owns can be
    // offered.
    h.own(*offered, local, 3);
    h.clearRecordings();

    const auto offer = h.vm().diplomacy().proposeTileTrade("faction-solaris", *offered, std::nullopt, {}, {});

    ASSERT_TRUE(offer);
    // The answer must be in by the time the call returns, so pending is ruled out before the two
    // branches below.
    ASSERT_NE(offer->status, TileTradeOfferStatus::pending);
    // The test doesn't fix which answer the faction gives. It checks that banner and cues agree
    // with the status that came back, whichever it is.
    if (offer->status == TileTradeOfferStatus::accepted) {
        EXPECT_EQ(h.vm().statusBanner(), std::optional<std::string>("🤝 Border tile trade accepted by Solaris Guild!"));
        expectOwnCues(h.feedback->cues, treaty);
    } else {
        EXPECT_EQ(h.vm().statusBanner(),
                  std::optional<std::string>("✖️ Solaris Guild declined the border tile trade offer."));
        // Empty but not idle: it fails if a declined offer plays the treaty or the panel haptic.
        expectOwnCues(h.feedback->cues, {});
    }
}

TEST(GameViewModelDiplomacy, ConfirmingAPromptedWarDeclaresItAndAttacksNothingWithoutASelection) {
    RivalWorldHarness h;
    h.vm().diplomacy().promptWarDeclaration(rival);
    EXPECT_TRUE(h.vm().diplomacy().isShowingDeclareWarConfirmation());
    EXPECT_EQ(h.vm().diplomacy().pendingWarDeclarationFactionID(), std::optional<std::string>(rival));
    // Nothing is selected, so the prompt has no tile to take a source from. This is what keeps the
    // confirmation below from attacking.
    EXPECT_EQ(h.vm().diplomacy().pendingWarAttackSource(), std::nullopt);

    h.vm().diplomacy().confirmWarDeclarationAndAttack(rival);

    EXPECT_FALSE(h.vm().diplomacy().isShowingDeclareWarConfirmation());
    EXPECT_EQ(h.vm().diplomacy().pendingWarDeclarationFactionID(), std::nullopt);
    EXPECT_EQ(h.relationWithRival(), DiplomaticRelation::hostile);
    // The war is declared all the same; only the attack is left out.
    EXPECT_EQ(h.sync->count("submitOptimisticEnvelope(launchTacticalAttack)"), 0);
}

// The attack after a declaration can get its tiles in two ways: from the source and target
// remembered when an attack raised the prompt, or from the selected rival tile when the player
// opened the prompt directly.
TEST(GameViewModelDiplomacy, ConfirmingAttacksFromTheRememberedSourceOrTheSelectedRivalTile) {
    struct Case {
        const char* name;
        std::function<void(GameViewModel&)> open;
    };
    const std::vector<Case> cases{
        {"opened by an attack, selection moved since",
         [](GameViewModel& vm) {
             // Builds by hand the state that an attack on a rival at peace leaves: faction,
             // source, target and the open confirmation.
             vm.diplomacy().setPendingWarDeclarationFactionID(rival);
             vm.diplomacy().setPendingWarAttackSource(RivalWorldHarness::ownBorder);
             vm.diplomacy().setPendingWarAttackTarget(RivalWorldHarness::rivalBorder);
             vm.diplomacy().setIsShowingDeclareWarConfirmation(true);
             // Moves the selection to an unrelated tile. The attack must still use the remembered
             // tiles, so reading the selection at confirmation would fail this row.
             vm.selection().setSelectedCoordinate(HexCoordinate{-3, 1});
         }},
        {"prompted on the selected rival tile",
         [](GameViewModel& vm) {
             // The selection has to be in place before the prompt opens, as no source or target is
             // set by hand in this row.
             vm.selection().setSelectedCoordinate(RivalWorldHarness::rivalBorder);
             vm.diplomacy().promptWarDeclaration(rival);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RivalWorldHarness h;
        c.open(h.vm());
        h.clearRecordings();

        h.vm().diplomacy().confirmWarDeclarationAndAttack(rival);

        // The declaration alone makes three calls, as the war test shows, so four is the least
        // with an attack. It also guards the indexing below.
        ASSERT_GE(h.sync->calls.size(), 4u);
        EXPECT_EQ(h.sync->calls[0], "submitOptimisticEnvelope(declareWar)");
        // The attack must come after the declaration: on a rival at peace it would only open the
        // prompt again.
        EXPECT_EQ(h.sync->calls.back(), "submitOptimisticEnvelope(launchTacticalAttack)");
        EXPECT_FALSE(h.vm().diplomacy().isShowingDeclareWarConfirmation());
        // The remembered tiles are used up by the confirmation, so a later prompt can't attack
        // with old ones.
        EXPECT_EQ(h.vm().diplomacy().pendingWarAttackSource(), std::nullopt);
        EXPECT_EQ(h.vm().diplomacy().pendingWarAttackTarget(), std::nullopt);
        // The whole source but one HX went in.
        EXPECT_EQ(h.vm().engine().tile(RivalWorldHarness::ownBorder).hx, 1);
    }
}

TEST(GameViewModelDiplomacy, CancellingOrClearingTheFactionClosesTheConfirmation) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    vm.diplomacy().setPendingWarAttackSource(RivalWorldHarness::ownBorder);
    vm.diplomacy().setPendingWarAttackTarget(RivalWorldHarness::rivalBorder);
    vm.diplomacy().setPendingWarDeclarationFactionID(rival);
    // The source and target belong to the pending faction, so taking the faction away has to drop
    // them too; neither is reset by hand here.
    vm.diplomacy().setPendingWarDeclarationFactionID(std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackSource(), std::nullopt);
    EXPECT_EQ(vm.diplomacy().pendingWarAttackTarget(), std::nullopt);

    vm.diplomacy().promptWarDeclaration(rival);
    vm.diplomacy().cancelWarDeclaration();
    EXPECT_FALSE(vm.diplomacy().isShowingDeclareWarConfirmation());
    EXPECT_EQ(vm.diplomacy().pendingWarDeclarationFactionID(), std::nullopt);
    // Covers the whole test: opening, clearing and cancelling a prompt stay on this side and send
    // nothing to the backend.
    EXPECT_TRUE(h.sync->calls.empty());
    EXPECT_EQ(h.relationWithRival(), DiplomaticRelation::neutral);
}

TEST(GameViewModelDiplomacy, ThePartTellsEachRealChangeOnceAndNothingForOtherCommands) {
    RivalWorldHarness h;
    auto& vm = h.vm();
    auto& part = vm.diplomacy();
    // sheet, confirmation, faction, attack source, attack target, tile for trade
    const auto spies =
        watch(&part, &DiplomacyPart::isShowingDiplomacySheetChanged, &DiplomacyPart::isShowingDeclareWarConfirmationChanged,
              &DiplomacyPart::pendingWarDeclarationFactionIDChanged, &DiplomacyPart::pendingWarAttackSourceChanged,
              &DiplomacyPart::pendingWarAttackTargetChanged, &DiplomacyPart::preselectedTileForTradeChanged);
    // The steps run in order on one view model, and each row counts only the signals of its own
    // step. So the repeated prompt expects zeros, because the step before it already set the same
    // values.
    expectSignalsPerStep(
        spies, {
                   {"commands elsewhere",
                    [&] {
                        vm.selection().selectTile(RivalWorldHarness::ownBorder);
                        // The result is checked so that the row of zeros can't come from a command
                        // that was refused and did nothing.
                        EXPECT_TRUE(vm.tileCommands().reinforceTile(RivalWorldHarness::ownBorder, 1, 0, false));
                        vm.privacy().setDelayedStrideBroadcast(false);
                        vm.inbox().setIsShowingInboxSheet(true);
                    },
                    {0, 0, 0, 0, 0, 0}},
                   {"a treaty changes the world, not the part", [&] { part.proposePact(rival); }, {0, 0, 0, 0, 0, 0}},
                   {"prompt", [&] { part.promptWarDeclaration(rival); }, {0, 1, 1, 0, 0, 0}},
                   {"the same prompt again", [&] { part.promptWarDeclaration(rival); }, {0, 0, 0, 0, 0, 0}},
                   {"cancel", [&] { part.cancelWarDeclaration(); }, {0, 1, 1, 0, 0, 0}},
                   {"an attack on a rival at peace",
                    [&] {
                        // The player isn't at war with the rival, so the attack isn't launched. It
                        // opens the confirmation and remembers faction, source and target, which
                        // makes four signals.
                        vm.tileCommands().attackRivalTileFromSource(RivalWorldHarness::ownBorder,
                                                                    RivalWorldHarness::rivalBorder, std::nullopt);
                    },
                    {0, 1, 1, 1, 1, 0}},
                   {"clearing the faction clears the attack",
                    [&] { part.setPendingWarDeclarationFactionID(std::nullopt); },
                    {0, 0, 1, 1, 1, 0}},
                   {"a tile handed to trade, twice",
                    [&] {
                        // The second call sets the value already held and must stay silent, so
                        // both together give 1 and not 2.
                        part.setPreselectedTileForTrade(RivalWorldHarness::ownBorder);
                        part.setPreselectedTileForTrade(RivalWorldHarness::ownBorder);
                    },
                    {0, 0, 0, 0, 0, 1}},
                   {"the sheet shown, twice",
                    [&] {
                        part.setIsShowingDiplomacySheet(true);
                        part.setIsShowingDiplomacySheet(true);
                    },
                    {1, 0, 0, 0, 0, 0}},
               });
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
