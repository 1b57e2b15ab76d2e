#pragma once

// The expanded inspector's drawer: which sections a tile shows, in which order, and what each one says. Every
// rule reads the world and the selection afresh; nothing is kept between two reads. Texts are exact; colours
// are named by palette token (or "#RRGGBB") with an opacity, so the screen resolves them in its appearance.

#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/RegionalImprovement.h"
#include "Models/TacticalWeapons.h"
#include "Views/Inspector/TileInspectorRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

class InspectorReads;
class SelectionPart;

namespace drawer {

// What the sections read: the world through the inspector's queries, and the selection.
struct Reads {
    InspectorReads& world;
    const SelectionPart& selection;
};

// A palette token ("sovereignGold") or a hex colour ("#F97316"), at an opacity.
struct Tint {
    std::string token;
    double opacity = 1;
    bool operator==(const Tint&) const = default;
};

enum class SectionKind {
    landmark,
    conditions,
    allyDefense,
    upgradeTrack,
    rangedStrike,
    blueprint,
    tradeShelf,
    lending,
    attackSourcePicker,
    attackStrike,
    marchSource,
};

struct Section {
    SectionKind kind{};
    // "landmark", ..., "rangedStrike:<kind>", "blueprint:<structure>", ...: stable and unique in a drawer.
    std::string id;
    std::optional<RangedAttackKind> rangedKind;
    std::optional<RegionalImprovement> improvement;
    // The shelf card's content width and border; the blueprint cards frame themselves.
    bool isFramed = true;
    double shelfWidth = 0;
    Tint border;
    bool operator==(const Section&) const = default;
};

// The sections of the tile at `at`, left to right.
std::vector<Section> composeSections(const Reads& reads, const HexCoordinate& at);
std::vector<std::string> sectionIDs(const std::vector<Section>& sections);

// The case names that section ids and the screen's buttons use ("directionalBeam", "market").
std::string caseName(RangedAttackKind kind);
std::string caseName(RegionalImprovement improvement);
std::optional<RangedAttackKind> rangedKindNamed(std::string_view name);
std::optional<RegionalImprovement> improvementNamed(std::string_view name);

using inspector::friendlyTileLabel;
// Players other than the local one, not at war with it, whose region borders the tile.
std::int64_t tradeNeighborCount(const Reads& reads, const HexTile& tile);
bool isLendingOpen(const Reads& reads, DiplomaticRelation relation);

// ---- Landmark, conditions, ally defence, trade shelf ----

struct LandmarkModel {
    std::string emoji;
    std::string name;
    std::string categoryText;
    std::string bonusBadge;
    std::string description;
};
std::optional<LandmarkModel> landmarkModel(const HexTile& tile);

struct Badge {
    std::string text;
    std::string symbol;
    Tint tint;
    bool operator==(const Badge&) const = default;
};
struct ConditionsModel {
    std::string title;
    std::vector<Badge> badges;
};
ConditionsModel conditionsModel(const HexTile& tile);

struct AllyDefenseModel {
    std::string badge;
    std::string summary;
};
std::optional<AllyDefenseModel> allyDefenseModel(const Reads& reads, const HexTile& tile);

struct TradeShelfModel {
    std::string badge;
    std::string text;
};
TradeShelfModel tradeShelfModel(const Reads& reads, const HexTile& tile);

// ---- Ranged strike ----

struct RangedStrikeModel {
    std::string title;
    std::string rangeBadge;
    Tint rangeTint;
    std::int64_t commit = 1;
    std::string stackLine;
    Tint stackLineColor;
    std::string statusLine;
    Tint statusColor;
    bool isAiming = false;
    bool canAim = false;
    std::string buttonTitle;
    bool buttonEnabled = false;
    // "primary" without a tint, or "secondary" in orange while aiming.
    std::string buttonVariant;
    std::optional<Tint> buttonTint;
};
RangedStrikeModel rangedStrikeModel(const Reads& reads, const HexTile& tile, RangedAttackKind kind);

// ---- Rival attack and the source grid ----

struct SourceCell {
    HexCoordinate coordinate;
    std::string label;
    std::string hxText;
    bool isSelected = false;
    bool operator==(const SourceCell&) const = default;
};
struct SourceGridModel {
    std::string heading;
    std::vector<SourceCell> cells;
};
// "Attack From (" on a rival tile, "March Source (" on a wild one.
SourceGridModel sourceGridModel(const Reads& reads, const std::string& headingPrefix);

enum class StrikeAction { attack, declareWar, none };
struct AttackStrikeModel {
    std::string title;
    std::string oddsLine;
    Tint oddsColor;
    std::string sourceLine;
    std::int64_t commit = 0;
    HexCoordinate source;
    std::string ownerID;
    StrikeAction action = StrikeAction::none;
    std::string buttonTitle;
    std::string buttonSymbol;
};
// Against `tile` from the view model's active source; none without one.
std::optional<AttackStrikeModel> attackStrikeModel(const Reads& reads, const HexTile& tile);

// ---- Structures ----

struct BlueprintModel {
    RegionalImprovement improvement{};
    std::string name;
    std::string category;
    Tint categoryTint;
    std::string description;
    std::int64_t requiredStack = 0;
    std::int64_t cost = 0;
    bool canBuild = false;
    std::string stackLine;
    std::string costText;
    Tint rowColor;
    std::string buttonTitle;
    std::string buttonSymbol;
    Tint border;
};
BlueprintModel blueprintModel(const Reads& reads, const HexTile& tile, RegionalImprovement improvement);

struct TierPip {
    std::string title;
    std::string capacity;
    bool isReached = false;
    bool operator==(const TierPip&) const = default;
};
struct UpgradeTrackModel {
    std::string header;
    std::string capBadge;
    std::vector<TierPip> pips;
    bool hasRecipe = false;
    std::int64_t targetTier = 0;
    std::string stackLine;
    bool canUpgrade = false;
    std::string upgradeTitle;
    std::string maxBadge;
};
// None on a tile without a structure.
std::optional<UpgradeTrackModel> upgradeTrackModel(const HexTile& tile);
std::string upgradeSuccessBanner(RegionalImprovement improvement, std::int64_t targetTier);

// ---- Troop lending ----

struct LoanRow {
    std::string loanID;
    std::string text;
    std::string actionTitle;
    bool operator==(const LoanRow&) const = default;
};
struct LendingModel {
    std::string badgeText;
    std::string badgeEmoji;
    bool isLendingOpen = false;
    std::optional<HexCoordinate> source;
    // Shown when lending is open but no own neighbour holds 2 HX.
    std::string hint;
    // 1, or 1 and 2.
    std::vector<std::int64_t> amounts;
    std::vector<LoanRow> loans;
};
LendingModel lendingModel(const Reads& reads, const HexTile& tile);

} // namespace drawer
} // namespace tessavo
