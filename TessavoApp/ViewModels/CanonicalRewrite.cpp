/*
 * Turns local commands, tiles and player data into the form the backend keeps. For commands, a
 * describe() overload lists which fields are target, source, hexes to convert and player ids, and
 * two visitors walk that list: ColumnReader picks out target and source, CanonicalWriter rewrites
 * hexes and ids. Both run on a copy, so the caller's command stays on the local grid, and a target
 * or source read from it is local too. Tiles and player rows use the same two conversion helpers
 * directly. No state is kept between calls, so the frame passed in must match the grid the data
 * was made on.
 */
#include "ViewModels/CanonicalRewrite.h"

#include "Engine/GameWorldEngine.h"
#include "Foundation/RawEnum.h"

#include <utility>
#include <variant>

namespace tessavo {

namespace {

using Coordinate = HexCoordinate;
using OptionalCoordinate = std::optional<HexCoordinate>;

// The table of the 37 commands. Each row names, on a visitor, the command's target and source on the local grid,
// the coordinates the canonical form converts (each in the band of its own centre) and the fields that hold a
// player id. A case without a row does not compile.
template <typename V> void describe(GameAction::ReinforceTile& a, V& v) {
    // The same tile is named twice because the two visitors listen to different calls: the reader
    // takes target() and ignores converted(), the writer does the reverse. A hex named only as
    // target would go out unconverted.
    v.player(a.playerID); v.target(a.tile); v.converted(a.tile);
}
template <typename V> void describe(GameAction::ClaimWildTile& a, V& v) {
    // The order of calls within a row does not matter, since they touch separate fields or
    // separate results.
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.source); v.converted(a.target);
}
template <typename V> void describe(GameAction::TransferFriendlyHX& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.source); v.converted(a.target);
}
template <typename V> void describe(GameAction::UpgradeTileAttack& a, V& v) {
    v.player(a.playerID); v.target(a.tile); v.converted(a.tile);
}
template <typename V> void describe(GameAction::UpgradeTileDefense& a, V& v) {
    v.player(a.playerID); v.target(a.tile); v.converted(a.tile);
}
template <typename V> void describe(GameAction::LaunchTacticalAttack& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.source); v.converted(a.target);
}
template <typename V> void describe(GameAction::BuildImprovement& a, V& v) {
    v.player(a.playerID); v.target(a.tile); v.converted(a.tile);
}
template <typename V> void describe(GameAction::UpgradeStructure& a, V& v) {
    v.player(a.playerID); v.target(a.tile); v.converted(a.tile);
}
// No target, although the tile is converted.
template <typename V> void describe(GameAction::DemolishStructure& a, V& v) {
    v.player(a.playerID); v.converted(a.tile);
}
template <typename V> void describe(GameAction::FoundSettlerHub& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.converted(a.target);
}
template <typename V> void describe(GameAction::ComebackRespawn& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.converted(a.target);
}
template <typename V> void describe(GameAction::StartStride& a, V& v) {
    v.player(a.playerID); v.target(a.originTile); v.converted(a.originTile);
}
template <typename V> void describe(GameAction::StepStride& a, V& v) {
    v.player(a.playerID); v.target(a.destinationTile); v.converted(a.destinationTile);
}
template <typename V> void describe(GameAction::RecordWalkProgress& a, V& v) {
    v.player(a.playerID); v.target(a.coordinate); v.converted(a.coordinate);
}
template <typename V> void describe(GameAction::EstablishFootstepFoothold& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.converted(a.target);
}
template <typename V> void describe(GameAction::ToggleStrideAutoClaim& a, V& v) { v.player(a.playerID); }
// The target is the hex of the last location fix, not a field.
template <typename V> void describe(GameAction::ClaimUnderfootTile& a, V& v) { v.player(a.playerID); v.underfootTarget(); }
template <typename V> void describe(GameAction::EndStride& a, V& v) { v.player(a.playerID); }
template <typename V> void describe(GameAction::RelocateHomeBase& a, V& v) {
    v.player(a.playerID); v.target(a.newCoordinate); v.converted(a.newCoordinate);
}
// The faction aimed at passes through the same id rewrite as the sender, so an id other than the
// local player's comes out unchanged.
template <typename V> void describe(GameAction::DeclareWar& a, V& v) { v.player(a.playerID); v.player(a.targetFactionID); }
template <typename V> void describe(GameAction::ProposePact& a, V& v) { v.player(a.playerID); v.player(a.targetFactionID); }
template <typename V> void describe(GameAction::BreakPact& a, V& v) { v.player(a.playerID); v.player(a.targetFactionID); }
// Neither target nor source, yet both ends are converted.
template <typename V> void describe(GameAction::OpenTradeRoute& a, V& v) {
    v.player(a.playerID); v.player(a.targetFactionID); v.converted(a.sourceCoordinate);
    v.converted(a.destinationCoordinate);
}
template <typename V> void describe(GameAction::CloseTradeRoute& a, V& v) { v.player(a.playerID); }
template <typename V> void describe(GameAction::SwapResources& a, V& v) {
    v.player(a.playerID); v.player(a.targetFactionID);
}
template <typename V> void describe(GameAction::SendHX& a, V& v) { v.player(a.playerID); v.player(a.recipientID); }
template <typename V> void describe(GameAction::FormCoalition& a, V& v) {
    v.player(a.playerID); v.player(a.targetFactionID);
}
template <typename V> void describe(GameAction::ReinforceAlly& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.target); v.converted(a.source);
}
template <typename V> void describe(GameAction::LendAlliedTroops& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.source); v.converted(a.target);
}
template <typename V> void describe(GameAction::RecallAlliedTroops& a, V& v) { v.player(a.playerID); }
template <typename V> void describe(GameAction::ProposeTileTrade& a, V& v) {
    // The offered tile counts as the target and the requested one as the source, so code that asks
    // for this command's target gets the tile being given away.
    v.player(a.playerID); v.player(a.targetFactionID); v.target(a.offeredTile); v.source(a.requestedTile);
    v.converted(a.offeredTile); v.converted(a.requestedTile);
}
template <typename V> void describe(GameAction::RespondTileTrade& a, V& v) { v.player(a.playerID); }
template <typename V> void describe(GameAction::TriggerHivePulse& a, V& v) {
    v.player(a.playerID); v.target(a.center); v.converted(a.center);
}
template <typename V> void describe(GameAction::LaunchRangedAttack& a, V& v) {
    v.player(a.playerID); v.target(a.target); v.source(a.source); v.converted(a.source); v.converted(a.target);
}
// The siphon's own tile is its target; it has no source.
template <typename V> void describe(GameAction::ActivateSiphon& a, V& v) {
    v.player(a.playerID); v.target(a.source); v.converted(a.source);
}
// An empty row is still needed, because std::visit must compile for each alternative of the
// variant.
template <typename V> void describe(GameAction::ProcessTurn&, V&) {}
template <typename V> void describe(GameAction::ProcessHourlyTurn&, V&) {}

// Reads the target and source columns.
struct ColumnReader {
    // Held by reference, so a reader must not outlive the hex it was given. The functions below
    // take the coordinate they want out of it within the same expression.
    const OptionalCoordinate& underfootHex;
    OptionalCoordinate targetCoordinate;
    OptionalCoordinate sourceCoordinate;

    void player(std::string&) {}
    void target(Coordinate& c) { targetCoordinate = c; }
    void source(Coordinate& c) { sourceCoordinate = c; }
    // For commands whose source may be missing: an empty source leaves the result empty.
    void source(OptionalCoordinate& c) { sourceCoordinate = c; }
    void underfootTarget() { targetCoordinate = underfootHex; }
    // A template, so that it accepts plain and optional coordinates alike.
    template <typename C> void converted(C&) {}
};

// Rewrites the converted coordinates and the player id fields in place.
struct CanonicalWriter {
    const CanonicalFrame& frame;

    // Sender, target faction and recipient fields all arrive here, and only the one that holds the
    // local id changes.
    void player(std::string& id) { id = remotePlayerIdentity(id, frame.remotePlayerID); }
    void target(Coordinate&) {}
    template <typename C> void source(C&) {}
    void underfootTarget() {}
    // Overwrites the field, so a row may pass a coordinate here only once: a second pass would
    // take the already global hex for a local one.
    void converted(Coordinate& c) { c = canonicalCoordinate(c, frame.anchor); }
    void converted(OptionalCoordinate& c) {
        // A missing coordinate stays missing; only a present one is converted.
        if (c) *c = canonicalCoordinate(*c, frame.anchor);
    }
};

ColumnReader readColumns(const GameAction& action, const OptionalCoordinate& underfootHex) {
    ColumnReader reader{underfootHex, std::nullopt, std::nullopt};
    // describe() takes its command by non-const reference, as the writer changes fields through
    // it, so the const action needs a copy here. The reader stores coordinates by value, so they
    // outlast this copy.
    auto copy = action.value;
    std::visit([&reader](auto& value) { describe(value, reader); }, copy);
    return reader;
}

} // namespace

// The one place where this code changes grids; commands, tile rows and home coordinates all pass
// through it.
HexCoordinate canonicalCoordinate(const HexCoordinate& local, const LocationCoordinate2D& anchor) {
    return local.canonicalGlobalCoordinate(anchor);
}

std::string remotePlayerIdentity(const std::string& id, const std::string& remotePlayerID) {
    // Only an exact match is replaced. With the remote id "abc", "player-local" becomes "abc"
    // while "rival-2" stays "rival-2".
    return id == GameWorldEngine::localPlayerID ? remotePlayerID : id;
}

std::optional<HexCoordinate> actionTargetCoordinate(const GameAction& action,
                                                    const std::optional<HexCoordinate>& underfootHex) {
    // Empty for commands whose row names no target, such as DemolishStructure, and for
    // ClaimUnderfootTile when no underfoot hex is given.
    return readColumns(action, underfootHex).targetCoordinate;
}

std::optional<HexCoordinate> actionSourceCoordinate(const GameAction& action) {
    // The underfoot hex can only ever fill the target, so none is needed to read the source.
    return readColumns(action, std::nullopt).sourceCoordinate;
}

GameAction canonicalizeAction(const GameAction& action, const CanonicalFrame& frame) {
    GameAction canonical = action;
    CanonicalWriter writer{frame};
    // Changes fields inside the copy and leaves the variant on the same command. Give it a local
    // command only: running it on its own result would convert the hexes again.
    std::visit([&writer](auto& value) { describe(value, writer); }, canonical.value);
    return canonical;
}

std::optional<std::string> diplomacyTargetFaction(const GameAction& action) {
    return std::visit(
        [](const auto& value) -> std::optional<std::string> {
            using T = std::decay_t<decltype(value)>;
            // The choice is made at compile time because not every command has a targetFactionID.
            // SwapResources, OpenTradeRoute and ProposeTileTrade do have one, yet give none here.
            // The id is returned as the command holds it, without the remote rewrite.
            if constexpr (std::is_same_v<T, GameAction::DeclareWar> || std::is_same_v<T, GameAction::ProposePact> ||
                          std::is_same_v<T, GameAction::BreakPact> || std::is_same_v<T, GameAction::FormCoalition>)
                return value.targetFactionID;
            else
                return std::nullopt;
        },
        action.value);
}

SupabaseHexTileRow canonicalRow(const HexTile& tile, const CanonicalFrame& frame, Date now) {
    // Key, q, r and shard below all come from this one converted hex, so they agree with each
    // other; mixing in the local coordinate would file the tile under another place.
    const HexCoordinate canonical = canonicalCoordinate(tile.coordinate, frame.anchor);
    std::optional<std::string> owner;
    // An unowned tile keeps an empty owner.
    if (const auto id = tile.ownership.ownerID()) owner = remotePlayerIdentity(*id, frame.remotePlayerID);
    std::map<std::string, std::int64_t> resources;
    // Amounts below 1 are left out: a tile with 3 of one resource and 0 of another sends a single
    // entry.
    for (const auto& [type, amount] : tile.naturalResources.amounts)
        if (amount >= 1) resources[std::string(rawValue(type))] = amount;
    // Copied because the tile is const and the armer's id is changed before the row is built.
    std::optional<TileTrapState> trap = tile.trap;
    // Another device reads "player-local" as its own player: the armer goes out under its remote identity.
    if (trap) trap->armedByPlayerID = remotePlayerIdentity(trap->armedByPlayerID, frame.remotePlayerID);
    // The arguments go by position and several neighbours share a type, so swapping two, such as
    // the attack and defense levels, can still compile. The moved locals must not be read after
    // this.
    return SupabaseHexTileRow(
        SupabaseHexTileRow::coordinateKey(canonical.q, canonical.r), canonical.q, canonical.r,
        canonical.shardID().description(), std::move(owner), tile.hx, std::string(rawValue(tile.biome)),
        tile.improvement ? std::optional(std::string(rawValue(*tile.improvement))) : std::nullopt, tile.structureTier,
        tile.attackLevel, tile.defenseLevel, std::move(resources), tile.isHomeBase, tile.starterShieldTurns,
        tile.lastTendedTurn, std::move(trap), tile.siphonPreferredDirection, now);
}

PlayerRowValues standardPlayerRowValues(const PlayerRowInputs& inputs) {
    const PlayerState& player = inputs.localPlayer;
    PlayerRowValues values;
    values.id = inputs.remotePlayerID;
    values.username = inputs.remoteDisplayName;
    values.gameCenterId = inputs.gameCenterID;
    values.factionName = player.displayName;
    values.colorHex = player.factionColorHex;
    values.reserveHX = player.hxBalance;
    values.resources = inputs.resources;
    // While the home base is being placed the home stays empty, and clearHomeCoordinate stays
    // false with it.
    if (!inputs.isPlacingHomeBase) values.homeCoordinate = canonicalCoordinate(player.homeBaseCoordinate, inputs.anchor);
    values.isPrivacySafe = player.isPrivacySafeHomeBase;
    values.clearHomeCoordinate = false;
    values.diplomacyKarma = player.diplomacyKarma;
    return values;
}

PlayerRowValues homeBasePlayerRowValues(const PlayerRowInputs& inputs) {
    // Starts from the standard values, so a field added there reaches this row as well unless it
    // is replaced below.
    PlayerRowValues values = standardPlayerRowValues(inputs);
    values.factionName = inputs.remoteDisplayName;
    // Set whatever isPlacingHomeBase says, which fills the home that the standard values leave
    // empty during placement.
    values.homeCoordinate = canonicalCoordinate(inputs.localPlayer.homeBaseCoordinate, inputs.anchor);
    values.diplomacyKarma = std::nullopt;
    return values;
}

PlayerRowValues commandPlayerRowValues(const PlayerRowInputs& inputs) {
    PlayerRowValues values = standardPlayerRowValues(inputs);
    // An empty karma differs from a karma of 0: the row then carries no value for it at all.
    values.diplomacyKarma = std::nullopt;
    return values;
}

} // namespace tessavo
