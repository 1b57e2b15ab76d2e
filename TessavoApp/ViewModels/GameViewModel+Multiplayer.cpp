// What the screens ask of the multiplayer half: the connection's retry, the name editor and the choice of backend.

#include "ViewModels/GameViewModel.h"

#include "Backend/SupabaseBackendConfig.h"
#include "ViewModels/MultiplayerSync.h"

namespace tessavo {

void GameViewModel::retryServerConnection() { multiplayerSync_->retryServerConnection(); }

void GameViewModel::openDisplayNameEditor() {
    setCanDismissDisplayNamePrompt(chosenPlayerDisplayName_.has_value());
    setIsShowingDisplayNamePrompt(true);
}

void GameViewModel::connectToCustomSupabase(const QString& url, const QString& anonKey) {
    // Judged by where the game would go: tools unlocked by taps must not send the player to any server.
    const SupabaseBackendConfig target(QUrl(url.trimmed()), anonKey.toStdString(), true, false);
    if (!guardDeveloperServerTool(target)) return;
    multiplayerSync_->connectToCustomSupabase(url.toStdString(), anonKey.toStdString());
}

void GameViewModel::useDefaultProductionServer() { multiplayerSync_->useDefaultProductionServer(); }

} // namespace tessavo
