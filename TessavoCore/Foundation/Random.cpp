/*
 * Turns raw 64-bit words into bounded integers, reals and booleans, and supplies two sources of
 * those words. The derived draws all end in nextUInt64, which each source overrides: nextInt goes
 * through nextBelow, and nextDouble scales nextUnit. SystemRandomSource asks the kernel for every
 * word, while SeededRandomSource advances a four-word state, so with a seed the order and number
 * of draws decide all later results.
 */
#include "Foundation/Random.h"

#include "Foundation/Numbers.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace tessavo {

std::uint64_t RandomSource::nextBelow(std::uint64_t bound) {
    if (bound == 0) throw std::invalid_argument("random bound must be positive");
    // Lemire's multiply-and-reject keeps the draw unbiased.
    unsigned __int128 m = static_cast<unsigned __int128>(nextUInt64()) * bound;
    auto low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        // This is 2^64 mod bound, the count of surplus low halves that would favour some results.
        // For bound 10 it is 6, so a low half of 0 to 5 is drawn again.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(nextUInt64()) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

std::int64_t RandomSource::nextInt(std::int64_t lowerBound, std::int64_t upperBound) {
    if (upperBound < lowerBound) throw std::invalid_argument("random range is empty");
    const auto span = static_cast<std::uint64_t>(upperBound) - static_cast<std::uint64_t>(lowerBound);
    // Over the full 64-bit range span + 1 would wrap to 0 and nextBelow would throw, so the raw
    // word is the result.
    if (span == UINT64_MAX) return static_cast<std::int64_t>(nextUInt64());
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lowerBound) + nextBelow(span + 1));
}

double RandomSource::nextUnit() { return static_cast<double>(nextUInt64() >> 11) * 0x1.0p-53; }

double RandomSource::nextDouble(double lowerBound, double upperBound) {
    // Negated so that a NaN bound is refused too.
    if (!(upperBound >= lowerBound)) throw std::invalid_argument("random range is empty");
    const double value = lowerBound + (upperBound - lowerBound) * nextUnit();
    // Rounding can lift the value to upperBound; returning lowerBound then keeps the range
    // half-open, and it also answers equal bounds.
    return value < upperBound ? value : lowerBound;
}

bool RandomSource::nextBool() { return (nextUInt64() >> 63) != 0; }

std::uint64_t SystemRandomSource::nextUInt64() {
    std::uint64_t value = 0;
    auto* out = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const auto n = getrandom(out + filled, sizeof value - filled, 0);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so the same request is
            // repeated.
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(n);
    }
    return value;
}

SystemRandomSource& SystemRandomSource::shared() {
    static SystemRandomSource source;
    return source;
}

SeededRandomSource::SeededRandomSource(std::uint64_t seed) {
    for (auto& word : state_) {
        seed += 0x9e3779b97f4a7c15ull;
        word = hashing::splitMix64Finalize(seed);
    }
}

std::uint64_t SeededRandomSource::nextUInt64() {
    auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

} // namespace tessavo
