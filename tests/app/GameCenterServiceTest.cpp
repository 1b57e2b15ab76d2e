/*
 * Drives GameCenterService through a whole sign-in without a real game service. Except in the
 * desktop case, a scripted provider plays the game service: a test calls report() or a stored
 * photo request, and the service queues the outcome for the main thread.
 * QCoreApplication::processEvents() then delivers it, so checks on the outcome follow that call.
 * Completions land in an Answers recorder, while status, alias, identifier and avatar are read
 * from the service itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GameServiceAuthProvider.h"
#include "Services/GameCenterService.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// One completion call, with its arguments and the thread it ran on. The defaulted comparison
// covers all four fields, so comparing with an expected Answer also checks the thread.
struct Answer {
    bool signedIn;
    std::optional<std::string> id;
    std::optional<std::string> alias;
    bool onMainThread;
    bool operator==(const Answer&) const = default;
};

// Records completions in the order they arrive. The callback holds a pointer to this object, so an
// Answers has to stay in place for as long as a completion may still run.
struct Answers {
    GameCenterService::Completion completion() {
        return [this](bool signedIn, const std::optional<std::string>& id, const std::optional<std::string>& alias) {
            // The thread is compared inside the callback, since afterwards nothing would tell
            // where it ran.
            received.push_back({signedIn, id, alias, QThread::currentThread() == qApp->thread()});
        };
    }
    std::vector<Answer> received;
};

GameServicePlayer signedInPlayer(std::string gameID, std::string teamID, std::string alias) {
    return {true, std::move(gameID), std::move(teamID), std::move(alias)};
}

TEST(GameCenterService, TheDesktopSkipsSignInAndTheGameGoesOn) {
    // This provider leads to an answer without an error text, so the status reads as skipped and
    // the alias stays at its default.
    GameCenterService service(std::make_shared<DesktopGameServiceAuthProvider>());
    EXPECT_EQ(service.statusMessage(), "Initializing Game Center...");
    Answers answers;
    service.authenticateLocalPlayer(answers.completion());
    EXPECT_TRUE(answers.received.empty());  // answers arrive as a main-thread task
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.received, (std::vector<Answer>{{false, std::nullopt, std::nullopt, true}}));
    EXPECT_EQ(service.statusMessage(), "Game Center sign-in skipped");
    EXPECT_FALSE(service.isAuthenticated());
    EXPECT_EQ(service.playerAlias(), "Player");
    EXPECT_EQ(service.localPlayerID(), "");
    EXPECT_TRUE(service.avatarImage().isNull());
}

TEST(GameCenterService, APromptIsShownAndOnlyThePlayersAnswerCompletes) {
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    GameCenterService service(provider);
    Answers answers;
    int avatarChanges = 0;
    QObject::connect(&service, &GameCenterService::avatarImageChanged, [&] { ++avatarChanges; });
    service.authenticateLocalPlayer(answers.completion());

    // A report holds the prompt flag, an optional error text and the player. A prompt alone is no
    // answer: it is presented and the completion stays pending.
    provider->report({true, std::nullopt, {}});
    QCoreApplication::processEvents();
    EXPECT_EQ(service.statusMessage(), "Authentication prompt presented");
    EXPECT_EQ(provider->promptsPresented, 1);
    EXPECT_TRUE(answers.received.empty());

    // Signed in with no game-scoped identifier: the team-scoped one stands in.
    provider->report({false, std::nullopt, signedInPlayer("", "T:team-7", "Ada")});
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.received, (std::vector<Answer>{{true, "T:team-7", "Ada", true}}));
    EXPECT_TRUE(service.isAuthenticated());
    EXPECT_EQ(service.statusMessage(), "Authenticated as Ada");
    // An assertion that ends the test here, because the request is indexed below.
    ASSERT_EQ(provider->photoRequests.size(), 1u);

    QImage photo(4, 4, QImage::Format_ARGB32);
    photo.fill(Qt::red);
    provider->photoRequests[0](photo, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(service.avatarImage(), photo);
    EXPECT_EQ(avatarChanges, 1);

    // Once signed in, asking again answers at once without the game service.
    Answers again;
    service.authenticateLocalPlayer(again.completion());
    // No events are processed between the call and this check, so the completion must have run
    // inside authenticateLocalPlayer().
    EXPECT_EQ(again.received, (std::vector<Answer>{{true, "T:team-7", "Ada", true}}));
    EXPECT_EQ(provider->handlerInstallations, 1);

    // A later sign-out keeps the identifier, alias and photo that were published.
    provider->report({false, "The player signed out", {}});
    QCoreApplication::processEvents();
    // The sign-out reaches the first call's completion, since its handler is still the only one
    // installed. One handler can thus complete more than once.
    EXPECT_EQ(answers.received.back(), (Answer{false, std::nullopt, std::nullopt, true}));
    EXPECT_FALSE(service.isAuthenticated());
    EXPECT_EQ(service.statusMessage(), "The player signed out");
    EXPECT_EQ(service.localPlayerID(), "T:team-7");
    EXPECT_EQ(service.playerAlias(), "Ada");
    EXPECT_EQ(service.avatarImage(), photo);
}

TEST(GameCenterService, AFailedPhotoLeavesNoAvatarAndAnswersFromOtherThreadsCompleteOnTheMainThread) {
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    GameCenterService service(provider);
    Answers answers;
    service.authenticateLocalPlayer(answers.completion());
    std::thread gameService([&] { provider->report({false, std::nullopt, signedInPlayer("G:42", "T:1", "Bo")}); });
    // Joining first means that report() has returned and its outcome is queued before the main
    // thread processes events.
    gameService.join();
    QCoreApplication::processEvents();
    // Both identifiers were given, G:42 and T:1, and the game-scoped one wins.
    EXPECT_EQ(answers.received, (std::vector<Answer>{{true, "G:42", "Bo", true}}));

    std::thread photoLoader([&] { provider->photoRequests.at(0)(QImage(), std::string("No photo")); });
    photoLoader.join();
    QCoreApplication::processEvents();
    // The photo's error costs only the picture: the player stays signed in.
    EXPECT_TRUE(service.avatarImage().isNull());
    EXPECT_TRUE(service.isAuthenticated());
}

TEST(GameCenterService, AnErrorBeforeAnySignInKeepsTheDefaultAliasAndASecondCallStartsOver) {
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    GameCenterService service(provider);
    Answers first;
    service.authenticateLocalPlayer(first.completion());
    provider->report({false, "Game Center is unavailable", {}});
    QCoreApplication::processEvents();
    EXPECT_EQ(first.received, (std::vector<Answer>{{false, std::nullopt, std::nullopt, true}}));
    EXPECT_EQ(service.statusMessage(), "Game Center is unavailable");
    EXPECT_EQ(service.playerAlias(), "Player");

    // Not signed in: the second call installs a new handler, which replaces the first one's completion.
    Answers second;
    service.authenticateLocalPlayer(second.completion());
    EXPECT_EQ(provider->handlerInstallations, 2);
    provider->report({false, std::nullopt, {}});
    QCoreApplication::processEvents();
    // Still one answer: the second report went to the new completion alone.
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.received, (std::vector<Answer>{{false, std::nullopt, std::nullopt, true}}));
    EXPECT_EQ(service.statusMessage(), "Game Center sign-in skipped");
}

TEST(GameCenterService, AnAnswerForAServiceThatIsGoneIsDropped) {
    auto provider = std::make_shared<ScriptedGameServiceAuthProvider>();
    Answers answers;
    {
        GameCenterService service(provider);
        service.authenticateLocalPlayer(answers.completion());
        // Queued while the service lives, but not delivered before the block ends and destroys it.
        provider->report({false, std::nullopt, signedInPlayer("G:1", "", "Cy")});
    }
    QCoreApplication::processEvents();
    // The other order: the provider outlives the service, so its handler can still be called after
    // the service is gone.
    provider->report({false, std::nullopt, {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.received.empty());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
