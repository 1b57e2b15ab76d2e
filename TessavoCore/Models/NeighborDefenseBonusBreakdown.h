#pragma once

#include "Foundation/Json.h"
#include "Models/DiplomaticRelation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessavo {

// Defence a tile gains from friendly neighbouring factions, with the parts that make it up.
struct NeighborDefenseBonusBreakdown {
    std::int64_t flatBonus = 0;
    std::int64_t relationshipTierBonus = 0;
    std::int64_t multiNeighborBonus = 0;
    std::int64_t karmaTrustModifier = 0;
    std::int64_t totalBonus = 0;
    std::optional<DiplomaticRelation> strongestRelation;
    std::int64_t friendlyNeighborCount = 0;

    static constexpr std::int64_t maxTotalBonus = 6;

    // No friendly neighbour, or no owner.
    static const NeighborDefenseBonusBreakdown zero;

    // Relation between the tile's owner and a neighbour's owner.
    using RelationLookup = std::function<DiplomaticRelation(const std::string& tileOwner,
                                                            const std::string& neighborOwner)>;
    // A faction's karma; absent for a faction without a player record (counts as 0).
    using KarmaLookup = std::function<std::optional<std::int64_t>(const std::string& factionID)>;

    // The breakdown of a tile from its owner and its neighbours' owners, listed in the direction order of
    // HexCoordinate::directions() (absent for a neighbour without an owner or outside the world).
    static NeighborDefenseBonusBreakdown compose(const std::optional<std::string>& tileOwner,
                                                 const std::vector<std::optional<std::string>>& neighborOwners,
                                                 const RelationLookup& relationBetween,
                                                 const KarmaLookup& karmaOf);
    // The same from the owners read in place (nullptr: no owner), without copies of the ids.
    static NeighborDefenseBonusBreakdown compose(const std::string& tileOwner,
                                                 std::span<const std::string* const> neighborOwners,
                                                 const RelationLookup& relationBetween,
                                                 const KarmaLookup& karmaOf);

    // One line for the player, e.g. "+5 Ally DEF (🛡️ Ally +3, Flank +1, Trust +1)"; none without a bonus.
    std::optional<std::string> summaryText() const;

    bool operator==(const NeighborDefenseBonusBreakdown&) const = default;
};

void to_json(Json& j, const NeighborDefenseBonusBreakdown& breakdown);
void from_json(const ParsedJson& j, NeighborDefenseBonusBreakdown& breakdown);

} // namespace tessavo
