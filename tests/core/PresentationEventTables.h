#pragma once

// A command table: each row prepares a world, issues one action and names the events it must present.

#include "CommandTestSupport.h"
#include "PresentationEventPrinting.h"

#include "Dispatch/GameActionDispatcher.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

namespace test::presentation {

using Ev = GamePresentationEvent;
using A = GameAction;
using Events = std::vector<GamePresentationEvent>;

inline const HexCoordinate home{0, 0};
inline const HexCoordinate east{1, 0};
inline const HexCoordinate farEast{2, 0};
inline const HexCoordinate southEast{0, 1};

// "a" owns home with 5 HX and holds 20 in reserve; "b" exists without tiles. The scratch fields carry what a
// row's setup learnt (an identifier, a tile's resources) over to its expectation.
struct TableWorld : CommandWorld {
    ResourceBundle natural;
    std::string noted;

    TableWorld() {
        own(home, "a", 5);
        setReserve("a", 20);
    }
    std::int64_t hx(const HexCoordinate& at) { return engine.tile(at).hx; }
    // "b" holds `at` and is at war with "a".
    void enemyAt(const HexCoordinate& at, std::int64_t hx) {
        own(at, "b", hx);
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    }
    void fixedRoll(double roll) {
        engine.setCombatRollProvider([roll] { return roll; });
    }
    void issueQuests() { engine.setActiveQuests(GameWorldEngine::defaultRegionalQuests()); }
    // Five hexes far from everything count as discovered by `id`.
    void explored(const std::string& id) {
        for (std::int64_t q = 0; q < 5; ++q) player(id).discoveredCoordinates.insert(HexCoordinate{q, 30});
    }
    CombatResolution lastCombat() const { return *engine.lastCombatResolution(); }
};

inline Events eventsOf(CommandWorld& w, const GameAction& action) {
    return GameActionDispatcherTestAccess::applyAndDeriveEvents(action, w.engine);
}

struct Case {
    const char* what;
    // Prepares the world and returns the action.
    std::function<GameAction(TableWorld&)> setup;
    // The expected events; a value is read from the world after the command only where the engine decides it.
    std::function<Events(TableWorld&)> expected;
};

inline TileTrapState mineBy(const std::string& armedBy, std::int64_t damage) {
    TileTrapState trap;
    trap.armedByPlayerID = armedBy;
    trap.damageHX = damage;
    return trap;
}

inline const Ev wandererQuest = Ev::QuestCompleted{"quest-exp-1", "Wanderer's Path", 5};

inline void runTable(const std::vector<Case>& table) {
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        TableWorld w;
        try {
            const GameAction action = c.setup(w);
            const Events events = eventsOf(w, action);
            EXPECT_EQ(events, c.expected(w));
        } catch (const GameEngineError& error) {
            ADD_FAILURE() << "refused: " << error.description();
        }
    }
}

} // namespace test::presentation
} // namespace tessavo
