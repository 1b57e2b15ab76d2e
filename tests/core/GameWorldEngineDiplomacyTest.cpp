/*
 * Follows the standing between players through the engine: how a relation is stored and looked up,
 * what treaties and wars do to karma, and which routes and loans a war ends. DiplomacyWorld
 * supplies the local player and two computer factions, with small builders for routes and loans.
 * In the treaty calls the first argument is the other side and the second the actor, whose karma
 * is charged. Karma carries over from step to step inside a test, so the order of the calls
 * matters to the expected numbers.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

const std::string solaris = "faction-solaris";
const std::string vanguard = "faction-vanguard";

struct DiplomacyWorld : EngineHarness {
    // Home far from shard (0, 0), where events of unregistered actors go.
    DiplomacyWorld() {
        soloWorld({100, 100});
        addPlayer(solaris, true, {3, -1});
        addPlayer(vanguard, true, {-2, 3});
    }
    // Only id, owner and partner vary, as the tests below turn on who stands at which end. The
    // other values are fixed and the route is active.
    TradeRoute route(const std::string& id, const std::string& owner, const std::string& partner) {
        return TradeRoute(id, owner, partner, {0, 0}, {1, 0}, 0, 1, 1, ResourceBundle(), ResourceBundle(),
                          TradeRouteStatus::active, 0, 0);
    }
    // The lender comes before the borrower; the war test needs loans in both directions.
    AlliedTroopLoan loan(const std::string& id, const std::string& lender, const std::string& borrower) {
        return AlliedTroopLoan(id, lender, borrower, {0, 0}, {1, 0}, 2, 1);
    }
    // Reads through at(), so an id that is not registered throws instead of counting as zero
    // karma.
    std::int64_t karma(const std::string& id) { return engine.players().at(id).diplomacyKarma; }
};

TEST(GameWorldEngineDiplomacy, RelationsAreSymmetricWithSelfAsCoalition) {
    DiplomacyWorld w;
    // The key puts the two ids in sorted order, "faction-solaris" before "player-local", so both
    // argument orders reach the same entry.
    EXPECT_EQ(GameWorldEngine::relationPairKey(local, solaris), "faction-solaris<>player-local");
    EXPECT_EQ(GameWorldEngine::relationPairKey(solaris, local), "faction-solaris<>player-local");
    EXPECT_EQ(w.engine.diplomaticRelation(solaris, solaris), DiplomaticRelation::coalitionAlly);
    EXPECT_TRUE(w.engine.isAllied(solaris, solaris));
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::neutral);

    w.engine.setDiplomaticRelation(DiplomaticRelation::tradePartner, solaris, local);
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::tradePartner);
    // With one argument, the question is how the local player stands with that faction.
    EXPECT_EQ(w.engine.diplomaticRelation(solaris), DiplomaticRelation::tradePartner);
    // Trade partners are not allies; a pact is the step that makes isAllied true.
    EXPECT_FALSE(w.engine.isAllied(local, solaris));
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, local, solaris);
    EXPECT_TRUE(w.engine.isAllied(solaris, local));

    const auto pairs = w.engine.pairwiseDiplomaticRelations();
    // A relation with oneself is fixed as coalitionAlly, so setting it must leave the stored pairs
    // as they were.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, solaris, solaris);
    EXPECT_EQ(w.engine.pairwiseDiplomaticRelations(), pairs);
}

TEST(GameWorldEngineDiplomacy, LocalMapFallsBackWhenNoPairIsStored) {
    DiplomacyWorld w;
    // Writes to the local map directly, leaving no stored pair. Both argument orders must then
    // find the hostile entry there.
    w.editRelations([&](auto& relations) { relations[solaris] = DiplomaticRelation::hostile; });
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::hostile);
    EXPECT_EQ(w.engine.diplomaticRelation(solaris, local), DiplomaticRelation::hostile);
    // The reverse case: a pair is stored for vanguard but the local map has no entry, and the
    // one-argument lookup still finds the pact.
    w.editPairwiseRelations([&](auto& relations) {
        relations[GameWorldEngine::relationPairKey(local, vanguard)] = DiplomaticRelation::pact;
    });
    EXPECT_EQ(w.engine.diplomaticRelation(vanguard), DiplomaticRelation::pact);
}

TEST(GameWorldEngineDiplomacy, RelationsBetweenTwoOtherFactionsStayOutOfTheLocalMap) {
    DiplomacyWorld w;
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, local, solaris);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, solaris, vanguard);
    EXPECT_EQ(w.engine.diplomaticRelation(solaris, vanguard), DiplomaticRelation::hostile);
    EXPECT_EQ(w.engine.diplomaticRelation(solaris), DiplomaticRelation::pact);
    EXPECT_EQ(w.engine.diplomaticRelation(vanguard), DiplomaticRelation::neutral);
    // Neutral is also the answer for a missing entry, so the count is what shows that nothing was
    // written for vanguard.
    EXPECT_EQ(w.engine.diplomaticRelations().count(vanguard), 0u);
    // A war between two rivals is no war of the local player's.
    EXPECT_EQ(w.engine.diplomaticRelation(local, vanguard), DiplomaticRelation::neutral);

    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, solaris, vanguard);
    EXPECT_FALSE(w.engine.isAllied(local, vanguard));
}

TEST(GameWorldEngineDiplomacy, KarmaIsClampedAndUnknownIdsAreNotTracked) {
    DiplomacyWorld w;
    // Starts just below the bound: 99 + 3 would be 102 and stops at 100. Likewise -98 - 20 stops
    // at -100. A change of 0 returns the present value, and an unknown id returns 0.
    w.player(solaris).diplomacyKarma = 99;
    EXPECT_EQ(w.engine.adjustDiplomacyKarma(solaris, 3), 100);
    w.player(solaris).diplomacyKarma = -98;
    EXPECT_EQ(w.engine.adjustDiplomacyKarma(solaris, -20, "war"), -100);
    EXPECT_EQ(w.engine.adjustDiplomacyKarma(solaris, 0), -100);
    EXPECT_EQ(w.engine.adjustDiplomacyKarma("ghost", 5), 0);
}

TEST(GameWorldEngineDiplomacy, ProposePactRefusesUnknownAndSelfWithoutChanges) {
    DiplomacyWorld w;
    // A copy of the log from before the refused calls, compared at the end to show that a refusal
    // logs nothing.
    const auto log = w.engine.shardEventLog();
    try {
        // Must throw; otherwise FAIL ends the test here. The catch is written out because the
        // message is checked too.
        w.engine.proposePact("ghost", local);
        FAIL();
    } catch (const GameEngineError& e) {
        EXPECT_STREQ(e.what(), "Player profile not found in game instance.");
    }
    try {
        w.engine.formCoalition(local, local);
        FAIL();
    } catch (const GameEngineError& e) {
        EXPECT_STREQ(e.what(), "Diplomatic action rejected: Cannot form a coalition with yourself.");
    }
    EXPECT_THROW(w.engine.proposePact(local, local), GameEngineError);
    EXPECT_EQ(w.engine.shardEventLog(), log);
    EXPECT_TRUE(w.engine.pairwiseDiplomaticRelations().empty());
    EXPECT_EQ(w.karma(local), 0);
}

// What a step costs or earns depends on the standing before it. Local karma runs 0, +2 for the
// pact, +3 for the coalition = 5, unchanged by repeating it or stepping down to a pact, then -10
// for the break = -5. War from neutral costs 3 = -8, and ending it is free. A new pact gives -6,
// and war straight out of that pact costs 20 = -26.
TEST(GameWorldEngineDiplomacy, TreatiesChangeKarmaByThePreviousStanding) {
    DiplomacyWorld w;
    w.engine.proposePact(solaris, local);
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::pact);
    EXPECT_EQ(w.karma(local), 2);
    EXPECT_EQ(w.lastMessage(), "🕊️ Non-aggression Pact formed with faction-solaris name.");
    // The event is placed at the home of the acting player, which is {100, 100} for the local one.
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, (HexCoordinate{100, 100}));

    w.engine.formCoalition(solaris, local);
    EXPECT_EQ(w.karma(local), 5);
    EXPECT_EQ(w.lastMessage(),
              "🛡️ Formed Coalition Alliance with faction-solaris name! Shared vision and defense active.");
    w.engine.formCoalition(solaris, local);
    EXPECT_EQ(w.karma(local), 5);

    w.engine.proposePact(solaris, local); // downgrade, no karma
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::pact);
    EXPECT_EQ(w.karma(local), 5);

    w.engine.breakPact(solaris, local);
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::neutral);
    EXPECT_EQ(w.karma(local), -5);
    EXPECT_EQ(w.lastMessage(), "⚖️ Non-aggression pact with faction-solaris name dissolved; standing is now Neutral.");

    w.engine.declareWar(solaris, local);
    EXPECT_EQ(w.karma(local), -8);
    EXPECT_EQ(w.lastMessage(), "⚔️ War declared between Tester and faction-solaris name!");
    w.engine.breakPact(solaris, local); // ends the war without karma
    EXPECT_EQ(w.engine.diplomaticRelation(local, solaris), DiplomaticRelation::neutral);
    EXPECT_EQ(w.karma(local), -8);

    w.engine.proposePact(solaris, local);
    w.engine.declareWar(solaris, local);
    EXPECT_EQ(w.karma(local), -6 - 20);
}

TEST(GameWorldEngineDiplomacy, WarRemovesRoutesOfEitherPartnerAndLoansBetweenTheTwo) {
    DiplomacyWorld w;
    // War comes first so that the second declaration, with routes and loans in place, shows the
    // clean-up running even when the standing is already hostile.
    w.engine.declareWar(solaris, local);
    w.engine.setTradeRoutes({w.route("to-local", vanguard, local), w.route("to-solaris", vanguard, solaris),
                             w.route("other", solaris, vanguard)});
    w.engine.setAlliedTroopLoans(
        {w.loan("l1", local, solaris), w.loan("l2", solaris, local), w.loan("l3", local, vanguard)});
    const std::int64_t karma = w.karma(local);
    w.engine.declareWar(solaris, local); // already at war
    EXPECT_EQ(w.karma(local), karma);
    // A route goes when its partner is one of the two at war, whoever owns it. "other" is owned by
    // solaris but its partner is vanguard, so it stays.
    ASSERT_EQ(w.engine.tradeRoutes().size(), 1u);
    EXPECT_EQ(w.engine.tradeRoutes()[0].id, "other");
    // Loans go when they run between the two, in either direction; l3 involves a third party and
    // stays.
    ASSERT_EQ(w.engine.alliedTroopLoans().size(), 1u);
    EXPECT_EQ(w.engine.alliedTroopLoans()[0].id, "l3");
    EXPECT_EQ(w.lastMessage(), "⚔️ War declared between Tester and faction-solaris name!");
}

TEST(GameWorldEngineDiplomacy, BreakingWithOneselfCostsKarmaAndUnknownActorsLogNowhere) {
    DiplomacyWorld w;
    w.engine.setTradeRoutes({w.route("mine", solaris, local), w.route("theirs", local, solaris)});
    // One counts as one's own coalition ally, so this costs 20 like a broken treaty. The route
    // "mine" has local as partner and goes; "theirs" is only owned by local and stays.
    w.engine.declareWar(local, local);
    EXPECT_EQ(w.karma(local), -20);
    EXPECT_EQ(w.lastMessage(), "⚔️ War declared between Tester and Tester!");
    ASSERT_EQ(w.engine.tradeRoutes().size(), 1u);
    EXPECT_EQ(w.engine.tradeRoutes()[0].id, "theirs");
    w.engine.breakPact(local, local);
    EXPECT_EQ(w.karma(local), -30);

    const auto filtered = w.engine.filteredOutOfShardEventsCount();
    // "ghost" has no home, so the event goes to shard (0, 0), far from the local player, and is
    // counted as filtered out. The hostile relation is stored all the same.
    w.engine.declareWar(solaris, "ghost");
    EXPECT_EQ(w.engine.diplomaticRelation("ghost", solaris), DiplomaticRelation::hostile);
    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered + 1);
    // An unregistered partner has no name to show, so the message falls back to the raw id.
    w.engine.breakPact("nobody", local);
    EXPECT_EQ(w.lastMessage(), "⚖️ Non-aggression pact with nobody dissolved; standing is now Neutral.");
}

} // namespace
} // namespace tessavo
