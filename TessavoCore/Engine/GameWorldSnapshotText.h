#pragma once

#include "Engine/GameWorldSnapshot.h"

#include <string>

namespace tessavo {

// The keyed form as compact JSON text, byte for byte what Json(snapshot).dump() gives, written tile by
// tile so that the whole world is never held as one JSON tree.
std::string encodeSnapshotText(const GameWorldSnapshot& snapshot);

} // namespace tessavo
