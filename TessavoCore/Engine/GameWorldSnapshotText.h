#pragma once

#include "Engine/GameWorldSnapshot.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavo {

// The highest turn a world can reach: a turn a minute for eight thousand years. A stored turn outside
// 0...kMaxWorldTurn is refused, and a shared turn beyond it is never taken, so no world saves what it cannot read.
inline constexpr std::int64_t kMaxWorldTurn = std::int64_t{1} << 32;

// The keyed form as compact JSON text, byte for byte what Json(snapshot).dump() gives, written tile by
// tile so that the whole world is never held as one JSON tree.
std::string encodeSnapshotText(const GameWorldSnapshot& snapshot);

// Reads saved text tile by tile as it is parsed. The result, and every refusal (a DecodingError with the
// same message and path), are those of parsing the whole text into a tree and decoding that; text nesting
// deeper than any saved world (keyed::kMaxNestingDepth) is refused as it is met.
GameWorldSnapshot decodeSnapshotText(std::string_view text);

} // namespace tessavo
