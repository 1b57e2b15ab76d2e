#include "Views/HUD/ObjectivesPresenter.h"

#include "ViewModels/GameFeedback.h"
#include "ViewModels/GameViewModel.h"
#include "ViewModels/KeyedListModel.h"
#include "Views/HUD/ObjectivesRules.h"
#include "ViewModels/ViewModelShared.h"

namespace tessavo {

namespace {

QString qstr(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

ObjectivesPresenter::ObjectivesPresenter(QObject* parent)
    : QObject(parent), questModel_(new KeyedListModel({"quest"}, this)) {
    // Connected first, so that the rows are current when the view re-reads the rest.
    connect(this, &ObjectivesPresenter::changed, this, &ObjectivesPresenter::refreshQuestRows);
}

void ObjectivesPresenter::refreshQuestRows() { questModel_->applyEntries(visibleQuests(), QStringLiteral("id")); }

void ObjectivesPresenter::setViewModel(GameViewModel* viewModel) {
    if (viewModel == viewModel_) return;
    if (viewModel_) {
        disconnect(viewModel_, nullptr, this, nullptr);
        disconnect(&viewModel_->onboarding(), nullptr, this, nullptr);
    }
    viewModel_ = viewModel;
    settled_.setViewModel(viewModel);
    if (viewModel) {
        for (auto signal : {&GameViewModel::stateVersionChanged, &GameViewModel::localPlayerChanged})
            connect(viewModel, signal, &settled_, &PresenterRefresh::request);
        connect(&viewModel->onboarding(), &OnboardingPart::changed, &settled_, &PresenterRefresh::request);
        connect(viewModel, &QObject::destroyed, this, &ObjectivesPresenter::refreshQuestRows);
    }
    emit viewModelChanged();
    emit changed();
}

void ObjectivesPresenter::setIsExpanded(bool value) {
    if (value == isExpanded_) return;
    isExpanded_ = value;
    emit isExpandedChanged();
}

// ---- Playstyle and mastery -----------------------------------------------------------------------------

namespace {

struct MasteryView {
    std::optional<PlaystyleMasteryState> mastery;
    Playstyle style = Playstyle::explorer;
};

MasteryView masteryOf(const GameViewModel* viewModel) {
    if (!viewModel) return {};
    const auto& engine = viewModel->engine();
    const auto& mastery = engine.playstyleMastery();
    return {mastery, hud::currentPlaystyle(mastery, engine.onboardingState().selectedPlaystyle)};
}

} // namespace

QString ObjectivesPresenter::playstyleEmoji() const {
    return qstr(hud::playstylePresentation(masteryOf(viewModel_).style).emoji);
}

QString ObjectivesPresenter::masteryHeading() const {
    return qstr(hud::playstylePresentation(masteryOf(viewModel_).style).name) + QStringLiteral(" Mastery");
}

QColor ObjectivesPresenter::accentColor() const {
    return hud::objectivesColor(qstr(hud::playstylePresentation(masteryOf(viewModel_).style).colorHex));
}

qint64 ObjectivesPresenter::masteryTier() const {
    const auto view = masteryOf(viewModel_);
    return view.mastery ? view.mastery->tier : 1;
}

QString ObjectivesPresenter::tierBadgeText() const { return QStringLiteral("T") + QString::number(masteryTier()); }

QString ObjectivesPresenter::tierCapsuleText() const {
    return QStringLiteral("Tier ") + QString::number(masteryTier()) + QStringLiteral("/3");
}

QString ObjectivesPresenter::masterySubtitle() const {
    const auto view = masteryOf(viewModel_);
    if (!view.mastery) return QStringLiteral("Tap an archetype to activate perks");
    return qstr(hud::playstylePresentation(view.style).masteryTitle);
}

QString ObjectivesPresenter::xpText() const {
    const auto view = masteryOf(viewModel_);
    return QString::number(view.mastery ? view.mastery->xp : 0) + QStringLiteral(" XP");
}

bool ObjectivesPresenter::isMaxTier() const { return !hud::nextTierXPThreshold(masteryOf(viewModel_).mastery); }

QString ObjectivesPresenter::nextTierText() const {
    const auto threshold = hud::nextTierXPThreshold(masteryOf(viewModel_).mastery);
    if (!threshold) return QStringLiteral("Max Mastery Tier Reached");
    return QString::number(*threshold) + QStringLiteral(" XP for Tier ") + QString::number(masteryTier() + 1);
}

double ObjectivesPresenter::masteryProgress() const {
    const auto view = masteryOf(viewModel_);
    return hud::masteryProgress(view.mastery, view.style);
}

QVariantList ObjectivesPresenter::playstyleChips() const {
    const auto view = masteryOf(viewModel_);
    QVariantList chips;
    for (const Playstyle style : allCases<Playstyle>()) {
        const auto& shown = hud::playstylePresentation(style);
        chips.append(QVariantMap{
            {QStringLiteral("playstyle"), qstr(rawValue(style))},
            {QStringLiteral("emoji"), qstr(shown.emoji)},
            {QStringLiteral("name"), qstr(shown.name)},
            {QStringLiteral("color"), hud::objectivesColor(qstr(shown.colorHex))},
            // An onboarding selection alone activates no chip.
            {QStringLiteral("isActive"), view.mastery && view.mastery->playstyle == style},
        });
    }
    return chips;
}

QVariantList ObjectivesPresenter::perks() const {
    const auto view = masteryOf(viewModel_);
    QVariantList rows;
    for (const auto& perk : masteryPerks(view.style)) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(perk.id())},
            {QStringLiteral("tierText"), QStringLiteral("T") + QString::number(perk.tier) + QStringLiteral(":")},
            {QStringLiteral("title"), QString::fromStdString(perk.title)},
            {QStringLiteral("isUnlocked"), hud::isPerkUnlocked(view.mastery, perk)},
        });
    }
    return rows;
}

// ---- Streaming yields ----------------------------------------------------------------------------------

qint64 ObjectivesPresenter::streamingRatePer10m() const {
    if (!viewModel_) return 0;
    const auto& engine = viewModel_->engine();
    return engine.streamingYieldManager()->totalYieldRatePer10Minutes(localID, engine.tiles());
}

QString ObjectivesPresenter::rateText() const {
    return QStringLiteral("+") + QString::number(streamingRatePer10m()) + QStringLiteral(" HX/10m");
}

QString ObjectivesPresenter::hourlyRateText() const {
    double perHour = 0;
    if (viewModel_) {
        const auto& engine = viewModel_->engine();
        perHour = engine.streamingYieldManager()->totalYieldRatePerHour(localID, engine.tiles());
    }
    return QStringLiteral("(") + QString::number(hud::roundedHourlyRate(perHour)) + QStringLiteral("/hr)");
}

namespace {

std::optional<TileStreamingYieldState> nextTileCycle(const GameViewModel* viewModel) {
    if (!viewModel) return std::nullopt;
    const auto& engine = viewModel->engine();
    const auto states = engine.streamingYieldManager()->activeStates(localID, engine.tiles());
    if (states.empty()) return std::nullopt;
    return states.front();
}

} // namespace

bool ObjectivesPresenter::hasNextTileCycle() const { return nextTileCycle(viewModel_).has_value(); }

double ObjectivesPresenter::nextTileCycleProgress() const {
    const auto cycle = nextTileCycle(viewModel_);
    return cycle ? cycle->progress : 0;
}

QString ObjectivesPresenter::nextTileCycleText() const {
    const auto cycle = nextTileCycle(viewModel_);
    if (!cycle) return {};
    return QStringLiteral("Next +1 ⬡ in ") +
           QString::fromStdString(hud::formattedDuration(hud::remainingCycleSeconds(*cycle)));
}

// ---- Quests --------------------------------------------------------------------------------------------

std::vector<RegionalQuest> ObjectivesPresenter::quests() const {
    return viewModel_ ? viewModel_->engine().prioritizedActiveQuests() : std::vector<RegionalQuest>{};
}

bool ObjectivesPresenter::hasTopQuest() const { return hud::topQuest(quests()).has_value(); }

QString ObjectivesPresenter::topQuestTitle() const {
    const auto quest = hud::topQuest(quests());
    return quest ? QString::fromStdString(quest->title) : QStringLiteral("Mastery & Yields");
}

QString ObjectivesPresenter::topQuestProgressText() const {
    const auto quest = hud::topQuest(quests());
    if (!quest || quest->isCompleted) return {};
    return QString::number(quest->currentProgress) + QStringLiteral("/") + QString::number(quest->targetCount);
}

bool ObjectivesPresenter::showsTopQuestClaim() const {
    const auto quest = hud::topQuest(quests());
    return quest && quest->isCompleted && !quest->isClaimed;
}

QString ObjectivesPresenter::topQuestID() const {
    const auto quest = hud::topQuest(quests());
    return quest ? QString::fromStdString(quest->id) : QString();
}

QString ObjectivesPresenter::topQuestClaimLabel() const {
    const auto quest = hud::topQuest(quests());
    return quest ? QStringLiteral("Claim Reward for ") + QString::fromStdString(quest->title) : QString();
}

qint64 ObjectivesPresenter::readyToClaimCount() const { return hud::readyToClaimCount(quests()); }

qint64 ObjectivesPresenter::activeQuestCount() const { return static_cast<qint64>(quests().size()); }

bool ObjectivesPresenter::showsShowAllButton() const { return hud::showsShowAllQuestsButton(quests().size()); }

QString ObjectivesPresenter::showAllButtonText() const {
    return QString::fromStdString(hud::showAllQuestsButtonText(showAllQuests_, quests().size()));
}

QVariantList ObjectivesPresenter::visibleQuests() const {
    QVariantList rows;
    for (const auto& quest : hud::visibleQuests(quests(), showAllQuests_)) {
        const auto& shown = hud::playstylePresentation(quest.archetype);
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(quest.id)},
            {QStringLiteral("emoji"), qstr(shown.emoji)},
            {QStringLiteral("title"), QString::fromStdString(quest.title)},
            {QStringLiteral("rewardText"), QStringLiteral("+") + QString::number(quest.rewardHX) +
                                               QStringLiteral(" ⬡ • +") + QString::number(quest.rewardXP) +
                                               QStringLiteral(" XP")},
            {QStringLiteral("objective"), QString::fromStdString(quest.objective)},
            {QStringLiteral("fraction"), hud::questFraction(quest)},
            {QStringLiteral("isCompleted"), quest.isCompleted},
            {QStringLiteral("isClaimed"), quest.isClaimed},
            {QStringLiteral("isReady"), quest.isCompleted && !quest.isClaimed},
            {QStringLiteral("progressText"),
             QString::number(quest.currentProgress) + QStringLiteral("/") + QString::number(quest.targetCount)},
            {QStringLiteral("color"), hud::objectivesColor(qstr(shown.colorHex))},
        });
    }
    return rows;
}

// ---- Actions -------------------------------------------------------------------------------------------

void ObjectivesPresenter::genericHaptic() {
    // The feedback performs it only while haptics are switched on.
    if (viewModel_) viewModel_->feedback().perform(FeedbackCue::genericHaptic);
}

void ObjectivesPresenter::expand() {
    genericHaptic();
    setIsExpanded(true);
}

void ObjectivesPresenter::collapse() {
    genericHaptic();
    setIsExpanded(false);
}

void ObjectivesPresenter::toggleShowAllQuests() {
    showAllQuests_ = !showAllQuests_;
    emit showAllQuestsChanged();
    emit changed();
}

void ObjectivesPresenter::announce(const std::string& banner) {
    viewModel_->setStatusBanner(banner);
    viewModel_->scheduleBannerDismissal();
    viewModel_->bumpStateVersion();
    viewModel_->saveWorldSnapshot();
    // The view model's change notification: every reader of the player and of the progression reads again
    // (the engine was changed directly, so it reported nothing).
    emit viewModel_->localPlayerChanged();
    emit viewModel_->onboarding().changed();
}

void ObjectivesPresenter::claimQuest(const RegionalQuest& quest) { claimQuest(QString::fromStdString(quest.id)); }

void ObjectivesPresenter::claimQuest(const QString& questID) {
    if (!viewModel_) return;
    const auto result = viewModel_->engine().claimCompletedQuest(questID.toStdString(), localID);
    if (!result) return;
    viewModel_->feedback().perform(FeedbackCue::triggerClaimWild);
    announce(hud::questClaimBanner(*result));
}

void ObjectivesPresenter::activateOrSwitchPlaystyle(const QString& playstyle) {
    if (!viewModel_) return;
    const auto style = fromRawValue<Playstyle>(playstyle.toStdString());
    if (!style) return;
    genericHaptic();
    auto& engine = viewModel_->engine();
    engine.selectPlaystyle(*style);
    const auto& mastery = engine.playstyleMastery();
    announce(hud::playstyleActivatedBanner(*style, mastery ? mastery->tier : 1));
}

} // namespace tessavo
