// The inspector's action bars: which buttons an owned, a wild or a rival tile offers, and how they look.
#include "Views/Inspector/TileInspectorPresenter.h"

#include "ViewModels/SelectionPart.h"
#include "Views/Inspector/TileInspectorRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessavo {

namespace {

// An opaque sRGB colour as "#RRGGBB".
std::string rgb(double r, double g, double b) {
    // Clamping first keeps a channel within two hex digits even if the input strays outside 0 to
    // 1. For cyanFill's top, 0.14, 0.93 and 1.0 become 36, 237 and 255, which gives "#24EDFF".
    const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    // Exactly enough for the hash sign, six digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(r), channel(g), channel(b));
    return hex;
}

// The gradients and foregrounds of the bars' primary buttons.
struct Fill {
    // The three strings are colour specs in the form resolveColor reads: a hex value, a palette
    // name, or either followed by "@" and an opacity.
    std::string top;
    std::string bottom;
    std::string foreground;
};
const Fill cyanFill{rgb(0.14, 0.93, 1.0), rgb(0.0, 0.75, 0.94), "onCyanFill"};
const Fill stackFill{rgb(0.055, 0.647, 0.914), rgb(0.008, 0.518, 0.78), "white"};
const Fill warFill{rgb(1.0, 0.8, 0.22), rgb(0.9, 0.58, 0.04), "onCyanFill"};
const Fill attackFill{rgb(0.96, 0.28, 0.34), rgb(0.78, 0.14, 0.2), "white"};
const Fill indigoFill{"settlerIndigo@0.92", "settlerIndigo", "white"};
const Fill tealFill{"diplomaticTeal@0.92", "diplomaticTeal", "white"};

// The label is copied from button.title because the title parameter has already been moved from by
// then. A caller wanting different spoken text must overwrite accessibilityLabel afterwards, as
// ownedBar does for its cancel button.
InspectorDockButton primary(std::string id, std::string title, std::string symbol, const Fill& fill, bool enabled) {
    InspectorDockButton button;
    button.kind = "primary";
    button.id = std::move(id);
    button.title = std::move(title);
    button.symbol = std::move(symbol);
    button.enabled = enabled;
    button.top = fill.top;
    button.bottom = fill.bottom;
    button.foreground = fill.foreground;
    button.accessibilityLabel = button.title;
    return button;
}

// Leaves enabled at the default of InspectorDockButton, and activate tests that field before it
// acts. The look comes from one tint instead of a Fill, and active marks a button whose drawer or
// mode is currently on.
InspectorDockButton secondary(std::string id, std::string title, std::string symbol, std::string tint, bool active) {
    InspectorDockButton button;
    button.kind = "secondary";
    button.id = std::move(id);
    button.title = std::move(title);
    button.symbol = std::move(symbol);
    button.tint = std::move(tint);
    button.active = active;
    button.accessibilityLabel = button.title;
    return button;
}

// The coordinate is the tile that receives the HX, which need not be the tile on show: ownedBar
// passes the shown tile, rivalBar passes the attack source. The two bars also pass opposite values
// for the last two flags.
InspectorDockButton stackButton(std::string id, const HexCoordinate& onto, bool enabled, bool autoLift,
                                bool overridesTap) {
    InspectorDockButton button;
    button.kind = "holdToPour";
    button.id = std::move(id);
    button.title = "Stack";
    button.symbol = "square.stack.3d.up.fill";
    button.enabled = enabled;
    button.top = stackFill.top;
    button.bottom = stackFill.bottom;
    button.foreground = stackFill.foreground;
    button.accessibilityLabel = "Stack. Tap for plus one, hold to pour";
    button.pourCoordinate = onto;
    button.autoLiftIfCommandReady = autoLift;
    button.overridesTap = overridesTap;
    return button;
}

}  // namespace


// Builds the bar afresh on each call, and activate calls it again to check a click, so a button's
// id and enabled state must follow from current state alone. Without a tile the bar is empty.
std::vector<InspectorDockButton> TileInspectorPresenter::dockButtons() const {
    const auto s = situation();
    if (!s) return {};
    if (s->isOwnedByPlayer) return ownedBar(*s);
    return s->isRivalOwned ? rivalBar(*s) : wildBar(*s);
}

// Gives the one structure slot of an owned bar. Tiers up to 2 look for the recipe of the next
// tier. With 30 HX on the tile and a recipe for tier 2 asking 50, the label reads "Upgrade T2 ·
// 30/50" and the button only opens the details; from 50 HX on it becomes the primary button that
// upgrades.
InspectorDockButton TileInspectorPresenter::structureButton(const HexTile& tile) const {
    if (!tile.improvement)
        return secondary("build", isExpanded_ ? "Hide Build" : "Build", isExpanded_ ? "chevron.down" : "hammer.fill",
                         "sovereignGold", isExpanded_);
    const auto recipe = tile.structureTier <= 2 ? StructureUpgradeRecipe::recipe(tile.structureTier + 1) : std::nullopt;
    if (recipe) {
        const std::string label = "Upgrade T" + std::to_string(recipe->targetTier) + " · " + std::to_string(tile.hx) +
                                  "/" + std::to_string(recipe->requiredTileHX);
        if (tile.hx >= recipe->requiredTileHX) return primary("upgrade", label, "arrow.up.circle.fill", cyanFill, true);
        return secondary("upgradeDetails", isExpanded_ ? "Hide Details" : label,
                         isExpanded_ ? "chevron.down" : "arrow.up.circle", "electricCyanText", isExpanded_);
    }
    return secondary("structureDetails",
                     isExpanded_ ? "Hide Details" : std::string(displayName(*tile.improvement)) + " T3",
                     isExpanded_ ? "chevron.down" : "building.2.fill", "textPrimary", isExpanded_);
}

std::vector<InspectorDockButton> TileInspectorPresenter::ownedBar(const Situation& s) const {
    // An aim that starts from this tile replaces the whole bar with its cancel button. An aim from
    // some other tile leaves this bar as it is.
    const auto& aim = selection_->activeRangedTargeting();
    if (aim && aim->source == s.tile.coordinate) {
        const std::string kind(displayName(aim->kind));
        auto cancel = secondary("cancelAim", "Cancel " + kind, "xmark.circle.fill", "#F97316", true);
        cancel.accessibilityLabel = "Cancel " + kind + " Targeting";
        return {cancel};
    }
    const std::int64_t capacity = reads_->localTileHXCapacity(s.tile.coordinate);
    std::vector<InspectorDockButton> bar{structureButton(s.tile)};
    // A tile at or above its capacity takes the other branch, so an overfull tile also shows the
    // pill. The stack button itself stays visible with an empty reserve but is disabled below 1
    // HX.
    if (s.tile.hx < capacity) {
        bar.push_back(stackButton("stack", s.tile.coordinate, s.hxBalance >= 1, true, false));
    } else {
        // The pill only informs. Being disabled, it is turned away by activate like any other
        // disabled button.
        InspectorDockButton pill;
        pill.kind = "pill";
        pill.id = "maxHX";
        pill.title = "Max HX (" + std::to_string(capacity) + ")";
        pill.symbol = "checkmark.shield.fill";
        pill.tint = "electricCyanText";
        pill.enabled = false;
        pill.accessibilityLabel = pill.title;
        bar.push_back(pill);
    }
    return bar;
}

// The checks run in the same order as the wild part of statusLine, so the text and the buttons
// describe the same case. Change the order or the limits in both places together. Having lost all
// territory comes first and offers its two buttons whatever the distance.
std::vector<InspectorDockButton> TileInspectorPresenter::wildBar(const Situation& s) const {
    if (reads_->hasPlacedHomeBase() && reads_->localOwnedTileCount() == 0)
        return {primary("respawn", "Respawn", "arrow.counterclockwise", indigoFill, true),
                primary("rePickBase", "Re-Pick Base", "mappin.and.ellipse", cyanFill, true)};
    if (s.distToOwned >= 2) return {};
    // A claim commits the source's HX less one, so a source with 1 HX has nothing to send. The bar
    // then offers to stack that source instead of claiming.
    if (s.source && s.source->hx <= 1)
        return {primary("stackSource", "Stack " + inspector::friendlyTileLabel(*s.source), "square.stack.3d.up.fill",
                        stackFill, s.hxBalance > 0)};
    std::vector<InspectorDockButton> bar;
    const auto& selected = selection_->selectedCoordinate();
    // The source drawer is offered only when there is a choice, that is from two neighbours up.
    if (selected && reads_->localNeighbourCount(*selected) >= 2)
        bar.push_back(secondary("source", isExpanded_ ? "Hide Source" : "Source",
                                isExpanded_ ? "chevron.down" : "arrow.triangle.swap", "electricCyanText", isExpanded_));
    // One HX stays behind on the source: with 5 HX there the button reads "Claim 4 HX". Without a
    // source the amount is 1.
    const std::int64_t amount = s.source ? std::max<std::int64_t>(1, s.source->hx - 1) : 1;
    bar.push_back(primary("claim", "Claim " + std::to_string(amount) + " HX", "flag.fill", cyanFill,
                          selection_->canClaimSelectedTile()));
    return bar;
}

// The relation decides first. Pact and trade partners get diplomacy only and coalition allies get
// stacking, while neutral and hostile owners leave the switch for the combat buttons below.
std::vector<InspectorDockButton> TileInspectorPresenter::rivalBar(const Situation& s) const {
    const std::int64_t commit = s.source ? std::max<std::int64_t>(0, s.source->hx - 1) : 0;
    switch (s.relation) {
    case DiplomaticRelation::pact:
    case DiplomaticRelation::tradePartner:
        return {secondary("diplomacy", "Diplomacy", "flag.2.crossed.fill", "diplomaticTeal", false)};
    case DiplomaticRelation::coalitionAlly:
        return {primary("stackAlly", "Stack Ally", "square.stack.3d.up.fill", tealFill, commit > 0 || s.hxBalance > 0)};
    case DiplomaticRelation::neutral:
    case DiplomaticRelation::hostile: break;
    }
    if (!s.source) return {secondary("diplomacy", "Diplomacy", "flag.2.crossed.fill", "textSecondary", false)};
    // Stacking here feeds the attack source, so it is that tile's capacity that counts, not the
    // rival tile's.
    const bool canStack = s.hxBalance >= 1 &&
                          s.source->hx < reads_->localTileHXCapacity(s.source->coordinate);
    // The stack button is present even when disabled. Next to it a neutral owner gets the war
    // declaration and a hostile one the attack. A source with 6 HX gives "Attack (5)"; one with 1
    // HX gives a plain, disabled "Attack".
    std::vector<InspectorDockButton> bar{stackButton("stackAttackSource", s.source->coordinate, canStack, false, true)};
    if (s.relation == DiplomaticRelation::neutral)
        bar.push_back(primary("declareWar", "Declare War", "flag.2.crossed.fill", warFill, true));
    else
        bar.push_back(primary("attack", commit > 0 ? "Attack (" + std::to_string(commit) + ")" : "Attack", "bolt.fill",
                              attackFill, commit > 0));
    return bar;
}

}  // namespace tessavo
