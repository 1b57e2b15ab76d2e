/*
 * Builds, stores and hashes the record of one attack. A resolution comes either from make or from
 * JSON, and on both paths a missing win probability is filled in from the two scores, while one
 * that is present is kept. Nothing here decides the fight: the winner, the roll and the captured
 * resources are taken as given and not checked against each other.
 */
#include "Models/CombatResolution.h"

#include "Foundation/HashCombine.h"
#include "Foundation/Keyed.h"

namespace tessavo {

double CombatResolution::derivedWinProbability(std::int64_t attackScore, std::int64_t defenseScore) {
    // Compared without subtracting, so extreme scores cannot overflow.
    if (attackScore < defenseScore) return attackScore == defenseScore - 1 ? 0.25 : 0.0;
    // Equal scores leave here, so the last line sees only attackScore > defenseScore. That makes
    // defenseScore + 1 representable, just as the first test does for defenseScore - 1. For
    // example, 7 against 8 gives 0.25, 8 against 8 gives 0.5 and 9 against 8 gives 0.75.
    if (attackScore == defenseScore) return 0.5;
    return attackScore == defenseScore + 1 ? 0.75 : 1.0;
}

CombatResolution CombatResolution::make(std::string attackerID, std::optional<std::string> defenderID,
                                        HexCoordinate sourceTile, HexCoordinate targetTile, std::int64_t committedHX,
                                        std::int64_t attackScore, std::int64_t defenseScore, bool attackerWon,
                                        std::optional<double> winProbability, std::optional<double> combatRoll,
                                        ResourceBundle resourcesCaptured, std::string summary) {
    // Aggregate initialisation matches values to members by position, so this list must follow the
    // declaration order of the struct. Swapping the two tiles or the two scores would still
    // compile. The probability is tested for presence, not for being non-zero, so a given 0.0
    // stays 0.0.
    return CombatResolution{std::move(attackerID),
                            std::move(defenderID),
                            sourceTile,
                            targetTile,
                            committedHX,
                            attackScore,
                            defenseScore,
                            attackerWon,
                            winProbability ? *winProbability : derivedWinProbability(attackScore, defenseScore),
                            combatRoll,
                            std::move(resourcesCaptured),
                            std::move(summary)};
}

void to_json(Json& j, const CombatResolution& r) {
    j = Json::object();
    keyed::put(j, "attackerID", r.attackerID);
    keyed::putOptional(j, "defenderID", r.defenderID);
    keyed::put(j, "sourceTile", r.sourceTile);
    keyed::put(j, "targetTile", r.targetTile);
    keyed::put(j, "committedHX", r.committedHX);
    keyed::put(j, "attackScore", r.attackScore);
    keyed::put(j, "defenseScore", r.defenseScore);
    keyed::put(j, "attackerWon", r.attackerWon);
    keyed::put(j, "winProbability", r.winProbability);
    keyed::putOptional(j, "combatRoll", r.combatRoll);
    keyed::put(j, "resourcesCaptured", r.resourcesCaptured);
    keyed::put(j, "summary", r.summary);
}

void from_json(const ParsedJson& j, CombatResolution& r) {
    r.attackerID = keyed::required<std::string>(j, "attackerID");
    r.defenderID = keyed::optional<std::string>(j, "defenderID");
    r.sourceTile = keyed::required<HexCoordinate>(j, "sourceTile");
    r.targetTile = keyed::required<HexCoordinate>(j, "targetTile");
    r.committedHX = keyed::required<std::int64_t>(j, "committedHX");
    r.attackScore = keyed::required<std::int64_t>(j, "attackScore");
    r.defenseScore = keyed::required<std::int64_t>(j, "defenseScore");
    r.attackerWon = keyed::required<bool>(j, "attackerWon");
    // The fallback reads r.attackScore and r.defenseScore, so both must be decoded before this
    // point. With scores 6 and 5 and no stored probability the result is 0.75.
    const auto probability = keyed::optional<double>(j, "winProbability");
    r.winProbability = probability ? *probability : CombatResolution::derivedWinProbability(r.attackScore, r.defenseScore);
    r.combatRoll = keyed::optional<double>(j, "combatRoll");
    r.resourcesCaptured = keyed::required<ResourceBundle>(j, "resourcesCaptured");
    r.summary = keyed::required<std::string>(j, "summary");
}

} // namespace tessavo

// Covers the same fields as the defaulted equality. A new member joins that equality by itself but
// has to be added here by hand; leaving it out keeps the hash valid and only makes collisions
// likelier.
std::size_t std::hash<tessavo::CombatResolution>::operator()(const tessavo::CombatResolution& r) const noexcept {
    using namespace tessavo::hashing;
    std::uint64_t seed = 0;
    combineValue(seed, r.attackerID);
    combineValue(seed, r.defenderID);
    combineValue(seed, r.sourceTile);
    combineValue(seed, r.targetTile);
    combineValue(seed, r.committedHX);
    combineValue(seed, r.attackScore);
    combineValue(seed, r.defenseScore);
    combineValue(seed, r.attackerWon);
    combineValue(seed, r.winProbability);
    combineValue(seed, r.combatRoll);
    // The entry count goes in ahead of the entries, so the seed also reflects how many type and
    // amount pairs follow before the summary.
    combine(seed, r.resourcesCaptured.amounts.size());
    for (const auto& [type, amount] : r.resourcesCaptured.amounts) {
        combine(seed, static_cast<std::size_t>(type));
        combineValue(seed, amount);
    }
    combineValue(seed, r.summary);
    return static_cast<std::size_t>(seed);
}
