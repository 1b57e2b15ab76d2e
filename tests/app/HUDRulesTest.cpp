#include <gtest/gtest.h>

#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/PlayerPresence.h"
#include "Views/HUD/HUDRules.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace hud;

TEST(HUDRules, DragPreviewFollowsThePointerInsideTheScreensMargins) {
    struct Case {
        double width, height;
        QPointF pointer;
        QPointF center;
    };
    const std::vector<Case> cases{
        // Pill 250 wide (m = 276): its centre follows the pointer only between x = 137 and 163.
        {300, 800, {0, 300}, {137, 244}},
        {300, 800, {150, 300}, {150, 244}},
        {300, 800, {500, 300}, {163, 244}},
        // 56 above the pointer, never nearer than 85 to the top or 101 to the bottom.
        {1000, 800, {500, 100}, {500, 85}},
        {1000, 800, {500, 2000}, {500, 699}},
        // Up to 274 wide the pill stays centred; below that there is no room at all.
        {274, 800, {20, 300}, {137, 244}},
        {200, 800, {20, 300}, {100, 244}},
        // 180 tall: L = 79 lies above 85, so the centre stays half way down.
        {1000, 180, {500, 10}, {500, 90}},
        {1000, 180, {500, 170}, {500, 90}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dragPreviewCenter(c.width, c.height, c.pointer), c.center)
            << c.width << "x" << c.height << " pointer " << c.pointer.x() << "," << c.pointer.y();
    }
    EXPECT_EQ(dragPreviewMaxWidth(300), 276);
    EXPECT_EQ(dragPreviewMaxWidth(100), 160);
}

TEST(HUDRules, ReservePillRingAndCountdownFollowTheTurn) {
    struct Case {
        double elapsed;
        double progress;
        const char* countdown;
    };
    const std::vector<Case> cases{
        {0, 0, "1:00"},
        {0.4, 0.4 / 60, "1:00"},
        {1, 1.0 / 60, "0:59"},
        {59.2, 59.2 / 60, "0:01"},
        {60, 1, "0:00"},
        // Held full at 0:00 until the turn is processed.
        {75, 1, "0:00"},
        // A turn stamped in the future reads as one just begun.
        {-5, 0, "1:00"},
    };
    for (const auto& c : cases) {
        ReservePillInputs in;
        in.lastTurnTimestamp = Date(1000);
        in.now = Date(1000 + c.elapsed);
        in.reserve = 3;
        in.capacity = 30;
        const auto state = reservePillState(in);
        EXPECT_NEAR(state.progress, c.progress, 1e-12) << c.elapsed;
        EXPECT_EQ(state.countdown, c.countdown) << c.elapsed;
    }
}

TEST(HUDRules, ReservePillMarksNearCapFullAndDisabledReserves) {
    struct Case {
        std::int64_t reserve, capacity;
        bool quickPour;
        const char* text;
        bool nearCap, full, enabled;
    };
    const std::vector<Case> cases{
        {23, 30, false, "23", false, false, true},
        {24, 30, false, "24/30", true, false, true},
        {30, 30, false, "30/30", true, true, true},
        {31, 30, false, "31/30", true, true, true},
        // Capacity 1: 0.8 truncates to 0, so any reserve at all is near the cap.
        {0, 1, false, "0", false, false, false},
        {1, 1, false, "1/1", true, true, true},
        // An empty reserve dims the pill, except in quick pour, which it must still be able to leave.
        {0, 30, false, "0", false, false, false},
        {0, 30, true, "0", false, false, true},
    };
    for (const auto& c : cases) {
        ReservePillInputs in;
        in.reserve = c.reserve;
        in.capacity = c.capacity;
        in.isQuickPourActive = c.quickPour;
        const auto state = reservePillState(in);
        const auto label = std::to_string(c.reserve) + "/" + std::to_string(c.capacity);
        EXPECT_EQ(state.reserveText, c.text) << label;
        EXPECT_EQ(state.isNearCap, c.nearCap) << label;
        EXPECT_EQ(state.isFull, c.full) << label;
        EXPECT_EQ(state.isEnabled, c.enabled) << label;
    }
}

TEST(HUDRules, RateTextRoundsToTenthsAndDropsAWholeNumbersFraction) {
    const std::vector<std::pair<double, const char*>> cases{
        {3.0, "+3/m"}, {2.96, "+3/m"}, {2.46, "+2.5/m"}, {2.45, "+2.5/m"}, {2.44, "+2.4/m"},
        {0, "+0/m"},   {0.04, "+0/m"}, {12.0, "+12/m"},  {0.95, "+1/m"},
    };
    for (const auto& [rate, text] : cases) EXPECT_EQ(reserveRateText(rate), text) << rate;

    // The idle multiplier slows the shown rate and turns it orange.
    ReservePillInputs in;
    in.perMinuteRate = 4;
    in.passiveYieldMultiplier = 0.5;
    EXPECT_EQ(reservePillState(in).rateText, "+2/m");
    EXPECT_TRUE(reservePillState(in).isRateReduced);
    in.passiveYieldMultiplier = 0.99;
    EXPECT_FALSE(reservePillState(in).isRateReduced);
}

TEST(HUDRules, ReservePillAndQuickPourTexts) {
    ReservePillInputs in;
    in.lastTurnTimestamp = Date(1000);
    in.now = Date(1030);
    in.reserve = 5;
    in.capacity = 30;
    in.turnIncome = 3;
    EXPECT_EQ(reservePillState(in).accessibilityLabel, "Reserve HX 5, next tick yield +3 in 0:30");
    EXPECT_EQ(quickPourText(7), "Quick-Pour • Tap tiles (+1 ⬡) · 7 left");
}

PlayerState player(std::string id, bool isAI, std::optional<Date> lastSeen) {
    PlayerState p;
    p.id = id;
    p.displayName = "Name of " + id;
    p.isAI = isAI;
    p.lastSeenAt = lastSeen;
    return p;
}

TEST(HUDRules, OnlinePlayersCountTheLocalPlayerAndHumansSeenLately) {
    GameWorldEngineServices services;
    services.clock = std::make_shared<ManualClock>(Date(1000));
    GameWorldEngine engine(false, 2, std::move(services));
    engine.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Me", .initialLastTurnTimestamp = Date(1000)});
    engine.addPlayer(player("player-a", false, Date(1000 - 180)));  // just inside the window
    engine.addPlayer(player("player-b", false, Date(1000 - 181)));  // just outside
    engine.addPlayer(player("player-c", false, std::nullopt));      // never seen
    engine.addPlayer(player("player-d", false, Date(1200)));        // a clock ahead of ours
    engine.addPlayer(player("ai-1", true, Date(1000)));             // computer faction
    engine.addPlayer(player("raider-horde-1", false, Date(1000)));  // raider horde

    const EngineWorldReads world(engine);
    // Me, a and d.
    EXPECT_EQ(presence::onlinePlayersCount(world, Date(1000), Date::distantPast()), 3);
    // Within 5 seconds of a player pull, presence is measured from the pull: b was then just inside.
    EXPECT_EQ(presence::onlinePlayersCount(world, Date(1003), Date(999)), 4);
    EXPECT_EQ(presence::onlinePlayersCount(world, Date(1005), Date(999)), 2);
}

TEST(HUDRules, DeclareWarMessageNamesAKnownFaction) {
    EXPECT_EQ(declareWarMessage(std::string("Iron Pact")),
              "Iron Pact is currently Neutral (⚖️). Under civilized rules of engagement (TES-42), you must "
              "formally declare war before attacking their territory.");
    EXPECT_EQ(declareWarMessage(std::nullopt), "Under civilized rules of engagement (TES-42), you must formally "
                                               "declare war before attacking neutral territory.");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
