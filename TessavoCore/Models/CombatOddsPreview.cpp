/*
 * Turns an attack score and a defence score into predicted odds and carries them as JSON. The
 * constructor subtracts the scores once, and both the win probability and the surviving estimate
 * follow from that delta; the percentage methods only format the stored probability. Writing and
 * reading copy the fields one for one, so a decoded preview keeps the odds it was written with,
 * even after the rules here change.
 */
#include "Models/CombatOddsPreview.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <utility>

namespace tessavo {

// Members are initialised in the order of their declaration, so delta must stay declared ahead of
// winProbability and attackerSurvivingEstimate, which read it. The capacity used in the estimate
// is the parameter, since the member of that name is set later. Attack 9 against defence 5 with
// capacity 3 gives delta 4, probability 1.0 and an estimate of min(3, 4) = 3; a capacity of 0
// brings the estimate to 0 even at probability 1.0.
CombatOddsPreview::CombatOddsPreview(HexCoordinate attackerCoordinate, HexCoordinate targetCoordinate,
                                     std::int64_t attackerCommittedHX, std::int64_t attackerEffectiveHX,
                                     std::int64_t defenderEffectivePower, std::int64_t destinationMaxCapacity,
                                     std::optional<std::int64_t> defenderBaseHX, std::int64_t defenderStructureDEF,
                                     std::int64_t defenderNeighborBonus,
                                     std::optional<std::string> defenderNeighborSummary,
                                     std::int64_t defenderSiegePenalty)
    : attackerCoordinate(attackerCoordinate), targetCoordinate(targetCoordinate),
      attackerCommittedHX(attackerCommittedHX), attackerEffectiveHX(attackerEffectiveHX),
      defenderEffectivePower(defenderEffectivePower), delta(attackerEffectiveHX - defenderEffectivePower),
      winProbability(calculateWinProbability(delta)),
      // A close fight (delta -1 or 0) still leaves one HX standing, within the capacity.
      attackerSurvivingEstimate(delta < -1 ? 0 : std::min(destinationMaxCapacity, std::max<std::int64_t>(delta, 1))),
      destinationMaxCapacity(destinationMaxCapacity), defenderBaseHX(defenderBaseHX.value_or(defenderEffectivePower)),
      defenderStructureDEF(defenderStructureDEF), defenderNeighborBonus(defenderNeighborBonus),
      defenderNeighborSummary(std::move(defenderNeighborSummary)), defenderSiegePenalty(defenderSiegePenalty) {}

// CombatResolution::derivedWinProbability holds the same steps for a pair of scores; change both
// together, or a preview and a resolution of equal scores will disagree.
double CombatOddsPreview::calculateWinProbability(std::int64_t delta) {
    if (delta <= -2) return 0.0;
    if (delta == -1) return 0.25;
    if (delta == 0) return 0.5;
    if (delta == 1) return 0.75;
    return 1.0;
}

std::int64_t CombatOddsPreview::winProbabilityPercentage() const {
    // The steps above give whole products (0, 25, 50, 75, 100), so rounding matters only for a
    // decoded or directly assigned probability.
    return roundHalfAwayFromZero(winProbability * 100.0);
}

std::string CombatOddsPreview::winPercentageText() const { return std::to_string(winProbabilityPercentage()) + "%"; }

void to_json(Json& j, const CombatOddsPreview& p) {
    j = Json::object();
    keyed::put(j, "attackerCoordinate", p.attackerCoordinate);
    keyed::put(j, "targetCoordinate", p.targetCoordinate);
    keyed::put(j, "attackerCommittedHX", p.attackerCommittedHX);
    keyed::put(j, "attackerEffectiveHX", p.attackerEffectiveHX);
    keyed::put(j, "defenderEffectivePower", p.defenderEffectivePower);
    keyed::put(j, "delta", p.delta);
    keyed::put(j, "winProbability", p.winProbability);
    keyed::put(j, "attackerSurvivingEstimate", p.attackerSurvivingEstimate);
    keyed::put(j, "destinationMaxCapacity", p.destinationMaxCapacity);
    keyed::put(j, "defenderBaseHX", p.defenderBaseHX);
    keyed::put(j, "defenderStructureDEF", p.defenderStructureDEF);
    keyed::put(j, "defenderNeighborBonus", p.defenderNeighborBonus);
    keyed::putOptional(j, "defenderNeighborSummary", p.defenderNeighborSummary);
    keyed::put(j, "defenderSiegePenalty", p.defenderSiegePenalty);
}

// The stored delta, probability and estimate are taken as they are, not recomputed.
void from_json(const ParsedJson& j, CombatOddsPreview& p) {
    p.attackerCoordinate = keyed::required<HexCoordinate>(j, "attackerCoordinate");
    p.targetCoordinate = keyed::required<HexCoordinate>(j, "targetCoordinate");
    p.attackerCommittedHX = keyed::required<std::int64_t>(j, "attackerCommittedHX");
    p.attackerEffectiveHX = keyed::required<std::int64_t>(j, "attackerEffectiveHX");
    p.defenderEffectivePower = keyed::required<std::int64_t>(j, "defenderEffectivePower");
    p.delta = keyed::required<std::int64_t>(j, "delta");
    p.winProbability = keyed::required<double>(j, "winProbability");
    p.attackerSurvivingEstimate = keyed::required<std::int64_t>(j, "attackerSurvivingEstimate");
    p.destinationMaxCapacity = keyed::required<std::int64_t>(j, "destinationMaxCapacity");
    // Required here, unlike in the constructor: the fallback to the defence score was settled
    // before the value was written.
    p.defenderBaseHX = keyed::required<std::int64_t>(j, "defenderBaseHX");
    p.defenderStructureDEF = keyed::required<std::int64_t>(j, "defenderStructureDEF");
    p.defenderNeighborBonus = keyed::required<std::int64_t>(j, "defenderNeighborBonus");
    p.defenderNeighborSummary = keyed::optional<std::string>(j, "defenderNeighborSummary");
    p.defenderSiegePenalty = keyed::required<std::int64_t>(j, "defenderSiegePenalty");
}

} // namespace tessavo
