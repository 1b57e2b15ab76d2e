/*
 * Checks the set of actions a player or the server can issue: their JSON form, type names,
 * reported coordinates, acting player and shard. A table holds one instance of each case with its
 * exact JSON text, and one test takes every row through writing and reading. The other tests cover
 * what the table cannot show, namely absent or null fields, the choice of shard, malformed input
 * and equality. In JSON an action is an object whose recognised key names the case and whose value
 * holds the fields. Table position must equal the position in the variant, so a new action needs
 * its row in the same place.
 */
#include "Engine/GameAction.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using A = GameAction;
using C = std::optional<HexCoordinate>;

// The constructor takes wood, stone, water in that order. Zero amounts are left out of the JSON,
// so this bundle is written as Wood 2 and Water 1 with no Stone entry.
const ResourceBundle offered(2, 0, 1);   // wood 2, water 1
const ResourceBundle requested(0, 5, 0); // stone 5

// Ties an action to the results expected from it; the type name and acting player are not stored
// here, as the test reads them out of the JSON text.
struct Row {
    GameAction action;
    // Compared character for character with the written form, so the order of fields and the lack
    // of spaces both matter.
    const char* json;
    // Empty for actions that name no tile, such as EndStride or DeclareWar.
    C target;
    // Not always a field called source: a tile trade reports its offered tile as the target and
    // the requested one here, and ActivateSiphon reports its single tile as both.
    C source;
};

// Every case in declaration order, with its keyed form and the coordinates it reports.
const std::vector<Row>& rows() {
    // Built on the first call, which comes from a test body, so the offered and requested bundles
    // above are already initialised. Enum values appear in JSON by their written names, which can
    // differ from the identifier: mixed becomes Mixed Wave and mortar becomes Catapult / Mortar.
    static const std::vector<Row> table{
        {A::ReinforceTile{"p1", {1, 2}, 3}, R"({"reinforceTile":{"playerID":"p1","tile":{"q":1,"r":2},"hxSpent":3}})",
         HexCoordinate{1, 2}, {}},
        {A::ClaimWildTile{"p1", HexCoordinate{0, 0}, {1, 0}},
         R"({"claimWildTile":{"playerID":"p1","source":{"q":0,"r":0},"target":{"q":1,"r":0}}})", HexCoordinate{1, 0},
         HexCoordinate{0, 0}},
        {A::TransferFriendlyHX{"p1", {0, 0}, {0, 1}},
         R"({"transferFriendlyHX":{"playerID":"p1","source":{"q":0,"r":0},"target":{"q":0,"r":1}}})",
         HexCoordinate{0, 1}, HexCoordinate{0, 0}},
        {A::UpgradeTileAttack{"p1", {2, 2}, 4},
         R"({"upgradeTileAttack":{"playerID":"p1","tile":{"q":2,"r":2},"hxSpent":4}})", HexCoordinate{2, 2}, {}},
        {A::UpgradeTileDefense{"p1", {2, 3}, 5},
         R"({"upgradeTileDefense":{"playerID":"p1","tile":{"q":2,"r":3},"hxSpent":5}})", HexCoordinate{2, 3}, {}},
        {A::LaunchTacticalAttack{"p1", {3, -2}, {4, -2}, 5},
         R"({"launchTacticalAttack":{"playerID":"p1","source":{"q":3,"r":-2},"target":{"q":4,"r":-2},"committedHX":5}})",
         HexCoordinate{4, -2}, HexCoordinate{3, -2}},
        {A::BuildImprovement{"p1", {1, 1}, RegionalImprovement::siphon},
         R"({"buildImprovement":{"playerID":"p1","tile":{"q":1,"r":1},"improvement":"Siphon"}})", HexCoordinate{1, 1},
         {}},
        {A::UpgradeStructure{"p1", {1, 1}}, R"({"upgradeStructure":{"playerID":"p1","tile":{"q":1,"r":1}}})",
         HexCoordinate{1, 1}, {}},
        {A::DemolishStructure{"p1", {1, 1}}, R"({"demolishStructure":{"playerID":"p1","tile":{"q":1,"r":1}}})",
         HexCoordinate{1, 1}, {}},
        {A::FoundSettlerHub{"p1", {9, 9}}, R"({"foundSettlerHub":{"playerID":"p1","target":{"q":9,"r":9}}})",
         HexCoordinate{9, 9}, {}},
        {A::ComebackRespawn{"p1", {-9, 9}}, R"({"comebackRespawn":{"playerID":"p1","target":{"q":-9,"r":9}}})",
         HexCoordinate{-9, 9}, {}},
        {A::StartStride{"p1", {0, 0}}, R"({"startStride":{"playerID":"p1","originTile":{"q":0,"r":0}}})",
         HexCoordinate{0, 0}, {}},
        {A::StepStride{"p1", {1, -1}}, R"({"stepStride":{"playerID":"p1","destinationTile":{"q":1,"r":-1}}})",
         HexCoordinate{1, -1}, {}},
        {A::RecordWalkProgress{"p1", {1, -1}, 0.75},
         R"({"recordWalkProgress":{"playerID":"p1","coordinate":{"q":1,"r":-1},"progress":0.75}})",
         HexCoordinate{1, -1}, {}},
        {A::EstablishFootstepFoothold{"p1", {2, -1}},
         R"({"establishFootstepFoothold":{"playerID":"p1","target":{"q":2,"r":-1}}})", HexCoordinate{2, -1}, {}},
        {A::ToggleStrideAutoClaim{"p1", true}, R"({"toggleStrideAutoClaim":{"playerID":"p1","enabled":true}})", {}, {}},
        {A::ClaimUnderfootTile{"p1"}, R"({"claimUnderfootTile":{"playerID":"p1"}})", {}, {}},
        {A::EndStride{"p1"}, R"({"endStride":{"playerID":"p1"}})", {}, {}},
        {A::RelocateHomeBase{"p1", {7, 7}, false},
         R"({"relocateHomeBase":{"playerID":"p1","newCoordinate":{"q":7,"r":7},"isPrivacySafe":false}})",
         HexCoordinate{7, 7}, {}},
        {A::DeclareWar{"p1", "ai-1"}, R"({"declareWar":{"playerID":"p1","targetFactionID":"ai-1"}})", {}, {}},
        {A::ProposePact{"p1", "ai-1"}, R"({"proposePact":{"playerID":"p1","targetFactionID":"ai-1"}})", {}, {}},
        {A::BreakPact{"p1", "ai-1"}, R"({"breakPact":{"playerID":"p1","targetFactionID":"ai-1"}})", {}, {}},
        {A::OpenTradeRoute{"p1", "ai-1", HexCoordinate{0, 0}, HexCoordinate{5, 0}, 3, offered, requested},
         R"({"openTradeRoute":{"playerID":"p1","targetFactionID":"ai-1","sourceCoordinate":{"q":0,"r":0},)"
         R"("destinationCoordinate":{"q":5,"r":0},"intervalTurns":3,"offeredResources":{"amounts":{"Wood":2,"Water":1}},)"
         R"("requestedResources":{"amounts":{"Stone":5}}}})",
         HexCoordinate{5, 0}, HexCoordinate{0, 0}},
        {A::CloseTradeRoute{"p1", "route-7"}, R"({"closeTradeRoute":{"playerID":"p1","routeID":"route-7"}})", {}, {}},
        {A::SwapResources{"p1", "ai-1", ResourceType::wood, 3, ResourceType::stone, 1},
         R"({"swapResources":{"playerID":"p1","targetFactionID":"ai-1","offered":"Wood","offeredCount":3,)"
         R"("requested":"Stone","requestedCount":1}})",
         {}, {}},
        {A::SendHX{"p1", "p2", 6}, R"({"sendHX":{"playerID":"p1","recipientID":"p2","amount":6}})", {}, {}},
        {A::FormCoalition{"p1", "ai-2"}, R"({"formCoalition":{"playerID":"p1","targetFactionID":"ai-2"}})", {}, {}},
        {A::ReinforceAlly{"p1", {4, 4}, 2, HexCoordinate{3, 4}},
         R"({"reinforceAlly":{"playerID":"p1","target":{"q":4,"r":4},"hxSent":2,"source":{"q":3,"r":4}}})",
         HexCoordinate{4, 4}, HexCoordinate{3, 4}},
        {A::LendAlliedTroops{"p1", {3, 4}, {4, 4}, 2},
         R"({"lendAlliedTroops":{"playerID":"p1","source":{"q":3,"r":4},"target":{"q":4,"r":4},"hxSent":2}})",
         HexCoordinate{4, 4}, HexCoordinate{3, 4}},
        {A::RecallAlliedTroops{"p1", "loan-1"}, R"({"recallAlliedTroops":{"playerID":"p1","loanID":"loan-1"}})", {}, {}},
        {A::ProposeTileTrade{"p1", "p2", {1, 0}, HexCoordinate{2, 0}, offered, ResourceBundle()},
         R"({"proposeTileTrade":{"playerID":"p1","targetFactionID":"p2","offeredTile":{"q":1,"r":0},)"
         R"("requestedTile":{"q":2,"r":0},"offeredResources":{"amounts":{"Wood":2,"Water":1}},)"
         R"("requestedResources":{"amounts":{}}}})",
         HexCoordinate{1, 0}, HexCoordinate{2, 0}},
        {A::RespondTileTrade{"p2", "offer-1", false},
         R"({"respondTileTrade":{"playerID":"p2","offerID":"offer-1","accept":false}})", {}, {}},
        {A::TriggerHivePulse{"p1", {0, 0}, HivePulseVariant::mixed},
         R"({"triggerHivePulse":{"playerID":"p1","center":{"q":0,"r":0},"variant":"Mixed Wave"}})",
         HexCoordinate{0, 0}, {}},
        {A::LaunchRangedAttack{"p1", {0, 0}, {0, 3}, RangedAttackKind::mortar, 4},
         R"({"launchRangedAttack":{"playerID":"p1","source":{"q":0,"r":0},"target":{"q":0,"r":3},)"
         R"("kind":"Catapult / Mortar","committedHX":4}})",
         HexCoordinate{0, 3}, HexCoordinate{0, 0}},
        {A::ActivateSiphon{"p1", {6, 1}, std::string("NE")},
         R"({"activateSiphon":{"playerID":"p1","source":{"q":6,"r":1},"direction":"NE"}})", HexCoordinate{6, 1},
         HexCoordinate{6, 1}},
        {A::ProcessTurn{}, R"({"processTurn":{}})", {}, {}},
        {A::ProcessHourlyTurn{}, R"({"processHourlyTurn":{}})", {}, {}},
    };
    // The table is static, so references to its rows stay valid for the whole run.
    return table;
}

TEST(GameActionTest, EveryCaseRoundTripsAndReportsItsCoordinates) {
    // Fails as soon as a case is added to the variant without a row here, and stops before the
    // loop compares rows that no longer line up.
    ASSERT_EQ(rows().size(), std::variant_size_v<A::Value>);
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const auto& row = rows()[i];
        const Json expected = keyed::parseJson(row.json);
        // The text has a single top-level key, so its name serves as the expected type name and as
        // the way to reach the fields.
        const std::string name = expected.begin().key();
        SCOPED_TRACE(name);
        // Catches two swapped rows, which the size check cannot see.
        EXPECT_EQ(row.action.value.index(), i) << "declaration order";
        EXPECT_EQ(row.action.actionTypeName(), name);
        // Fields must be written in the order of the row's text, which is not alphabetical:
        // ReinforceTile gives playerID, tile, then hxSpent.
        EXPECT_EQ(Json(row.action).dump(), row.json);
        // Reads from the row's own text and not from the written result, so an error made the same
        // way in writing and reading cannot cancel out.
        EXPECT_EQ(keyed::decodeValue<GameAction>(expected), row.action);
        EXPECT_EQ(row.action.targetCoordinate(), row.target);
        EXPECT_EQ(row.action.sourceCoordinate(), row.source);
        // The two turn actions carry no playerID and report server as their actor. The lookup of
        // playerID is evaluated only for the others, because expected is const and cannot supply a
        // missing key.
        const bool turn = row.action.is<A::ProcessTurn>() || row.action.is<A::ProcessHourlyTurn>();
        EXPECT_EQ(row.action.actorPlayerID(), turn ? "server" : expected[name]["playerID"].get<std::string>());
    }
}

TEST(GameActionTest, AbsentOptionalsAreLeftOutAndReadBack) {
    // The claim names no source tile, so the key must be missing from the text altogether and not
    // written as null.
    const GameAction claim = A::ClaimWildTile{"p1", std::nullopt, {4, -1}};
    EXPECT_EQ(Json(claim).dump(), R"({"claimWildTile":{"playerID":"p1","target":{"q":4,"r":-1}}})");
    EXPECT_EQ(keyed::decodeValue<GameAction>(Json(claim)), claim);
    // A missing source stays empty and is not replaced by a default coordinate such as 0, 0.
    EXPECT_EQ(claim.sourceCoordinate(), std::nullopt);
    EXPECT_EQ(claim.targetCoordinate(), (HexCoordinate{4, -1}));

    // null reads as absent too
    const auto withNull = keyed::parseJson(
        R"({"activateSiphon":{"playerID":"p1","source":{"q":6,"r":1},"direction":null}})");
    EXPECT_EQ(keyed::decodeValue<GameAction>(withNull), (GameAction(A::ActivateSiphon{"p1", {6, 1}, std::nullopt})));
}

TEST(GameActionTest, ShardFollowsTargetThenSourceThenFallback) {
    // No coordinate in the cases falls in this shard, so getting it back proves that the fallback
    // was used.
    const HexShardID fallback{7, -7};
    const HexShardID far{2, 0}; // q = 128 lies in shard column 2
    const struct {
        GameAction action;
        HexShardID expected;
    } cases[] = {
        {A::OpenTradeRoute{"p1", "ai", HexCoordinate{128, 0}, HexCoordinate{0, -33}, 1, {}, {}}, HexShardID{0, -1}},
        {A::OpenTradeRoute{"p1", "ai", HexCoordinate{128, 0}, std::nullopt, 1, {}, {}}, far},
        {A::OpenTradeRoute{"p1", "ai", std::nullopt, std::nullopt, 1, {}, {}}, fallback},
        {A::ProposeTileTrade{"p1", "p2", {128, 0}, HexCoordinate{0, 0}, {}, {}}, far},
        {A::ToggleStrideAutoClaim{"p1", false}, fallback},
        {A::DeclareWar{"p1", "ai"}, fallback},
        {A::ProcessTurn{}, fallback},
    };
    // In the first case both ends are set and the destination wins: r = -33 gives shard row -1.
    // Without a destination, the source at q = 128 gives column 2. The tile trade follows its
    // offered tile at q = 128 and not the requested one at the origin. Actions without a
    // coordinate take the caller's fallback.
    for (const auto& c : cases) EXPECT_EQ(c.action.shardID(fallback), c.expected) << c.action.actionTypeName();
}

// Only recognised case names are counted. Unknown keys beside a valid one are ignored, as are
// unknown fields inside a case, but an object with nothing except unknown keys fails just like an
// empty one.
TEST(GameActionTest, ReadingNeedsExactlyOneCaseKey) {
    const struct {
        const char* json;
        std::optional<GameAction> expected; // absent: the read fails
    } cases[] = {
        {R"({})", std::nullopt},
        {R"({"processTurn": {}, "endStride": {"playerID": "p1"}})", std::nullopt},
        {R"({"notACase": {}, "alsoNot": 1})", std::nullopt},
        {R"({"x": 1, "endStride": {"playerID": "p1"}, "y": null})", GameAction(A::EndStride{"p1"})},
        {R"({"processTurn": {}})", GameAction(A::ProcessTurn{})},
        {R"({"processTurn": {"x": 1}})", GameAction(A::ProcessTurn{})},
        {R"({"processHourlyTurn": {}})", GameAction(A::ProcessHourlyTurn{})},
    };
    for (const auto& c : cases) {
        const auto json = keyed::parseJson(c.json);
        if (c.expected) {
            EXPECT_EQ(keyed::decodeValue<GameAction>(json), *c.expected) << c.json;
            continue;
        }
        // Caught by hand because the message matters: no recognised key and two recognised keys
        // must give the same text.
        try {
            keyed::decodeValue<GameAction>(json);
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << c.json;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.") << c.json;
        }
    }
}

TEST(GameActionTest, MalformedCaseValuesFail) {
    // Each text breaks one rule: a case value must be an object, required fields must be present,
    // integers take no fraction, booleans are not numbers, and enum names must be known. An
    // optional field may be missing or null, but a wrong type such as source 5 is still an error.
    // The last text wraps a valid action in an array.
    const char* failing[] = {
        R"({"processTurn": 1})",
        R"({"processTurn": null})",
        R"({"endStride": {}})",
        R"({"endStride": "p1"})",
        R"({"reinforceTile": {"playerID": "p1", "tile": {"q": 1, "r": 2}, "hxSpent": 2.5}})",
        R"({"reinforceTile": {"playerID": "p1", "tile": {"q": 1}, "hxSpent": 2}})",
        R"({"toggleStrideAutoClaim": {"playerID": "p1", "enabled": 1}})",
        R"({"claimWildTile": {"playerID": "p1", "source": 5, "target": {"q": 1, "r": 0}}})",
        R"({"swapResources": {"playerID": "p1", "targetFactionID": "a", "offered": "Gold", "offeredCount": 1,
            "requested": "Wood", "requestedCount": 1}})",
        R"({"launchRangedAttack": {"playerID": "p1", "source": {"q": 0, "r": 0}, "target": {"q": 0, "r": 2},
            "kind": "Laser", "committedHX": 1}})",
        R"([{"processTurn": {}}])",
    };
    for (const char* text : failing)
        EXPECT_THROW(keyed::decodeValue<GameAction>(keyed::parseJson(text)), DecodingError) << text;

    // The error's path names the case and then the missing field, joined by a dot, so a reader can
    // tell which part of the input was wrong.
    try {
        keyed::decodeValue<GameAction>(keyed::parseJson(R"({"sendHX": {"playerID": "p1", "amount": 3}})"));
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.path(), "sendHX.recipientID");
    }
}

TEST(GameActionTest, EqualityAndFactory) {
    // Neither case has any fields, so only the case itself can tell them apart.
    EXPECT_NE(GameAction(A::ProcessTurn{}), GameAction(A::ProcessHourlyTurn{}));
    EXPECT_EQ(GameAction(A::ProcessHourlyTurn{}).actionTypeName(), "processHourlyTurn");
    EXPECT_EQ(GameAction(A::ProcessHourlyTurn{}).actorPlayerID(), "server");
    // An absent source is not the same as the tile at 0, 0.
    EXPECT_NE(GameAction(A::ClaimWildTile{"p1", std::nullopt, {1, 0}}),
              GameAction(A::ClaimWildTile{"p1", HexCoordinate{0, 0}, {1, 0}}));
    // Both hold the same two strings, so comparing field values without the case would wrongly
    // call them equal.
    EXPECT_NE(GameAction(A::DeclareWar{"p1", "x"}), GameAction(A::ProposePact{"p1", "x"}));

    // The factory builds an ordinary ComebackRespawn, so the action is written and read under that
    // name and has no case of its own.
    const auto respawn = GameAction::freshFrontierRespawn("p1", {5, -3});
    EXPECT_EQ(respawn, GameAction(A::ComebackRespawn{"p1", {5, -3}}));
    EXPECT_EQ(respawn.actionTypeName(), "comebackRespawn");
}

} // namespace
} // namespace tessavo
