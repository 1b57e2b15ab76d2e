// A presenter's properties are told each by its own signal, and only when they read differently.

#include "ToldPropertiesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Names = std::vector<std::string>;

// One presenter runs through all the steps, so each expectation rests on the state the earlier
// steps left; reordering them changes the results.
TEST(ToldProperties, TellsEachPropertyThatMovedByItsOwnSignal) {
    ToldPropertiesFixture presenter;
    SignalsTold told(presenter);

    struct Step {
        std::string what;
        std::function<void()> before;
        Names told;
    };
    // Two steps lean on comparing values at the moment of telling. The rebuilt list is empty as
    // before, so it reads the same, and the reserve is already 6 when it goes to 5 and back, so
    // nothing is told.
    const std::vector<Step> steps{
        {"the first time", [] {}, {"reserveChanged", "rowsChanged", "lookChanged"}},
        {"nothing moved", [] {}, {}},
        {"a value moved", [&] { presenter.reserve = 4; }, {"reserveChanged"}},
        {"a list built again with the same rows", [&] { presenter.rowValues = {}; }, {}},
        {"a row added", [&] { presenter.rowValues = {7}; }, {"rowsChanged"}},
        {"two values and a list moved", [&] { presenter.reserve = 6; presenter.rowValues = {7, 8}; },
         {"reserveChanged", "rowsChanged"}},
        {"one of two values sharing a signal", [&] { presenter.tint = "cyan"; }, {"lookChanged"}},
        {"both of them: told once", [&] { presenter.label = "HX"; presenter.tint = "white"; }, {"lookChanged"}},
        {"a property the presenter tells itself", [&] { presenter.expanded = true; }, {}},
        {"moved and moved back", [&] { presenter.reserve = 5; presenter.reserve = 6; }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        // The change alone emits nothing; tell() does the comparing. take() then empties the
        // spies, so the next step counts from zero.
        presenter.told.tell();
        EXPECT_EQ(told.take(), step.told);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
