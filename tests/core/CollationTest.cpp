/*
 * Checks the sign of the case-insensitive comparison: zero for texts that differ in case alone,
 * negative or positive by alphabetical order, and non-zero when accents differ, whatever the
 * direction.
 */
#include "Foundation/Collation.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(Collation, IgnoresCaseButNotAccentsOrLetters) {
    EXPECT_EQ(localizedCaseInsensitiveCompare("abc", "ABC"), 0);
    EXPECT_LT(localizedCaseInsensitiveCompare("Alpha", "bravo"), 0);
    EXPECT_GT(localizedCaseInsensitiveCompare("bravo", "Alpha"), 0);
    EXPECT_LT(localizedCaseInsensitiveCompare("Éclair", "ezra"), 0); // accented letters sort with their base
    EXPECT_NE(localizedCaseInsensitiveCompare("resume", "résumé"), 0);
    EXPECT_EQ(localizedCaseInsensitiveCompare("", ""), 0);
}

} // namespace
} // namespace tessavo
