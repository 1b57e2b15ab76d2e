#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// The outcome of one tactical attack; an immutable value.
struct CombatResolution {
    std::string attackerID;
    std::optional<std::string> defenderID;
    HexCoordinate sourceTile;
    HexCoordinate targetTile;
    std::int64_t committedHX = 0;
    std::int64_t attackScore = 0;
    std::int64_t defenseScore = 0;
    bool attackerWon = false;
    double winProbability = 0;
    std::optional<double> combatRoll;
    ResourceBundle resourcesCaptured;
    std::string summary;

    // The chance read when a stored resolution carries none: by attackScore - defenseScore,
    // below -1 gives 0, -1 gives 0.25, 0 gives 0.5, 1 gives 0.75, above 1 gives 1.
    static double derivedWinProbability(std::int64_t attackScore, std::int64_t defenseScore);

    // Every field in order; an absent win probability is derived from the scores, a given one kept unchanged.
    static CombatResolution make(std::string attackerID, std::optional<std::string> defenderID,
                                 HexCoordinate sourceTile, HexCoordinate targetTile, std::int64_t committedHX,
                                 std::int64_t attackScore, std::int64_t defenseScore, bool attackerWon,
                                 std::optional<double> winProbability, std::optional<double> combatRoll,
                                 ResourceBundle resourcesCaptured, std::string summary);

    bool operator==(const CombatResolution&) const = default;
};

void to_json(Json& j, const CombatResolution& resolution);
void from_json(const ParsedJson& j, CombatResolution& resolution);

} // namespace tessavo

template <>
struct std::hash<tessavo::CombatResolution> {
    std::size_t operator()(const tessavo::CombatResolution& resolution) const noexcept;
};
