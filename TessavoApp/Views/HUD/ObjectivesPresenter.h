#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "ViewModels/OnboardingPart.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "ViewModels/ObjectivesSource.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"
#include "Views/PresenterSource.h"

namespace tessavo {

class KeyedListModel;

// The objectives panel: the local player's playstyle and mastery, the streaming yield of the owned tiles and
// the regional quests, in a collapsed pill and an expanded card. Every figure is read from the world anew
// (the world itself publishes nothing, so each change of the view model's state version re-reads it). The
// quest claim and the playstyle switch are the source's.
class ObjectivesPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An ObjectivesSource (the view model), and the onboarding part whose progression the panel follows.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::OnboardingPart* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(bool showAllQuests READ showAllQuests NOTIFY showAllQuestsChanged)

    // ---- Playstyle and mastery ----
    Q_PROPERTY(QString playstyleEmoji READ playstyleEmoji NOTIFY playstyleEmojiChanged)
    Q_PROPERTY(QString masteryHeading READ masteryHeading NOTIFY masteryHeadingChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(qint64 masteryTier READ masteryTier NOTIFY masteryTierChanged)
    Q_PROPERTY(QString tierBadgeText READ tierBadgeText NOTIFY tierBadgeTextChanged)
    Q_PROPERTY(QString tierCapsuleText READ tierCapsuleText NOTIFY tierCapsuleTextChanged)
    Q_PROPERTY(QString masterySubtitle READ masterySubtitle NOTIFY masterySubtitleChanged)
    Q_PROPERTY(QString xpText READ xpText NOTIFY xpTextChanged)
    Q_PROPERTY(bool isMaxTier READ isMaxTier NOTIFY isMaxTierChanged)
    Q_PROPERTY(QString nextTierText READ nextTierText NOTIFY nextTierTextChanged)
    Q_PROPERTY(double masteryProgress READ masteryProgress NOTIFY masteryProgressChanged)
    // {playstyle, emoji, name, color, isActive} per playstyle.
    Q_PROPERTY(QVariantList playstyleChips READ playstyleChips NOTIFY playstyleChipsChanged)
    // {id, tierText, title, isUnlocked} per perk of the current playstyle.
    Q_PROPERTY(QVariantList perks READ perks NOTIFY perksChanged)

    // ---- Streaming yields ----
    Q_PROPERTY(qint64 streamingRatePer10m READ streamingRatePer10m NOTIFY streamingRatePer10mChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateTextChanged)
    Q_PROPERTY(QString hourlyRateText READ hourlyRateText NOTIFY hourlyRateTextChanged)
    Q_PROPERTY(bool hasNextTileCycle READ hasNextTileCycle NOTIFY hasNextTileCycleChanged)
    Q_PROPERTY(double nextTileCycleProgress READ nextTileCycleProgress NOTIFY nextTileCycleProgressChanged)
    Q_PROPERTY(QString nextTileCycleText READ nextTileCycleText NOTIFY nextTileCycleTextChanged)

    // ---- Quests ----
    Q_PROPERTY(bool hasTopQuest READ hasTopQuest NOTIFY hasTopQuestChanged)
    Q_PROPERTY(QString topQuestTitle READ topQuestTitle NOTIFY topQuestTitleChanged)
    // Empty once the top quest is completed.
    Q_PROPERTY(QString topQuestProgressText READ topQuestProgressText NOTIFY topQuestProgressTextChanged)
    Q_PROPERTY(bool showsTopQuestClaim READ showsTopQuestClaim NOTIFY showsTopQuestClaimChanged)
    Q_PROPERTY(QString topQuestID READ topQuestID NOTIFY topQuestIDChanged)
    Q_PROPERTY(QString topQuestClaimLabel READ topQuestClaimLabel NOTIFY topQuestClaimLabelChanged)
    Q_PROPERTY(qint64 readyToClaimCount READ readyToClaimCount NOTIFY readyToClaimCountChanged)
    Q_PROPERTY(qint64 activeQuestCount READ activeQuestCount NOTIFY activeQuestCountChanged)
    Q_PROPERTY(bool showsShowAllButton READ showsShowAllButton NOTIFY showsShowAllButtonChanged)
    Q_PROPERTY(QString showAllButtonText READ showAllButtonText NOTIFY showAllButtonTextChanged)
    // The shown quests keyed by quest id, one role `quest`: {id, emoji, title, rewardText, objective, fraction,
    // isCompleted, isClaimed, isReady, progressText, color}.
    Q_PROPERTY(tessavo::KeyedListModel* questModel READ questModel CONSTANT)

public:
    explicit ObjectivesPresenter(QObject* parent = nullptr);

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    OnboardingPart* onboarding() const { return onboarding_; }
    void setOnboarding(OnboardingPart* onboarding) {
        if (replaceInput(onboarding_, onboarding)) rewire();
    }

    bool isExpanded() const { return isExpanded_; }
    // The initial face; afterwards the expand and collapse buttons change it.
    void setIsExpanded(bool value);
    bool showAllQuests() const { return showAllQuests_; }

    QString playstyleEmoji() const;
    QString masteryHeading() const;
    QColor accentColor() const;
    qint64 masteryTier() const;
    QString tierBadgeText() const;
    QString tierCapsuleText() const;
    QString masterySubtitle() const;
    QString xpText() const;
    bool isMaxTier() const;
    QString nextTierText() const;
    double masteryProgress() const;
    QVariantList playstyleChips() const;
    QVariantList perks() const;

    qint64 streamingRatePer10m() const;
    QString rateText() const;
    QString hourlyRateText() const;
    bool hasNextTileCycle() const;
    double nextTileCycleProgress() const;
    QString nextTileCycleText() const;

    bool hasTopQuest() const;
    QString topQuestTitle() const;
    QString topQuestProgressText() const;
    bool showsTopQuestClaim() const;
    QString topQuestID() const;
    QString topQuestClaimLabel() const;
    qint64 readyToClaimCount() const;
    qint64 activeQuestCount() const;
    bool showsShowAllButton() const;
    QString showAllButtonText() const;
    QVariantList visibleQuests() const;
    KeyedListModel* questModel() const { return questModel_; }

    // The pill's expand button and the card's collapse button.
    Q_INVOKABLE void expand();
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void toggleShowAllQuests();
    // Claims a completed quest's reward; a quest the engine refuses changes nothing.
    void claimQuest(const RegionalQuest& quest);
    Q_INVOKABLE void claimQuest(const QString& questID);
    // A playstyle chip, by the playstyle's raw value ("Builder"); an unknown one does nothing.
    Q_INVOKABLE void activateOrSwitchPlaystyle(const QString& playstyle);

signals:
    void inputsChanged();
    void isExpandedChanged();
    void showAllQuestsChanged();
    void playstyleEmojiChanged();
    void masteryHeadingChanged();
    void accentColorChanged();
    void masteryTierChanged();
    void tierBadgeTextChanged();
    void tierCapsuleTextChanged();
    void masterySubtitleChanged();
    void xpTextChanged();
    void isMaxTierChanged();
    void nextTierTextChanged();
    void masteryProgressChanged();
    void playstyleChipsChanged();
    void perksChanged();
    void streamingRatePer10mChanged();
    void rateTextChanged();
    void hourlyRateTextChanged();
    void hasNextTileCycleChanged();
    void nextTileCycleProgressChanged();
    void nextTileCycleTextChanged();
    void hasTopQuestChanged();
    void topQuestTitleChanged();
    void topQuestProgressTextChanged();
    void showsTopQuestClaimChanged();
    void topQuestIDChanged();
    void topQuestClaimLabelChanged();
    void readyToClaimCountChanged();
    void activeQuestCountChanged();
    void showsShowAllButtonChanged();
    void showAllButtonTextChanged();

private:
    std::vector<RegionalQuest> quests() const;
    void genericHaptic();
    void rewire();
    void refresh();

    PresenterSource<ObjectivesSource> source_;
    QPointer<OnboardingPart> onboarding_;
    KeyedListModel* questModel_;
    // The source's signals come in bursts while a command runs: told once it settles.
    ToldProperties told_{this, &ObjectivesPresenter::inputsChanged, &ObjectivesPresenter::isExpandedChanged,
                          &ObjectivesPresenter::showAllQuestsChanged};
    PresenterRefresh settled_{[this] { refresh(); }, this};
    bool isExpanded_ = false;
    bool showAllQuests_ = false;
};

} // namespace tessavo
