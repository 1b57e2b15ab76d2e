/*
 * Checks the events that report game happenings for display: their identity strings, JSON form and
 * equality. A table pairs one instance of each case with its expected identity and text, and one
 * test names, writes and reads every row. Further tests cover absent fields, malformed input and
 * what the identity leaves out. An identity joins the case name with chosen fields only, so two
 * different events may share one, while equality compares all their values.
 */
#include "Dispatch/GamePresentationEvent.h"
#include "PresentationEventPrinting.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Ev = GamePresentationEvent;

// Returns a new record on each call, so a test can change its copy without affecting the table or
// a later comparison.
CombatResolution combat() {
    CombatResolution r;
    r.attackerID = "p1";
    r.defenderID = "ai-1";
    r.sourceTile = {3, -2};
    r.targetTile = {4, -2};
    r.committedHX = 5;
    r.attackScore = 7;
    r.defenseScore = 6;
    // Set by hand: nothing here derives the win from the scores of 7 and 6.
    r.attackerWon = true;
    // This and the roll of 0.5 are exact in binary, so they print in short form and compare equal
    // after reading.
    r.winProbability = 0.75;
    r.combatRoll = 0.5;
    r.resourcesCaptured = ResourceBundle(1, 0, 0);
    r.summary = "Victory";
    return r;
}

// Holds what is needed to check one event in both directions, plus its identity.
struct Row {
    GamePresentationEvent event;
    // The case name followed by selected values, separated by colons.
    const char* id;
    // Must match the written form exactly, including field order, because it is compared as text.
    const char* json;
};

// Every case in declaration order with its identity and keyed form.
const std::vector<Row>& rows() {
    // In identities a coordinate is q,r, a move uses ->, and a relation between two parties uses
    // <>. Enums appear by their written names, such as Raise Hive. Lists differ by case: siege
    // attrition spells out its coordinates, so two tiles give 1,2,3,4, while a hive pulse gives
    // only their number, 3. Harvested or traded resources are left out, as are the tiles a ranged
    // attack touches.
    static const std::vector<Row> table{
        {Ev::TileReinforced{{1, 2}, "p1", 3, 5, 2}, "tileReinforced:1,2:p1:3:5:2",
         R"({"tileReinforced":{"coord":{"q":1,"r":2},"playerID":"p1","oldHX":3,"newHX":5,"deltaHX":2}})"},
        {Ev::WildTileClaimed{HexCoordinate{0, 0}, {1, 0}, "p1", 1, ResourceBundle(0, 2, 0)},
         "wildTileClaimed:0,0->1,0:p1:1",
         R"({"wildTileClaimed":{"source":{"q":0,"r":0},"target":{"q":1,"r":0},"playerID":"p1","transferredHX":1,)"
         R"("harvested":{"amounts":{"Stone":2}}}})"},
        {Ev::FriendlyHXTransferred{{0, 0}, {0, 1}, "p1", 4, 9}, "friendlyHXTransferred:0,0->0,1:p1:4:9",
         R"({"friendlyHXTransferred":{"source":{"q":0,"r":0},"target":{"q":0,"r":1},"playerID":"p1","movedHX":4,)"
         R"("newTargetHX":9}})"},
        {Ev::TacticalAttackResolved{combat(), 4}, "tacticalAttackResolved:3,-2->4,-2:p1:true:4",
         R"({"tacticalAttackResolved":{"resolution":{"attackerID":"p1","defenderID":"ai-1","sourceTile":{"q":3,"r":-2},)"
         R"("targetTile":{"q":4,"r":-2},"committedHX":5,"attackScore":7,"defenseScore":6,"attackerWon":true,)"
         R"("winProbability":0.75,"combatRoll":0.5,"resourcesCaptured":{"amounts":{"Wood":1}},"summary":"Victory"},)"
         R"("newTargetHX":4}})"},
        {Ev::StructureBuilt{{2, 2}, "p1", RegionalImprovement::market, 1}, "structureBuilt:2,2:p1:Market:1",
         R"({"structureBuilt":{"coord":{"q":2,"r":2},"playerID":"p1","improvement":"Market","tier":1}})"},
        {Ev::StructureUpgraded{{2, 2}, "p1", RegionalImprovement::artillery, 3}, "structureUpgraded:2,2:p1:Artillery:3",
         R"({"structureUpgraded":{"coord":{"q":2,"r":2},"playerID":"p1","improvement":"Artillery","newTier":3}})"},
        {Ev::StructureDemolished{{2, 2}, "p1", RegionalImprovement::spring}, "structureDemolished:2,2:p1:Spring",
         R"({"structureDemolished":{"coord":{"q":2,"r":2},"playerID":"p1","previousImprovement":"Spring"}})"},
        {Ev::HxSent{"p1", "p2", 6}, "hxSent:p1->p2:6",
         R"({"hxSent":{"senderID":"p1","recipientID":"p2","amount":6}})"},
        {Ev::SettlerFounded{{-5, 5}, "p1"}, "settlerFounded:-5,5:p1",
         R"({"settlerFounded":{"coord":{"q":-5,"r":5},"playerID":"p1"}})"},
        {Ev::StrideStepRecorded{{1, -1}, "p1", false, 2}, "strideStepRecorded:1,-1:p1:false:2",
         R"({"strideStepRecorded":{"coord":{"q":1,"r":-1},"playerID":"p1","autoClaimed":false,"hxEarned":2}})"},
        {Ev::YieldStreamed{{0, 0}, "p1", -1, ResourceBundle(0, 0, 3)}, "yieldStreamed:0,0:p1:-1",
         R"({"yieldStreamed":{"coord":{"q":0,"r":0},"playerID":"p1","hxDelta":-1,"resources":{"amounts":{"Water":3}}}})"},
        {Ev::SiphonDrained{{6, 1}, {7, 0}, 1}, "siphonDrained:6,1->7,0:1",
         R"({"siphonDrained":{"source":{"q":6,"r":1},"target":{"q":7,"r":0},"amount":1}})"},
        {Ev::SiegeAttritionTicked{{{1, 2}, {3, 4}}, 1}, "siegeAttritionTicked:1,2,3,4:1",
         R"({"siegeAttritionTicked":{"coords":[{"q":1,"r":2},{"q":3,"r":4}],"damagePerTile":1}})"},
        {Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::pact}, "diplomacyChanged:a<>b:pact",
         R"({"diplomacyChanged":{"factionA":"a","factionB":"b","status":"pact"}})"},
        {Ev::QuestCompleted{"q-1", "First Steps", 10}, "questCompleted:q-1:10",
         R"({"questCompleted":{"questID":"q-1","title":"First Steps","rewardHX":10}})"},
        {Ev::HivePulseTriggered{{0, 0}, "p1", HivePulseVariant::raiseHive, {{0, 0}, {1, 0}, {0, 1}}},
         "hivePulseTriggered:0,0:p1:Raise Hive:3",
         R"({"hivePulseTriggered":{"center":{"q":0,"r":0},"playerID":"p1","variant":"Raise Hive",)"
         R"("affectedCoords":[{"q":0,"r":0},{"q":1,"r":0},{"q":0,"r":1}]}})"},
        {Ev::RangedAttackFired{RangedAttackKind::directionalBeamExplode, {0, 0}, {0, 2}, {{0, 1}, {0, 2}}, {{0, 2}},
                               "p1", 3},
         "rangedAttackFired:Beam + Explode:0,0->0,2:p1:3",
         R"({"rangedAttackFired":{"kind":"Beam + Explode","source":{"q":0,"r":0},"target":{"q":0,"r":2},)"
         R"("rayCoords":[{"q":0,"r":1},{"q":0,"r":2}],"affectedCoords":[{"q":0,"r":2}],"playerID":"p1","damageDealt":3}})"},
        {Ev::MineTriggered{{4, 4}, "p2", "p1", 2}, "mineTriggered:4,4:p2->p1:2",
         R"({"mineTriggered":{"coord":{"q":4,"r":4},"armedByPlayerID":"p2","victimPlayerID":"p1","damageHX":2}})"},
        {Ev::AlliedTroopsLoaned{"p1", "p2", {3, 4}, {4, 4}, 2}, "alliedTroopsLoaned:p1->p2:3,4->4,4:2",
         R"({"alliedTroopsLoaned":{"lenderID":"p1","borrowerID":"p2","source":{"q":3,"r":4},"target":{"q":4,"r":4},)"
         R"("hxSent":2}})"},
        {Ev::AlliedTroopsRecalled{"loan-1", "p1", {4, 4}, 2}, "alliedTroopsRecalled:loan-1:p1:4,4:2",
         R"({"alliedTroopsRecalled":{"loanID":"loan-1","lenderID":"p1","target":{"q":4,"r":4},"hxReturned":2}})"},
        {Ev::TileTradeUpdated{"offer-1", "p1", "p2", {1, 0}, HexCoordinate{2, 0}, TileTradeOfferStatus::accepted},
         "tileTradeUpdated:offer-1:1,0:accepted",
         R"({"tileTradeUpdated":{"offerID":"offer-1","proposerID":"p1","recipientID":"p2",)"
         R"("offeredCoordinate":{"q":1,"r":0},"requestedCoordinate":{"q":2,"r":0},"status":"accepted"}})"},
        {Ev::TradeRouteCycleExecuted{"route-1", "p1", "ai-1", ResourceBundle(1, 0, 0), ResourceBundle()},
         "tradeRouteCycleExecuted:route-1:p1<>ai-1",
         R"({"tradeRouteCycleExecuted":{"routeID":"route-1","ownerID":"p1","partnerID":"ai-1",)"
         R"("offered":{"amounts":{"Wood":1}},"requested":{"amounts":{}}}})"},
    };
    // Tests keep references to rows, which is sound because the table lives until the program
    // ends.
    return table;
}

TEST(GamePresentationEventTest, EveryCaseHasItsIdentityAndRoundTrips) {
    // Makes a new event case fail here until it has a row.
    ASSERT_EQ(rows().size(), std::variant_size_v<Ev::Value>);
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const auto& row = rows()[i];
        SCOPED_TRACE(row.id);
        // The row must sit at the variant's own index, so a new case in the middle needs its row
        // in the middle too.
        EXPECT_EQ(row.event.value.index(), i) << "declaration order";
        EXPECT_EQ(row.event.id(), row.id);
        EXPECT_EQ(Json(row.event).dump(), row.json);
        // Starts from the expected text instead of the event's own output, so reading is checked
        // independently of writing.
        EXPECT_EQ(keyed::decodeValue<GamePresentationEvent>(keyed::parseJson(row.json)), row.event);
    }
}

TEST(GamePresentationEventTest, IdentityEdgeCases) {
    // A claim without a source tile still fills that place, with the word none, so the parts of
    // the identity keep their positions.
    EXPECT_EQ(GamePresentationEvent(Ev::WildTileClaimed{std::nullopt, {4, -1}, "player-local", 3, {}}).id(),
              "wildTileClaimed:none->4,-1:player-local:3");
    // With no coordinates the list part is empty, which leaves two colons side by side.
    EXPECT_EQ(GamePresentationEvent(Ev::SiegeAttritionTicked{{}, 1}).id(), "siegeAttritionTicked::1");
    // Only the offered tile is part of the identity; the requested one leaves no trace, whether
    // present or absent.
    EXPECT_EQ(GamePresentationEvent(Ev::TileTradeUpdated{"o", "a", "b", {0, 0}, std::nullopt,
                                                         TileTradeOfferStatus::pending})
                  .id(),
              "tileTradeUpdated:o:0,0:pending");

    // Only the two tiles, the attacker and the outcome of the combat record count.
    auto other = combat();
    // The defender is optional and is removed altogether here, along with changes to the committed
    // HX and the summary, yet the identity must stay the same.
    other.defenderID.reset();
    other.committedHX = 99;
    other.summary = "other";
    EXPECT_EQ(GamePresentationEvent(Ev::TacticalAttackResolved{other, 4}).id(),
              GamePresentationEvent(Ev::TacticalAttackResolved{combat(), 4}).id());
    // Turning the outcome around is enough to give a different identity, with false in place of
    // true.
    other.attackerWon = false;
    EXPECT_EQ(GamePresentationEvent(Ev::TacticalAttackResolved{other, 4}).id(),
              "tacticalAttackResolved:3,-2->4,-2:p1:false:4");

    // The titles differ but are not part of the identity, so these events share an id while being
    // unequal. Code that treats matching ids as matching events would lose one of them.
    const GamePresentationEvent questA = Ev::QuestCompleted{"q", "One", 5};
    const GamePresentationEvent questB = Ev::QuestCompleted{"q", "Two", 5};
    EXPECT_EQ(questA.id(), questB.id());
    EXPECT_NE(questA, questB);
}

TEST(GamePresentationEventTest, AbsentOptionalsAreLeftOutAndReadBack) {
    // The requested tile is the only optional field of this event, and its key must vanish when it
    // is empty instead of being written as null.
    const GamePresentationEvent trade =
        Ev::TileTradeUpdated{"o", "a", "b", {1, 1}, std::nullopt, TileTradeOfferStatus::declined};
    EXPECT_EQ(Json(trade).dump(), R"({"tileTradeUpdated":{"offerID":"o","proposerID":"a","recipientID":"b",)"
                                  R"("offeredCoordinate":{"q":1,"r":1},"status":"declined"}})");
    // Reads back from the JSON value directly, without going through text.
    EXPECT_EQ(keyed::decodeValue<GamePresentationEvent>(Json(trade)), trade);

    // An explicit null for the source must read the same as a missing key.
    const auto nullSource = keyed::parseJson(
        R"({"wildTileClaimed":{"source":null,"target":{"q":1,"r":0},"playerID":"p1","transferredHX":1,)"
        R"("harvested":{"amounts":{}}}})");
    EXPECT_EQ(keyed::decodeValue<GamePresentationEvent>(nullSource),
              GamePresentationEvent(Ev::WildTileClaimed{std::nullopt, {1, 0}, "p1", 1, {}}));
}

TEST(GamePresentationEventTest, ReadingNeedsExactlyOneCaseKey) {
    // The inputs hold no key, two recognised keys and one unknown key, and all of them must fail
    // with the same message.
    for (const char* text : {R"({})", R"({"hxSent":{"senderID":"a","recipientID":"b","amount":1},)"
                                      R"("settlerFounded":{"coord":{"q":0,"r":0},"playerID":"p"}})",
                             R"({"unrelated": 1})"}) {
        try {
            keyed::decodeValue<GamePresentationEvent>(keyed::parseJson(text));
            // Notes the failure and moves on to the next text, which a fatal FAIL would skip.
            ADD_FAILURE() << text;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // The unknown note key is ignored because exactly one recognised key stands beside it.
    EXPECT_EQ(keyed::decodeValue<GamePresentationEvent>(
                  keyed::parseJson(R"({"note": "x", "hxSent":{"senderID":"a","recipientID":"b","amount":1}})")),
              GamePresentationEvent(Ev::HxSent{"a", "b", 1}));

    // In order: a required amount is missing, a string stands in for a boolean, a relation is
    // written Pact although names are case-sensitive, a single object stands where a list is
    // needed, and a nested combat record lacks its required fields.
    const char* failing[] = {
        R"({"hxSent":{"senderID":"a","recipientID":"b"}})",
        R"({"strideStepRecorded":{"coord":{"q":0,"r":0},"playerID":"p","autoClaimed":"yes","hxEarned":1}})",
        R"({"diplomacyChanged":{"factionA":"a","factionB":"b","status":"Pact"}})",
        R"({"siegeAttritionTicked":{"coords":{"q":0,"r":0},"damagePerTile":1}})",
        R"({"tacticalAttackResolved":{"resolution":{},"newTargetHX":1}})",
    };
    // The text is attached to each check, since the loop alone would not show which input was
    // accepted.
    for (const char* text : failing)
        EXPECT_THROW(keyed::decodeValue<GamePresentationEvent>(keyed::parseJson(text)), DecodingError) << text;
}

} // namespace
} // namespace tessavo
