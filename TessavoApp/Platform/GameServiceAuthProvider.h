#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// The local player as the platform's game service knows it.
struct GameServicePlayer {
    bool isAuthenticated = false;
    std::string gamePlayerID;
    std::string teamPlayerID;
    std::string alias;

    bool operator==(const GameServicePlayer&) const = default;
};

// One answer of the game service's sign-in: a prompt the player must answer, an error, or neither; with the
// local player as it stood when the answer was given.
struct GameServiceSignInReport {
    bool hasSignInPrompt = false;
    std::optional<std::string> errorDescription;
    GameServicePlayer player;
};

// The platform's game service, as far as signing in goes. Answers may come on any thread.
class GameServiceAuthProvider {
public:
    using Handler = std::function<void(const GameServiceSignInReport&)>;
    // Receives a null image or an error when the photo could not be loaded.
    using PhotoCompletion = std::function<void(const QImage&, const std::optional<std::string>& errorDescription)>;

    virtual ~GameServiceAuthProvider() = default;
    // Replaces any earlier handler; the service calls it once the sign-in state is known and again whenever it
    // changes.
    virtual void setAuthenticateHandler(Handler handler) = 0;
    // Shows the sign-in prompt that the last report announced.
    virtual void presentSignInPrompt() = 0;
    virtual void loadPhoto(PhotoCompletion completion) = 0;
};

// Linux desktops have no game service: the player is never signed in, and the game goes on without the
// service's identifier.
class DesktopGameServiceAuthProvider final : public GameServiceAuthProvider {
public:
    void setAuthenticateHandler(Handler handler) override;
    void presentSignInPrompt() override {}
    void loadPhoto(PhotoCompletion completion) override;
};

// Test double: answers only when the test says so.
class ScriptedGameServiceAuthProvider final : public GameServiceAuthProvider {
public:
    void setAuthenticateHandler(Handler handler) override {
        handler_ = std::move(handler);
        ++handlerInstallations;
    }
    void presentSignInPrompt() override { ++promptsPresented; }
    void loadPhoto(PhotoCompletion completion) override { photoRequests.push_back(std::move(completion)); }

    // Calls the installed handler as the service would (on the calling thread).
    void report(const GameServiceSignInReport& report) const {
        if (handler_) handler_(report);
    }

    int handlerInstallations = 0;
    int promptsPresented = 0;
    std::vector<PhotoCompletion> photoRequests;

private:
    Handler handler_;
};

} // namespace tessavo
