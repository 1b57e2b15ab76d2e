/*
 * Turns visible hex tiles into entries that hold what the board needs to draw them: ownership
 * class, highlight flags, frontier edges, hints, badges and outlines. A full build reads the
 * shared state once into a context, measures distances to the territory and makes an entry per
 * tile. The refresh rebuilds just the neighbourhood of changed tiles and declines when owners or
 * the set of shown tiles changed. Two further functions sum up the state that entries are built
 * from, one for the interaction state and one for the context shared between tiles.
 */
#include "Views/Map/PreparedHexRenderEntry.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Foundation/HashCombine.h"
#include "Models/FactionColorPreset.h"
#include "Models/HexDistanceField.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"

namespace tessavo {

namespace {

// The pointer reaches into the tile, so it holds only while that tile lives and keeps its
// ownership.
const std::string* ownerOf(const HexTile& tile) {
    const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value);
    return owned ? &owned->playerID : nullptr;
}

// An empty relation equals none of the three values, so it counts as not friendly.
bool isFriendlyRelation(const std::optional<DiplomaticRelation>& relation) {
    return relation == DiplomaticRelation::pact || relation == DiplomaticRelation::tradePartner ||
           relation == DiplomaticRelation::coalitionAlly;
}

// Digest of the bookmarks in the engine's sorted order (coordinate, name and tag); stable within one run.
std::int64_t bookmarksDigest(const std::vector<TileBookmark>& sortedBookmarks) {
    std::uint64_t seed = 0;
    for (const auto& bookmark : sortedBookmarks) {
        hashing::combineValue(seed, bookmark.coordinate.q);
        hashing::combineValue(seed, bookmark.coordinate.r);
        hashing::combineValue(seed, bookmark.name);
        hashing::combineValue(seed, std::string(id(bookmark.tag)));
    }
    return std::int64_t(seed);
}

}  // namespace

// Stride paths and ranged targets go in as counts, while the tiles that matter singly go in as
// coordinates. Without a stride or a targeting under way their fields keep the defaults.
PreparedCacheSignature makePreparedCacheSignature(MapCoordinatorHost& viewModel, std::size_t visibleTileCount) {
    PreparedCacheSignature s;
    s.stateVersion = viewModel.stateVersion();
    s.showsResourceIconsOnMap = viewModel.showsResourceIconsOnMap();
    s.isPlacingHomeBase = viewModel.isPlacingHomeBase();
    s.selectedCoordinate = viewModel.selectedCoordinate();
    s.selectedAttackSource = viewModel.selectedAttackSource();
    s.activeDragSourceHex = viewModel.activeDragSourceHex();
    s.activeDragTargetHex = viewModel.activeDragTargetHex();
    s.candidateHomeBaseHex = viewModel.candidateHomeBaseHex();
    s.anchor = viewModel.anchorCoordinate();
    s.tileCount = std::int64_t(visibleTileCount);
    s.localFactionColorHex = viewModel.localFactionColorHex();
    s.localAvatarColorHex = viewModel.localAvatarColorHex();
    s.bookmarksDigest = bookmarksDigest(viewModel.worldReads().sortedTileBookmarks());
    if (const auto stride = viewModel.localActiveStride()) {
        s.isStrideActive = true;
        s.stridePathCount = std::int64_t(stride->pathCoordinates.size());
        s.strideClaimedCount = std::int64_t(stride->claimedCoordinates.size());
        s.strideCurrentTile = stride->currentTile;
    }
    const auto& machine = viewModel.interactionStateMachine();
    s.commandSource = machine.commandSourceCoordinate();
    s.isQuickPourActive = machine.isQuickPourActive();
    s.localReserveHX = viewModel.localReserveHX();
    if (const auto ranged = viewModel.activeRangedTargeting()) {
        s.rangedTargetingSource = ranged->source;
        s.rangedTargetingKind = ranged->kind;
        s.rangedTargetingTargetCount = std::int64_t(ranged->validTargets.size());
        s.rangedTargetingCommittedHX = ranged->committedHX;
    }
    return s;
}

namespace {

// What every entry of one build reads besides its own tile, its distance to the territory and the owners
// next to it: read once per build.
struct BoardContext {
    // A reference, so the host's world must outlive the context.
    WorldReads& world;
    std::string localID = WorldReads::localPlayerID;
    LocationCoordinate2D anchor;
    bool placing = false;
    HexCoordinate candidate;
    std::string localColor;
    std::optional<HexCoordinate> selection;
    std::optional<HexCoordinate> activeSource;
    // The constructor leaves this and the next flag false; whoever builds entries must set both
    // before makeEntry() reads them.
    bool selectionIsOwned = false;
    bool selectionBordersTerritory = false;
    std::optional<StrideSession> stride;
    std::unordered_set<HexCoordinate> stridePath, strideClaimed;
    std::optional<HexCoordinate> phaseSource;
    bool quickPour = false;
    // Set only for an own tile with at least 2 HX; without it no neighbour gets a hint.
    std::optional<HexTile> commandSourceTile;
    std::optional<MapCoordinatorHost::DirectRangedSpec> directSpec;
    std::optional<RangedTargetingSession> ranged;
    std::optional<HexCoordinate> dragTarget;

    // Per-owner answers, asked once each.
    std::unordered_map<std::string, DiplomaticRelation> relations;
    // Keyed by the owner plus one byte for hostile or not, since the resolved colour depends on
    // both.
    std::unordered_map<std::string, std::optional<std::string>> rivalColors;
    // Reading a colour text is slow (it counts characters as a reader would); a board has a handful.
    std::unordered_map<std::string, FactionColorPreset::RGB> colors;

    explicit BoardContext(MapCoordinatorHost& host) : world(host.worldReads()) {
        anchor = host.anchorCoordinate();
        placing = host.isPlacingHomeBase();
        candidate = host.candidateHomeBaseHex();
        localColor = host.localFactionColorHex();
        // While the home base is being placed, the candidate hex stands in for the selection and
        // the attack, command and drag hexes are left empty.
        selection = placing ? std::optional(candidate) : host.selectedCoordinate();
        activeSource = placing ? std::nullopt : host.activeAttackSourceForSelectedTarget();
        stride = host.localActiveStride();
        if (stride) {
            stridePath.insert(stride->pathCoordinates.begin(), stride->pathCoordinates.end());
            strideClaimed.insert(stride->claimedCoordinates.begin(), stride->claimedCoordinates.end());
        }
        const auto& machine = host.interactionStateMachine();
        phaseSource = placing ? std::nullopt : machine.commandSourceCoordinate();
        quickPour = !placing && machine.isQuickPourActive();
        if (phaseSource) {
            HexTile source = world.tile(*phaseSource);
            const std::string* sourceOwner = ownerOf(source);
            // One HX stays behind when the source sends, so 2 is the least that leaves something
            // to move. The tile is moved away here, after which `sourceOwner` may no longer be
            // read.
            if (sourceOwner && *sourceOwner == localID && source.hx >= 2) commandSourceTile = std::move(source);
            directSpec = host.directRangedSpec(*phaseSource);
        }
        ranged = host.activeRangedTargeting();
        dragTarget = placing ? std::nullopt : host.activeDragTargetHex();
    }

    DiplomaticRelation relationOf(const std::string& owner) {
        auto found = relations.find(owner);
        if (found == relations.end()) found = relations.emplace(owner, world.diplomaticRelation(owner)).first;
        return found->second;
    }
    // The reference stays good while further owners are added, because an unordered_map does not
    // move its elements when it grows. An owner missing from the players is resolved with an empty
    // colour.
    const std::optional<std::string>& rivalColorOf(const std::string& owner, bool hostile) {
        const std::string key = owner + (hostile ? "\x01" : "\x02");
        auto found = rivalColors.find(key);
        if (found == rivalColors.end()) {
            std::optional<std::string> ownerColor;
            if (const auto player = world.players().find(owner); player != world.players().end())
                ownerColor = player->second.factionColorHex;
            found = rivalColors
                        .emplace(key, FactionColorPreset::resolvedRivalColorHex(ownerColor, localColor, hostile))
                        .first;
        }
        return found->second;
    }
    FactionColorPreset::RGB rgbOf(const std::string& hex) {
        auto found = colors.find(hex);
        if (found == colors.end()) found = colors.emplace(hex, FactionColorPreset::rgbComponents(hex)).first;
        return found->second;
    }
};

// One entry. `ownerAt` answers the owner of a visible hex (nullptr for a wild or hidden one).
template <typename OwnerAt>
PreparedHexRenderEntry makeEntry(BoardContext& context, const HexTile& tile, std::int64_t distToOwned,
                                 const OwnerAt& ownerAt) {
    // Later steps rest on earlier ones: the ownership class decides the relation, the relation
    // decides colour and hints, and the capacity decides transfers and the quick-pour badge.
    WorldReads& world = context.world;
    const std::string& localID = context.localID;
    const bool placing = context.placing;
    const auto& selection = context.selection;
    PreparedHexRenderEntry e;
    const HexCoordinate c = tile.coordinate;
    const std::string* owner = ownerOf(tile);

    // Ownership class.
    const bool isCandidate = placing && c == context.candidate;
    e.isOwned = owner != nullptr;
    // During placement the candidate alone counts as the player's, even on wild ground; any other
    // tile with an owner then falls into the rival class.
    e.isPlayerOwned = placing ? isCandidate : owner && *owner == localID;
    e.isRivalOwned = e.isOwned && !e.isPlayerOwned;
    const bool isWild = !e.isPlayerOwned && !e.isRivalOwned;

    e.distToOwned = distToOwned;
    // Own and wild tiles keep an empty relation, which the trap test below relies on.
    if (e.isRivalOwned) e.diplomaticRelation = context.relationOf(*owner);
    const bool hostile = e.diplomaticRelation == DiplomaticRelation::hostile;
    if (e.isPlayerOwned)
        e.factionColorHex = context.localColor;
    else if (e.isRivalOwned)
        e.factionColorHex = context.rivalColorOf(*owner, hostile);
    e.bookmark = world.bookmark(c);
    e.biomeProfile = HexBiomeProfile(tile.biome, c);
    // A wild tile at distance 1 borders the territory; at 2 or more it is an outer one.
    e.isAdjacentWild = isWild && e.distToOwned == 1;
    e.isOuterDiscovered = isWild && e.distToOwned > 1;
    e.isSelected = selection == c;
    e.isAdjToSelected = selection && selection->distance(c) == 1;
    e.isActiveSource = e.isPlayerOwned && context.activeSource == c;
    // The selection can be dereferenced here because selectionIsOwned is true only when there is
    // one.
    e.isExpansionTarget = !e.isPlayerOwned && context.selectionIsOwned && selection->distance(c) == 1;
    // With a foreign or wild tile selected beside the territory, its own neighbours are marked as
    // possible sources, except the one already active.
    e.isCandidateSource =
        e.isPlayerOwned && e.isAdjToSelected && context.selectionBordersTerritory && !e.isActiveSource;
    e.isCandidateHomeBase = isCandidate;
    e.isStrideWalked = context.stride && context.stridePath.count(c);
    e.isStrideClaimed = context.stride && context.strideClaimed.count(c);
    e.isStrideCurrentTile = context.stride && context.stride->currentTile == c;
    // A trap shows to the player who armed it, and on a friendly player's tile whoever armed it.
    // On an own tile armed by someone else it stays hidden, since the relation there is empty.
    e.showsVisibleTrap =
        tile.trap && (tile.trap->armedByPlayerID == localID || isFriendlyRelation(e.diplomaticRelation));

    // Ranged flags: of the targeting under way, else of the command source's direct attack.
    if (const auto& ranged = context.ranged; ranged || context.directSpec) {
        // A targeting under way wins outright: the direct attack's source and targets are not
        // mixed in with it.
        e.isRangedSource = ranged ? ranged->source == c : context.phaseSource == c;
        e.isRangedTarget = (ranged ? ranged->validTargets : context.directSpec->validTargets).count(c) != 0;
        if (e.isRangedSource || e.isRangedTarget) e.rangedTargetingKind = ranged ? ranged->kind : context.directSpec->kind;
    }

    e.isCommandSource = context.phaseSource == c;
    e.isSlingshotTarget = context.dragTarget == c;
    // Capacity is asked for the tile's own holder, so a rival's tile is measured by the rival's
    // limits; wild ground has a fixed 10.
    e.maxHXCapacity = e.isPlayerOwned ? world.maxTileHXCapacity(c, localID)
                      : owner         ? world.maxTileHXCapacity(c, *owner)
                                      : 10;
    e.isQuickPourEligible = context.quickPour && e.isPlayerOwned && tile.hx < e.maxHXCapacity;

    // Frontier edges, in the order of the hex directions.
    if (placing) {
        // Six set bits, one for each side: the candidate is outlined all round.
        e.frontierEdgeMask = isCandidate ? 0x3f : 0;
    } else if (owner && !isWild) {
        const auto& directions = HexCoordinate::directions();
        for (std::size_t i = 0; i < directions.size(); ++i) {
            const std::string* next = ownerAt(HexCoordinate{c.q + directions[i].dq, c.r + directions[i].dr});
            // A wild or hidden neighbour gives nullptr and counts as a frontier, like one with
            // another owner. If only the neighbours in directions 0 and 3 differ, the mask is 1 +
            // 8 = 9.
            if (!next || *next != *owner) e.frontierEdgeMask = std::uint8_t(e.frontierEdgeMask | (1u << i));
        }
    }

    // Neighbour indicator.
    const auto& commandSourceTile = context.commandSourceTile;
    // Only the tiles directly around the command source carry a hint.
    if (commandSourceTile && c != commandSourceTile->coordinate && c.distance(commandSourceTile->coordinate) == 1) {
        const HexTile& source = *commandSourceTile;
        if (isWild) {
            e.neighborIndicator = neighbor_indicator::WildDot{};
        } else if (e.isPlayerOwned) {
            const std::int64_t room = e.maxHXCapacity - tile.hx;
            // A besieged tile takes a transfer only from a source that is besieged too.
            if (room >= 1 && (!tile.isUnderSiege || source.isUnderSiege)) {
                // Limited by the room at the target and by the one HX that stays at the source.
                // With capacity 10, 7 HX here and 3 at the source, the room is 3 but 2 move, so
                // the pill reads +2.
                const std::int64_t moved = std::min(room, source.hx - 1);
                e.neighborIndicator = neighbor_indicator::FriendlyTransfer{
                    moved, TacticalOverlayPillCache::shared().sprite(
                               {"⇢ +" + std::to_string(moved), TacticalPillTint::emerald, true})};
            }
        } else if (!isFriendlyRelation(e.diplomaticRelation)) {
            // A neutral owner brings up the question of war instead of odds; friendly owners were
            // passed over above and get no hint.
            if (!e.diplomaticRelation || e.diplomaticRelation == DiplomaticRelation::neutral) {
                if (auto pill = TacticalOverlayPillCache::shared().sprite({"⚖️ War?", TacticalPillTint::warGold, false}))
                    e.neighborIndicator = neighbor_indicator::CombatOutcome{std::move(pill), TacticalPillTint::warGold};
            } else if (hostile) {
                // The odds are worked out for an attack with everything but the one HX that stays.
                // An estimate below 1 surviving leaves the tile without a hint, as does a missing
                // pill.
                const auto odds = world.calculateCombatOdds(source.coordinate, c, source.hx - 1);
                if (odds && odds->attackerSurvivingEstimate >= 1)
                    if (auto pill = TacticalOverlayPillCache::shared().sprite(
                            {"⚔️ +" + std::to_string(odds->attackerSurvivingEstimate), TacticalPillTint::crimson,
                             true}))
                        e.neighborIndicator =
                            neighbor_indicator::CombatOutcome{std::move(pill), TacticalPillTint::crimson};
            }
        }
    }

    if (e.isQuickPourEligible)
        e.quickPourBadge = TacticalOverlayPillCache::shared().sprite(
            {std::to_string(tile.hx) + "/" + std::to_string(e.maxHXCapacity), TacticalPillTint::cyan, false});

    e.centerGPS = c.centerCoordinate(context.anchor, 0, 0);
    e.groundOuterGPS = c.polygonVertices(context.anchor, 1.0, 0, 0);
    e.brickScale = e.isOwned || isCandidate ? 0.97 : 1.0;
    BadgeCacheKey badgeKey{false, tile.hx, e.isOwned, e.isRivalOwned, e.diplomaticRelation, e.factionColorHex, false};
    // Must be fetched before the key receives the resource text below, or the compact badge would
    // show the resources as well.
    e.compactBadge = BadgeSpriteCache::shared().sprite(badgeKey);
    // The full badge adds what the ground yields; the board picks it where there is room.
    if (!tile.naturalResources.isEmpty()) {
        badgeKey.resources = tile.naturalResources.summaryText();
        e.fullBadge = BadgeSpriteCache::shared().sprite(badgeKey);
    } else {
        // With no resources both badges would have the same key, so the one sprite serves for
        // both.
        e.fullBadge = e.compactBadge;
    }
    // Wild tiles have no faction colour and take the fallback.
    e.factionRGB = context.rgbOf(e.factionColorHex ? *e.factionColorHex : std::string(FactionColorPreset::fallbackHex));
    // The entry keeps its own copy of the tile; refreshPreparedEntries() later compares owners
    // against it and reads neighbours from it.
    e.tile = tile;
    return e;
}

// A hex that is not in the store counts as not owned.
bool ownsLocally(const TileStore::Map& tiles, const HexCoordinate& at) {
    const auto found = tiles.find(at);
    const std::string* owner = found == tiles.end() ? nullptr : ownerOf(found->second);
    return owner && *owner == WorldReads::localPlayerID;
}

// Whether the selection is an own tile and, when it is not, whether it borders one.
void readSelection(const TileStore::Map& tiles, const std::optional<HexCoordinate>& selection, bool& isOwned,
                   bool& bordersTerritory) {
    // `bordersTerritory` is only ever raised to true, so the caller must pass it in as false.
    isOwned = selection && ownsLocally(tiles, *selection);
    if (selection && !isOwned)
        for (const auto& next : selection->neighbors())
            if (ownsLocally(tiles, next)) bordersTerritory = true;
}

} // namespace

// Records what the shared context contributes to entries, apart from the tiles themselves. Unlike
// the cache signature it holds the direct attack's targets in full, so a set that changes without
// changing size is told apart.
PreparedBoardContextKey makePreparedBoardContextKey(MapCoordinatorHost& viewModel) {
    // Being const, this context keeps its two selection flags at false; they are worked out
    // straight into the key instead.
    const BoardContext context(viewModel);
    WorldReads& world = context.world;
    PreparedBoardContextKey key;
    key.placing = context.placing;
    if (!context.placing) {
        key.activeSource = context.activeSource;
        readSelection(viewModel.boardTiles(), context.selection, key.selectionIsOwned, key.selectionBordersTerritory);
        // The source goes in only when it can give hints; one that is not the player's or has
        // fewer than 2 HX leaves the field empty.
        if (context.commandSourceTile) key.commandSource = context.phaseSource;
        if (context.directSpec) {
            key.directKind = context.directSpec->kind;
            key.directTargets = context.directSpec->validTargets;
        }
    }
    std::uint64_t colours = 0;
    // The id is mixed in beside the colour, so two players trading colours change what is
    // digested.
    for (const auto& [id, player] : world.players()) {
        hashing::combineValue(colours, id);
        hashing::combineValue(colours, player.factionColorHex);
    }
    key.playerColoursDigest = colours;
    key.mastery = world.playstyleMastery();
    key.relations = world.diplomaticRelations();
    key.pairwiseRelations = world.pairwiseDiplomaticRelations();
    return key;
}

// Entries come out in the order of `visibleTiles`, one for each tile, so position i in one belongs
// to position i in the other.
std::vector<PreparedHexRenderEntry> buildPreparedEntries(MapCoordinatorHost& viewModel,
                                                         const std::vector<HexTile>& visibleTiles) {
    std::vector<PreparedHexRenderEntry> entries;
    if (visibleTiles.empty()) return entries;
    BoardContext context(viewModel);
    WorldReads& world = context.world;

    // Derived values, once per rebuild.
    std::vector<HexCoordinate> owned;
    if (context.placing) {
        // The candidate acts as the whole territory during placement, so distances and highlights
        // spread from it.
        owned.push_back(context.candidate);
    } else {
        for (const auto& tile : world.ownedTiles(context.localID)) owned.push_back(tile.coordinate);
    }
    const HexDistanceField ownedDistance(owned, visibleTiles);
    const std::unordered_set<HexCoordinate> ownedSet(owned.begin(), owned.end());
    const auto& selection = context.selection;
    // Both flags must be set before the loop below, since makeEntry() reads them for each tile. A
    // selection with no known distance does not compare equal to 1 and so does not border the
    // territory.
    context.selectionIsOwned = selection && ownedSet.count(*selection);
    context.selectionBordersTerritory = selection && !context.selectionIsOwned &&
                                        ownedDistance.distance(*selection) == std::optional<std::int64_t>(1);

    // Holds pointers into `visibleTiles`, which outlives it. It stays empty during placement,
    // where makeEntry() takes the frontier from the candidate and never asks for neighbours.
    std::unordered_map<HexCoordinate, const std::string*> ownerMap;
    if (!context.placing) {
        ownerMap.reserve(visibleTiles.size());
        for (const auto& tile : visibleTiles)
            if (const std::string* owner = ownerOf(tile)) ownerMap.emplace(tile.coordinate, owner);
    }
    const auto ownerAt = [&](const HexCoordinate& at) -> const std::string* {
        const auto found = ownerMap.find(at);
        return found == ownerMap.end() ? nullptr : found->second;
    };

    entries.reserve(visibleTiles.size());
    for (const HexTile& tile : visibleTiles) {
        const HexCoordinate c = tile.coordinate;
        // A tile with no known distance gets 99, which puts a wild one among the outer tiles.
        const std::int64_t distance =
            context.placing ? c.distance(context.candidate) : ownedDistance.distance(c).value_or(99);
        entries.push_back(makeEntry(context, tile, distance, ownerAt));
    }
    return entries;
}

// Returns false with the entries untouched when a full build is needed, since the checks finish
// before anything is stored. `index` must give the position in `entries` of each shown hex.
bool refreshPreparedEntries(MapCoordinatorHost& viewModel, std::vector<PreparedHexRenderEntry>& entries,
                            const std::unordered_map<HexCoordinate, std::size_t>& index,
                            const std::vector<HexCoordinate>& changed) {
    // Placement classes tiles by the candidate rather than by their owners, so the owner checks
    // below would not cover it.
    if (viewModel.isPlacingHomeBase()) return false;
    const TileStore::Map& tiles = viewModel.boardTiles();
    // Only a change that keeps every owner and the set of shown tiles leaves the distances, the frontiers
    // of the unchanged tiles and the tiles shown as they were.
    for (const auto& hex : changed) {
        const auto at = index.find(hex);
        const auto now = tiles.find(hex);
        // A changed hex that was not shown before, or is gone from the store, alters the set of
        // tiles.
        if (at == index.end() || now == tiles.end()) return false;
        const std::string* before = ownerOf(entries[at->second].tile);
        const std::string* after = ownerOf(now->second);
        // Fails when a tile gains or loses its owner or passes to another one; a change of HX
        // alone goes through.
        if ((before == nullptr) != (after == nullptr) || (before && *before != *after)) return false;
    }
    // The changed tiles and those that read them: their neighbours' frontiers and hints, and the hints' odds,
    // which weigh the tiles around their target.
    std::unordered_set<HexCoordinate> near;
    // Hexes two steps away are included, and the set folds overlapping neighbourhoods, so a tile
    // near two changes is rebuilt once.
    for (const auto& hex : changed)
        for (const auto& c : hex.hexesWithin(2))
            if (index.count(c)) near.insert(c);
    // An empty list of changes ends here, before the cost of reading a context.
    if (near.empty()) return true;

    BoardContext context(viewModel);
    // Gets the flags from the tiles next to the selection, as no distance field is built here.
    readSelection(tiles, context.selection, context.selectionIsOwned, context.selectionBordersTerritory);
    // Owners come from the entries as shown, which is sound because the loop above proved them
    // unchanged; a hex without an entry reads as hidden, as in a full build.
    const auto ownerAt = [&](const HexCoordinate& at) -> const std::string* {
        const auto found = index.find(at);
        return found == index.end() ? nullptr : ownerOf(entries[found->second].tile);
    };
    // Built first and stored after, so that every entry reads its neighbours as they were shown.
    std::vector<std::pair<std::size_t, PreparedHexRenderEntry>> rebuilt;
    rebuilt.reserve(near.size());
    for (const auto& c : near) {
        const std::size_t i = index.at(c);
        const auto now = tiles.find(c);
        // A nearby tile that has left the store is rebuilt from the copy in its entry. The
        // reference may point into `entries`, another reason to store nothing yet.
        const HexTile& tile = now == tiles.end() ? entries[i].tile : now->second;
        // The old distance is reused: it depends on who owns which tile, and that has not changed.
        rebuilt.emplace_back(i, makeEntry(context, tile, entries[i].distToOwned, ownerAt));
    }
    for (auto& [i, entry] : rebuilt) entries[i] = std::move(entry);
    return true;
}

} // namespace tessavo
