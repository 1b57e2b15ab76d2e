#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavo::text {

// Drops every character that is not a letter, mark or number from both ends; the middle stays.
std::string trimNonAlphanumerics(std::string_view text);

// Reads a hexadecimal number from the start of the text the way the platform scanner does: leading white
// space is skipped, an optional "0x" or "0X" is accepted, and as many hex digits as follow are read (the rest
// of the text is ignored; overflow saturates). None when no digit is found.
std::optional<std::uint64_t> scanHexPrefix(std::string_view text);

} // namespace tessavo::text
