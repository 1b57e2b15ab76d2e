/*
 * Exercises tile bookmarks and faction colours through the engine's public calls, on worlds that
 * EngineHarness sets up. The bookmark tests go from who may mark a tile, through how its name is
 * stored, to the order of the sorted list. Time comes from the harness clock, which moves when a
 * test advances it, so creation and update stamps can be compared exactly. The last test is about
 * setFactionCustomization, where a missing argument and an empty value mean different things.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

std::vector<std::string> namesOf(const std::vector<TileBookmark>& bookmarks) {
    std::vector<std::string> out;
    for (const auto& b : bookmarks) out.push_back(b.name);
    return out;
}

// Owning {0, 0} is not enough: the player was added without a home coordinate, so the call returns
// an empty optional and stores nothing.
TEST(GameWorldEngineBookmarks, NothingIsBookmarkedBeforeTheHomeBase) {
    EngineHarness h;
    h.addPlayer("a", false);
    h.own({0, 0}, "a");
    EXPECT_FALSE(h.engine.setTileBookmark({0, 0}, "Home", TileBookmarkTag::rally, "a").has_value());
    EXPECT_TRUE(h.engine.tileBookmarks().empty());
}

TEST(GameWorldEngineBookmarks, NamesAreTrimmedCutAndDefaulted) {
    EngineHarness h;
    h.soloWorld();
    // Spaces and a newline trim to nothing, so the name is built from the coordinate instead.
    const auto unnamed = h.engine.setTileBookmark({2, -2}, "   \n", TileBookmarkTag::chokepoint, local);
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_EQ(unnamed->name, "Hex (2, -2)");
    EXPECT_EQ(unnamed->createdAt, h.clock->now());
    EXPECT_EQ(unnamed->updatedAt, h.clock->now());
    EXPECT_EQ(h.engine.bookmark({2, -2}), unnamed);

    // Trimming comes before cutting: 40 characters remain between the spaces, and the first 32 of
    // them are x, so "abcd" is lost.
    const std::string forty = "  " + std::string(36, 'x') + "abcd  ";
    const auto cut = h.engine.setTileBookmark({1, 0}, forty, TileBookmarkTag::farm, local);
    EXPECT_EQ(cut->name, std::string(32, 'x'));
    const auto emoji = h.engine.setTileBookmark({0, 1}, std::string(40, 'e') + "🏴‍☠️", TileBookmarkTag::farm, local);
    EXPECT_EQ(emoji->name, std::string(32, 'e'));

    // Marking a tile again edits its bookmark: id and createdAt stay, while tag, name and
    // updatedAt are written anew. Without the advance the two stamps would be equal and prove
    // nothing.
    h.clock->advance(10);
    const auto renamed = h.engine.setTileBookmark({2, -2}, " ", TileBookmarkTag::rally, local);
    EXPECT_EQ(renamed->id, unnamed->id);
    EXPECT_EQ(renamed->name, "Hex (2, -2)");
    EXPECT_EQ(renamed->tag, TileBookmarkTag::rally);
    EXPECT_EQ(renamed->createdAt, unnamed->createdAt);
    EXPECT_EQ(renamed->updatedAt, h.clock->now());
}

TEST(GameWorldEngineBookmarks, WhoMayBookmarkWhat) {
    EngineHarness h;
    h.soloWorld({0, 0});
    h.addPlayer("human", false, {40, 0});
    h.own({40, 0}, "human");
    h.addPlayer("bot", true, {-40, 0});
    h.own({-40, 0}, "bot");
    h.engine.setAIFaction(AIFaction("faction", "Faction", AIArchetype::pragmaticMerchant, "#123456", {0, -40}));
    h.own({0, -40}, "faction");

    EXPECT_TRUE(h.engine.canBookmarkTile({40, 0}, local));    // another human's tile, from anywhere
    EXPECT_FALSE(h.engine.canBookmarkTile({-40, 0}, local));  // a computer player's
    EXPECT_FALSE(h.engine.canBookmarkTile({0, -40}, local));  // a computer faction's
    EXPECT_FALSE(h.engine.canBookmarkTile({20, 20}, local));  // wild, never seen
    h.player(local).discoveredCoordinates.insert(HexCoordinate{20, 20});
    EXPECT_TRUE(h.engine.canBookmarkTile({20, 20}, local));
    // Having walked on a tile outweighs the refusal for a computer player's land, which was still
    // in force a few lines up.
    h.player(local).footstepVisitedCoordinates.insert(HexCoordinate{-40, 0});
    EXPECT_TRUE(h.engine.canBookmarkTile({-40, 0}, local));

    // With discoveries cleared, {2, 0} passes on the home's vision alone, and {3, 0} is one step
    // too far.
    h.player(local).discoveredCoordinates.clear();
    EXPECT_TRUE(h.engine.canBookmarkTile({2, 0}, local));  // within vision of the home
    EXPECT_FALSE(h.engine.canBookmarkTile({3, 0}, local));
    EXPECT_TRUE(h.engine.canBookmarkTile({0, 0}, local));
}

TEST(GameWorldEngineBookmarks, LatestFirstThenNamesIgnoringCase) {
    EngineHarness h;
    h.soloWorld();
    h.engine.setTileBookmark({1, 0}, "bravo", TileBookmarkTag::farm, local);
    h.engine.setTileBookmark({0, 1}, "Alpha", TileBookmarkTag::farm, local);
    h.engine.setTileBookmark({-1, 0}, "charlie", TileBookmarkTag::farm, local);
    // The first three share one timestamp, so names decide among them; "zulu" leads because it is
    // newer.
    h.clock->advance(5);
    h.engine.setTileBookmark({0, -1}, "zulu", TileBookmarkTag::farm, local);
    EXPECT_EQ(namesOf(h.engine.sortedTileBookmarks()),
              (std::vector<std::string>{"zulu", "Alpha", "bravo", "charlie"}));

    h.engine.removeTileBookmark({0, -1});
    // No bookmark exists at {7, 7}, so this removal changes nothing and three of the four remain.
    h.engine.removeTileBookmark({7, 7});
    EXPECT_EQ(h.engine.tileBookmarks().size(), 3u);
    EXPECT_FALSE(h.engine.isBookmarked({0, -1}));
}

TEST(GameWorldEngineBookmarks, ColoursAreNormalisedAndHostileRedsRefused) {
    EngineHarness h;
    h.soloWorld();
    h.player(local).avatarColorHex = "#111111";
    // The nullopt leaves the avatar colour alone, while the faction colour gains its # and
    // capitals.
    h.engine.setFactionCustomization(local, std::string("a1b2c3"), std::nullopt);
    EXPECT_EQ(h.engine.players().at(local).factionColorHex, "#A1B2C3");
    EXPECT_EQ(h.engine.players().at(local).avatarColorHex, std::optional<std::string>("#111111"));

    h.engine.setFactionCustomization(local, std::string("#e63946"), std::optional<std::string>(std::string("abcd")));
    EXPECT_EQ(h.engine.players().at(local).factionColorHex, "#00E5FF");
    EXPECT_EQ(h.engine.players().at(local).avatarColorHex, std::optional<std::string>("#00E5FF"));

    // An outer optional holding an empty inner one clears the avatar colour; a plain nullopt would
    // have kept it.
    h.engine.setFactionCustomization(local, std::nullopt, std::make_optional(std::optional<std::string>()));
    EXPECT_EQ(h.engine.players().at(local).factionColorHex, "#00E5FF");
    EXPECT_FALSE(h.engine.players().at(local).avatarColorHex.has_value());

    h.engine.setFactionCustomization("ghost", std::string("#123456"), std::nullopt);
    EXPECT_EQ(h.engine.players().count("ghost"), 0u);
}

} // namespace
} // namespace tessavo
