/*
 * Maps landmark categories to their icons and carries a landmark to and from a flat keyed object,
 * checking the bonus on the way in.
 */
#include "Models/LandmarkInfo.h"

#include "Foundation/Keyed.h"

namespace tessavo {

std::string_view icon(LandmarkCategory category) {
    // The views point at string literals, so they stay valid for the whole run.
    switch (category) {
    case LandmarkCategory::civicMonument: return "🗽";
    case LandmarkCategory::publicPark: return "🌳";
    case LandmarkCategory::historicPlaza: return "⛲️";
    case LandmarkCategory::culturalCenter: return "🏛️";
    }
    return {};
}

void to_json(Json& j, const LandmarkInfo& landmark) {
    j = Json::object();
    keyed::put(j, "name", landmark.name);
    keyed::put(j, "category", landmark.category);
    keyed::put(j, "bonusDescription", landmark.bonusDescription);
    keyed::put(j, "turnHXBonus", landmark.turnHXBonus);
}

void from_json(const ParsedJson& j, LandmarkInfo& landmark) {
    landmark.name = keyed::required<std::string>(j, "name");
    landmark.category = keyed::required<LandmarkCategory>(j, "category");
    landmark.bonusDescription = keyed::required<std::string>(j, "bonusDescription");
    // Handed to withinIntegerLimit with a limit of 1000 before it is stored; to_json writes the
    // field without that step.
    landmark.turnHXBonus =
        keyed::withinIntegerLimit(keyed::required<std::int64_t>(j, "turnHXBonus"), "turnHXBonus",
                                  LandmarkInfo::turnHXBonusLimit);
}

} // namespace tessavo
