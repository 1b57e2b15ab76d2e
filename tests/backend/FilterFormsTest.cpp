/*
 * Checks the exact text of quoted lists, either-column conditions and percent-encoded queries.
 */
#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"

#include <gtest/gtest.h>

using namespace tessavo;

TEST(FilterFormsTest, ListMembersAreQuotedAsPostgRESTReadsThem) {
    EXPECT_EQ(rest::inFilter({"shard:1:-2", "shard:3:4"}), R"(in.("shard:1:-2","shard:3:4"))");
    // Quotes and backslashes gain a backslash, while commas and brackets need only the surrounding
    // quotes.
    EXPECT_EQ(rest::inFilter({R"(a"b)", R"(c\d)", "e,f)"}), R"x(in.("a\"b","c\\d","e,f)"))x");
}

TEST(FilterFormsTest, OnlyPlainIdentifiersGoIntoLogicTrees) {
    EXPECT_EQ(rest::eitherColumnEquals("faction_a", "faction_b", "player-1A_b:c.d"),
              "(faction_a.eq.player-1A_b:c.d,faction_b.eq.player-1A_b:c.d)");
    // The empty string is refused, and so is a letter outside ASCII.
    for (const char* bad : {"", "a,b", "a)", "(a", "a b", "a\"", "é", "a\nb", "a*"})
        EXPECT_THROW(rest::requireLogicTreeIdentifier(bad), BackendError) << bad;
}

TEST(FilterFormsTest, QueryEncodingLeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(rest::encodeQuery({{"id", "eq.a&b=c+d#e f,(g)"}, {"select", "id,username"}}),
              "id=eq.a%26b%3Dc%2Bd%23e%20f%2C%28g%29&select=id%2Cusername");
}
