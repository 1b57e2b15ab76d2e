#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Views/Map/BadgeSpriteCache.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// The bounds of the pixels that are not transparent, in device pixels.
QRect opaqueBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The commonest opaque colour: the inside of the glyph and the number, in the tint.
QColor strongestTint(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, best = colour;
    return QColor::fromRgba(best);
}

TEST(BadgeSprite, WhatABadgeShows) {
    // One HX and no foothold: nothing to show.
    EXPECT_EQ(BadgeSpriteCache::render({false, 1, true, false, {}, {}, false}), nullptr);

    // One HX with a foothold: the footprint alone, at the larger size, anchored in the middle.
    const auto foot = BadgeSpriteCache::render({true, 1, true, false, {}, {}, false});
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->anchorY, 0.5);
    EXPECT_EQ(foot->pointSize, QSizeF(std::ceil(12 + 6), std::ceil(10 + 6)));

    // Twelve HX with a foothold: glyph and number over a smaller footprint; anchored on the number row.
    const auto both = BadgeSpriteCache::render({true, 12, true, false, {}, {}, false});
    ASSERT_NE(both, nullptr);
    EXPECT_LT(both->anchorY, 0.5);
    EXPECT_GT(both->pointSize.width(), both->pointSize.height());
    // Three pixels per point.
    EXPECT_EQ(both->image.size(), (both->pointSize * 3).toSize());

    // Power only never shows the footprint.
    const auto power = BadgeSpriteCache::render({true, 12, true, false, {}, {}, true});
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->anchorY, 0.5);
    EXPECT_LT(power->pointSize.height(), both->pointSize.height());
    // A wild tile's badge has no power part.
    EXPECT_EQ(BadgeSpriteCache::render({false, 7, false, false, {}, {}, false}), nullptr);
}

TEST(BadgeSprite, NaturalResourcesGetALineOfTheirOwn) {
    // A wild tile's resources alone make a badge; under an own tile's power part they add a line below it.
    BadgeCacheKey wild{false, 0, false, false, {}, {}, false};
    wild.resources = "🪵3 🪨12";
    const auto alone = BadgeSpriteCache::render(wild);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->anchorY, 0.5);
    EXPECT_FALSE(opaqueBounds(alone->image).isEmpty());

    const BadgeCacheKey plain{false, 6, true, false, {}, {}, false};
    BadgeCacheKey withResources = plain;
    withResources.resources = "💧4";
    const auto power = BadgeSpriteCache::render(plain);
    const auto both = BadgeSpriteCache::render(withResources);
    ASSERT_NE(power, nullptr);
    ASSERT_NE(both, nullptr);
    EXPECT_GT(both->pointSize.height(), power->pointSize.height() + 8);
    EXPECT_LT(both->anchorY, 0.5);  // the anchor stays on the power part
    // The power part is drawn as before, at the top.
    const QImage head = both->image.copy(0, 0, both->image.width(), power->image.height() - 9);
    EXPECT_EQ(opaqueBounds(head).height(), opaqueBounds(power->image.copy(0, 0, power->image.width(),
                                                                          power->image.height() - 9)).height());

    // Power-only keys (the mid-zoom number) never list resources.
    BadgeCacheKey number = withResources;
    number.powerOnly = true;
    EXPECT_EQ(BadgeSpriteCache::render(number)->pointSize,
              BadgeSpriteCache::render(BadgeCacheKey{false, 6, true, false, {}, {}, true})->pointSize);
    EXPECT_NE(std::hash<BadgeCacheKey>()(plain), std::hash<BadgeCacheKey>()(withResources));
}

TEST(BadgeSprite, RivalTints) {
    auto key = [](bool rival, std::optional<DiplomaticRelation> relation, const char* hex) {
        BadgeCacheKey k;
        k.hx = 5;
        k.isOwned = true;
        k.isRivalOwned = rival;
        k.diplomaticRelation = relation;
        if (hex) k.colorHex = hex;
        return k;
    };
    struct Case {
        const char* name;
        BadgeCacheKey key;
        QColor expected;
    };
    const std::vector<Case> cases{
        {"hostile wins over its colour", key(true, DiplomaticRelation::hostile, "#22CC44"),
         QColor::fromRgbF(0.902f, 0.224f, 0.275f)},
        {"a rival's own colour", key(true, DiplomaticRelation::pact, "#22CC44"), QColor(0x22, 0xCC, 0x44)},
        {"no relation, no colour: neutral orange", key(true, std::nullopt, nullptr),
         QColor::fromRgbF(0.976f, 0.412f, 0.204f)},
        {"own tile without colour: cyan", key(false, std::nullopt, nullptr), QColor::fromRgbF(0, 0.9f, 1.0f)},
    };
    for (const auto& c : cases) {
        const auto sprite = BadgeSpriteCache::render(c.key);
        ASSERT_NE(sprite, nullptr) << c.name;
        const QColor tint = strongestTint(sprite->image);
        EXPECT_NEAR(tint.red(), c.expected.red(), 4) << c.name;
        EXPECT_NEAR(tint.green(), c.expected.green(), 4) << c.name;
        EXPECT_NEAR(tint.blue(), c.expected.blue(), 4) << c.name;
    }
}

TEST(BadgeSprite, ThePillIsTheTextPlusItsMarginsWithATintedRim) {
    const auto pill = TacticalOverlayPillCache::render({"72% WIN", TacticalPillTint::crimson, false});
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->anchorY, 0.5);
    EXPECT_EQ(pill->image.size(), (pill->pointSize * 3).toSize());
    // The capsule fills the sprite but its three-point margin (only the soft shadow reaches into it).
    const QRect drawn = opaqueBounds(pill->image);
    EXPECT_NEAR(drawn.left(), 9, 3);
    EXPECT_NEAR(drawn.top(), 9, 3);
    EXPECT_NEAR(pill->image.width() - 1 - drawn.right(), 9, 3);
    // The rim at the middle of the left edge carries the tint.
    const int y = int(pill->image.height() / 2 - 1.5);
    const QColor rim = QColor::fromRgba(pill->image.pixel(9 + 1, y));
    EXPECT_GT(rim.redF(), 0.7);
    EXPECT_LT(rim.greenF(), 0.45);
    EXPECT_EQ(TacticalOverlayPillCache::render({"", TacticalPillTint::cyan, false}), nullptr);

    // A capture pill is filled stronger: the interior next to the rim is redder.
    const auto capture = TacticalOverlayPillCache::render({"72% WIN", TacticalPillTint::crimson, true});
    const QPoint inside(pill->image.width() - 25, pill->image.height() / 2);
    EXPECT_GT(qRed(capture->image.pixel(inside)), qRed(pill->image.pixel(inside)));
}

TEST(BadgeSprite, CachesAreBoundedAndALookUpRefreshes) {
    BadgeSpriteCache cache;
    for (int hx = 2; hx < 2 + 256; ++hx) cache.sprite({false, hx, true, false, {}, {}, false});
    EXPECT_EQ(cache.cache().count(), 256);
    const BadgeCacheKey oldest{false, 2, true, false, {}, {}, false};
    const BadgeCacheKey second{false, 3, true, false, {}, {}, false};
    cache.sprite(oldest);  // refreshed
    cache.sprite({false, 999, true, false, {}, {}, false});
    EXPECT_TRUE(cache.cache().peek(oldest).has_value());
    EXPECT_FALSE(cache.cache().peek(second).has_value());

    TacticalOverlayPillCache pills;
    const auto a = pills.sprite({"+3", TacticalPillTint::emerald, false});
    const auto b = pills.sprite({"+3", TacticalPillTint::emerald, true});
    EXPECT_NE(a, b);
    EXPECT_EQ(pills.cache().count(), 2);
    EXPECT_EQ(pills.sprite({"+3", TacticalPillTint::emerald, false}), a);

    // The bare power number at middle zoom.
    const auto number = BadgeSpriteCache::render({false, 12, true, false, {}, {}, true});
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->anchorY, 0.5);
    EXPECT_EQ(BadgeSpriteCache::render({false, 1, true, false, {}, {}, true}), nullptr);  // never below 2 HX
}
} // namespace TESSAVO_FILE_LOCAL
