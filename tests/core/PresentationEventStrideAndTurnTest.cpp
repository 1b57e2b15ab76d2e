/*
 * Covers the events of walks and of turns with the same kind of row: a fresh world, one action
 * returned by setup, and the whole event list compared in order. Walk rows that need a stride
 * under way begin it through the engine in setup, so only the final step, claim or ending is
 * observed. Turn rows shape the map and the vaults first, because a single turn can stream income,
 * wear down besieged tiles and drain others. Filling a vault to its limit of 30 keeps HX income
 * out of the result.
 */
#include "PresentationEventTables.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace test::presentation;

// The last two values of StrideStepRecorded tell whether the tile was claimed and how much HX was
// gained. Starting a walk gains 0, and a step onto a newly explored tile gains 1. That bonus
// doesn't depend on the claim: it is also 1 with auto-claim off and on a tile already owned.
std::vector<Case> strideCases() {
    return {
        {"a walk started on wild land claims it",
         [](TableWorld&) { return GameAction(A::StartStride{"a", east}); },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", true, 0}}; }},
        {"a walk started at home claims nothing",
         [](TableWorld&) { return GameAction(A::StartStride{"a", home}); },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{home, "a", false, 0}}; }},
        {"a step onto new wild land claims it and earns the exploration bonus",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             return GameAction(A::StepStride{"a", east});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", true, 1}}; }},
        {"a step with auto-claim off only explores",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             w.engine.toggleStrideAutoClaim("a", false);
             return GameAction(A::StepStride{"a", east});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", false, 1}}; }},
        {"a step onto an owned tile claims nothing",
         [](TableWorld& w) {
             w.own(east, "a", 2);
             w.engine.startStride("a", home);
             return GameAction(A::StepStride{"a", east});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", false, 1}}; }},
        {"a rival's mine under the step costs more than the step earned",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             // The step earns 1 and the mine takes 2, yet the event shows 0 rather than -1. The
             // claim still goes through, and the mine is reported before the step.
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("b", 2); });
             return GameAction(A::StepStride{"a", east});
         },
         [](TableWorld&) {
             return Events{Ev::MineTriggered{east, "b", "a", 2}, Ev::StrideStepRecorded{east, "a", true, 0}};
         }},
        {"an ally's mine stays quiet",
         [](TableWorld& w) {
             w.addPlayer("c", false);
             w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
             w.engine.startStride("a", home);
             // The gain of 1 below is that of a step without any mine, so the ally's trap neither
             // costs anything nor gives an event.
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("c", 2); });
             return GameAction(A::StepStride{"a", east});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", true, 1}}; }},
        {"walk progress short of a whole tile",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             // 0.99 falls short of a whole tile and gives no event at all, while 1.0 in the next
             // row gives the same event as a direct step.
             return GameAction(A::RecordWalkProgress{"a", east, 0.99});
         },
         [](TableWorld&) { return Events{}; }},
        {"walk progress that completes the tile is a step",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             return GameAction(A::RecordWalkProgress{"a", east, 1.0});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", true, 1}}; }},
        {"the tile underfoot, paid for",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             // Auto-claim has to be off before the step. Otherwise the step itself would claim
             // east and leave nothing to pay for.
             w.engine.toggleStrideAutoClaim("a", false);
             w.engine.stepStride("a", east);
             w.natural = w.engine.tile(east).naturalResources;
             return GameAction(A::ClaimUnderfootTile{"a"});
         },
         [](TableWorld& w) { return Events{Ev::WildTileClaimed{std::nullopt, east, "a", 1, w.natural}}; }},
        {"a foothold on a tile walked through",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             w.engine.toggleStrideAutoClaim("a", false);
             w.engine.stepStride("a", east);
             // Going back home leaves east visited but no longer underfoot, which is what
             // separates this row from the one above.
             w.engine.stepStride("a", home);
             w.natural = w.engine.tile(east).naturalResources;
             return GameAction(A::EstablishFootstepFoothold{"a", east});
         },
         [](TableWorld& w) { return Events{Ev::WildTileClaimed{std::nullopt, east, "a", 1, w.natural}}; }},
        {"ending a walk from home pays the trailhead bonus where the walker stands",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             // This step's own bonus falls within setup, so the 1 in the event comes from the
             // ending alone. It is placed on east, where the walker stands, not on home, where the
             // walk began.
             w.engine.stepStride("a", east);
             return GameAction(A::EndStride{"a"});
         },
         [](TableWorld&) { return Events{Ev::StrideStepRecorded{east, "a", false, 1}}; }},
        {"ending a walk that earned nothing",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             return GameAction(A::EndStride{"a"});
         },
         [](TableWorld&) { return Events{}; }},
        {"toggle",
         [](TableWorld& w) {
             w.engine.startStride("a", home);
             return GameAction(A::ToggleStrideAutoClaim{"a", false});
         },
         [](TableWorld&) { return Events{}; }},
    };
}

std::vector<Case> turnCases() {
    // "b" walls in `pocket`, every tile of which "a" holds, and is at war with "a".
    const auto wallIn = [](TableWorld& w, const std::vector<HexCoordinate>& pocket) {
        w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
        // Pocket tiles that touch each other are skipped; without that check "b" would take over
        // the very tiles it should surround. A neighbour shared by two pocket tiles is set twice
        // with the same values.
        for (const auto& c : pocket)
            for (const auto& n : c.neighbors())
                if (std::find(pocket.begin(), pocket.end(), n) == pocket.end()) w.own(n, "b", 3);
    };
    return {
        {"a quiet turn streams the income",
         [](TableWorld& w) {
             // Makes home the base of "a", which brings in 2 HX here. The vault stands at 20 of
             // 30, so the income fits in full.
             w.engine.assignInitialHomeTile(home, "a", 5);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) { return Events{Ev::YieldStreamed{home, "a", 2, {}}}; }},
        {"the hourly turn is the same turn",
         [](TableWorld& w) {
             w.engine.assignInitialHomeTile(home, "a", 5);
             return GameAction(A::ProcessHourlyTurn{});
         },
         [](TableWorld&) { return Events{Ev::YieldStreamed{home, "a", 2, {}}}; }},
        {"a route's cycle streams the resources each side gained, by player",
         [](TableWorld& w) {
             w.engine.assignInitialHomeTile(home, "a", 5);
             w.engine.relocateHomeBase("b", HexCoordinate{5, 0}, false);
             w.engine.grantResources(ResourceBundle(2, 0, 0), "a");
             w.engine.grantResources(ResourceBundle(0, 1, 0), "b");
             // Each side was granted just what one cycle takes: "a" gives (2, 0, 0) and receives
             // (0, 1, 0), "b" the reverse. The events list what a player received, not what it
             // paid.
             w.engine.openTradeRoute("b", home, HexCoordinate{5, 0}, 1, ResourceBundle(2, 0, 0),
                                     ResourceBundle(0, 1, 0), "a");
             // Full vaults bring the HX part down to 0. The events must still appear, because
             // resources came in.
             w.setReserve("a", 30);
             w.setReserve("b", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) {
             return Events{Ev::YieldStreamed{home, "a", 0, ResourceBundle(0, 1, 0)},
                           Ev::YieldStreamed{HexCoordinate{5, 0}, "b", 0, ResourceBundle(2, 0, 0)}};
         }},
        {"a full vault and no change: nothing",
         [](TableWorld& w) {
             w.setReserve("a", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) { return Events{}; }},
        {"a siege that began this turn",
         [wallIn](TableWorld& w) {
             // Setup doesn't update the siege status, so the siege starts within the turn, and its
             // first attrition of 1 is reported in that same turn.
             wallIn(w, {home});
             w.setReserve("a", 30);
             w.setReserve("b", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) { return Events{Ev::SiegeAttritionTicked{{home}, 1}}; }},
        {"a held siege sorted by q, then r; a besieged tile is not also drained",
         [wallIn](TableWorld& w) {
             const HexCoordinate southWest{-1, 1};
             w.own(southWest, "a", 3);
             // home is passed first but (-1, 1) comes first in the event, so the order there is
             // due to sorting, not to the order of setup.
             wallIn(w, {home, southWest});
             w.own(farEast, "a", 6);
             // b's tier-2 siphon east of home drains the besieged home and farEast.
             w.editTile(east, [](HexTile& t) {
                 t.improvement = RegionalImprovement::siphon;
                 t.structureTier = 2;
             });
             // Puts the siege in place before the turn, so the turn finds it already held instead
             // of starting it.
             w.engine.updateSiegeStatus();
             w.setReserve("a", 30);
             w.setReserve("b", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld& w) {
             // The stack falls from 5 to 3, 1 by the drain and 1 by the siege, although
             // SiphonDrained below names only farEast.
             EXPECT_EQ(w.hx(home), 3); // drained and worn down
             return Events{Ev::SiegeAttritionTicked{{HexCoordinate{-1, 1}, home}, 1},
                           Ev::SiphonDrained{east, farEast, 1}};
         }},
        {"a drain is drawn only from the Siphon next to the tile, not from a higher tier two hexes off",
         [](TableWorld& w) {
             w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
             // (4, 0) lies one hex from the tier-1 siphon at (5, 0) and two from the tier-2 one at
             // farEast. Choosing the source by tier alone would name the wrong tile.
             w.own(HexCoordinate{4, 0}, "a", 5);
             for (const auto& [at, tier] : {std::pair{farEast, 2}, std::pair{HexCoordinate{5, 0}, 1}}) {
                 w.own(at, "b", 3);
                 // tier is a structured binding, which C++17 doesn't allow a lambda to capture by
                 // name, so it is copied into a capture of its own.
                 w.editTile(at, [tier = tier](HexTile& t) {
                     t.improvement = RegionalImprovement::siphon;
                     t.structureTier = tier;
                 });
             }
             w.setReserve("a", 30);
             w.setReserve("b", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) { return Events{Ev::SiphonDrained{HexCoordinate{5, 0}, HexCoordinate{4, 0}, 1}}; }},
        {"a turn reports the quest it completed",
         [](TableWorld& w) {
             w.addPlayer(test::local, false, HexCoordinate{0, 30});
             w.issueQuests();
             // A turn has no acting player, so the discovered hexes go to test::local here and not
             // to "a" as in the action rows.
             w.explored(test::local);
             w.setReserve("a", 30);
             return GameAction(A::ProcessTurn{});
         },
         [](TableWorld&) { return Events{wandererQuest}; }},
    };
}

TEST(PresentationEventDerivation, WalkingSteps) { runTable(strideCases()); }
TEST(PresentationEventDerivation, Turns) { runTable(turnCases()); }

} // namespace
} // namespace tessavo
