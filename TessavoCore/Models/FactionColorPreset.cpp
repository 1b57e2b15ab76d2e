#include "Models/FactionColorPreset.h"

#include "Foundation/Text.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace tessavo {

namespace {

// Drops every character that is not a letter, mark or number from both ends; the middle stays.
std::string trimNonAlphanumerics(std::string_view text) {
    const auto cps = text::toUTF32(text);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    while (begin < end && !text::isAlphanumeric(cps[begin])) ++begin;
    while (end > begin && !text::isAlphanumeric(cps[end - 1])) --end;
    return text::toUTF8(std::u32string_view(cps).substr(begin, end - begin));
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a hexadecimal number from the start of the text the way the platform scanner does: leading white
// space is skipped, an optional "0x" or "0X" is accepted, and as many hex digits as follow are read (the rest
// of the text is ignored). Fails when no digit is found.
std::optional<std::uint64_t> scanHexPrefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; ++i, ++digits) {
        // Overflow saturates, as the platform scanner does.
        if (value > (UINT64_MAX >> 4)) value = UINT64_MAX;
        else value = (value << 4) | static_cast<std::uint64_t>(hexDigitValue(text[i]));
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// "#" and exactly six hexadecimal digits.
bool isHexColorText(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (hexDigitValue(text[i]) < 0) return false;
    return true;
}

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
    const auto rgb = rgbComponents(hex);
    r = rgb.r;
    g = rgb.g;
    b = rgb.b;
}

const std::vector<FactionColorPreset>& FactionColorPreset::curatedRegionColors() {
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
    const auto digits = text::uppercased(trimNonAlphanumerics(text));
    if (text::graphemeCount(digits) != 6) return std::string(fallbackHex);
    return "#" + digits;
}

FactionColorPreset::RGB FactionColorPreset::rgbComponents(std::string_view from) {
    static constexpr RGB fallback{0.0, 0.9, 1.0};
    const auto digits = trimNonAlphanumerics(from);
    if (text::graphemeCount(digits) != 6) return fallback;
    const auto value = scanHexPrefix(digits);
    if (!value) return fallback;
    return RGB{static_cast<double>((*value >> 16) & 0xFF) / 255.0, static_cast<double>((*value >> 8) & 0xFF) / 255.0,
               static_cast<double>(*value & 0xFF) / 255.0};
}

bool FactionColorPreset::isReservedHostileColor(std::string_view text) {
    const auto normalized = normalizeHex(text);
    for (const auto listed : listedHostileReds)
        if (normalized == listed) return true;
    const auto rgb = rgbComponents(normalized);
    return rgb.r > 0.8 && rgb.g < 0.34 && rgb.b < 0.38;
}

// Besides the hostile reds, a text whose six characters are not all hexadecimal digits ("#GGHH12" passes
// normalizeHex) is no usable colour either: it falls back instead of being stored and shared.
std::string FactionColorPreset::sanitizedPlayerColorHex(const std::optional<std::string>& text) {
    if (!text) return std::string(fallbackHex);
    auto normalized = normalizeHex(*text);
    if (isHexColorText(normalized) && !isReservedHostileColor(normalized)) return normalized;
    return std::string(fallbackHex);
}

std::optional<std::string> FactionColorPreset::resolvedRivalColorHex(const std::optional<std::string>& ownerColorHex,
                                                                     std::string_view localColorHex, bool isHostile) {
    if (isHostile) return std::string(reservedHostileCrimsonHex);
    if (!ownerColorHex) return std::nullopt;
    auto owner = normalizeHex(*ownerColorHex);
    const auto local = normalizeHex(localColorHex);
    if (isReservedHostileColor(owner)) return std::nullopt;
    // A rival never shows in the local player's colour.
    if (owner == local) return std::nullopt;
    return owner;
}

} // namespace tessavo
