#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/HashCombine.h"
#include "Models/DiplomaticRelation.h"
#include "Models/LRUCache.h"

class QColor;

namespace tessavo {

// One rasterised label: three device pixels per point.
struct BadgeSprite {
    QImage image;
    QSizeF pointSize;  // margins included
    double anchorY = 0.5;  // fraction of the height, from the top, that sits on the anchor

    // The image, or a copy reduced by halves to the smallest that still has `devicePixelsPerPoint` pixels per
    // point: the board draws labels small, and a blit that shrinks by at most half stays sharp and cheap.
    // Made on first use, which must not race with any other call; once made, calls for the same size only
    // read and may come from any thread (the board makes them before it draws in bands).
    const QImage& imageFor(double devicePixelsPerPoint) const;

private:
    mutable std::vector<QImage> reduced_;
};

enum class TacticalPillTint { emerald, amber, warGold, cyan, orange, crimson };

struct BadgeCacheKey {
    bool hasFootstepFoothold = false;
    std::int64_t hx = 0;
    bool isOwned = false;
    bool isRivalOwned = false;
    std::optional<DiplomaticRelation> diplomaticRelation;
    std::optional<std::string> colorHex;
    bool powerOnly = false;
    // The tile's natural resources as the badge lists them ("🪵3 🪨12"); empty for none (and in power-only keys).
    std::string resources;
    bool operator==(const BadgeCacheKey&) const = default;
};

struct TacticalOverlayPillKey {
    std::string text;
    TacticalPillTint tint = TacticalPillTint::emerald;
    bool isCapture = false;
    bool operator==(const TacticalOverlayPillKey&) const = default;
};

}  // namespace tessavo

template <>
struct std::hash<tessavo::BadgeCacheKey> {
    std::size_t operator()(const tessavo::BadgeCacheKey& k) const noexcept;
};
template <>
struct std::hash<tessavo::TacticalOverlayPillKey> {
    std::size_t operator()(const tessavo::TacticalOverlayPillKey& k) const noexcept;
};

namespace tessavo {

using SharedBadgeSprite = std::shared_ptr<const BadgeSprite>;

// A bounded cache of `Capacity` sprites by key, with one process-wide instance of each kind (`Self`, which
// renders with its static `render`); `sprite` looks up, else renders and stores (a failed render is not
// remembered).
template <typename Self, typename Key, std::int64_t Capacity>
class KeyedSpriteCache {
public:
    static Self& shared() {
        static Self cache;
        return cache;
    }
    LRUCache<Key, SharedBadgeSprite>& cache() { return cache_; }
    SharedBadgeSprite sprite(const Key& key) {
        if (auto hit = cache_.value(key)) return *hit;
        auto made = Self::render(key);
        if (made) cache_.setValue(made, key);
        return made;
    }

private:
    LRUCache<Key, SharedBadgeSprite> cache_{Capacity};
};

// Badges of each tile (compact and full).
class BadgeSpriteCache : public KeyedSpriteCache<BadgeSpriteCache, BadgeCacheKey, 256> {
public:
    // The badge: a tinted hexagon glyph with the HX number, a line of the tile's natural resources, and a
    // footprint glyph for a Stride foothold.
    static SharedBadgeSprite render(const BadgeCacheKey& key);
};

// Pills of the tactical overlays (odds, captures, transfers, the ranged-targeting preview).
class TacticalOverlayPillCache : public KeyedSpriteCache<TacticalOverlayPillCache, TacticalOverlayPillKey, 192> {
public:
    // A rounded capsule with the text, tinted; none for text that lays out empty.
    static SharedBadgeSprite render(const TacticalOverlayPillKey& key);
};

namespace TacticalPillRasterizer {
QColor tintColor(TacticalPillTint tint);
}  // namespace TacticalPillRasterizer

// Pixels per point of every sprite.
inline constexpr double spritePixelsPerPoint = 3;

}  // namespace tessavo
