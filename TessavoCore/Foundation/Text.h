#pragma once

// Unicode text rules, in one place: grapheme clusters, white-space trimming, full case mapping and folding,
// general categories. Texts are UTF-8; invalid sequences read as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavo::text {

std::u32string toUTF32(std::string_view utf8);
std::string toUTF8(std::u32string_view codePoints);
std::string toUTF8(char32_t codePoint);

// Extended grapheme clusters (what a reader calls characters).
std::size_t graphemeCount(std::string_view utf8);
// The first `count` grapheme clusters (the whole text when it has fewer).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

// White space and line breaks: categories Zs, Zl, Zp, U+0009 to U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t codePoint);
std::string trimWhitespaceAndNewlines(std::string_view utf8);

// Full Unicode case mapping of the root locale ("ß" upper-cases to "SS").
std::string uppercased(std::string_view utf8);
std::string lowercased(std::string_view utf8);
// Default case folding, for case-insensitive comparison.
std::string caseFolded(std::string_view utf8);
bool caseInsensitiveEquals(std::string_view a, std::string_view b);

// General categories.
bool isLetter(char32_t codePoint);       // L*
bool isMark(char32_t codePoint);         // M*
bool isDecimalDigit(char32_t codePoint); // Nd
bool isNumber(char32_t codePoint);       // N*
bool isAlphanumeric(char32_t codePoint); // L*, M*, N*
bool isPunctuation(char32_t codePoint);  // P*
bool isSymbol(char32_t codePoint);       // S*

} // namespace tessavo::text
