/*
 * Checks how backend table rows are read from JSON, written back and built directly. The usual
 * path is a literal object parsed through decodeRow, a look at its given and defaulted fields,
 * then an encode and second decode that must give an equal row. The tests share no state, so their
 * order does not matter. For diplomatic relations they also fix a difference that callers depend
 * on: the constructor normalizes its arguments, while decoding keeps what was stored.
 */
#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardRows.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// Parsing comes before decoding, so the DecodingError cases below must use well-formed JSON: they
// test the columns, not the syntax.
template <typename Row>
Row decodeRow(const char* json) {
    return keyed::decodeValue<Row>(Json::parse(json));
}

TEST(SupabasePlayerRowTest, TakenUsernamesLeaveOutExactlyTheAskingPlayer) {
    // The doubled space in the second name is expected back untouched, so names are returned as
    // stored, without collapsing spaces or changing case.
    const std::vector<SupabasePlayerRow> rows{{"p-1", "Ada"}, {"p-2", "RED  FOX"}};
    using Names = std::vector<std::string>;
    EXPECT_EQ(takenUsernames(rows, std::nullopt), (Names{"Ada", "RED  FOX"}));
    EXPECT_EQ(takenUsernames(rows, std::string("p-2")), Names{"Ada"});
    EXPECT_EQ(takenUsernames(rows, std::string("P-2")), (Names{"Ada", "RED  FOX"})) << "the identity matches exactly";
    EXPECT_TRUE(takenUsernames({}, std::string("p-1")).empty());
}

TEST(SupabaseDiplomaticRelationRowTest, BuildingSortsTheFactionsReadingKeepsThem) {
    const SupabaseDiplomaticRelationRow built("id", "shard:0:0", "zeta", "alpha", "pact", std::nullopt);
    EXPECT_EQ(built.factionA, "alpha");
    EXPECT_EQ(built.factionB, "zeta");
    // The object leaves out shard_id and status, so the checks below cover their defaults as well
    // as the unsorted factions.
    const auto fromBackend = decodeRow<SupabaseDiplomaticRelationRow>(
        R"({"relation_id":"id","faction_a":"zeta","faction_b":"alpha","updated_at":"2024-05-01 12:34:56+00"})");
    EXPECT_EQ(fromBackend.factionA, "zeta");
    EXPECT_EQ(fromBackend.shardId, "shard:0:0");
    EXPECT_EQ(fromBackend.status, "neutral");
    // Date counts seconds from the start of 2001 in UTC: Unix time 1714566896 less 978307200 gives
    // 736259696.
    EXPECT_EQ(fromBackend.updatedAt, Date(736259696.0));
    // The timestamp was read with a space and +00 but is written with T and Z. Comparing the
    // dumped text also fixes the key order.
    EXPECT_EQ(Json(fromBackend).dump(), R"({"relation_id":"id","shard_id":"shard:0:0","faction_a":"zeta",)"
                                 R"("faction_b":"alpha","status":"neutral","updated_at":"2024-05-01T12:34:56Z"})");
}

TEST(SupabaseDiplomaticRelationRowTest, TheRelationIdIsTheSameForEitherOrder) {
    const HexShardID shard{2, -1};
    // The ids are put in text order before joining, and ai_a sorts before player-b, so both calls
    // give one key for the pair.
    EXPECT_EQ(SupabaseDiplomaticRelationRow::makeRelationID("player-b", "ai_a", shard), "shard:2:-1:ai_a<>player-b");
    EXPECT_EQ(SupabaseDiplomaticRelationRow::makeRelationID("ai_a", "player-b", shard), "shard:2:-1:ai_a<>player-b");
}

TEST(SupabaseDiplomaticRelationRowTest, OtherFactionAndStatus) {
    const SupabaseDiplomaticRelationRow row("id", "shard:0:0", "a", "b", "Pact", std::nullopt);
    EXPECT_EQ(row.otherFaction("a"), "b");
    EXPECT_EQ(row.otherFaction("b"), "a");
    // An id that is neither side still gets factionA back, so the result does not prove that the
    // caller takes part in the relation.
    EXPECT_EQ(row.otherFaction("c"), "a");
    // Status text is matched with its case: "Pact" is not recognized and falls back to neutral
    // instead of throwing.
    EXPECT_EQ(row.relationStatus(), DiplomaticRelation::neutral);
    EXPECT_EQ(SupabaseDiplomaticRelationRow("id", "s", "a", "b", "coalitionAlly", {}).relationStatus(),
              DiplomaticRelation::coalitionAlly);
}

TEST(SupabaseTradeRouteRowTest, DefaultsAndTheIntervalFloor) {
    // The closing brace is left off so that each case can append columns, which is why every
    // non-empty extra starts with a comma.
    const char* base = R"({"id":"r","owner_id":"o","partner_id":"p","origin_q":1,"origin_r":2,"dest_q":3,"dest_r":4)";
    const std::pair<std::string, std::int64_t> intervals[] = {{"", 1}, {R"(,"interval_turns":0)", 1},
                                                              {R"(,"interval_turns":-3)", 1},
                                                              {R"(,"interval_turns":4)", 4}};
    // A missing interval becomes 1, and so do 0 and -3, while 4 is kept: the floor raises low
    // values and leaves the others alone.
    for (const auto& [extra, expected] : intervals)
        EXPECT_EQ(decodeRow<SupabaseTradeRouteRow>((base + extra + "}").c_str()).intervalTurns, expected) << extra;
    const auto row = decodeRow<SupabaseTradeRouteRow>((std::string(base) + "}").c_str());
    EXPECT_EQ(row.status, "active");
    EXPECT_EQ(row.yieldBonus, 1);
    EXPECT_TRUE(row.offeredResources.isEmpty());
    // The constructor applies the same floor as decoding, here turning -2 into 1.
    EXPECT_EQ(SupabaseTradeRouteRow("r", "s", "o", "p", 0, 0, 0, 0, 0, 1, -2, {}, {}, "active", 0, 0).intervalTurns, 1);

    const SupabaseTradeRouteRow full("r", "shard:1:-1", "o", "p", 1, 2, 3, 4, 5, 2, 3, ResourceBundle(2, 0, 0),
                                     ResourceBundle(0, 1, 0), "severed", 6, 7);
    const Json written = full;
    // The constructor above takes sixteen values and the object has sixteen members, so a column
    // lost on writing fails here.
    EXPECT_EQ(written.size(), 16u);
    // Zero amounts are left out of a written bundle, so only Wood remains of (2, 0, 0).
    EXPECT_EQ(written.at("offered_resources"), Json::parse(R"({"amounts":{"Wood":2}})"));
    EXPECT_EQ(keyed::decodeValue<SupabaseTradeRouteRow>(written), full);
    // A missing bundle decodes as empty, but one of the wrong shape, here an array, is an error
    // and is not replaced by the default.
    EXPECT_THROW(decodeRow<SupabaseTradeRouteRow>((std::string(base) + R"(,"offered_resources":[1]})").c_str()),
                 DecodingError);
}

TEST(SupabaseLoanAndOfferRowTest, LoansNeedEveryColumnOffersHaveOptionalRequests) {
    const char* loan = R"({"id":"l","shard_id":"shard:0:0","lender_id":"a","borrower_id":"b","source_q":1,
        "source_r":2,"target_q":3,"target_r":4,"loaned_hx":5,"created_turn":6})";
    const auto row = decodeRow<SupabaseAlliedTroopLoanRow>(loan);
    EXPECT_EQ(keyed::decodeValue<SupabaseAlliedTroopLoanRow>(Json(row)), row);
    Json missing = Json::parse(loan);
    // One key is removed from an object that has just decoded well, so the failure can only come
    // from that key.
    missing.erase("created_turn");
    EXPECT_THROW(keyed::decodeValue<SupabaseAlliedTroopLoanRow>(missing), DecodingError);

    const auto offer =
        decodeRow<SupabaseTileTradeOfferRow>(R"({"id":"o","proposer_id":"a","recipient_id":"b","offered_q":1,"offered_r":2})");
    EXPECT_EQ(offer.requestedQ, std::nullopt);
    EXPECT_EQ(offer.status, "pending");
    const Json written = offer;
    // Unset optional columns are left out of the object rather than written as null.
    EXPECT_FALSE(written.contains("requested_q"));
    EXPECT_FALSE(written.contains("requested_r"));
    EXPECT_FALSE(written.contains("created_at"));
}

TEST(SupabaseShardRowsTest, WorldShardCampAndPatrol) {
    const auto shard = decodeRow<SupabaseWorldShardRow>(R"({"shard_id":"shard:1:2"})");
    EXPECT_EQ(shard.currentTurn, 1);
    EXPECT_EQ(shard.lastTurnAt, std::nullopt);

    const auto camp = decodeRow<SupabaseRaiderCampRow>(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","shard_id":"s",
        "coord_id":"1:2","q":1,"r":2,"strength_hx":3,"spawned_at_tick":4,"last_raid_tick":5,"is_active":true})");
    // The UUID is parsed, not kept as text: it is read in lower case and printed in upper case.
    EXPECT_EQ(camp.id.uuidString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(camp.aggroTargetPlayerId, std::nullopt);
    EXPECT_EQ(keyed::decodeValue<SupabaseRaiderCampRow>(Json(camp)), camp);
    // This object differs from the accepted camp only in its id, so the id alone causes the error.
    EXPECT_THROW(decodeRow<SupabaseRaiderCampRow>(R"({"id":"not-a-uuid","shard_id":"s","coord_id":"1:2","q":1,"r":2,
        "strength_hx":3,"spawned_at_tick":4,"last_raid_tick":5,"is_active":true})"),
                 DecodingError);

    const auto patrol = decodeRow<SupabaseRaiderPatrolRow>(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "camp_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","shard_id":"s","q":1,"r":2,"strength_hx":3,"target_q":4})");
    // The two target columns are optional independently: a patrol may have one without the other
    // and still decode.
    EXPECT_EQ(patrol.targetQ, 4);
    EXPECT_EQ(patrol.targetR, std::nullopt);
    EXPECT_EQ(keyed::decodeValue<SupabaseRaiderPatrolRow>(Json(patrol)), patrol);
}

} // namespace
