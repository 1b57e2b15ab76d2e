/*
 * Drives the engine's tile trades from query to answer on a small strip of hexes where two
 * players' land meets. Tests build a fresh world, call propose and, where an answer is needed,
 * respondTileTrade with the id of the returned offer, then compare the returned offer with the
 * stored one and look at tiles, stocks, karma and messages. The refusal tests keep changing one
 * world as they go, so a later case relies on the state that earlier ones left behind. A computer
 * recipient answers inside the proposal call itself, so there the result of propose is already the
 * final status.
 */
#include "CommandTestSupport.h"

#include "Models/AIFaction.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// Stands for an empty side of a bargain, both as the default of propose and in direct engine
// calls.
const ResourceBundle none;
// The four hexes lie in a row along r = 0, so neighbours differ by 1 in q and aBorder to bBorder
// is the one step that crosses from a to b.
const HexCoordinate aHome{0, 0};
const HexCoordinate aBorder{1, 0};
const HexCoordinate bBorder{2, 0};
const HexCoordinate bHome{3, 0};

// Looks the player up with at(), which works on a const world and never adds an entry for a
// mistyped id.
std::int64_t karma(const CommandWorld& w, const std::string& id) { return w.engine.players().at(id).diplomacyKarma; }

// "a" holds (0, 0) home and (1, 0); "b" holds (2, 0) and (3, 0) home: the two border tiles touch.
struct TradeWorld : CommandWorld {
    // The default supplies computer players that can answer offers. A null pointer builds the same
    // land without them, which one test below uses to keep an offer to a computer unanswered.
    explicit TradeWorld(std::shared_ptr<ComputerFactions> computerFactions = AIRivalEngine::computerFactions())
        : CommandWorld(std::move(computerFactions)) {
        own(aHome, "a", 3);
        editTile(aHome, [](HexTile& t) { t.isHomeBase = true; });
        own(aBorder, "a", 4);
        own(bBorder, "b", 5);
        own(bHome, "b", 3);
        editTile(bHome, [](HexTile& t) { t.isHomeBase = true; });
        // No natural resources, so that stocks and the computer's valuation depend on the test alone.
        for (const auto& at : {aHome, aBorder, bBorder, bHome})
            editTile(at, [](HexTile& t) { t.naturalResources = ResourceBundle(); });
        // Both stocks start empty, so a test that offers resources must first give "a" some, or
        // the proposal is refused with insufficientResources.
        engine.setPlayerResources("a", ResourceBundle());
        engine.setPlayerResources("b", ResourceBundle());
    }
    // The offered tile is fixed to aBorder and the proposer to "a". Without arguments this is a
    // plain gift: no tile and no resources are asked in return.
    TileTradeOffer propose(std::optional<HexCoordinate> requested = std::nullopt, const ResourceBundle& give = none,
                           const ResourceBundle& take = none, const std::string& to = "b") {
        return engine.proposeTileTrade("a", to, aBorder, requested, give, take);
    }
};

// ---- Queries ------------------------------------------------------------------------------------------------

TEST(TileTradeQueries, AdjacencyAndEligibleTiles) {
    TradeWorld w;
    EXPECT_TRUE(w.engine.isCoordinateAdjacentToRegion(aBorder, "b"));
    // (0, 0) is two steps from (2, 0), the nearest tile of b, so owning the hex between them does
    // not make it adjacent.
    EXPECT_FALSE(w.engine.isCoordinateAdjacentToRegion(aHome, "b")) << "one wild hex away is not adjacent";
    // The fixture never touches (0, -1), a neighbour of (0, 0). Finding it in the map shows that a
    // mere query can add tiles, so a test must not take the number of tiles as constant across
    // one.
    EXPECT_TRUE(w.engine.tiles().count({0, -1})) << "neighbours are read through tile(at:)";

    // Of a's two tiles, (0, 0) is ruled out as a home base and also does not touch b, which leaves
    // (1, 0).
    std::vector<HexTile> eligible = w.engine.eligibleTradeableTiles("a", "b");
    ASSERT_EQ(eligible.size(), 1u);
    EXPECT_EQ(eligible.front().coordinate, aBorder);

    // (1, 1) touches b's (2, 0), since q + 1, r - 1 is one hex step, so it joins the list. The
    // checks below also fix the order of the result: (1, 0) comes before (1, 1).
    w.own({1, 1}, "a", 2);
    w.own({1, -1}, "a", 2);
    w.editTile({1, -1}, [](HexTile& t) { t.isUnderSiege = true; });
    eligible = w.engine.eligibleTradeableTiles("a", "b");
    ASSERT_EQ(eligible.size(), 2u);
    EXPECT_EQ(eligible[0].coordinate, aBorder);
    EXPECT_EQ(eligible[1].coordinate, (HexCoordinate{1, 1}));
}

TEST(TileTradeQueries, ASingleTileIsNeverEligible) {
    // Uses the bare world because TradeWorld would give each side a second tile. Here (1, 0) does
    // touch b's land, so adjacency cannot be what empties the list.
    CommandWorld w;
    w.own(aBorder, "a", 4);
    w.own(bBorder, "b", 4);
    EXPECT_TRUE(w.engine.eligibleTradeableTiles("a", "b").empty());
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade away your last remaining territory tile."),
                  [&] { w.engine.proposeTileTrade("a", "b", aBorder, std::nullopt, none, none); });
    // The tile is still a's last one, yet the refusal now speaks of the home base, so that check
    // comes before the last-tile check.
    w.editTile(aBorder, [](HexTile& t) { t.isHomeBase = true; });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Home Base tiles cannot be traded."),
                  [&] { w.engine.proposeTileTrade("a", "b", aBorder, std::nullopt, none, none); });
}

// ---- Proposal -----------------------------------------------------------------------------------------------

TEST(ProposeTileTrade, AHumanRecipientGetsAPendingOffer) {
    TradeWorld w;
    w.engine.setPlayerResources("a", ResourceBundle(2, 0, 0));
    // b owns no water, yet asking for 9 is accepted here: a proposal tests the proposer's stock,
    // and the recipient's is tested when the deal is carried out.
    const TileTradeOffer offer = w.propose(bBorder, ResourceBundle(1, 0, 0), ResourceBundle(0, 0, 9));
    EXPECT_EQ(offer.status, TileTradeOfferStatus::pending);
    EXPECT_EQ(offer.proposerID, "a");
    EXPECT_EQ(offer.recipientID, "b");
    EXPECT_EQ(offer.offeredCoordinate, aBorder);
    EXPECT_EQ(offer.requestedCoordinate, bBorder);
    EXPECT_EQ(offer.createdAt, w.clock->now());
    EXPECT_TRUE(UUID::parse(offer.id));
    // The whole record is compared, so what is stored must match what was returned in each field
    // that equality covers.
    EXPECT_EQ(w.engine.tileTradeOffers(), std::vector<TileTradeOffer>{offer});
    EXPECT_EQ(w.messages(), std::vector<std::string>{"📜 a name proposed trading hex Hex(1, 0) to b name."});
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, aBorder);
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(2, 0, 0)) << "nothing moves before the answer";
}

TEST(ProposeTileTrade, RefusalsInOrder) {
    TradeWorld w;
    // "c" is a known player who is given no land, so a trade with c passes the player check and
    // fails on adjacency instead.
    w.addPlayer("c", false);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.propose(std::nullopt, none, none, "z"); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot trade tiles with yourself."),
                  [&] { w.propose(std::nullopt, none, none, "a"); });
    // (5, 5) was never given to a, so ownership fails before any neighbour of b matters.
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.proposeTileTrade("a", "b", {5, 5}, std::nullopt, none, none); });
    expectRefused(w.engine, GameEngineError::tileTradeNotAdjacent(aBorder, "c"),
                  [&] { w.propose(std::nullopt, none, none, "c"); });
    // The requested tile must border the proposer, who is that tile's recipient.
    w.own({4, 0}, "b", 2);
    expectRefused(w.engine, GameEngineError::tileTradeNotAdjacent({4, 0}, "a"), [&] { w.propose(HexCoordinate{4, 0}); });
    // a's stock is empty, so offering a single stone is already too much. The error text carries
    // the bundle that was needed.
    expectRefused(w.engine, GameEngineError::insufficientResources("🪨1"),
                  [&] { w.propose(std::nullopt, ResourceBundle(0, 1, 0)); });
    w.editTile(aBorder, [](HexTile& t) { t.isUnderSiege = true; });
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(aBorder), [&] { w.propose(); });
    // The siege set above is still in force, and the refusal is now about war. War is therefore
    // checked before the siege; ending the siege first would leave that order untested.
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Cannot negotiate tile trades while at war."),
                  [&] { w.propose(); });
    // A refused proposal must leave no offer behind, whichever check stopped it.
    EXPECT_TRUE(w.engine.tileTradeOffers().empty());
}

TEST(ProposeTileTrade, AComputerRecipientAnswersAtOnce) {
    // Covers both ways of marking a computer player: the isAI flag on the player, or an entry in
    // the engine's AI factions. The HX of the requested tile sets how much b would give up: at 1
    // it agrees, at 9 it declines.
    struct Case {
        bool asAIFaction;
        std::int64_t requestedHX;
        TileTradeOfferStatus expected;
    };
    for (const Case& c : {Case{false, 1, TileTradeOfferStatus::accepted}, Case{true, 9, TileTradeOfferStatus::declined}}) {
        TradeWorld w;
        if (c.asAIFaction) {
            // auto takes a copy of the map, so the new faction reaches the engine only through
            // setAIFactions.
            auto factions = w.engine.aiFactions();
            AIFaction faction;
            faction.id = "b";
            faction.archetype = AIArchetype::defensiveHermit;
            factions["b"] = faction;
            w.engine.setAIFactions(factions);
        } else {
            w.player("b").isAI = true;
        }
        w.setHX(bBorder, c.requestedHX);
        const TileTradeOffer offer = w.propose(bBorder);
        EXPECT_EQ(offer.status, c.expected);
        // The offer is stored as pending and then answered within the same call, so the returned
        // copy must carry the answer and not the earlier status.
        EXPECT_EQ(w.engine.tileTradeOffers().front(), offer);
        // One message for the proposal and one for the answer. The proposal's is at the back,
        // which puts the answer's in front of it.
        EXPECT_EQ(w.messages().size(), 2u);
        EXPECT_EQ(w.messages().back(), "📜 a name proposed trading hex Hex(1, 0) to b name.");
    }
}

TEST(ProposeTileTrade, WithoutComputerFactionsAComputerRecipientLeavesTheOfferPending) {
    // Same recipient and same HX as the accepted case above, with only the computer factions left
    // out, so the pending status must come from their absence.
    TradeWorld w(nullptr);
    w.player("b").isAI = true;
    w.setHX(bBorder, 1);
    const TileTradeOffer offer = w.propose(bBorder);
    EXPECT_EQ(offer.status, TileTradeOfferStatus::pending);
    EXPECT_EQ(w.engine.tileTradeOffers(), std::vector<TileTradeOffer>{offer});
    EXPECT_TRUE(isOwnedBy(w.engine.tile(aBorder), "a"));
    EXPECT_EQ(w.messages().size(), 1u);
}

TEST(ProposeTileTrade, AComputerThatCannotPayKeepsTheOfferPending) {
    TradeWorld w;
    w.player("b").isAI = true;
    // With HX 1 asked for and HX 9 offered, the bargain is good for b, so the computer says yes.
    // It then fails on the 1 water it owes, because the fixture left its stock empty.
    w.setHX(bBorder, 1);
    w.setHX(aBorder, 9);
    // The error comes out of propose although the offer has already been stored. The world does
    // change here, unlike in the refusals above: the offer stays pending and its message stays in
    // the log. ADD_FAILURE catches the case where nothing is thrown.
    try {
        w.propose(bBorder, none, ResourceBundle(0, 0, 1));
        ADD_FAILURE() << "accepted";
    } catch (const GameEngineError& error) {
        EXPECT_EQ(error, GameEngineError::insufficientResources("💧1"));
    }
    ASSERT_EQ(w.engine.tileTradeOffers().size(), 1u);
    EXPECT_EQ(w.engine.tileTradeOffers().front().status, TileTradeOfferStatus::pending);
    EXPECT_EQ(w.messages().size(), 1u);
}

// ---- Answer -------------------------------------------------------------------------------------------------

TEST(RespondTileTrade, AcceptingSwapsTilesResourcesAndLoans) {
    TradeWorld w;
    // Any turn but the default would do; the value comes back below as the lastTendedTurn of the
    // traded tile.
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 6);
    // The loan is made while the two are allies, and the trade then runs under a pact. The
    // assertion further down confirms that the loan outlives this change, so its later
    // disappearance is the work of the trade.
    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "b");
    w.own({2, -1}, "b", 3);
    w.engine.lendAlliedTroops("b", {2, -1}, aBorder, 1);
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "b");
    // Raises a's limit so that 12 HX fits a's tile. b keeps its own lower limit, which cuts the
    // tile to 10 when it changes hands.
    w.player("a").maxTileHXLimit = 12;
    w.editTile(aBorder, [](HexTile& t) {
        t.hx = 12;
        t.naturalResources = ResourceBundle(2, 0, 0);
        t.improvement = RegionalImprovement::market;
        t.turnsNeglected = 4;
    });
    w.editTile(bBorder, [](HexTile& t) {
        // An empty tile shows the lower bound: it arrives with 1 HX, not 0.
        t.hx = 0;
        t.naturalResources = ResourceBundle(0, 3, 0);
    });
    w.engine.setPlayerResources("a", ResourceBundle(1, 0, 2));
    w.engine.setPlayerResources("b", ResourceBundle(0, 1, 0));
    ASSERT_EQ(w.engine.alliedTroopLoans().size(), 1u);
    // Karma is read after the loan and the relation changes, so the difference of 3 below belongs
    // to the trade alone.
    const std::int64_t karmaA = karma(w, "a"), karmaB = karma(w, "b");

    // Besides the two tiles, a gives 2 water for 1 stone. Both sides can pay these bundles, so the
    // floors at zero come from the tiles' natural resources.
    const TileTradeOffer offer = w.propose(bBorder, ResourceBundle(0, 0, 2), ResourceBundle(0, 1, 0));
    const TileTradeOffer answered = w.engine.respondTileTrade("b", offer.id, true);
    EXPECT_EQ(answered.status, TileTradeOfferStatus::accepted);
    EXPECT_EQ(w.engine.tileTradeOffers().front().status, TileTradeOfferStatus::accepted);

    const HexTile given = w.engine.tile(aBorder);
    EXPECT_TRUE(isOwnedBy(given, "b"));
    EXPECT_EQ(given.hx, 10) << "capped by the new owner's capacity";
    EXPECT_EQ(given.improvement, RegionalImprovement::market);
    EXPECT_EQ(given.lastTendedTurn, 6);
    EXPECT_EQ(given.turnsNeglected, 0);
    EXPECT_TRUE(given.discoveredByPlayerIDs.count("b"));
    const HexTile received = w.engine.tile(bBorder);
    EXPECT_TRUE(isOwnedBy(received, "a"));
    EXPECT_EQ(received.hx, 1);

    // a: 1 wood, 2 water; -2 water +1 stone (bundles), -2 wood (tile, floored) +3 stone (tile)
    EXPECT_EQ(w.resourcesOf("a"), ResourceBundle(0, 4, 0));
    // b: 1 stone; -1 stone +2 water (bundles), +2 wood (tile), -3 stone (tile, floored)
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(2, 0, 2));
    // The loan stood on aBorder, so it ends when that tile changes owner.
    EXPECT_TRUE(w.engine.alliedTroopLoans().empty());
    EXPECT_EQ(karma(w, "a"), karmaA + 3);
    EXPECT_EQ(karma(w, "b"), karmaB + 3);
    EXPECT_TRUE(w.engine.tile({0, 0}).discoveredByPlayerIDs.count("b")) << "the new owner sees around the tile";
    EXPECT_EQ(w.lastMessage(), "🤝 Border tile trade completed: Hex(1, 0) transferred to b name.");

    // A resolved offer stays in the list with its final status, and that status blocks a second
    // answer, even a refusal.
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Tile trade offer has already been resolved."),
                  [&] { w.engine.respondTileTrade("b", offer.id, false); });
}

TEST(RespondTileTrade, DecliningCancellingAndWhoMayAnswer) {
    TradeWorld w;
    w.addPlayer("c", false);
    const TileTradeOffer offer = w.propose();
    // These three refusals leave the offer pending, which is what lets the proposer cancel it
    // afterwards.
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Tile trade offer not found."),
                  [&] { w.engine.respondTileTrade("b", "nope", true); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Not authorized to respond to this tile trade."),
                  [&] { w.engine.respondTileTrade("c", offer.id, false); });
    expectRefused(w.engine, GameEngineError::invalidDiplomaticAction("Only the recipient can accept a tile trade offer."),
                  [&] { w.engine.respondTileTrade("a", offer.id, true); });
    // The same false answer means two things: from the proposer it cancels, from the recipient it
    // declines.
    EXPECT_EQ(w.engine.respondTileTrade("a", offer.id, false).status, TileTradeOfferStatus::cancelled);
    EXPECT_EQ(w.lastMessage(), "✖️ Tile trade for Hex(1, 0) cancelled.");

    // A cancelled offer does not block a new one for the same tile.
    const TileTradeOffer second = w.propose();
    EXPECT_EQ(w.engine.respondTileTrade("b", second.id, false).status, TileTradeOfferStatus::declined);
    EXPECT_EQ(w.lastMessage(), "✖️ Tile trade for Hex(1, 0) declined.");
    EXPECT_TRUE(isOwnedBy(w.engine.tile(aBorder), "a"));
}

// The change happens between the proposal and the answer, so a check made only at proposal time
// would let these trades through.
TEST(RespondTileTrade, AcceptingRevalidatesAgainstTheWorldAsItIsNow) {
    struct Case {
        const char* why;
        // Runs after the offer is stored, and breaks one condition that held when it was made.
        std::function<void(TradeWorld&)> change;
        GameEngineError expected;
    };
    const Case cases[] = {
        {"besieged", [](TradeWorld& w) { w.editTile(aBorder, [](HexTile& t) { t.isUnderSiege = true; }); },
         GameEngineError::tileUnderSiegeCannotReceiveTransfers(aBorder)},
        {"changed owner", [](TradeWorld& w) { w.own(aBorder, "b", 2); }, GameEngineError::tileNotOwnedByPlayer()},
        {"war", [](TradeWorld& w) { w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b"); },
         GameEngineError::invalidDiplomaticAction("Cannot complete tile trade while at war.")},
        {"proposer spent its stock", [](TradeWorld& w) { w.engine.setPlayerResources("a", ResourceBundle()); },
         GameEngineError::insufficientResources("🪵1")},
    };
    // The offer gives 1 wood out of a stock of exactly 1, so the last case needs no more than an
    // emptied stock to fail.
    for (const Case& c : cases) {
        TradeWorld w;
        w.engine.setPlayerResources("a", ResourceBundle(1, 0, 0));
        const TileTradeOffer offer = w.propose(std::nullopt, ResourceBundle(1, 0, 0));
        c.change(w);
        SCOPED_TRACE(c.why);
        expectRefused(w.engine, c.expected, [&] { w.engine.respondTileTrade("b", offer.id, true); });
        // A failed acceptance does not use up the offer: it can still be answered once the
        // obstacle is gone.
        EXPECT_EQ(w.engine.tileTradeOffers().front().status, TileTradeOfferStatus::pending);
    }
}

} // namespace
} // namespace tessavo
