#include "Views/Inspector/InspectorDrawerPresenter.h"

#include "Engine/GameWorldEngine.h"
#include "Services/DesignSystem/TessavoPalette.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/QmlValues.h"
#include "Views/Inspector/InspectorDrawerSections.h"

#include <exception>

namespace tessavo {

namespace {

using namespace drawer;

QVariantMap tint(const Tint& tint) {
    return {{QStringLiteral("token"), toQmlText(tint.token)}, {QStringLiteral("opacity"), tint.opacity}};
}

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
void addContent(QVariantMap& map, const Section& section, GameViewModel& viewModel, const HexTile& tile) {
    switch (section.kind) {
    case SectionKind::landmark: {
        const auto model = landmarkModel(tile);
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
        const auto model = allyDefenseModel(viewModel, tile);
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
        const auto model = rangedStrikeModel(viewModel, tile, *section.rangedKind);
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
        const auto model = blueprintModel(viewModel, tile, *section.improvement);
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
        const auto model = tradeShelfModel(viewModel, tile);
        map.insert({{"badge", toQmlText(model.badge)}, {"text", toQmlText(model.text)}});
        return;
    }
    case SectionKind::lending: {
        const auto model = lendingModel(viewModel, tile);
        QVariantList amounts;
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
        map.insert(sourceGrid(sourceGridModel(viewModel, "Attack From (")));
        return;
    case SectionKind::marchSource:
        map.insert(sourceGrid(sourceGridModel(viewModel, "March Source (")));
        return;
    case SectionKind::attackStrike: {
        const auto model = attackStrikeModel(viewModel, tile);
        if (!model) return;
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

void InspectorDrawerPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) disconnect(&viewModel_->selection(), nullptr, this, nullptr);
    viewModel_ = viewModel;
    if (viewModel) {
        // The selection, its source, the world and the local player all arrive as a change of context.
        const SelectionPart* selection = &viewModel->selection();
        connect(selection, &SelectionPart::selectionContextChanged, this, &InspectorDrawerPresenter::changed);
        connect(selection, &SelectionPart::activeRangedTargetingChanged, this, &InspectorDrawerPresenter::changed);
    }
    emit viewModelChanged();
    emit changed();
}

QVariant InspectorDrawerPresenter::coordinate() const { return toQmlHex(coordinate_); }

void InspectorDrawerPresenter::setCoordinate(const QVariant& coordinate) {
    const auto hex = fromQmlHex(coordinate);
    if (hex == coordinate_) return;
    coordinate_ = hex;
    emit coordinateChanged();
    emit changed();
}

std::optional<HexCoordinate> InspectorDrawerPresenter::inspectedCoordinate() const {
    if (coordinate_) return coordinate_;
    return viewModel_ ? viewModel_->selection().selectedCoordinate() : std::nullopt;
}

QVariantList InspectorDrawerPresenter::sections() const {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return {};
    const auto sections = composeSections(*viewModel_, *at);
    const HexTile tile = viewModel_->engine().tile(*at);
    QVariantList list;
    for (const auto& section : sections) {
        QVariantMap map{{"id", toQmlText(section.id)},
                        {"kind", kindName(section.kind)},
                        {"isFramed", section.isFramed},
                        {"shelfWidth", section.shelfWidth},
                        {"border", tint(section.border)}};
        addContent(map, section, *viewModel_, tile);
        list.append(map);
    }
    return list;
}

QColor InspectorDrawerPresenter::tintColor(const QString& token, double opacity, bool dark) const {
    QColor base;
    if (token.startsWith(u'#')) {
        base = TessavoPalette::color(token);
    } else if (const auto known = fromRawValue<PaletteToken>(token.toStdString())) {
        base = TessavoPalette::token(*known, dark ? ColorScheme::dark : ColorScheme::light);
    } else {
        return Qt::transparent;
    }
    return withOpacity(base, opacity);
}

void InspectorDrawerPresenter::panelDismissHaptic() { viewModel_->feedback().perform(FeedbackCue::triggerPanelDismiss); }

void InspectorDrawerPresenter::chooseSource(int q, int r) {
    if (!viewModel_) return;
    panelDismissHaptic();
    viewModel_->selection().chooseAttackSource(HexCoordinate{q, r});
}

void InspectorDrawerPresenter::toggleAim(const QString& kindName) {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    const auto kind = rangedKindNamed(kindName.toStdString());
    if (!kind) return;
    const HexTile tile = viewModel_->engine().tile(*at);
    // The view model makes its own checks; the screen disables the button of a card that cannot aim.
    const auto model = rangedStrikeModel(*viewModel_, tile, *kind);
    auto& interaction = viewModel_->interactionStateMachine();
    if (model.isAiming) {
        panelDismissHaptic();
        viewModel_->tileCommands().cancelRangedTargeting();
        interaction.exitRangedTargeting(false);
        return;
    }
    // The map aims at once; a refusal by the view model takes it back to inspecting the tile.
    interaction.enterRangedTargeting(tile.coordinate);
    viewModel_->tileCommands().beginRangedTargeting(*kind, tile.coordinate, model.commit);
    if (!viewModel_->selection().activeRangedTargeting()) interaction.exitRangedTargeting(false);
}

void InspectorDrawerPresenter::strike() {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    const HexTile tile = viewModel_->engine().tile(*at);
    const auto model = attackStrikeModel(*viewModel_, tile);
    if (!model) return;
    switch (model->action) {
    case StrikeAction::attack:
        viewModel_->tileCommands().attackRivalTileFromSource(model->source, tile.coordinate, model->commit);
        break;
    case StrikeAction::declareWar: viewModel_->diplomacy().promptWarDeclaration(model->ownerID); break;
    case StrikeAction::none: break;
    }
}

void InspectorDrawerPresenter::build(const QString& improvementName) {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    const auto improvement = improvementNamed(improvementName.toStdString());
    if (!improvement) return;
    // The button is disabled below the stack the build needs.
    if (!blueprintModel(*viewModel_, viewModel_->engine().tile(*at), *improvement).canBuild) return;
    viewModel_->tileCommands().buildImprovementOnSelectedTile(*improvement);
}

void InspectorDrawerPresenter::upgrade() {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    const HexTile tile = viewModel_->engine().tile(*at);
    const auto model = upgradeTrackModel(tile);
    if (!model || !model->hasRecipe || !model->canUpgrade) return;
    // The construction haptic comes first, whatever the engine answers.
    viewModel_->feedback().perform(FeedbackCue::triggerConstruction);
    viewModel_->performEngineAction(GameAction::UpgradeStructure{GameWorldEngine::localPlayerID, tile.coordinate},
                                    upgradeSuccessBanner(*tile.improvement, model->targetTier));
}

void InspectorDrawerPresenter::demolish() {
    if (!viewModel_) return;
    panelDismissHaptic();
    viewModel_->tileCommands().demolishStructureOnSelectedTile();
}

void InspectorDrawerPresenter::lend(int amount) {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    const auto model = lendingModel(*viewModel_, viewModel_->engine().tile(*at));
    if (!model.source || std::find(model.amounts.begin(), model.amounts.end(), amount) == model.amounts.end()) return;
    // A refusal leaves everything as it was, without a banner.
    try {
        viewModel_->diplomacy().lendAlliedTroops(*model.source, *at, amount);
    } catch (const std::exception&) {
    }
}

void InspectorDrawerPresenter::recall(const QString& loanID) {
    if (!viewModel_) return;
    try {
        viewModel_->diplomacy().recallAlliedTroops(loanID.toStdString());
    } catch (const std::exception&) {
    }
}

void InspectorDrawerPresenter::openTileTrade() {
    const auto at = inspectedCoordinate();
    if (!viewModel_ || !at) return;
    viewModel_->diplomacy().setPreselectedTileForTrade(*at);
    viewModel_->diplomacy().setIsShowingDiplomacySheet(true);
}

} // namespace tessavo
