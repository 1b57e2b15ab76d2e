/*
 * Turns one tile into drawer cards in two stages. composeSections looks the tile up, branches on
 * who owns it and returns an ordered list of cards holding only kind, id and frame; the model
 * functions then work out the texts, tints and button states for a card from a tile passed to
 * them. The stages share no stored result, so conditions such as the aiming test or the one HX
 * left behind appear in both and have to change together. Source tiles and the current aim come
 * from the selection, while odds, loans, relations and targets come from world queries.
 */
#include "Views/Inspector/InspectorDrawerSections.h"

#include "Models/LandmarkInfo.h"
#include "Models/PlayerState.h"
#include "ViewModels/InspectorReads.h"
#include "ViewModels/SelectionPart.h"
#include "ViewModels/PresenterInput.h"

#include <algorithm>
#include <set>

namespace tessavo::drawer {

namespace {

const std::string hexagon = "\u2B21";
const std::string orange = "#F97316";

Tint token(const char* name, double opacity = 1) { return Tint{name, opacity}; }

// Leaves isFramed at its default of true, so every card made here gets the shelf frame. Blueprint
// cards are built without this helper for that reason.
Section framed(SectionKind kind, std::string id, double width, Tint border) {
    Section section;
    section.kind = kind;
    section.id = std::move(id);
    section.shelfWidth = width;
    section.border = std::move(border);
    return section;
}

bool isAtWarOrNeutral(DiplomaticRelation relation) {
    return relation == DiplomaticRelation::neutral || relation == DiplomaticRelation::hostile;
}

// A loan counts when it targets this tile and the local player is on either side of it. Loans
// between two other players are dropped, which lets lendingModel treat a loan the player did not
// lend as one the player borrowed.
std::vector<AlliedTroopLoan> sharedLoans(const Reads& reads, const HexCoordinate& at) {
    std::vector<AlliedTroopLoan> loans;
    for (const auto& loan : reads.world.troopLoans()) {
        const bool isShared = loan.lenderID == inputs::localPlayerID || loan.borrowerID == inputs::localPlayerID;
        if (loan.targetCoordinate == at && isShared)
            loans.push_back(loan);
    }
    return loans;
}

// Takes no tile: the list belongs to the selection's current target. Callers rely on its order,
// since lendingModel picks the first entry that fits.
std::vector<HexTile> candidateSources(const Reads& reads) {
    return reads.selection.adjacentOwnedSourcesForSelectedTarget();
}

// The figures are fixed text, not read from the game rules, so a change to a structure's numbers
// has to be repeated here.
std::string blueprintDescription(RegionalImprovement improvement) {
    switch (improvement) {
    case RegionalImprovement::market: return "+1/1.5/2 HX/m per neighbor \u2022 +10/15/20 Cap";
    case RegionalImprovement::spring: return "Bubbles +1 HX/m to 2/4/6 friendly stacks";
    case RegionalImprovement::siphon: return "Auto-drains 1/2/3 At-War borders (-1 HX/m)";
    case RegionalImprovement::beam: return "Axial Ray R1\u20132/3/4 \u2022 T3 Splash (Stack = Ammo)";
    case RegionalImprovement::artillery: return "Over-Wall Ring 2/2\u20133/2\u20134 \u2022 T3 Splash";
    }
    return {};
}

} // namespace

// These strings serve as identifiers, not display text: they end up in section ids and are matched
// by rangedKindNamed. Renaming one changes the ids of its cards.
std::string caseName(RangedAttackKind kind) {
    switch (kind) {
    case RangedAttackKind::directionalBeam: return "directionalBeam";
    case RangedAttackKind::directionalBeamExplode: return "directionalBeamExplode";
    case RangedAttackKind::mortar: return "mortar";
    }
    return {};
}

std::string caseName(RegionalImprovement improvement) {
    switch (improvement) {
    case RegionalImprovement::market: return "market";
    case RegionalImprovement::spring: return "spring";
    case RegionalImprovement::siphon: return "siphon";
    case RegionalImprovement::beam: return "beam";
    case RegionalImprovement::artillery: return "artillery";
    }
    return {};
}

// Searches by way of caseName instead of keeping a second table, so the two directions cannot
// drift apart. The match is exact and case-sensitive, and an unknown name gives nullopt.
std::optional<RangedAttackKind> rangedKindNamed(std::string_view name) {
    for (const auto kind : allCases<RangedAttackKind>())
        if (caseName(kind) == name) return kind;
    return std::nullopt;
}

std::optional<RegionalImprovement> improvementNamed(std::string_view name) {
    for (const auto improvement : allCases<RegionalImprovement>())
        if (caseName(improvement) == name) return improvement;
    return std::nullopt;
}

// Counts players, not borders: a rival touching the tile on three sides still adds one. Neutral
// players count as well as partners and allies, because only hostile ones are skipped.
std::int64_t tradeNeighborCount(const Reads& reads, const HexTile& tile) {
    std::int64_t count = 0;
    for (const auto& id : reads.world.playerIDs()) {
        if (id == inputs::localPlayerID || reads.world.relationTo(id) == DiplomaticRelation::hostile) continue;
        if (reads.world.isAdjacentToRegion(tile.coordinate, id)) ++count;
    }
    return count;
}

// An ally can always be lent to, whatever the karma. A trade partner needs the local player's
// karma at 15 or more, so 14 keeps lending closed and 15 opens it.
bool isLendingOpen(const Reads& reads, DiplomaticRelation relation) {
    switch (relation) {
    case DiplomaticRelation::coalitionAlly: return true;
    case DiplomaticRelation::tradePartner: return reads.world.localPlayerState().diplomacyKarma >= 15;
    default: return false;
    }
}

// The order of the push_back calls is the order on screen. Cards that suit any owner come first,
// then exactly one of three branches adds the rest: own tile, rival tile or unowned tile.
std::vector<Section> composeSections(const Reads& reads, const HexCoordinate& at) {
    const HexTile tile = reads.world.inspectedTile(at);
    const auto owner = tile.ownership.ownerID();
    const bool isOwnedByPlayer = owner == inputs::localPlayerID;
    const bool isRivalOwned = owner && *owner != inputs::localPlayerID;
    // An unowned tile asks about an empty id. The answer is read only in the rival branch, where
    // an owner is known to exist, so its value does not matter here.
    const DiplomaticRelation relation = reads.world.relationTo(owner.value_or(""));

    std::vector<Section> sections;
    if (tile.landmark)
        sections.push_back(framed(SectionKind::landmark, "landmark", 204, token("sovereignGold", 0.35)));
    if (tile.isUnderSiege || tile.starterShieldTurns >= 1)
        sections.push_back(framed(SectionKind::conditions, "conditions", 188, token("hostileCrimson", 0.32)));
    // Uses the same test as allyDefenseModel, so the card appears just when that model has a
    // value.
    if (reads.world.defenseBreakdown(tile).summaryText())
        sections.push_back(framed(SectionKind::allyDefense, "allyDefense", 196, token("diplomaticTeal", 0.35)));

    if (isOwnedByPlayer) {
        // A tile holds at most one structure: with one it shows the upgrade track and its unlocked
        // attacks, without one it offers a blueprint for each structure.
        if (tile.improvement) {
            sections.push_back(framed(SectionKind::upgradeTrack, "upgradeTrack", 206, token("subtleBorder")));
            const auto& aim = reads.selection.activeRangedTargeting();
            for (const auto kind : unlockedRangedAttacks(*tile.improvement, tile.structureTier)) {
                // Both the source tile and the kind must match. Otherwise an aim started from
                // another tile, or with this tile's other weapon, would light up this card too.
                const bool aiming = aim && aim->source == tile.coordinate && aim->kind == kind;
                // The id stays the same while aiming and only the border opacity changes, from
                // 0.36 to 0.72. Section equality includes the border, so starting or cancelling an
                // aim still makes the lists compare as different.
                Section section = framed(SectionKind::rangedStrike, "rangedStrike:" + caseName(kind), 194,
                                         Tint{orange, aiming ? 0.72 : 0.36});
                section.rangedKind = kind;
                sections.push_back(std::move(section));
            }
        } else {
            for (const auto improvement : allCases<RegionalImprovement>()) {
                // Filled by hand to leave shelfWidth at 0 and the border empty: blueprintModel
                // supplies the border, which depends on whether the stack is large enough.
                Section section;
                section.kind = SectionKind::blueprint;
                section.id = "blueprint:" + caseName(improvement);
                section.improvement = improvement;
                section.isFramed = false;
                sections.push_back(std::move(section));
            }
        }
        if (!tile.isUnderSiege && !tile.isHomeBase && tradeNeighborCount(reads, tile) >= 1)
            sections.push_back(framed(SectionKind::tradeShelf, "tradeShelf", 184, token("diplomaticTeal", 0.35)));
        return sections;
    }

    const auto candidates = candidateSources(reads);
    if (isRivalOwned) {
        // An existing loan keeps this card visible after lending closes. For example, a neutral
        // owner is not open to lending, but troops already lent to the tile still need their
        // recall button.
        if (isLendingOpen(reads, relation) || !sharedLoans(reads, tile.coordinate).empty())
            sections.push_back(framed(SectionKind::lending, "lending", 198, token("electricCyan", 0.3)));
        if (isAtWarOrNeutral(relation)) {
            // With a single candidate there is nothing to choose, so the picker waits for two.
            if (candidates.size() >= 2)
                sections.push_back(framed(SectionKind::attackSourcePicker, "attackSourcePicker", 192,
                                          token("hostileCrimson", 0.3)));
            const auto source = reads.selection.activeAttackSourceForSelectedTarget();
            // A strike must leave one HX on its source, so a source with 2 HX can send 1 and
            // qualifies, while one with 1 HX does not.
            if (!candidates.empty() && source && !source->ownership.isWild() && source->hx - 1 >= 1)
                sections.push_back(
                    framed(SectionKind::attackStrike, "attackStrike", 196, token("hostileCrimson", 0.34)));
        }
        return sections;
    }
    if (tile.ownership.isWild() && candidates.size() >= 2)
        sections.push_back(framed(SectionKind::marchSource, "marchSource", 192, token("subtleBorder")));
    return sections;
}

// Carries ids alone, so two drawers that differ only in a tint or width give equal lists.
std::vector<std::string> sectionIDs(const std::vector<Section>& sections) {
    std::vector<std::string> ids;
    for (const auto& section : sections) ids.push_back(section.id);
    return ids;
}

// ---- Landmark, conditions, ally defence, trade shelf ----------------------------------------------------------

std::optional<LandmarkModel> landmarkModel(const HexTile& tile) {
    // A tile without a landmark has no model. The result owns copies of its texts and does not
    // depend on the tile afterwards.
    if (!tile.landmark) return std::nullopt;
    const auto& landmark = *tile.landmark;
    return LandmarkModel{std::string(icon(landmark.category)), landmark.name, std::string(rawValue(landmark.category)),
                         "+" + std::to_string(landmark.turnHXBonus) + " HX", landmark.bonusDescription};
}

// The badges are independent and may appear together, in the order siege, neglect, shield; with
// none of them the list is empty. The first two carry an emoji in their text and leave the symbol
// blank, while the shield names a symbol instead.
ConditionsModel conditionsModel(const HexTile& tile) {
    ConditionsModel model{"Tile Status", {}};
    if (tile.isUnderSiege)
        model.badges.push_back({"\u26A0\uFE0F Under Siege (-1 DEF, Severed Supply)", "", token("hostileCrimson")});
    if (tile.turnsNeglected >= 6)
        model.badges.push_back({"\u23F3 Neglected (Weathering -1 HX/turn)", "", token("sovereignGold")});
    if (tile.starterShieldTurns >= 1)
        model.badges.push_back({"Shield \u00B7 " + std::to_string(tile.starterShieldTurns) + "t left",
                                "shield.lefthalf.filled", token("electricCyanText")});
    return model;
}

// A missing summary means there is no card, whatever the total bonus says. With a total of 3 the
// badge reads "+3".
std::optional<AllyDefenseModel> allyDefenseModel(const Reads& reads, const HexTile& tile) {
    const auto breakdown = reads.world.defenseBreakdown(tile);
    const auto summary = breakdown.summaryText();
    if (!summary) return std::nullopt;
    return AllyDefenseModel{"+" + std::to_string(breakdown.totalBonus), *summary};
}

TradeShelfModel tradeShelfModel(const Reads& reads, const HexTile& tile) {
    return TradeShelfModel{std::to_string(tradeNeighborCount(reads, tile)) + " near",
                           "Propose an adjacent border tile swap with a neighbor."};
}

// ---- Ranged strike ----------------------------------------------------------------------------------------------

RangedStrikeModel rangedStrikeModel(const Reads& reads, const HexTile& tile, RangedAttackKind kind) {
    const auto& aim = reads.selection.activeRangedTargeting();
    RangedStrikeModel model;
    model.isAiming = aim && aim->source == tile.coordinate && aim->kind == kind;
    const auto targets = reads.world.rangedTargets(tile.coordinate, kind);
    // The set removes repeated coordinates, so a tile listed twice among the targets counts once
    // in the status line.
    const auto validCount = static_cast<std::int64_t>(std::set<HexCoordinate>(targets.begin(), targets.end()).size());
    const bool isOwned = !tile.ownership.isWild();
    // All but one HX is committed: a stack of 5 sends 4. The floor of 1 keeps the stack line from
    // showing zero on a stack of 1, where canAim is false anyway.
    model.commit = isOwned ? std::max<std::int64_t>(1, tile.hx - 1) : 1;
    model.canAim = isOwned && tile.hx - 1 >= 1 && validCount >= 1;

    model.title = std::string(emoji(kind)) + " " + std::string(displayName(kind));
    // Only the far end of the range depends on the structure's tier; the near end is fixed by the
    // kind.
    model.rangeBadge = "R" + std::to_string(minRange(kind)) + "\u2013" +
                       std::to_string(maxRange(kind, tile.structureTier));
    model.rangeTint = kind == RangedAttackKind::mortar ? token("hostileCrimson") : token("electricCyanText");
    model.stackLine = "Stack -" + std::to_string(model.commit) + " " + hexagon + " \u2022 Lift & tap target";
    model.stackLineColor = model.canAim ? token("textSecondary") : token("textMuted");
    if (model.isAiming) {
        // While aiming, the count comes from the targets stored with the aim. Otherwise it is the
        // fresh, deduplicated count from the world query.
        model.statusLine = "Tap a target tile (" + std::to_string(aim->validTargets.size()) + " in range)";
        model.statusColor = Tint{"#FB923C", 1};
    } else {
        model.statusLine = validCount == 1 ? "1 valid target in range"
                                           : std::to_string(validCount) + " valid targets in range";
        model.statusColor = token("textMuted");
    }
    model.buttonTitle = model.isAiming ? "Cancel Aim" : "Aim " + std::string(displayName(kind));
    model.buttonVariant = model.isAiming ? "secondary" : "primary";
    if (model.isAiming) model.buttonTint = Tint{orange, 1};
    // Stays enabled during an aim even if the stack or the targets no longer allow a new one,
    // because the same button cancels it.
    model.buttonEnabled = model.canAim || model.isAiming;
    return model;
}

// ---- Rival attack and the source grid ---------------------------------------------------------------------------

SourceGridModel sourceGridModel(const Reads& reads, const std::string& headingPrefix) {
    const auto candidates = candidateSources(reads);
    const auto active = reads.selection.activeAttackSourceForSelectedTarget();
    SourceGridModel model;
    // The prefix brings the opening bracket and this adds the closing one: "Attack From (" with 3
    // candidates becomes "Attack From (3)".
    model.heading = headingPrefix + std::to_string(candidates.size()) + ")";
    for (const auto& candidate : candidates) {
        // The selected cell is found by coordinate. Without an active source, no cell is marked.
        model.cells.push_back({candidate.coordinate, friendlyTileLabel(candidate), hexagon + std::to_string(candidate.hx),
                               active && active->coordinate == candidate.coordinate});
    }
    return model;
}

std::optional<AttackStrikeModel> attackStrikeModel(const Reads& reads, const HexTile& tile) {
    const auto source = reads.selection.activeAttackSourceForSelectedTarget();
    if (!source) return std::nullopt;
    AttackStrikeModel model;
    model.title = "Full-Stack Strike";
    model.source = source->coordinate;
    model.ownerID = tile.ownership.ownerID().value_or("");
    // Floors at 0, unlike the ranged commit: a source with 1 HX, or one that is wild, sends
    // nothing. A source with 6 HX commits 5.
    model.commit = source->ownership.isWild() ? 0 : std::max<std::int64_t>(0, source->hx - 1);
    const auto odds = reads.world.combatOdds(source->coordinate, tile.coordinate, model.commit);
    // When the world gives no odds, the line falls back to plain figures: the commit plus the
    // source's attack level against the tile's effective defence. A commit of 5 with attack level
    // 2 shows 7 ATK.
    const std::int64_t attack = odds ? odds->attackerEffectiveHX : model.commit + source->attackLevel;
    const std::int64_t defence = odds ? odds->defenderEffectivePower : reads.world.effectiveDefense(tile);
    const std::string winText = odds ? odds->winPercentageText() : "0%";
    const std::string outcome = odds && odds->attackerSurvivingEstimate >= 1
                                    ? "+" + std::to_string(odds->attackerSurvivingEstimate) + " HX on win"
                                    : "0% win";
    // An even chance already counts as favourable, and missing odds never do.
    const bool favourable = odds && odds->winProbability >= 0.5;
    model.oddsLine = "\u2694\uFE0F " + std::to_string(attack) + " ATK vs \U0001F6E1\uFE0F " + std::to_string(defence) +
                     " DEF \u00B7 " + winText;
    model.oddsColor = favourable ? token("electricCyanText") : token("textSecondary");
    model.sourceLine = "From " + friendlyTileLabel(*source) + " \u2022 " + outcome;
    switch (reads.world.relationTo(model.ownerID)) {
    case DiplomaticRelation::hostile:
        model.action = StrikeAction::attack;
        model.buttonTitle = "Attack (" + std::to_string(model.commit) + " HX)";
        model.buttonSymbol = "bolt.fill";
        break;
    case DiplomaticRelation::neutral:
        model.action = StrikeAction::declareWar;
        model.buttonTitle = "Declare War";
        model.buttonSymbol = "flag.2.crossed.fill";
        break;
    // Other relations leave the button title and symbol empty. composeSections adds the strike
    // card only for hostile or neutral owners, so its cards have an action.
    default: model.action = StrikeAction::none; break;
    }
    return model;
}

// ---- Structures --------------------------------------------------------------------------------------------------

std::string upgradeSuccessBanner(RegionalImprovement improvement, std::int64_t targetTier) {
    // Names the capacity of the tier just reached, so the caller passes the new tier and not the
    // one before the upgrade.
    return "Upgraded " + std::string(rawValue(improvement)) + " to Tier " + std::to_string(targetTier) + " (Cap " +
           std::to_string(HexTile::maxTileHXCapacity(targetTier)) + " HX)!";
}

BlueprintModel blueprintModel(const Reads& reads, const HexTile& tile, RegionalImprovement improvement) {
    BlueprintModel model;
    model.improvement = improvement;
    model.name = std::string(rawValue(improvement));
    const bool isEconomy = category(improvement) == StructureCategory::economy;
    model.category = isEconomy ? "Economy" : "Attack";
    model.categoryTint = isEconomy ? token("strideEmerald") : token("hostileCrimson");
    model.description = blueprintDescription(improvement);
    // The cost is worked out from how many structures of this kind the local player already has,
    // so it has to be read again after each build.
    const auto existing = reads.world.localStructureCount(improvement);
    model.cost = buildStackCompressionCost(existing);
    // One HX must remain on the tile after paying. At a cost of 4 the tile needs 5, and a stack of
    // exactly 5 can build.
    model.requiredStack = model.cost + 1;
    model.canBuild = tile.hx >= model.requiredStack;
    model.stackLine = "Stack " + std::to_string(tile.hx) + "/" + std::to_string(model.requiredStack) + " HX";
    model.costText = "-" + std::to_string(model.cost) + " " + hexagon;
    model.rowColor = model.canBuild ? token("electricCyanText") : token("textMuted");
    model.buttonTitle = model.canBuild ? "Build Tier 1" : "Need " + std::to_string(model.requiredStack) + " HX";
    model.buttonSymbol = model.canBuild ? "hammer.fill" : "lock.fill";
    model.border = model.canBuild ? token("electricCyan", 0.45) : token("subtleBorder");
    return model;
}

std::optional<UpgradeTrackModel> upgradeTrackModel(const HexTile& tile) {
    if (!tile.improvement) return std::nullopt;
    UpgradeTrackModel model;
    model.header = std::string(rawValue(*tile.improvement)) + " T" + std::to_string(tile.structureTier);
    model.capBadge = "Cap " + std::to_string(HexTile::maxTileHXCapacity(tile.structureTier));
    // There are three pips whatever the tile's tier. At tier 2, T1 and T2 are reached and T3 is
    // not.
    for (std::int64_t n = 1; n <= 3; ++n)
        model.pips.push_back({"T" + std::to_string(n), std::to_string(HexTile::maxTileHXCapacity(n)), tile.structureTier >= n});
    // Set even when no recipe exists for it, so hasRecipe has to be checked before targetTier is
    // used. Without a recipe, canUpgrade stays false and the stack line and upgrade title stay
    // empty.
    model.targetTier = tile.structureTier + 1;
    const auto recipe = StructureUpgradeRecipe::recipe(model.targetTier);
    model.hasRecipe = recipe.has_value();
    if (recipe) {
        model.canUpgrade = tile.hx >= recipe->requiredTileHX;
        model.stackLine = "Stack " + std::to_string(tile.hx) + "/" + std::to_string(recipe->requiredTileHX) +
                          " HX \u00B7 -" + std::to_string(recipe->stackCompressionCost) + " HX";
        model.upgradeTitle = "Upgrade T" + std::to_string(model.targetTier);
    } else {
        model.maxBadge = "Max Tier 3";
    }
    return model;
}

// ---- Troop lending -------------------------------------------------------------------------------------------------

LendingModel lendingModel(const Reads& reads, const HexTile& tile) {
    const DiplomaticRelation relation = reads.world.relationTo(tile.ownership.ownerID().value_or(""));
    LendingModel model;
    switch (relation) {
    case DiplomaticRelation::hostile:
        model.badgeText = "At War";
        model.badgeEmoji = "\u2694\uFE0F";
        break;
    case DiplomaticRelation::neutral:
        model.badgeText = "Neutral";
        model.badgeEmoji = "\u2696\uFE0F";
        break;
    // Trade partners share this badge with coalition allies, although lending to them also depends
    // on karma.
    default:
        model.badgeText = "Ally";
        model.badgeEmoji = "\U0001F6E1\uFE0F";
        break;
    }
    model.isLendingOpen = isLendingOpen(reads, relation);
    if (model.isLendingOpen) {
        for (const auto& candidate : candidateSources(reads)) {
            // Takes the first candidate that fits, not the largest. The amounts leave at least one
            // HX behind: a stack of 2 offers only 1, and a stack of 3 or more offers 1 and 2.
            if (!candidate.ownership.isWild() && candidate.hx >= 2) {
                model.source = candidate.coordinate;
                model.amounts = candidate.hx >= 3 ? std::vector<std::int64_t>{1, 2} : std::vector<std::int64_t>{1};
                break;
            }
        }
        // Set only while lending is open, so a closed card shows no hint about stacks.
        if (!model.source) model.hint = "Hold 2+ HX adjacent to lend troops.";
    }
    // Runs whether or not lending is open, which keeps existing loans listed after relations
    // change. The lender sees "Recall" and the borrower sees "Return".
    for (const auto& loan : sharedLoans(reads, tile.coordinate)) {
        model.loans.push_back({loan.id, hexagon + std::to_string(loan.loanedHX) + " from " +
                                            loan.sourceCoordinate.description(),
                               loan.lenderID == inputs::localPlayerID ? "Recall" : "Return"});
    }
    return model;
}

} // namespace tessavo::drawer
