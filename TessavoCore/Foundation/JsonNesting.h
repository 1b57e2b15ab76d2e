#pragma once

// No form the game reads nests deeper than kMaxNestingDepth; text from outside that does is refused before it is
// parsed, so that a file or an answer of brackets costs neither a tree nor the time to build one.

#include "Foundation/Keyed.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavo::keyed {

inline constexpr std::size_t kMaxNestingDepth = 64;

// Whether arrays and objects in the text (strings skipped) nest at most `limit` deep; one pass, no tree.
inline bool nestsWithin(std::string_view text, std::size_t limit = kMaxNestingDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The refusal of text that nests too deep.
inline DecodingError tooDeeplyNested(std::size_t limit = kMaxNestingDepth) {
    return DecodingError("The given data nests deeper than " + std::to_string(limit) + " levels.");
}

} // namespace tessavo::keyed
