/*
 * Turns the selected tile into the text, colours, chips and buttons of an inspector card, and
 * turns clicks and swipes on the card back into commands. Nothing about the tile is stored: the
 * getters go through tile() or situation(), which read the selection and the reads object anew
 * each time. The state held here is view state, namely expansion, drag offset, spring, the re-pick
 * question and the coordinate last shown. Changes in the inputs are gathered by settled_, while a
 * change of tile passes through selectionChanged first so the card is reset. A click is checked
 * against a freshly built bar before it reaches the commands or diplomacy.
 */
#include "Views/Inspector/TileInspectorPresenter.h"

#include "Services/DesignSystem/TessavoLayout.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/SelectionPart.h"
#include "Views/HUD/StandardColors.h"
#include "Views/Inspector/InspectorDrawerSections.h"
#include "Views/Inspector/TileInspectorRules.h"

#include <algorithm>

namespace tessavo {

namespace {


// A tile nobody owns yields an empty id, and situation relies on that to tell wild tiles from
// rival ones.
std::string ownerOf(const HexTile& tile) { return tile.ownership.ownerID().value_or(""); }

// Neutral and hostile are the relations left out. The badge, the status kind and the odds chip
// share this test, so a new friendly relation has to be added here as well as in the switches of
// rivalBar and statusLine.
bool isAlly(DiplomaticRelation relation) {
    return relation == DiplomaticRelation::pact || relation == DiplomaticRelation::tradePartner ||
           relation == DiplomaticRelation::coalitionAlly;
}

// A home base is coloured as such whatever its biome, so it is tested before the switch.
QColor biomeColor(const HexTile& tile) {
    if (tile.isHomeBase) return StandardColors::yellow();
    switch (tile.biome) {
    case TerrainBiome::forestAndJungle: return StandardColors::green();
    case TerrainBiome::lakeAndRiver: return QColor(10, 132, 255);
    case TerrainBiome::cobblestone: return QColor(142, 142, 147);
    case TerrainBiome::beach: return StandardColors::orange();
    case TerrainBiome::swamp: return QColor(64, 200, 224);
    case TerrainBiome::grassland: return QColor(102, 212, 207);
    case TerrainBiome::desert: return StandardColors::yellow();
    }
    // Reached only if the biome holds a value the switch does not list.
    return StandardColors::green();
}

} // namespace

TileInspectorPresenter::TileInspectorPresenter(QObject* parent) : QObject(parent) {}

TileInspectorPresenter::~TileInspectorPresenter() = default;

// The old selection is disconnected before the pointer changes, otherwise it would go on calling
// selectionChanged. Taking over the new selection's coordinate here means its next signal for that
// same tile is not mistaken for a change of tile.
void TileInspectorPresenter::setSelection(SelectionPart* selection) {
    if (selection == selection_) return;
    if (selection_) disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (selection) {
        connect(selection, &SelectionPart::selectedCoordinateChanged, this, &TileInspectorPresenter::selectionChanged);
        shownCoordinate_ = selection->selectedCoordinate();
    }
    rewire();
}

// Diplomacy is used only when a button is activated and no getter reads it, so the subscriptions
// need no rebuilding.
void TileInspectorPresenter::setDiplomacy(DiplomacyPart* diplomacy) {
    if (diplomacy == diplomacy_) return;
    diplomacy_ = diplomacy;
    emit inputsChanged();
}

void TileInspectorPresenter::setReads(QObject* reads) {
    if (!reads_.assign(reads)) return;
    rewire();
}

// Drops every subscription held by settled_ and builds the whole set again, so both setSelection
// and setReads can call it without one input's listeners piling up. The selected coordinate is
// left out on purpose of this set: setSelection connects it to selectionChanged, which resets the
// card before it asks for an update.
void TileInspectorPresenter::rewire() {
    settled_.forget();
    settled_.follow(reads_.object());
    if (auto* reads = reads_.get()) {
        // The observation handle goes to settled_ for keeping, together with the other
        // subscriptions that forget() clears at the next rewire.
        settled_.keep(reads->observeInspectorReads(&settled_, [this] { settled_.request(); }));
        // The map's gesture phase is part of what the bars read.
        settled_.listen(&reads->boardInteraction(), &HexInteractionStateMachine::phaseChanged);
    }
    for (auto signal : {&SelectionPart::selectionContextChanged, &SelectionPart::activeRangedTargetingChanged})
        settled_.listen(selection_.data(), signal);
    emit inputsChanged();
    told_.tell();
}

// Commands feed no getter, so announcing the new input is enough.
void TileInspectorPresenter::setCommands(QObject* commands) {
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

// Runs on each coordinate signal, but resets the view state only if the coordinate differs from
// the one last shown. For the same tile an open drawer stays open and only an update is requested.
void TileInspectorPresenter::selectionChanged() {
    const auto& selected = selection_->selectedCoordinate();
    if (selected != shownCoordinate_) {
        // Another tile (or none): the card starts over collapsed, at rest.
        if (shownCoordinate_ && selected) {
            // Moving from one tile to another animates both the collapse and the return to rest
            // with the same spring.
            setExpanded(false, 0.28, 0.82);
            setDragOffset(0, std::pair{0.28, 0.82});
        } else {
            // When the card appears or goes away, the offset is reset with no spring. setExpanded
            // sets one first, and setDragOffset clears it before it announces the offset.
            setExpanded(false, 0.28, 0.82);
            setDragOffset(0, std::nullopt);
        }
        // A pending question belongs to the tile it was asked on, so it is withdrawn when the tile
        // changes.
        if (isShowingRePickConfirmation_) {
            isShowingRePickConfirmation_ = false;
            emit rePickConfirmationChanged();
        }
        shownCoordinate_ = selected;
    }
    settled_.request();
}

// The single gate for missing inputs. Code that has obtained a tile or a situation may use
// selection_ and reads_ without testing them again.
std::optional<HexTile> TileInspectorPresenter::tile() const {
    if (!selection_ || !reads_ || !selection_->selectedCoordinate()) return std::nullopt;
    return reads_->inspectedTile(*selection_->selectedCoordinate());
}

// Collects what the getters need to know about the tile in one snapshot. At most one of
// isOwnedByPlayer and isRivalOwned is true, and both are false for a wild tile. The relation is
// looked up only for a rival, so it means nothing in the other two cases.
std::optional<TileInspectorPresenter::Situation> TileInspectorPresenter::situation() const {
    auto shown = tile();
    if (!shown) return std::nullopt;
    Situation s;
    s.tile = std::move(*shown);
    s.owner = ownerOf(s.tile);
    s.isOwnedByPlayer = s.owner == inputs::localPlayerID;
    s.isRivalOwned = !s.owner.empty() && !s.isOwnedByPlayer;
    s.distToOwned = reads_->hexesToOwnedRegion(s.tile.coordinate);
    s.hxBalance = reads_->localPlayerState().hxBalance;
    s.source = selection_->activeAttackSourceForSelectedTarget();
    if (s.isRivalOwned) s.relation = reads_->relationTo(s.owner);
    return s;
}

// No tile gives 0, as does a tile whose q is 0, so the value cannot be used to tell whether a tile
// is selected. The same goes for tileR.
int TileInspectorPresenter::tileQ() const {
    const auto shown = tile();
    return shown ? static_cast<int>(shown->coordinate.q) : 0;
}

int TileInspectorPresenter::tileR() const {
    const auto shown = tile();
    return shown ? static_cast<int>(shown->coordinate.r) : 0;
}

QString TileInspectorPresenter::ownership() const {
    const auto s = situation();
    if (!s) return {};
    if (s->isOwnedByPlayer) return QStringLiteral("owned");
    return s->isRivalOwned ? QStringLiteral("rival") : QStringLiteral("wild");
}

// The "@0.55" suffix is the opacity part that resolveColor splits off, so the faction colour in
// front of it has to be a spec that function accepts.
QString TileInspectorPresenter::borderColor() const {
    const auto s = situation();
    if (!s) return QStringLiteral("subtleBorder");
    if (s->isRivalOwned) return QStringLiteral("hostileCrimson@0.55");
    if (s->isOwnedByPlayer) return toQmlText(reads_->localFactionColor()) + QStringLiteral("@0.55");
    return QStringLiteral("subtleBorder");
}

// ---- Header --------------------------------------------------------------------------------------------------

QString TileInspectorPresenter::title() const {
    // The first match names the tile: landmark, home base, structure, then rival owner, then
    // biome. A rival's structure therefore shows the structure's name and not the owner's.
    const auto s = situation();
    if (!s) return {};
    const HexTile& tile = s->tile;
    if (tile.landmark) return toQmlText(icon(tile.landmark->category)) + QLatin1Char(' ') + toQmlText(tile.landmark->name);
    if (tile.isHomeBase) return QStringLiteral("Home Base");
    if (!tile.improvement) {
        if (s->isRivalOwned) {
            // An owner without a registered name is shown as a plain "Rival".
            const auto owner = reads_->registeredPlayerName(s->owner);
            return owner ? toQmlText(*owner) : QStringLiteral("Rival");
        }
        return toQmlText(shortName(tile.biome));
    }
    const QString name = toQmlText(displayName(*tile.improvement));
    // The tier appears from 2 upwards, so a tier 1 structure shows its name alone and a tier 2 one
    // gets " T2" added.
    return tile.structureTier < 2 ? name : name + QStringLiteral(" T") + QString::number(tile.structureTier);
}

// A siege outranks ownership, and a raider outranks whatever relation is recorded with it. On wild
// land a distance of 3 gives "3 AWAY", while anything below 2 gives "WILD".
TileInspectorPresenter::Line TileInspectorPresenter::ownerOrStatusBadge() const {
    const auto s = situation();
    if (!s) return {};
    if (s->tile.isUnderSiege) return {"⚠️ SIEGE", "hostileCrimson"};
    if (s->isOwnedByPlayer) return s->tile.isHomeBase ? Line{"HOME BASE", "sovereignGold"} : Line{"YOURS", "electricCyanText"};
    if (s->isRivalOwned) {
        if (reads_->isRaider(s->owner)) return {"🏴☠️ RAIDER", "hostileCrimson"};
        if (isAlly(s->relation)) return {"🛡️ ALLY", "diplomaticTeal"};
        return s->relation == DiplomaticRelation::neutral ? Line{"⚖️ NEUTRAL", "#F96934"} : Line{"⚔️ AT WAR", "hostileCrimson"};
    }
    if (s->distToOwned >= 2) return {std::to_string(s->distToOwned) + " AWAY", "textSecondary"};
    return {"WILD", "textSecondary"};
}

// Text and tint each work out the badge again, so both follow from the same rules without a stored
// copy.
QString TileInspectorPresenter::badgeText() const { return toQmlText(ownerOrStatusBadge().text); }
QString TileInspectorPresenter::badgeTint() const { return toQmlText(ownerOrStatusBadge().tint); }

// A landmark fills this and leaves glyphSymbol empty; any other tile does the reverse. The view
// therefore never has both to draw.
QString TileInspectorPresenter::glyphEmoji() const {
    const auto shown = tile();
    return shown && shown->landmark ? toQmlText(icon(shown->landmark->category)) : QString();
}

QString TileInspectorPresenter::glyphSymbol() const {
    const auto shown = tile();
    if (!shown || shown->landmark) return {};
    if (shown->isHomeBase) return QStringLiteral("star.fill");
    if (shown->improvement) return QStringLiteral("building.2.fill");
    // Only a tile that is no landmark, no home base and has no structure gets this far, so the
    // foothold mark never hides one of those.
    if (reads_->canWalkFoothold(shown->coordinate))
        return QStringLiteral("shoeprints.fill");
    return QStringLiteral("hexagon.fill");
}

// Only the plain hexagon is slightly see-through. The test compares the symbol's name, so renaming
// it in glyphSymbol must be matched here.
QString TileInspectorPresenter::glyphSymbolColor() const {
    return glyphSymbol() == QLatin1String("hexagon.fill") ? QStringLiteral("white@0.92") : QStringLiteral("white");
}

QColor TileInspectorPresenter::glyphColor() const {
    const auto shown = tile();
    return shown ? biomeColor(*shown) : StandardColors::green();
}

// Wild tiles have no chips. Owned and rival tiles always get two, HX first and defence second.
std::vector<InspectorChip> TileInspectorPresenter::chips() const {
    const auto s = situation();
    if (!s || !(s->isOwnedByPlayer || s->isRivalOwned)) return {};
    const HexTile& tile = s->tile;
    // The two sides use different sources for capacity: the reads object answers for the player's
    // own tile, while a rival's comes from the tile itself.
    const std::int64_t capacity =
        s->isOwnedByPlayer ? reads_->localTileHXCapacity(tile.coordinate) : tile.maxTileHXCapacity();
    InspectorChip hx{"", TessavoLayout::capacityReadout(tile.hx, capacity) + " HX", "hexagon.fill",
                     s->isRivalOwned ? "hostileCrimson" : "electricCyanText", ""};
    hx.accessibilityLabel = hx.value;

    const std::int64_t defense = reads_->effectiveDefense(tile);
    const std::int64_t bonus = reads_->defenseBreakdown(tile).totalBonus;
    InspectorChip def;
    def.title = "DEF";
    // Below 1 the bonus is left out and the chip has no shield symbol set. With a defence of 12
    // and a bonus of 3 the value reads "12 (+3)". A siege turns the tint gold in both cases.
    if (bonus < 1) {
        def.value = std::to_string(defense);
        def.tint = tile.isUnderSiege ? "sovereignGold" : "textSecondary";
        def.accessibilityLabel = "Defense " + std::to_string(defense);
    } else {
        def.value = std::to_string(defense) + " (+" + std::to_string(bonus) + ")";
        def.symbol = "shield.lefthalf.filled";
        def.tint = tile.isUnderSiege ? "sovereignGold" : "diplomaticTeal";
        def.accessibilityLabel = "Defense " + std::to_string(defense) + ", includes plus " + std::to_string(bonus) +
                                 " Ally Defense";
    }
    return {hx, def};
}

// Income is shown only for the player's own tile, and not while it is under siege.
QString TileInspectorPresenter::incomeText() const {
    const auto s = situation();
    if (!s || !s->isOwnedByPlayer || s->tile.isUnderSiege) return {};
    return toQmlText(inspector::incomeText(reads_->tileIncomeRate(s->tile)));
}

QString TileInspectorPresenter::expandSymbol() const {
    return isExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up");
}

QString TileInspectorPresenter::expandAccessibilityLabel() const {
    return isExpanded_ ? QStringLiteral("Collapse Tile Details") : QStringLiteral("Expand Tile Details");
}

// ---- Status strip --------------------------------------------------------------------------------------------

QString TileInspectorPresenter::statusKind() const {
    // Tells the view which form the strip takes; an empty string means none. An owned tile has a
    // strip only while an aim starts from it. A rival tile always has one, because statusLine
    // returns text for each relation, and it becomes "odds" when the owner is no ally and there is
    // an attack source.
    const auto s = situation();
    if (!s) return {};
    if (s->isOwnedByPlayer) {
        const auto& aim = selection_->activeRangedTargeting();
        return aim && aim->source == s->tile.coordinate ? QStringLiteral("aim") : QString();
    }
    if (s->isRivalOwned) {
        return !isAlly(s->relation) && s->source ? QStringLiteral("odds") : QStringLiteral("text");
    }
    return statusText().isEmpty() ? QString() : QStringLiteral("text");
}

TileInspectorPresenter::Line TileInspectorPresenter::statusLine() const {
    const auto s = situation();
    if (!s) return {};
    if (s->isOwnedByPlayer) {
        // The source must match this tile, the same test as in statusKind and ownedBar, so strip
        // and cancel button appear together.
        const auto& aim = selection_->activeRangedTargeting();
        if (!aim || aim->source != s->tile.coordinate) return {};
        return {std::string(emoji(aim->kind)) + " Aiming " + std::string(displayName(aim->kind)) + " · " +
                    std::to_string(aim->validTargets.size()) + " in range",
                "#F97316"};
    }
    if (s->isRivalOwned) {
        switch (s->relation) {
        case DiplomaticRelation::pact:
        case DiplomaticRelation::tradePartner: return {"🛡️ Ally · Non-aggression pact active", "diplomaticTeal"};
        case DiplomaticRelation::coalitionAlly:
            return {"🛡️ Coalition Ally · Lend defense or reinforce", "diplomaticTeal"};
        case DiplomaticRelation::neutral:
        case DiplomaticRelation::hostile: break;
        }
        if (!s->source) return {"Not adjacent to your territory", "textSecondary"};
        return {"From " + inspector::friendlyTileLabel(*s->source), "textSecondary"};
    }
    // These cases follow wildBar step by step, so the line explains the buttons beside it, or why
    // there are none at distance 2 and beyond.
    if (reads_->hasPlacedHomeBase() && reads_->localOwnedTileCount() == 0)
        return {"All territory lost — respawn or re-pick your Home Base", "textSecondary"};
    if (s->distToOwned >= 2) return {"Expand adjacent tiles or walk here in Stride", "textSecondary"};
    if (s->source && s->source->hx <= 1)
        return {inspector::friendlyTileLabel(*s->source) + " needs 2+ HX to march", "sovereignGold"};
    // A wild tile that can simply be claimed needs no explanation, and statusKind turns the empty
    // text into no strip.
    return {};
}

QString TileInspectorPresenter::statusText() const { return toQmlText(statusLine().text); }
QString TileInspectorPresenter::statusTint() const { return toQmlText(statusLine().tint); }

// Empty unless the same conditions hold under which statusKind answers "odds".
TileInspectorPresenter::Line TileInspectorPresenter::oddsChip() const {
    const auto s = situation();
    if (!s || !s->isRivalOwned || isAlly(s->relation) || !s->source) return {};
    const HexTile& source = *s->source;
    // One HX stays behind, so a source of 6 is weighed with 5. Below 2 there is nothing to send
    // and no odds are asked for.
    if (source.hx >= 2) {
        if (const auto odds = reads_->combatOdds(source.coordinate, s->tile.coordinate, source.hx - 1)) {
            // Both limits belong to the better band: exactly 0.75 is green and exactly 0.25 is
            // gold, while 0.2 is crimson.
            const char* tint = odds->winProbability >= 0.75   ? "strideEmerald"
                               : odds->winProbability >= 0.25 ? "sovereignGold"
                                                              : "hostileCrimson";
            return {odds->winPercentageText() + " · ⚔️" + std::to_string(odds->attackerEffectiveHX) + "/" +
                        std::to_string(odds->defenderEffectivePower),
                    tint};
        }
    }
    // Used when the source is too small or no odds came back. It sets the source's full HX beside
    // the target's defence, with no chance of winning shown.
    return {"⬡" + std::to_string(source.hx) + "/🛡️" + std::to_string(reads_->effectiveDefense(s->tile)), "textSecondary"};
}

QString TileInspectorPresenter::oddsText() const { return toQmlText(oddsChip().text); }
QString TileInspectorPresenter::oddsTint() const { return toQmlText(oddsChip().tint); }

// ---- View state ----------------------------------------------------------------------------------------------

QVariantMap TileInspectorPresenter::spring() const {
    // An empty map stands for a change without a spring.
    if (!spring_) return {};
    return {{QStringLiteral("response"), spring_->first}, {QStringLiteral("damping"), spring_->second}};
}

void TileInspectorPresenter::setSpring(std::optional<std::pair<double, double>> spring) {
    if (spring == spring_) return;
    spring_ = spring;
    emit springChanged();
}

// The spring is set before isExpandedChanged is emitted, so a listener that reads it at that
// moment gets the one meant for this change. It is updated even if the expansion stays the same.
void TileInspectorPresenter::setExpanded(bool expanded, double response, double damping) {
    setSpring(std::pair{response, damping});
    if (expanded == isExpanded_) return;
    isExpanded_ = expanded;
    emit isExpandedChanged();
    // Titles and looks of the drawer buttons follow.
    told_.tell();
}

// Takes the spring first for the same reason as setExpanded. Passing nullopt removes the previous
// spring, so the offset change carries none.
void TileInspectorPresenter::setDragOffset(double offset, std::optional<std::pair<double, double>> spring) {
    setSpring(spring);
    if (offset == dragOffsetY_) return;
    dragOffsetY_ = offset;
    emit dragOffsetYChanged();
}

// Does nothing without commands, so callers may use it while the presenter is only partly set up.
void TileInspectorPresenter::panelHaptic() {
    if (commands_) commands_->playCue(FeedbackCue::triggerPanelDismiss);
}

void TileInspectorPresenter::toggleExpanded() {
    panelHaptic();
    setExpanded(!isExpanded_, 0.32, 0.8);
}

// The spring has to be in place before the selection is cleared, since clearing it is what makes
// the card go. The selection is the single source of whether a tile is shown, so there is no
// separate closed flag.
void TileInspectorPresenter::close() {
    if (!selection_) return;
    panelHaptic();
    setSpring(std::pair{0.28, 0.82});
    selection_->clearSelection();
}

// The current offset is passed in along with the movement. When swipeOffset returns nothing the
// card stays where it is, and otherwise it follows the finger without a spring.
void TileInspectorPresenter::dragChanged(double dx, double dy) {
    if (const auto offset = inspector::swipeOffset(dx, dy, dragOffsetY_)) setDragOffset(*offset, std::nullopt);
}

// The swipe rules choose outcome, haptic and spring from the movement, the momentum and whether
// the card is expanded; this method only carries them out.
void TileInspectorPresenter::dragEnded(double dx, double dy, double momentum) {
    const auto release = inspector::swipeRelease(dx, dy, momentum, isExpanded_);
    if (release.haptic) panelHaptic();
    const std::pair spring{release.response, release.damping};
    switch (release.outcome) {
    case inspector::SwipeOutcome::snapBack: setDragOffset(0, spring); break;
    case inspector::SwipeOutcome::expand:
    case inspector::SwipeOutcome::collapse:
        // Both calls get the same spring, so the change of height and the return to rest move as
        // one. The second call is needed because setExpanded leaves the drag offset alone.
        setExpanded(release.outcome == inspector::SwipeOutcome::expand, release.response, release.damping);
        setDragOffset(0, spring);
        break;
    case inspector::SwipeOutcome::dismiss:
        // The offset stays until the card goes.
        setSpring(spring);
        if (selection_) selection_->clearSelection();
        break;
    }
}

// ---- Actions -------------------------------------------------------------------------------------------------

void TileInspectorPresenter::activate(const QString& id) {
    // Without commands no button works, not even the ones that only toggle the drawer or go to
    // diplomacy.
    if (!commands_) return;
    const auto s = situation();
    if (!s) return;
    // Only what the bar shows, as it shows it, can be clicked.
    const auto bar = dockButtons();
    // The bar is built again from current state, so an id from a bar that has since changed, or a
    // disabled button, ends here. The branches below may therefore rely on the conditions under
    // which their button is offered.
    const auto button = std::find_if(bar.begin(), bar.end(), [&](const auto& b) { return toQmlText(b.id) == id; });
    if (button == bar.end() || !button->enabled) return;
    const HexCoordinate at = s->tile.coordinate;

    // These four ids open or close the same drawer; the bar in force decides which of them is on
    // offer.
    if (id == QLatin1String("build") || id == QLatin1String("upgradeDetails") ||
        id == QLatin1String("structureDetails") || id == QLatin1String("source")) {
        toggleExpanded();
    } else if (id == QLatin1String("upgrade")) {
        commands_->playCue(FeedbackCue::triggerConstruction);
        // The structure can be read without a test because structureButton offers "upgrade" only
        // on a tile that has one. The banner names the tier being reached, so tier 1 passes 2.
        commands_->upgradeStructure(at, drawer::upgradeSuccessBanner(*s->tile.improvement, s->tile.structureTier + 1));
    } else if (id == QLatin1String("cancelAim")) {
        commands_->playCue(FeedbackCue::genericHaptic);
        // The aim is ended in the commands and then the board's own gesture state leaves ranged
        // targeting as well, since the two are separate.
        commands_->cancelAim();
        reads_->boardInteraction().exitRangedTargeting(false);
    } else if (id == QLatin1String("respawn")) {
        commands_->respawnAt(at);
    } else if (id == QLatin1String("rePickBase")) {
        // Re-picking deletes the world on this device and the player's data on the server: it asks first.
        panelHaptic();
        isShowingRePickConfirmation_ = true;
        emit rePickConfirmationChanged();
    } else if (id == QLatin1String("stackSource") || id == QLatin1String("stackAttackSource")) {
        // Two bars use different ids for the same action. No coordinate is passed, so which tile
        // is the source is left to the command.
        commands_->stackAttackSource();
    } else if (id == QLatin1String("claim")) {
        const auto& selected = selection_->selectedCoordinate();
        if (!selected) return;
        // The source as it stands now: one picked in the drawer since the bar was drawn counts.
        std::optional<HexCoordinate> source;
        // Without a source the claim goes out with an empty one; wildBar offers that case as a
        // claim of 1 HX.
        if (const auto current = selection_->activeAttackSourceForSelectedTarget()) source = current->coordinate;
        commands_->claimTile(source, *selected);
    } else if (id == QLatin1String("diplomacy")) {
        if (diplomacy_) diplomacy_->setIsShowingDiplomacySheet(true);
    } else if (id == QLatin1String("stackAlly")) {
        try {
            // Each activation reinforces by 1.
            if (diplomacy_) diplomacy_->reinforceAllyTile(at, 1);
        } catch (const std::exception&) {
            // A refused ally stack is dropped without a word.
        }
    } else if (id == QLatin1String("declareWar")) {
        // The owner is a real rival's id here, because only rivalBar offers this button.
        if (diplomacy_) diplomacy_->promptWarDeclaration(s->owner);
    } else if (id == QLatin1String("attack")) {
        if (s->source) commands_->attackTile(s->source->coordinate, at, std::nullopt);
    }
}

QString TileInspectorPresenter::rePickConfirmationTitle() const { return QStringLiteral("Re-Pick Home Base?"); }

QString TileInspectorPresenter::rePickConfirmationMessage() const {
    return QStringLiteral("This deletes your world on this device — every tile, structure, alliance, your reserve HX "
                          "and progress — and your player data and display name on the server. You then place a "
                          "new Home Base. This cannot be undone.");
}

QString TileInspectorPresenter::rePickConfirmationAction() const { return QStringLiteral("Delete & Re-Pick"); }

// Only a question that is open can be confirmed. The flag is lowered before the command runs, so a
// second confirmation finds it down and the world is not deleted twice.
void TileInspectorPresenter::confirmRePickBase() {
    if (!isShowingRePickConfirmation_) return;
    isShowingRePickConfirmation_ = false;
    emit rePickConfirmationChanged();
    if (commands_) commands_->rePickHomeBase();
}

// Cancelling gives a haptic, but only if the question was still open. selectionChanged withdraws
// the question itself, without one.
void TileInspectorPresenter::cancelRePickBase() {
    if (!isShowingRePickConfirmation_) return;
    panelHaptic();
    isShowingRePickConfirmation_ = false;
    emit rePickConfirmationChanged();
}

// ---- QML adaptors --------------------------------------------------------------------------------------------

QVariantList TileInspectorPresenter::qmlChips() const {
    // The keys are the names the view looks up, so renaming one means changing the QML too.
    QVariantList list;
    for (const auto& chip : chips())
        list.append(QVariantMap{{QStringLiteral("title"), toQmlText(chip.title)},
                                {QStringLiteral("value"), toQmlText(chip.value)},
                                {QStringLiteral("symbol"), toQmlText(chip.symbol)},
                                {QStringLiteral("tint"), toQmlText(chip.tint)},
                                {QStringLiteral("accessibilityLabel"), toQmlText(chip.accessibilityLabel)}});
    return list;
}

QVariantList TileInspectorPresenter::qmlButtons() const {
    // Every button carries the full set of keys, whatever its kind. The coordinate and the two
    // stack flags are filled in only by stackButton; for the others they are the defaults of
    // InspectorDockButton.
    QVariantList list;
    for (const auto& b : dockButtons())
        list.append(QVariantMap{{QStringLiteral("kind"), toQmlText(b.kind)},
                                {QStringLiteral("id"), toQmlText(b.id)},
                                {QStringLiteral("title"), toQmlText(b.title)},
                                {QStringLiteral("symbol"), toQmlText(b.symbol)},
                                {QStringLiteral("enabled"), b.enabled},
                                {QStringLiteral("active"), b.active},
                                {QStringLiteral("tint"), toQmlText(b.tint)},
                                {QStringLiteral("top"), toQmlText(b.top)},
                                {QStringLiteral("bottom"), toQmlText(b.bottom)},
                                {QStringLiteral("foreground"), toQmlText(b.foreground)},
                                {QStringLiteral("accessibilityLabel"), toQmlText(b.accessibilityLabel)},
                                {QStringLiteral("q"), static_cast<int>(b.pourCoordinate.q)},
                                {QStringLiteral("r"), static_cast<int>(b.pourCoordinate.r)},
                                {QStringLiteral("autoLiftIfCommandReady"), b.autoLiftIfCommandReady},
                                {QStringLiteral("overridesTap"), b.overridesTap}});
    return list;
}

QColor TileInspectorPresenter::color(const QString& spec, bool dark) const {
    return resolveColor(spec, dark ? ColorScheme::dark : ColorScheme::light);
}

QColor TileInspectorPresenter::resolveColor(const QString& spec, ColorScheme scheme) {
    const qsizetype at = spec.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? spec : spec.left(at);
    const double opacity = at < 0 ? 1.0 : spec.mid(at + 1).toDouble();
    QColor color;
    if (name.startsWith(QLatin1Char('#')))
        color = TessavoPalette::color(name);
    else if (name == QLatin1String("white"))
        color = QColor(Qt::white);
    else if (name == QLatin1String("onCyanFill"))
        color = TessavoPalette::onCyanFill();
    else if (const auto token = fromRawValue<PaletteToken>(name.toStdString()))
        color = TessavoPalette::token(*token, scheme);
    else
        return QColor(Qt::transparent);
    return withOpacity(color, opacity);
}

} // namespace tessavo
