#pragma once

// A view model over a solo world with its home at (0, 0), built through the engine's own operations, with
// the combat roll in the test's hand and the recorders emptied after start-up. Every change a test makes to
// the world is followed by a redraw, as every change the game makes is.

#include "Engine/EngineSupport.h"
#include "Services/HexInteractionStateMachine.h"

#include "GameViewModelTestSupport.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessavo::testing {

inline const std::string local = GameWorldEngine::localPlayerID;

struct BoardHarness : ViewModelHarness {
    // 0 wins every attack, 0.999 loses it.
    std::shared_ptr<double> roll = std::make_shared<double>(0.0);

    BoardHarness() {
        saveSoloWorld();
        GameWorldEngineServices services;
        services.clock = clock;
        services.combatRollProvider = [roll = roll] { return *roll; };
        engine = std::make_shared<GameWorldEngine>(false, 2, std::move(services));
        start();
        setReserve(5);
        clearRecords();
    }

    GameViewModel& vm() { return *viewModel; }
    GameWorldEngine& world() { return vm().engine(); }

    void clearRecords() {
        sync->calls.clear();
        feedback->cues.clear();
    }

    void own(const HexCoordinate& at, const std::string& playerID, std::int64_t hx) {
        HexTile tile = world().tile(at);
        tile.ownership = TileOwnership::owned(playerID);
        tile.hx = hx;
        world().setTile(tile);
        vm().bumpStateVersion();
    }
    template <typename Change>
    void editTile(const HexCoordinate& at, Change change) {
        HexTile tile = world().tile(at);
        change(tile);
        world().setTile(tile);
        vm().bumpStateVersion();
    }
    void setReserve(std::int64_t hx) { world().grantBonusHX(hx - world().player(local)->hxBalance, local); }
    std::int64_t reserve() { return world().player(local)->hxBalance; }
    // A rival player holding `at`; its standing with the local player as given.
    void addRival(const std::string& id, const HexCoordinate& at, std::int64_t hx,
                  DiplomaticRelation relation = DiplomaticRelation::hostile) {
        world().registerPlayer(makeSeededPlayer(id, id + " name", "#AA0000", true, 0, at, true, {}));
        own(at, id, hx);
        world().setDiplomaticRelation(relation, local, id);
    }
    HexGesturePhase phase() { return vm().interactionStateMachine().phase(); }
    std::string status() { return vm().statusBanner().value_or("<none>"); }
    std::string error() { return vm().errorBanner().value_or("<none>"); }
};

inline HexGesturePhase commandReady(HexCoordinate at) { return hex_gesture_phase::CommandReady{at}; }
inline HexGesturePhase inspecting(HexCoordinate at) { return hex_gesture_phase::Inspecting{at}; }
inline const HexGesturePhase idle = hex_gesture_phase::Idle{};
inline const HexGesturePhase quickPour = hex_gesture_phase::QuickPour{};

using Cues = std::vector<std::string>;
using Calls = std::vector<std::string>;

} // namespace tessavo::testing

namespace tessavo {

inline void PrintTo(const HexCoordinate& hex, std::ostream* out) { *out << hex.description(); }
inline void PrintTo(const HexGesturePhase& phase, std::ostream* out) {
    *out << "phase " << static_cast<int>(phase.kind());
    if (const auto at = phase.coordinate()) *out << " at " << at->description();
}

} // namespace tessavo
