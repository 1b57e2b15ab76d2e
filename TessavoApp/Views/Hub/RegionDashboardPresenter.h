#pragma once

#include "ViewModels/CameraPart.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/RegionDashboardSource.h"
#include "Views/Hub/DeveloperResetDialogs.h"
#include "Views/Hub/WorldHubRules.h"
#include "Views/PresenterRefresh.h"
#include "Views/PresenterSource.h"
#include "Views/ToldProperties.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace tessavo {

class KeyedListModel;
struct FactionColorPreset;

namespace worldhub {
// {id, name, hex, selected} per preset, selected where the current colour is the preset's.
QVariantList swatchEntries(const std::vector<FactionColorPreset>& presets, const std::string& currentHex);
} // namespace worldhub

// The World hub sheet's own state (the active section and the two confirmation dialogs) and every text,
// badge, colour and enabled rule of its sections, read from its inputs at each redraw. One presenter
// lives as long as one presentation of the sheet, so each presentation starts on the World section with both
// dialogs closed; the World sub-tab is the view model's and survives.
class RegionDashboardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A RegionDashboardSource (the view model), and the parts the hub reads.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::InboxPart* inbox READ inbox WRITE setInbox NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::SyncStatusPart* syncStatus READ syncStatus WRITE setSyncStatus NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacy WRITE setPrivacy NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::CameraPart* camera READ camera WRITE setCamera NOTIFY inputsChanged)
    // {id, title, symbol, badge ("" for none), badgeColor, selected} per section and per World sub-tab.
    Q_PROPERTY(QString activeHubSection READ activeHubSection NOTIFY activeHubSectionChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(bool showingClearPlayerConfirmation READ showingClearPlayerConfirmation NOTIFY showingClearPlayerConfirmationChanged)
    Q_PROPERTY(bool showingResetServerConfirmation READ showingResetServerConfirmation NOTIFY showingResetServerConfirmationChanged)

    // ---- My Region ----
    Q_PROPERTY(QVariantMap economy READ economy NOTIFY economyChanged)
    Q_PROPERTY(QVariantList blueprints READ blueprints NOTIFY blueprintsChanged)
    Q_PROPERTY(QVariantList bookmarks READ bookmarks NOTIFY bookmarksChanged)
    Q_PROPERTY(QVariantList regionSwatches READ regionSwatches NOTIFY regionSwatchesChanged)
    Q_PROPERTY(QVariantList avatarSwatches READ avatarSwatches NOTIFY avatarSwatchesChanged)
    Q_PROPERTY(bool matchRegionEnabled READ matchRegionEnabled NOTIFY matchRegionEnabledChanged)
    Q_PROPERTY(bool showsDangerZone READ showsDangerZone NOTIFY showsDangerZoneChanged)

    // ---- Players and feed ----
    Q_PROPERTY(QString onlineText READ onlineText NOTIFY onlineTextChanged)
    // The players' rows keyed by player id, one role `player` holding what `players()` gives for it.
    Q_PROPERTY(tessavo::KeyedListModel* playerModel READ playerModel CONSTANT)
    // The 25 newest events of the merged feed, keyed by the event's id: roles id, message, meta, hasCoordinate.
    Q_PROPERTY(tessavo::KeyedListModel* feedModel READ feedModel CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    explicit RegionDashboardPresenter(QObject* parent = nullptr);

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    InboxPart* inbox() const { return inbox_; }
    void setInbox(InboxPart* inbox) {
        if (replaceInput(inbox_, inbox)) rewire();
    }
    SyncStatusPart* syncStatus() const { return syncStatus_; }
    void setSyncStatus(SyncStatusPart* syncStatus) {
        if (replaceInput(syncStatus_, syncStatus)) rewire();
    }
    PrivacyPart* privacy() const { return privacy_; }
    void setPrivacy(PrivacyPart* privacy) {
        if (replaceInput(privacy_, privacy)) rewire();
    }
    CameraPart* camera() const { return camera_; }
    void setCamera(CameraPart* camera) {
        if (replaceInput(camera_, camera)) rewire();
    }

    QString activeHubSection() const;
    QVariantList sections() const;
    QString selectedTab() const;
    QVariantList tabs() const;
    bool showingClearPlayerConfirmation() const { return dialogs_.isShowing(DeveloperReset::clearPlayerData); }
    bool showingResetServerConfirmation() const { return dialogs_.isShowing(DeveloperReset::resetServer); }

    QVariantMap economy() const;
    QVariantList blueprints() const;
    QVariantList bookmarks() const;
    QVariantList regionSwatches() const;
    QVariantList avatarSwatches() const;
    bool matchRegionEnabled() const;
    bool showsDangerZone() const;

    QString onlineText() const;
    QVariantList players() const;
    KeyedListModel* playerModel() const { return playerModel_; }
    KeyedListModel* feedModel() const { return feedModel_; }
    // The feed's rows as {id, message, meta, hasCoordinate}, in order.
    QVariantList feedEvents() const;
    QString versionText() const;

    // ---- Frame ----
    // The sheet appeared: a forced feed refresh.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void selectSection(const QString& section);
    // The tab; the World Feed tab also forces a feed refresh.
    Q_INVOKABLE void selectTab(const QString& tab);
    // "Done": the generic haptic, then the sheet closes.
    Q_INVOKABLE void done();
    // One tap on the version footer (at the view model's time, or at `atSeconds`); the seventh in a row
    // unlocks developer mode.
    Q_INVOKABLE void tapVersionFooter();
    void tapVersionFooter(double atSeconds);

    // ---- Danger zone ----
    Q_INVOKABLE void askClearPlayerData();
    Q_INVOKABLE void askResetServer();
    Q_INVOKABLE void cancelDialogs();
    Q_INVOKABLE void confirmClearPlayerData();
    Q_INVOKABLE void confirmResetServer();

    // ---- Sub-tab controls; the camera jumps close the sheet ----
    Q_INVOKABLE void refreshFeed();
    Q_INVOKABLE void flyToPlayer(const QString& playerID);
    Q_INVOKABLE void flyToEvent(const QString& eventID);
    Q_INVOKABLE void flyToBookmark(int q, int r);
    Q_INVOKABLE void deleteBookmark(int q, int r);
    Q_INVOKABLE void chooseRegionColor(const QString& hex);
    Q_INVOKABLE void chooseAvatarColor(const QString& hex);
    Q_INVOKABLE void matchRegion();
    Q_INVOKABLE void togglePrivacySafe();
    Q_INVOKABLE void rename();
    // Closes the sheet (the inbox section's closing action too).
    Q_INVOKABLE void dismiss();

signals:
    void inputsChanged();
    void activeHubSectionChanged();
    void sectionsChanged();
    void selectedTabChanged();
    void tabsChanged();
    void showingClearPlayerConfirmationChanged();
    void showingResetServerConfirmationChanged();
    void economyChanged();
    void blueprintsChanged();
    void bookmarksChanged();
    void regionSwatchesChanged();
    void avatarSwatchesChanged();
    void matchRegionEnabledChanged();
    void showsDangerZoneChanged();
    void onlineTextChanged();

private:
    void rewire();
    // The rows again, then the figures that moved.
    void tell();
    // Tells the confirmations that opened or closed since `before`.
    void tellDialogs(const DeveloperResetDialogs& before);
    void genericHaptic();
    void ask(DeveloperReset reset);
    void confirm(DeveloperReset reset);
    // The feed's rows again from the source, applied row by row.
    void refreshFeedRows();
    void refreshPlayerRows();

    PresenterSource<RegionDashboardSource> source_;
    QPointer<InboxPart> inbox_;
    QPointer<SyncStatusPart> syncStatus_;
    QPointer<PrivacyPart> privacy_;
    QPointer<CameraPart> camera_;
    // The section and the confirmations are the sheet's own state, each told by what sets it.
    ToldProperties told_{this,
                         &RegionDashboardPresenter::inputsChanged,
                         &RegionDashboardPresenter::activeHubSectionChanged,
                         &RegionDashboardPresenter::showingClearPlayerConfirmationChanged,
                         &RegionDashboardPresenter::showingResetServerConfirmationChanged};
    // The source's signals come in bursts while a command runs: the sheet is told once it settles.
    PresenterRefresh settled_{[this] { tell(); }, this};
    WorldHubSection activeHubSection_ = WorldHubSection::world;
    DeveloperResetDialogs dialogs_;
    worldhub::MultiTapCounter footerTaps_;
    KeyedListModel* feedModel_;
    KeyedListModel* playerModel_;
};

} // namespace tessavo
