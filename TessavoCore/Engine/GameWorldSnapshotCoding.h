#pragma once

// Shared between the keyed form of the saved world and its text reader and writer.

#include "Engine/GameWorldSnapshot.h"
#include "Foundation/Keyed.h"

#include <cstddef>
#include <optional>

namespace tessavo {

// The keyed form; without the tiles their key holds an empty array for the text writer to fill.
Json snapshotKeyedForm(const GameWorldSnapshot& snapshot, bool withTiles);

// The "tiles" array as the text reader decoded it while parsing: the map, or the refusal that decoding the
// array as a whole would give.
struct StreamedSnapshotTiles {
    GameWorldSnapshot::TileMap tiles;
    std::optional<DecodingError> error;
};

// Reads the keyed form; when `streamedTiles` is given it stands for the value of the "tiles" key.
void decodeSnapshot(const ParsedJson& j, GameWorldSnapshot& out, StreamedSnapshotTiles* streamedTiles);

} // namespace tessavo
