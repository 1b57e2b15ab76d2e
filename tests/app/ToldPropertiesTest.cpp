// A presenter's change is told only when something it notifies reads differently, or it was told otherwise since.

#include "ToldPropertiesFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(ToldProperties, TellsOnlyWhatMovedSinceItLastTold) {
    ToldPropertiesFixture presenter;
    QSignalSpy changed(&presenter, &ToldPropertiesFixture::changed);

    struct Step {
        std::string what;
        std::function<void()> before;
        int told;
    };
    const std::vector<Step> steps{
        {"the first time", [] {}, 1},
        {"nothing moved", [] {}, 0},
        {"a value moved", [&] { presenter.reserve = 4; }, 1},
        {"a list built again with the same rows", [&] { presenter.rowValues = {}; }, 0},
        {"a row added", [&] { presenter.rowValues = {7}; }, 1},
        {"a property told by another signal", [&] { presenter.expanded = true; }, 0},
        {"moved and moved back", [&] { presenter.reserve = 5; presenter.reserve = 4; }, 0},
        // The screens read the values when the presenter told them itself: the next time is told whatever it reads.
        {"told otherwise in between", [&] { emit presenter.changed(); }, 1},
        {"and then nothing", [] {}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        changed.clear();
        presenter.told.tell();
        EXPECT_EQ(changed.count(), step.told);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
