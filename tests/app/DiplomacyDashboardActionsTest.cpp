/*
 * Drives the diplomacy presenter through its public calls and compares what it shows with what the
 * engine holds. Many actions take two steps: a request or toggle stores the target faction in the
 * presenter's state, and a later confirm, send, open or propose call acts on that stored target.
 * Success posts a feedback line, while a refusal goes to the view model's error banner and posts
 * no line. Apart from the refused declaration, which wires up its own view model, the tests start
 * from a fresh Dashboard, so no world or presenter state is carried from one test to the next.
 */
#include <gtest/gtest.h>

#include "DiplomacyDashboardSupport.h"
#include "Engine/GameEngineError.h"
#include "Foundation/Random.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
using testing::ViewModelHarness;
using namespace testing::dashboard;

// ---- War ---------------------------------------------------------------------------------------------------------

TEST(DiplomacyWar, ConfirmingDeclaresAndReportsCancellingDeclaresNothing) {
    Dashboard d;
    // Bound once as a reference, so the checks further down read the state as it is after each
    // later call.
    const auto& s = d.presenter.state();
    // With no target stored, declaring is not possible and the alert falls back to wording that
    // names no faction.
    EXPECT_FALSE(d.presenter.canDeclareWar());
    EXPECT_EQ(d.presenter.warAlertMessage(),
              "Are you sure you want to declare war? Attacks will be authorized against their territory.");

    // The request only stores the target and raises the alert. The relation stays as it was until
    // the confirmation.
    d.presenter.requestWarDeclaration(QString::fromStdString(rivalID));
    EXPECT_TRUE(s.isShowingWarAlert);
    EXPECT_TRUE(d.presenter.canDeclareWar());
    EXPECT_EQ(d.presenter.warAlertMessage(), "Are you sure you want to declare war on Rival Realm? Any alliances or "
                                             "trade routes will be severed immediately.");
    // Cancelling has to clear the stored target as well as the alert; a leftover target would keep
    // canDeclareWar true with no alert on screen.
    d.presenter.cancelWarDeclaration();
    EXPECT_FALSE(s.isShowingWarAlert);
    EXPECT_EQ(s.factionToDeclareWar, std::nullopt);
    EXPECT_EQ(d.relationWithRival(), DiplomaticRelation::neutral);

    // The target must be requested again, because the cancellation above dropped it and the
    // confirmation takes no faction of its own.
    d.presenter.requestWarDeclaration(QString::fromStdString(rivalID));
    d.presenter.confirmWarDeclaration();
    EXPECT_EQ(d.relationWithRival(), DiplomaticRelation::hostile);
    EXPECT_FALSE(s.isShowingWarAlert);
    EXPECT_EQ(s.factionToDeclareWar, std::nullopt);
    EXPECT_EQ(d.line(), std::optional<std::string>("⚔️ War declared against Rival Realm. Attacks are now authorized."));
    // The card now shows only the war notice.
    EXPECT_TRUE(d.card(rivalID).firstRow.empty());
    EXPECT_TRUE(d.card(rivalID).secondRow.empty());
}

// Refuses every draw once armed: the dispatcher cannot number the command, and the view model refuses it.
struct RefusingRandomSource final : RandomSource {
    // Passes draws on to the seeded source until armed, so the set-up can use random numbers
    // normally and only the step under test fails.
    std::uint64_t nextUInt64() override {
        // The same text is expected in the error banner below, which shows that the exception's
        // message reaches the player unchanged.
        if (refuse) throw std::runtime_error("The command could not be recorded.");
        return seeded.nextUInt64();
    }
    bool refuse = false;
    // A fixed seed makes the draws before the refusal the same in each run.
    SeededRandomSource seeded{7};
};

TEST(DiplomacyWar, ARefusedDeclarationShowsTheRefusalNotAVictoryLine) {
    ViewModelHarness h;
    h.saveSoloWorld();
    // Held by shared pointer because the test must still reach the flag after the environment has
    // been given the same object.
    auto random = std::make_shared<RefusingRandomSource>();
    auto environment = h.environment();
    environment.random = random;
    GameViewModel vm(h.engine, ViewModelHarness::mockClient(), environment);
    // The target faction is registered while draws still succeed, so this step cannot be the one
    // that is refused.
    vm.engine().registerPlayer(makePlayer("faction-iron", "Iron League"));
    Presenter presenter;
    // The presenter is given a pointer into the view model. Being declared after it, the presenter
    // is destroyed first and the pointer stays valid for its whole life.
    presenter.setDiplomacy(&vm.diplomacy());

    presenter.requestWarDeclaration("faction-iron");
    // Armed only around the confirmation, so the refusal can be put down to the declaration
    // itself.
    random->refuse = true;
    presenter.confirmWarDeclaration();
    random->refuse = false;
    EXPECT_EQ(vm.engine().diplomaticRelation("faction-iron"), DiplomaticRelation::neutral);
    // The refusal must not post the success line, or the player would read of a war that the
    // engine never started.
    EXPECT_EQ(presenter.state().actionFeedbackMessage, std::nullopt);
    EXPECT_EQ(vm.errorBanner(), std::optional<std::string>("The command could not be recorded."));
    // The target is cleared on failure too. The alert closes, and another try has to begin with a
    // new request.
    EXPECT_EQ(presenter.state().factionToDeclareWar, std::nullopt);
    EXPECT_FALSE(presenter.isShowingWarAlert());
}

// ---- Treaties and feedback -----------------------------------------------------------------------------------

TEST(DiplomacyTreaties, MakeAllyAndEndAllianceReportTheirOutcome) {
    Dashboard d;
    // Treaty calls take the faction directly and act at once, with no stored target and no alert
    // in between.
    d.presenter.formCoalition(QString::fromStdString(rivalID));
    EXPECT_EQ(d.relationWithRival(), DiplomaticRelation::coalitionAlly);
    EXPECT_EQ(d.line(),
              std::optional<std::string>("🛡️ Coalition Alliance formed with Rival Realm! Shared vision and defense active."));
    EXPECT_EQ(titles(d.card(rivalID).firstRow), (Titles{"Declare War ⚔️", "End Alliance"}));

    // The same call that dissolves a pact also ends a coalition, and the relation drops to
    // neutral, not back to some earlier standing.
    d.presenter.breakPact(QString::fromStdString(rivalID));
    EXPECT_EQ(d.relationWithRival(), DiplomaticRelation::neutral);
    EXPECT_EQ(d.line(),
              std::optional<std::string>("⚖️ Non-aggression pact dissolved with Rival Realm. Standing is now Neutral."));

    // A refusal: the error banner, no feedback line, nothing else changes.
    d.presenter.showFeedback("earlier");
    // This id was never registered. The line posted just before serves as a marker: if the refusal
    // cleared or replaced the feedback, the marker would be gone.
    d.presenter.formCoalition("faction-ghost");
    EXPECT_EQ(d.vm().errorBanner(), std::optional<std::string>(GameEngineError::unknownPlayer().description()));
    EXPECT_EQ(d.line(), std::optional<std::string>("earlier"));
}

TEST(DiplomacyFeedback, EachLineClearsAfterItsOwnTimeUnlessReplaced) {
    // Two different lines: the second stays its full time.
    Dashboard d;
    d.presenter.showFeedback("first");
    d.advance(2, 0.05);
    d.presenter.showFeedback("second");
    // By now the first line's time has run out. Its expiry must not take away the newer line,
    // which was posted at 2 seconds and is only 1.6 seconds old.
    d.advance(1.6, 0.05);  // 3.6 s after the first
    EXPECT_EQ(d.line(), std::optional<std::string>("second"));
    d.advance(1.8, 0.05);  // 3.4 s after the second
    EXPECT_EQ(d.line(), std::optional<std::string>("second"));
    // This brings the second line to 3.6 seconds, just past its limit.
    d.advance(0.2, 0.05);
    EXPECT_EQ(d.line(), std::nullopt);

    // The same text twice: it goes 3.5 s after the first post.
    d.presenter.showFeedback("again");
    d.advance(2, 0.05);
    // Posting identical text does not extend its life. The line is still there 3.4 seconds after
    // the first post and gone at 3.6, although the second post is then only 1.6 seconds old.
    d.presenter.showFeedback("again");
    d.advance(1.4, 0.05);
    EXPECT_EQ(d.line(), std::optional<std::string>("again"));
    d.advance(0.2, 0.05);
    EXPECT_EQ(d.line(), std::nullopt);
}

// ---- Reserve HX ------------------------------------------------------------------------------------------------

TEST(DiplomacyHXDrawer, TheAmountIsBoundByTheRecipientsVaultAndTheOwnReserve) {
    struct Case {
        // The inputs: what the sender owns, what the recipient already stores, and the count
        // picked earlier in the presenter.
        std::int64_t own, stored, chosen;
        // The expected amount on show and the upper end of the stepper.
        std::int64_t amount, largest;
        // One entry for each of the four quick amount chips, in display order. A chip is lit only
        // when its amount equals the one shown, as the second is for 3.
        std::vector<bool> enabled, highlighted;
        std::string sendTitle;
        bool sendEnabled, vaultFull;
    };
    Dashboard d;
    // Read from the engine so that the rows describe room left in the vault and need no fixed
    // capacity.
    const std::int64_t capacity = d.engine().maxReserveHXCapacity(rivalID);
    const std::string to = " HX to Rival Realm";
    // The largest amount is the smaller of the sender's reserve and the room in the vault, but at
    // least 1, and the chosen count is cut to it. With 40 owned and room for 5 the limit is
    // min(40, 5) = 5 and a choice of 2 stands. With 4 owned, a choice of 10 is shown as 4. With
    // nothing owned the limit of 0 is raised to 1 for display, and sending is disabled.
    const std::vector<Case> cases{
        // Room for 5: the default 2 is offered, no chip is lit.
        {40, capacity - 5, 2, 2, 5, {true, true, true, false}, {false, false, false, false}, "Send ⬡2" + to, true, false},
        // 10 chosen for another faction, 4 the most here.
        {4, 0, 10, 4, 4, {true, true, false, false}, {false, false, false, false}, "Send ⬡4" + to, true, false},
        {20, 0, 3, 3, std::min<std::int64_t>(20, capacity), {true, true, true, true}, {false, true, false, false},
         "Send ⬡3" + to, true, false},
        // Nothing to send: 1 shown, all disabled.
        {0, 0, 2, 1, 1, {false, false, false, false}, {true, false, false, false}, "Send ⬡1" + to, false, false},
        // The recipient holds more than its vault.
        {40, capacity + 3, 2, 1, 1, {false, false, false, false}, {true, false, false, false}, "Recipient Vault Full",
         false, true},
    };
    // Opened once and left open; the drawer is worked out anew for each row from the balances and
    // the count set in the loop.
    d.presenter.toggleHXDrawer(QString::fromStdString(rivalID));
    for (const auto& c : cases) {
        SCOPED_TRACE("own " + std::to_string(c.own) + " stored " + std::to_string(c.stored));
        d.setLocal([&](PlayerState& local) { local.hxBalance = c.own; });
        d.setRivalBalance(c.stored);
        d.presenter.setSwapOfferedCount(c.chosen);
        const auto drawer = d.presenter.hxDrawer();
        // Stops the test here if the drawer is closed, since the lines below dereference it.
        ASSERT_TRUE(drawer);
        EXPECT_EQ(drawer->amount, c.amount);
        EXPECT_EQ(drawer->stepperMaximum, c.largest);
        EXPECT_EQ(drawer->amountText, "Amount: ⬡" + std::to_string(c.amount) + " HX");
        // Gathering the flags into vectors lets one comparison check the number of chips and their
        // order as well as their values.
        std::vector<bool> enabled, highlighted;
        for (const auto& chip : drawer->chips) {
            enabled.push_back(chip.enabled);
            highlighted.push_back(chip.highlighted);
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(highlighted, c.highlighted);
        EXPECT_EQ(drawer->sendTitle, c.sendTitle);
        EXPECT_EQ(drawer->sendEnabled, c.sendEnabled);
        EXPECT_EQ(drawer->isVaultFull, c.vaultFull);
        // The vault text gives the stored amount as it is, even above the capacity, while the
        // stepper and the amount are limited.
        EXPECT_EQ(drawer->vaultText, "Vault: " + std::to_string(c.stored) + "/" + std::to_string(capacity) + " HX");
        // What is shown is never written back: the chosen count survives.
        EXPECT_EQ(d.presenter.state().swapOfferedCount, c.chosen);
    }
}

TEST(DiplomacyHXDrawer, SendingMovesTheAmountReportsAndCloses) {
    Dashboard d;
    d.setLocal([](PlayerState& local) { local.hxBalance = 40; });
    d.setRivalBalance(10);
    d.presenter.toggleHXDrawer(QString::fromStdString(rivalID));
    // From 40 and 10, sending 3 must leave 37 and 13, so nothing is lost or created on the way.
    d.presenter.chooseQuickAmount(3);
    d.presenter.sendHX();
    EXPECT_EQ(d.engine().player(rivalID)->hxBalance, 13);
    EXPECT_EQ(d.engine().player(localID)->hxBalance, 37);
    EXPECT_EQ(d.line(), std::optional<std::string>("🤝 Sent ⬡3 Reserve HX to Rival Realm."));
    // Clearing the selected faction is what closes the drawer.
    EXPECT_EQ(d.presenter.state().selectedFactionForSwap, std::nullopt);
    // The count outlives the sending and is what the next drawer starts from.
    EXPECT_EQ(d.presenter.state().swapOfferedCount, 3);
}

// ---- Trade routes ------------------------------------------------------------------------------------------------

TEST(DiplomacyRoutes, TheDrawerOpensAPlainRouteAndARefusalKeepsItOpen) {
    Dashboard d;
    d.presenter.toggleRouteDrawer(QString::fromStdString(rivalID));
    EXPECT_EQ(d.presenter.routeDrawerText(),
              std::optional<std::string>("Links your Home Base or Market directly to Rival Realm with a 3D supply "
                                         "caravan, granting both factions +1 Reserve HX/m while peace holds."));
    // Takes no arguments: the partner is the faction whose route drawer is open.
    d.presenter.openTradeRoute();
    ASSERT_EQ(d.engine().tradeRoutes().size(), 1u);
    // Refers into the engine's own list, so it is read before the later steps that could change
    // that list.
    const auto& route = d.engine().tradeRoutes().front();
    EXPECT_EQ(route.partnerFactionId, rivalID);
    // A route opened from the drawer runs on an interval of three turns and offers no goods.
    EXPECT_EQ(route.intervalTurns, 3);
    EXPECT_TRUE(route.offeredResources.isEmpty());
    EXPECT_EQ(d.line(), std::optional<std::string>("🚆 Caravan trade route opened with Rival Realm (+1 HX/m)!"));
    EXPECT_EQ(d.presenter.state().selectedFactionForRouteBuilder, std::nullopt);
    const auto rows = d.presenter.tradeRouteRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].symbol, "cart.fill");
    // Without goods there is nothing to schedule, so the row leaves the line out instead of
    // showing an empty one.
    EXPECT_EQ(rows[0].scheduleLine, std::nullopt);
    EXPECT_EQ(rows[0].badgeText, "+" + std::to_string(route.yieldBonus) + " HX/turn");
    EXPECT_EQ(rows[0].badgeTint, "strideEmerald");

    // At war by now: refused, the drawer stays with its "Close" button.
    d.addFaction("faction-foe", "Foe", DiplomaticRelation::neutral);
    d.presenter.toggleRouteDrawer("faction-foe");
    // War must come after the drawer is opened, so that the refusal is met while opening the
    // route, with the drawer already on screen.
    d.engine().setDiplomaticRelation(DiplomaticRelation::hostile, localID, "faction-foe");
    d.presenter.openTradeRoute();
    EXPECT_EQ(d.vm().errorBanner(),
              GameEngineError::invalidDiplomaticAction("Cannot trade with a faction at war.").description());
    // On success the selection is cleared, but here it stays, so the player keeps the drawer in
    // which the attempt was made.
    EXPECT_EQ(d.presenter.state().selectedFactionForRouteBuilder, std::optional<std::string>("faction-foe"));
    // Still the one route to the first partner; the refused attempt added nothing.
    EXPECT_EQ(d.engine().tradeRoutes().size(), 1u);
}

TEST(DiplomacyRoutes, EachRouteRowFollowsItsStatusAndGoods) {
    struct Case {
        TradeRouteStatus status;
        bool goods;
        std::string partner;
        std::string symbol, iconTint, title;
        // Empty when the row should have no schedule line at all. Otherwise it holds only the
        // status part that follows the route's own summary.
        std::optional<std::string> scheduleSuffix;
        std::string scheduleTint, badge, badgeTint;
    };
    // Goods choose the symbol, tram for a route with goods and cart for a plain one, while both
    // paused states turn the tints gold and replace the yield badge with the reason. The last row
    // names a partner that is not registered, so its title falls back to the raw id.
    const std::vector<Case> cases{
        {TradeRouteStatus::active, false, rivalID, "cart.fill", "strideEmerald", "Route to Rival Realm", std::nullopt,
         "electricCyanText", "+4 HX/turn", "strideEmerald"},
        {TradeRouteStatus::pausedMissingInventory, true, rivalID, "tram.fill", "sovereignGold", "Route to Rival Realm",
         " • Paused (Low Stock)", "sovereignGold", "Paused (Low Stock)", "sovereignGold"},
        {TradeRouteStatus::pausedMissingAnchor, false, rivalID, "cart.fill", "sovereignGold", "Route to Rival Realm",
         std::nullopt, "sovereignGold", "Paused (No Anchor)", "sovereignGold"},
        {TradeRouteStatus::severed, true, "faction-gone", "tram.fill", "strideEmerald", "Route to faction-gone",
         " • Severed", "electricCyanText", "+4 HX/turn", "strideEmerald"},
    };
    Dashboard d;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.status)));
        TradeRoute route;
        route.id = "route-1";
        route.partnerFactionId = c.partner;
        route.sourceCoordinate = {1, 0};
        route.destinationCoordinate = {3, -1};
        route.turnsActive = 5;
        route.cyclesCompleted = 2;
        route.yieldBonus = 4;
        route.status = c.status;
        // Only the requested side is filled, which shows that goods in one direction are enough
        // for the tram symbol and the schedule line.
        if (c.goods) route.requestedResources = ResourceBundle(0, 3, 0);
        // Replaces the whole list, so each case sees exactly one route and nothing from the case
        // before.
        d.engine().setTradeRoutes({route});
        const auto rows = d.presenter.tradeRouteRows();
        ASSERT_EQ(rows.size(), 1u);
        const auto& row = rows[0];
        EXPECT_EQ(row.symbol, c.symbol);
        EXPECT_EQ(row.iconTint, c.iconTint);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.detail, "Hex(1, 0) ➔ Hex(3, -1) • Turns: 5 • Cycles: 2");
        // The first part is taken from the route itself, so this check covers only the status
        // suffix and whether the line is present.
        EXPECT_EQ(row.scheduleLine,
                  c.scheduleSuffix ? std::optional<std::string>(route.scheduleSummaryText() + *c.scheduleSuffix)
                                   : std::nullopt);
        EXPECT_EQ(row.scheduleTint, c.scheduleTint);
        EXPECT_EQ(row.badgeText, c.badge);
        EXPECT_EQ(row.badgeTint, c.badgeTint);
    }
}

// ---- Border tile trades --------------------------------------------------------------------------------------

TEST(DiplomacyTileTrades, TheDrawerPreviewsTransferOrSwapAndProposes) {
    Dashboard d;
    const QString rival = QString::fromStdString(rivalID);
    d.presenter.toggleTileTradeDrawer(rival);
    auto drawer = d.presenter.tileTradeDrawer();
    ASSERT_TRUE(drawer);
    // The biome names in the expected texts come from these tiles, so the test does not depend on
    // which biomes the world was given.
    const HexTile offered = d.engine().tile(RivalWorldHarness::ownBorder);
    const HexTile requested = d.engine().tile(RivalWorldHarness::rivalBorder);
    const std::string offeredText = std::string(shortName(offered.biome)) + " Hex(1, 0)";
    EXPECT_EQ(drawer->badgeText, "1 Border Hexes");
    ASSERT_EQ(drawer->ownTiles.size(), 1u);
    // The player has chosen nothing yet, so the only border tile on offer is already selected when
    // the drawer opens.
    EXPECT_TRUE(drawer->ownTiles[0].selected);
    EXPECT_EQ(drawer->ownTiles[0].hxText, "⬡4");
    EXPECT_EQ(drawer->ownTiles[0].coordinateText, "Hex(1, 0)");
    ASSERT_EQ(drawer->partnerTiles.size(), 1u);  // the rival's home base is not offered
    EXPECT_EQ(drawer->partnerTiles[0].coordinate, RivalWorldHarness::rivalBorder);
    EXPECT_TRUE(drawer->showsRequestPicker);
    // With no tile requested in return the trade counts as a gift, which is why the preview speaks
    // of a transfer.
    EXPECT_TRUE(drawer->isGiftSelected);
    EXPECT_EQ(drawer->previewSymbol, std::optional<std::string>("arrow.right.square.fill"));
    EXPECT_EQ(drawer->previewText, "Transfer " + offeredText + " (⬡4) → Rival Realm");
    EXPECT_EQ(drawer->proposeTitle, "Propose Tile Transfer 📜");

    // The coordinates are those of the rival's border tile. Asking for it turns the gift into a
    // swap.
    d.presenter.chooseRequestedTile(2, 0);
    // The drawer is a snapshot and does not follow later choices, so it has to be fetched again.
    drawer = d.presenter.tileTradeDrawer();
    EXPECT_FALSE(drawer->isGiftSelected);
    EXPECT_TRUE(drawer->partnerTiles[0].selected);
    EXPECT_EQ(drawer->previewSymbol, std::optional<std::string>("arrow.left.arrow.right.square.fill"));
    EXPECT_EQ(drawer->previewText,
              "Swap " + offeredText + " ⇄ " + std::string(shortName(requested.biome)) + " Hex(2, 0)");
    EXPECT_EQ(drawer->proposeTitle, "Propose Tile Swap 📜");
    // Choosing the gift drops the requested tile again. It is requested once more below so that
    // the proposal sent is a swap.
    d.presenter.chooseGift();
    EXPECT_EQ(d.presenter.tileTradeDrawer()->proposeTitle, "Propose Tile Transfer 📜");
    d.presenter.chooseRequestedTile(2, 0);

    // A human recipient: the offer waits, listed as sent.
    d.presenter.proposeTileTrade();
    EXPECT_EQ(d.line(), std::optional<std::string>("📜 Proposed border hex trade (Hex(1, 0)) to Rival Realm."));
    // Proposing closes the drawer by clearing its faction, and the offer lives on in the pending
    // list.
    EXPECT_EQ(d.presenter.state().selectedFactionForTileTrade, std::nullopt);
    auto pending = d.presenter.pendingTileTrades();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_FALSE(pending[0].isIncoming);
    EXPECT_EQ(pending[0].title, "Sent Offer to Rival Realm");
    EXPECT_EQ(pending[0].detail, "Offered: ⬡Hex(1, 0) ↔ Requested: ⬡Hex(2, 0)");

    // Withdrawn: the section empties; withdrawing again is silent.
    d.presenter.declineTileTrade(QString::fromStdString(pending[0].id));
    EXPECT_TRUE(d.presenter.pendingTileTrades().empty());
    // The banner is cleared first, so the final check sees only what the two following calls do.
    // The list fetched earlier still holds the id of the withdrawn offer.
    d.vm().setErrorBanner(std::nullopt);
    d.presenter.declineTileTrade(QString::fromStdString(pending[0].id));
    d.presenter.declineTileTrade("no-such-offer");
    EXPECT_EQ(d.vm().errorBanner(), std::nullopt);
}

TEST(DiplomacyTileTrades, AComputerRecipientsAnswerIsReported) {
    Dashboard d;
    // A computer faction answers at once; whatever it answers, the line names the outcome.
    PlayerState rival = *d.engine().player(rivalID);
    // The copy keeps the rival's id, and registering it again makes the known faction computer
    // controlled.
    rival.isAI = true;
    d.engine().registerPlayer(rival);
    d.presenter.toggleTileTradeDrawer(QString::fromStdString(rivalID));
    // Nothing is picked by hand: the proposal uses the border tile selected on opening and asks
    // for nothing in return.
    d.presenter.proposeTileTrade();
    // An answered offer stays in the engine's list, which is where its outcome is read. The test
    // must stop on an empty list before taking the last entry.
    ASSERT_FALSE(d.engine().tileTradeOffers().empty());
    const auto status = d.engine().tileTradeOffers().back().status;
    // The test does not fix the answer, only that the line agrees with the status the engine
    // recorded.
    if (status == TileTradeOfferStatus::accepted)
        EXPECT_EQ(d.line(), std::optional<std::string>("🤝 Border tile trade accepted by Rival Realm!"));
    else if (status == TileTradeOfferStatus::declined)
        EXPECT_EQ(d.line(), std::optional<std::string>("✖️ Rival Realm declined the border tile trade."));
    else
        ADD_FAILURE() << "a computer faction left the offer pending";
}

TEST(DiplomacyTileTrades, OnlyOffersInvolvingTheLocalPlayerArePendingHere) {
    Dashboard d;
    d.addFaction("faction-a", "Alpha", DiplomaticRelation::neutral);
    d.addFaction("faction-b", "Bravo", DiplomaticRelation::neutral);
    // Builds an offer with no requested tile, so the detail text checked below has no requested
    // part.
    const auto offer = [](std::string id, std::string from, std::string to, TileTradeOfferStatus status) {
        TileTradeOffer o;
        o.id = std::move(id);
        o.proposerID = std::move(from);
        o.recipientID = std::move(to);
        o.offeredCoordinate = RivalWorldHarness::rivalBorder;
        o.status = status;
        return o;
    };
    // Each offer fails one condition. The first is pending but names two other factions, and the
    // second names the local player but has already been answered.
    d.engine().setTileTradeOffers({offer("between", "faction-a", "faction-b", TileTradeOfferStatus::pending),
                                   offer("answered", rivalID, localID, TileTradeOfferStatus::declined)});
    EXPECT_TRUE(d.presenter.pendingTileTrades().empty());

    // The same outsiders' offer stays in the list, so the single row below shows that the filter
    // works with both kinds present.
    d.engine().setTileTradeOffers({offer("between", "faction-a", "faction-b", TileTradeOfferStatus::pending),
                                   offer("incoming", rivalID, localID, TileTradeOfferStatus::pending)});
    const auto pending = d.presenter.pendingTileTrades();
    ASSERT_EQ(pending.size(), 1u);
    // An offer is incoming when the local player is its recipient, and the title then names the
    // proposer.
    EXPECT_TRUE(pending[0].isIncoming);
    EXPECT_EQ(pending[0].title, "Incoming Offer from Rival Realm");
    EXPECT_EQ(pending[0].detail, "Offered: ⬡Hex(2, 0)");

    d.presenter.acceptTileTrade("incoming");
    // Ownership is read from the engine, so the check covers the actual handover and not just the
    // wording.
    EXPECT_EQ(d.engine().tile(RivalWorldHarness::rivalBorder).ownership.ownerID(), std::optional<std::string>(localID));
    EXPECT_EQ(d.line(), std::optional<std::string>("🤝 Border hex trade completed with Rival Realm!"));
    EXPECT_TRUE(d.presenter.pendingTileTrades().empty());

    // Accepting what is gone: the refusal in the banner, no new line.
    d.presenter.acceptTileTrade("incoming");
    EXPECT_TRUE(d.vm().errorBanner().has_value());
    EXPECT_EQ(d.line(), std::optional<std::string>("🤝 Border hex trade completed with Rival Realm!"));
}

// ---- The tile handed over by the inspector ---------------------------------------------------------------------

TEST(DiplomacyPreselectedTile, OpensTheFirstFriendlyNeighboursDrawerAndIsConsumed) {
    struct Case {
        DiplomaticRelation relation;
        // Empty when no drawer should open.
        std::optional<std::string> opened;
    };
    for (const auto& c : std::vector<Case>{{DiplomaticRelation::neutral, rivalID},
                                           {DiplomaticRelation::pact, rivalID},
                                           {DiplomaticRelation::hostile, std::nullopt}}) {
        SCOPED_TRACE(std::string(rawValue(c.relation)));
        // A new dashboard for each relation, because the preselected tile is used up the first
        // time the content appears.
        Dashboard d;
        d.relateRival(c.relation);
        // Must be set before the content appears, since that call is what picks it up.
        d.vm().diplomacy().setPreselectedTileForTrade(RivalWorldHarness::ownBorder);
        d.presenter.contentAppeared();
        EXPECT_EQ(d.presenter.state().selectedFactionForTileTrade, c.opened);
        // The tile becomes the offered one even when the only neighbour is hostile and no drawer
        // opens.
        EXPECT_EQ(d.presenter.state().offeredBorderTile, std::optional<HexCoordinate>(RivalWorldHarness::ownBorder));
        // It is cleared in both outcomes, so a later appearance of the dashboard does not apply
        // the same tile again.
        EXPECT_EQ(d.vm().diplomacy().preselectedTileForTrade(), std::nullopt);
    }

    // No preselection: nothing happens.
    Dashboard d;
    d.presenter.contentAppeared();
    EXPECT_EQ(d.presenter.state().offeredBorderTile, std::nullopt);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
