/*
 * Exercises the moderation service along its three lines of work: filing tile reports, keeping a
 * block list and masking prohibited language. A filed report goes into an ordered list, and for
 * three of the six reasons it also writes a zone report for the same hex, which the flagged and
 * restricted queries then read. Zone reports can be written directly as well, and the newest one
 * for a hex replaces the one before. The language functions are static and need no service object.
 * Stored forms are checked by encoding to JSON, decoding again and spoiling single keys.
 */
#include "Foundation/Keyed.h"
#include "Services/Privacy/SafetyModerationService.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// GoogleTest builds a new fixture for each test, so reports, zones and blocks do not carry over.
// The service holds the same clock object as the test, so advancing it here moves the timestamps
// the service writes. The clock must stay declared before the service, whose initialiser uses it.
class SafetyModerationServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date(700000000));
    SafetyModerationService service{{}, {}, {}, clock, std::make_shared<SeededRandomSource>(42)};
};

TEST_F(SafetyModerationServiceTest, EachReasonFilesItsZoneReport) {
    struct Expected { std::string name; PhysicalHazardType type; HazardSeverity severity; };
    struct Case { TileReportReason reason; std::optional<Expected> zone; bool restricted; };
    const std::vector<Case> cases = {
        {TileReportReason::offensiveContent, std::nullopt, false},
        {TileReportReason::unsafePhysicalZone,
         Expected{"Flagged Hazard: Unsafe Physical Area", PhysicalHazardType::other, HazardSeverity::warning}, false},
        {TileReportReason::trespassingPrivateProperty,
         Expected{"Private Property", PhysicalHazardType::restrictedAccess, HazardSeverity::restricted}, true},
        {TileReportReason::inaccessibleTerrain,
         Expected{"Flagged Hazard: Inaccessible / Dangerous Terrain", PhysicalHazardType::steepCliff,
                  HazardSeverity::warning},
         false},
        {TileReportReason::harassment, std::nullopt, false},
        {TileReportReason::other, std::nullopt, false},
    };
    std::int64_t q = 0;
    for (const auto& c : cases) {
        // A fresh hex for each case, (1, -3) to (6, -3), keeps a zone filed by one reason from
        // answering the queries of the next.
        const HexCoordinate hex{++q, -3};
        // Moving the clock on makes the timestamp check meaningful: a service that kept its
        // starting time would fail from the first case.
        clock->advance(60);
        const auto report = service.submitTileReport(hex, "player-local", "rival-7", c.reason, "see photo");
        const std::string label(rawValue(c.reason));
        // The id is generated, so the expected value borrows it from the result; the other fields
        // are compared with what was passed in.
        EXPECT_EQ(report, (TileReport{report.id, hex, "player-local", "rival-7", c.reason, "see photo", clock->now(),
                                      TileReportStatus::pending}))
            << label;
        EXPECT_EQ(service.allReports().back(), report) << label;
        EXPECT_EQ(service.isCoordinateFlaggedUnsafe(hex), c.zone.has_value()) << label;
        // Flagged and restricted are separate answers: a zone of severity warning flags the hex
        // but leaves it open to interaction, while severity restricted does both.
        EXPECT_EQ(service.isTileRestrictedFromInteraction(hex), c.restricted) << label;
        const auto zone = service.unsafeZone(hex);
        // This has to be an ASSERT: the block below dereferences c.zone on the strength of zone
        // alone, so a mismatch must end the test first.
        ASSERT_EQ(zone.has_value(), c.zone.has_value()) << label;
        if (zone) {
            EXPECT_EQ(*zone, (UnsafePhysicalZoneReport{zone->id, hex, c.zone->name, c.zone->type, c.zone->severity,
                                                       "player-local", clock->now(), false}))
                << label;
            EXPECT_NE(zone->id, report.id) << "the zone report has an identity of its own";
        }
    }
    EXPECT_EQ(service.allReports().size(), cases.size());
}

TEST_F(SafetyModerationServiceTest, OnlyTheLatestZoneReportOfAHexCounts) {
    const HexCoordinate hex{4, 4};
    service.submitTileReport(hex, "player-local", std::nullopt, TileReportReason::trespassingPrivateProperty, "");
    EXPECT_TRUE(service.isTileRestrictedFromInteraction(hex));
    service.submitTileReport(hex, "player-local", std::nullopt, TileReportReason::inaccessibleTerrain, "");
    EXPECT_FALSE(service.isTileRestrictedFromInteraction(hex)) << "a later warning lifts the restriction";
    EXPECT_TRUE(service.isCoordinateFlaggedUnsafe(hex));

    struct Case { HazardSeverity severity; bool restricted; };
    // The middle case turns the restriction on and the last turns it off again, so the answer must
    // follow the newest severity and not the strictest one seen so far.
    for (const auto& c : {Case{HazardSeverity::advisory, false}, Case{HazardSeverity::restricted, true},
                          Case{HazardSeverity::warning, false}}) {
        const auto flagged = service.flagUnsafePhysicalZone(hex, "Rail crossing", PhysicalHazardType::railwayOrHighway,
                                                            c.severity, "player-local");
        EXPECT_EQ(service.unsafeZone(hex), flagged);
        EXPECT_FALSE(flagged.isVerified);
        EXPECT_TRUE(service.isCoordinateFlaggedUnsafe(hex));
        EXPECT_EQ(service.isTileRestrictedFromInteraction(hex), c.restricted) << rawValue(c.severity);
    }
    // Only the zone map changes through flagging; a plain tile report leaves the hex as it was.
    service.submitTileReport(hex, "player-local", std::nullopt, TileReportReason::harassment, "");
    EXPECT_EQ(service.unsafeZone(hex)->name, "Rail crossing");
    // A zone covers its own hex and does not spread to the neighbour.
    EXPECT_FALSE(service.isCoordinateFlaggedUnsafe({5, 4}));
    EXPECT_FALSE(service.isTileRestrictedFromInteraction({5, 4}));
}

TEST_F(SafetyModerationServiceTest, ReportsPerHexKeepFilingOrder) {
    const HexCoordinate a{1, 2};
    const auto first = service.submitTileReport(a, "p1", std::nullopt, TileReportReason::other, "one");
    // (2, 1) is (1, 2) with the axes swapped, so a lookup that confused q and r would return the
    // wrong report.
    const auto elsewhere = service.submitTileReport({2, 1}, "p1", std::nullopt, TileReportReason::other, "two");
    const auto second = service.submitTileReport(a, "p2", std::nullopt, TileReportReason::harassment, "three");
    EXPECT_EQ(service.reports(a), (std::vector{first, second}));
    EXPECT_EQ(service.allReports(), (std::vector{first, elsewhere, second}));
    EXPECT_TRUE(service.reports({9, 9}).empty());
}

TEST_F(SafetyModerationServiceTest, KeyedForms) {
    const auto report = service.submitTileReport({-2, 5}, "player-local", std::nullopt,
                                                 TileReportReason::unsafePhysicalZone, "");
    EXPECT_EQ(report.details, "");
    const Json json = report;
    // The text is compared literally, so key order and number format are part of the contract. An
    // absent reportedOwnerID leaves no key at all, while empty details are still written as "".
    EXPECT_EQ(json.dump(), R"({"id":")" + report.id.uuidString() +
                               R"(","tileCoordinate":{"q":-2,"r":5},"reporterPlayerID":"player-local","reason":"unsafePhysicalZone","details":"","timestamp":700000000.0,"status":"pending"})");
    EXPECT_EQ(keyed::decodeValue<TileReport>(json), report);
    auto owned = report;
    // The first round trip had no owner, so this one covers the optional key when it is present,
    // together with a status other than the initial one.
    owned.reportedOwnerID = "rival-7";
    owned.status = TileReportStatus::underInvestigation;
    EXPECT_EQ(keyed::decodeValue<TileReport>(Json(owned)), owned);

    const auto zone = *service.unsafeZone({-2, 5});
    EXPECT_EQ(keyed::decodeValue<UnsafePhysicalZoneReport>(Json(zone)), zone);
    EXPECT_EQ(Json(zone)["hazardType"], "other");

    // Each pass spoils one key of a fresh copy, so a failure points at that key: two unknown
    // enumeration words, a null for a required string and a coordinate that is not an object.
    for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{
             {"reason", "spam"}, {"status", "closed"}, {"details", nullptr}, {"tileCoordinate", "1,2"}}) {
        auto bad = json;
        bad[key] = value;
        EXPECT_THROW(keyed::decodeValue<TileReport>(bad), DecodingError) << key;
    }
    auto badZone = Json(zone);
    badZone.erase("isVerified");
    EXPECT_THROW(keyed::decodeValue<UnsafePhysicalZoneReport>(badZone), DecodingError);
    // Starting again from the valid zone brings isVerified back; otherwise the missing key could
    // cause the throw instead of the severity, whose spelling is case-sensitive.
    badZone = Json(zone);
    badZone["severity"] = "Warning";
    EXPECT_THROW(keyed::decodeValue<UnsafePhysicalZoneReport>(badZone), DecodingError);
}

TEST_F(SafetyModerationServiceTest, BlockListIsASet) {
    service.blockPlayer("rival-7");
    // Blocking twice stores one entry, so the single unblock below is enough to clear it. No count
    // of blocks is kept.
    service.blockPlayer("rival-7");
    service.blockPlayer("raider-1");
    EXPECT_EQ(service.currentBlockedPlayerIDs(), (std::set<std::string>{"raider-1", "rival-7"}));
    service.unblockPlayer("rival-7");
    EXPECT_FALSE(service.isPlayerBlocked("rival-7"));
    // Unblocking an ID that is not on the list does nothing and leaves the other entries in place.
    service.unblockPlayer("never-blocked");
    EXPECT_EQ(service.currentBlockedPlayerIDs(), (std::set<std::string>{"raider-1"}));
    EXPECT_TRUE(service.isPlayerBlocked("raider-1"));

    // The third constructor argument seeds the block list, which is how a saved list gets back in.
    SafetyModerationService restored({}, {}, {"a", "b"});
    EXPECT_TRUE(restored.isPlayerBlocked("b"));
}

TEST(SafetyModerationLanguageTest, FilterAndMask) {
    struct Case { std::string text; bool prohibited; std::string sanitized; };
    // A match may sit inside a longer word, and just the matched letters are masked, one asterisk
    // for each, so the text keeps its length. Repeated words are masked at every occurrence, and
    // text without a match comes back unchanged. Letters separated by spaces do not match.
    const std::vector<Case> cases = {
        {"", false, ""},
        {"Hold the bridge!", false, "Hold the bridge!"},
        {"you BASTARD", true, "you *******"},
        {"WaNkEr", true, "******"},
        {"unfuckingbelievable", true, "un****ingbelievable"},
        {"douchebag horseshit douchebag", true, "********* ********* *********"},
        {"Fuck, fUCK and fuck.", true, "****, **** and ****."},
        // Matching is on the original bytes: letters around the word keep their encoding and length.
        {"\u00DCberbastard\u00DF \U0001F3F0", true, "\u00DCber*******\u00DF \U0001F3F0"},
        // Only ASCII letters fold: the Kelvin sign is not a "k".
        {"wan\u212Aer", false, "wan\u212Aer"},
        {"f u c k", false, "f u c k"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafetyModerationService::containsProhibitedLanguage(c.text), c.prohibited) << c.text;
        EXPECT_EQ(SafetyModerationService::sanitizedText(c.text), c.sanitized) << c.text;
    }
}

TEST(SafetyModerationLanguageTest, EnumerationTexts) {
    EXPECT_EQ(displayName(TileReportReason::harassment), "Harassment / Toxic Behavior");
    EXPECT_EQ(badgeEmoji(TileReportReason::inaccessibleTerrain), "\U0001F9D7");
    EXPECT_EQ(displayName(TileReportStatus::pending), "Pending Review");
    EXPECT_EQ(displayName(PhysicalHazardType::steepCliff), "Steep Cliff / Unstable Ground");
    EXPECT_EQ(badgeEmoji(PhysicalHazardType::steepCliff), "\u26F0\uFE0F");
    EXPECT_EQ(displayName(HazardSeverity::restricted), "Restricted (No Entry)");
    // The case table in EachReasonFilesItsZoneReport lists the same six reasons, so a change to
    // this count means that table needs a matching row.
    EXPECT_EQ(allCases<TileReportReason>().size(), 6u);
    EXPECT_EQ(allCases<PhysicalHazardType>().size(), 7u);
}

} // namespace
} // namespace tessavo
