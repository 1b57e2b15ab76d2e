#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ViewModels/FirstRunWorld.h"
#include "Views/Onboarding/OnboardingFlowPresenter.h"

#include <memory>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// A world a screen could hand over: renaming it stands for a change of what it answers.
struct FakeWorld : QObject, FirstRunWorld {
    std::vector<QMetaObject::Connection> observeFirstRunWorld(QObject* context, std::function<void()> changed) override {
        return {connect(this, &QObject::objectNameChanged, context, std::move(changed))};
    }
    HexCoordinate placementCandidate() const override { return {}; }
    LocationCoordinate2D placementAnchor() const override { return {}; }
    bool isPlacingBase() const override { return true; }
    bool hasPlacedHomeBase() const override { return false; }
    std::optional<std::string> launchError() const override { return error; }
    void placeBaseOnCandidate() override {}

    std::optional<std::string> error;
};

TEST(PresenterInput, APresenterFollowsOnlyTheObjectItHoldsAndLetsGoOfOneThatIsDestroyed) {
    OnboardingFlowPresenter flow;
    auto first = std::make_unique<FakeWorld>();
    first->error = "Refused";
    flow.setWorld(first.get());
    EXPECT_EQ(flow.worldObject(), first.get());
    EXPECT_EQ(flow.errorText(), "Refused");

    QSignalSpy changes(&flow, &OnboardingFlowPresenter::errorTextChanged);
    first->error = "Refused again";
    first->setObjectName("changed");
    EXPECT_EQ(changes.count(), 1);

    // Handed another world, the presenter no longer hears the first.
    FakeWorld second;
    flow.setWorld(&second);
    changes.clear();
    first->error = "Refused once more";
    first->setObjectName("changed again");
    EXPECT_EQ(changes.count(), 0);
    second.error = "Refused";
    second.setObjectName("changed");
    EXPECT_EQ(changes.count(), 1);

    // The world a screen handed goes away before the presenter: it reads as none, without touching freed memory.
    flow.setWorld(first.get());
    first.reset();
    EXPECT_EQ(flow.worldObject(), nullptr);
    EXPECT_EQ(flow.errorText(), "");
    EXPECT_FALSE(flow.offerToNewPlayer());

    // An object that is no such world is not taken for one.
    QObject plain;
    flow.setWorld(&plain);
    EXPECT_EQ(flow.worldObject(), nullptr);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
