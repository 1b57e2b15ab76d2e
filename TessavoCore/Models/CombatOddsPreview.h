#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// Predicted outcome of one tactical attack, with every number that went into it.
struct CombatOddsPreview {
    HexCoordinate attackerCoordinate;
    HexCoordinate targetCoordinate;
    std::int64_t attackerCommittedHX = 0;
    std::int64_t attackerEffectiveHX = 0;
    std::int64_t defenderEffectivePower = 0;
    std::int64_t delta = 0;
    double winProbability = 0.5;
    std::int64_t attackerSurvivingEstimate = 0;
    std::int64_t destinationMaxCapacity = 0;
    std::int64_t defenderBaseHX = 0;
    std::int64_t defenderStructureDEF = 0;
    std::int64_t defenderNeighborBonus = 0;
    std::optional<std::string> defenderNeighborSummary;
    std::int64_t defenderSiegePenalty = 0;

    // For decoding; stores every field as read.
    CombatOddsPreview() = default;

    // Derives delta, winProbability and attackerSurvivingEstimate; defenderBaseHX defaults to the defence score.
    CombatOddsPreview(HexCoordinate attackerCoordinate, HexCoordinate targetCoordinate,
                      std::int64_t attackerCommittedHX, std::int64_t attackerEffectiveHX,
                      std::int64_t defenderEffectivePower, std::int64_t destinationMaxCapacity,
                      std::optional<std::int64_t> defenderBaseHX, std::int64_t defenderStructureDEF,
                      std::int64_t defenderNeighborBonus, std::optional<std::string> defenderNeighborSummary,
                      std::int64_t defenderSiegePenalty);

    // Chance that an attack takes the tile, by attack score minus defence score.
    static double calculateWinProbability(std::int64_t delta);

    std::int64_t winProbabilityPercentage() const;
    // "75%".
    std::string winPercentageText() const;

    bool operator==(const CombatOddsPreview&) const = default;
};

void to_json(Json& j, const CombatOddsPreview& preview);
void from_json(const ParsedJson& j, CombatOddsPreview& preview);

} // namespace tessavo
