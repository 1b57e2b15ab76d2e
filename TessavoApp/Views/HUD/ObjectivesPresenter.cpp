#include "Views/HUD/ObjectivesPresenter.h"

#include "ViewModels/GameFeedback.h"
#include "ViewModels/OnboardingPart.h"
#include "ViewModels/KeyedListModel.h"
#include "Views/HUD/ObjectivesRules.h"

namespace tessavo {

namespace {

QString qstr(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

ObjectivesPresenter::ObjectivesPresenter(QObject* parent)
    : QObject(parent), questModel_(new KeyedListModel({"quest"}, this)) {}

void ObjectivesPresenter::refresh() {
    // The rows first, so that they are current when the view re-reads the rest. A quest below the top one can
    // move while nothing else does: the rows are compared each time, row by row.
    questModel_->applyEntries(visibleQuests(), QStringLiteral("id"));
    told_.tell();
}

void ObjectivesPresenter::setSource(QObject* source) {
    if (source_.assign(source)) rewire();
}

void ObjectivesPresenter::rewire() {
    settled_.forget();
    settled_.follow(source_.object());
    if (source_) {
        settled_.keep(source_->followObjectives(&settled_, [this] { settled_.request(); }));
        settled_.keep({connect(source_.object(), &QObject::destroyed, this, &ObjectivesPresenter::refresh)});
    }
    settled_.listen(onboarding_.data(), &OnboardingPart::stateChanged);
    emit inputsChanged();
    refresh();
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

MasteryView masteryOf(const ObjectivesSource* source) {
    if (!source) return {};
    const auto mastery = source->playstyleMastery();
    return {mastery, hud::currentPlaystyle(mastery, source->selectedPlaystyle())};
}

} // namespace

QString ObjectivesPresenter::playstyleEmoji() const {
    return qstr(hud::playstylePresentation(masteryOf(source_.get()).style).emoji);
}

QString ObjectivesPresenter::masteryHeading() const {
    return qstr(hud::playstylePresentation(masteryOf(source_.get()).style).name) + QStringLiteral(" Mastery");
}

QColor ObjectivesPresenter::accentColor() const {
    return hud::objectivesColor(qstr(hud::playstylePresentation(masteryOf(source_.get()).style).colorHex));
}

qint64 ObjectivesPresenter::masteryTier() const {
    const auto view = masteryOf(source_.get());
    return view.mastery ? view.mastery->tier : 1;
}

QString ObjectivesPresenter::tierBadgeText() const { return QStringLiteral("T") + QString::number(masteryTier()); }

QString ObjectivesPresenter::tierCapsuleText() const {
    return QStringLiteral("Tier ") + QString::number(masteryTier()) + QStringLiteral("/3");
}

QString ObjectivesPresenter::masterySubtitle() const {
    const auto view = masteryOf(source_.get());
    if (!view.mastery) return QStringLiteral("Tap an archetype to activate perks");
    return qstr(hud::playstylePresentation(view.style).masteryTitle);
}

QString ObjectivesPresenter::xpText() const {
    const auto view = masteryOf(source_.get());
    return QString::number(view.mastery ? view.mastery->xp : 0) + QStringLiteral(" XP");
}

bool ObjectivesPresenter::isMaxTier() const { return !hud::nextTierXPThreshold(masteryOf(source_.get()).mastery); }

QString ObjectivesPresenter::nextTierText() const {
    const auto threshold = hud::nextTierXPThreshold(masteryOf(source_.get()).mastery);
    if (!threshold) return QStringLiteral("Max Mastery Tier Reached");
    return QString::number(*threshold) + QStringLiteral(" XP for Tier ") + QString::number(masteryTier() + 1);
}

double ObjectivesPresenter::masteryProgress() const {
    const auto view = masteryOf(source_.get());
    return hud::masteryProgress(view.mastery, view.style);
}

QVariantList ObjectivesPresenter::playstyleChips() const {
    const auto view = masteryOf(source_.get());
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
    const auto view = masteryOf(source_.get());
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
    return source_ ? source_->streamingRatePer10Minutes() : 0;
}

QString ObjectivesPresenter::rateText() const {
    return QStringLiteral("+") + QString::number(streamingRatePer10m()) + QStringLiteral(" HX/10m");
}

QString ObjectivesPresenter::hourlyRateText() const {
    const double perHour = source_ ? source_->streamingRatePerHour() : 0;
    return QStringLiteral("(") + QString::number(hud::roundedHourlyRate(perHour)) + QStringLiteral("/hr)");
}

namespace {

std::optional<TileStreamingYieldState> nextTileCycle(const ObjectivesSource* source) {
    return source ? source->nextTileCycle() : std::nullopt;
}

} // namespace

bool ObjectivesPresenter::hasNextTileCycle() const { return nextTileCycle(source_.get()).has_value(); }

double ObjectivesPresenter::nextTileCycleProgress() const {
    const auto cycle = nextTileCycle(source_.get());
    return cycle ? cycle->progress : 0;
}

QString ObjectivesPresenter::nextTileCycleText() const {
    const auto cycle = nextTileCycle(source_.get());
    if (!cycle) return {};
    return QStringLiteral("Next +1 ⬡ in ") +
           QString::fromStdString(hud::formattedDuration(hud::remainingCycleSeconds(*cycle)));
}

// ---- Quests --------------------------------------------------------------------------------------------

std::vector<RegionalQuest> ObjectivesPresenter::quests() const {
    return source_ ? source_->prioritizedActiveQuests() : std::vector<RegionalQuest>{};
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
    if (source_) source_->feedback().perform(FeedbackCue::genericHaptic);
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
    refresh();
}

void ObjectivesPresenter::claimQuest(const RegionalQuest& quest) { claimQuest(QString::fromStdString(quest.id)); }

void ObjectivesPresenter::claimQuest(const QString& questID) {
    if (!source_) return;
    const auto result = source_->claimCompletedQuest(questID.toStdString());
    if (!result) return;
    source_->feedback().perform(FeedbackCue::triggerClaimWild);
    source_->announceProgress(hud::questClaimBanner(*result));
}

void ObjectivesPresenter::activateOrSwitchPlaystyle(const QString& playstyle) {
    if (!source_) return;
    const auto style = fromRawValue<Playstyle>(playstyle.toStdString());
    if (!style) return;
    genericHaptic();
    source_->selectPlaystyle(*style);
    const auto mastery = source_->playstyleMastery();
    source_->announceProgress(hud::playstyleActivatedBanner(*style, mastery ? mastery->tier : 1));
}

} // namespace tessavo
