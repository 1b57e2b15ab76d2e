/*
 * Checks the translation of pulled server rows into the game's own players, tiles, relations,
 * trade routes, troop loans and tile offers. Each test builds rows by hand, passes them with a
 * context from context() to a translate function, and compares the result. The thread through them
 * is identity: the player is kRemote in the rows and must come out as kLocal. Positions are
 * likewise turned from global ones into ones relative to the context's anchor.
 */
#include "Engine/GameWorldEngine.h"
#include "ViewModels/PulledRowTranslation.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

const std::string kRemote = "player-0a1b2c3d";
const std::string kLocal = GameWorldEngine::localPlayerID;

// The saved colour is left unset and the time is fixed, so results do not depend on the clock.
// Passing another anchor stands for a second device looking at the same rows.
RowTranslationContext context(const LocationCoordinate2D& anchor = HexCoordinate::snapToGlobalGrid({51.5, -0.12})) {
    RowTranslationContext c;
    c.remotePlayerID = kRemote;
    c.anchor = anchor;
    c.localFactionColorHex = "#06B6D4";
    c.now = Date(800000000);
    return c;
}

TEST(PulledRowTranslation, PlayersAreNamedMappedAndHomedAsTheRowsSay) {
    // The last numbers are three resources, then the two halves of the home position: 1, 2, 3 and
    // 4, 5 here. The halfHome row stops after the first half.
    SupabasePlayerRow own(kRemote, "Me", std::nullopt, "Mine", "#FF8800", false, 7, 1, 2, 3, 4, 5);
    SupabasePlayerRow nameless("player-abcdefgh", "", std::nullopt, "");
    SupabasePlayerRow shortID("p-9", "", std::nullopt, "");
    SupabasePlayerRow halfHome("player-11112222", "Half", std::nullopt, "Half", "#123456", false, 3, 0, 0, 0, 4);
    SupabasePlayerRow raider("ai_raider_x", "Horde", std::nullopt, "Horde", "");

    const auto c = context();
    const TranslatedPlayers t = translatePlayers({own, nameless, shortID, halfHome, raider}, c);
    ASSERT_EQ(t.players.size(), 5u);
    EXPECT_EQ(t.players[0].id, kLocal);
    EXPECT_EQ(t.players[0].displayName, "Me");
    EXPECT_EQ(t.players[0].homeBaseCoordinate, HexCoordinate::fromCanonicalGlobal({4, 5}, c.anchor));
    EXPECT_TRUE(t.players[0].hasPlacedBase);
    EXPECT_EQ(t.resources.at(kLocal), ResourceBundle(1, 2, 3));
    // A nameless player is called "Player " plus the first six characters of the ID, so
    // "player-abcdefgh" gives "player". An ID shorter than that, such as "p-9", is used whole.
    EXPECT_EQ(t.players[1].displayName, "Player player");
    EXPECT_EQ(t.players[2].displayName, "Player p-9");
    // Half a position counts as no base, and the home falls back to the origin instead of mixing 4
    // with a default.
    EXPECT_FALSE(t.players[3].hasPlacedBase);
    EXPECT_EQ(t.players[3].homeBaseCoordinate, (HexCoordinate{0, 0}));
    EXPECT_TRUE(t.players[4].isAI);
    // The raider's row has an empty colour, which is filled with the crimson that the colour cases
    // below treat as reserved.
    EXPECT_EQ(t.players[4].factionColorHex, "#E63946");
}

TEST(PulledRowTranslation, ColoursKeepOthersApartFromTheLocalPlayer) {
    struct Case {
        const char* name;
        std::string rowID;
        std::string rowColor;
        std::optional<std::string> saved;
        std::string expected;
    };
    // The local colour is "#06B6D4" throughout. The fourth case writes it in lower case, so the
    // clash must be found regardless of case. A saved colour comes out in upper case, while
    // another player's harmless colour keeps the row's spelling.
    const std::vector<Case> cases{
        {"own row takes the saved colour", kRemote, "#112233", "#ff8800", "#FF8800"},
        {"own row without a saved colour", kRemote, "#112233", std::nullopt, "#112233"},
        {"own reserved crimson falls back", kRemote, "#112233", "#E63946", "#00E5FF"},
        {"another player in the local colour", "player-x", "#06b6d4", std::nullopt, "#E63946"},
        {"the default cyan against the local teal", "player-x", "#00e5ff", std::nullopt, "#E63946"},
        {"another colour stays", "player-x", "#abcdef", std::nullopt, "#abcdef"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto c = context();
        c.savedFactionColorHex = test.saved;
        SupabasePlayerRow row(test.rowID, "Name", std::nullopt, "Name", test.rowColor);
        EXPECT_EQ(translatePlayers({row}, c).players.front().factionColorHex, test.expected);
    }
}

TEST(PulledRowTranslation, TilesTakeTheLocalOwnerAndTheSameWildResourcesOnEveryDevice) {
    // The resource list is empty, so the translation has to produce the resources itself. The
    // owner and the trap's armer are both kRemote, to check that each is mapped.
    SupabaseHexTileRow owned("10:-4", 10, -4, "shard:0:0", kRemote, 5, "Grasslands", std::nullopt, 1, 0, 0, {}, false,
                             0, 0, TileTrapState{TileTrapKind::mine, kRemote, 2, 3}, std::nullopt, std::nullopt);
    const auto here = context();
    const auto there = context(HexCoordinate::snapToGlobalGrid({51.51, -0.14}));
    const HexTile a = localTile(owned, here);
    const HexTile b = localTile(owned, there);
    EXPECT_EQ(a.ownership.ownerID(), kLocal);
    EXPECT_EQ(a.walkProgress, 1.0);
    EXPECT_EQ(a.trap->armedByPlayerID, kLocal);
    EXPECT_EQ(a.coordinate, HexCoordinate::fromCanonicalGlobal({10, -4}, here.anchor));
    // The anchors must give different local coordinates, or the equal resources below would prove
    // nothing. Resources worked out from the local coordinate would differ between devices.
    EXPECT_NE(a.coordinate, b.coordinate);
    EXPECT_FALSE(a.naturalResources.isEmpty());
    EXPECT_EQ(a.naturalResources, b.naturalResources);

    SupabaseHexTileRow wild = owned;
    wild.ownerId.reset();
    // Resources named in the row are used as they are: four stone become the bundle (0, 4, 0).
    wild.naturalResources = {{"Stone", 4}};
    const HexTile w = localTile(wild, here);
    EXPECT_TRUE(w.ownership.isWild());
    EXPECT_EQ(w.walkProgress, 0.0);
    EXPECT_EQ(w.naturalResources, ResourceBundle(0, 4, 0));
}

TEST(PulledRowTranslation, RelationsKeepRecentAndUnacknowledgedChanges) {
    const auto c = context();
    // The player stands first in r1 and second in r2 and r4, so either side must be recognised. r3
    // does not involve the player and belongs only in the pairwise map.
    const std::vector<SupabaseDiplomaticRelationRow> rows{
        {"r1", "shard:0:0", kRemote, "ai-1", "hostile", std::nullopt},
        {"r2", "shard:0:0", "ai-2", kRemote, "pact", std::nullopt},
        {"r3", "shard:0:0", "ai-1", "ai-2", "coalitionAlly", std::nullopt},
        {"r4", "shard:0:0", "ai-3", kRemote, "nonsense", std::nullopt},
    };
    // The recent pact with "ai-1" contradicts r1 and loses to it. "ai-9" has no row, so its recent
    // pact is kept.
    const std::map<std::string, DiplomaticRelation> recent{{"ai-1", DiplomaticRelation::pact},
                                                           {"ai-9", DiplomaticRelation::pact}};
    // An unacknowledged change is stronger than a recent one: hostile towards "ai-2" wins over the
    // pact in r2.
    const std::map<std::string, DiplomaticRelation> unacknowledged{{"ai-2", DiplomaticRelation::hostile}};
    const TranslatedRelations t = translateRelations(rows, c, recent, unacknowledged);
    EXPECT_EQ(t.local, (std::map<std::string, DiplomaticRelation>{{"ai-1", DiplomaticRelation::hostile},
                                                                  {"ai-2", DiplomaticRelation::hostile},
                                                                  {"ai-3", DiplomaticRelation::neutral},
                                                                  {"ai-9", DiplomaticRelation::pact}}));
    EXPECT_EQ(t.pairwise.at(GameWorldEngine::relationPairKey("ai-1", "ai-2")), DiplomaticRelation::coalitionAlly);
    EXPECT_EQ(t.pairwise.at(GameWorldEngine::relationPairKey(kLocal, "ai-1")), DiplomaticRelation::hostile);
    // Four rows give four pairs; the pact kept for "ai-9" appears only in the local map.
    EXPECT_EQ(t.pairwise.size(), 4u);
}

TEST(PulledRowTranslation, RoutesLoansAndOffersOfThePlayer) {
    const auto c = context();
    SupabaseTradeRouteRow incoming;
    incoming.id = "route-in";
    incoming.ownerId = "ai-1";
    incoming.partnerId = kRemote;
    incoming.status = "severed";
    // Copied from the incoming route with another partner, so the player is on neither side and
    // the route must be dropped.
    SupabaseTradeRouteRow foreign = incoming;
    foreign.id = "route-other";
    foreign.partnerId = "ai-2";
    const auto routes = translateTradeRoutes({incoming, foreign}, c);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].ownerFactionId, "ai-1");
    EXPECT_EQ(routes[0].partnerFactionId, kLocal);
    EXPECT_EQ(routes[0].status, TradeRouteStatus::severed);

    SupabaseAlliedTroopLoanRow loan{"loan-1", "shard:0:0", kRemote, "ai-1", 0, 0, 1, 1, 0, 4};
    const auto loans = translateAlliedTroopLoans({loan}, c);
    ASSERT_EQ(loans.size(), 1u);
    EXPECT_EQ(loans[0].loanedHX, 1);
    EXPECT_EQ(loans[0].lenderID, kLocal);

    SupabaseTileTradeOfferRow offer;
    offer.id = "offer-1";
    offer.proposerId = "ai-1";
    offer.recipientId = kRemote;
    // Only one half of the requested position is set, and no creation time is given, which is why
    // the offer is expected to carry the context's time.
    offer.requestedQ = 3;
    SupabaseTileTradeOfferRow foreignOffer = offer;
    foreignOffer.recipientId = "ai-2";
    const auto offers = translateTileTradeOffers({offer, foreignOffer}, c);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].recipientID, kLocal);
    EXPECT_FALSE(offers[0].requestedCoordinate);  // one half of the pair is not a coordinate
    EXPECT_EQ(offers[0].createdAt, c.now);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
