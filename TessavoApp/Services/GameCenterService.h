#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavo {

class GameServiceAuthProvider;
struct GameServiceSignInReport;

// Signs the local player in to the platform's game service and publishes the outcome. Every published value
// changes, and every completion runs, on the main thread.
class GameCenterService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(QString localPlayerID READ localPlayerIDText NOTIFY localPlayerIDChanged)
    Q_PROPERTY(QString playerAlias READ playerAliasText NOTIFY playerAliasChanged)
    Q_PROPERTY(QString statusMessage READ statusMessageText NOTIFY statusMessageChanged)
    Q_PROPERTY(QImage avatarImage READ avatarImage NOTIFY avatarImageChanged)

public:
    // (signed in, identifier, alias); identifier and alias are absent when not signed in.
    using Completion =
        std::function<void(bool, const std::optional<std::string>&, const std::optional<std::string>&)>;

    explicit GameCenterService(std::shared_ptr<GameServiceAuthProvider> provider, QObject* parent = nullptr);
    ~GameCenterService() override;

    // The process's instance over the desktop provider, created on first use and never released.
    static GameCenterService& shared();

    bool isAuthenticated() const { return isAuthenticated_; }
    const std::string& localPlayerID() const { return localPlayerID_; }
    const std::string& playerAlias() const { return playerAlias_; }
    const std::string& statusMessage() const { return statusMessage_; }
    // Null until a photo has loaded.
    const QImage& avatarImage() const { return avatarImage_; }

    // Starts the sign-in, or, once signed in, answers at once with the published identifier and alias. The
    // completion is called for every final answer of the game service to this call's handler (never for a
    // prompt).
    void authenticateLocalPlayer(Completion completion);

signals:
    void isAuthenticatedChanged();
    void localPlayerIDChanged();
    void playerAliasChanged();
    void statusMessageChanged();
    void avatarImageChanged();

private:
    void handleReport(const GameServiceSignInReport& report, const Completion& completion);
    void loadAvatar();

    QString localPlayerIDText() const { return QString::fromStdString(localPlayerID_); }
    QString playerAliasText() const { return QString::fromStdString(playerAlias_); }
    QString statusMessageText() const { return QString::fromStdString(statusMessage_); }
    void setAuthenticated(bool value);
    void setLocalPlayerID(const std::string& value);
    void setPlayerAlias(const std::string& value);
    void setStatusMessage(const std::string& value);

    bool isAuthenticated_ = false;
    std::string localPlayerID_;
    std::string playerAlias_ = "Player";
    std::string statusMessage_ = "Initializing Game Center...";
    QImage avatarImage_;
    bool hasInitiatedAuth_ = false;
    std::shared_ptr<GameServiceAuthProvider> provider_;
};

} // namespace tessavo
