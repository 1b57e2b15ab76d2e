/*
 * Builds version-4 UUIDs from two random words and converts UUIDs to and from their 36-character
 * text. Both generate overloads meet in fromRandomWords, and JSON uses the same parse and
 * uuidString as other callers. Bytes are held in text order, first byte first, which both
 * directions rely on.
 */
#include "Foundation/UUID.h"

#include "Foundation/Keyed.h"
#include "Foundation/Random.h"

namespace tessavo {

namespace {

UUID fromRandomWords(std::uint64_t high, std::uint64_t low) {
    UUID uuid;
    for (int i = 0; i < 8; ++i) {
        uuid.bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        uuid.bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Six of the 128 random bits are overwritten here and below: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40); // version 4
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

UUID UUID::generate() { return generate(SystemRandomSource::shared()); }

UUID UUID::generate(RandomSource& random) {
    // Drawn in separate statements because the evaluation order of function arguments is
    // unspecified, and a seeded source must give the same UUID each time.
    const auto high = random.nextUInt64();
    const auto low = random.nextUInt64();
    return fromRandomWords(high, low);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID uuid;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        // Reading i + 1 stays in bounds: every group between hyphens has an even length, so a pair
        // never straddles one, and the last pair starts at 34 of 36.
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        uuid.bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return uuid;
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits per byte put the hyphens after 8, 12, 16 and 20 digits, matching the
        // positions parse demands.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

void to_json(Json& j, const UUID& uuid) { j = uuid.uuidString(); }

void from_json(const ParsedJson& j, UUID& uuid) {
    const auto text = keyed::decodeValue<std::string>(j);
    const auto parsed = UUID::parse(text);
    if (!parsed) throw DecodingError("Attempted to decode UUID from invalid UUID string.");
    // Assigned after the check, so a malformed text leaves the target untouched.
    uuid = *parsed;
}

} // namespace tessavo
