/*
 * Covers the volume-to-gain curve, the per-sound tables and the throttle that keeps a sound from
 * repeating too soon. The throttle reads no clock: callers pass the time in seconds, and an
 * accepted play becomes the starting point for the next check of that same sound. A refused play
 * leaves that point alone, so later expectations depend on the earlier calls.
 */
#include "Models/AudioSFXCooldownThrottle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// Volumes from 1 up give full gain; zero, negative and NaN give silence. Between them the gain is
// volume to the power 1.65, so 0.5 gives about 0.319. The cutoff lies at 0.0001, which is silent,
// while 0.00011 is still faintly audible.
TEST(AudioGainCurveTest, PerceptualGain) {
    struct Case { double volume; float gain; };
    for (const auto& c : {Case{1.0, 1.0f}, Case{1.2, 1.0f}, Case{0.0, 0.0f}, Case{-1.0, 0.0f}, Case{0.0001, 0.0f},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0.0f},
                          Case{0.5, static_cast<float>(std::pow(0.5, 1.65))}})
        EXPECT_EQ(AudioGainCurve::perceptualGain(c.volume), c.gain) << c.volume;
    EXPECT_NEAR(AudioGainCurve::perceptualGain(0.5), 0.31864f, 1e-5);
    EXPECT_NEAR(AudioGainCurve::perceptualGain(0.00011), 2.94e-7f, 0.01e-7);
    EXPECT_GT(AudioGainCurve::perceptualGain(0.00011), 0.0f);
}

TEST(AudioSFXKindTest, TablesByCase) {
    ASSERT_EQ(allCases<AudioSFXKind>().size(), 17u);
    EXPECT_EQ(fromRawValue<AudioSFXKind>("tileSelect"), AudioSFXKind::tileSelect);
    // Raw values are matched with case, so a wrong capital finds nothing.
    EXPECT_EQ(fromRawValue<AudioSFXKind>("TileSelect"), std::nullopt);
    EXPECT_EQ(rawValue(AudioSFXKind::strideNewHexDiscovered), "strideNewHexDiscovered");
    EXPECT_EQ(AudioGainCurve::trimMultiplier(AudioSFXKind::tileSelect), 0.52f);
    EXPECT_EQ(AudioGainCurve::trimMultiplier(AudioSFXKind::mineTrigger), 0.94f);
    EXPECT_EQ(AudioGainCurve::trimMultiplier(AudioSFXKind::strideStep), 0.48f);
    EXPECT_EQ(AudioSFXCooldownThrottle::defaultCooldown(AudioSFXKind::tileSelect), 0.055);
    EXPECT_EQ(AudioSFXCooldownThrottle::defaultCooldown(AudioSFXKind::strideTrailheadStart), 0.35);
    EXPECT_EQ(AudioSFXCooldownThrottle::defaultCooldown(AudioSFXKind::mineTrigger), 0.18);
}

TEST(AudioSFXCooldownThrottleTest, CooldownIsStrict) {
    AudioSFXCooldownThrottle throttle;
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::tileSelect, 10.0));
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::tileSelect, 10.03));
    // 10.055 - 10.0 is slightly less than 0.055 in double precision.
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::tileSelect, 10.055));
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::tileSelect, 10.06));
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::tileSelect, 10.1));  // measured from 10.06, not 10.0

    // 1.0, 1.25 and their difference are exact in binary, so this hits the boundary itself:
    // waiting exactly the cooldown is enough.
    AudioSFXCooldownThrottle exact;
    EXPECT_TRUE(exact.shouldPlay(AudioSFXKind::victory, 1.0));
    EXPECT_TRUE(exact.shouldPlay(AudioSFXKind::victory, 1.25));  // exactly the cooldown later
}

TEST(AudioSFXCooldownThrottleTest, KindsOverridesClockJumpsAndReset) {
    AudioSFXCooldownThrottle throttle;
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::victory, 1.0));
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::defeat, 1.01));

    // A negative override acts as zero. Repeats at the same instant pass, but 4.9 after 5.0 is
    // refused, which a raw -3.0 would have let through.
    for (const double override : {0.0, -3.0}) {
        AudioSFXCooldownThrottle t;
        EXPECT_TRUE(t.shouldPlay(AudioSFXKind::march, 5.0, override));
        EXPECT_TRUE(t.shouldPlay(AudioSFXKind::march, 5.0, override));
        EXPECT_FALSE(t.shouldPlay(AudioSFXKind::march, 4.9, override));
    }
    // The override replaces the default: 1 second has passed and 5 are required.
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::victory, 2.0, 5.0));

    // A clock that went back is refused until it passes the recorded time plus the cooldown.
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::victory, 0.5));
    EXPECT_FALSE(throttle.shouldPlay(AudioSFXKind::victory, 1.2));
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::victory, 1.3));

    // Only 0.01 after the last victory, so it can pass only because the recorded times are gone.
    throttle.reset();
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::victory, 1.31));
    EXPECT_TRUE(throttle.shouldPlay(AudioSFXKind::defeat, 1.31));
}

} // namespace
} // namespace tessavo
