// Small colour helpers shared by the board's tile colour rules and its drawing passes.
#pragma once

#include <QColor>

#include <algorithm>

#include "Models/FactionColorPreset.h"
#include "Views/Map/PreparedHexRenderEntry.h"

namespace tessavo::HexBoardRenderer {

inline QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(std::min(r, 1.0)), float(std::min(g, 1.0)), float(std::min(b, 1.0)), float(a));
}

inline QColor factionColor(const PreparedHexRenderEntry& e, double alpha, double factor = 1) {
    const auto& c = e.factionRGB;
    return rgba(c.r * factor, c.g * factor, c.b * factor, alpha);
}

inline DiplomaticRelation relationOf(const PreparedHexRenderEntry& e) {
    return e.diplomaticRelation.value_or(DiplomaticRelation::neutral);
}

// A rival's tile takes the relation table's colours when the rival is hostile or has no colour of its own.
inline bool takesRelationColors(const PreparedHexRenderEntry& e) {
    return e.isRivalOwned && (relationOf(e) == DiplomaticRelation::hostile || !e.factionColorHex);
}

}  // namespace tessavo::HexBoardRenderer
