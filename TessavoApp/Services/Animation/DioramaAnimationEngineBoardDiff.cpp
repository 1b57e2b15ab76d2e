// Board changes that arrive without a presentation event (pulls, turns, other players) animated from the
// difference between successive board versions.
#include "Services/Animation/DioramaAnimationEngine.h"

#include "Services/Animation/DioramaEffectTexts.h"

#include <algorithm>
#include <string>

namespace tessavo {

namespace {

// More owner changes than this in one version is a whole-board replacement, adopted without animation.
constexpr std::size_t bulkOwnerChangeLimit = 20;
// Both limits count HX gains within one sync. Of ten gains the first four get a ring and a text,
// the next two a text only, and the last four just the height spring.
constexpr int yieldEffectsWithShockwave = 4;
constexpr int yieldEffectsWithText = 6;

// The pointer refers into the tile and lives no longer than it; null stands for a hex without an
// owner.
const std::string* ownerOf(const HexTile& tile) {
    const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value);
    return owned ? &owned->playerID : nullptr;
}

bool sameOwner(const std::string* a, const std::string* b) { return (!a && !b) || (a && b && *a == *b); }

HexCoordinate step(const HexCoordinate& from, const HexCoordinate::Direction& direction) {
    return {from.q + direction.dq, from.r + direction.dr};
}

bool contains(const std::vector<HexCoordinate>& list, const HexCoordinate& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

} // namespace

namespace label = diorama_text;
namespace palette = diorama_colour;

DioramaAnimationEngine::BaselineTile DioramaAnimationEngine::baselineOf(const HexTile& tile) {
    BaselineTile baseline;
    if (const auto* owner = ownerOf(tile)) baseline.owner = *owner;
    baseline.hx = tile.hx;
    baseline.improvement = tile.improvement;
    baseline.structureTier = tile.structureTier;
    baseline.isHomeBase = tile.isHomeBase;
    return baseline;
}

void DioramaAnimationEngine::adoptBaseline(const TileMap& tiles) {
    lastKnownTiles_.clear();
    lastKnownTiles_.reserve(tiles.size());
    for (const auto& [coordinate, tile] : tiles) lastKnownTiles_.emplace(coordinate, baselineOf(tile));
}

void DioramaAnimationEngine::resetBaseline(const TileMap& tiles) {
    adoptBaseline(tiles);
    // An empty board leaves no baseline, so the next board with tiles is adopted silently by
    // syncBoardState.
    hasBaselineBoard_ = !tiles.empty();
    recentlyAnimatedCoords_.clear();
    heightTweens_.clear();
    hoverLiftTweens_.clear();
    activeCommandHoverCoord_.reset();
    activeProjectiles_.clear();
    activeBeamRays_.clear();
    activeBlastShockwaves_.clear();
    activeShockwaves_.clear();
    activeStructurePopIns_.clear();
    worldSpaceFloaters_.clear();
    bornWhileSuspended_.clear();
    pauseActiveLoop();
}

void DioramaAnimationEngine::syncBoardState(const TileMap& tiles, const std::vector<HexCoordinate>* written) {
    if (tiles.empty()) {
        resetBaseline(tiles);
        return;
    }
    // Without a baseline each owned hex would look newly claimed, so the first board is only
    // recorded.
    if (!hasBaselineBoard_) {
        adoptBaseline(tiles);
        hasBaselineBoard_ = true;
        return;
    }

    const double t = now();
    std::erase_if(recentlyAnimatedCoords_, [&](const auto& entry) { return !(t - entry.second <= recentWindowSeconds); });
    // Presence is enough as a test because the expired entries were erased just above.
    const auto isRecent = [&](const HexCoordinate& c) { return recentlyAnimatedCoords_.count(c) != 0; };

    // Only hexes that differ from the baseline can animate, so only they are visited, and in q, r order: the
    // used sources and the yield cap make the first visited hexes win, and that must not depend on hashing.
    struct Change {
        // The coordinate and the tile point into tiles, and before points into lastKnownTiles_, so
        // the baseline must stay untouched until both passes are done.
        const HexCoordinate* coordinate;
        const HexTile* now;
        const BaselineTile* before;  // none when the baseline lacks the hex
    };
    std::vector<Change> changes;
    std::size_t ownerChanges = 0;
    // Hexes found on both sides. If this equals the baseline's size after a full comparison, none
    // has vanished and the cleanup scan at the end can be skipped.
    std::size_t stillKnown = 0;
    const auto compare = [&](const HexCoordinate& coordinate, const HexTile& tile) {
        const auto known = lastKnownTiles_.find(coordinate);
        if (known == lastKnownTiles_.end()) {
            if (ownerOf(tile)) ++ownerChanges;
            changes.push_back({&coordinate, &tile, nullptr});
            return;
        }
        ++stillKnown;
        const auto& before = known->second;
        const bool ownerSame = sameOwner(before.owner ? &*before.owner : nullptr, ownerOf(tile));
        if (!ownerSame) ++ownerChanges;
        if (!ownerSame || before.hx != tile.hx || before.improvement != tile.improvement ||
            before.structureTier != tile.structureTier || before.isHomeBase != tile.isHomeBase)
            changes.push_back({&coordinate, &tile, &before});
    };
    // The written hexes the board no longer has.
    std::vector<HexCoordinate> gone;
    if (written) {
        for (const auto& coordinate : *written) {
            if (const auto now = tiles.find(coordinate); now != tiles.end())
                compare(now->first, now->second);
            else if (lastKnownTiles_.count(coordinate))
                gone.push_back(coordinate);
        }
    } else {
        for (const auto& [coordinate, tile] : tiles) compare(coordinate, tile);
    }
    // Checked before any effect starts: 20 owner changes are animated, while 21 replace the
    // baseline and also clear whatever was still running.
    if (ownerChanges > bulkOwnerChangeLimit) {
        resetBaseline(tiles);
        return;
    }
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return *a.coordinate < *b.coordinate; });

    const auto d = [](std::int64_t v) { return static_cast<double>(v); };
    constexpr bool keep = true;
    // Hexes already taken as the origin of a claim or capture. None serves twice, and the second
    // pass does not mistake their HX loss for a failed attack.
    std::vector<HexCoordinate> usedSources;

    // Ownership pass.
    for (const auto& change : changes) {
        const auto& c = *change.coordinate;
        const auto& tile = *change.now;
        const auto* before = change.before;
        const std::string* newOwner = ownerOf(tile);
        const std::string* oldOwner = before && before->owner ? &*before->owner : nullptr;
        if (sameOwner(oldOwner, newOwner)) continue;
        const double beforeHX = before ? d(before->hx) : 0;

        if (isRecent(c)) {
            // An event animated this a moment ago; only follow the height.
            setHeightSpring(c, beforeHX, d(std::max<std::int64_t>(tile.hx, 0)), 0, keep, false);
            continue;
        }
        if (newOwner) {
            const auto& tint = *newOwner == localPlayerID ? palette::ownBlue : palette::foreign;
            // The origin is inferred from which neighbour of the new owner lost HX. With one, a
            // capture plays as a won attack; without one, it is shown as a ring and a text on the
            // hex itself.
            const auto source = findAdjacentSource(c, *newOwner, tiles, usedSources);
            if (source) usedSources.push_back(*source);
            if (!oldOwner) {
                // Aims at 1 or more, so that an owned hex does not sink to the ground when its HX
                // is 0.
                setHeightSpring(c, beforeHX, d(std::max<std::int64_t>(tile.hx, 1)), 1.1, keep, false);
                triggerClaim(source, c, tile.hx, tint);
            } else {
                setHeightSpring(c, beforeHX, d(std::max<std::int64_t>(tile.hx, 1)), 1.0, keep, false);
                if (source) {
                    triggerAttack(*source, c, true);
                } else {
                    appendShockwave(c, tint, 0.55);
                    triggerFloatingYield(c, std::string(label::captured), tint);
                }
            }
        } else {
            setHeightSpring(c, beforeHX, 0, 0, keep, false);
            // before cannot be null here: the owners differ and the new one is none, so the
            // baseline held an owner. The text carries the HX the hex had before.
            triggerFloatingYield(c, label::join("-", before->hx, label::fallenLeaf), palette::amber);
        }
    }

    // Structure and HX pass.
    int yieldEffects = 0;
    for (const auto& change : changes) {
        const auto& c = *change.coordinate;
        const auto& tile = *change.now;
        const auto* before = change.before;
        if (isRecent(c)) {
            // An event has already shown this change; only the spring is re-aimed, keeping its
            // position and velocity so that the motion does not jerk.
            if (before && before->hx != tile.hx)
                setHeightSpring(c, d(before->hx), d(tile.hx), 0, keep, keep);
            continue;
        }
        if (!before) continue;

        // At most one build effect per hex: a changed improvement takes precedence over a higher
        // tier, so switching improvement and going from tier 1 to 2 at once shows only the build
        // text. A lower tier alone shows nothing.
        if (!tile.improvement) {
            if (!before->isHomeBase && tile.isHomeBase) triggerStructureBuild(c);
        } else if (before->improvement != tile.improvement) {
            triggerStructureBuild(c);
            triggerFloatingYield(c, label::join(label::builtPrefix, displayName(*tile.improvement)), palette::amber);
        } else if (before->structureTier < tile.structureTier) {
            triggerStructureBuild(c);
            triggerFloatingYield(c, label::join(label::tierPrefix, tile.structureTier), palette::amber);
        }

        const std::string* owner = ownerOf(tile);
        // An owner change was animated by the first pass; going on would show a capture again as a
        // gain or loss.
        if (!sameOwner(before->owner ? &*before->owner : nullptr, owner) || before->hx == tile.hx) continue;
        setHeightSpring(c, d(before->hx), d(tile.hx), 0, keep, keep);
        const auto diff = tile.hx - before->hx;
        if (diff > 0) {
            const auto& tint = owner && *owner == localPlayerID ? palette::ownBlue : palette::foreign;
            ++yieldEffects;
            if (yieldEffects <= yieldEffectsWithShockwave) appendShockwave(c, tint, 0.55);
            if (yieldEffects <= yieldEffectsWithText) triggerFloatingYield(c, label::gain(diff), tint);
        } else if (owner && !contains(usedSources, c)) {
            // A loss next to a rival who also lost HX is read as a repelled attack, such as a
            // defender going from 5 to 3 beside an attacker going from 9 to 6. With no such
            // neighbour the text shows the difference, here -2.
            if (const auto attacker = findAdjacentEnemyWhoDroppedHX(c, *owner, tiles))
                triggerAttack(*attacker, c, false);
            else
                triggerFloatingYield(c, label::plainAmount(diff), palette::foreign);
        }
    }

    // The baseline becomes the new board: drop the hexes it no longer has, then store what changed.
    if (written)
        for (const auto& coordinate : gone) lastKnownTiles_.erase(coordinate);
    else if (stillKnown != lastKnownTiles_.size())
        std::erase_if(lastKnownTiles_, [&](const auto& entry) { return tiles.count(entry.first) == 0; });
    // Comes after both passes, since before and the neighbour searches read the old values.
    // Unchanged hexes already match, so storing the changes makes the baseline equal to the board,
    // provided written named every changed hex.
    for (const auto& change : changes) lastKnownTiles_.insert_or_assign(*change.coordinate, baselineOf(*change.now));

    if (hasActiveTweens()) startActiveLoopIfNeeded();
}

std::optional<HexCoordinate> DioramaAnimationEngine::findAdjacentSource(const HexCoordinate& hex,
                                                                        const std::string& ownerID,
                                                                        const TileMap& newTiles,
                                                                        const std::vector<HexCoordinate>& excluding) const {
    // Looks for the neighbour that the same player held before and still holds and whose HX fell
    // the most; of drops of 2 and 5 the second wins. The result is empty when none fell.
    std::optional<HexCoordinate> best;
    // Starting at 0 rules out neighbours whose HX stayed the same or rose.
    std::int64_t bestDrop = 0;
    for (const auto& direction : HexCoordinate::directions()) {
        const auto neighbour = step(hex, direction);
        if (contains(excluding, neighbour)) continue;
        const auto now = newTiles.find(neighbour);
        if (now == newTiles.end()) continue;
        const auto* nowOwner = ownerOf(now->second);
        if (!nowOwner || *nowOwner != ownerID) continue;
        const auto before = lastKnownTiles_.find(neighbour);
        // Ownership on both boards is required, as otherwise the difference would compare the HX
        // of two players.
        if (before == lastKnownTiles_.end() || before->second.owner != ownerID) continue;
        // Strictly larger only: the first in neighbour order wins a tie.
        const auto drop = before->second.hx - now->second.hx;
        if (drop > bestDrop) {
            best = neighbour;
            bestDrop = drop;
        }
    }
    return best;
}

std::optional<HexCoordinate> DioramaAnimationEngine::findAdjacentEnemyWhoDroppedHX(const HexCoordinate& hex,
                                                                                   const std::string& defenderID,
                                                                                   const TileMap& newTiles) const {
    // Returns the first match in direction order, whatever the size of the drop, unlike
    // findAdjacentSource.
    for (const auto& direction : HexCoordinate::directions()) {
        const auto neighbour = step(hex, direction);
        const auto now = newTiles.find(neighbour);
        if (now == newTiles.end()) continue;
        const auto* attacker = ownerOf(now->second);
        if (!attacker || *attacker == defenderID) continue;
        const auto before = lastKnownTiles_.find(neighbour);
        // The rival must have held the hex before as well; a neighbour that just changed hands
        // says nothing about who spent HX.
        if (before == lastKnownTiles_.end() || before->second.owner != *attacker) continue;
        if (now->second.hx < before->second.hx) return neighbour;
    }
    return std::nullopt;
}

} // namespace tessavo
