/*
 * Runs the sign-in through a provider and mirrors its answers into properties that signal their
 * changes. A request installs a handler, each report is posted to the main thread, and there it
 * updates the state, starts the photo load on success and calls the completion. The fields are
 * written only by that posted work, so they need no lock.
 */
#include "Services/GameCenterService.h"

#include "Platform/GameServiceAuthProvider.h"
#include "Platform/MainThread.h"

#include <QPointer>

namespace tessavo {

GameCenterService::GameCenterService(std::shared_ptr<GameServiceAuthProvider> provider, QObject* parent)
    : QObject(parent), provider_(std::move(provider)) {}

GameCenterService::~GameCenterService() = default;

GameCenterService& GameCenterService::shared() {
    static auto* const instance = new GameCenterService(std::make_shared<DesktopGameServiceAuthProvider>());
    return *instance;
}

void GameCenterService::authenticateLocalPlayer(Completion completion) {
    // Until a sign-in has succeeded, a repeated call installs a new handler carrying its own
    // completion.
    if (hasInitiatedAuth_ && isAuthenticated_) {
        if (completion) completion(true, localPlayerID_, playerAlias_);
        return;
    }
    hasInitiatedAuth_ = true;
    // The handler may run on any thread and outlive us: it only hands its answer to the main thread.
    provider_->setAuthenticateHandler([self = QPointer(this), completion](const GameServiceSignInReport& report) {
        // Captures the report by value because the reference may be gone when the posted work
        // runs.
        postToMainThread([self, report, completion] {
            if (self) self->handleReport(report, completion);
        });
    });
}

void GameCenterService::handleReport(const GameServiceSignInReport& report, const Completion& completion) {
    if (report.hasSignInPrompt) {
        provider_->presentSignInPrompt();
        setStatusMessage("Authentication prompt presented");
        return;  // a later report brings the player's answer
    }
    if (report.player.isAuthenticated) {
        setAuthenticated(true);
        // Prefers the game-wide identifier and falls back to the team one when it is empty.
        setLocalPlayerID(report.player.gamePlayerID.empty() ? report.player.teamPlayerID
                                                            : report.player.gamePlayerID);
        setPlayerAlias(report.player.alias);
        setStatusMessage("Authenticated as " + report.player.alias);
        loadAvatar();
        // Comes after the setters because it passes on the stored fields.
        if (completion) completion(true, localPlayerID_, playerAlias_);
        return;
    }
    // Identifier, alias and avatar keep their previous values here; only the flag and the status
    // change.
    setAuthenticated(false);
    setStatusMessage(report.errorDescription ? *report.errorDescription : "Game Center sign-in skipped");
    if (completion) completion(false, std::nullopt, std::nullopt);
}

void GameCenterService::loadAvatar() {
    provider_->loadPhoto([self = QPointer(this)](const QImage& image, const std::optional<std::string>& error) {
        // A failed load leaves the current avatar in place and emits nothing.
        if (image.isNull() || error) return;
        postToMainThread([self, image] {
            // Checked on the main thread, since the service may be destroyed while the photo
            // loads.
            if (!self) return;
            self->avatarImage_ = image;
            emit self->avatarImageChanged();
        });
    });
}

void GameCenterService::setAuthenticated(bool value) {
    // Stopping on an equal value keeps repeated reports from signalling again; the other setters
    // do the same.
    if (value == isAuthenticated_) return;
    isAuthenticated_ = value;
    emit isAuthenticatedChanged();
}

void GameCenterService::setLocalPlayerID(const std::string& value) {
    if (value == localPlayerID_) return;
    localPlayerID_ = value;
    emit localPlayerIDChanged();
}

void GameCenterService::setPlayerAlias(const std::string& value) {
    if (value == playerAlias_) return;
    playerAlias_ = value;
    emit playerAliasChanged();
}

void GameCenterService::setStatusMessage(const std::string& value) {
    if (value == statusMessage_) return;
    statusMessage_ = value;
    emit statusMessageChanged();
}

} // namespace tessavo
