/*
 * Works out the defense bonus a tile gets from friendly neighbors, as separate parts plus a capped
 * total. The overload taking optional owners turns them into pointers and hands over to the span
 * overload, which ranks each relation, keeps the strongest and then asks for karma. summaryText
 * and the JSON functions work from the stored parts and do not compute them again.
 */
#include "Models/NeighborDefenseBonusBreakdown.h"

#include "Foundation/Keyed.h"
#include "Models/DiplomacyKarmaTier.h"

#include <algorithm>

namespace tessavo {

namespace {

// 0 for relations that do not count as friendly.
std::int64_t friendlyRank(DiplomaticRelation relation) {
    // The order matters as well as the zero: compose keeps the highest rank and uses rank minus
    // one as the tier bonus.
    switch (relation) {
    case DiplomaticRelation::pact: return 1;
    case DiplomaticRelation::tradePartner: return 2;
    case DiplomaticRelation::coalitionAlly: return 3;
    case DiplomaticRelation::neutral:
    case DiplomaticRelation::hostile: return 0;
    }
    return 0;
}

std::string signedPart(const std::string& label, std::int64_t value) {
    // to_string brings its own minus sign, so a negative value needs just the space: "Trust -1",
    // but "Flank +1".
    return label + (value >= 0 ? " +" : " ") + std::to_string(value);
}

} // namespace

// constinit demands initialisation at compile time, so other static initialisers can read `zero`
// whatever their order.
constinit const NeighborDefenseBonusBreakdown NeighborDefenseBonusBreakdown::zero{};

NeighborDefenseBonusBreakdown NeighborDefenseBonusBreakdown::compose(
    const std::optional<std::string>& tileOwner, const std::vector<std::optional<std::string>>& neighborOwners,
    const RelationLookup& relationBetween, const KarmaLookup& karmaOf) {
    // An unowned tile has no relations to look up.
    if (!tileOwner) return zero;
    // Pointers into the caller's vector avoid copying the names and need to last only for this
    // call. Null stands for an unowned neighbor.
    std::vector<const std::string*> owners;
    owners.reserve(neighborOwners.size());
    for (const auto& owner : neighborOwners) owners.push_back(owner ? &*owner : nullptr);
    return compose(*tileOwner, owners, relationBetween, karmaOf);
}

NeighborDefenseBonusBreakdown NeighborDefenseBonusBreakdown::compose(
    const std::string& tileOwner, std::span<const std::string* const> neighborOwners,
    const RelationLookup& relationBetween, const KarmaLookup& karmaOf) {
    std::int64_t count = 0;
    std::int64_t bestRank = 0;
    std::optional<DiplomaticRelation> strongest;
    const std::string* strongestOwner = nullptr;
    for (const std::string* neighborOwner : neighborOwners) {
        // Unowned tiles and the owner's own tiles are skipped before the lookup, so
        // relationBetween is asked only about two different owners.
        if (!neighborOwner || *neighborOwner == tileOwner) continue;
        const auto relation = relationBetween(tileOwner, *neighborOwner);
        const auto rank = friendlyRank(relation);
        if (rank == 0) continue;
        // Counts neighbor entries, not distinct owners: one friend listed twice counts as two.
        ++count;
        // Strictly greater: among equal ranks the first visited stays.
        if (rank > bestRank) {
            bestRank = rank;
            strongest = relation;
            strongestOwner = neighborOwner;
        }
    }
    // Past this point strongestOwner is set, because every counted neighbor ranks at least 1 and
    // the first of them beats the starting 0.
    if (count == 0) return zero;

    // Missing karma counts as 0. Of the neighbors, only the strongest one's karma enters the
    // average.
    const auto ownerKarma = karmaOf(tileOwner).value_or(0);
    const auto neighborKarma = karmaOf(*strongestOwner).value_or(0);
    // Integer division truncates toward zero, as the rule wants (-3 gives -1).
    const std::int64_t averagedKarma = (ownerKarma + neighborKarma) / 2;

    NeighborDefenseBonusBreakdown result;
    result.flatBonus = 1;
    // Pact gives 0, trade partner 1, coalition ally 2.
    result.relationshipTierBonus = bestRank - 1;
    result.multiNeighborBonus = (count >= 2 && averagedKarma >= 0) ? 1 : 0;
    result.karmaTrustModifier = neighborDefenseModifier(karmaTier(averagedKarma));
    // Capped only from above, so a negative trust modifier can lower the total. Two coalition
    // allies with averaged karma 0 give 1 + 2 + 1 plus the modifier, before the cap.
    result.totalBonus = std::min(maxTotalBonus, result.flatBonus + result.relationshipTierBonus +
                                                    result.multiNeighborBonus + result.karmaTrustModifier);
    result.strongestRelation = strongest;
    result.friendlyNeighborCount = count;
    return result;
}

std::optional<std::string> NeighborDefenseBonusBreakdown::summaryText() const {
    // The second test guards the dereferences below, since a decoded breakdown can carry a total
    // without a relation.
    if (totalBonus <= 0 || !strongestRelation) return std::nullopt;
    std::string parts = std::string(badgeEmoji(*strongestRelation)) + " " +
                        std::string(displayName(*strongestRelation)) + " +" +
                        std::to_string(flatBonus + relationshipTierBonus);
    // The listed parts are uncapped, so they can add up to more than the total shown in front.
    if (multiNeighborBonus > 0) parts += ", " + signedPart("Flank", multiNeighborBonus);
    if (karmaTrustModifier != 0) parts += ", " + signedPart("Trust", karmaTrustModifier);
    return "+" + std::to_string(totalBonus) + " Ally DEF (" + parts + ")";
}

void to_json(Json& j, const NeighborDefenseBonusBreakdown& b) {
    j = Json::object();
    keyed::put(j, "flatBonus", b.flatBonus);
    keyed::put(j, "relationshipTierBonus", b.relationshipTierBonus);
    keyed::put(j, "multiNeighborBonus", b.multiNeighborBonus);
    keyed::put(j, "karmaTrustModifier", b.karmaTrustModifier);
    keyed::put(j, "totalBonus", b.totalBonus);
    // Empty in `zero`, so it is the one field read back as optional.
    keyed::putOptional(j, "strongestRelation", b.strongestRelation);
    keyed::put(j, "friendlyNeighborCount", b.friendlyNeighborCount);
}

void from_json(const ParsedJson& j, NeighborDefenseBonusBreakdown& b) {
    b.flatBonus = keyed::required<std::int64_t>(j, "flatBonus");
    b.relationshipTierBonus = keyed::required<std::int64_t>(j, "relationshipTierBonus");
    b.multiNeighborBonus = keyed::required<std::int64_t>(j, "multiNeighborBonus");
    b.karmaTrustModifier = keyed::required<std::int64_t>(j, "karmaTrustModifier");
    // Taken as stored, not summed again from the parts.
    b.totalBonus = keyed::required<std::int64_t>(j, "totalBonus");
    b.strongestRelation = keyed::optional<DiplomaticRelation>(j, "strongestRelation");
    b.friendlyNeighborCount = keyed::required<std::int64_t>(j, "friendlyNeighborCount");
}

} // namespace tessavo
