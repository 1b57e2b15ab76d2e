/*
 * Supplies the raider values that need code: bounties, horde names, the faction test and the
 * starting power of a new horde. The bounty and name getters hand out references to shared
 * objects, so callers copy before changing anything.
 */
#include "Models/RaiderTuning.h"

#include <algorithm>

namespace tessavo {

const ResourceBundle& RaiderTuning::campClearBountyResources() {
    static const ResourceBundle bounty(/*wood*/ 2, /*stone*/ 2, /*water*/ 0);
    return bounty;
}

const ResourceBundle& RaiderTuning::patrolClearBountyResources() { return ResourceBundle::zero(); }

const std::vector<std::string>& RaiderTuning::clanNames() {
    static const std::vector<std::string> names{"Ironjaw Raiders", "Ashfall Raiders", "Emberfang Raiders",
                                                "Dreadcrest Raiders", "Cinderclaw Raiders"};
    return names;
}

// The match is case-sensitive and at the start only; a bare prefix with nothing after it also
// counts.
bool RaiderTuning::isRaiderFactionID(std::string_view factionID) {
    return factionID.starts_with(raiderFactionIDPrefix) || factionID.starts_with(authoritativeRaiderFactionIDPrefix);
}

RaiderTuning::StartingPower RaiderTuning::proportionalStartingPower(std::int64_t tileCount, std::int64_t totalTileHX) {
    // Each term is capped far above the point where the total stops growing, so the sum cannot overflow.
    constexpr std::int64_t termCap = std::int64_t{1} << 40;
    const auto sum = std::clamp<std::int64_t>(tileCount, 0, termCap) + std::clamp<std::int64_t>(totalTileHX, 0, termCap);
    // Below 8 the quarter would fall under the minimum of 2; from 40 upward the maximum of 10
    // holds.
    const auto total = sum < 8 ? minStartingTotalHX : std::min(sum / 4, maxStartingTotalHX);
    // Rounds up: 9 tiles with 21 HX sum to 30, total 7, so strength is 4 and reserve 3.
    const auto strength = (total + 1) / 2;
    return {strength, std::max<std::int64_t>(total - strength, 0)};
}

} // namespace tessavo
