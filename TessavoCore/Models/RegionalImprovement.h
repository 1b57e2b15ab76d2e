#pragma once

#include "Foundation/RawEnum.h"
#include "Models/ResourceBundle.h"
#include "Models/TacticalWeapons.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavo {

enum class StructureCategory { economy, attack };

template <>
struct EnumTraits<StructureCategory> {
    static constexpr std::array<std::pair<StructureCategory, std::string_view>, 2> cases{{
        {StructureCategory::economy, "Economy"},
        {StructureCategory::attack, "Attack"},
    }};
};

TESSAVO_RAW_ENUM_JSON(StructureCategory)

// The structure a tile can carry, at a tier from 1 to 3.
enum class RegionalImprovement { market, spring, siphon, beam, artillery };

template <>
struct EnumTraits<RegionalImprovement> {
    static constexpr std::array<std::pair<RegionalImprovement, std::string_view>, 5> cases{{
        {RegionalImprovement::market, "Market"},
        {RegionalImprovement::spring, "Spring"},
        {RegionalImprovement::siphon, "Siphon"},
        {RegionalImprovement::beam, "Beam"},
        {RegionalImprovement::artillery, "Artillery"},
    }};
};

// Stored names, older structure names included; no value for retired structures ("Watchtower") and unknown text.
std::optional<RegionalImprovement> fromLegacyRawValue(std::string_view text);

// The raw value is also the display name.
inline std::string_view displayName(RegionalImprovement improvement) { return rawValue(improvement); }
StructureCategory category(RegionalImprovement improvement);
std::string_view description(RegionalImprovement improvement);
// Building costs only HX.
const ResourceBundle& resourceRequirement(RegionalImprovement improvement);

// In firing order; tiers below 1 still list the structure's basic attack.
std::vector<RangedAttackKind> unlockedRangedAttacks(RegionalImprovement improvement, std::int64_t tier);
bool unlocksRangedAttack(RegionalImprovement improvement, RangedAttackKind kind, std::int64_t tier);

// Tier tables: tiers below 1 behave as tier 1, above 3 as tier 3. The cap bonus is the same for every structure.
std::int64_t maxTileHXBonus(RegionalImprovement improvement, std::int64_t tier);
std::int64_t marketVaultCapBonus(std::int64_t tier);
double marketYieldPerFriendlyNeighbor(std::int64_t tier);
std::int64_t springTargetCount(std::int64_t tier);
std::int64_t siphonTargetCount(std::int64_t tier);

// Build costs by how many structures of the same kind the builder already owns (negative counts as 0).
// The minimum tile HX is one more than the stack cost, so the tile keeps at least 1 HX.
std::int64_t buildStackCompressionCost(std::int64_t existingOwnedCount);
std::int64_t buildMinimumTileHX(std::int64_t existingOwnedCount);

// Written as the raw value; read through fromLegacyRawValue, with market for anything it does not know.
// (A stored tile instead reads its structure itself and drops retired ones.)
void to_json(Json& j, const RegionalImprovement& improvement);
void from_json(const ParsedJson& j, RegionalImprovement& improvement);

// What raising a structure to tier 2 or 3 demands.
struct StructureUpgradeRecipe {
    std::int64_t targetTier = 0;
    std::int64_t requiredTileHX = 0;
    std::int64_t stackCompressionCost = 0;
    std::int64_t hxCost = 0;
    ResourceBundle resourceCost;

    // Recipes exist for target tiers 2 and 3 only.
    static std::optional<StructureUpgradeRecipe> recipe(std::int64_t forTargetTier);

    bool operator==(const StructureUpgradeRecipe&) const = default;
};

void to_json(Json& j, const StructureUpgradeRecipe& recipe);
void from_json(const ParsedJson& j, StructureUpgradeRecipe& recipe);

} // namespace tessavo
