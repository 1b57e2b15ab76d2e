#pragma once

#include "Engine/GameWorldSnapshot.h"

#include <string>
#include <string_view>

namespace tessavo {

// The keyed form as compact JSON text, byte for byte what Json(snapshot).dump() gives, written tile by
// tile so that the whole world is never held as one JSON tree.
std::string encodeSnapshotText(const GameWorldSnapshot& snapshot);

// Reads saved text tile by tile as it is parsed. The result, and every refusal (a DecodingError with the
// same message and path), are those of parsing the whole text into a tree and decoding that.
GameWorldSnapshot decodeSnapshotText(std::string_view text);

} // namespace tessavo
