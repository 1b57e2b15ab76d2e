/*
 * Walks a player through small worlds with the engine's stride commands and compares tiles,
 * reserve, session and message log with what each rule promises. Starting a walk fills the
 * player's activeStride, steps extend it and may claim the tile entered or pay for discovering it,
 * and ending it pays a possible bonus and clears it again. Apart from the refusal checks, a step
 * or an end therefore needs a start before it. Where pay is checked, the reserve is read or set
 * just before the command in question, so that earlier earnings stay out of the result.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// These two differ by one on a single axis, so a step between them passes the adjacency rule,
// while {2, 0} from the origin is refused.
const HexCoordinate origin{0, 0};
const HexCoordinate east{1, 0};

// Gives the resource text that the auto-claim message quotes, so the expected message follows
// whatever the world generated for that tile instead of a fixed string.
std::string summaryOf(CommandWorld& w, const HexCoordinate& at) {
    return w.engine.tile(at).naturalResources.summaryText();
}

// ---- Starting a walk -------------------------------------------------------------------------------------

TEST(StartStride, OnAWildTileClaimsItForFree) {
    // The walk begins on a tile nobody owns, so the start itself claims it.
    CommandWorld w;
    // A reserve above zero makes a hidden price visible: it must still be 2 after the claim.
    w.setReserve("a", 2);
    // Taken before the claim, because the player must end up with exactly these resources and
    // nothing else.
    const ResourceBundle natural = w.engine.tile(origin).naturalResources;

    w.engine.startStride("a", origin);

    const HexTile tile = w.engine.tile(origin);
    EXPECT_TRUE(isOwnedBy(tile, "a"));
    EXPECT_EQ(tile.hx, 1);
    EXPECT_EQ(tile.walkProgress, 1.0);
    EXPECT_EQ(w.resourcesOf("a"), natural);
    EXPECT_EQ(w.reserve("a"), 2);
    const PlayerState& a = w.player("a");
    ASSERT_TRUE(a.activeStride.has_value());
    const StrideSession& s = *a.activeStride;
    // The bonus depends on who owned the tile before the walk. Claiming it in the same call does
    // not turn it into a trailhead.
    EXPECT_FALSE(s.hasTrailheadBonus);
    EXPECT_TRUE(s.autoClaimUnderfoot);
    EXPECT_EQ(s.currentTile, origin);
    EXPECT_EQ(s.pathCoordinates, std::vector<HexCoordinate>{origin});
    // The claim made by the start already counts for the walk, so the tally begins at 1 here and
    // at 0 on a rival's tile.
    EXPECT_EQ(s.tilesClaimedDuringStride, 1);
    EXPECT_EQ(s.claimedCoordinates, std::set<HexCoordinate>{origin});
    EXPECT_EQ(s.walkProgressByCoordinate, (std::map<HexCoordinate, double>{{origin, 1.0}}));
    // A tile that is claimed underfoot is not also stored as a footstep visit; that set receives
    // tiles walked on without being taken.
    EXPECT_FALSE(a.footstepVisitedCoordinates.count(origin));
    EXPECT_FALSE(a.discoveredCoordinates.count(origin)); // the origin is never a discovery
    EXPECT_EQ(w.lastMessage(), "🏃 Started Stride Mode at Hex(0, 0). Walk into new tiles to earn +1 HX each. (⚡️ "
                               "Auto-claimed origin hex!)");
}

TEST(StartStride, OnARivalsTileClaimsNothing) {
    CommandWorld w;
    // The rival owner blocks the auto-claim although it is switched on from the start of a walk.
    w.own(origin, "b", 4);
    w.engine.startStride("a", origin);
    const HexTile tile = w.engine.tile(origin);
    EXPECT_TRUE(isOwnedBy(tile, "b"));
    EXPECT_EQ(tile.walkProgress, 1.0);
    const PlayerState& a = w.player("a");
    // Starting on somebody else's tile earns no trailhead bonus, just like starting on a wild one.
    EXPECT_FALSE(a.activeStride->hasTrailheadBonus);
    EXPECT_EQ(a.activeStride->tilesClaimedDuringStride, 0);
    // Nothing was claimed, so the visit is remembered here instead. This is the counterpart of the
    // wild start, where the set stays without the origin.
    EXPECT_TRUE(a.footstepVisitedCoordinates.count(origin));
    EXPECT_EQ(w.lastMessage(), "🏃 Started Stride Mode at Hex(0, 0). Walk into new tiles to earn +1 HX each.");
}

TEST(StartStride, ReplacesAWalkInProgressWithoutEndingIt) {
    CommandWorld w;
    w.own(origin, "a", 3);
    w.engine.startStride("a", origin);
    // This step matters for the second start: because a owns east afterwards, the new walk begins
    // on an owned tile and gets the trailhead flag.
    w.engine.stepStride("a", east); // auto-claimed: east is a's now
    // Read after the step, so the discovery pay for east is already in it and any later change
    // could come only from the restart.
    const auto reserve = w.reserve("a");

    w.engine.startStride("a", east);

    const StrideSession& s = *w.player("a").activeStride;
    EXPECT_EQ(s.originTile, east);
    EXPECT_EQ(s.pathCoordinates, std::vector<HexCoordinate>{east});
    EXPECT_TRUE(s.hasTrailheadBonus);
    // The first walk had discovered east, so a zero here shows that the session was built anew and
    // not carried over.
    EXPECT_EQ(s.newlyDiscoveredTilesCount, 0);
    EXPECT_EQ(w.reserve("a"), reserve); // no completion bonus for the replaced walk
    // rfind with position 0 tests for a prefix: it returns 0 only if the message begins with the
    // finish flag, so no walk may have been reported as completed.
    for (const auto& message : w.messages()) EXPECT_NE(message.rfind("🏁", 0), 0u);
}

// ---- Ending a walk ---------------------------------------------------------------------------------------

TEST(EndStride, TrailheadBonusOnlyForAWalkThatMoved) {
    // Both cases start from the same owned tile and differ only in whether a step is taken, which
    // isolates movement as the condition for the bonus.
    struct Case {
        bool step;
        std::string expected;
    };
    // With one step the message reports +2 HX: 1 for discovering east and 1 for the completion
    // bonus, which is added to the walk's earnings before the text is made.
    for (const Case& c :
         {Case{false, "🏁 Completed Stride! Discovered 0 new tiles, earned +0 HX, claimed 0 tiles."},
          Case{true, "🏁 Completed Stride! Discovered 1 new tiles, earned +2 HX, claimed 1 tiles. (+1 HX Trailhead "
                     "completion bonus awarded!)"}}) {
        CommandWorld w;
        w.own(origin, "a", 3);
        w.engine.startStride("a", origin);
        EXPECT_EQ(w.lastMessage(), "🏃 Started Stride Mode from owned Trailhead at Hex(0, 0). Walk to earn +1 HX per new "
                                   "hex & unlock your +1 HX Trailhead completion bonus!");
        if (c.step) w.engine.stepStride("a", east);
        // Read between the step and the end, so the difference is the completion bonus alone: 1
        // after a move, 0 without one.
        const auto reserve = w.reserve("a");
        w.engine.endStride("a");
        EXPECT_EQ(w.lastMessage(), c.expected);
        EXPECT_EQ(w.reserve("a"), reserve + (c.step ? 1 : 0));
        EXPECT_FALSE(w.player("a").activeStride.has_value());
    }
}

// The completion bonus is doubled only when two conditions meet: the walker is the local player
// and the mastery set on the engine is the explorer's. The cases break one condition at a time,
// and each of those falls back to 1.
TEST(EndStride, TheLocalExplorerEarnsTwo) {
    struct Case {
        bool local;
        std::optional<PlaystyleMasteryState> mastery;
        std::int64_t bonus;
    };
    // The last row keeps the explorer mastery but lets "a" walk. Mastery is set on the engine and
    // not per player, so the engine has to check who is walking before it pays 2.
    const Case cases[] = {
        {true, PlaystyleMasteryState(Playstyle::explorer, 0, 1, 0), 2},
        {true, PlaystyleMasteryState(Playstyle::strategist, 0, 3, 0), 1},
        {true, std::nullopt, 1},
        {false, PlaystyleMasteryState(Playstyle::explorer, 0, 3, 0), 1},
    };
    for (const Case& c : cases) {
        test::EngineHarness w;
        w.soloWorld(origin);
        w.engine.setPlaystyleMastery(c.mastery);
        const std::string walker = c.local ? test::local : "a";
        if (!c.local) {
            w.addPlayer("a", false);
            w.own({1, 1}, "a", 2);
        }
        // Either walker must start on a tile of its own, or there would be no trailhead bonus to
        // measure.
        const HexCoordinate start = c.local ? origin : HexCoordinate{1, 1};
        w.engine.startStride(walker, start);
        // One step to a neighbour is needed because a walk that never moved gets no completion
        // bonus.
        w.engine.stepStride(walker, {start.q, start.r - 1});
        const auto reserve = w.engine.players().at(walker).hxBalance;
        w.engine.endStride(walker);
        EXPECT_EQ(w.engine.players().at(walker).hxBalance, reserve + c.bonus);
        // Only the bonus part of the message is searched for, which keeps the case independent of
        // the counts in the rest of the text.
        EXPECT_NE(w.lastMessage().find("(+" + std::to_string(c.bonus) + " HX Trailhead completion bonus awarded!)"),
                  std::string::npos);
    }
}

// ---- Steps -----------------------------------------------------------------------------------------------

TEST(StepStride, RefusalsAndTheStepInPlace) {
    CommandWorld w;
    // An unknown player is reported as such although no walk exists either, so the player lookup
    // comes before the check for an active stride.
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.stepStride("c", east); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.stepStride("a", east); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.toggleStrideAutoClaim("a", false); });
    expectRefused(w.engine, GameEngineError::noActiveStride(), [&] { w.engine.endStride("a"); });
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.endStride("c"); });
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.startStride("c", origin); });

    w.engine.startStride("a", origin);
    // The distance from the origin is 2, one more than a step may cover.
    expectRefused(w.engine, GameEngineError::strideStepMustBeAdjacent(), [&] { w.engine.stepStride("a", {2, 0}); });

    // Taken after the refused step and right before the accepted one, so the comparison covers the
    // step in place alone.
    const auto before = test::WorldFingerprint::of(w.engine);
    // Stepping onto the current tile has distance 0. It is accepted without an error, but must not
    // lengthen the path, pay or log anything.
    w.engine.stepStride("a", origin);
    test::expectUnchangedButGeneratedTiles(before, w.engine);
}

// Discovery pay follows the count within the walk: 1 HX each, and 2 HX when the count reaches a
// multiple of three. Six new tiles give 1 + 1 + 2 + 1 + 1 + 2 = 8 HX.
TEST(StepStride, DiscoveriesPayOneAndEveryThirdPaysTwo) {
    CommandWorld w;
    w.engine.startStride("a", origin);
    // Without auto-claim the message ends after the discovery text, so it can be compared as a
    // whole.
    w.engine.toggleStrideAutoClaim("a", false);
    const std::int64_t expectedBonus[] = {1, 1, 2, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        // The offset of one skips the starting tile and keeps each target adjacent to the one
        // before it. At i = 2 the walker enters {3, 0}, its third discovery, and gets 2 HX.
        const HexCoordinate at{i + 1, 0};
        const auto reserve = w.reserve("a");
        w.engine.stepStride("a", at);
        EXPECT_EQ(w.reserve("a") - reserve, expectedBonus[i]) << i;
        const std::string biome(shortName(w.engine.tile(at).biome));
        const std::string streak = expectedBonus[i] == 2 ? " (🔥 +1 Stride Streak!)" : "";
        EXPECT_EQ(w.lastMessage(), "🧭 Discovered new tile " + at.description() + " (" + biome + ")! +" +
                                       std::to_string(expectedBonus[i]) + " HX Exploration Bonus!" + streak);
        // A discovery is recorded twice, in the player's set and on the tile itself, and the two
        // must agree.
        EXPECT_TRUE(w.player("a").discoveredCoordinates.count(at));
        EXPECT_TRUE(w.engine.tile(at).discoveredByPlayerIDs.count("a"));
    }
    const StrideSession& s = *w.player("a").activeStride;
    EXPECT_EQ(s.newlyDiscoveredTilesCount, 6);
    EXPECT_EQ(s.hxEarnedDuringStride, 8);
    // The starting tile is part of the path, so six steps give seven entries.
    EXPECT_EQ(s.pathCoordinates.size(), 7u);
    EXPECT_EQ(s.currentTile, (HexCoordinate{6, 0}));
}

TEST(StepStride, AutoClaimDecidesWhetherAWildTileIsTaken) {
    for (const bool autoClaim : {true, false}) {
        CommandWorld w;
        w.engine.startStride("a", origin);
        // The argument is the wanted state and not a flip: passing true while auto-claim is
        // already on keeps it on and still logs the ON message.
        w.engine.toggleStrideAutoClaim("a", autoClaim);
        EXPECT_EQ(w.lastMessage(),
                  autoClaim ? "⚡️ Stride Auto-Claim turned ON: Wild hexes underfoot will be automatically claimed (0 HX)!"
                            : "👣 Stride Auto-Claim turned OFF: Scouting mode enabled.");
        // Marking east as known removes the discovery pay, so the reserve must stay level and the
        // message takes its plain walking form.
        w.player("a").discoveredCoordinates.insert(east); // discovered on an earlier walk: no bonus
        const std::string summary = summaryOf(w, east);
        const auto reserve = w.reserve("a");

        w.engine.stepStride("a", east);

        const HexTile tile = w.engine.tile(east);
        const PlayerState& a = w.player("a");
        EXPECT_EQ(isOwnedBy(tile, "a"), autoClaim);
        EXPECT_EQ(tile.walkProgress, 1.0);
        // The footstep set and the walk's claimed set exclude each other here: with auto-claim on
        // east is in the second, with it off in the first.
        EXPECT_EQ(a.footstepVisitedCoordinates.count(east), autoClaim ? 0u : 1u);
        EXPECT_EQ(a.activeStride->claimedCoordinates.count(east), autoClaim ? 1u : 0u);
        EXPECT_EQ(a.hxBalance, reserve);
        EXPECT_EQ(w.lastMessage(), "🚶 Walked into tile Hex(1, 0)." +
                                       (autoClaim ? " · ⚡️ Auto-Claimed underfoot! (+" + summary + ")" : std::string()));
    }
}

// Auto-claim stays on, yet a tile with an owner keeps both owner and HX. Entering it counts as a
// footstep visit only.
TEST(StepStride, OwnedTilesAreNeverAutoClaimed) {
    CommandWorld w;
    w.own(east, "b", 3);
    w.engine.startStride("a", origin);
    w.engine.stepStride("a", east);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(east), "b"));
    EXPECT_EQ(w.engine.tile(east).hx, 3);
    EXPECT_TRUE(w.player("a").footstepVisitedCoordinates.count(east));
}

TEST(StepStride, AHostileMineTakesReserveHXButNeverBelowZero) {
    CommandWorld w;
    w.engine.startStride("a", origin);
    w.editTile(east, [](HexTile& t) { t.trap = TileTrapState{TileTrapKind::mine, "b", 4, 1}; });
    // Set after the start and below the mine's damage of 4, so the subtraction would go negative
    // without the floor.
    w.setReserve("a", 3);

    w.engine.stepStride("a", east);

    EXPECT_EQ(w.engine.tile(east).trap, std::nullopt);
    EXPECT_EQ(w.reserve("a"), 1); // 3 - 4 floors at 0, then the discovery bonus
    // The event carries the mine's full damage of 4 although the reserve held only 3.
    EXPECT_EQ(w.engine.lastTriggeredMineEvent(), (GameWorldEngine::TriggeredMineEvent{east, "b", "a", 4}));
    const auto messages = w.messages();
    ASSERT_GE(messages.size(), 2u);
    // The log has the newest entry first, so index 1 is older than index 0: the mine goes off
    // before the discovery is paid. In the other order the reserve would be 3 + 1 - 4 = 0 and not
    // 1.
    EXPECT_EQ(messages[1], "💣 a name stepped on a concealed Mine at Hex(1, 0) (-4 Reserve HX)!");
    EXPECT_EQ(messages[0].rfind("🧭 Discovered new tile Hex(1, 0)", 0), 0u);
}

// A mine armed by the walker or by a pact partner does not fire, stays on the tile and takes
// nothing. The reserve goes from 3 to 4 through the discovery pay.
TEST(StepStride, OwnAndAlliedMinesStayQuiet) {
    for (const std::string armedBy : {"a", "c"}) {
        CommandWorld w;
        w.addPlayer("c", false);
        w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "c");
        w.engine.startStride("a", origin);
        w.editTile(east, [&](HexTile& t) { t.trap = TileTrapState{TileTrapKind::mine, armedBy, 4, 1}; });
        w.setReserve("a", 3);
        w.engine.stepStride("a", east);
        EXPECT_TRUE(w.engine.tile(east).trap.has_value()) << armedBy;
        EXPECT_EQ(w.reserve("a"), 4);
        EXPECT_EQ(w.engine.lastTriggeredMineEvent(), std::nullopt);
    }
}

// Events of a step are published before the walker's new shard is subscribed. They are therefore
// counted as filtered out and never reach the shard log, even though the shard is subscribed once
// the step is over.
TEST(StepStride, AStepIntoANewShardIsCountedThenSubscribed) {
    CommandWorld w;
    const HexCoordinate edge{31, 0};
    const HexCoordinate across{32, 0};
    // The test means something only if the two neighbours lie in different shards, so it stops
    // here if they do not.
    ASSERT_NE(edge.shardID(), across.shardID());
    w.engine.startStride("a", edge);
    // Both counters are read after the start, so events from starting the walk do not disturb the
    // expected difference of 2.
    const auto filtered = w.engine.filteredOutOfShardEventsCount();
    const auto logSize = w.engine.shardEventLog().size();
    // The mine adds a second event to the discovery, which shows that the subscription waits until
    // all of the step's events are out.
    w.editTile(across, [](HexTile& t) { t.trap = TileTrapState{TileTrapKind::mine, "b", 1, 1}; });

    w.engine.stepStride("a", across);

    EXPECT_EQ(w.engine.filteredOutOfShardEventsCount(), filtered + 2); // the mine and the discovery
    EXPECT_EQ(w.engine.shardEventLog().size(), logSize);
    EXPECT_TRUE(w.engine.subscribedShards().count(across.shardID()));
}

} // namespace
} // namespace tessavo
