#pragma once

#include <nlohmann/json.hpp>

namespace tessavo {

// Every keyed form the core writes is insertion-ordered, so its text is the same byte for byte each time, and
// keeps unsigned 64-bit values exactly.
using Json = nlohmann::ordered_json;

// Keyed forms as they are read. Key order means nothing to a reader, and an ordered object finds a key by
// walking all of them, so parsing an object of n keys into one costs n² steps: a single wide object in a saved
// file or a backend answer would stall the program. This form finds keys in logarithmic time.
using ParsedJson = nlohmann::json;

} // namespace tessavo
