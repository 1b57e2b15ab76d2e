/*
 * Helpers for testing the diorama animation engine without real time or a screen. Tests build
 * boards with tile and board, let time pass through StallableScheduler, and turn the engine's live
 * effects into text with effects and joined, so a whole state can be compared as one string.
 * DioramaAnimationEngineTestAccess adds what the public interface does not offer: single steps, a
 * look at the baseline, and placing springs by hand.
 */
#pragma once

#include "Services/Animation/DioramaAnimationEngine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessavo {

// Reaches the engine's private steps and baseline, which the loops and the diff use.
struct DioramaAnimationEngineTestAccess {
    // Runs one step of exactly dt seconds without waiting for a timer.
    static void step(DioramaAnimationEngine& e, double dt) { e.stepActiveTweens(dt); }
    static void stepAmbient(DioramaAnimationEngine& e, double dt) { e.stepAmbient(dt); }
    static bool hasBaseline(const DioramaAnimationEngine& e) { return e.hasBaselineBoard_; }
    static std::size_t baselineSize(const DioramaAnimationEngine& e) { return e.lastKnownTiles_.size(); }
    // "owner:hx" of the baseline tile, "wild:hx", or "-" when the baseline lacks the hex.
    static std::string baseline(const DioramaAnimationEngine& e, const HexCoordinate& c) {
        const auto it = e.lastKnownTiles_.find(c);
        if (it == e.lastKnownTiles_.end()) return "-";
        // A tile of player-local with 12 hx reads "player-local:12"; without an owner it would be
        // "wild:12".
        return (it->second.owner ? *it->second.owner : std::string("wild")) + ":" + std::to_string(it->second.hx);
    }
    // Drops the stamps and sorts the coordinates, so the result does not depend on the order in
    // which the engine keeps them.
    static std::vector<HexCoordinate> marked(const DioramaAnimationEngine& e) {
        std::vector<HexCoordinate> out;
        for (const auto& [c, stamp] : e.recentlyAnimatedCoords_) out.push_back(c);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Files the spring under its own coordinate and replaces one already there. It writes to the
    // map and nothing else, so no timer is started by it.
    static void setSpring(DioramaAnimationEngine& e, const HexHeightSpringTween& spring) {
        e.heightTweens_[spring.coordinate] = spring;
    }
    static void setHover(DioramaAnimationEngine& e, const HexHoverLiftTween& spring) {
        e.hoverLiftTweens_[spring.coordinate] = spring;
    }
    static void clearFloaters(DioramaAnimationEngine& e) { e.worldSpaceFloaters_.clear(); }
    static std::size_t pendingBirths(const DioramaAnimationEngine& e) { return e.bornWhileSuspended_.size(); }
};

namespace diorama_test {

using Access = DioramaAnimationEngineTestAccess;
using TileMap = DioramaAnimationEngine::TileMap;

// Being inline, these ids have one definition however many test sources include the header.
inline const std::string local = "player-local";
inline const std::string remote = "player-7F3A";
inline const std::string rival = "rival-1";

// The manual scheduler, plus a stall: time that passes without any timer firing (a blocked main thread).
class StallableScheduler final : public Scheduler {
public:
    // After advance(1) and stall(0.5) the clock has moved by 1.5 seconds, while the timers have
    // lived through just 1. That gap is what a blocked thread looks like to the engine.
    double monotonicSeconds() const override { return inner.monotonicSeconds() + stalled_; }
    // Timers belong to the inner scheduler, so a stall moves the clock but cannot make one fire.
    std::unique_ptr<Timer> makeTimer(std::function<void()> callback) override {
        return inner.makeTimer(std::move(callback));
    }
    void advance(double seconds) { inner.advance(seconds); }
    // A negative stall is a timer that fires early.
    void stall(double seconds) { stalled_ += seconds; }
    int activeTimerCount() const { return inner.activeTimerCount(); }

    ManualScheduler inner;

private:
    // Sum of all stalls in seconds; it goes below zero when early firing is simulated.
    double stalled_ = 0;
};

// Without an owner the tile is wild. Terrain and resources are fixed, so tests differ just in what
// they pass.
inline HexTile tile(HexCoordinate c, std::optional<std::string> owner, std::int64_t hx,
                    std::optional<RegionalImprovement> improvement = std::nullopt, std::int64_t tier = 1,
                    bool isHomeBase = false) {
    HexTile t(c, owner ? TileOwnership::owned(*owner) : TileOwnership::wild(), TerrainBiome::grassland, {}, hx);
    t.improvement = improvement;
    t.structureTier = tier;
    t.isHomeBase = isHomeBase;
    return t;
}

// Keys each tile by its own coordinate; when two share one, the later tile wins.
inline TileMap board(std::initializer_list<HexTile> tiles) {
    TileMap out;
    for (const auto& t : tiles) out[t.coordinate] = t;
    return out;
}

// Six significant digits hide rounding noise, so 0.1 + 0.2 prints as 0.3 and expected strings stay
// stable. The longest result fits the buffer with room to spare.
inline std::string num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

inline std::string hex(const HexCoordinate& c) {
    std::string out = "(";
    out += std::to_string(c.q);
    out += ",";
    out += std::to_string(c.r);
    return out + ")";
}

// Two hexes read "[(0,0) (1,-1)]" and an empty list reads "[]".
inline std::string hexes(const std::vector<HexCoordinate>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += " ";
        out += hex(list[i]);
    }
    return out + "]";
}

// Every effect and spring of the engine, one line each: the lists in their own order, springs and pop-ins by
// coordinate.
inline std::vector<std::string> effects(const DioramaAnimationEngine& e) {
    std::vector<std::string> out;
    for (const auto& p : e.activeProjectiles())
        out.push_back("projectile " + hex(p.source) + "->" + hex(p.target) + " " + std::string(rawValue(p.kind)) +
                      " " + std::to_string(p.hxAmount) + " " + p.colorHex + " " + num(p.duration));
    for (const auto& b : e.activeBeamRays())
        out.push_back("beam " + hex(b.source) + "->" + hex(b.target) + " ray" + hexes(b.rayCoords) + " splash" +
                      hexes(b.splashCoords) + (b.isExplosive ? " explosive " : " plain ") + b.colorHex + " " +
                      num(b.duration));
    for (const auto& b : e.activeBlastShockwaves())
        out.push_back("blast " + hex(b.coordinate) + " x" + num(b.maxRadiusMultiplier) + " " + b.colorHex + " " +
                      num(b.duration));
    for (const auto& s : e.activeShockwaves())
        out.push_back("shockwave " + hex(s.coordinate) + " " + s.colorHex + " " + num(s.duration));
    // Sorting through a map gives the lines a fixed order. The pointers avoid copying the tweens
    // and are used up before this function returns.
    std::map<HexCoordinate, const StructurePopInTween*> popIns;
    for (const auto& [c, p] : e.activeStructurePopIns()) popIns[c] = &p;
    for (const auto& [c, p] : popIns) out.push_back("popin " + hex(c) + " " + num(p->duration));
    for (const auto& f : e.worldSpaceFloaters())
        out.push_back("text " + hex(f.coordinate) + " \"" + f.text + "\" " + f.colorHex + " seed " +
                      num(f.verticalOffsetSeed) + " " + num(f.duration));
    std::map<HexCoordinate, const HexHeightSpringTween*> springs;
    for (const auto& [c, s] : e.heightTweens()) springs[c] = &s;
    for (const auto& [c, s] : springs)
        out.push_back("spring " + hex(c) + " " + num(s->currentHX) + "->" + num(s->targetHX) + " v" +
                      num(s->velocity));
    return out;
}

// Ends every line with a newline, the last one too; an empty list gives an empty string.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

} // namespace diorama_test

} // namespace tessavo
