/*
 * Turns the inspected tile into a list of plain maps for QML and carries the drawer's button
 * presses to the commands, the selection or diplomacy. composedSections lets composeSections
 * choose the sections, then addContent fills each map from that section's model. A change of
 * selection or reads goes through rewire, which renews the subscriptions and has the list told
 * again. Actions that depend on a model build it afresh from the present state, so they do not
 * rely on what the screen last drew.
 */
#include "Views/Inspector/InspectorDrawerPresenter.h"

#include "Services/DesignSystem/TessavoPalette.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/SelectionPart.h"
#include "Views/Inspector/InspectorDrawerSections.h"

#include <exception>

namespace tessavo {

namespace {

using namespace drawer;

// A tint crosses to QML as a token and an opacity, not as a finished colour; tintColor resolves
// such a pair for the light or dark scheme.
QVariantMap tint(const Tint& tint) {
    return {{QStringLiteral("token"), toQmlText(tint.token)}, {QStringLiteral("opacity"), tint.opacity}};
}

// These texts become each map's "kind", so changing one changes what the readers of the list have
// to match.
QString kindName(SectionKind kind) {
    switch (kind) {
    case SectionKind::landmark: return QStringLiteral("landmark");
    case SectionKind::conditions: return QStringLiteral("conditions");
    case SectionKind::allyDefense: return QStringLiteral("allyDefense");
    case SectionKind::upgradeTrack: return QStringLiteral("upgradeTrack");
    case SectionKind::rangedStrike: return QStringLiteral("rangedStrike");
    case SectionKind::blueprint: return QStringLiteral("blueprint");
    case SectionKind::tradeShelf: return QStringLiteral("tradeShelf");
    case SectionKind::lending: return QStringLiteral("lending");
    case SectionKind::attackSourcePicker: return QStringLiteral("attackSourcePicker");
    case SectionKind::attackStrike: return QStringLiteral("attackStrike");
    case SectionKind::marchSource: return QStringLiteral("marchSource");
    }
    return {};
}

// Serves both the attack and the march picker, which differ in the heading they pass. The
// coordinates go out as int, the type chooseSource takes back.
QVariantMap sourceGrid(const SourceGridModel& model) {
    QVariantList cells;
    for (const auto& cell : model.cells) {
        cells.append(QVariantMap{{QStringLiteral("q"), static_cast<int>(cell.coordinate.q)},
                                 {QStringLiteral("r"), static_cast<int>(cell.coordinate.r)},
                                 {QStringLiteral("id"), toQmlText(cell.coordinate.id())},
                                 {QStringLiteral("label"), toQmlText(cell.label)},
                                 {QStringLiteral("hxText"), toQmlText(cell.hxText)},
                                 {QStringLiteral("isSelected"), cell.isSelected}});
    }
    return {{QStringLiteral("heading"), toQmlText(model.heading)}, {QStringLiteral("cells"), cells}};
}

// The section's own fields, added to its frame.
void addContent(QVariantMap& map, const Section& section, const Reads& reads, const HexTile& tile) {
    // Inserting replaces a key that is already there, so content must not reuse id, kind,
    // isFramed, shelfWidth or border. That is why the blueprint's border goes in as "cardBorder".
    switch (section.kind) {
    case SectionKind::landmark: {
        const auto model = landmarkModel(tile);
        // Where a model is optional and absent, the section stays in the list with its frame
        // fields alone.
        if (!model) return;
        map.insert({{"emoji", toQmlText(model->emoji)},
                    {"name", toQmlText(model->name)},
                    {"categoryText", toQmlText(model->categoryText)},
                    {"bonusBadge", toQmlText(model->bonusBadge)},
                    {"description", toQmlText(model->description)}});
        return;
    }
    case SectionKind::conditions: {
        const auto model = conditionsModel(tile);
        QVariantList badges;
        for (const auto& badge : model.badges)
            badges.append(QVariantMap{{"text", toQmlText(badge.text)}, {"symbol", toQmlText(badge.symbol)}, {"tint", tint(badge.tint)}});
        map.insert({{"title", toQmlText(model.title)}, {"badges", badges}});
        return;
    }
    case SectionKind::allyDefense: {
        const auto model = allyDefenseModel(reads, tile);
        if (!model) return;
        map.insert({{"badge", toQmlText(model->badge)}, {"summary", toQmlText(model->summary)}});
        return;
    }
    case SectionKind::upgradeTrack: {
        const auto model = upgradeTrackModel(tile);
        if (!model) return;
        QVariantList pips;
        for (const auto& pip : model->pips)
            pips.append(QVariantMap{{"title", toQmlText(pip.title)}, {"capacity", toQmlText(pip.capacity)}, {"isReached", pip.isReached}});
        map.insert({{"header", toQmlText(model->header)},
                    {"capBadge", toQmlText(model->capBadge)},
                    {"pips", pips},
                    {"hasRecipe", model->hasRecipe},
                    {"stackLine", toQmlText(model->stackLine)},
                    {"canUpgrade", model->canUpgrade},
                    {"upgradeTitle", toQmlText(model->upgradeTitle)},
                    {"maxBadge", toQmlText(model->maxBadge)}});
        return;
    }
    case SectionKind::rangedStrike: {
        // Sections of this kind must carry a rangedKind, as the optional is dereferenced without a
        // check.
        const auto model = rangedStrikeModel(reads, tile, *section.rangedKind);
        // buttonTint is an invalid QVariant when the model has none, so QML can tell "no tint"
        // from a colour. kindName is the part of the id after its first colon: "a:b" gives "b". An
        // id without a colon is passed whole, because npos + 1 wraps to 0. toggleAim looks up a
        // name of this sort.
        map.insert({{"title", toQmlText(model.title)},
                    {"rangeBadge", toQmlText(model.rangeBadge)},
                    {"rangeTint", tint(model.rangeTint)},
                    {"stackLine", toQmlText(model.stackLine)},
                    {"stackLineColor", tint(model.stackLineColor)},
                    {"statusLine", toQmlText(model.statusLine)},
                    {"statusColor", tint(model.statusColor)},
                    {"isAiming", model.isAiming},
                    {"buttonTitle", toQmlText(model.buttonTitle)},
                    {"buttonEnabled", model.buttonEnabled},
                    {"buttonVariant", toQmlText(model.buttonVariant)},
                    {"buttonTint", model.buttonTint ? QVariant(tint(*model.buttonTint)) : QVariant()},
                    {"kindName", toQmlText(section.id.substr(section.id.find(':') + 1))}});
        return;
    }
    case SectionKind::blueprint: {
        // As with rangedKind above, the section must have its improvement set. The name cut from
        // the id is the form that build looks up.
        const auto model = blueprintModel(reads, tile, *section.improvement);
        map.insert({{"name", toQmlText(model.name)},
                    {"category", toQmlText(model.category)},
                    {"categoryTint", tint(model.categoryTint)},
                    {"description", toQmlText(model.description)},
                    {"canBuild", model.canBuild},
                    {"stackLine", toQmlText(model.stackLine)},
                    {"costText", toQmlText(model.costText)},
                    {"rowColor", tint(model.rowColor)},
                    {"buttonTitle", toQmlText(model.buttonTitle)},
                    {"buttonSymbol", toQmlText(model.buttonSymbol)},
                    {"cardBorder", tint(model.border)},
                    {"improvementName", toQmlText(section.id.substr(section.id.find(':') + 1))}});
        return;
    }
    case SectionKind::tradeShelf: {
        const auto model = tradeShelfModel(reads, tile);
        map.insert({{"badge", toQmlText(model.badge)}, {"text", toQmlText(model.text)}});
        return;
    }
    case SectionKind::lending: {
        const auto model = lendingModel(reads, tile);
        QVariantList amounts;
        // Converted to int to match the parameter of lend, which accepts only amounts that are on
        // this list.
        for (const auto amount : model.amounts) amounts.append(static_cast<int>(amount));
        QVariantList loans;
        for (const auto& loan : model.loans)
            loans.append(QVariantMap{{"loanID", toQmlText(loan.loanID)}, {"text", toQmlText(loan.text)}, {"actionTitle", toQmlText(loan.actionTitle)}});
        map.insert({{"badgeText", toQmlText(model.badgeText)},
                    {"badgeEmoji", toQmlText(model.badgeEmoji)},
                    {"isLendingOpen", model.isLendingOpen},
                    {"hint", toQmlText(model.hint)},
                    {"amounts", amounts},
                    {"loans", loans}});
        return;
    }
    case SectionKind::attackSourcePicker:
        map.insert(sourceGrid(sourceGridModel(reads, "Attack From (")));
        return;
    case SectionKind::marchSource:
        map.insert(sourceGrid(sourceGridModel(reads, "March Source (")));
        return;
    case SectionKind::attackStrike: {
        const auto model = attackStrikeModel(reads, tile);
        if (!model) return;
        // The action goes out as text for display only; strike takes no argument and works the
        // action out again.
        const QString action = model->action == StrikeAction::attack       ? QStringLiteral("attack")
                               : model->action == StrikeAction::declareWar ? QStringLiteral("declareWar")
                                                                           : QStringLiteral("none");
        map.insert({{"title", toQmlText(model->title)},
                    {"oddsLine", toQmlText(model->oddsLine)},
                    {"oddsColor", tint(model->oddsColor)},
                    {"sourceLine", toQmlText(model->sourceLine)},
                    {"action", action},
                    {"buttonTitle", toQmlText(model->buttonTitle)},
                    {"buttonSymbol", toQmlText(model->buttonSymbol)}});
        return;
    }
    }
}

} // namespace

InspectorDrawerPresenter::InspectorDrawerPresenter(QObject* parent) : QObject(parent) {}

// A new selection means new signals to listen to, hence the full rewire and not just a
// notification.
void InspectorDrawerPresenter::setSelection(SelectionPart* selection) {
    if (selection == selection_) return;
    selection_ = selection;
    rewire();
}

void InspectorDrawerPresenter::rewire() {
    // The earlier subscriptions go first; otherwise a replaced selection or view model could go on
    // causing updates, and repeated calls would pile up connections.
    settled_.forget();
    // The reads are the view model, whose commands settle.
    settled_.follow(reads_.object());
    // The selection, its source, the world and the local player all arrive as a change of context.
    for (auto signal : {&SelectionPart::selectionContextChanged, &SelectionPart::activeRangedTargetingChanged})
        settled_.listen(selection_.data(), signal);
    emit inputsChanged();
    tell();
}

void InspectorDrawerPresenter::tell() {
    // The list is handed over as a function, so composing it is left to told_. What ends up in
    // heldSections_ is what sections() returns.
    told_.tellHolding(heldSections_, [this] { return composedSections(); });
}

// Diplomacy is used by the actions and not by composedSections, so replacing it needs neither a
// rewire nor a new list.
void InspectorDrawerPresenter::setDiplomacy(DiplomacyPart* diplomacy) {
    if (diplomacy == diplomacy_) return;
    diplomacy_ = diplomacy;
    emit inputsChanged();
}

void InspectorDrawerPresenter::setReads(QObject* reads) {
    // The reads supply both the content of the sections and an object to follow, so a change needs
    // the rewire as well.
    if (reads_.assign(reads)) rewire();
}

void InspectorDrawerPresenter::setCommands(QObject* commands) {
    // Like diplomacy, the commands do not affect the content of the list, so only the inputs are
    // announced.
    if (!commands_.assign(commands)) return;
    emit inputsChanged();
}

QVariant InspectorDrawerPresenter::coordinate() const { return toQmlHex(coordinate_); }

void InspectorDrawerPresenter::setCoordinate(const QVariant& coordinate) {
    // A value that yields no coordinate clears the override, and the drawer then follows the
    // selection again.
    const auto hex = fromQmlHex(coordinate);
    if (hex == coordinate_) return;
    coordinate_ = hex;
    emit coordinateChanged();
    tell();
}

std::optional<HexCoordinate> InspectorDrawerPresenter::inspectedCoordinate() const {
    // A coordinate set from outside wins over the selected tile. With neither, the result is
    // empty: the list is then empty too, and the actions that ask for a tile do nothing.
    if (coordinate_) return coordinate_;
    return selection_ ? selection_->selectedCoordinate() : std::nullopt;
}

// Until a list is held, each read composes one on the spot and does not store it.
QVariantList InspectorDrawerPresenter::sections() const { return heldSections_ ? *heldSections_ : composedSections(); }

QVariantList InspectorDrawerPresenter::composedSections() const {
    const auto at = inspectedCoordinate();
    // This check has to come before the dereferences of reads_ and selection_ just below; the
    // actions that build a Reads follow the same order.
    if (!canRead() || !at) return {};
    const Reads reads{*reads_.get(), *selection_};
    const auto sections = composeSections(reads, *at);
    // The tile is fetched once and shared by all the sections, so the cards of one list describe
    // the same state.
    const HexTile tile = reads.world.inspectedTile(*at);
    QVariantList list;
    for (const auto& section : sections) {
        // The frame fields every section has come first; addContent then adds those of its kind.
        QVariantMap map{{"id", toQmlText(section.id)},
                        {"kind", kindName(section.kind)},
                        {"isFramed", section.isFramed},
                        {"shelfWidth", section.shelfWidth},
                        {"border", tint(section.border)}};
        addContent(map, section, reads, tile);
        list.append(map);
    }
    return list;
}

QColor InspectorDrawerPresenter::tintColor(const QString& token, double opacity, bool dark) const {
    QColor base;
    // A text such as "#E63946" is used directly and ignores `dark`; anything else must be the raw
    // value of a PaletteToken. An unknown name gives full transparency whatever the opacity, so a
    // wrong token shows nothing instead of a wrong colour.
    if (token.startsWith(u'#')) {
        base = TessavoPalette::color(token);
    } else if (const auto known = fromRawValue<PaletteToken>(token.toStdString())) {
        base = TessavoPalette::token(*known, dark ? ColorScheme::dark : ColorScheme::light);
    } else {
        return Qt::transparent;
    }
    return withOpacity(base, opacity);
}

void InspectorDrawerPresenter::panelDismissHaptic() {
    // Without commands the cue is skipped silently, so callers need no check of their own for it.
    if (commands_) commands_->playCue(FeedbackCue::triggerPanelDismiss);
}

void InspectorDrawerPresenter::chooseSource(int q, int r) {
    // Only the selection is essential here; the source can still be chosen when there are no
    // commands to play the cue.
    if (!selection_) return;
    panelDismissHaptic();
    selection_->chooseAttackSource(HexCoordinate{q, r});
}

// One button both starts and stops aiming, and the fresh model's isAiming decides which. Two
// states have to stay in step: the targeting kept by the selection and the board's interaction
// state, so each branch touches both.
void InspectorDrawerPresenter::toggleAim(const QString& kindName) {
    const auto at = inspectedCoordinate();
    if (!canRead() || !commands_ || !at) return;
    const auto kind = rangedKindNamed(kindName.toStdString());
    // A name that matches no ranged kind ends the call before any state has changed.
    if (!kind) return;
    const Reads reads{*reads_.get(), *selection_};
    const HexTile tile = reads.world.inspectedTile(*at);
    // The view model makes its own checks; the screen disables the button of a card that cannot aim.
    const auto model = rangedStrikeModel(reads, tile, *kind);
    auto& interaction = reads.world.boardInteraction();
    if (model.isAiming) {
        panelDismissHaptic();
        // The view model drops its aim before the board leaves targeting.
        commands_->cancelAim();
        interaction.exitRangedTargeting(false);
        return;
    }
    // The map aims at once; a refusal by the view model takes it back to inspecting the tile.
    interaction.enterRangedTargeting(tile.coordinate);
    commands_->beginAim(*kind, tile.coordinate, model.commit);
    // Whether the aim was accepted is read from the selection, as beginAim's own result is not
    // used. No active targeting after the call means it was refused.
    if (!selection_->activeRangedTargeting()) interaction.exitRangedTargeting(false);
}

// The action comes from the relation and source as they are now. If these changed after the button
// was drawn, the press does what the current model says, or nothing when there is no model.
void InspectorDrawerPresenter::strike() {
    const auto at = inspectedCoordinate();
    if (!canRead() || !commands_ || !at) return;
    const Reads reads{*reads_.get(), *selection_};
    const HexTile tile = reads.world.inspectedTile(*at);
    const auto model = attackStrikeModel(reads, tile);
    if (!model) return;
    switch (model->action) {
    case StrikeAction::attack: commands_->attackTile(model->source, tile.coordinate, model->commit); break;
    case StrikeAction::declareWar:
        // This branch ends with the prompt: no attack follows from the same press. Without
        // diplomacy the press has no effect.
        if (diplomacy_) diplomacy_->promptWarDeclaration(model->ownerID);
        break;
    case StrikeAction::none: break;
    }
}

void InspectorDrawerPresenter::build(const QString& improvementName) {
    const auto at = inspectedCoordinate();
    if (!canRead() || !commands_ || !at) return;
    const auto improvement = improvementNamed(improvementName.toStdString());
    if (!improvement) return;
    // The button is disabled below the stack the build needs.
    const Reads reads{*reads_.get(), *selection_};
    // Tested again here because the call itself does not depend on the button's state, and the
    // stack may have shrunk since the card was drawn.
    if (!blueprintModel(reads, reads.world.inspectedTile(*at), *improvement).canBuild) return;
    commands_->buildOnSelectedTile(*improvement);
}

void InspectorDrawerPresenter::upgrade() {
    const auto at = inspectedCoordinate();
    // Needs the reads but not the selection, since upgradeTrackModel works from the tile alone.
    if (!reads_ || !commands_ || !at) return;
    const HexTile tile = reads_->inspectedTile(*at);
    const auto model = upgradeTrackModel(tile);
    if (!model || !model->hasRecipe || !model->canUpgrade) return;
    // The construction haptic comes first, whatever the engine answers.
    commands_->playCue(FeedbackCue::triggerConstruction);
    // Dereferencing tile.improvement relies on upgradeTrackModel giving a model only for a tile
    // that has one. The banner is prepared beforehand from the target tier and handed over with
    // the command.
    commands_->upgradeStructure(tile.coordinate, upgradeSuccessBanner(*tile.improvement, model->targetTier));
}

void InspectorDrawerPresenter::demolish() {
    // Checked before the cue, so that nothing plays when the demolition cannot be sent.
    if (!commands_) return;
    panelDismissHaptic();
    commands_->demolishOnSelectedTile();
}

void InspectorDrawerPresenter::lend(int amount) {
    const auto at = inspectedCoordinate();
    if (!canRead() || !diplomacy_ || !at) return;
    const Reads reads{*reads_.get(), *selection_};
    const auto model = lendingModel(reads, reads.world.inspectedTile(*at));
    // The amount must be one the model offers at this moment: if it lists 5 and 10, lend(7)
    // returns without calling diplomacy. The source is tested first because it is dereferenced
    // below.
    if (!model.source || std::find(model.amounts.begin(), model.amounts.end(), amount) == model.amounts.end()) return;
    // A refusal leaves everything as it was, without a banner.
    try {
        diplomacy_->lendAlliedTroops(*model.source, *at, amount);
    } catch (const std::exception&) {
    }
}

void InspectorDrawerPresenter::recall(const QString& loanID) {
    // A loan is found by its ID alone, so recalling works without an inspected tile or any reads.
    // As with lending, an exception is swallowed and the player sees no message.
    if (!diplomacy_) return;
    try {
        diplomacy_->recallAlliedTroops(loanID.toStdString());
    } catch (const std::exception&) {
    }
}

void InspectorDrawerPresenter::openTileTrade() {
    const auto at = inspectedCoordinate();
    if (!diplomacy_ || !at) return;
    // The tile is set before the sheet is shown, so the sheet can find its preselection when it
    // opens.
    diplomacy_->setPreselectedTileForTrade(*at);
    diplomacy_->setIsShowingDiplomacySheet(true);
}

} // namespace tessavo
