#include "Dispatch/GameCommandEnvelope.h"
#include "Dispatch/RegionShardEvent.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tessavo {
namespace {

const UUID kID = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

GameCommandEnvelope envelope() {
    return {kID,
            7,
            Date(757382400.5),
            "p1",
            HexShardID{0, -1},
            GameAction::LaunchTacticalAttack{"p1", {3, -2}, {4, -2}, 5},
            0.25};
}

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
    withNull["unknown"] = "ignored";
    EXPECT_EQ(keyed::decodeValue<GameCommandEnvelope>(withNull), noRoll);

    Json lowerCaseID = written;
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
    twoCases["action"]["processTurn"] = Json::object();
    try {
        keyed::decodeValue<GameCommandEnvelope>(twoCases);
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.");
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
    badPayload["payload"]["hx"] = 3;
    EXPECT_THROW(keyed::decodeValue<RegionShardEvent>(badPayload), DecodingError) << "payload values are texts";
}

TEST(CommandRecordsTest, ShardEventsHashByEveryField) {
    auto noPayload = shardEvent();
    noPayload.payload.reset();
    auto emptyPayload = shardEvent();
    emptyPayload.payload.emplace();
    auto otherMessage = shardEvent();
    otherMessage.message = "x";
    const std::unordered_set<RegionShardEvent> set{shardEvent(), shardEvent(), noPayload, emptyPayload, otherMessage};
    EXPECT_EQ(set.size(), 4u);
    EXPECT_NE(noPayload, emptyPayload);
}

} // namespace
} // namespace tessavo
