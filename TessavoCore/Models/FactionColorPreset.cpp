/*
 * Reads colour text into normalized strings and 0 ... 1 components, and decides which colours a
 * player or a rival may show. normalizeHex settles the spelling first; the hostility test and both
 * colour-choosing functions at the end work on its result, so they can compare colours as plain
 * strings. rgbComponents reads its text directly, first through a cheap ASCII path and then
 * through the Unicode-aware one. The curated lists are built on first use and handed out by
 * reference.
 */
#include "Models/FactionColorPreset.h"

#include "Foundation/HexText.h"
#include "Foundation/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <initializer_list>
#include <utility>

namespace tessavo {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "#" and exactly six hexadecimal digits.
bool isHexColorText(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!isHexDigit(text[i])) return false;
    return true;
}

// Compared as whole strings with normalizeHex output, so an entry must keep the "#" and upper-case
// digits or it would never match.
constexpr std::array<std::string_view, 4> listedHostileReds{"#E63946", "#EF4444", "#DC2626", "#FF0000"};

std::vector<FactionColorPreset> makePresets(
    std::initializer_list<std::array<std::string_view, 3>> entries) {
    std::vector<FactionColorPreset> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.emplace_back(std::string(e[0]), std::string(e[1]), e[2]);
    return out;
}

} // namespace

FactionColorPreset::FactionColorPreset(std::string id, std::string name, std::string_view hex)
    : id(std::move(id)), name(std::move(name)), hex(text::uppercased(hex)) {
    // Inside this body `hex` is the parameter, which hides the upper-cased member; the digit
    // readers accept both cases.
    const auto rgb = rgbComponents(hex);
    r = rgb.r;
    g = rgb.g;
    b = rgb.b;
}

const std::vector<FactionColorPreset>& FactionColorPreset::curatedRegionColors() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<FactionColorPreset> presets = makePresets({
        {"cyan", "Electric Cyan", "#00E5FF"},
        {"azure", "Cobalt Azure", "#3B82F6"},
        {"emerald", "Stride Emerald", "#10B981"},
        {"amber", "Sovereign Gold", "#F59E0B"},
        {"violet", "Royal Violet", "#8B5CF6"},
        {"orange", "Solar Amber", "#F97316"},
        {"magenta", "Magenta Pulse", "#EC4899"},
        {"teal", "Mint Teal", "#14B8A6"},
    });
    return presets;
}

const std::vector<FactionColorPreset>& FactionColorPreset::curatedAvatarColorways() {
    static const std::vector<FactionColorPreset> presets = makePresets({
        {"avatar-cyan", "Arctic Cyan", "#00E5FF"},
        {"avatar-gold", "Solar Gold", "#F59E0B"},
        {"avatar-emerald", "Emerald Ranger", "#10B981"},
        {"avatar-cobalt", "Cobalt Vanguard", "#3B82F6"},
        {"avatar-violet", "Violet Nova", "#8B5CF6"},
        {"avatar-magenta", "Neon Magenta", "#EC4899"},
    });
    return presets;
}

std::string FactionColorPreset::normalizeHex(std::string_view text) {
    // " #3b82f6 " is cut to its core and becomes "3B82F6", returned as "#3B82F6"; the shorthand
    // "#FFF" has three characters and gives the fallback.
    const auto digits = text::uppercased(text::trimNonAlphanumerics(text));
    // Counts characters as a reader sees them, not bytes, so the result can be longer than seven
    // bytes when the text is not ASCII.
    if (text::graphemeCount(digits) != 6) return std::string(fallbackHex);
    return "#" + digits;
}

namespace {

// Plain ASCII text whose trimmed core is six hex digits: the same reading as the general one below, without its
// Unicode work (colours are read many times a frame). Anything else takes the general reading.
std::optional<std::uint32_t> plainSixDigitHex(std::string_view text) {
    // Letters outside ASCII count as alphanumeric only in the general reading, so a single such
    // byte hands the whole text over to it.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    const auto isAlnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (!text.empty() && !isAlnum(text.front())) text.remove_prefix(1);
    while (!text.empty() && !isAlnum(text.back())) text.remove_suffix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f') digit = std::uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = std::uint32_t(c - 'A' + 10);
        else return std::nullopt;
        // Each digit pushes the earlier ones up four bits, so "3B82F6" ends as 0x3B82F6; six
        // digits fill 24 bits and cannot overflow.
        value = value << 4 | digit;
    }
    return value;
}

} // namespace

FactionColorPreset::RGB FactionColorPreset::rgbComponents(std::string_view from) {
    // Close to fallbackHex but not equal to it: parsing "#00E5FF" gives a green of 229 / 255,
    // about 0.898, not 0.9.
    static constexpr RGB fallback{0.0, 0.9, 1.0};
    // Red sits in the top byte, blue in the lowest: "#3B82F6" gives 59, 130 and 246 over 255,
    // about 0.231, 0.510 and 0.965.
    if (const auto plain = plainSixDigitHex(from))
        return RGB{static_cast<double>((*plain >> 16) & 0xFF) / 255.0, static_cast<double>((*plain >> 8) & 0xFF) / 255.0,
                   static_cast<double>(*plain & 0xFF) / 255.0};
    const auto digits = text::trimNonAlphanumerics(from);
    if (text::graphemeCount(digits) != 6) return fallback;
    // Six characters that merely begin with hex digits still yield a value here, so a caller that
    // needs a real colour must check the digits itself, as sanitizedPlayerColorHex does.
    const auto value = text::scanHexPrefix(digits);
    if (!value) return fallback;
    return RGB{static_cast<double>((*value >> 16) & 0xFF) / 255.0, static_cast<double>((*value >> 8) & 0xFF) / 255.0,
               static_cast<double>(*value & 0xFF) / 255.0};
}

bool FactionColorPreset::isReservedHostileColor(std::string_view text) {
    const auto normalized = normalizeHex(text);
    for (const auto listed : listedHostileReds)
        if (normalized == listed) return true;
    const auto rgb = rgbComponents(normalized);
    // In bytes: red at least 205, green at most 86, blue at most 96. The curated orange #F97316
    // passes as a player colour by its green of 115, the magenta #EC4899 by its blue of 153.
    return rgb.r > 0.8 && rgb.g < 0.34 && rgb.b < 0.38;
}

// Besides the hostile reds, a text whose six characters are not all hexadecimal digits ("#GGHH12" passes
// normalizeHex) is no usable colour either: it falls back instead of being stored and shared.
std::string FactionColorPreset::sanitizedPlayerColorHex(const std::optional<std::string>& text) {
    if (!text) return std::string(fallbackHex);
    auto normalized = normalizeHex(*text);
    // The digit check comes first because normalizeHex tests length alone; the hostility test then
    // sees only real colours.
    if (isHexColorText(normalized) && !isReservedHostileColor(normalized)) return normalized;
    return std::string(fallbackHex);
}

std::optional<std::string> FactionColorPreset::resolvedRivalColorHex(const std::optional<std::string>& ownerColorHex,
                                                                     std::string_view localColorHex, bool isHostile) {
    // Hostility outranks everything else, including an owner without a colour.
    if (isHostile) return std::string(reservedHostileCrimsonHex);
    if (!ownerColorHex) return std::nullopt;
    auto owner = normalizeHex(*ownerColorHex);
    const auto local = normalizeHex(localColorHex);
    // A faction that is not hostile must not look hostile, so a stored red is dropped in favour of
    // the caller's own fallback.
    if (isReservedHostileColor(owner)) return std::nullopt;
    // A rival never shows in the local player's colour.
    if (owner == local) return std::nullopt;
    return owner;
}

} // namespace tessavo
