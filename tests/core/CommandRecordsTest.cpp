/*
 * Fixes the JSON form of three records: the command envelope, the shard event and the dispatch
 * acknowledgement. Each is written and compared with an exact text, read back and compared with
 * the original, and then read again with required keys removed. Absent optionals are left out when
 * writing, and a null is read as absent where the tests try it. The two builders return the same
 * record on each call, so a test can alter one copy and compare it with a fresh one.
 */
#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Models/RegionShardEvent.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Dereferencing the parse result requires valid text; the literal is in upper case, the form in
// which ids are written.
const UUID kID = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

GameCommandEnvelope envelope() {
    // The half second shows that fractions of the timestamp survive, and 0.5 has an exact binary
    // form, so the text comparison is stable.
    return {kID,
            7,
            Date(757382400.5),
            "p1",
            HexShardID{0, -1},
            GameAction::LaunchTacticalAttack{"p1", {3, -2}, {4, -2}, 5},
            0.25};
}

// Fills all the optional fields; tests clear the ones they want absent.
RegionShardEvent shardEvent() {
    return {kID,
            Date(757382400.0),
            HexShardID{1, -1},
            HexCoordinate{40, -33},
            "p1 reinforced a tile",
            std::string("reinforceTile"),
            std::map<std::string, std::string>{{"q", "40"}, {"r", "-33"}, {"hx", "3"}}};
}

TEST(CommandRecordsTest, EnvelopeKeyedForm) {
    const auto e = envelope();
    // Comparing the whole text pins key order and number format as well as the values. The action
    // is an object with a single key that names its case.
    EXPECT_EQ(Json(e).dump(),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sequence":7,"timestamp":757382400.5,"playerID":"p1",)"
              R"("shardID":{"shardQ":0,"shardR":-1},"action":{"launchTacticalAttack":{"playerID":"p1",)"
              R"("source":{"q":3,"r":-2},"target":{"q":4,"r":-2},"committedHX":5}},"combatRoll":0.25})");
    EXPECT_EQ(keyed::decodeValue<GameCommandEnvelope>(Json(e)), e);

    auto noRoll = e;
    noRoll.combatRoll.reset();
    const Json written = noRoll;
    EXPECT_FALSE(written.contains("combatRoll"));
    EXPECT_EQ(keyed::decodeValue<GameCommandEnvelope>(written), noRoll);

    Json withNull = written;
    withNull["combatRoll"] = nullptr;
    // Keys the envelope does not know are skipped, not refused.
    withNull["unknown"] = "ignored";
    EXPECT_EQ(keyed::decodeValue<GameCommandEnvelope>(withNull), noRoll);

    Json lowerCaseID = written;
    // Reading accepts either letter case, and the decoded id equals the one written in capitals.
    lowerCaseID["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    EXPECT_EQ(keyed::decodeValue<GameCommandEnvelope>(lowerCaseID), noRoll);
}

TEST(CommandRecordsTest, EnvelopeReadFailures) {
    const Json good = envelope();
    for (const char* key : {"id", "sequence", "timestamp", "playerID", "shardID", "action"}) {
        Json missing = good;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<GameCommandEnvelope>(missing), DecodingError) << key;
    }
    Json badID = good;
    badID["id"] = "not-a-uuid";
    EXPECT_THROW(keyed::decodeValue<GameCommandEnvelope>(badID), DecodingError);

    Json twoCases = good;
    // An action must hold exactly one case, so a second key beside launchTacticalAttack makes it
    // invalid.
    twoCases["action"]["processTurn"] = Json::object();
    // Caught by hand because the message and the path are checked too; FAIL is reached only if
    // decoding returns normally.
    try {
        keyed::decodeValue<GameCommandEnvelope>(twoCases);
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.");
        // The path names the key inside the envelope at which decoding stopped.
        EXPECT_EQ(e.path(), "action");
    }
}

TEST(CommandRecordsTest, EnvelopeEqualityUsesEveryField) {
    auto other = envelope();
    other.id = *UUID::parse("00000000-0000-4000-8000-000000000000");
    EXPECT_NE(other, envelope());
    other = envelope();
    other.action = GameAction::LaunchTacticalAttack{"p1", {3, -2}, {4, -2}, 6};
    EXPECT_NE(other, envelope());
}

TEST(CommandRecordsTest, ShardEventKeyedForm) {
    const auto e = shardEvent();
    // The payload comes out as hx, q, r although it was filled as q, r, hx, because std::map
    // orders its keys.
    EXPECT_EQ(Json(e).dump(),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","timestamp":757382400.0,)"
              R"("shardID":{"shardQ":1,"shardR":-1},"affectedCoordinate":{"q":40,"r":-33},)"
              R"("message":"p1 reinforced a tile","eventType":"reinforceTile","payload":{"hx":"3","q":"40","r":"-33"}})");
    EXPECT_EQ(keyed::decodeValue<RegionShardEvent>(Json(e)), e);

    RegionShardEvent bare = e;
    bare.affectedCoordinate.reset();
    bare.eventType.reset();
    bare.payload.reset();
    const Json written = bare;
    EXPECT_FALSE(written.contains("affectedCoordinate") || written.contains("eventType") || written.contains("payload"));
    const auto back = keyed::decodeValue<RegionShardEvent>(written);
    EXPECT_EQ(back, bare);
    EXPECT_EQ(back.id, bare.id);
    EXPECT_EQ(std::hash<RegionShardEvent>{}(back), std::hash<RegionShardEvent>{}(bare));

    for (const char* key : {"id", "timestamp", "shardID", "message"}) {
        Json missing = Json(e);
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<RegionShardEvent>(missing), DecodingError) << key;
    }
    Json badPayload = Json(e);
    // A number is not converted to text, so one such value makes the whole event unreadable.
    badPayload["payload"]["hx"] = 3;
    EXPECT_THROW(keyed::decodeValue<RegionShardEvent>(badPayload), DecodingError) << "payload values are texts";
}

TEST(CommandRecordsTest, ShardEventsHashByEveryField) {
    auto noPayload = shardEvent();
    noPayload.payload.reset();
    auto emptyPayload = shardEvent();
    // Now holds an empty map, which is a different value from no payload at all.
    emptyPayload.payload.emplace();
    auto otherMessage = shardEvent();
    otherMessage.message = "x";
    const std::unordered_set<RegionShardEvent> set{shardEvent(), shardEvent(), noPayload, emptyPayload, otherMessage};
    // The repeated event collapses into one entry and the other three stay apart, which gives
    // four.
    EXPECT_EQ(set.size(), 4u);
    EXPECT_NE(noPayload, emptyPayload);
}

TEST(CommandRecordsTest, AcknowledgementKeyedForm) {
    // No win chance is passed to make, so the 0.75 in the expected text is derived from 6 against
    // 5. The empty loot is still written, as an object with empty amounts.
    const ActionDispatchAck full{
        12,
        true,
        "launchTacticalAttack",
        CombatResolution::make("p1", std::nullopt, {0, 0}, {1, 0}, 3, 6, 5, true, std::nullopt, 0.4, {}, "Won"),
        std::string("none"),
        false,
        {{"fallback", "local"}, {"shard", "shard:0:0"}}};
    EXPECT_EQ(Json(full).dump(),
              R"({"sequence":12,"accepted":true,"actionType":"launchTacticalAttack","combatResolution":{)"
              R"("attackerID":"p1","sourceTile":{"q":0,"r":0},"targetTile":{"q":1,"r":0},"committedHX":3,)"
              R"("attackScore":6,"defenseScore":5,"attackerWon":true,"winProbability":0.75,"combatRoll":0.4,)"
              R"("resourcesCaptured":{"amounts":{}},"summary":"Won"},"errorMessage":"none","idempotentReplay":false,)"
              R"("serverPayload":{"fallback":"local","shard":"shard:0:0"}})");
    EXPECT_EQ(keyed::decodeValue<ActionDispatchAck>(Json(full)), full);

    // The null sequence is read as absent and then disappears when the record is written again.
    const auto minimal = keyed::decodeValue<ActionDispatchAck>(keyed::parseJson(
        R"({"accepted":false,"actionType":"sendHX","idempotentReplay":true,"serverPayload":{},"sequence":null})"));
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(minimal, (ActionDispatchAck{std::nullopt, false, "sendHX", std::nullopt, std::nullopt, true, {}}));
    EXPECT_EQ(Json(minimal).dump(), R"({"accepted":false,"actionType":"sendHX","idempotentReplay":true,"serverPayload":{}})");

    for (const char* key : {"accepted", "actionType", "idempotentReplay", "serverPayload"}) {
        Json missing = Json(full);
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<ActionDispatchAck>(missing), DecodingError) << key;
    }
    Json nested = Json(full);
    // A damaged combat result fails the whole acknowledgement; it is not quietly read as no
    // result.
    nested["combatResolution"].erase("summary");
    EXPECT_THROW(keyed::decodeValue<ActionDispatchAck>(nested), DecodingError);
}

} // namespace
} // namespace tessavo
