#include "Views/Map/PreparedHexRenderEntry.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "Engine/GameWorldEngine.h"
#include "Foundation/HashCombine.h"
#include "Models/FactionColorPreset.h"
#include "Services/HexInteractionStateMachine.h"
#include "Views/Map/MapCoordinatorHost.h"

namespace tessavo {

namespace {

const std::string* ownerOf(const HexTile& tile) {
    const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value);
    return owned ? &owned->playerID : nullptr;
}

// The source hex of a command phase (commandReady or slingshotDrag).
std::optional<HexCoordinate> commandPhaseSource(const HexGestureCorePhase& phase) {
    if (const auto* ready = std::get_if<gesture_phase::CommandReady>(&phase)) return ready->source;
    if (const auto* drag = std::get_if<gesture_phase::SlingshotDrag>(&phase)) return drag->source;
    return std::nullopt;
}

// The smallest hex distance from any hex to a set of owned hexes. A multi-source walk over the axial box that
// holds the asked hexes and the owned ones gives exact distances (a shortest step path between two hexes never
// leaves their axial box); when that box would be huge, each hex searches rings around itself instead.
class OwnedDistanceField {
public:
    OwnedDistanceField(const std::vector<HexCoordinate>& owned, const std::vector<HexTile>& asked) : owned_(owned) {
        if (owned.empty()) return;
        for (const auto& c : owned) ownedSet_.insert(c);
        std::int64_t minQ = owned[0].q, maxQ = minQ, minR = owned[0].r, maxR = minR;
        auto grow = [&](const HexCoordinate& c) {
            minQ = std::min(minQ, c.q), maxQ = std::max(maxQ, c.q);
            minR = std::min(minR, c.r), maxR = std::max(maxR, c.r);
        };
        for (const auto& c : owned) grow(c);
        for (const auto& t : asked) grow(t.coordinate);
        const std::int64_t width = maxQ - minQ + 1, height = maxR - minR + 1;
        const auto budget = std::int64_t(16 * (owned.size() + asked.size()) + 4096);
        if (width > budget || height > budget || width * height > budget) return;
        minQ_ = minQ, minR_ = minR, width_ = width, height_ = height;
        distances_.assign(std::size_t(width * height), -1);
        std::vector<std::int64_t> queue;
        queue.reserve(distances_.size());
        for (const auto& c : owned) {
            const std::int64_t i = index(c.q, c.r);
            if (distances_[std::size_t(i)] < 0) {
                distances_[std::size_t(i)] = 0;
                queue.push_back(i);
            }
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::int64_t i = queue[head];
            const std::int64_t q = minQ_ + i % width_, r = minR_ + i / width_;
            const int next = distances_[std::size_t(i)] + 1;
            for (const auto& d : HexCoordinate::directions()) {
                const std::int64_t nq = q + d.dq, nr = r + d.dr;
                if (nq < minQ_ || nq >= minQ_ + width_ || nr < minR_ || nr >= minR_ + height_) continue;
                const std::int64_t j = index(nq, nr);
                if (distances_[std::size_t(j)] >= 0) continue;
                distances_[std::size_t(j)] = next;
                queue.push_back(j);
            }
        }
    }

    // None when nothing is owned.
    std::optional<std::int64_t> distance(const HexCoordinate& c) const {
        if (owned_.empty()) return std::nullopt;
        if (!distances_.empty()) return distances_[std::size_t(index(c.q, c.r))];
        constexpr std::int64_t ringLimit = 8;
        if (ownedSet_.count(c)) return 0;
        for (std::int64_t radius = 1; radius <= ringLimit; ++radius) {
            // Walk the ring: start `radius` steps in direction 4, then `radius` steps along each direction.
            HexCoordinate at{c.q + HexCoordinate::directions()[4].dq * radius,
                             c.r + HexCoordinate::directions()[4].dr * radius};
            for (const auto& d : HexCoordinate::directions())
                for (std::int64_t step = 0; step < radius; ++step) {
                    if (ownedSet_.count(at)) return radius;
                    at = {at.q + d.dq, at.r + d.dr};
                }
        }
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (const auto& o : owned_) best = std::min(best, c.distance(o));
        return best;
    }

private:
    std::int64_t index(std::int64_t q, std::int64_t r) const { return (r - minR_) * width_ + (q - minQ_); }

    const std::vector<HexCoordinate>& owned_;
    std::unordered_set<HexCoordinate> ownedSet_;
    std::int64_t minQ_ = 0, minR_ = 0, width_ = 0, height_ = 0;
    std::vector<int> distances_;
};

bool isFriendlyRelation(const std::optional<DiplomaticRelation>& relation) {
    return relation == DiplomaticRelation::pact || relation == DiplomaticRelation::tradePartner ||
           relation == DiplomaticRelation::coalitionAlly;
}

}  // namespace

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
    const LocationCoordinate2D anchor = viewModel.anchorCoordinate();
    s.anchorLat = anchor.latitude;
    s.anchorLon = anchor.longitude;
    s.tileCount = std::int64_t(visibleTileCount);
    s.localFactionColorHex = viewModel.localFactionColorHex();
    s.localAvatarColorHex = viewModel.localAvatarColorHex();
    s.bookmarksDigest = bookmarksDigest(viewModel.engine().sortedTileBookmarks());
    if (const auto stride = viewModel.localActiveStride()) {
        s.isStrideActive = true;
        s.stridePathCount = std::int64_t(stride->pathCoordinates.size());
        s.strideClaimedCount = std::int64_t(stride->claimedCoordinates.size());
        s.strideCurrentTile = stride->currentTile;
    }
    const auto& phase = viewModel.interactionStateMachine().corePhase();
    s.commandSource = commandPhaseSource(phase);
    s.isQuickPourActive = std::holds_alternative<gesture_phase::QuickPour>(phase);
    s.localReserveHX = viewModel.localReserveHX();
    if (const auto ranged = viewModel.activeRangedTargeting()) {
        s.rangedTargetingSource = ranged->source;
        s.rangedTargetingKind = ranged->kind;
        s.rangedTargetingTargetCount = std::int64_t(ranged->validTargets.size());
        s.rangedTargetingCommittedHX = ranged->committedHX;
    }
    return s;
}

std::vector<PreparedHexRenderEntry> buildPreparedEntries(MapCoordinatorHost& viewModel,
                                                         const std::vector<HexTile>& visibleTiles) {
    std::vector<PreparedHexRenderEntry> entries;
    const LocationCoordinate2D anchor = viewModel.anchorCoordinate();
    if (visibleTiles.empty()) return entries;

    GameWorldEngine& engine = viewModel.engine();
    const std::string localID = GameWorldEngine::localPlayerID;
    const bool placing = viewModel.isPlacingHomeBase();
    const HexCoordinate candidate = viewModel.candidateHomeBaseHex();
    const std::string localColor = viewModel.localFactionColorHex();

    // Derived values, once per rebuild.
    std::vector<HexCoordinate> owned;
    if (placing) {
        owned.push_back(candidate);
    } else {
        for (const auto& tile : engine.ownedTiles(localID)) owned.push_back(tile.coordinate);
    }
    const OwnedDistanceField ownedDistance(owned, visibleTiles);
    const std::unordered_set<HexCoordinate> ownedSet(owned.begin(), owned.end());

    const std::optional<HexCoordinate> selection = placing ? std::optional(candidate) : viewModel.selectedCoordinate();
    const std::optional<HexCoordinate> activeSource =
        placing ? std::nullopt : viewModel.activeAttackSourceForSelectedTarget();
    const bool selectionIsOwned = selection && ownedSet.count(*selection);
    const bool selectionBordersTerritory =
        selection && !selectionIsOwned && ownedDistance.distance(*selection) == std::optional<std::int64_t>(1);

    const std::optional<StrideSession> stride = viewModel.localActiveStride();
    std::unordered_set<HexCoordinate> stridePath, strideClaimed;
    if (stride) {
        stridePath.insert(stride->pathCoordinates.begin(), stride->pathCoordinates.end());
        strideClaimed.insert(stride->claimedCoordinates.begin(), stride->claimedCoordinates.end());
    }

    const HexGestureCorePhase phase = viewModel.interactionStateMachine().corePhase();
    const std::optional<HexCoordinate> phaseSource = placing ? std::nullopt : commandPhaseSource(phase);
    const bool quickPour = !placing && std::holds_alternative<gesture_phase::QuickPour>(phase);
    std::optional<HexTile> commandSourceTile;
    std::optional<MapCoordinatorHost::DirectRangedSpec> directSpec;
    if (phaseSource) {
        HexTile source = engine.tile(*phaseSource);
        const std::string* sourceOwner = ownerOf(source);
        if (sourceOwner && *sourceOwner == localID && source.hx >= 2) commandSourceTile = std::move(source);
        directSpec = viewModel.directRangedSpec(*phaseSource);
    }
    const std::optional<RangedTargetingSession> ranged = viewModel.activeRangedTargeting();
    const std::optional<HexCoordinate> dragTarget = placing ? std::nullopt : viewModel.activeDragTargetHex();

    std::unordered_map<HexCoordinate, const std::string*> ownerMap;
    if (!placing) {
        ownerMap.reserve(visibleTiles.size());
        for (const auto& tile : visibleTiles)
            if (const std::string* owner = ownerOf(tile)) ownerMap.emplace(tile.coordinate, owner);
    }

    // Per-owner answers, asked once each.
    std::unordered_map<std::string, DiplomaticRelation> relations;
    std::unordered_map<std::string, std::optional<std::string>> rivalColors;
    auto relationOf = [&](const std::string& owner) {
        auto found = relations.find(owner);
        if (found == relations.end()) found = relations.emplace(owner, engine.diplomaticRelation(owner)).first;
        return found->second;
    };
    auto rivalColorOf = [&](const std::string& owner, bool hostile) -> const std::optional<std::string>& {
        const std::string key = owner + (hostile ? "\x01" : "\x02");
        auto found = rivalColors.find(key);
        if (found == rivalColors.end()) {
            std::optional<std::string> ownerColor;
            if (const auto player = engine.players().find(owner); player != engine.players().end())
                ownerColor = player->second.factionColorHex;
            found = rivalColors
                        .emplace(key, FactionColorPreset::resolvedRivalColorHex(ownerColor, localColor, hostile))
                        .first;
        }
        return found->second;
    };

    // Reading a colour text is slow (it counts characters as a reader would); a board has a handful.
    std::unordered_map<std::string, FactionColorPreset::RGB> colors;
    auto rgbOf = [&](const std::string& hex) {
        auto found = colors.find(hex);
        if (found == colors.end()) found = colors.emplace(hex, FactionColorPreset::rgbComponents(hex)).first;
        return found->second;
    };

    entries.reserve(visibleTiles.size());
    for (const HexTile& tile : visibleTiles) {
        PreparedHexRenderEntry e;
        const HexCoordinate c = tile.coordinate;
        const std::string* owner = ownerOf(tile);

        // Ownership class.
        const bool isCandidate = placing && c == candidate;
        e.isOwned = owner != nullptr;
        e.isPlayerOwned = placing ? isCandidate : owner && *owner == localID;
        e.isRivalOwned = e.isOwned && !e.isPlayerOwned;
        const bool isWild = !e.isPlayerOwned && !e.isRivalOwned;

        if (placing)
            e.distToOwned = c.distance(candidate);
        else
            e.distToOwned = ownedDistance.distance(c).value_or(99);
        if (e.isRivalOwned) e.diplomaticRelation = relationOf(*owner);
        const bool hostile = e.diplomaticRelation == DiplomaticRelation::hostile;
        if (e.isPlayerOwned)
            e.factionColorHex = localColor;
        else if (e.isRivalOwned)
            e.factionColorHex = rivalColorOf(*owner, hostile);
        e.bookmark = engine.bookmark(c);
        e.biomeProfile = HexBiomeProfile(tile.biome, c);
        e.isAdjacentWild = isWild && e.distToOwned == 1;
        e.isOuterDiscovered = isWild && e.distToOwned > 1;
        e.isSelected = selection == c;
        e.isAdjToSelected = selection && selection->distance(c) == 1;
        e.isActiveSource = e.isPlayerOwned && activeSource == c;
        e.isExpansionTarget = !e.isPlayerOwned && selectionIsOwned && selection->distance(c) == 1;
        e.isCandidateSource = e.isPlayerOwned && e.isAdjToSelected && selectionBordersTerritory && !e.isActiveSource;
        e.isCandidateHomeBase = isCandidate;
        e.isStrideWalked = stride && stridePath.count(c);
        e.isStrideClaimed = stride && strideClaimed.count(c);
        e.isStrideCurrentTile = stride && stride->currentTile == c;
        e.showsVisibleTrap =
            tile.trap && (tile.trap->armedByPlayerID == localID || isFriendlyRelation(e.diplomaticRelation));

        // Ranged flags.
        if (ranged) {
            e.isRangedSource = ranged->source == c;
            e.isRangedTarget = ranged->validTargets.count(c) != 0;
            if (e.isRangedSource || e.isRangedTarget) e.rangedTargetingKind = ranged->kind;
        } else if (directSpec) {
            e.isRangedSource = phaseSource == c;
            e.isRangedTarget = directSpec->validTargets.count(c) != 0;
            if (e.isRangedSource || e.isRangedTarget) e.rangedTargetingKind = directSpec->kind;
        }

        e.isCommandSource = phaseSource == c;
        e.isSlingshotTarget = dragTarget == c;
        if (e.isPlayerOwned)
            e.maxHXCapacity = engine.maxTileHXCapacity(c, localID);
        else if (owner)
            e.maxHXCapacity = engine.maxTileHXCapacity(c, *owner);
        else
            e.maxHXCapacity = 10;
        e.isQuickPourEligible = quickPour && e.isPlayerOwned && tile.hx < e.maxHXCapacity;

        // Frontier edges, in the order of the hex directions.
        if (placing) {
            e.frontierEdgeMask = isCandidate ? 0x3f : 0;
        } else if (owner && !isWild) {
            const auto& directions = HexCoordinate::directions();
            for (std::size_t i = 0; i < directions.size(); ++i) {
                const auto found = ownerMap.find({c.q + directions[i].dq, c.r + directions[i].dr});
                if (found == ownerMap.end() || *found->second != *owner)
                    e.frontierEdgeMask = std::uint8_t(e.frontierEdgeMask | (1u << i));
            }
        }

        // Neighbour indicator.
        if (commandSourceTile && c != commandSourceTile->coordinate && c.distance(commandSourceTile->coordinate) == 1) {
            const HexTile& source = *commandSourceTile;
            if (isWild) {
                e.neighborIndicator = neighbor_indicator::WildDot{};
            } else if (e.isPlayerOwned) {
                const std::int64_t room = e.maxHXCapacity - tile.hx;
                if (room >= 1 && (!tile.isUnderSiege || source.isUnderSiege)) {
                    const std::int64_t moved = std::min(room, source.hx - 1);
                    e.neighborIndicator = neighbor_indicator::FriendlyTransfer{
                        moved, TacticalOverlayPillCache::shared().sprite(
                                   {"⇢ +" + std::to_string(moved), TacticalPillTint::emerald, true})};
                }
            } else if (!isFriendlyRelation(e.diplomaticRelation)) {
                if (!e.diplomaticRelation || e.diplomaticRelation == DiplomaticRelation::neutral) {
                    if (auto pill = TacticalOverlayPillCache::shared().sprite({"⚖️ War?", TacticalPillTint::warGold, false}))
                        e.neighborIndicator = neighbor_indicator::CombatOutcome{std::move(pill), TacticalPillTint::warGold};
                } else if (hostile) {
                    const auto odds = engine.calculateCombatOdds(source.coordinate, c, source.hx - 1);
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

        e.centerGPS = c.centerCoordinate(anchor, 0, 0);
        e.groundOuterGPS = c.polygonVertices(anchor, 1.0, 0, 0);
        e.brickScale = e.isOwned || isCandidate ? 0.97 : 1.0;
        e.innerRatio = 0.7416;
        BadgeCacheKey badgeKey{false, tile.hx, e.isOwned, e.isRivalOwned, e.diplomaticRelation, e.factionColorHex, false};
        e.compactBadge = BadgeSpriteCache::shared().sprite(badgeKey);
        // The full badge adds what the ground yields; the board picks it where there is room.
        if (!tile.naturalResources.isEmpty()) {
            badgeKey.resources = tile.naturalResources.summaryText();
            e.fullBadge = BadgeSpriteCache::shared().sprite(badgeKey);
        } else {
            e.fullBadge = e.compactBadge;
        }
        e.factionRGB = rgbOf(e.factionColorHex ? *e.factionColorHex : std::string(FactionColorPreset::fallbackHex));
        e.tile = tile;
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace tessavo
