// Small colour helpers shared by the board's tile colour rules and its drawing passes.
#pragma once

#include <QColor>

#include <algorithm>
#include <optional>
#include <string>

#include "Models/FactionColorPreset.h"
#include "Views/Map/PreparedHexRenderEntry.h"

namespace tessavo::HexBoardRenderer {

inline QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(std::min(r, 1.0)), float(std::min(g, 1.0)), float(std::min(b, 1.0)), float(a));
}

inline FactionColorPreset::RGB factionRGB(const std::optional<std::string>& hex) {
    return FactionColorPreset::rgbComponents(hex ? std::string_view(*hex) : FactionColorPreset::fallbackHex);
}

inline QColor factionColor(const PreparedHexRenderEntry& e, double alpha, double factor = 1) {
    const auto& c = e.factionRGB;
    return rgba(c.r * factor, c.g * factor, c.b * factor, alpha);
}

inline DiplomaticRelation relationOf(const PreparedHexRenderEntry& e) {
    return e.diplomaticRelation.value_or(DiplomaticRelation::neutral);
}

inline bool isHostileRival(const PreparedHexRenderEntry& e) {
    return e.isRivalOwned && relationOf(e) == DiplomaticRelation::hostile;
}

// A wall's groove colour from an entry's prepared faction colour.
QColor grooveColor(const HexTile& tile, bool isPlayerOwned, bool isRivalOwned,
                   const std::optional<DiplomaticRelation>& relation, bool hasColorHex,
                   const FactionColorPreset::RGB& c, bool isSelected, bool isBackWall);

}  // namespace tessavo::HexBoardRenderer
