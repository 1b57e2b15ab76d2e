/*
 * Checks the diplomacy dashboard from its plain rules up to its presenter. The first tests call
 * the functions in the diplomacy namespace directly: which factions are listed, how names sort,
 * and how an id leads to an archetype. The later ones change the engine through the Dashboard
 * helpers and then ask the presenter for an overview, card or drawer, which is computed on request
 * and so has to be asked for again after a change. Drawer choices live in the presenter's state
 * instead, and tests hold that by reference to watch it change from press to press.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DiplomacyDashboardSupport.h"
#include "Foundation/Random.h"
#include "ViewModels/EngineWorldReads.h"
#include "Views/Hub/DiplomacyRules.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using testing::RivalWorldHarness;
using testing::ViewModelHarness;
using namespace testing::dashboard;

// Keeps order and duplicates, so comparing against a literal list checks the sorting and the
// absence of repeated factions as well as the membership.
std::vector<std::string> namesOf(const std::vector<PlayerState>& players) {
    std::vector<std::string> names;
    for (const auto& player : players) names.push_back(player.displayName);
    return names;
}

// ---- Faction list ------------------------------------------------------------------------------------------

TEST(DiplomacyFactionList, WithNothingMetEveryOtherPlayerIsListedByName) {
    // With no discovered tile, relation or route to go by, the list falls back to the registered
    // players other than the local one, instead of staying empty.
    ViewModelHarness h;
    h.saveSoloWorld();
    auto& vm = h.start();
    auto& engine = vm.engine();
    // The registration order is also the alphabetical order when case is ignored, so neither of
    // them could produce the expected Beta, Zed, alpha by accident.
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
             {"faction-1", "alpha"}, {"faction-2", "Beta"}, {"faction-3", "Zed"}})
        engine.registerPlayer(makePlayer(id, name));
    // The player is copied out of the engine, so clearing the coordinates has no effect there
    // until registerPlayer writes the copy back under the same id.
    PlayerState local = *engine.player(localID);
    local.discoveredCoordinates.clear();
    engine.registerPlayer(local);

    // Upper-case initials first; the local player never.
    EXPECT_EQ(namesOf(diplomacy::discoveredFactions(EngineWorldReads(engine), local)),
              (std::vector<std::string>{"Beta", "Zed", "alpha"}));

    // Only the local player known: the empty state.
    ViewModelHarness alone;
    // A second harness is needed because the first engine already holds three factions.
    alone.saveSoloWorld();
    auto& lonely = alone.start();
    EXPECT_TRUE(diplomacy::discoveredFactions(EngineWorldReads(lonely.engine()), lonely.localPlayer()).empty());
}

// Each expected faction gets in by one route of its own: Owner by a discovered tile, Partner by
// being the partner of a trade route, Related by a relation, and the rival by its discovered
// border tile. That way a source that stops being read costs exactly one name in the comparison.
TEST(DiplomacyFactionList, GathersOwnersOfDiscoveredTilesRelationsAndRoutePartnersWithARecord) {
    Dashboard d;
    auto& engine = d.engine();
    engine.registerPlayer(makePlayer("faction-far", "Far Away"));
    engine.registerPlayer(makePlayer("faction-partner", "Partner"));
    engine.registerPlayer(makePlayer("faction-related", "Related"));
    engine.registerPlayer(makePlayer("faction-owner", "Owner"));
    engine.setDiplomaticRelation(DiplomaticRelation::pact, localID, "faction-related");
    // A relation alone is not enough. The id has no player behind it, hence no name to show, and
    // the expected list leaves it out.
    engine.setDiplomaticRelation(DiplomaticRelation::pact, localID, "faction-ghost");  // no record
    TradeRoute route;
    route.id = "route-1";
    route.ownerFactionId = "faction-far";
    route.partnerFactionId = "faction-partner";
    // Same owner, but now the partner is the local player. This must add neither the local player
    // nor the owner "faction-far" to the list.
    TradeRoute toLocal = route;
    toLocal.id = "route-2";
    toLocal.partnerFactionId = localID;
    engine.setTradeRoutes({route, toLocal});

    // A discovered tile of another faction counts; a discovered tile far away owned by nobody known does not.
    const HexCoordinate ownerTile{0, 2};
    // Tiles follow the same copy, change and write back pattern as players. Without setTile the
    // engine would still hold the tile with its former owner.
    auto tile = engine.tile(ownerTile);
    tile.ownership = TileOwnership::owned("faction-owner");
    engine.setTile(tile);
    d.setLocal([&](PlayerState& local) {
        local.discoveredCoordinates = {HexCoordinate{0, 0}, HexCoordinate{1, 0}, RivalWorldHarness::rivalBorder,
                                       ownerTile, HexCoordinate{-1, 0}};
    });

    // "Far Away" owns a route but is no one's partner, and no discovered tile is theirs.
    EXPECT_EQ(namesOf(d.presenter.discoveredFactions()),
              (std::vector<std::string>{"Owner", "Partner", "Related", RivalWorldHarness::rivalName}));
}

// displayNameOrder is a strict "comes before": equal names give false, and so do the composed and
// decomposed forms of the same name, in both directions. A comparator handed to std::sort has to
// behave like this, because answering true both ways breaks its ordering contract.
TEST(DiplomacyFactionList, NamesSortByTheirComposedCodePoints) {
    struct Case {
        std::string a, b;
        bool aFirst;
    };
    // Worked through: "Z" is U+005A and "a" is U+0061, so Zed precedes ant although a dictionary
    // would say otherwise. In UTF-16 the emoji starts with the surrogate U+D83D, which is below
    // U+FF21, so comparing code units would reverse that pair.
    const std::vector<Case> cases{
        {"Zed", "ant", true},
        {"ant", "Zed", false},
        {"Beta", "alpha", true},
        // "E" + combining acute composes to U+00C9, which comes after every ASCII letter.
        {"Zulu", "E\u0301cho", true},
        {"\u00C9cho", "E\u0301cho", false},
        {"E\u0301cho", "\u00C9cho", false},
        // By code point U+FF21 comes before U+1F600 (a UTF-16 comparison would put the emoji first).
        {"\uFF21", "\U0001F600", true},
        {"same", "same", false},
    };
    for (const auto& c : cases) EXPECT_EQ(diplomacy::displayNameOrder(c.a, c.b), c.aFirst) << c.a << " | " << c.b;
}

// ---- Archetype ---------------------------------------------------------------------------------------------

TEST(DiplomacyArchetype, WordsInTheIdDecideBeforeTheHash) {
    // The words are looked for anywhere in the id. The two raider ids expect the same archetype
    // whether hyphens or underscores surround the word, so separators play no part in the match.
    const std::vector<std::pair<std::string, AIArchetype>> cases{
        {"faction-bodyguards", AIArchetype::defensiveHermit},   // "guard" inside a longer word
        {"trade-crimson", AIArchetype::pragmaticMerchant},      // merchant words win
        {"raider-horde-7", AIArchetype::ambitiousConqueror},
        {"ai_raider_3", AIArchetype::ambitiousConqueror},
        {"Iron-CITADEL", AIArchetype::defensiveHermit},         // case is ignored
        {"The-Barony", AIArchetype::pragmaticMerchant},
        {"conquerors-of-nowhere", AIArchetype::ambitiousConqueror},
    };
    for (const auto& [id, archetype] : cases) EXPECT_EQ(diplomacy::archetypeFor(id), archetype) << id;
}

// The result is an index from 0 to 3, so the sign has to go before the remainder is taken: in C++
// -6 % 4 is -2, while the magnitude 6 gives the expected 2. Negating INT64_MIN as a signed value
// is undefined behaviour, which is why it has a case of its own. Its neighbour INT64_MIN + 1 has
// the magnitude 2^63 - 1, and that leaves 3.
TEST(DiplomacyArchetype, TheHashPicksByItsMagnitudeEvenForTheSmallestValue) {
    // |h| mod 4 wherever |h| exists as a signed value; the smallest value's magnitude 2^63 gives 0 instead of
    // overflowing.
    const std::vector<std::pair<std::int64_t, std::size_t>> cases{
        {0, 0}, {1, 1}, {7, 3}, {-1, 1}, {-2, 2}, {-3, 3}, {-6, 2}, {INT64_MAX, 3},
        {INT64_MIN + 1, 3}, {INT64_MIN, 0},
    };
    for (const auto& [hash, index] : cases) EXPECT_EQ(diplomacy::archetypeIndex(hash), index) << hash;
    // The same id keeps its archetype from one run to the next.
    EXPECT_EQ(diplomacy::factionIDHash("nomad-league"), diplomacy::factionIDHash("nomad-league"));
    // The unsigned constant is larger than INT64_MAX, so the cast turns it into the negative
    // number with the same 64 bits. Hashes can therefore be negative, and archetypeIndex has to
    // cope with them.
    EXPECT_EQ(diplomacy::factionIDHash(""), static_cast<std::int64_t>(14695981039346656037ull));
}

// ---- Starting values, overview -------------------------------------------------------------------------------

TEST(DiplomacyDashboard, StartsWithItsInitialValues) {
    // A bare presenter rather than a Dashboard: setDiplomacy has not been called, so these values
    // come from the state itself and must be readable before a world is attached.
    Presenter presenter;
    const auto& s = presenter.state();
    EXPECT_EQ(s.selectedFactionForSwap, std::nullopt);
    EXPECT_EQ(s.swapOfferedResource, ResourceType::wood);
    EXPECT_EQ(s.swapOfferedCount, 2);
    EXPECT_EQ(s.swapRequestedCount, 1);
    EXPECT_EQ(s.selectedFactionForRouteBuilder, std::nullopt);
    EXPECT_EQ(s.routeOfferedResource, ResourceType::wood);
    EXPECT_EQ(s.routeOfferedCount, 2);
    EXPECT_EQ(s.routeRequestedCount, 1);
    EXPECT_EQ(s.selectedFactionForTileTrade, std::nullopt);
    EXPECT_EQ(s.offeredBorderTile, std::nullopt);
    EXPECT_EQ(s.requestedBorderTile, std::nullopt);
    EXPECT_EQ(s.factionToDeclareWar, std::nullopt);
    EXPECT_FALSE(s.isShowingWarAlert);
    EXPECT_EQ(s.actionFeedbackMessage, std::nullopt);
}

TEST(DiplomacyDashboard, TheOverviewCountsAlliesWarsAndEveryRoute) {
    Dashboard d;
    // The rival counts as a neighbour before a relation has been set by the test, and the text
    // keeps its plural form for one.
    auto o = d.presenter.overview();
    EXPECT_EQ(o.neighborsText, "1 Neighbors");
    EXPECT_EQ(o.tickText, "Tick " + std::to_string(d.engine().currentTurn()));
    EXPECT_EQ(o.playerName, d.vm().localPlayer().displayName);

    // After these lines the engine has one faction for each of pact, trade partner and coalition
    // ally, and two hostile ones. With the rival that makes 1 + 4 = 5 neighbours. The allies
    // figure counts just the coalition ally, although a faction card labels all three friendly
    // relations "ALLY".
    d.relateRival(DiplomaticRelation::pact);
    d.addFaction("faction-trade", "Traders", DiplomaticRelation::tradePartner);
    d.addFaction("faction-ally", "Allies", DiplomaticRelation::coalitionAlly);
    d.addFaction("faction-war", "Foes", DiplomaticRelation::hostile);
    d.addFaction("faction-war-2", "Foes Two", DiplomaticRelation::hostile);
    TradeRoute between;  // between two other factions: counted all the same
    between.id = "route-x";
    between.ownerFactionId = "faction-trade";
    between.partnerFactionId = "faction-ally";
    d.engine().setTradeRoutes({between});
    // The earlier overview is a value taken before the changes, so it has to be fetched again.
    o = d.presenter.overview();
    EXPECT_EQ(o.neighborsText, "5 Neighbors");
    EXPECT_EQ(o.allies, 1);
    EXPECT_EQ(o.atWar, 2);
    EXPECT_EQ(o.tradeRoutes, 1);
}

// The pairs -25 and -24, and 39 and 40, each straddle the edge between two tiers, so moving either
// limit by one fails a case. Between 3 and 39 another tier begins, but where exactly is not pinned
// down here.
TEST(DiplomacyDashboard, TrustIsTheTierEmojiFollowedByTheKarma) {
    Dashboard d;
    const std::vector<std::tuple<std::int64_t, std::string, std::string>> cases{
        {-25, "⚠️-25", "#E63946"}, {-24, "👁️-24", "#FFB703"}, {3, "⚖️3", "#94A3B8"},
        {39, "🕊️39", "#2EC4B6"},  {40, "🛡️40", "#00E5FF"},
    };
    for (const auto& [karma, value, color] : cases) {
        // The init-capture makes an ordinary variable out of the structured binding, which a
        // lambda cannot capture by its plain name before C++20.
        d.setLocal([karma = karma](PlayerState& local) { local.diplomacyKarma = karma; });
        const auto o = d.presenter.overview();
        EXPECT_EQ(o.trustValue, value);
        EXPECT_EQ(o.trustColorHex, color);
    }
}

// ---- Faction cards ---------------------------------------------------------------------------------------------

TEST(DiplomacyFactionCard, ShowsTheRelationItsBorderDefenceAndButtons) {
    // One row per relation. The avatar doubles as the emoji of the badge, and an empty defense
    // means that the card has no such line at all, not a blank one.
    struct Case {
        DiplomaticRelation relation;
        std::string avatar, pill, pillTint, border;
        double borderOpacity;
        std::optional<std::string> defense;
        Titles firstRow, secondRow;
    };
    // These are the second-row titles while no drawer is open and no route with the faction
    // exists. An open drawer turns its own button into "Close", and an existing route turns "Trade
    // Route" into "Edit Route".
    const Titles drawers{"Send HX", "Trade Route", "Trade Tile"};
    const std::string defense = " base Ally DEF (+Trust) on adjacent tiles";
    // The three friendly relations share avatar, pill text and buttons. They differ in the bonus,
    // which rises from +1 for a pact over +2 for a trade partner to +3 for a coalition ally, and
    // the last one also has its own tints. At war both button rows are empty, so the card offers
    // no action.
    const std::vector<Case> cases{
        {DiplomaticRelation::neutral, "⚖️", "NEUTRAL", "sovereignGold", "subtleBorder", 1, std::nullopt,
         {"Declare War ⚔️", "Make Ally 🛡️"}, drawers},
        {DiplomaticRelation::hostile, "⚔️", "AT WAR", "hostileCrimson", "hostileCrimson", 0.45, std::nullopt, {}, {}},
        {DiplomaticRelation::pact, "🛡️", "ALLY", "diplomaticTeal", "diplomaticTeal", 0.45,
         "🛡️ Shared Border Defense: +1" + defense, {"Declare War ⚔️", "End Alliance"}, drawers},
        {DiplomaticRelation::tradePartner, "🛡️", "ALLY", "diplomaticTeal", "diplomaticTeal", 0.45,
         "🛡️ Shared Border Defense: +2" + defense, {"Declare War ⚔️", "End Alliance"}, drawers},
        {DiplomaticRelation::coalitionAlly, "🛡️", "ALLY", "electricCyanText", "electricCyan", 0.45,
         "🛡️ Shared Border Defense: +3" + defense, {"Declare War ⚔️", "End Alliance"}, drawers},
    };
    // One world serves all the cases, since relateRival overwrites the previous relation and the
    // card is built again on each pass.
    Dashboard d;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.relation)));
        d.relateRival(c.relation);
        const auto card = d.card(rivalID);
        EXPECT_EQ(card.avatarEmoji, c.avatar);
        EXPECT_EQ(card.badge.text, c.pill);
        EXPECT_EQ(card.badge.emoji, c.avatar);
        EXPECT_EQ(card.badge.tint, c.pillTint);
        EXPECT_EQ(card.border.tint, c.border);
        EXPECT_DOUBLE_EQ(card.border.opacity, c.borderOpacity);
        EXPECT_EQ(card.sharedDefenseLine, c.defense);
        EXPECT_EQ(titles(card.firstRow), c.firstRow);
        EXPECT_EQ(titles(card.secondRow), c.secondRow);
    }
}

TEST(DiplomacyFactionCard, ChipsShowSizeTrustAndTheFirstRouteWithTheFaction) {
    Dashboard d;
    auto card = d.card(rivalID);
    EXPECT_EQ(card.displayName, RivalWorldHarness::rivalName);
    EXPECT_EQ(card.colorHex, "#112233");
    // The two tiles of the rival realm, (2, 0) and (3, 0).
    EXPECT_EQ(card.hexChip, "2 Hexes");
    EXPECT_EQ(card.karmaChip, "⚖️ Neutral (0)");
    EXPECT_EQ(card.karmaColorHex, "#94A3B8");
    EXPECT_EQ(card.routeChip, std::nullopt);
    EXPECT_EQ(titles(card.secondRow)[1], "Trade Route");
    EXPECT_EQ(card.archetype, diplomacy::archetypeFor(rivalID));
    EXPECT_EQ(card.archetypeText,
              std::string(badgeEmoji(card.archetype)) + " " + std::string(displayName(card.archetype)));

    // Two routes with the rival: the first in list order, whoever owns it.
    TradeRoute plain;
    // Neither route involves the local player: the owner is a third faction and the partner is the
    // rival. The chip is about the faction on the card, so such a route still shows.
    plain.id = "route-plain";
    plain.ownerFactionId = "faction-else";
    plain.partnerFactionId = rivalID;
    plain.yieldBonus = 2;
    plain.status = TradeRouteStatus::pausedMissingAnchor;
    // Copied from plain, so the partner and the yield bonus of 2 stay the same, while the offered
    // goods and the status differ. Without goods the chip falls back to the yield, "Trade
    // +2/turn"; with goods it uses the route's own schedule summary.
    TradeRoute goods = plain;
    goods.id = "route-goods";
    goods.offeredResources = ResourceBundle(2, 0, 0);
    goods.status = TradeRouteStatus::active;
    d.engine().setTradeRoutes({plain, goods});
    card = d.card(rivalID);
    EXPECT_EQ(card.routeChip, std::optional<std::string>("Trade +2/turn"));
    EXPECT_EQ(card.routeChipTint, "sovereignGold");
    EXPECT_EQ(titles(card.secondRow)[1], "Edit Route");
    // The same two routes in reverse order. The chip and its tint now follow goods, which shows
    // that list position decides and not status or content.
    d.engine().setTradeRoutes({goods, plain});
    card = d.card(rivalID);
    EXPECT_EQ(card.routeChip, goods.scheduleSummaryText());
    EXPECT_EQ(card.routeChipTint, "strideEmerald");
}

// ---- Drawer toggles ------------------------------------------------------------------------------------------

TEST(DiplomacyDrawers, OpeningOneClosesWhicheverWasOpen) {
    Dashboard d;
    d.addFaction("faction-b", "Second", DiplomaticRelation::neutral);
    // A reference to the live state, which is why openOnes reports the current drawers at each
    // call without fetching the state again.
    const auto& s = d.presenter.state();
    const auto openOnes = [&] {
        return std::vector<std::optional<std::string>>{s.selectedFactionForSwap, s.selectedFactionForRouteBuilder,
                                                       s.selectedFactionForTileTrade};
    };
    using Open = std::vector<std::optional<std::string>>;
    const std::optional<std::string> rival = rivalID, second = std::string("faction-b"), none;

    d.presenter.toggleHXDrawer(QString::fromStdString(rivalID));
    EXPECT_EQ(openOnes(), (Open{rival, none, none}));
    EXPECT_EQ(titles(d.card(rivalID).secondRow), (Titles{"Close", "Trade Route", "Trade Tile"}));

    d.presenter.toggleRouteDrawer(QString::fromStdString(rivalID));
    EXPECT_EQ(openOnes(), (Open{none, rival, none}));
    EXPECT_EQ(titles(d.card(rivalID).secondRow), (Titles{"Send HX", "Close", "Trade Tile"}));

    // The route drawer of the rival is open at this point. Opening a different kind of drawer for
    // a different faction still closes it, so at most one drawer is open across the whole
    // dashboard, not one per card.
    d.presenter.toggleHXDrawer("faction-b");
    EXPECT_EQ(openOnes(), (Open{second, none, none}));
    EXPECT_EQ(titles(d.card(rivalID).secondRow), (Titles{"Send HX", "Trade Route", "Trade Tile"}));

    // "Close" closes only its own drawer.
    d.presenter.toggleHXDrawer("faction-b");
    EXPECT_EQ(openOnes(), (Open{none, none, none}));

    // Each press plays the light haptic.
    EXPECT_EQ(d.feedback->cues, std::vector<std::string>(4, "triggerPanelDismiss"));
}

TEST(DiplomacyDrawers, TheTileDrawerPresetsTheFirstOwnBorderTileAndKeepsItsChoiceWhenClosed) {
    Dashboard d;
    // This faction is registered without tiles, so it cannot share a border with the local player.
    d.addFaction("faction-far", "Far", DiplomaticRelation::neutral);
    const auto& s = d.presenter.state();
    const QString rival = QString::fromStdString(rivalID);

    // Opened first so that the next toggle has another drawer to close.
    d.presenter.toggleHXDrawer(rival);
    d.presenter.toggleTileTradeDrawer(rival);
    EXPECT_EQ(s.selectedFactionForSwap, std::nullopt);
    // The preset is the local tile (1, 0), which touches the rival's (2, 0). The requested tile
    // stays empty, because that choice is left to the player.
    EXPECT_EQ(s.offeredBorderTile, std::optional<HexCoordinate>(RivalWorldHarness::ownBorder));
    EXPECT_EQ(s.requestedBorderTile, std::nullopt);
    // The two numbers are the coordinates of the rival's border tile, as the expectation after
    // closing confirms.
    d.presenter.chooseRequestedTile(2, 0);

    // Closed: both choices stay.
    d.presenter.toggleTileTradeDrawer(rival);
    EXPECT_EQ(s.selectedFactionForTileTrade, std::nullopt);
    EXPECT_EQ(s.offeredBorderTile, std::optional<HexCoordinate>(RivalWorldHarness::ownBorder));
    EXPECT_EQ(s.requestedBorderTile, std::optional<HexCoordinate>(RivalWorldHarness::rivalBorder));

    // Opened for a faction that shares no border: nothing to offer, and the request is cleared.
    d.presenter.toggleTileTradeDrawer("faction-far");
    EXPECT_EQ(s.offeredBorderTile, std::nullopt);
    EXPECT_EQ(s.requestedBorderTile, std::nullopt);
    const auto drawer = d.presenter.tileTradeDrawer();
    // The drawer is optional, so the test has to stop here when it is missing; the lines below
    // dereference it.
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->badgeText, "0 Border Hexes");
    EXPECT_EQ(drawer->noTilesText, std::optional<std::string>(
                                       "No non-Home-Base owned hexes currently share a border with Far. Expand "
                                       "adjacent to trade tiles."));
    EXPECT_TRUE(drawer->ownTiles.empty());
    EXPECT_FALSE(drawer->proposeEnabled);
}
} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
