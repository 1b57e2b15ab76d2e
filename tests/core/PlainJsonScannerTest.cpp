/*
 * Checks that PlainJsonScanner either reports the same events as the JSON library's SAX reader or
 * declines the text. EventLog is the handler given to both readers and turns events into strings,
 * so two runs compare as plain vectors. Each table row goes through the scanner first. The library
 * reads the text only when the scanner accepted it, and the two logs must then match.
 */
#include "Foundation/PlainJsonScanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Writes every event down, with reals by their bits, so two readers can be compared exactly.
struct EventLog {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    std::vector<std::string> events;

    // Returning true tells a SAX reader to go on. The prefix passed in keeps kinds of number
    // apart: 0 is logged as unsigned and -0 as int, though both are zero.
    bool add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
    bool null() { return add("null"); }
    bool boolean(bool v) { return add(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) { return add("int " + std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) { return add("unsigned " + std::to_string(v)); }
    // Comparing bits separates values that compare equal, such as 0.0 and -0.0. The source text in
    // the second argument stays out of the log.
    bool number_float(number_float_t v, const string_t&) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return add("real " + std::to_string(bits));
    }
    bool string(string_t& v) { return add("text " + v); }
    bool binary(binary_t&) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool key(string_t& k) { return add("key " + k); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    // False ends the library's parse, so sax_parse returns false and the assertion in the test
    // fails.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

TEST(PlainJsonScanner, GivesTheLibrarysEventsOrGivesUp) {
    struct Case {
        std::string text;
        bool scanned; // false: the scanner gives up and leaves the text to the library
    };
    // A false row can still be valid JSON, as the escaped surrogate pair is. Integer limits are
    // probed from both sides: 18446744073709551615 is scanned, one more is given up.
    const std::vector<Case> cases{
        {R"({"a":[1,-2,0,-0,3.25,-0.5e-3,1E+2,18446744073709551615,-9223372036854775808],"b":{}})", true},
        {" \t\r\n[ true , false , null , [ ] , { } , \"\" ] \n", true},
        {R"({"k":"caf\u00e9 \u4e2d \"q\" \\ \/ \b\f\n\r\t \u0000"})", true},
        {"[\"Zo\xC3\xAB \xE2\x9A\xA0\xEF\xB8\x8F \xF0\x9F\xA6\x8A \x7F\"]", true},
        {"[0.1,2.2250738585072014e-308,1.7976931348623157e308,5e-324]", true},
        {R"({"a":1,"a":2})", true},
        {R"(["\ud83e\udd8a"])", false},
        {R"(["\ud83e"])", false},
        {R"(["\x"])", false},
        {"[18446744073709551616]", false},
        {"[-9223372036854775809]", false},
        {"[1e999]", false},
        {"[1e-400]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[-]", false},
        {"[+1]", false},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {"[1 2]", false},
        {"[tru]", false},
        {"[nul", false},
        {"[\"open", false},
        {"[\"\t\"]", false},
        {"[\"\xC0\xAF\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"\xE2\x82\"]", false},
        {"\xEF\xBB\xBF[]", false},
        {"[] []", false},
        {"", false},
        {"{", false},
        {"]", false},
    };
    for (const auto& c : cases) {
        EventLog scanned;
        const bool accepted = PlainJsonScanner(c.text).scan(scanned);
        EXPECT_EQ(accepted, c.scanned) << c.text;
        // A refused text has no result to compare, whatever was logged before the scanner gave up.
        if (!accepted) continue;
        EventLog library;
        ASSERT_TRUE(Json::sax_parse(c.text.begin(), c.text.end(), &library)) << c.text;
        EXPECT_EQ(scanned.events, library.events) << c.text;
    }
}

} // namespace
} // namespace tessavo
