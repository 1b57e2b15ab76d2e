#pragma once

// A view model over a saved solo world with one human rival next door: the local home base at (0, 0) and an
// own tile at (1, 0) beside the rival's tile at (2, 0) and home at (3, 0); computer factions take part.
// Recordings start empty.

#include "AI/AIRivalEngine.h"
#include "GameViewModelTestSupport.h"

namespace tessavo::testing {

struct RivalWorldHarness : ViewModelHarness {
    static constexpr const char* rivalID = "player-rival";
    static constexpr const char* rivalName = "Rival Realm";
    static constexpr HexCoordinate ownBorder{1, 0};
    static constexpr HexCoordinate rivalBorder{2, 0};
    static constexpr HexCoordinate rivalHome{3, 0};

    explicit RivalWorldHarness(std::shared_ptr<SupabaseGameServiceClient> client = mockClient()) {
        // Computer factions answer tile trades at once, as in the game.
        GameWorldEngineServices services;
        services.clock = clock;
        services.computerFactions = AIRivalEngine::computerFactions();
        engine = std::make_shared<GameWorldEngine>(false, 2, std::move(services));
        saveSoloWorld();
        start(std::move(client));
        auto& world = viewModel->engine();
        world.grantBonusHX(20, GameWorldEngine::localPlayerID);
        PlayerState rival;
        rival.id = rivalID;
        rival.displayName = rivalName;
        rival.factionColorHex = "#112233";
        rival.hxBalance = 10;
        rival.homeBaseCoordinate = rivalHome;
        world.registerPlayer(rival);
        world.assignInitialHomeTile(rivalHome, rivalID, 3);
        own(ownBorder, GameWorldEngine::localPlayerID, 4);
        own(rivalBorder, rivalID, 2);
        clearRecordings();
    }

    void own(const HexCoordinate& at, const std::string& playerID, std::int64_t hx) {
        auto tile = viewModel->engine().tile(at);
        tile.ownership = TileOwnership::owned(playerID);
        tile.hx = hx;
        viewModel->engine().setTile(tile);
    }

    void clearRecordings() {
        sync->calls.clear();
        sync->canonicalEnvelopes.clear();
        feedback->cues.clear();
    }

    GameViewModel& vm() { return *viewModel; }
    DiplomaticRelation relationWithRival() { return vm().engine().diplomaticRelation(rivalID); }
};

} // namespace tessavo::testing
