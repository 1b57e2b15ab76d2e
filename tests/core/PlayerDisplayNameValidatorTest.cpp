/*
 * Pins down how display names are normalized, validated, generated and compared. Normalization
 * comes first in the other paths: validation measures the normalized name and returns it, and the
 * uniqueness check compares normalized, case-folded names. Generated names take their tail from a
 * seed and fill what is lacking with random hex digits, drawn from a source that a test can
 * inject.
 */
#include "Foundation/Random.h"
#include "Models/PlayerDisplayNameValidator.h"

#include <gtest/gtest.h>

#include <regex>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using V = PlayerDisplayNameValidator;

// These must match the validator's messages to the letter, since the tests compare whole strings.
// The limits they name are inclusive: 2 and 20 characters both pass.
const std::string kTooShort = "Enter at least 2 characters.";
const std::string kTooLong = "Keep your display name within 20 characters.";
const std::string kReserved = "'You' is reserved. Pick a unique commander name.";
const std::string kCharacters = "Use only letters, numbers, spaces, '-' or '_'.";
const std::string kNoLetter = "Include at least one letter or number.";

TEST(PlayerDisplayNameValidatorTest, Normalize) {
    struct Case { std::string in, out; };
    // Runs of Unicode white space, including the no-break space and line separators, shrink to one
    // ordinary space and vanish at the ends. Other text such as the accented letter is kept as it
    // is.
    const Case cases[] = {
        {"  Ada \t  Lovelace\n", "Ada Lovelace"},
        {"   ", ""},
        {"", ""},
        {"a\u00A0b", "a b"},
        {"\u2028x\u3000\u0085y\u2029", "x y"},
        {"Red\r\n\vFox", "Red Fox"},
        {"Zo\u00EB", "Zo\u00EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(V::normalize(c.in), c.out) << c.in;
}

TEST(PlayerDisplayNameValidatorTest, ValidateChecksInOrder) {
    struct Case { std::string in; std::optional<std::string> message; };
    const std::string twenty(20, 'a');
    // A row expects the first rule that fails: length, then the reserved word, then allowed
    // characters, then the need for a letter or digit. Length counts clusters after trimming, so
    // twenty letters with spaces around them pass, and so does the long accented row although it
    // has more than 20 scalars.
    const Case cases[] = {
        {"", kTooShort},
        {"   ", kTooShort},
        {"A", kTooShort},
        {" A ", kTooShort},
        {"Al", std::nullopt},
        {twenty, std::nullopt},
        {twenty + "b", kTooLong},
        {"  " + twenty + "  ", std::nullopt},
        {"e\u0301", kTooShort},                        // one cluster of two scalars
        {"Jose\u0301", std::nullopt},            // the combining mark passes as a letter
        {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", std::nullopt},
        {"you", kReserved},
        {" YOU ", kReserved},
        {"yOu", kReserved},
        {"You2", std::nullopt},
        {"Your Majesty", std::nullopt},
        {"!!!!!!!!!!!!!!!!!!!!!!!!!", kTooLong},          // length wins over characters
        {"Ana.Lee", kCharacters},
        {"Ana!", kCharacters},
        {"\U0001F98A\U0001F98A", kCharacters},
        {"Ana_Lee-2", std::nullopt},
        {"Zo\u00EB", std::nullopt},
        {"\u0410\u043D\u043D\u0430", std::nullopt},     // Cyrillic
        {"\u5C71\u7530", std::nullopt},                 // CJK
        {"\u0661\u0662", std::nullopt},                 // Arabic-Indic digits (Nd)
        {"\u00B2\u00B3", kCharacters},                  // superscripts are No, not Nd
        {"---", kNoLetter},
        {"_ _", kNoLetter},
        {"- -", kNoLetter},
    };
    for (const auto& c : cases) {
        const auto result = V::validate(c.in);
        EXPECT_EQ(result.errorMessage(), c.message) << c.in;
        EXPECT_EQ(result.isValid(), !c.message.has_value()) << c.in;
    }
}

TEST(PlayerDisplayNameValidatorTest, ValidResultCarriesNormalizedName) {
    const auto result = V::validate("  Red   Fox ");
    EXPECT_EQ(result, V::ValidationResult::valid("Red Fox"));
    EXPECT_EQ(result.normalizedValue(), "Red Fox");
    EXPECT_EQ(result.errorMessage(), std::nullopt);
    // The same text in a valid and an invalid result must not make them equal.
    EXPECT_NE(V::ValidationResult::valid("x"), V::ValidationResult::invalid("x"));
}

TEST(PlayerDisplayNameValidatorTest, ProvisionalNames) {
    const std::regex randomTail("Explorer [0-9A-F]{6}");
    for (int i = 0; i < 5; ++i) {
        const auto name = V::generateProvisionalName(std::nullopt);
        EXPECT_TRUE(std::regex_match(name, randomTail)) << name;
        // A generated name has to pass the validator itself: "Explorer " plus six characters is
        // 15, within the limit of 20.
        EXPECT_TRUE(V::validate(name).isValid());
    }
    // The seed gives two usable characters, upper-cased to AB, so four random hex digits fill the
    // tail up to six.
    const auto padded = V::generateProvisionalName(std::string("ab"));
    EXPECT_TRUE(std::regex_match(padded, std::regex("Explorer AB[0-9A-F]{4}"))) << padded;

    struct Case { std::string seed, name; };
    // Each seed yields at least six ASCII letters or digits once upper-cased and filtered, and the
    // tail is cut at six. "1-2-3-4-5-6-7" filters to 1234567 and ends as 123456.
    const Case cases[] = {
        {"Stra\u00DFe-7", "Explorer STRASS"},    // full upper-casing before filtering
        {"1-2-3-4-5-6-7", "Explorer 123456"},
        {"\u00E9\u00E9\u0661\u0662abcdefgh", "Explorer ABCDEF"},  // non-ASCII letters and digits dropped
        {"device-5f3a9c21", "Explorer DEVICE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(V::generateProvisionalName(c.seed), c.name) << c.seed;
        // With six characters taken from the seed there is no random padding, so repeated calls
        // agree.
        EXPECT_EQ(V::generateProvisionalName(c.seed), V::generateProvisionalName(c.seed));
    }

    // The random padding comes from the injected source.
    SeededRandomSource a(7), b(7);
    EXPECT_EQ(V::generateProvisionalName(std::nullopt, a), V::generateProvisionalName(std::nullopt, b));
}

TEST(PlayerDisplayNameValidatorTest, Uniqueness) {
    // The doubled space shows that the taken names are normalized too: "RED  FOX" and "  red fox "
    // meet as the same name.
    const std::vector<std::string> taken{"Ada", "RED  FOX"};
    EXPECT_FALSE(V::isUnique("  red fox ", taken));
    EXPECT_TRUE(V::isUnique("  red fox ", {"Ada"}));
    EXPECT_FALSE(V::isUnique("", {}));
    // A blank name counts as not unique even when nothing is taken, so callers can't read false as
    // proof of a clash.
    EXPECT_FALSE(V::isUnique(" \t ", {}));
    EXPECT_TRUE(V::isUnique("Ada", {}));
    EXPECT_TRUE(V::isUnique("Grace", taken));
    EXPECT_FALSE(V::isUnique("STRASSE", {"stra\u00DFe"})) << "full case folding";
}

} // namespace
} // namespace tessavo
