// Saved worlds restored into the engine and played on: the turns (computer factions, raiders, sieges,
// siphons, claims), the streaming yields and the capacity clean-up run on whatever a saved world may hold.

#include "FuzzSupport.h"

#include "Engine/GameWorldEngine.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <memory>

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameWorldSnapshot snapshot;
    try {
        snapshot = decodeSnapshotText(fuzz::textOf(data, size));
    } catch (const DecodingError&) {
        return 0;
    }
    auto clock = std::make_shared<ManualClock>(Date(700000000));
    auto random = std::make_shared<SeededRandomSource>(size);
    GameWorldEngine engine(false, 2, GameWorldEngineServices{clock, random, {}});
    engine.restore(std::move(snapshot));
    for (int turn = 0; turn < 2; ++turn) {
        clock->advance(GameWorldEngine::turnDurationSeconds);
        engine.processTurn();
        engine.streamingYieldManager()->tickStreamingYields(90, engine.tiles(), GameWorldEngine::localPlayerID);
    }
    (void)encodeSnapshotText(engine.exportSnapshot(0, 0));
    return 0;
}
