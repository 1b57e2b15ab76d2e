/*
 * Answers display and rule questions about a relation between factions from one constant table.
 */
#include "Models/DiplomaticRelation.h"

namespace tessavo {

namespace {

struct RelationInfo {
    const char* displayName;
    const char* badgeEmoji;
    const char* colorHex;
    bool isHostile;
    bool isAllied;
    bool hasNonAggression;
};

// Rows follow the order of DiplomaticRelation, which is their index. Rules must use the flags, not
// the label: pact and tradePartner read "Ally" and have non-aggression, yet isAllied is true for
// coalitionAlly alone. Neutral sets no flag, so not being hostile does not imply non-aggression.
constexpr std::array<RelationInfo, 5> relationTable{{
    {"Neutral", "\u2696\uFE0F", "#F96934", false, false, false},
    {"At War", "\u2694\uFE0F", "#E63946", true, false, false},
    {"Ally", "\U0001F6E1\uFE0F", "#2EC4B6", false, false, true},
    {"Ally", "\U0001F6E1\uFE0F", "#2EC4B6", false, false, true},
    {"Ally", "\U0001F6E1\uFE0F", "#00E5FF", false, true, true},
}};

const RelationInfo& info(DiplomaticRelation relation) { return relationTable[static_cast<std::size_t>(relation)]; }

} // namespace

std::string_view displayName(DiplomaticRelation relation) { return info(relation).displayName; }
std::string_view badgeEmoji(DiplomaticRelation relation) { return info(relation).badgeEmoji; }
std::string_view colorHex(DiplomaticRelation relation) { return info(relation).colorHex; }
bool isHostile(DiplomaticRelation relation) { return info(relation).isHostile; }
bool isAllied(DiplomaticRelation relation) { return info(relation).isAllied; }
bool hasNonAggression(DiplomaticRelation relation) { return info(relation).hasNonAggression; }

} // namespace tessavo
