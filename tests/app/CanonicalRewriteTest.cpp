/*
 * Pins how commands, tiles and player values are rewritten from one device's view into a form
 * shared by all: hexes go from the local grid around an anchor to the canonical global grid, and
 * the local player's id becomes the remote one. allActions pairs each command with the target and
 * source the lookups should report. The main test sends every row through canonicalizeAction and
 * converts the coordinates back to prove the round trip. The others cover hexes the lookups do not
 * report, tile rows, and the player values that differ by kind of update.
 */
#include "Engine/GameWorldEngine.h"
#include "Foundation/Json.h"
#include "ViewModels/CanonicalRewrite.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Just south of a quarter-degree band edge: hexes a few kilometres apart fall in different bands.
const LocationCoordinate2D kAnchor = HexCoordinate::snapToGlobalGrid({51.1245, -0.12});
// Holds the anchor and the id that replaces kLocal. It must stay below kAnchor, because constants
// in one file are initialised in the order they are written.
const CanonicalFrame kFrame{kAnchor, "player-0a1b2c3d"};
const std::string kLocal = GameWorldEngine::localPlayerID;

// This hex and kSouth must fall in different latitude bands, which the main test asserts first. If
// they shared one, a rewrite using a single band for both hexes of a command could pass unnoticed.
const HexCoordinate kNorth{3, -120};  // centre in the band north of the anchor's
const HexCoordinate kSouth{-2, 4};
// Serves as the walker's position only. No command in the table carries it, so a target equal to
// kThird can only have come from that argument.
const HexCoordinate kThird{5, -6};

// Places the hex's centre on the map around kAnchor and maps its latitude to a band. Two hexes
// share a band when the returned values are equal.
double bandOf(const HexCoordinate& local) {
    return HexCoordinate::gridBandLatitude(local.centerCoordinate(kAnchor, 0, 0).latitude);
}

// The answers expected from actionTargetCoordinate and actionSourceCoordinate. Empty means that
// the lookup reports nothing, not that the command has no hex: DemolishStructure and
// OpenTradeRoute carry hexes and still expect none.
struct ActionCase {
    GameAction action;
    std::optional<HexCoordinate> target;
    std::optional<HexCoordinate> source;
};

// Every command, with every id field naming the local player, so that a field the rewrite misses shows.
std::vector<ActionCase> allActions() {
    // Field order differs between commands: ClaimWildTile takes its source before its target,
    // ReinforceAlly the other way round. kNorth stands for the target and kSouth for the source in
    // both, so a lookup that mixes them up shows.
    const ResourceBundle bundle(1, 2, 3);
    return {
        {GameAction::ReinforceTile{kLocal, kNorth, 2}, kNorth, std::nullopt},
        {GameAction::ClaimWildTile{kLocal, kSouth, kNorth}, kNorth, kSouth},
        {GameAction::TransferFriendlyHX{kLocal, kSouth, kNorth}, kNorth, kSouth},
        {GameAction::UpgradeTileAttack{kLocal, kNorth, 1}, kNorth, std::nullopt},
        {GameAction::UpgradeTileDefense{kLocal, kNorth, 1}, kNorth, std::nullopt},
        {GameAction::LaunchTacticalAttack{kLocal, kSouth, kNorth, 3}, kNorth, kSouth},
        {GameAction::BuildImprovement{kLocal, kNorth, RegionalImprovement::spring}, kNorth, std::nullopt},
        {GameAction::UpgradeStructure{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::DemolishStructure{kLocal, kNorth}, std::nullopt, std::nullopt},
        {GameAction::FoundSettlerHub{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::ComebackRespawn{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::StartStride{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::StepStride{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::RecordWalkProgress{kLocal, kNorth, 0.5}, kNorth, std::nullopt},
        {GameAction::EstablishFootstepFoothold{kLocal, kNorth}, kNorth, std::nullopt},
        {GameAction::ToggleStrideAutoClaim{kLocal, true}, std::nullopt, std::nullopt},
        {GameAction::ClaimUnderfootTile{kLocal}, kThird, std::nullopt},
        {GameAction::EndStride{kLocal}, std::nullopt, std::nullopt},
        {GameAction::RelocateHomeBase{kLocal, kNorth, true}, kNorth, std::nullopt},
        {GameAction::DeclareWar{kLocal, kLocal}, std::nullopt, std::nullopt},
        {GameAction::ProposePact{kLocal, kLocal}, std::nullopt, std::nullopt},
        {GameAction::BreakPact{kLocal, kLocal}, std::nullopt, std::nullopt},
        {GameAction::OpenTradeRoute{kLocal, kLocal, kSouth, kNorth, 4, bundle, bundle}, std::nullopt, std::nullopt},
        {GameAction::CloseTradeRoute{kLocal, "route-1"}, std::nullopt, std::nullopt},
        {GameAction::SwapResources{kLocal, kLocal, ResourceType::wood, 1, ResourceType::stone, 2}, std::nullopt,
         std::nullopt},
        {GameAction::SendHX{kLocal, kLocal, 5}, std::nullopt, std::nullopt},
        {GameAction::FormCoalition{kLocal, kLocal}, std::nullopt, std::nullopt},
        {GameAction::ReinforceAlly{kLocal, kNorth, 2, kSouth}, kNorth, kSouth},
        {GameAction::LendAlliedTroops{kLocal, kSouth, kNorth, 2}, kNorth, kSouth},
        {GameAction::RecallAlliedTroops{kLocal, "loan-1"}, std::nullopt, std::nullopt},
        {GameAction::ProposeTileTrade{kLocal, kLocal, kNorth, kSouth, bundle, bundle}, kNorth, kSouth},
        {GameAction::RespondTileTrade{kLocal, "offer-1", true}, std::nullopt, std::nullopt},
        {GameAction::TriggerHivePulse{kLocal, kNorth, HivePulseVariant::raiseHive}, kNorth, std::nullopt},
        {GameAction::LaunchRangedAttack{kLocal, kSouth, kNorth, RangedAttackKind::mortar, 2}, kNorth, kSouth},
        {GameAction::ActivateSiphon{kLocal, kNorth, std::nullopt}, kNorth, std::nullopt},
        {GameAction::ProcessTurn{}, std::nullopt, std::nullopt},
        {GameAction::ProcessHourlyTurn{}, std::nullopt, std::nullopt},
    };
}

TEST(CanonicalRewrite, EveryCommandKeepsItsCoordinatesInTheirOwnBandsAndNamesNoLocalPlayer) {
    ASSERT_NE(bandOf(kNorth), bandOf(kSouth));
    const auto cases = allActions();
    // Compared with the number of alternatives in the variant, so a new command without a row
    // fails here instead of going untested.
    ASSERT_EQ(cases.size(), std::variant_size_v<GameAction::Value>);
    for (const auto& [action, target, source] : cases) {
        SCOPED_TRACE(action.actionTypeName());
        // kThird is passed as the position underfoot. ClaimUnderfootTile answers with it and the
        // other commands must ignore it: a demolition still reports no target.
        EXPECT_EQ(actionTargetCoordinate(action, kThird), target);
        EXPECT_EQ(actionSourceCoordinate(action), source);

        const GameAction canonical = canonicalizeAction(action, kFrame);
        EXPECT_EQ(canonical.actionTypeName(), action.actionTypeName());
        // Back on the local grid every converted coordinate is the hex it came from.
        if (target && action.actionTypeName() != "claimUnderfootTile") {
            // ClaimUnderfootTile is left out because it holds no hex: without a position the
            // lookup returns nothing, and dereferencing that would be undefined behaviour. For the
            // rest, passing nullopt means the hex can only come from the rewritten command.
            EXPECT_EQ(HexCoordinate::fromCanonicalGlobal(*actionTargetCoordinate(canonical, std::nullopt), kAnchor),
                      *target);
        }
        if (source) {
            EXPECT_EQ(HexCoordinate::fromCanonicalGlobal(*actionSourceCoordinate(canonical), kAnchor), *source);
        }
        // Another device reads "player-local" as its own player.
        const std::string text = Json(canonical).dump();
        // Searching the whole JSON text catches the id in whatever field it sits, such as the
        // second faction of a pact, without listing the fields here.
        EXPECT_EQ(text.find(kLocal), std::string::npos) << text;
        if (text.find("playerID") != std::string::npos) {
            // Commands such as ProcessTurn name no player, so the remote id is expected only where
            // the text has such a key. With the check above, this shows that the id was replaced
            // and not just dropped.
            EXPECT_NE(text.find(kFrame.remotePlayerID), std::string::npos) << text;
        }
    }
}

TEST(CanonicalRewrite, FieldsWithoutTargetOrSourceAreStillConverted) {
    // The command is copied out of the temporary that canonicalizeAction returns; a reference
    // would dangle once the statement ends.
    const auto demolish = std::get<GameAction::DemolishStructure>(
        canonicalizeAction(GameAction::DemolishStructure{kLocal, kNorth}, kFrame).value);
    EXPECT_EQ(demolish.tile, kNorth.canonicalGlobalCoordinate(kAnchor));
    // Gives the previous check its force: if both grids gave this hex the same coordinate, an
    // unconverted tile would pass too.
    EXPECT_NE(demolish.tile, kNorth);

    const auto route = std::get<GameAction::OpenTradeRoute>(
        canonicalizeAction(GameAction::OpenTradeRoute{kLocal, "ai-1", kSouth, kNorth, 4, {}, {}}, kFrame).value);
    EXPECT_EQ(route.sourceCoordinate, kSouth.canonicalGlobalCoordinate(kAnchor));
    EXPECT_EQ(route.destinationCoordinate, kNorth.canonicalGlobalCoordinate(kAnchor));
    // This faction is not the local player, so its id goes through unchanged.
    EXPECT_EQ(route.targetFactionID, "ai-1");

    // Endpoints that are absent must stay absent instead of turning into some converted default
    // hex, while the player's id is still replaced.
    const auto bare = std::get<GameAction::OpenTradeRoute>(
        canonicalizeAction(GameAction::OpenTradeRoute{kLocal, "ai-1", std::nullopt, std::nullopt, 4, {}, {}}, kFrame)
            .value);
    EXPECT_FALSE(bare.sourceCoordinate);
    EXPECT_FALSE(bare.destinationCoordinate);
    EXPECT_EQ(bare.playerID, kFrame.remotePlayerID);
}

TEST(CanonicalRewrite, ClaimUnderfootFollowsTheFixAndTheDiplomacyTargetIsRead) {
    const GameAction underfoot = GameAction::ClaimUnderfootTile{kLocal};
    // The command holds only a player, so its hex is whatever position the caller passes in: none
    // gives none, and kSouth gives kSouth.
    EXPECT_EQ(actionTargetCoordinate(underfoot, std::nullopt), std::nullopt);
    EXPECT_EQ(actionTargetCoordinate(underfoot, kSouth), kSouth);

    EXPECT_EQ(diplomacyTargetFaction(GameAction::ProposePact{kLocal, "ai-2"}), "ai-2");
    EXPECT_EQ(diplomacyTargetFaction(GameAction::FormCoalition{kLocal, "ai-3"}), "ai-3");
    // SendHX names another faction too, but the lookup does not report it as a diplomacy target.
    EXPECT_EQ(diplomacyTargetFaction(GameAction::SendHX{kLocal, "ai-2", 1}), std::nullopt);
}

TEST(CanonicalRow, CarriesTheCanonicalHexTheRemoteOwnerAndOnlyRealResources) {
    // Only wood has an amount, 2. The row's map must therefore hold one entry, since zero amounts
    // are left out and not written as 0.
    HexTile tile({-2, 4}, TileOwnership::owned(kLocal), TerrainBiome::grassland, ResourceBundle(2, 0, 0), 6);
    tile.improvement = RegionalImprovement::spring;
    tile.trap = TileTrapState{TileTrapKind::mine, kLocal, 3, 7};
    const Date now(800000000);
    const SupabaseHexTileRow row = canonicalRow(tile, kFrame, now);
    const HexCoordinate canonical = tile.coordinate.canonicalGlobalCoordinate(kAnchor);
    EXPECT_EQ(row.q, canonical.q);
    EXPECT_EQ(row.r, canonical.r);
    // Both ids derive from the canonical hex, not the local one. The coordinate id joins q and r
    // with a colon, so a canonical hex 12, -7 would read 12:-7.
    EXPECT_EQ(row.coordId, std::to_string(canonical.q) + ":" + std::to_string(canonical.r));
    EXPECT_EQ(row.shardId, canonical.shardID().description());
    EXPECT_EQ(row.ownerId, kFrame.remotePlayerID);
    EXPECT_EQ(row.naturalResources, (std::map<std::string, std::int64_t>{{"Wood", 2}}));
    EXPECT_EQ(row.improvement, "Spring");
    ASSERT_TRUE(row.trap);
    // The trap names its owner apart from the tile, so it is a second place where the local id has
    // to be replaced.
    EXPECT_EQ(row.trap->armedByPlayerID, kFrame.remotePlayerID);
    EXPECT_EQ(row.updatedAt, now);

    HexTile wild({-2, 4}, TileOwnership::wild(), TerrainBiome::desert, ResourceBundle::zero(), 0);
    const SupabaseHexTileRow wildRow = canonicalRow(wild, kFrame, now);
    EXPECT_FALSE(wildRow.ownerId);
    EXPECT_TRUE(wildRow.naturalResources.empty());
    EXPECT_FALSE(wildRow.improvement);

    HexTile rival = wild;
    rival.ownership = TileOwnership::owned("player-ffff0000");
    // Only the local id is translated; another player's id reaches the row as it stands.
    EXPECT_EQ(canonicalRow(rival, kFrame, now).ownerId, "player-ffff0000");

    // The same local hex is another canonical hex once the anchor moved.
    const CanonicalFrame moved{HexCoordinate::snapToGlobalGrid({51.2, -0.3}), kFrame.remotePlayerID};
    EXPECT_NE(canonicalRow(tile, moved, now).coordId, row.coordId);
}

TEST(CanonicalRow, PlayerRowValuesLeaveTheHomeAloneWhilePlacing) {
    PlayerRowInputs inputs;
    inputs.remotePlayerID = kFrame.remotePlayerID;
    inputs.remoteDisplayName = "Remote Name";
    inputs.localPlayer.displayName = "Local Name";
    inputs.localPlayer.factionColorHex = "#112233";
    inputs.localPlayer.hxBalance = 9;
    inputs.localPlayer.homeBaseCoordinate = kNorth;
    inputs.localPlayer.diplomacyKarma = 4;
    inputs.anchor = kAnchor;
    inputs.isPlacingHomeBase = true;

    const PlayerRowValues placing = standardPlayerRowValues(inputs);
    // An empty coordinate does not by itself ask for removal, as clearing has a flag of its own.
    // With both unset the values neither carry kNorth while the player is still placing nor ask
    // for a stored home to be erased.
    EXPECT_FALSE(placing.homeCoordinate);
    EXPECT_FALSE(placing.clearHomeCoordinate);
    EXPECT_EQ(placing.factionName, "Local Name");
    EXPECT_EQ(placing.diplomacyKarma, 4);

    const PlayerRowValues home = homeBasePlayerRowValues(inputs);
    // These values carry the home even though isPlacingHomeBase is still true. They also take the
    // remote display name and omit the karma, so the two builders give different results for the
    // same inputs.
    EXPECT_EQ(home.homeCoordinate, kNorth.canonicalGlobalCoordinate(kAnchor));
    EXPECT_EQ(home.factionName, "Remote Name");
    EXPECT_FALSE(home.diplomacyKarma);

    inputs.isPlacingHomeBase = false;
    // Only the placing flag has changed, and the standard values now include the home.
    EXPECT_EQ(standardPlayerRowValues(inputs).homeCoordinate, kNorth.canonicalGlobalCoordinate(kAnchor));
    EXPECT_FALSE(commandPlayerRowValues(inputs).diplomacyKarma);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
