#pragma once

#include <QFont>

#include <array>
#include <string_view>
#include <utility>

#include "Foundation/RawEnum.h"

namespace tessavo {

enum class FontToken { microBadge, caption, captionBold, captionMono, body, bodyBold, title, heroMetric };

template <>
struct EnumTraits<FontToken> {
    static constexpr std::array<std::pair<FontToken, std::string_view>, 8> cases{{
        {FontToken::microBadge, "microBadge"},
        {FontToken::caption, "caption"},
        {FontToken::captionBold, "captionBold"},
        {FontToken::captionMono, "captionMono"},
        {FontToken::body, "body"},
        {FontToken::bodyBold, "bodyBold"},
        {FontToken::title, "title"},
        {FontToken::heroMetric, "heroMetric"},
    }};
};

enum class FontDesign { standard, rounded, monospaced };

struct FontStyle {
    double size = 0;  // points (logical pixels)
    QFont::Weight weight = QFont::Normal;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;
};

// The fonts of the design system. The desktop has no rounded system design, so rounded fonts use the
// interface family; the monospaced design uses the system's fixed-width family. Digits of the interface family
// (DejaVu Sans on Debian) already have equal widths.
struct TessavoTypography {
    static constexpr double minimumPointSize = 11;
    static const FontStyle& style(FontToken token);
    static QFont font(FontToken token);
};

} // namespace tessavo
