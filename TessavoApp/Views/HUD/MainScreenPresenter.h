#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Views/PresenterRefresh.h"

#include <memory>
#include <vector>

namespace tessavo {

class GameViewModel;
class Timer;

// The main game screen's own state and rules: the launch splash with its server gate, which layers show, the
// drag preview's placement, the declare-war confirmation and the online count. The screen binds to it and acts
// through it; everything else it shows comes from the view model.
class MainScreenPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessavo::GameViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

    // ---- Launch splash and server gate ----
    Q_PROPERTY(bool isShowingSplash READ isShowingSplash NOTIFY splashChanged)
    Q_PROPERTY(bool hasMinimumSplashElapsed READ hasMinimumSplashElapsed NOTIFY splashChanged)
    // How long the splash's fade-out takes (automatic or by a click).
    Q_PROPERTY(double splashFadeSeconds READ splashFadeSeconds NOTIFY splashChanged)
    // "connecting", "failed" or "connected".
    Q_PROPERTY(QString gateState READ gateState NOTIFY changed)
    Q_PROPERTY(QString gateMessage READ gateMessage NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

    // ---- Layers ----
    Q_PROPERTY(bool showsDisplayNamePrompt READ showsDisplayNamePrompt NOTIFY changed)
    Q_PROPERTY(bool showsDragPreview READ showsDragPreview NOTIFY changed)
    Q_PROPERTY(qint64 onlinePlayersCount READ onlinePlayersCount NOTIFY changed)
    Q_PROPERTY(QString onlinePlayersLabel READ onlinePlayersLabel NOTIFY changed)

    // ---- Declare-war confirmation ----
    Q_PROPERTY(bool canDeclareWar READ canDeclareWar NOTIFY changed)
    Q_PROPERTY(QString declareWarMessage READ declareWarMessage NOTIFY changed)

public:
    explicit MainScreenPresenter(QObject* parent = nullptr);
    ~MainScreenPresenter() override;

    GameViewModel* viewModel() const { return viewModel_; }
    void setViewModel(GameViewModel* viewModel);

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
    void viewModelChanged();
    void splashChanged();
    void changed();

private:
    void serverBootStateChanged();
    void hideSplash(double fadeSeconds);
    // Runs `check` once after `seconds` on the view model's timers; such checks are never cancelled.
    void after(double seconds, std::function<void()> check);

    QPointer<GameViewModel> viewModel_;
    // The view model's signals come in bursts while a command runs: told once it settles.
    PresenterRefresh settled_{[this] { emit changed(); }, this};
    bool isShowingSplash_ = true;
    bool hasMinimumSplashElapsed_ = false;
    double splashFadeSeconds_ = 0;
    std::vector<std::unique_ptr<Timer>> delayedChecks_;
};

} // namespace tessavo
