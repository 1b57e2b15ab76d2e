#pragma once

// Shared by the fuzzing harnesses. Each harness feeds one kind of outside text to its decoder, which must
// neither crash, hang, leak nor do anything the sanitizers object to, and must keep its own promises: what it
// reads it can write, and what it writes reads back the same, and two readers of the same text agree. A broken
// promise aborts.

#include "Foundation/Keyed.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tessavo::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Whatever a decoder read can be written, and what is written reads back as a value that writes the same
// text. (Not always the value read: rows, for one, write their times in whole seconds.)
template <typename T>
void requireRoundTrip(const T& value, const char* promise) {
    const std::string written = Json(value).dump();
    require(Json(keyed::decodeValue<T>(keyed::parseJson(written))).dump() == written, promise);
}

// The first byte picks one of `count` readers; the rest is the text.
inline std::size_t pick(std::string_view& input, std::size_t count) {
    if (input.empty()) return 0;
    const auto choice = static_cast<unsigned char>(input.front()) % count;
    input.remove_prefix(1);
    return choice;
}

} // namespace tessavo::fuzz
