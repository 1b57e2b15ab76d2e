/*
 * Checks how JSON text becomes typed values and back through the keyed helpers and the raw-value
 * enum support. A small record, Sample, has one field for each way of reading a key; the record
 * tests parse text and decode it, which runs Sample's from_json. The other tests call the helpers
 * directly for error paths, large unsigned numbers, writing, payload enums, flat maps and enums.
 * Input that breaks a rule is expected to end in a DecodingError.
 */
#include "Foundation/Keyed.h"
#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"

#include <gtest/gtest.h>

#include <map>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

struct Sample {
    std::int64_t count = 0;
    std::optional<std::string> label;
    bool flag = false;
    double ratio = 0;
};

// The fallbacks true and 0.5 differ from the member initializers false and 0, so a test that sees
// them knows they came from these reads and not from a field left untouched.
void from_json(const Json& j, Sample& s) {
    s.count = keyed::required<std::int64_t>(j, "count");
    s.label = keyed::optional<std::string>(j, "label");
    s.flag = keyed::valueOr<bool>(j, "flag", true);
    s.ratio = keyed::lenientValueOr<double>(j, "ratio", 0.5);
}

} // namespace

// Named, since its traits live outside the file's namespace.
namespace keyed_test {
enum class Colour { red, deepBlue };
} // namespace keyed_test

// A specialization must stand in a namespace that encloses the primary template, so keyed_test is
// closed before it and opened again after it.
template <>
struct EnumTraits<keyed_test::Colour> {
    using Colour = keyed_test::Colour;
    // The second raw text differs from its identifier, which lets the enum test tell the two
    // apart.
    static constexpr std::array<std::pair<Colour, std::string_view>, 2> cases{{
        {Colour::red, "red"},
        {Colour::deepBlue, "deep_blue"},
    }};
};

namespace keyed_test {
TESSAVO_RAW_ENUM_JSON(Colour)
} // namespace keyed_test

namespace TESSAVO_FILE_LOCAL {
using keyed_test::Colour;

Sample decode(std::string_view text) { return keyed::decodeValue<Sample>(keyed::parseJson(text)); }

TEST(KeyedTest, KeyRules) {
    auto s = decode(R"({"count": 3, "label": null, "unknown": [1]})");
    EXPECT_EQ(s.count, 3);
    EXPECT_FALSE(s.label.has_value()) << "null reads as absent";
    EXPECT_TRUE(s.flag) << "missing key takes the default";
    EXPECT_EQ(s.ratio, 0.5);

    // The explicit false has to win over the fallback true, which shows that the fallback is tied
    // to absence and not to a false value.
    s = decode(R"({"count": 4.0, "flag": false, "ratio": "x"})");
    EXPECT_EQ(s.count, 4) << "a whole real reads as an integer";
    EXPECT_FALSE(s.flag);
    EXPECT_EQ(s.ratio, 0.5) << "lenient key swallows a mistyped value";
}

TEST(KeyedTest, StrictTypingFailsTheWholeRecord) {
    const char* failing[] = {
        R"({})",                            // required key missing
        R"({"count": null})",               // required key null
        R"({"count": 2.5})",                // integer from a real with a fraction
        R"({"count": true})",               // integer from a Boolean
        R"({"count": "3"})",                // integer from text
        R"({"count": 1, "flag": 1})",       // Boolean from a number
        R"({"count": 1, "label": 7})",      // optional present but mistyped
        R"({"count": 9223372036854775808})", // out of range for 64-bit signed
        R"([1, 2])",                        // not an object
    };
    for (const char* text : failing) EXPECT_THROW(decode(text), DecodingError) << text;
}

TEST(KeyedTest, ErrorsNameThePath) {
    try {
        // Element 0 decodes, so the failure lies in element 1, and the expected path joins the
        // array index with the key inside it.
        keyed::decodeValue<std::vector<Sample>>(keyed::parseJson(R"([{"count": 1}, {"count": "x"}])"));
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.path(), "[1].count");
    }
    EXPECT_THROW(keyed::parseJson("{not json"), DecodingError);
}

TEST(KeyedTest, UnsignedValuesStayExact) {
    // Larger than the signed 64-bit maximum, 9223372036854775807, so the same stored number must
    // read back exactly as unsigned and be refused as signed.
    const std::uint64_t big = 16810910109777637952ull;
    Json j = Json::object();
    keyed::put(j, "seed", big);
    const auto back = keyed::parseJson(j.dump());
    EXPECT_EQ(keyed::required<std::uint64_t>(back, "seed"), big);
    EXPECT_THROW(keyed::required<std::int64_t>(back, "seed"), DecodingError);
    EXPECT_THROW(keyed::decodeValue<std::uint64_t>(Json(-1)), DecodingError);
}

TEST(KeyedTest, OptionalsAreLeftOutOnWriting) {
    Json j = Json::object();
    keyed::putOptional(j, "a", std::optional<int>{});
    keyed::putOptional(j, "b", std::optional<int>{2});
    keyed::put(j, "c", std::vector<std::string>{"x"});
    // The empty optional leaves no "a" key at all, not even a null.
    EXPECT_EQ(j.dump(), R"({"b":2,"c":["x"]})");
}

TEST(KeyedTest, PayloadEnumsNeedExactlyOneCaseKey) {
    const std::array<std::string_view, 2> names{"wild", "owned"};
    const auto json = keyed::parseJson(R"({"owned": {"playerID": "p"}, "x": 1})");
    auto [name, payload] = keyed::singleCaseKey(json, names);
    EXPECT_EQ(name, "owned");
    EXPECT_EQ((*payload)["playerID"], "p");

    // In turn: no key, no known key, and two known keys. The extra "x" above is tolerated because
    // one known key remains.
    for (const char* text : {R"({})", R"({"x": {}})", R"({"wild": {}, "owned": {}})"}) {
        try {
            keyed::singleCaseKey(keyed::parseJson(text), names);
            FAIL() << text;
        } catch (const DecodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
    EXPECT_EQ(keyed::caseObject("wild").dump(), R"({"wild":{}})");
}

TEST(KeyedTest, FlatMapsAlternateKeysAndValues) {
    // {1, -2} is listed first but encoded second, since std::map iterates in key order and the
    // flat array follows that iteration.
    std::map<HexCoordinate, std::int64_t> map{{{1, -2}, 5}, {{0, 0}, 7}};
    const auto encoded = keyed::encodeFlatMap(map);
    EXPECT_EQ(encoded.dump(), R"([{"q":0,"r":0},7,{"q":1,"r":-2},5])");
    EXPECT_EQ((keyed::decodeFlatMap<std::map<HexCoordinate, std::int64_t>>(encoded)), map);
    // A key without a value after it is refused, and so is an object where the flat array belongs.
    EXPECT_THROW((keyed::decodeFlatMap<std::map<HexCoordinate, std::int64_t>>(keyed::parseJson(R"([{"q":0,"r":0}])"))),
                 DecodingError);
    EXPECT_THROW((keyed::decodeFlatMap<std::map<HexCoordinate, std::int64_t>>(keyed::parseJson(R"({})"))),
                 DecodingError);
}

TEST(KeyedTest, RawEnumsReadStrictly) {
    EXPECT_EQ(rawValue(Colour::deepBlue), "deep_blue");
    EXPECT_EQ(fromRawValue<Colour>("red"), Colour::red);
    EXPECT_EQ(fromRawValue<Colour>("deepBlue"), std::nullopt);
    EXPECT_EQ(allCases<Colour>().size(), 2u);
    Json j = Colour::deepBlue;
    EXPECT_EQ(j, "deep_blue");
    EXPECT_EQ(keyed::decodeValue<Colour>(Json("red")), Colour::red);
    EXPECT_THROW(keyed::decodeValue<Colour>(Json("RED")), DecodingError);
}

} // namespace
} // namespace tessavo
