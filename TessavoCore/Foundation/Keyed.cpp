/*
 * Turns parsed JSON values into C++ scalars under strict rules and words every refusal as a
 * DecodingError. Text enters through parseJson, and the templates in the header then call the
 * scalar decoders for each value. Errors raised here mostly carry no path; the callers prefix keys
 * and indexes as the exception unwinds.
 */
#include "Foundation/Keyed.h"

#include "Foundation/JsonNesting.h"

namespace tessavo::keyed {

std::string describeType(const ParsedJson& value) {
    switch (value.type()) {
    case ParsedJson::value_t::null: return "null";
    case ParsedJson::value_t::boolean: return "a Boolean";
    case ParsedJson::value_t::number_integer:
    case ParsedJson::value_t::number_unsigned: return "an integer";
    case ParsedJson::value_t::number_float: return "a real number";
    case ParsedJson::value_t::string: return "a text";
    case ParsedJson::value_t::array: return "an array";
    case ParsedJson::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

// Always throws, which is why the decoders can end on a call to it without returning a value.
void typeMismatch(std::string_view expected, const ParsedJson& found) {
    throw DecodingError("Expected " + std::string(expected) + " but found " + describeType(found) + ".");
}

void requireObject(const ParsedJson& value) {
    if (!value.is_object()) typeMismatch("an object", value);
}

void requireArray(const ParsedJson& value) {
    if (!value.is_array()) typeMismatch("an array", value);
}

// Accepts the full 64-bit range. The tighter kIntegerLimit is applied by decodeValue, so
// AnyInteger can call this directly and clamp later.
std::int64_t decodeInt64(const ParsedJson& value) {
    // is_number_integer is also true for unsigned values, so those are excluded here and
    // range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            typeMismatch("a 64-bit integer", value);
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_float()) {
        // A real reads as an integer only when it is exactly one (1.0, not 2.5).
        const double d = value.get<double>();
        // The upper bound is exclusive because 2^63 is exactly representable as a double but does
        // not fit the result; casting it would be undefined. The finite test keeps out infinities,
        // which equal their own truncation.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
    }
    typeMismatch("an integer", value);
}

std::uint64_t decodeUInt64(const ParsedJson& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // The parser stores non-negative integers as unsigned, so a signed one that passes here comes
    // from a value built in code.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= 0) return static_cast<std::uint64_t>(v);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0)
            return static_cast<std::uint64_t>(d);
    }
    typeMismatch("an unsigned integer", value);
}

double decodeDouble(const ParsedJson& value) {
    // Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
    if (value.is_number()) return value.get<double>();
    typeMismatch("a real number", value);
}

bool decodeBool(const ParsedJson& value) {
    if (value.is_boolean()) return value.get<bool>();
    typeMismatch("a Boolean", value);
}

std::string decodeString(const ParsedJson& value) {
    if (value.is_string()) return value.get<std::string>();
    typeMismatch("a text", value);
}

namespace {

std::string outOfRangeMessage(std::int64_t value, std::int64_t limit) {
    return "Expected an integer from " + std::to_string(-limit) + " to " + std::to_string(limit) + " but found " +
           std::to_string(value) + ".";
}

} // namespace

void outOfRange(std::int64_t value, std::int64_t limit) { throw DecodingError(outOfRangeMessage(value, limit)); }

// Unlike outOfRange, this names the key in the error itself, so a caller should not prefix the
// same key again.
std::int64_t withinIntegerLimit(std::int64_t value, std::string_view key, std::int64_t limit) {
    if (!isWithin(value, limit)) throw DecodingError(outOfRangeMessage(value, limit), std::string(key));
    return value;
}

void from_json(const ParsedJson& j, GridCoordinate& v) {
    const std::int64_t value = decodeInt64(j);
    if (!isWithin(value, kGridCoordinateLimit)) outOfRange(value, kGridCoordinateLimit);
    v.value = value;
}

DecodingError oddFlatMapLength(std::size_t elementCount) {
    return DecodingError("Expected an even number of elements (alternating keys and values) but found " +
                         std::to_string(elementCount) + ".");
}

DecodingError invalidJson(const ParsedJson::exception& e) {
    return DecodingError(std::string("The given data was not valid JSON: ") + e.what());
}

ParsedJson parseJson(std::string_view text) {
    // The depth check must come before parsing, since it needs no tree: 64 nested arrays pass, 65
    // are refused.
    if (!nestsWithin(text)) throw tooDeeplyNested();
    try {
        return ParsedJson::parse(text.begin(), text.end());
    } catch (const ParsedJson::exception& e) {
        // Besides syntax errors the parser refuses numbers too large for a double ("1e999").
        throw invalidJson(e);
    }
}

} // namespace tessavo::keyed
