#include "CommandTestSupport.h"

#include "Dispatch/GameActionDispatcher.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavo {

struct GameActionDispatcherTestAccess {
    static std::vector<GamePresentationEvent> applyAndDeriveEvents(const GameAction& action, GameWorldEngine& engine) {
        return GameActionDispatcher::applyAndDeriveEvents(action, engine);
    }
    static std::vector<GamePresentationEvent> newlyCompletedQuestEvents(const std::vector<RegionalQuest>& before,
                                                                        const std::vector<RegionalQuest>& after) {
        return GameActionDispatcher::newlyCompletedQuestEvents(before, after);
    }
};

namespace {

using test::CommandWorld;
using Ev = GamePresentationEvent;
using A = GameAction;
using Events = std::vector<GamePresentationEvent>;

const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexCoordinate southEast{0, 1};

Events eventsOf(CommandWorld& w, const GameAction& action) {
    return GameActionDispatcherTestAccess::applyAndDeriveEvents(action, w.engine);
}

struct Case {
    const char* what;
    // Prepares the world ("a" owns home with 5 HX and holds 20 in reserve) and returns the action.
    std::function<GameAction(CommandWorld&)> setup;
    // The expected events, read from the world after the command where a value is the engine's to decide.
    std::function<Events(CommandWorld&)> expected;
};

TileTrapState mineBy(const std::string& armedBy, std::int64_t damage) {
    TileTrapState trap;
    trap.armedByPlayerID = armedBy;
    trap.damageHX = damage;
    return trap;
}

std::vector<Case> cases() {
    static ResourceBundle natural;
    return {
        {"reinforce", [](CommandWorld&) { return GameAction(A::ReinforceTile{"a", home, 2}); },
         [](CommandWorld&) { return Events{Ev::TileReinforced{home, "a", 5, 7, 2}}; }},
        {"claim names the first adjacent owned tile",
         [](CommandWorld& w) {
             natural = w.engine.tile(east).naturalResources;
             return GameAction(A::ClaimWildTile{"a", std::nullopt, east});
         },
         [](CommandWorld&) { return Events{Ev::WildTileClaimed{home, east, "a", 4, natural}}; }},
        {"claim of the walker's tile has no source",
         [](CommandWorld& w) {
             natural = w.engine.tile(east).naturalResources;
             w.standOn("a", east);
             return GameAction(A::ClaimWildTile{"a", std::nullopt, east});
         },
         [](CommandWorld& w) {
             return Events{Ev::WildTileClaimed{std::nullopt, east, "a", w.engine.tile(east).hx, natural}};
         }},
        {"claim keeps an explicit source",
         [](CommandWorld& w) {
             natural = w.engine.tile(east).naturalResources;
             return GameAction(A::ClaimWildTile{"a", home, east});
         },
         [](CommandWorld&) { return Events{Ev::WildTileClaimed{home, east, "a", 4, natural}}; }},
        {"transfer",
         [](CommandWorld& w) {
             w.own(east, "a", 2);
             return GameAction(A::TransferFriendlyHX{"a", home, east});
         },
         [](CommandWorld& w) {
             const auto after = w.engine.tile(east).hx;
             return Events{Ev::FriendlyHXTransferred{home, east, "a", after - 2, after}};
         }},
        {"war", [](CommandWorld&) { return GameAction(A::DeclareWar{"a", "b"}); },
         [](CommandWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::hostile}}; }},
        {"closing an unknown route changes no relation",
         [](CommandWorld&) { return GameAction(A::CloseTradeRoute{"a", "no-such-route"}); },
         [](CommandWorld&) { return Events{}; }},
        {"gift", [](CommandWorld&) { return GameAction(A::SendHX{"a", "b", 3}); },
         [](CommandWorld&) { return Events{Ev::HxSent{"a", "b", 3}}; }},
        {"toggle", [](CommandWorld& w) {
             w.standOn("a", home);
             return GameAction(A::ToggleStrideAutoClaim{"a", false});
         },
         [](CommandWorld&) { return Events{}; }},
        {"a rival's mine under the step",
         [](CommandWorld& w) {
             w.standOn("a", home);
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("b", 2); });
             return GameAction(A::StepStride{"a", east});
         },
         [](CommandWorld& w) {
             return Events{Ev::MineTriggered{east, "b", "a", 2},
                           Ev::StrideStepRecorded{east, "a", w.engine.tile(east).ownership.ownerID() == "a", 0}};
         }},
        {"an ally's mine stays quiet",
         [](CommandWorld& w) {
             w.addPlayer("c", false);
             w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
             w.standOn("a", home);
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("c", 2); });
             return GameAction(A::StepStride{"a", east});
         },
         [](CommandWorld& w) {
             const auto& balance = w.engine.players().at("a").hxBalance;
             return Events{Ev::StrideStepRecorded{east, "a", w.engine.tile(east).ownership.ownerID() == "a",
                                                  std::max<std::int64_t>(0, balance - 20)}};
         }},
        {"a step onto an owned tile claims nothing",
         [](CommandWorld& w) {
             w.own(east, "a", 2);
             w.standOn("a", home);
             return GameAction(A::StepStride{"a", east});
         },
         [](CommandWorld& w) {
             const auto& balance = w.engine.players().at("a").hxBalance;
             return Events{Ev::StrideStepRecorded{east, "a", false, std::max<std::int64_t>(0, balance - 20)}};
         }},
    };
}

TEST(PresentationEventDerivation, TableOfActions) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        CommandWorld w;
        w.own(home, "a", 5);
        w.setReserve("a", 20);
        const GameAction action = c.setup(w);
        try {
            const Events events = eventsOf(w, action);
            EXPECT_EQ(events, c.expected(w));
        } catch (const GameEngineError& error) {
            ADD_FAILURE() << "refused: " << error.description();
        }
    }
}

TEST(PresentationEventDerivation, OnlyQuestsThatBecameCompletedAreReported) {
    auto quest = [](std::string id, bool completed, std::int64_t reward = 5) {
        RegionalQuest q;
        q.id = id;
        q.title = "T-" + id;
        q.isCompleted = completed;
        q.rewardHX = reward;
        return q;
    };
    const std::vector<RegionalQuest> before{quest("old", true), quest("open", false), quest("dup", false),
                                            quest("dup", true)};
    const std::vector<RegionalQuest> after{quest("new", true, 2), quest("old", true), quest("open", true, 9),
                                           quest("dup", true), quest("idle", false)};
    // "dup" is judged by its first entry before, which was not completed.
    EXPECT_EQ(GameActionDispatcherTestAccess::newlyCompletedQuestEvents(before, after),
              (Events{Ev::QuestCompleted{"new", "T-new", 2}, Ev::QuestCompleted{"open", "T-open", 9},
                      Ev::QuestCompleted{"dup", "T-dup", 5}}));
}

TEST(PresentationEventDerivation, ARefusalPassesTheEnginesErrorAndNoEvents) {
    CommandWorld w;
    w.own(home, "a", 5);
    EXPECT_THROW(GameActionDispatcherTestAccess::applyAndDeriveEvents(A::ReinforceTile{"a", east, 1}, w.engine),
                 GameEngineError);
}

} // namespace
} // namespace tessavo
