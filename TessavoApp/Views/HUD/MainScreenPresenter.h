#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ViewModels/CameraPart.h"
#include "ViewModels/DiplomacyPart.h"
#include "ViewModels/PrivacyPart.h"
#include "ViewModels/SelectionPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/MainScreenSource.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"
#include "Views/PresenterSource.h"

#include <memory>
#include <vector>

namespace tessavo {

class Timer;

// The main game screen's own state and rules: the launch splash with its server gate, which layers show, the
// drag preview's placement, the declare-war confirmation and the online count. The screen binds to it and acts
// through it; everything else it shows comes from the view model and its parts.
class MainScreenPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A MainScreenSource (the view model), and the parts the screen reads.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::SyncStatusPart* syncStatus READ syncStatus WRITE setSyncStatus NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::DiplomacyPart* diplomacy READ diplomacy WRITE setDiplomacy NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::SelectionPart* selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::PrivacyPart* privacy READ privacy WRITE setPrivacy NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::CameraPart* camera READ camera WRITE setCamera NOTIFY inputsChanged)

    // ---- Launch splash and server gate ----
    Q_PROPERTY(bool isShowingSplash READ isShowingSplash NOTIFY splashChanged)
    Q_PROPERTY(bool hasMinimumSplashElapsed READ hasMinimumSplashElapsed NOTIFY splashChanged)
    // How long the splash's fade-out takes (automatic or by a click).
    Q_PROPERTY(double splashFadeSeconds READ splashFadeSeconds NOTIFY splashChanged)
    // "connecting", "failed" or "connected".
    Q_PROPERTY(QString gateState READ gateState NOTIFY gateStateChanged)
    Q_PROPERTY(QString gateMessage READ gateMessage NOTIFY gateMessageChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

    // ---- Layers ----
    Q_PROPERTY(bool showsDisplayNamePrompt READ showsDisplayNamePrompt NOTIFY showsDisplayNamePromptChanged)
    Q_PROPERTY(bool showsDragPreview READ showsDragPreview NOTIFY showsDragPreviewChanged)
    Q_PROPERTY(qint64 onlinePlayersCount READ onlinePlayersCount NOTIFY onlinePlayersCountChanged)
    Q_PROPERTY(QString onlinePlayersLabel READ onlinePlayersLabel NOTIFY onlinePlayersLabelChanged)

    // ---- Declare-war confirmation ----
    Q_PROPERTY(bool canDeclareWar READ canDeclareWar NOTIFY canDeclareWarChanged)
    Q_PROPERTY(QString declareWarMessage READ declareWarMessage NOTIFY declareWarMessageChanged)

public:
    explicit MainScreenPresenter(QObject* parent = nullptr);
    ~MainScreenPresenter() override;

    QObject* sourceObject() const { return source_.object(); }
    void setSource(QObject* source);
    SyncStatusPart* syncStatus() const { return syncStatus_; }
    void setSyncStatus(SyncStatusPart* syncStatus) {
        if (replaceInput(syncStatus_, syncStatus)) rewire();
    }
    DiplomacyPart* diplomacy() const { return diplomacy_; }
    void setDiplomacy(DiplomacyPart* diplomacy) {
        if (replaceInput(diplomacy_, diplomacy)) rewire();
    }
    SelectionPart* selection() const { return selection_; }
    void setSelection(SelectionPart* selection) {
        if (replaceInput(selection_, selection)) rewire();
    }
    PrivacyPart* privacy() const { return privacy_; }
    void setPrivacy(PrivacyPart* privacy) {
        if (replaceInput(privacy_, privacy)) rewire();
    }
    CameraPart* camera() const { return camera_; }
    void setCamera(CameraPart* camera) {
        if (replaceInput(camera_, camera)) rewire();
    }

    bool isShowingSplash() const { return isShowingSplash_; }
    bool hasMinimumSplashElapsed() const { return hasMinimumSplashElapsed_; }
    double splashFadeSeconds() const { return splashFadeSeconds_; }
    QString gateState() const;
    QString gateMessage() const;
    QString versionText() const;

    bool showsDisplayNamePrompt() const;
    bool showsDragPreview() const;
    qint64 onlinePlayersCount() const;
    QString onlinePlayersLabel() const;

    bool canDeclareWar() const;
    QString declareWarMessage() const;

    // The screen is shown: the camera goes to the grid's anchor and the splash's minimum time starts.
    Q_INVOKABLE void screenAppeared();
    // A click on the splash: it goes at once, but only once the server is connected.
    Q_INVOKABLE void tapSplash();
    Q_INVOKABLE void retryServerConnection();
    // The player goes into the world on this device without waiting for the backend, as without one: the
    // splash goes at once while the connection is being made or has failed. Retries go on from the HUD.
    Q_INVOKABLE void playOffline();

    Q_INVOKABLE double dragPreviewMaxWidth(double screenWidth) const;
    // The pill's centre for the view model's current drag point.
    Q_INVOKABLE QPointF dragPreviewCenter(double screenWidth, double screenHeight) const;

    // The confirmation's two buttons; both close it.
    Q_INVOKABLE void confirmDeclareWar();
    Q_INVOKABLE void cancelDeclareWar();
    // The tile report sheet was closed.
    Q_INVOKABLE void closeTileReport();

signals:
    void inputsChanged();
    void splashChanged();
    void gateStateChanged();
    void gateMessageChanged();
    void showsDisplayNamePromptChanged();
    void showsDragPreviewChanged();
    void onlinePlayersCountChanged();
    void onlinePlayersLabelChanged();
    void canDeclareWarChanged();
    void declareWarMessageChanged();

private:
    void rewire();
    bool isConnected() const;
    void serverBootStateChanged();
    void hideSplash(double fadeSeconds);
    // Runs `check` once after `seconds` on the source's timers; such checks are never cancelled.
    void after(double seconds, std::function<void()> check);

    PresenterSource<MainScreenSource> source_;
    QPointer<SyncStatusPart> syncStatus_;
    QPointer<DiplomacyPart> diplomacy_;
    QPointer<SelectionPart> selection_;
    QPointer<PrivacyPart> privacy_;
    QPointer<CameraPart> camera_;
    // The source's signals come in bursts while a command runs: told once it settles.
    ToldProperties told_{this, &MainScreenPresenter::inputsChanged, &MainScreenPresenter::splashChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
    bool isShowingSplash_ = true;
    bool hasMinimumSplashElapsed_ = false;
    double splashFadeSeconds_ = 0;
    std::vector<std::unique_ptr<Timer>> delayedChecks_;
};

} // namespace tessavo
