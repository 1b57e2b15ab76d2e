/*
 * Pins the rendered sound buffers at one sample rate, so that a change in the synthesis shows up
 * as a changed length, level or sample. Long buffers are reduced to three figures by one helper
 * and compared with recorded ones, while stage borders and the horn's gap are read frame by frame.
 * The rest covers the limits of the inputs: pour steps outside the scale, empty stage lists and
 * unknown sound names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Services/Audio/SoundSynthesis.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

constexpr double sr = standardSampleRate;

// Three figures stand for a whole buffer: the signed sum reacts to offset and polarity, the energy
// to loudness and length, the peak to a single loud frame.
struct Checksum {
    double sum = 0;
    double energy = 0;
    float peak = 0;
};

Checksum checksum(const std::vector<float>& samples) {
    Checksum c;
    for (float s : samples) {
        c.sum += s;
        c.energy += double(s) * s;
        c.peak = std::max(c.peak, std::abs(s));
    }
    return c;
}

TEST(SoundSynthesis, FrameCountsFollowTheTotalDurationAndDropWhatOverruns) {
    EXPECT_EQ(synthesizeStandardCue(AudioSFXKind::tileSelect, sr).size(), 1852u);
    EXPECT_EQ(synthesizeStandardCue(AudioSFXKind::strideTrailheadStart, sr).size(), 15214u);  // 15214.4999…
    EXPECT_EQ(synthesizeTacticalCue(TacticalSFXKey::raiderIncursionWarning, sr).size(), 23814u);
    // The steps run past both ends of the scale on purpose: the length must not depend on the
    // step, clamped or not.
    for (int step = -2; step < 10; ++step) EXPECT_EQ(synthesizePourStep(step, sr).size(), 4190u) << step;

    // Capture: 8820 frames, though its stages render 3308 + 5513. Each stage starts and ends silent (attack
    // from 0, decay to 0); the second starts at 3308 and loses its last, silent, frame.
    const auto capture = synthesizeStandardCue(AudioSFXKind::capture, sr);
    // Stops the test here on a mismatch, since the reads below go up to index 8819. The first
    // stage fills indices 0 to 3307, so the two silent frames at 3307 and 3308 are its end and the
    // start of the second.
    ASSERT_EQ(capture.size(), 8820u);
    EXPECT_EQ(capture[0], 0.0f);
    EXPECT_NE(capture[3306], 0.0f);
    EXPECT_EQ(capture[3307], 0.0f);
    EXPECT_EQ(capture[3308], 0.0f);
    EXPECT_NE(capture[3309], 0.0f);
    EXPECT_NE(capture[8819], 0.0f);

    // Even without stages the result holds one frame rather than none.
    EXPECT_EQ(synthesizeToneStages({}, sr).size(), 1u);
    EXPECT_EQ(synthesizeToneStages({{440, 0.00001, 0.2, 1}}, sr).size(), 1u);
}

TEST(SoundSynthesis, BuffersAreDeterministicAndMatchTheirChecksums) {
    struct Row {
        const char* name;
        std::vector<float> samples;
        Checksum expected;
    };
    const std::vector<Row> rows{
        {"tileSelect", synthesizeStandardCue(AudioSFXKind::tileSelect, sr), {-0.00308172, 15.8114, 0.26249}},
        {"victory", synthesizeStandardCue(AudioSFXKind::victory, sr), {0.243161, 224.117, 0.382281}},
        {"pour 3", synthesizePourStep(3, sr), {0.0607281, 37.2197, 0.287823}},
        {"blastBeamDischarge", synthesizeTacticalCue(TacticalSFXKey::blastBeamDischarge, sr), {-2.71696, 557.549, 0.722961}},
        {"mortarImpact", synthesizeTacticalCue(TacticalSFXKey::mortarImpact, sr), {4.27359, 378.773, 0.620346}},
        {"treatyCompletionBell", synthesizeTacticalCue(TacticalSFXKey::treatyCompletionBell, sr), {-0.105097, 171.545, 0.47117}},
    };
    for (const auto& row : rows) {
        const Checksum c = checksum(row.samples);
        // The sum may lie near zero, where a relative tolerance alone is far too tight: for
        // tileSelect it would be about 3e-7. The fixed 1e-4 covers that, while the energies are
        // large enough for a relative one.
        EXPECT_NEAR(c.sum, row.expected.sum, 1e-4 + std::abs(row.expected.sum) * 1e-4) << row.name;
        EXPECT_NEAR(c.energy, row.expected.energy, row.expected.energy * 1e-4) << row.name;
        EXPECT_NEAR(c.peak, row.expected.peak, 1e-5) << row.name;
    }
    // Compared exactly, without tolerance: state carried from one rendering to the next would show
    // here.
    EXPECT_EQ(synthesizeTacticalCue(TacticalSFXKey::mortarLaunch, sr),
              synthesizeTacticalCue(TacticalSFXKey::mortarLaunch, sr));
}

TEST(SoundSynthesis, TacticalSamplesNeverExceedTheClamp) {
    for (auto key : allCases<TacticalSFXKey>()) {
        const auto samples = synthesizeTacticalCue(key, sr);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::round(tacticalTuning(key).length * sr)));
        EXPECT_LE(checksum(samples).peak, 0.95f) << rawValue(key);
        // A silent buffer would pass the peak limit too, so some energy is required.
        EXPECT_GT(checksum(samples).energy, 1.0) << rawValue(key);
    }
    // The horn's gap between its two blasts is silent.
    const auto horn = synthesizeTacticalCue(TacticalSFXKey::raiderIncursionWarning, sr);
    // Rounding up at the start and down at the end keeps the loop to frames inside the gap.
    for (std::size_t i = std::size_t(std::ceil(0.2 * sr)); i < std::size_t(0.25 * sr); ++i) EXPECT_EQ(horn[i], 0.0f);
}

TEST(SoundSynthesis, PourStepsRiseOnThePentatonicScaleAndClamp) {
    EXPECT_DOUBLE_EQ(pourStepFrequency(-3), 329.63);
    EXPECT_DOUBLE_EQ(pourStepFrequency(0), 329.63);
    // Step 3 is 7 semitones above the base: 329.63 × 1.4983, about 493.89.
    EXPECT_NEAR(pourStepFrequency(3), 329.63 * std::pow(2.0, 7 / 12.0), 1e-9);
    EXPECT_NEAR(pourStepFrequency(12), 659.26, 1e-9);
    // The top, one octave up, is reached by step 5 at the latest.
    EXPECT_EQ(pourStepFrequency(5), pourStepFrequency(7));
    EXPECT_EQ(synthesizePourStep(-3, sr), synthesizePourStep(0, sr));
    EXPECT_EQ(synthesizePourStep(12, sr), synthesizePourStep(7, sr));
}

TEST(SoundSynthesis, OurOwnNamedSystemSounds) {
    for (const char* name : {"Tink", "Pop", "Hero", "Glass", "Basso"}) {
        const auto samples = synthesizeSystemSound(name, sr);
        EXPECT_GT(samples.size(), 1000u) << name;
        EXPECT_LE(checksum(samples).peak, 1.0f) << name;
    }
    // An unknown name gives an empty buffer, which callers can tell from a sound.
    EXPECT_TRUE(synthesizeSystemSound("Sosumi", sr).empty());
    EXPECT_EQ(systemSoundName(AudioSFXKind::tileSelect), "Tink");
    EXPECT_EQ(systemSoundName(AudioSFXKind::mineTrigger), "Basso");
    EXPECT_EQ(tacticalTuning(TacticalSFXKey::tradeDeliveryChime).systemSound, "Pop");
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
