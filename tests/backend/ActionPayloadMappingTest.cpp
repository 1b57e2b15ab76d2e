/*
 * Pins the two forms a GameAction takes when it leaves the program, the JSON body of the remote
 * procedure and the flat text map of a shard event, and the way an answer is read back. A table
 * holds the expected pair for each kind of action, and the first test runs all of it without
 * numbering, roll or resolution. The tests after it add those optional inputs one at a time. The
 * last two go the other way, from answer JSON to a combat outcome and to a text map. The tests
 * share only constants, so they can run in any order.
 */
#include "Backend/ActionPayloadMapping.h"
#include "Foundation/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessavo;
using A = GameAction;
using Plain = nlohmann::json;  // key order is not part of the wire form
using Texts = std::map<std::string, std::string>;

namespace TESSAVO_FILE_LOCAL {

// The two axes land in shards of opposite sign, so swapped coordinates would give shard:-1:1 and
// fail. S lies in another shard than T, so taking the shard from the wrong cell fails too.
const HexCoordinate T{70, -70};  // shard (1, -1)
const HexCoordinate S{3, 4};     // shard (0, 0)
// The wire spelling of T's shard: prefix, then q and r, joined by colons.
const std::string kTargetShard = "shard:1:-1";

// Goes through text, so the comparison sees what a receiver would parse, whatever container Json
// keeps its members in.
Plain plain(const Json& json) { return Plain::parse(json.dump()); }

// One action with both of its expected forms. The payload is JSON text that the test parses, so
// spacing and line breaks in a row do not matter. The event map holds text only: a q of 70 is the
// number 70 in the payload and "70" in the event.
struct MappingCase {
    GameAction action;
    std::string payload;  // the whole "p_payload" without numbering
    Texts event;          // the shard-event payload without a resolution
};

// Actions with an optional coordinate or direction have two rows, with and without it, because an
// absent value must leave its keys out and not send null. A new kind of action needs a row here,
// or the count at the end of the first test fails. The shard follows the cell acted on: S to T
// gives T's shard, and a tile trade uses the offered tile. Actions that name no cell, such as
// EndStride or DeclareWar, fall back to shard:0:0.
std::vector<MappingCase> everyAction() {
    // Shows that amounts of zero are still sent: Wood 2, Stone 0, Water 0.
    const ResourceBundle twoWood(2, 0, 0);
    // Three different amounts, so a mix-up between wood, stone and water cannot pass unnoticed.
    const ResourceBundle mixed(1, 3, 5);
    // The event is not a copy of the payload. ReinforceTile sends hxSpent 5 but its event says
    // deltaHX "5"; UpgradeStructure has newTier "2" only in the event; the upgrade of attack or
    // defense leaves the amount out of the event. The trade route with interval 0 sends 1 but
    // keeps "0" in its event. Turn processing has no player of its own and goes out as "server".
    return {
        {A::ReinforceTile{"p1", T, 5}, R"({"q":70,"r":-70,"hxSpent":5,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"deltaHX", "5"}}},
        {A::ClaimWildTile{"p1", S, T}, R"({"sourceQ":3,"sourceR":4,"targetQ":70,"targetR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}}},
        {A::ClaimWildTile{"p1", std::nullopt, T}, R"({"targetQ":70,"targetR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::TransferFriendlyHX{"p1", S, T},
         R"({"sourceQ":3,"sourceR":4,"targetQ":70,"targetR":-70,"q":70,"r":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}, {"targetQ", "70"},
          {"targetR", "-70"}}},
        {A::UpgradeTileAttack{"p1", T, 3}, R"({"q":70,"r":-70,"hxSpent":3,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::UpgradeTileDefense{"p1", T, 4}, R"({"q":70,"r":-70,"hxSpent":4,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::LaunchTacticalAttack{"p1", S, T, 6},
         R"({"sourceQ":3,"sourceR":4,"targetQ":70,"targetR":-70,"committedHX":6,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}}},
        {A::BuildImprovement{"p1", T, RegionalImprovement::artillery},
         R"({"q":70,"r":-70,"improvement":"Artillery","structureTier":1,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"improvement", "Artillery"}, {"tier", "1"}}},
        {A::UpgradeStructure{"p1", T}, R"({"q":70,"r":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"newTier", "2"}}},
        {A::DemolishStructure{"p1", T}, R"({"q":70,"r":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"demolished", "true"}}},
        {A::FoundSettlerHub{"p1", T}, R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::ComebackRespawn{"p1", T}, R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::StartStride{"p1", T}, R"({"q":70,"r":-70,"originQ":70,"originR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::StepStride{"p1", T},
         R"({"q":70,"r":-70,"destinationQ":70,"destinationR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::RecordWalkProgress{"p1", T, 0.75}, R"({"q":70,"r":-70,"progress":0.75,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::EstablishFootstepFoothold{"p1", T},
         R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::ToggleStrideAutoClaim{"p1", true}, R"({"enabled":true,"shardId":"shard:0:0"})", {{"playerID", "p1"}}},
        {A::ClaimUnderfootTile{"p1"}, R"({"shardId":"shard:0:0"})", {{"playerID", "p1"}}},
        {A::EndStride{"p1"}, R"({"shardId":"shard:0:0"})", {{"playerID", "p1"}}},
        {A::RelocateHomeBase{"p1", T, false}, R"({"q":70,"r":-70,"isPrivacySafe":false,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::DeclareWar{"p1", "ai-2"},
         R"({"factionA":"p1","factionB":"ai-2","targetFactionID":"ai-2","status":"hostile","shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"factionA", "p1"}, {"factionB", "ai-2"}, {"status", "hostile"}}},
        {A::ProposePact{"p1", "ai-2"},
         R"({"factionA":"p1","factionB":"ai-2","targetFactionID":"ai-2","status":"pact","shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"factionA", "p1"}, {"factionB", "ai-2"}, {"status", "pact"}}},
        {A::BreakPact{"p1", "ai-2"},
         R"({"factionA":"p1","factionB":"ai-2","targetFactionID":"ai-2","status":"neutral","shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"factionA", "p1"}, {"factionB", "ai-2"}, {"status", "neutral"}}},
        {A::OpenTradeRoute{"p1", "ai-2", S, T, 0, twoWood, mixed},
         R"({"factionA":"p1","factionB":"ai-2","targetFactionID":"ai-2","status":"tradePartner","intervalTurns":1,
             "offeredResources":{"Wood":2,"Stone":0,"Water":0},"requestedResources":{"Wood":1,"Stone":3,"Water":5},
             "sourceQ":3,"sourceR":4,"destinationQ":70,"destinationR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}, {"factionA", "p1"},
          {"factionB", "ai-2"}, {"status", "tradePartner"}, {"intervalTurns", "0"}}},
        {A::CloseTradeRoute{"p1", "route-9"}, R"({"routeId":"route-9","shardId":"shard:0:0"})", {{"playerID", "p1"}}},
        {A::SwapResources{"p1", "ai-2", ResourceType::stone, 4, ResourceType::water, 2},
         R"({"targetFactionID":"ai-2","offered":"Stone","offeredCount":4,"requested":"Water","requestedCount":2,
             "shardId":"shard:0:0"})",
         {{"playerID", "p1"}}},
        {A::SendHX{"p1", "p2", 9}, R"({"recipientID":"p2","targetFactionID":"p2","amount":9,"shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"recipientID", "p2"}, {"amount", "9"}}},
        {A::FormCoalition{"p1", "ai-2"},
         R"({"factionA":"p1","factionB":"ai-2","targetFactionID":"ai-2","status":"coalitionAlly",
             "shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"factionA", "p1"}, {"factionB", "ai-2"}, {"status", "coalitionAlly"}}},
        {A::ReinforceAlly{"p1", T, 4, S},
         R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"hxSent":4,"sourceQ":3,"sourceR":4,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}}},
        {A::ReinforceAlly{"p1", T, 4, std::nullopt},
         R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"hxSent":4,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}}},
        {A::LendAlliedTroops{"p1", S, T, 3},
         R"({"sourceQ":3,"sourceR":4,"targetQ":70,"targetR":-70,"q":70,"r":-70,"hxSent":3,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}, {"lenderID", "p1"},
          {"targetQ", "70"}, {"targetR", "-70"}, {"hxSent", "3"}}},
        {A::RecallAlliedTroops{"p1", "loan-3"}, R"({"loanId":"loan-3","loanID":"loan-3","shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"lenderID", "p1"}, {"loanID", "loan-3"}}},
        {A::ProposeTileTrade{"p1", "ai-2", T, S, twoWood, {}},
         R"({"targetFactionID":"ai-2","recipientID":"ai-2","offeredQ":70,"offeredR":-70,"q":70,"r":-70,
             "requestedQ":3,"requestedR":4,"offeredResources":{"Wood":2,"Stone":0,"Water":0},
             "requestedResources":{"Wood":0,"Stone":0,"Water":0},"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"}, {"proposerID", "p1"},
          {"recipientID", "ai-2"}, {"targetQ", "70"}, {"targetR", "-70"}, {"requestedQ", "3"}, {"requestedR", "4"},
          {"status", "pending"}}},
        {A::ProposeTileTrade{"p1", "ai-2", T, std::nullopt, {}, {}},
         R"({"targetFactionID":"ai-2","recipientID":"ai-2","offeredQ":70,"offeredR":-70,"q":70,"r":-70,
             "offeredResources":{"Wood":0,"Stone":0,"Water":0},"requestedResources":{"Wood":0,"Stone":0,"Water":0},
             "shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"proposerID", "p1"}, {"recipientID", "ai-2"},
          {"targetQ", "70"}, {"targetR", "-70"}, {"status", "pending"}}},
        {A::RespondTileTrade{"p1", "offer-5", false},
         R"({"offerId":"offer-5","offerID":"offer-5","accept":false,"shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"offerID", "offer-5"}, {"status", "declined"}}},
        {A::RespondTileTrade{"p1", "offer-5", true},
         R"({"offerId":"offer-5","offerID":"offer-5","accept":true,"shardId":"shard:0:0"})",
         {{"playerID", "p1"}, {"offerID", "offer-5"}, {"status", "accepted"}}},
        {A::TriggerHivePulse{"p1", T, HivePulseVariant::mixed},
         R"({"q":70,"r":-70,"targetQ":70,"targetR":-70,"variant":"Mixed Wave","shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"variant", "Mixed Wave"}, {"targetQ", "70"},
          {"targetR", "-70"}}},
        {A::LaunchRangedAttack{"p1", S, T, RangedAttackKind::mortar, 4},
         R"({"sourceQ":3,"sourceR":4,"targetQ":70,"targetR":-70,"q":70,"r":-70,"kind":"Catapult / Mortar",
             "committedHX":4,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "3"}, {"sourceR", "4"},
          {"kind", "Catapult / Mortar"}, {"targetQ", "70"}, {"targetR", "-70"}, {"committedHX", "4"}}},
        {A::ActivateSiphon{"p1", T, "northEast"},
         R"({"q":70,"r":-70,"sourceQ":70,"sourceR":-70,"direction":"northEast","shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "70"}, {"sourceR", "-70"},
          {"direction", "northEast"}}},
        {A::ActivateSiphon{"p1", T, std::nullopt},
         R"({"q":70,"r":-70,"sourceQ":70,"sourceR":-70,"shardId":"shard:1:-1"})",
         {{"playerID", "p1"}, {"q", "70"}, {"r", "-70"}, {"sourceQ", "70"}, {"sourceR", "-70"}}},
        {A::ProcessTurn{}, R"({"shardId":"shard:0:0"})", {{"playerID", "server"}}},
        {A::ProcessHourlyTurn{}, R"({"shardId":"shard:0:0"})", {{"playerID", "server"}}},
    };
}

// Both forms are compared whole, so a surplus key fails just as a missing one does.
TEST(ActionPayloadMappingTest, EveryActionHasItsWirePayloadAndEventPayload) {
    // A set, because an action with two rows must count once.
    std::set<std::string> covered;
    for (const auto& c : everyAction()) {
        const std::string name = c.action.actionTypeName();
        covered.insert(name);
        const Json body = actionToRPCPayload(c.action);
        // No sequence number or envelope is passed, so this also shows that seqId, sequence and
        // envelopeId stay out of the payload when they are not given.
        EXPECT_EQ(plain(body),
                  (Plain{{"p_action_type", name}, {"p_player_id", c.action.actorPlayerID()},
                         {"p_payload", Plain::parse(c.payload)}}))
            << name;
        // Without a resolution an attack's event holds just the player and the cells; the scores
        // are added in the resolution test below.
        EXPECT_EQ(eventPayload(c.action, std::nullopt), c.event) << name;
    }
    // The number of distinct names must equal the number of alternatives in the variant. An
    // alternative added without a row makes this fail, and so would two alternatives that share
    // one type name.
    EXPECT_EQ(covered.size(), std::variant_size_v<GameAction::Value>);
}

TEST(ActionPayloadMappingTest, NumberingAndShardOverrideAreAddedAfterTheCaseKeys) {
    // A fixed seed gives the same envelope ID on each run.
    SeededRandomSource random(5);
    const UUID envelope = UUID::generate(random);
    // The cell (3, -70) mixes the two shards used elsewhere: q stays in column 0 while r falls in
    // row -1, so each axis is seen to be mapped by itself.
    const Json body = actionToRPCPayload(A::ReinforceTile{"p1", {3, -70}, 5}, 12, envelope);
    // The one number 12 goes out under two keys, seqId and sequence, and both must hold it.
    EXPECT_EQ(plain(body["p_payload"]), (Plain{{"q", 3},
                                               {"r", -70},
                                               {"hxSpent", 5},
                                               {"shardId", "shard:0:-1"},
                                               {"seqId", 12},
                                               {"sequence", 12},
                                               {"envelopeId", envelope.uuidString()}}));
    // The usual text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(envelope.uuidString().size(), 36u);

    // A given shard wins over the action's coordinates.
    const Json overridden = actionToRPCPayload(A::ReinforceTile{"p1", T, 5}, std::nullopt, std::nullopt,
                                               HexShardID{-4, 9});
    // T alone would have given shard:1:-1.
    EXPECT_EQ(overridden["p_payload"]["shardId"], "shard:-4:9");

    // An action without player, cell or numbering still sends a complete body, with a player ID
    // and a shard in it.
    EXPECT_EQ(plain(actionToRPCPayload(A::ProcessTurn{})),
              Plain::parse(R"({"p_action_type":"processTurn","p_player_id":"server",
                               "p_payload":{"shardId":"shard:0:0"}})"));
}

// The roll is the last argument, after sequence, envelope and shard. It reaches the payload only
// when one is given and the action is an attack.
TEST(ActionPayloadMappingTest, CombatRollIsSentOnlyForAnAttackThatCarriesOne) {
    const A::LaunchTacticalAttack attack{"p1", S, T, 6};
    // 0.25 has an exact binary form, so the test can compare with plain equality.
    const Json withRoll = actionToRPCPayload(attack, 1, std::nullopt, std::nullopt, 0.25);
    // Checked before the value is read, because get<double> would also convert a whole number and
    // hide a change of type.
    ASSERT_TRUE(withRoll["p_payload"]["combatRoll"].is_number_float());
    EXPECT_EQ(withRoll["p_payload"]["combatRoll"].get<double>(), 0.25);
    // Without a roll the key is absent, not null.
    EXPECT_FALSE(actionToRPCPayload(attack, 1)["p_payload"].contains("combatRoll"));
    // A roll passed along with another kind of action is dropped without an error.
    EXPECT_FALSE(actionToRPCPayload(A::ReinforceTile{"p1", T, 1}, 1, std::nullopt, std::nullopt, 0.25)["p_payload"]
                     .contains("combatRoll"));
}

TEST(ActionPayloadMappingTest, TradeRouteIntervalIsRaisedOnlyOnTheWireAndItsShardFollowsItsCoordinates) {
    // sent is the interval expected in the payload and shard the one expected there; the event is
    // checked against the original interval.
    struct Case {
        std::int64_t interval;
        std::optional<HexCoordinate> source;
        std::optional<HexCoordinate> destination;
        std::int64_t sent;
        std::string shard;
    };
    // Both axes lie outside T's shard, so the shard in the payload tells which end of the route it
    // came from.
    const HexCoordinate farSource{-100, 200};  // shard (-2, 3)
    // The first row has both ends and takes the destination's shard, the second has only a source
    // and takes that one, the third has neither and gets shard:0:0. On the wire an interval below
    // 1 becomes 1, so 0 and -3 are both sent as 1, while 4 passes unchanged.
    for (const Case& c : {Case{0, farSource, T, 1, kTargetShard}, Case{-3, farSource, std::nullopt, 1, "shard:-2:3"},
                          Case{4, std::nullopt, std::nullopt, 4, "shard:0:0"}}) {
        const A::OpenTradeRoute route{"p1", "ai-2", c.source, c.destination, c.interval, {}, {}};
        const Json payload = actionToRPCPayload(route)["p_payload"];
        EXPECT_EQ(payload["intervalTurns"], c.sent) << c.interval;
        EXPECT_EQ(payload["shardId"], c.shard) << c.interval;
        // An end that is not given leaves its coordinate keys out of the payload.
        EXPECT_EQ(payload.contains("sourceQ"), c.source.has_value());
        EXPECT_EQ(payload.contains("destinationQ"), c.destination.has_value());
        // The event keeps the interval as the action holds it, so -3 is written as "-3" although
        // the payload said 1.
        EXPECT_EQ(eventPayload(route, std::nullopt).at("intervalTurns"), std::to_string(c.interval));
    }
}

TEST(ActionPayloadMappingTest, AttackEventCarriesTheResolutionAsText) {
    const A::LaunchTacticalAttack attack{"p1", S, T, 6};
    // Six committed, attack score 6 against defense score 5, won, probability 1.0 and roll 0.5.
    // The scores differ so that swapping them would show.
    CombatResolution resolution = CombatResolution::make("p1", "ai-2", S, T, 6, 6, 5, true, 1.0, 0.5, {}, "Won");
    // A whole probability keeps its decimal and reads "1.0", while scores are written as plain
    // integers. The summary "Won" does not appear in the event.
    Texts expected{{"playerID", "p1"},     {"q", "70"},          {"r", "-70"},           {"sourceQ", "3"},
                   {"sourceR", "4"},       {"attackerWon", "true"}, {"attackScore", "6"}, {"defenseScore", "5"},
                   {"committedHX", "6"},   {"winProbability", "1.0"}, {"combatRoll", "0.5"}, {"defenderID", "ai-2"}};
    EXPECT_EQ(eventPayload(attack, resolution), expected);

    // Each erase below mirrors a reset here: an optional member without a value loses its key
    // instead of becoming an empty text. The members left alone must come out as before.
    resolution.combatRoll.reset();
    resolution.defenderID.reset();
    resolution.winProbability = 0.75;
    resolution.attackerWon = false;
    expected.erase("combatRoll");
    expected.erase("defenderID");
    expected["winProbability"] = "0.75";
    expected["attackerWon"] = "false";
    EXPECT_EQ(eventPayload(attack, resolution), expected);
}

// An answer counts as an outcome only if the action is an attack and attacker_won is a real
// boolean. The text "yes" or a missing member gives none, even when scores are present.
TEST(ActionPayloadMappingTest, CombatOutcomeIsReadOnlyForAWonOrLostAttack) {
    // Supplies the attacker, both cells and the 6 committed, which the answers below do not
    // contain.
    const GameAction attack = A::LaunchTacticalAttack{"p1", S, T, 6};
    struct Case {
        std::string answer;
        GameAction action;
        std::optional<CombatResolution> expected;
    };
    // Builds the expected outcome from what can differ between answers. The player, cells and
    // committed amount are fixed, because the parser has to take them from the action.
    const auto resolution = [](bool won, std::int64_t a, std::int64_t d, double p, std::optional<double> roll,
                               std::optional<std::string> defender, std::string summary) {
        return CombatResolution::make("p1", std::move(defender), S, T, 6, a, d, won, p, roll, {}, std::move(summary));
    };
    // A missing win_probability is worked out from the scores and not from who won. In the first
    // row 7 against 9 gives 0.0 although the attacker won; 6 against 5 gives 0.75 although the
    // attack was lost; 5 against 5 gives 0.5. A missing summary becomes "Combat completed", and a
    // defender_id of null counts as no defender.
    const std::vector<Case> cases{
        {R"({"attacker_won":true,"attack_score":7,"defense_score":9})", attack,
         resolution(true, 7, 9, 0.0, std::nullopt, std::nullopt, "Combat completed")},
        {R"({"attacker_won":true,"attack_score":7,"defense_score":9})", A::ReinforceTile{"p1", T, 1}, std::nullopt},
        {R"({"attacker_won":"yes","attack_score":7})", attack, std::nullopt},
        {R"({})", attack, std::nullopt},
        {R"({"attacker_won":false,"attack_score":6,"defense_score":5})", attack,
         resolution(false, 6, 5, 0.75, std::nullopt, std::nullopt, "Combat completed")},
        {R"({"attacker_won":false,"attack_score":5,"defense_score":5})", attack,
         resolution(false, 5, 5, 0.5, std::nullopt, std::nullopt, "Combat completed")},
        // Mistyped members fall back to their defaults; a whole-number probability is still a number.
        {R"({"attacker_won":true,"attack_score":"7","defense_score":2.5,"win_probability":1,"combat_roll":0.125,
             "summary":5,"defender_id":"ai-2"})",
         attack, resolution(true, 0, 0, 1.0, 0.125, "ai-2", "Combat completed")},
        {R"({"attacker_won":true,"attack_score":8,"defense_score":2,"win_probability":0.9,"summary":"Taken",
             "defender_id":null})",
         attack, resolution(true, 8, 2, 0.9, std::nullopt, std::nullopt, "Taken")},
    };
    // The answer text labels a failure, since several rows share the same action.
    for (const auto& c : cases)
        EXPECT_EQ(parseCombatResolution(Json::parse(c.answer), c.action), c.expected) << c.answer;
}

TEST(ActionPayloadMappingTest, FlatteningKeepsScalarsAsText) {
    // The null member and the nested object disappear without leaving an empty entry.
    EXPECT_EQ(stringifyJSONDictionary(Json::parse(R"({"success":true,"seqId":41,"error":null,"meta":{"a":1}})")),
              (Texts{{"success", "true"}, {"seqId", "41"}}));
    // The big number is the largest unsigned 64-bit value. It does not fit a signed integer, so it
    // only survives if unsigned numbers are written as such. The list is dropped like the object
    // above.
    EXPECT_EQ(stringifyJSONDictionary(
                  Json::parse(R"({"list":[1],"flag":false,"note":"x","big":18446744073709551615,"neg":-3,"p":0.5})")),
              (Texts{{"flag", "false"}, {"note", "x"}, {"big", "18446744073709551615"}, {"neg", "-3"}, {"p", "0.5"}}));
    // No JSON at all and JSON whose root is not an object both give an empty map, not an error.
    EXPECT_TRUE(stringifyJSONDictionary(std::nullopt).empty());
    EXPECT_TRUE(stringifyJSONDictionary(Json::parse("[1,2]")).empty());
}

} // namespace
