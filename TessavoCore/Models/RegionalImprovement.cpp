/*
 * Holds the rules of the structures a tile can carry: their names, categories, ranged attacks,
 * tier effects, and build and upgrade costs. Effects come from small tables indexed by a tier
 * clamped to 1 to 3, while build costs are indexed by the number already owned. Stored names pass
 * through a table of older names before the current ones are tried. The functions keep no state
 * between calls.
 */
#include "Models/RegionalImprovement.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Models/HexTile.h"

#include <algorithm>

namespace tessavo {

namespace {

// 1, 2 or 3.
std::int64_t tierIndex(std::int64_t tier) { return clampValue<std::int64_t>(tier, 1, 3); }

} // namespace

// Matching is exact, letter case included. A listed name returns at once even when its value is
// empty, so a retired structure never reaches the lookup of current names. "Windmill" gives
// market, "Watchtower" gives nothing.
std::optional<RegionalImprovement> fromLegacyRawValue(std::string_view text) {
    using I = RegionalImprovement;
    struct Name {
        std::string_view text;
        std::optional<RegionalImprovement> improvement;
    };
    static constexpr Name names[] = {
        {"Market", I::market},          {"Windmill", I::market},    {"Hydroelectric Dam", I::market},
        {"Trading Post", I::market},    {"Trade Hub", I::market},   {"Spring", I::spring},
        {"Siphon", I::siphon},          {"Raider Outpost", I::siphon},
        {"Beam", I::beam},              {"Timber Mill", I::beam},   {"Lumber Camp", I::beam},
        {"Artillery", I::artillery},    {"Mine", I::artillery},     {"Stoneworks", I::artillery},
        {"Watchtower", std::nullopt},   {"Frontier Outpost", std::nullopt},
    };
    for (const auto& name : names)
        if (name.text == text) return name.improvement;
    // Reached by text the table lacks; a current name left out of the table is still found here.
    return fromRawValue<RegionalImprovement>(text);
}

StructureCategory category(RegionalImprovement improvement) {
    // Without a default branch, compilers can warn when a new structure has no case; the return
    // after the switch serves values outside the enumerators.
    switch (improvement) {
    case RegionalImprovement::market:
    case RegionalImprovement::spring: return StructureCategory::economy;
    case RegionalImprovement::siphon:
    case RegionalImprovement::beam:
    case RegionalImprovement::artillery: return StructureCategory::attack;
    }
    return StructureCategory::economy;
}

// The figures for market, spring and siphon repeat the tier tables below, such as 10, 15 and 20
// for the vault cap, so text and table must change together. The views point at string literals
// and stay valid.
std::string_view description(RegionalImprovement improvement) {
    switch (improvement) {
    case RegionalImprovement::market:
        return "+1/+1.5/+2 Reserve HX/m per adjacent friendly hex & +10/+15/+20 Reserve vault cap. Anchors Trade "
               "Routes.";
    case RegionalImprovement::spring:
        return "Bubbles +1 HX/m onto adjacent friendly stacks below cap (T1: 2, T2: 4, T3: 6 lowest neighbors).";
    case RegionalImprovement::siphon:
        return "Steals 1 HX/m from adjacent At-War/Raider borders (T1: 1, T2: 2, T3: 3 targets), collapsing 1 HX "
               "non-Home borders to Wild.";
    case RegionalImprovement::beam:
        return "Active at T1. Expends N-1 stack HX along axial rays (T1: R1\u20132, T2: R1\u20133, T3: R1\u20134 + 1 "
               "HX endpoint splash).";
    case RegionalImprovement::artillery:
        return "Active at T1. Expends N-1 stack HX over walls (T1: Ring 2, T2: Ring 2\u20133, T3: Ring 2\u20134 + 1 "
               "HX impact splash).";
    }
    return {};
}

const ResourceBundle& resourceRequirement(RegionalImprovement) { return ResourceBundle::zero(); }

// Beam lists one attack at tiers 1 and 2 and gains the exploding one from tier 3 up. Artillery
// lists the mortar whatever the tier.
std::vector<RangedAttackKind> unlockedRangedAttacks(RegionalImprovement improvement, std::int64_t tier) {
    switch (improvement) {
    case RegionalImprovement::beam:
        if (tier >= 3) return {RangedAttackKind::directionalBeam, RangedAttackKind::directionalBeamExplode};
        return {RangedAttackKind::directionalBeam};
    case RegionalImprovement::artillery: return {RangedAttackKind::mortar};
    case RegionalImprovement::market:
    case RegionalImprovement::spring:
    case RegionalImprovement::siphon: return {};
    }
    return {};
}

bool unlocksRangedAttack(RegionalImprovement improvement, RangedAttackKind kind, std::int64_t tier) {
    // Kept in a local because both iterators below must come from the same vector; each call to
    // the function builds a new one.
    const auto kinds = unlockedRangedAttacks(improvement, tier);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The tile's rule, which the engine's capacity reads too.
std::int64_t maxTileHXBonus(RegionalImprovement, std::int64_t tier) {
    // Gives just the part above the default capacity, so a change to the tile's rule carries over
    // without a second table here.
    return HexTile::maxTileHXCapacity(tier) - HexTile::defaultMaxHX;
}

std::int64_t marketVaultCapBonus(std::int64_t tier) {
    static constexpr std::int64_t table[] = {10, 15, 20};
    // The clamp keeps the index within 0 to 2: tier 0 reads 10, tier 2 reads 15 and tier 7 reads
    // 20.
    return table[tierIndex(tier) - 1];
}

double marketYieldPerFriendlyNeighbor(std::int64_t tier) {
    static constexpr double table[] = {1.0, 1.5, 2.0};
    return table[tierIndex(tier) - 1];
}

std::int64_t springTargetCount(std::int64_t tier) {
    static constexpr std::int64_t table[] = {2, 4, 6};
    return table[tierIndex(tier) - 1];
}

std::int64_t siphonTargetCount(std::int64_t tier) {
    static constexpr std::int64_t table[] = {1, 2, 3};
    return table[tierIndex(tier) - 1];
}

std::int64_t buildStackCompressionCost(std::int64_t existingOwnedCount) {
    static constexpr std::int64_t table[] = {5, 7, 9};
    // The count is itself the index, with no 1 subtracted: the first structure costs 5, the second
    // 7, the third and later ones 9.
    return table[clampValue<std::int64_t>(existingOwnedCount, 0, 2)];
}

// Yields 6, 8 and 10 for zero, one, and two or more owned.
std::int64_t buildMinimumTileHX(std::int64_t existingOwnedCount) {
    return buildStackCompressionCost(existingOwnedCount) + 1;
}

void to_json(Json& j, const RegionalImprovement& improvement) { j = std::string(rawValue(improvement)); }

// Retired and unknown names both come back empty and turn into market here, so a "Watchtower"
// written out again becomes "Market".
void from_json(const ParsedJson& j, RegionalImprovement& improvement) {
    improvement = fromLegacyRawValue(keyed::decodeValue<std::string>(j)).value_or(RegionalImprovement::market);
}

// Takes the tier to be reached, not the present one: a tier 1 structure asks for 2.
std::optional<StructureUpgradeRecipe> StructureUpgradeRecipe::recipe(std::int64_t forTargetTier) {
    switch (forTargetTier) {
    // The values are target tier, required tile HX, stack cost, HX cost and resources. The
    // required HX is one above the stack cost, 10 against 9 here and 12 against 11 below, so
    // paying leaves 1 on the tile.
    case 2: return StructureUpgradeRecipe{2, 10, 9, 0, ResourceBundle::zero()};
    case 3: return StructureUpgradeRecipe{3, 12, 11, 0, ResourceBundle::zero()};
    default: return std::nullopt;
    }
}

void to_json(Json& j, const StructureUpgradeRecipe& recipe) {
    j = Json::object();
    keyed::put(j, "targetTier", recipe.targetTier);
    keyed::put(j, "requiredTileHX", recipe.requiredTileHX);
    keyed::put(j, "stackCompressionCost", recipe.stackCompressionCost);
    keyed::put(j, "hxCost", recipe.hxCost);
    keyed::put(j, "resourceCost", recipe.resourceCost);
}

// Reads the stored figures as they are, without comparing them with the built-in recipe for that
// tier.
void from_json(const ParsedJson& j, StructureUpgradeRecipe& recipe) {
    recipe.targetTier = keyed::required<std::int64_t>(j, "targetTier");
    recipe.requiredTileHX = keyed::required<std::int64_t>(j, "requiredTileHX");
    recipe.stackCompressionCost = keyed::required<std::int64_t>(j, "stackCompressionCost");
    recipe.hxCost = keyed::required<std::int64_t>(j, "hxCost");
    recipe.resourceCost = keyed::required<ResourceBundle>(j, "resourceCost");
}

} // namespace tessavo
