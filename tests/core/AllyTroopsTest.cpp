/*
 * Sets up two coalition allies on neighbouring hexes and drives the engine's ally reinforcement,
 * troop loans and loan recall through them. Each test arranges HX, reserve, karma and relation
 * first, makes the call, then reads back the tiles, the reserve, the karma and the last message.
 * The refusal tests run on one world and change it between calls, so their order matters: which
 * error comes back shows which rule is checked first. Recall tests start from a loan already made
 * while their world is constructed.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// The two hexes share an edge, which lending requires; reinforcing an ally is tested on the same
// pair.
const HexCoordinate mine{0, 0};
const HexCoordinate theirs{1, 0};

std::int64_t karma(const CommandWorld& w, const std::string& id) { return w.engine.players().at(id).diplomacyKarma; }

// "a" at (0, 0) beside "b" at (1, 0), in a coalition.
struct AllyWorld : CommandWorld {
    // With the defaults, "a" can give 5 and keep 1, while "b" has room for 7 before the cap of 10,
    // so small amounts go through unless a test changes something.
    AllyWorld(std::int64_t mineHX = 6, std::int64_t theirsHX = 3) {
        own(mine, "a", mineHX);
        own(theirs, "b", theirsHX);
        engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "b");
    }
};

// ---- Ally reinforcement ---------------------------------------------------------------------------------

TEST(ReinforceAlly, FromTheReserveUpToTheRoom) {
    // The ally tile has room for 10 - 7 = 3, so only 3 of the 10 HX asked for leave the reserve:
    // 12 - 3 = 9. The giver earns the karma and the owner stays "b".
    AllyWorld w(6, 7);
    w.setReserve("a", 12);
    w.engine.reinforceAllyTile(theirs, 10, std::nullopt, "a");
    EXPECT_EQ(w.engine.tile(theirs).hx, 10);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(theirs), "b"));
    EXPECT_EQ(w.reserve("a"), 9);
    EXPECT_EQ(karma(w, "a"), 2);
    EXPECT_EQ(w.lastMessage(), "🛡️ Stacked ally Hex(1, 0) with +3 HX.");
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, theirs);

    // A zero amount is accepted silently and must leave no trace, neither karma nor a log entry.
    const auto before = test::WorldFingerprint::of(w.engine);
    w.engine.reinforceAllyTile(theirs, 0, std::nullopt, "a");
    test::expectUnchangedButGeneratedTiles(before, w.engine);
}

// A source tile must hold the amount plus one. Sending 4 from a tile of 4 needs 5 and is refused,
// although the target has room for 5; sending 3 leaves 1 behind and raises the target from 5 to 8.
TEST(ReinforceAlly, FromASourceTileThatKeepsOne) {
    AllyWorld w(4, 5);
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(mine, 5, 4),
                  [&] { w.engine.reinforceAllyTile(theirs, 4, mine, "a"); });
    w.engine.reinforceAllyTile(theirs, 3, mine, "a");
    EXPECT_EQ(w.engine.tile(mine).hx, 1);
    EXPECT_EQ(w.engine.tile(theirs).hx, 8);
}

// The player's own tile counts as a valid target: 3 HX move, 6 to 3 and 2 to 5, and the karma is
// earned just as for an ally's tile.
TEST(ReinforceAlly, OntoOwnTilesMovesHXWithinTheHoldings) {
    AllyWorld w;
    w.own({-1, 0}, "a", 2);
    w.engine.reinforceAllyTile({-1, 0}, 3, mine, "a");
    EXPECT_EQ(w.engine.tile(mine).hx, 3);
    EXPECT_EQ(w.engine.tile({-1, 0}).hx, 5);
    EXPECT_EQ(karma(w, "a"), 2);
    // A tile feeding itself creates nothing.
    w.engine.reinforceAllyTile(mine, 2, mine, "a");
    // Source and target are the same tile here, so taking 2 and adding 2 has to cancel out.
    // Working from two separate copies of the tile could leave 5 or 1 instead.
    EXPECT_EQ(w.engine.tile(mine).hx, 3);
}

// Later calls repair the earlier fault or add another, so each expected error pins a place in the
// order of checks.
TEST(ReinforceAlly, RefusalsInOrder) {
    AllyWorld w(6, 10);
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.reinforceAllyTile({6, 6}, 1, std::nullopt, "a"); });
    // The reserve is empty as well, yet the full tile is reported, so capacity is tested before
    // the HX supply.
    expectRefused(w.engine, GameEngineError::tileAtMaxHXCapacity(theirs, 10),
                  [&] { w.engine.reinforceAllyTile(theirs, 1, std::nullopt, "a"); });
    w.setHX(theirs, 3);
    w.own({5, 5}, "c", 1); // an unregistered owner is its own ally
    expectRefused(w.engine, GameEngineError::unknownPlayer(),
                  [&] { w.engine.reinforceAllyTile({5, 5}, 1, std::nullopt, "c"); });
    expectRefused(w.engine, GameEngineError::insufficientHX(2, 0),
                  [&] { w.engine.reinforceAllyTile(theirs, 2, std::nullopt, "a"); });
    // Naming a source tile switches the supply away from the reserve, so the empty reserve no
    // longer matters and ownership of the source is what fails.
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.reinforceAllyTile(theirs, 2, HexCoordinate{4, 4}, "a"); });
    // Room and source HX would both allow 1 HX, leaving the relation as the only obstacle. Unlike
    // a troop loan, reinforcement takes no lesser relation than the coalition.
    for (const auto relation : {DiplomaticRelation::pact, DiplomaticRelation::tradePartner}) {
        w.engine.setDiplomaticRelation(relation, "a", "b");
        expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("b is not a Coalition Ally."),
                      [&] { w.engine.reinforceAllyTile(theirs, 1, mine, "a"); });
    }
}

// ---- Troop loans ------------------------------------------------------------------------------------------

TEST(LendAlliedTroops, MovesWhatFitsAndRecordsTheLoan) {
    // Five HX would leave the source its one, but the target has room for only 10 - 8 = 2. The
    // loan records the 2 actually moved, not the 5 requested, because recall later works from the
    // loan.
    AllyWorld w(6, 8);
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 5);
    // A non-zero start makes the reset visible: lending counts as tending the source tile.
    w.editTile(mine, [](HexTile& t) { t.turnsNeglected = 3; });
    const AlliedTroopLoan loan = w.engine.lendAlliedTroops("a", mine, theirs, 5);
    EXPECT_EQ(loan.lenderID, "a");
    EXPECT_EQ(loan.borrowerID, "b");
    EXPECT_EQ(loan.sourceCoordinate, mine);
    EXPECT_EQ(loan.targetCoordinate, theirs);
    EXPECT_EQ(loan.loanedHX, 2);
    EXPECT_EQ(loan.createdTurn, 5);
    EXPECT_TRUE(UUID::parse(loan.id));
    EXPECT_EQ(w.engine.alliedTroopLoans(), std::vector<AlliedTroopLoan>{loan});
    EXPECT_EQ(w.engine.tile(mine).hx, 4);
    EXPECT_EQ(w.engine.tile(mine).lastTendedTurn, 5);
    EXPECT_EQ(w.engine.tile(mine).turnsNeglected, 0);
    EXPECT_EQ(w.engine.tile(theirs).hx, 10);
    EXPECT_EQ(karma(w, "a"), 3);
    EXPECT_EQ(w.lastMessage(), "🛡️ a name lent 2 HX garrison to b name at Hex(1, 0).");
}

// Tries both sides of the threshold: 14 karma is refused and 15 is enough. A fresh world for each
// value keeps karma earned by a loan out of the next attempt.
TEST(LendAlliedTroops, ATradePartnerLendsFromFifteenKarma) {
    for (const std::int64_t k : {14, 15}) {
        AllyWorld w;
        w.engine.setDiplomaticRelation(DiplomaticRelation::tradePartner, "a", "b");
        w.player("a").diplomacyKarma = k;
        const auto lend = [&] { w.engine.lendAlliedTroops("a", mine, theirs, 1); };
        if (k < 15) {
            expectRefused(w.engine,
                          GameEngineError::invalidDiplomaticAction(
                              "Troop lending requires a Coalition Alliance or Honorable Trade Partnership (15+ Karma)."),
                          lend);
        } else {
            lend();
            EXPECT_EQ(w.engine.alliedTroopLoans().size(), 1u);
        }
    }
}

TEST(LendAlliedTroops, RefusalsInOrder) {
    AllyWorld w(5, 10);
    // The target is also out of reach here, so the zero amount is rejected before adjacency is
    // looked at. Reinforcing an ally with zero, by contrast, is quietly ignored.
    expectRefused(w.engine, GameEngineError::insufficientHX(1, 0),
                  [&] { w.engine.lendAlliedTroops("a", mine, {5, 5}, 0); });
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(),
                  [&] { w.engine.lendAlliedTroops("c", {7, 7}, {5, 5}, 1); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.lendAlliedTroops("a", {2, 0}, theirs, 1); });
    const auto friendly = GameEngineError::invalidDiplomaticAction("Target tile must belong to a friendly neighbor.");
    expectRefused(w.engine, friendly, [&] { w.engine.lendAlliedTroops("a", mine, {0, 1}, 1); });
    // The same target is refused both while wild and once "a" owns it: the borrower has to be
    // somebody else.
    w.own({0, 1}, "a", 2);
    expectRefused(w.engine, friendly, [&] { w.engine.lendAlliedTroops("a", mine, {0, 1}, 1); });
    // The target is already full, so this shows the source's strength being checked before the
    // target's capacity. The next call asks for 4, which the source can spare, and then capacity
    // is reported.
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(mine, 6, 5),
                  [&] { w.engine.lendAlliedTroops("a", mine, theirs, 5); });
    expectRefused(w.engine, GameEngineError::tileAtMaxHXCapacity(theirs, 10),
                  [&] { w.engine.lendAlliedTroops("a", mine, theirs, 4); });
    // From here faults pile up on the full tile. The relation is reported ahead of capacity, and
    // the siege added below is reported ahead of both.
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "b");
    expectRefused(w.engine,
                  GameEngineError::invalidDiplomaticAction(
                      "Troop lending requires a Coalition Alliance or Honorable Trade Partnership (15+ Karma)."),
                  [&] { w.engine.lendAlliedTroops("a", mine, theirs, 4); });
    w.editTile(theirs, [](HexTile& t) { t.isUnderSiege = true; });
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(theirs),
                  [&] { w.engine.lendAlliedTroops("a", mine, theirs, 4); });
}

// ---- Recall -----------------------------------------------------------------------------------------------

struct LoanWorld : AllyWorld {
    AlliedTroopLoan loan;
    // Lending 4 turns 8 and 3 HX into 4 and 7, and gives "a" 3 karma. Tests built on this world
    // start from those figures.
    LoanWorld() : AllyWorld(8, 3) { loan = engine.lendAlliedTroops("a", mine, theirs, 4); }
};

TEST(RecallAlliedTroops, WhatTheTargetCanSpareGoesBackToTheSourceThenTheReserve) {
    // The target holds 3 and keeps 1, so 2 of the 4 loaned HX come back. The source takes 1 to
    // reach 10 and the other goes to the reserve, 30 to 31. The loan is closed even though half of
    // it was lost.
    LoanWorld w;
    w.setHX(theirs, 3);
    w.setHX(mine, 9);
    w.setReserve("a", 30);
    EXPECT_EQ(w.engine.recallAlliedTroops("a", w.loan.id), 2);
    EXPECT_EQ(w.engine.tile(theirs).hx, 1);
    EXPECT_EQ(w.engine.tile(mine).hx, 10);
    EXPECT_EQ(w.reserve("a"), 31); // past the vault
    EXPECT_TRUE(w.engine.alliedTroopLoans().empty());
    EXPECT_EQ(karma(w, "a"), 3); // a lender's recall earns nothing
    EXPECT_EQ(w.lastMessage(), "↩️ 2 loaned HX returned to a name from Hex(1, 0).");
}

TEST(RecallAlliedTroops, NothingToWithdrawStillEndsTheLoan) {
    struct Case {
        const char* why;
        std::function<void(LoanWorld&)> change;
    };
    // Each change leaves the target without HX to give back, either because the borrower no longer
    // owns it or because it holds no more than the one it must keep.
    const Case cases[] = {
        {"turned wild", [](LoanWorld& w) { w.editTile(theirs, [](HexTile& t) { t.ownership = TileOwnership::wild(); }); }},
        {"one HX left", [](LoanWorld& w) { w.setHX(theirs, 1); }},
        {"no HX left", [](LoanWorld& w) { w.setHX(theirs, 0); }},
    };
    for (const Case& c : cases) {
        LoanWorld w;
        c.change(w);
        // The borrower makes the call because a borrower's return can earn karma; the comparison
        // shows that returning 0 HX earns none.
        const std::int64_t karmaBefore = karma(w, "b");
        const std::int64_t mineBefore = w.engine.tile(mine).hx;
        EXPECT_EQ(w.engine.recallAlliedTroops("b", w.loan.id), 0) << c.why;
        EXPECT_TRUE(w.engine.alliedTroopLoans().empty()) << c.why;
        EXPECT_EQ(karma(w, "b"), karmaBefore) << c.why;
        EXPECT_EQ(w.engine.tile(mine).hx, mineBefore) << c.why;
        EXPECT_EQ(w.lastMessage(), "↩️ 0 loaned HX returned to a name from Hex(1, 0).") << c.why;
    }
}

TEST(RecallAlliedTroops, TheBorrowersReturnEarnsKarmaAndOutsidersAreRefused) {
    LoanWorld w;
    w.addPlayer("c", false);
    expectRefused(w.engine,
                  GameEngineError::invalidDiplomaticAction("Only the lender or borrower can recall/return this troop loan."),
                  [&] { w.engine.recallAlliedTroops("c", w.loan.id); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Allied troop loan not found."),
                  [&] { w.engine.recallAlliedTroops("a", "nope"); });
    // The refused calls above must leave the loan in place for this to work. All 4 HX return,
    // since the target holds 7, and the source goes from 4 back to 8.
    EXPECT_EQ(w.engine.recallAlliedTroops("b", w.loan.id), 4);
    EXPECT_EQ(karma(w, "b"), 2);
    EXPECT_EQ(w.engine.tile(mine).hx, 8);
}

} // namespace
} // namespace tessavo
