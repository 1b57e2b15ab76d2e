#pragma once

#include <nlohmann/json.hpp>

namespace tessavo {

// Every keyed form of the core is insertion-ordered and keeps unsigned 64-bit values exactly.
using Json = nlohmann::ordered_json;

} // namespace tessavo
