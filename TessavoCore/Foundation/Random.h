#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessavo {

// Every random draw of the system (combat rolls, noise, identifiers) goes through one of these, so tests and
// seeded worlds can pin them.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t nextUInt64() = 0;

    // Uniform integer in [lowerBound, upperBound] (both included); unbiased.
    std::int64_t nextInt(std::int64_t lowerBound, std::int64_t upperBound);
    // Uniform integer in [0, bound); bound must be positive.
    std::uint64_t nextBelow(std::uint64_t bound);
    // Uniform real in [lowerBound, upperBound).
    double nextDouble(double lowerBound, double upperBound);
    // Uniform real in [0, 1).
    double nextUnit();
    bool nextBool();

    template <typename T>
    const T* randomElement(const std::vector<T>& items) {
        if (items.empty()) return nullptr;
        return &items[nextBelow(items.size())];
    }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(nextBelow(i));
            std::swap(items[i - 1], items[j]);
        }
    }
};

// Operating-system randomness (getrandom); for identifiers and anything not meant to be reproducible.
class SystemRandomSource final : public RandomSource {
public:
    std::uint64_t nextUInt64() override;
    static SystemRandomSource& shared();
};

// Deterministic generator (xoshiro256**, seeded through SplitMix64): a seeded world plays the same every time.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed);
    std::uint64_t nextUInt64() override;

private:
    std::uint64_t state_[4];
};

// Replays a fixed list of raw values, then repeats the last one; for tests.
class ScriptedRandomSource final : public RandomSource {
public:
    explicit ScriptedRandomSource(std::vector<std::uint64_t> values) : values_(std::move(values)) {
        if (values_.empty()) throw std::invalid_argument("ScriptedRandomSource needs at least one value");
    }
    std::uint64_t nextUInt64() override {
        const auto v = values_[std::min(index_, values_.size() - 1)];
        ++index_;
        return v;
    }

private:
    std::vector<std::uint64_t> values_;
    std::size_t index_ = 0;
};

} // namespace tessavo
