/*
 * Tests the order of steps and the diplomacy in a computer faction's turn, then plays whole rounds
 * to check that they repeat exactly. The first tests place factions by hand, call processAITurn,
 * evaluateUnderdogCoalition or evaluateDiplomacy directly, and read relations, karma, routes and
 * the event log. The rounds at the end use a manual clock and a seeded random source: income is
 * credited, raiders get their tick, and the factions act last. Two worlds with the same seed must
 * stay equal, so chance or time from elsewhere would show up as a difference.
 */
#include "AI/AIRivalEngine.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// Factions placed by hand; no local player unless a test adds one.
struct TurnWorld : EngineHarness {
    // Karma is not an argument of makePlayer but is written into the registered player, so
    // registration has to come first.
    void faction(const std::string& id, AIArchetype archetype, std::int64_t reserve = 0, std::int64_t karma = 0) {
        engine.registerPlayer(test::makePlayer(id, id + " name", true, {0, 0}, reserve));
        player(id).diplomacyKarma = karma;
        engine.setAIFaction(AIFaction(id, id + " name", archetype, "#123456", {0, 0}));
    }
    // Creates a player record without a faction record, which is what keeps a human out of the AI
    // turn. Tests that need the local player add it this way too.
    void human(const std::string& id, std::int64_t reserve = 0, std::int64_t karma = 0) {
        engine.registerPlayer(test::makePlayer(id, id + " name", false, {0, 0}, reserve));
        player(id).diplomacyKarma = karma;
    }
    // Tiles far apart, so nobody borders anybody unless a test wants it.
    void tiles(const std::string& owner, std::int64_t count, std::int64_t q, std::int64_t hx = 1) {
        for (std::int64_t i = 0; i < count; ++i) {
            own({q, 2 * i}, owner);
            editTile({q, 2 * i}, [hx](HexTile& t) { t.hx = hx; });
        }
    }
    // Sets the turn number without playing the turns before it, so a coalition test can start at
    // turn 3 with all tiles still as placed.
    void atTurn(std::int64_t turn) { GameWorldEngineTestAccess::setCurrentTurn(engine, turn); }
    DiplomaticRelation relation(const std::string& a, const std::string& b) const {
        return engine.diplomaticRelation(a, b);
    }
    // Searches anywhere in the message and returns a count, so a test can tell one announcement
    // from two.
    std::size_t messagesContaining(const std::string& text) const {
        return std::count_if(engine.shardEventLog().begin(), engine.shardEventLog().end(),
                             [&](const RegionShardEvent& e) { return e.message.find(text) != std::string::npos; });
    }
};

// The factions are registered as d, a, b, c, so the expected order a, d cannot come from
// registration. b is excluded by the argument and c owns no tile, while h has the same 3 HX as the
// others but no faction record.
TEST(AIRivalTurn, FactionsActInIdOrderSkippingTheExcludedAndTheLandless) {
    TurnWorld w;
    GameWorldEngineTestAccess::subscribe(w.engine, HexShardID(0, 0));
    for (const char* id : {"d", "a", "b", "c"}) w.faction(id, AIArchetype::ambitiousConqueror);
    w.tiles("d", 1, 20, 3);
    w.tiles("a", 1, 10, 3);
    w.tiles("b", 1, 0, 3);
    w.human("h");
    w.tiles("h", 1, -10, 3); // a human never takes an AI turn

    AIRivalEngine::processAITurn(w.engine, {"b"});
    std::vector<std::string> expanded;
    for (auto e = w.engine.shardEventLog().rbegin(); e != w.engine.shardEventLog().rend(); ++e) // oldest first
        for (const char* id : {"a", "b", "c", "d"})
            if (e->message.find(std::string(id) + " name expanded border") != std::string::npos) expanded.push_back(id);
    EXPECT_EQ(expanded, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(w.engine.ownedTileCount("b"), 1u);
    EXPECT_EQ(w.engine.ownedTileCount("c"), 0u);
    EXPECT_EQ(w.engine.ownedTileCount("h"), 1u);
}

// The reserve lifts the tile from 1 to 2 HX, just enough to march, and the march claims the east
// neighbour (11, 0). In the opposite order the tile would also end up fed, but the faction would
// still own one tile.
TEST(AIRivalTurn, FortificationComesBeforeTheMarch) {
    TurnWorld w;
    w.faction("m", AIArchetype::pragmaticMerchant, 1);
    w.tiles("m", 1, 10); // a single tile of 1 HX: too thin to march until the reserve feeds it
    AIRivalEngine::processAITurn(w.engine, {});
    EXPECT_EQ(w.engine.ownedTileCount("m"), 2u);
    EXPECT_TRUE(isOwnedBy(w.engine.tile({11, 0}), "m"));
    EXPECT_EQ(w.engine.players().at("m").hxBalance, 0);
}

// The rows show the limits by changing the numbers on either side: turn 3 is late enough and 2 is
// not, 2 tiles make an underdog and 3 do not, a leader with 4 tiles is a threat and one with 3 is
// not. If the local player leads, the partner is another faction; if a faction leads, it is the
// local player.
TEST(AIRivalTurn, AnUnderdogAlliesAgainstADominatingFaction) {
    struct Case {
        const char* name;
        std::int64_t turn;
        std::int64_t underdogTiles;
        std::int64_t localTiles;
        std::int64_t otherTiles; // "other", a computer faction
        bool expected;
        std::string partner; // empty: no coalition
    };
    // In the first row local leads with 4 tiles, so the underdog with 2 joins "other" with 1. In
    // the second row "other" owns nothing, and the same leader brings no coalition.
    const std::vector<Case> cases = {
        {"local leads with 4, another faction is small", 3, 2, 4, 1, true, "other"},
        {"local leads, nobody else is small", 3, 2, 4, 0, false, ""},
        {"the leader holds only 3", 5, 2, 3, 1, false, ""},
        {"another faction leads with 5", 3, 2, 1, 5, true, local},
        {"three tiles never make an underdog", 3, 3, 6, 1, false, ""},
        {"before turn 3", 2, 2, 4, 1, false, ""},
    };
    for (const auto& c : cases) {
        TurnWorld w;
        w.atTurn(c.turn);
        w.human(local);
        GameWorldEngineTestAccess::subscribe(w.engine, HexShardID(0, 0));
        w.faction("underdog", AIArchetype::pragmaticMerchant);
        w.faction("other", AIArchetype::pragmaticMerchant);
        w.tiles("underdog", c.underdogTiles, 0);
        w.tiles(local, c.localTiles, 10);
        w.tiles("other", c.otherTiles, 20);

        EXPECT_EQ(AIRivalEngine::evaluateUnderdogCoalition("underdog", w.engine), c.expected) << c.name;
        for (const char* partner : {"other", local.c_str()}) {
            const bool allied = w.relation("underdog", partner) == DiplomaticRelation::coalitionAlly;
            // An empty partner equals neither name, so the rows without a coalition check that
            // both relations stay unallied.
            EXPECT_EQ(allied, c.partner == partner) << c.name << " / " << partner;
        }
        EXPECT_EQ(w.messagesContaining("[Anti-Snowball Coalition]"), c.partner.empty() ? 0u : 1u) << c.name;
    }
}

// A result of true does not mean that a new alliance was made: both halves return true, yet
// neither announces anything.
TEST(AIRivalTurn, AnExistingCoalitionOrAMissingPartnerIsNotAnnounced) {
    TurnWorld w;
    w.atTurn(3);
    w.human(local);
    GameWorldEngineTestAccess::subscribe(w.engine, HexShardID(0, 0));
    w.faction("underdog", AIArchetype::pragmaticMerchant);
    w.faction("big", AIArchetype::ambitiousConqueror);
    w.tiles("underdog", 2, 0);
    w.tiles("big", 5, 10);
    // The alliance is in place before the call, so the evaluation finds its goal already reached.
    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "underdog", local);
    EXPECT_TRUE(AIRivalEngine::evaluateUnderdogCoalition("underdog", w.engine));
    EXPECT_EQ(w.messagesContaining("[Anti-Snowball Coalition]"), 0u);

    // A world without the local player: the request is refused, so no union is announced.
    TurnWorld lonely;
    lonely.atTurn(3);
    GameWorldEngineTestAccess::subscribe(lonely.engine, HexShardID(0, 0));
    lonely.faction("underdog", AIArchetype::pragmaticMerchant);
    lonely.faction("big", AIArchetype::ambitiousConqueror);
    lonely.tiles("underdog", 2, 0);
    lonely.tiles("big", 5, 10);
    EXPECT_TRUE(AIRivalEngine::evaluateUnderdogCoalition("underdog", lonely.engine));
    EXPECT_EQ(lonely.messagesContaining("[Anti-Snowball Coalition]"), 0u);
    // The refused request must not leave a player record for the missing partner behind.
    EXPECT_FALSE(lonely.engine.players().count(local));
}

// Karma shifts the power ratio needed for war: at karma 0, 1.2 is too little and 1.3 enough; at
// -30, 1.01 is enough; at 40, 1.3 is too little and 1.4 enough. At a ratio of 0.5 the conqueror
// seeks a pact instead, but not with a contact at karma -30.
TEST(AIRivalTurn, AConquerorWeighsPowerAgainstTheContactsKarma) {
    struct Case {
        const char* name;
        std::int64_t power;        // against a contact of power 10 (100 for the 1.01 case)
        std::int64_t contactPower;
        std::int64_t contactKarma;
        DiplomaticRelation expected;
    };
    const std::vector<Case> cases = {
        {"1.2 against steady: nothing", 12, 10, 0, DiplomaticRelation::neutral},
        {"1.3 against steady: war", 13, 10, 0, DiplomaticRelation::hostile},
        {"0.5 against steady: pact", 5, 10, 0, DiplomaticRelation::pact},
        {"1.01 against tarnished: war", 101, 100, -30, DiplomaticRelation::hostile},
        {"0.5 against tarnished: no pact", 5, 10, -30, DiplomaticRelation::neutral},
        {"1.3 against exemplary: nothing", 13, 10, 40, DiplomaticRelation::neutral},
        {"1.4 against exemplary: war", 14, 10, 40, DiplomaticRelation::hostile},
    };
    for (const auto& c : cases) {
        TurnWorld w;
        // Power is tile HX plus the reserve.
        w.faction("conqueror", AIArchetype::ambitiousConqueror, c.power - 1);
        // One tile of 1 HX plus a reserve of power - 1 gives the wanted total. For the ratio 1.3
        // that is 1 + 12 = 13 against 1 + 9 = 10.
        w.human("contact", c.contactPower - 1, c.contactKarma);
        w.tiles("conqueror", 1, 0);
        // Ten columns lie between the two, so being a contact does not depend on a shared border.
        w.tiles("contact", 1, 10);
        AIRivalEngine::evaluateDiplomacy("conqueror", AIArchetype::ambitiousConqueror, w.engine);
        EXPECT_EQ(w.relation("conqueror", "contact"), c.expected) << c.name;
    }
}

// Neither contact has a tile or a reserve, so a power of 1 + 20 = 21 is weighed against 0. A
// contact without any power must still lead to a decision.
TEST(AIRivalTurn, AConquerorBreaksAPactBeforeGoingToWarAndLeavesAWarAlone) {
    TurnWorld w;
    w.faction("conqueror", AIArchetype::ambitiousConqueror, 20);
    w.human("ally");
    w.human("enemy");
    w.tiles("conqueror", 1, 0);
    // Setting relations directly costs no karma, so the total checked at the end comes from the
    // evaluation alone. The enemy, already at war, adds nothing to it.
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "conqueror", "ally");
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "conqueror", "enemy");
    AIRivalEngine::evaluateDiplomacy("conqueror", AIArchetype::ambitiousConqueror, w.engine);
    EXPECT_EQ(w.relation("conqueror", "ally"), DiplomaticRelation::hostile);
    EXPECT_EQ(w.relation("conqueror", "enemy"), DiplomaticRelation::hostile);
    // Breaking the pact (-10) and then declaring war on a neutral (-3): not the -20 of war on a partner.
    EXPECT_EQ(w.engine.players().at("conqueror").diplomacyKarma, -13);
}

// Both contacts are landless, so karma alone separates them: 40 earns a pact and -30 earns
// nothing. The hermit takes one step per evaluation, and the second call starts from the pact made
// by the first.
TEST(AIRivalTurn, AHermitMakesPactsThenCoalitionsWithExemplaryNeighbours) {
    TurnWorld w;
    w.faction("hermit", AIArchetype::defensiveHermit);
    w.human("saint", 0, 40);
    w.human("rogue", 0, -30);
    w.tiles("hermit", 1, 0);
    AIRivalEngine::evaluateDiplomacy("hermit", AIArchetype::defensiveHermit, w.engine);
    EXPECT_EQ(w.relation("hermit", "saint"), DiplomaticRelation::pact) << "a coalition waits for a later turn";
    EXPECT_EQ(w.relation("hermit", "rogue"), DiplomaticRelation::neutral);
    AIRivalEngine::evaluateDiplomacy("hermit", AIArchetype::defensiveHermit, w.engine);
    EXPECT_EQ(w.relation("hermit", "saint"), DiplomaticRelation::coalitionAlly);
}

// None of the contacts owns land, and that does not spare them from war. ai_raider_2 is recognised
// as a horde even though its id lacks the raider-horde- prefix.
TEST(AIRivalTurn, AHordeWarsOnEveryoneButOtherHordes) {
    TurnWorld w;
    w.faction("raider-horde-1_1_1", AIArchetype::raiderHorde);
    w.faction("ai_raider_2", AIArchetype::raiderHorde);
    w.faction("merchant", AIArchetype::pragmaticMerchant);
    w.human("h");
    w.tiles("raider-horde-1_1_1", 1, 0);
    AIRivalEngine::evaluateDiplomacy("raider-horde-1_1_1", AIArchetype::raiderHorde, w.engine);
    EXPECT_EQ(w.relation("raider-horde-1_1_1", "merchant"), DiplomaticRelation::hostile);
    EXPECT_EQ(w.relation("raider-horde-1_1_1", "h"), DiplomaticRelation::hostile);
    EXPECT_EQ(w.relation("raider-horde-1_1_1", "ai_raider_2"), DiplomaticRelation::neutral);
}

// One evaluation meets six contacts, each in a different position. A route needs land at the other
// end, so landless stops at the pact. Karma -30 costs rogue its pact and karma 40 takes saint on
// to a coalition, but the same 40 does not end the war with enemy.
TEST(AIRivalTurn, AMerchantTradesWithNeighboursAndDropsTarnishedPartners) {
    TurnWorld w;
    w.faction("merchant", AIArchetype::pragmaticMerchant);
    w.human("landed");
    w.human("landless");
    w.human("rogue", 0, -30);
    w.human("saint", 0, 40);
    w.human("enemy", 0, 40);
    w.human("linked");
    w.tiles("merchant", 2, 0);
    w.tiles("landed", 2, 10);
    w.tiles("saint", 1, 20);
    w.tiles("enemy", 1, 30);
    w.tiles("linked", 1, 40);
    // Someone already trades with "linked": the merchant opens no route of its own to it.
    TradeRoute existing;
    existing.id = "r-linked";
    existing.ownerFactionId = "landless";
    existing.partnerFactionId = "linked";
    w.addTradeRoute(existing);
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "merchant", "rogue");
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "merchant", "enemy");

    AIRivalEngine::evaluateDiplomacy("merchant", AIArchetype::pragmaticMerchant, w.engine);
    EXPECT_EQ(w.relation("merchant", "landed"), DiplomaticRelation::tradePartner) << "a pact, then the route";
    EXPECT_EQ(w.relation("merchant", "landless"), DiplomaticRelation::pact);
    EXPECT_EQ(w.relation("merchant", "rogue"), DiplomaticRelation::neutral);
    EXPECT_EQ(w.relation("merchant", "saint"), DiplomaticRelation::coalitionAlly) << "pact, route, then coalition";
    EXPECT_EQ(w.relation("merchant", "enemy"), DiplomaticRelation::hostile);
    // The pact is made as with the others, but without a new route the relation does not move on
    // to trade partner.
    EXPECT_EQ(w.relation("merchant", "linked"), DiplomaticRelation::pact);

    // Looks for the partner alone, whoever owns the route, so an empty result means that nobody
    // trades with that player as a partner. It returns a copy, or no value if there is none.
    const auto routeTo = [&](const std::string& partner) -> std::optional<TradeRoute> {
        for (const TradeRoute& route : w.engine.tradeRoutes())
            if (route.partnerFactionId == partner) return route;
        return std::nullopt;
    };
    const auto landed = routeTo("landed");
    ASSERT_TRUE(landed.has_value());
    EXPECT_EQ(landed->ownerFactionId, "merchant");
    // The merchant holds (0, 0) and (0, 2), and landed holds (10, 0) and (10, 2); the route joins
    // the first tile of each.
    EXPECT_EQ(landed->sourceCoordinate, (HexCoordinate{0, 0}));
    EXPECT_EQ(landed->destinationCoordinate, (HexCoordinate{10, 0}));
    EXPECT_EQ(landed->intervalTurns, 1);
    EXPECT_TRUE(landed->offeredResources.isEmpty() && landed->requestedResources.isEmpty());
    EXPECT_FALSE(routeTo("landless").has_value());
    EXPECT_FALSE(routeTo("rogue").has_value());
    EXPECT_FALSE(routeTo("enemy").has_value());

    EXPECT_EQ(w.engine.tradeRoutes().size(), 3u) << "landed, saint and the existing one";
}

// ---- Whole turns on a seeded world -------------------------------------------------------------------------

struct SeededWorld {
    // The clock starts at a fixed moment and moves only when playRound advances it, which keeps
    // the time given to the engine the same in both worlds.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    std::shared_ptr<SeededRandomSource> random;
    std::unique_ptr<GameWorldEngine> engine;
    std::size_t hordesSpawned = 0;

    // Members are initialised in the order of their declaration, so clock and random exist before
    // the body builds the engine from them. Each world has its own pair, so drawing a number in
    // one does not disturb the other.
    explicit SeededWorld(std::uint64_t seed) : random(std::make_shared<SeededRandomSource>(seed)) {
        // No roll provider: every combat roll comes from the seeded source.
        engine = std::make_unique<GameWorldEngine>(
            false, 2, GameWorldEngineServices{clock, random, nullptr, AIRivalEngine::computerFactions()});
        engine->setupSoloPlayerWorld(
            {.at = {0, 0}, .spawnAIRival = true, .displayName = "Tester", .initialLastTurnTimestamp = clock->now()});
        engine->spawnRivalFactionNearby("faction-vanguard", "Vanguard", "#22C55E", AIArchetype::defensiveHermit,
                                         HexCoordinate{-4, 4});
        // A local player big enough to draw raiders.
        for (const HexCoordinate c : {HexCoordinate{-1, 0}, HexCoordinate{-1, 1}, HexCoordinate{0, 1}})
            GameWorldEngineTestAccess::claim(*engine, c, test::local, 3);
    }

    // Turn number and clock are set before the steps that may read them. Worlds that are to be
    // compared must get the same turn values in the same order.
    void playRound(std::int64_t turn) {
        GameWorldEngineTestAccess::setCurrentTurn(*engine, turn);
        clock->advance(60);
        // Loops over a copy, so crediting income may change the engine's player map without
        // disturbing the loop. A std::map also hands out the ids in sorted order, which keeps the
        // rounds repeatable.
        for (const auto& [id, player] : std::map<std::string, PlayerState>(engine->players()))
            engine->creditTickHXIncome(id);
        // Hordes founded in this round go to processAITurn as the excluded ids, so they take no
        // turn in the round that created them.
        std::set<std::string> founded;
        for (const auto& horde : engine->processRaidersTick(clock->now())) founded.insert(horde.id);
        hordesSpawned += founded.size();
        AIRivalEngine::processAITurn(*engine, founded);
    }
};

// Compares the state part by part, so a failure names the part that differs. EXPECT_TRUE prints
// the compared expression but not the contents.
void expectSameWorld(const GameWorldEngine& a, const GameWorldEngine& b) {
    EXPECT_TRUE(a.tiles() == b.tiles());
    EXPECT_TRUE(a.players() == b.players());
    EXPECT_TRUE(a.playerResources() == b.playerResources());
    EXPECT_TRUE(a.aiFactions() == b.aiFactions());
    EXPECT_TRUE(a.pairwiseDiplomaticRelations() == b.pairwiseDiplomaticRelations());
    EXPECT_TRUE(a.tradeRoutes() == b.tradeRoutes());
    EXPECT_TRUE(a.shardEventLog() == b.shardEventLog());
    EXPECT_TRUE(a.recentRaiderEvents() == b.recentRaiderEvents());
}

// Turns 2 to 51 make fifty rounds. Both worlds are played in step, so each round of one can be
// held against the same round of the other.
TEST(AIRivalTurn, FiftySeededRoundsPlayTheSameAndNeverThrow) {
    SeededWorld first(20261216);
    SeededWorld second(20261216);
    for (std::int64_t turn = 2; turn <= 51; ++turn) {
        ASSERT_NO_THROW(first.playRound(turn)) << turn;
        ASSERT_NO_THROW(second.playRound(turn)) << turn;
        // Checking the tiles after each round stops the test at the first turn that differs, while
        // the full comparison waits until the last round is over.
        ASSERT_TRUE(first.engine->tiles() == second.engine->tiles()) << "diverged in turn " << turn;
    }
    expectSameWorld(*first.engine, *second.engine);
    EXPECT_GE(first.hordesSpawned, 1u) << "the world should draw at least one horde";
    EXPECT_GE(first.engine->players().size(), 3u);
}

} // namespace
} // namespace tessavo
