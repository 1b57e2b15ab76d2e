#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/LocationCoordinate.h"
#include "Models/BiomePropProfile.h"
#include "Models/DiplomaticRelation.h"
#include "Models/FactionColorPreset.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileBookmark.h"
#include "Views/Map/BadgeSpriteCache.h"

namespace tessavo {

class MapCoordinatorHost;

// Everything of the view model that the prepared entries depend on. Entries are rebuilt only when this
// changes (or when a rebuild is forced). Doubles compare numerically, so an anchor that is not a number never
// equals itself and rebuilds every time.
struct PreparedCacheSignature {
    std::int64_t stateVersion = 0;
    bool showsResourceIconsOnMap = false;
    bool isPlacingHomeBase = false;
    std::optional<HexCoordinate> selectedCoordinate;
    std::optional<HexCoordinate> selectedAttackSource;
    std::optional<HexCoordinate> activeDragSourceHex;
    std::optional<HexCoordinate> activeDragTargetHex;
    HexCoordinate candidateHomeBaseHex;
    LocationCoordinate2D anchor;
    std::int64_t tileCount = 0;
    std::string localFactionColorHex;
    std::string localAvatarColorHex;
    std::int64_t bookmarksDigest = 0;
    bool isStrideActive = false;
    std::int64_t stridePathCount = 0;
    std::int64_t strideClaimedCount = 0;
    std::optional<HexCoordinate> strideCurrentTile;
    std::optional<HexCoordinate> commandSource;
    bool isQuickPourActive = false;
    std::int64_t localReserveHX = 0;
    std::optional<HexCoordinate> rangedTargetingSource;
    std::optional<RangedAttackKind> rangedTargetingKind;
    std::int64_t rangedTargetingTargetCount = 0;
    std::int64_t rangedTargetingCommittedHX = 0;

    bool operator==(const PreparedCacheSignature&) const = default;
};

// The tactical hint on a tile next to the command source.
namespace neighbor_indicator {
struct FriendlyTransfer {
    std::int64_t movedHX = 0;
    SharedBadgeSprite pill;  // "⇢ +n"; may be absent while the hint stays
};
struct CombatOutcome {
    SharedBadgeSprite pill;  // "⚖️ War?" or "⚔️ +n"
    TacticalPillTint tint = TacticalPillTint::warGold;
};
struct WildDot {};
}  // namespace neighbor_indicator

using PreparedNeighborIndicator = std::variant<neighbor_indicator::FriendlyTransfer,
                                               neighbor_indicator::CombatOutcome, neighbor_indicator::WildDot>;

// One visible tile with everything the board needs of it every frame that does not depend on the camera.
// Built from the engine and the view model at a rebuild and never patched afterwards.
struct PreparedHexRenderEntry {
    HexTile tile;
    std::int64_t distToOwned = 99;
    bool isOwned = false;
    bool isPlayerOwned = false;
    bool isRivalOwned = false;
    std::optional<DiplomaticRelation> diplomaticRelation;
    std::optional<std::string> factionColorHex;
    std::optional<TileBookmark> bookmark;
    HexBiomeProfile biomeProfile;
    bool isAdjacentWild = false;
    bool isOuterDiscovered = false;
    bool isSelected = false;
    bool isAdjToSelected = false;
    bool isActiveSource = false;
    bool isExpansionTarget = false;
    bool isCandidateSource = false;
    bool isCandidateHomeBase = false;
    bool isStrideWalked = false;
    bool isStrideClaimed = false;
    bool isStrideCurrentTile = false;
    bool showsVisibleTrap = false;
    bool isRangedSource = false;
    bool isRangedTarget = false;
    std::optional<RangedAttackKind> rangedTargetingKind;
    bool isCommandSource = false;
    bool isSlingshotTarget = false;
    bool isQuickPourEligible = false;
    std::int64_t maxHXCapacity = 10;
    std::uint8_t frontierEdgeMask = 0;
    std::optional<PreparedNeighborIndicator> neighborIndicator;
    SharedBadgeSprite quickPourBadge;
    LocationCoordinate2D centerGPS;
    std::vector<LocationCoordinate2D> groundOuterGPS;
    double brickScale = 1.0;
    double innerRatio = 0.7416;
    SharedBadgeSprite compactBadge;
    SharedBadgeSprite fullBadge;

    // The faction colour as the drawing uses it: the components of `factionColorHex`, or of the fallback cyan
    // without one. Read once here rather than parsed for every colour of every frame.
    FactionColorPreset::RGB factionRGB;
};

// Reads the signature of the view model's current state for `visibleTileCount` visible tiles.
PreparedCacheSignature makePreparedCacheSignature(MapCoordinatorHost& viewModel, std::size_t visibleTileCount);

// One entry per visible tile, in the order given.
std::vector<PreparedHexRenderEntry> buildPreparedEntries(MapCoordinatorHost& viewModel,
                                                         const std::vector<HexTile>& visibleTiles);

// What the entries read of the world besides the tiles and what the signature holds. While it and the
// signature (but for the state version and the reserve) stay the same, a change of some tiles changes only
// the entries near them.
struct PreparedBoardContextKey {
    bool placing = false;
    std::optional<HexCoordinate> activeSource;
    bool selectionIsOwned = false;
    bool selectionBordersTerritory = false;
    std::optional<HexCoordinate> commandSource;
    std::optional<RangedAttackKind> directKind;
    std::set<HexCoordinate> directTargets;
    std::uint64_t playerColoursDigest = 0;
    std::optional<PlaystyleMasteryState> mastery;
    std::map<std::string, DiplomaticRelation> relations;
    std::map<std::string, DiplomaticRelation> pairwiseRelations;

    bool operator==(const PreparedBoardContextKey&) const = default;
};
PreparedBoardContextKey makePreparedBoardContextKey(MapCoordinatorHost& viewModel);

// Builds again, in place, the entries within two steps of the `changed` hexes (`index`: each entry's place
// by hex), for a change of those tiles alone. False, leaving the entries as they were, when the change may
// reach further: an owner changed, or a changed hex is not on the board.
bool refreshPreparedEntries(MapCoordinatorHost& viewModel, std::vector<PreparedHexRenderEntry>& entries,
                            const std::unordered_map<HexCoordinate, std::size_t>& index,
                            const std::vector<HexCoordinate>& changed);

}  // namespace tessavo
