/*
 * Picks the one pill shown while HX is dragged from a source tile, by the first case that fits: no
 * target, ranged reach, wild, own tile, then hostile. All but the cancel pill start from the same
 * committed amount, and the world is asked just for own and hostile targets.
 */
#include "Views/HUD/DragPreviewPill.h"

#include <algorithm>

namespace tessavo::hud {

namespace {

DragPreviewPill rangedPill(RangedAttackKind kind, std::int64_t committed) {
    const std::string fire = " • Fire " + std::to_string(committed) + " ⬡";
    switch (kind) {
    case RangedAttackKind::directionalBeam:
        return {DragPreviewCase::ranged, "⚡️ Beam" + fire, "bolt.horizontal.fill", "orange"};
    case RangedAttackKind::directionalBeamExplode:
        return {DragPreviewCase::ranged, "💥 Blast Beam" + fire, "burst.fill", "orange"};
    case RangedAttackKind::mortar:
        return {DragPreviewCase::ranged, "☄️ Mortar" + fire, "scope", "orange"};
    }
    return {};
}

} // namespace

// One HX stays behind, so 10 commits 9; a tile with 1 or less still commits 1.
std::int64_t committedDragHX(const HexTile& source) { return std::max<std::int64_t>(source.hx - 1, 1); }

DragPreviewPill dragPreviewPill(const HexTile& source, const std::optional<HexTile>& target, WorldReads& world,
                                const std::function<std::optional<DragRangedReach>()>& reach) {
    if (!target) return {DragPreviewCase::cancel, "Cancel", "arrow.uturn.backward.circle.fill", "textSecondary"};

    const std::int64_t committed = committedDragHX(source);
    // An empty std::function would throw when called, so it counts as no reach. This test comes
    // before ownership, so a valid ranged target reads as ranged whoever owns it.
    if (const auto ranged = reach ? reach() : std::nullopt;
        ranged && ranged->validTargets.contains(target->coordinate)) {
        return rangedPill(ranged->kind, committed);
    }

    const auto owner = target->ownership.ownerID();
    if (!owner) {
        return {DragPreviewCase::wild, "Capture • Move ⬡" + std::to_string(committed) + " HX", "flag.fill",
                "electricCyan"};
    }
    if (*owner == WorldReads::localPlayerID) {
        DragPreviewPill pill{DragPreviewCase::friendly, {}, "arrow.triangle.turn.up.right.diamond.fill",
                             "strideEmerald"};
        // Room is held at 0 for a tile above its capacity: 20 allowed with 25 there gives 0, not
        // -5.
        const std::int64_t room = std::max<std::int64_t>(
            world.maxTileHXCapacity(target->coordinate, std::string(WorldReads::localPlayerID)) - target->hx, 0);
        if (target->isUnderSiege && !source.isUnderSiege) {
            pill.text = "Blocked by Siege";
            pill.isTextGold = true;
        } else if (room == 0) {
            pill.text = "At Max Capacity";
            pill.isTextGold = true;
        } else {
            // With room for 3 and 9 committed, the pill reads +3.
            pill.text = "Transfer • Move +" + std::to_string(std::min(room, committed)) + " ⬡";
        }
        return pill;
    }

    DragPreviewPill pill{DragPreviewCase::hostile, {}, "hexagon.fill", "hostileCrimson"};
    const auto odds = world.calculateCombatOdds(source.coordinate, target->coordinate, committed);
    if (odds && odds->attackerSurvivingEstimate > 0) {
        pill.text = "Attack " + odds->winPercentageText() + " • ⚔️ +" + std::to_string(odds->attackerSurvivingEstimate);
    } else {
        // Without odds, or with no survivors expected, the plain strengths are set side by side: 9
        // committed and attack level 2 give 11.
        const std::int64_t power = committed + source.attackLevel;
        pill.text = "Attack 0% • ⚔️" + std::to_string(power) + " vs 🛡️" +
                    std::to_string(world.effectiveDefense(*target));
    }
    return pill;
}

} // namespace tessavo::hud
