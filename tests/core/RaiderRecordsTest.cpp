/*
 * Checks the raider record types and the tuning values, without a world or an engine. The record
 * tests build a value, turn it into JSON, decode it and compare, then alter the JSON to see what
 * decoding accepts. The tuning tests compare computed powers, names, bounties and limits with
 * fixed expectations.
 */
#include "Foundation/Keyed.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RaiderPatrol.h"
#include "Models/RaiderTuning.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Digits only, so the expected JSON text below reads the same in upper and lower case.
const UUID campID = UUID::parse("11111111-2222-4333-8444-555555555555").value();
const UUID patrolID = UUID::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE").value();

TEST(RaiderCampTest, ConstructorFloorAndKeyedForm) {
    EXPECT_EQ(RaiderCamp(campID, {1, 1}, 0, std::nullopt, 3, 3, true).strengthHX, 1);
    EXPECT_EQ(RaiderCamp(campID, {1, 1}, -3, std::nullopt, 3, 3, true).strengthHX, 1);

    const RaiderCamp camp(campID, {1, -1}, 4, std::nullopt, 5, 7, true);
    Json j = camp;
    // The text fixes the order of the keys and shows that an unset target is left out rather than
    // written as null.
    EXPECT_EQ(j.dump(), R"({"id":"11111111-2222-4333-8444-555555555555","coordinate":{"q":1,"r":-1},)"
                        R"("strengthHX":4,"spawnedAtTick":5,"lastRaidTick":7,"isActive":true})");
    EXPECT_EQ(keyed::decodeValue<RaiderCamp>(j), camp);

    auto aimed = camp;
    aimed.aggroTargetPlayerID = "player-local";
    EXPECT_EQ(keyed::decodeValue<RaiderCamp>(Json(aimed)), aimed);

    // The floor of 1 belongs to the constructor; decoding keeps a stored 0 as it is.
    j["strengthHX"] = 0;
    EXPECT_EQ(keyed::decodeValue<RaiderCamp>(j).strengthHX, 0);
    // The 0 set above decoded without an error, so the throw comes from the missing key alone.
    j.erase("isActive");
    EXPECT_THROW(keyed::decodeValue<RaiderCamp>(j), DecodingError);
}

TEST(RaiderPatrolTest, ConstructorFloorAndKeyedForm) {
    EXPECT_EQ(RaiderPatrol(patrolID, campID, {0, 0}, std::nullopt, 0, std::nullopt).strengthHX, 1);
    const RaiderPatrol idle(patrolID, campID, {0, 0}, std::nullopt, 2, std::nullopt);
    const Json j = idle;
    EXPECT_FALSE(j.contains("targetCoordinate"));
    EXPECT_FALSE(j.contains("targetPlayerID"));
    EXPECT_EQ(j["campID"], "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(keyed::decodeValue<RaiderPatrol>(j), idle);

    const RaiderPatrol hunting(patrolID, campID, {0, 0}, HexCoordinate{2, 0}, 3, "p-2");
    EXPECT_EQ(keyed::decodeValue<RaiderPatrol>(Json(hunting)), hunting);
    Json weak = Json(hunting);
    // As with the camp, decoding does not apply the constructor's floor.
    weak["strengthHX"] = 0;
    EXPECT_EQ(keyed::decodeValue<RaiderPatrol>(weak).strengthHX, 0);
}

TEST(RaiderIncursionEventTest, KeyedForm) {
    const RaiderIncursionEvent event{campID, RaiderIncursionKind::borderRaid, {2, 3}, "player-local", -2, Date(500)};
    Json j = event;
    EXPECT_EQ(j["kind"], "borderRaid");
    EXPECT_EQ(keyed::decodeValue<RaiderIncursionEvent>(j), event);
    // An absent player decodes to nullopt, so the throw further down is due to the unknown kind.
    j.erase("affectedPlayerID");
    EXPECT_EQ(keyed::decodeValue<RaiderIncursionEvent>(j).affectedPlayerID, std::nullopt);
    j["kind"] = "raid";
    EXPECT_THROW(keyed::decodeValue<RaiderIncursionEvent>(j), DecodingError);
    EXPECT_EQ(allCases<RaiderIncursionKind>().size(), 5u);
    EXPECT_EQ(fromRawValue<RaiderIncursionKind>("tileAbandonedToWild"), RaiderIncursionKind::tileAbandonedToWild);
}

TEST(RaiderTuningTest, StartingPower) {
    using Power = RaiderTuning::StartingPower;
    struct Case { std::int64_t tiles, hx; Power power; };
    // The budget is (tiles + HX) / 4, rounded down: 5 + 6 = 11 gives 2 and {1, 1}, 6 + 6 = 12
    // gives 3 and {2, 1}. A negative input counts as 0, so -5 and 40 still reach 40 / 4 = 10; a
    // plain sum of 35 would give only {4, 4}. The INT64_MAX pair must end at the cap and not wrap
    // round.
    for (const auto& c : {Case{0, 0, {1, 1}}, Case{3, 4, {1, 1}}, Case{5, 6, {1, 1}}, Case{6, 6, {2, 1}},
                          Case{8, 7, {2, 1}}, Case{8, 8, {2, 2}}, Case{10, 9, {2, 2}}, Case{10, 10, {3, 2}},
                          Case{20, 16, {5, 4}}, Case{20, 19, {5, 4}}, Case{20, 20, {5, 5}},
                          Case{-5, 40, {5, 5}}, Case{500, 500, {5, 5}}, Case{-5, -5, {1, 1}},
                          Case{INT64_MAX, INT64_MAX, {5, 5}}})
        EXPECT_EQ(RaiderTuning::proportionalStartingPower(c.tiles, c.hx), c.power) << c.tiles << " + " << c.hx;
}

TEST(RaiderTuningTest, ConstantsNamesAndBounties) {
    const auto& names = RaiderTuning::clanNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), "Ironjaw Raiders");
    EXPECT_EQ(names.back(), "Cinderclaw Raiders");
    for (const auto& name : names) EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;

    // The camp-clear announcement promises two wood and two stone; the grant matches it.
    EXPECT_EQ(RaiderTuning::campClearBountyResources(), ResourceBundle(2, 2, 0));
    // The literals are split because a hex escape takes in as many hex digits as follow it and
    // would swallow the 2.
    EXPECT_EQ(RaiderTuning::campClearBountyResources().summaryText(), "\xF0\x9F\xAA\xB5" "2 \xF0\x9F\xAA\xA8" "2");
    EXPECT_TRUE(RaiderTuning::patrolClearBountyResources().isEmpty());
    EXPECT_EQ(RaiderTuning::campClearBountyHX, 2);

    // Raiders are told apart by the start of the id alone, and being an AI is not enough.
    EXPECT_TRUE(RaiderTuning::isRaiderFactionID("raider-horde-3"));
    EXPECT_TRUE(RaiderTuning::isRaiderFactionID("ai_raider_x"));
    EXPECT_FALSE(RaiderTuning::isRaiderFactionID("ai-rival-1"));
    EXPECT_FALSE(RaiderTuning::isRaiderFactionID("player-local"));
    EXPECT_EQ(RaiderTuning::inactivePlayerSecondsThreshold, 48 * 3600.0);
    EXPECT_EQ(RaiderTuning::maxRecentEvents, 40);
}

} // namespace
} // namespace tessavo
