#pragma once

// A table of steps, each with how often every watched signal must fire while it runs.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

namespace tessavo::testing {

struct SignalStep {
    const char* name;
    std::function<void()> run;
    // One count per watched signal, in their order; -1: fires at least once, how often is not the point.
    std::vector<int> told;
};

inline void expectSignalsPerStep(const std::vector<std::unique_ptr<QSignalSpy>>& spies,
                                 const std::vector<SignalStep>& steps) {
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto& spy : spies) spy->clear();
        step.run();
        ASSERT_EQ(step.told.size(), spies.size());
        std::vector<int> told;
        for (std::size_t i = 0; i < spies.size(); ++i) {
            const int count = static_cast<int>(spies[i]->count());
            told.push_back(step.told[i] < 0 && count > 0 ? -1 : count);
        }
        EXPECT_EQ(told, step.told);
    }
}

// Watches each signal of `object`.
template <typename Object, typename... Signal>
std::vector<std::unique_ptr<QSignalSpy>> watch(Object* object, Signal... signal) {
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    (spies.push_back(std::make_unique<QSignalSpy>(object, signal)), ...);
    return spies;
}

} // namespace tessavo::testing
