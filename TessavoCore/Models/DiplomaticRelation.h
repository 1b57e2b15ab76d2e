#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

// Standing between two factions; the raw values are the wire names of a relation.
enum class DiplomaticRelation { neutral, hostile, pact, tradePartner, coalitionAlly };

template <>
struct EnumTraits<DiplomaticRelation> {
    static constexpr std::array<std::pair<DiplomaticRelation, std::string_view>, 5> cases{{
        {DiplomaticRelation::neutral, "neutral"},
        {DiplomaticRelation::hostile, "hostile"},
        {DiplomaticRelation::pact, "pact"},
        {DiplomaticRelation::tradePartner, "tradePartner"},
        {DiplomaticRelation::coalitionAlly, "coalitionAlly"},
    }};
};
TESSAVO_RAW_ENUM_JSON(DiplomaticRelation)

// The three friendly relations share "Ally" and the shield; only the coalition's colour differs.
std::string_view displayName(DiplomaticRelation relation);
std::string_view badgeEmoji(DiplomaticRelation relation);
std::string_view colorHex(DiplomaticRelation relation);
bool isHostile(DiplomaticRelation relation);
bool isAllied(DiplomaticRelation relation);
bool hasNonAggression(DiplomaticRelation relation);

} // namespace tessavo
