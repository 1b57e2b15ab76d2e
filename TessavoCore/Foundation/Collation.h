#pragma once

#include <string_view>

namespace tessavo {

// Compares two UTF-8 texts the way a reader sorts names: by the collation rules of the user's locale,
// ignoring letter case (accents still count). Negative when a sorts first, 0 when equal, positive otherwise.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

} // namespace tessavo
