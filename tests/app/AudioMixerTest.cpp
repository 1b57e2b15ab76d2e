/*
 * Plays short buffers on numbered voices and reads the sum back, first as floats through mix() and
 * then as bytes through the QIODevice side that an audio sink pulls from. Each read moves the
 * voices forward, so the expected values depend on the order of calls. Past the end of its buffer
 * a voice stops and adds silence.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Services/Audio/AudioMixer.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

SampleBuffer buffer(std::vector<float> samples) { return std::make_shared<const std::vector<float>>(std::move(samples)); }

TEST(AudioMixer, SumsItsVoicesAtTheirVolumesClampedToFullScale) {
    AudioMixer mixer;
    mixer.startVoice(0, buffer({0.5f, 0.5f, 0.5f}), 1.0f);
    mixer.startVoice(3, buffer({0.4f, -0.4f}), 0.5f);
    mixer.startVoice(5, buffer({0.9f}), 2.0f);  // a volume above 1 plays at 1
    EXPECT_EQ(mixer.voiceVolume(5), 1.0f);
    // Frame 0 is 0.5 + 0.4 * 0.5 + 0.9 = 1.6, clamped to 1; frame 1 is 0.5 - 0.2 = 0.3; frame 2
    // has one voice left and frame 3 none.
    EXPECT_EQ(mixer.mix(4), (std::vector<float>{1.0f, 0.3f, 0.5f, 0.0f}));
    for (int voice = 0; voice < AudioMixer::voiceCount; ++voice) EXPECT_FALSE(mixer.isVoicePlaying(voice));
}

TEST(AudioMixer, AVoiceContinuesAcrossReadsUntilReplacedOrFinished) {
    AudioMixer mixer;
    mixer.startVoice(1, buffer({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f);
    EXPECT_EQ(mixer.mix(2), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(mixer.isVoicePlaying(1));
    mixer.startVoice(1, buffer({-0.5f}), 1.0f);  // a new cue on the voice cuts the old one off
    EXPECT_EQ(mixer.mix(3), (std::vector<float>{-0.5f, 0.0f, 0.0f}));
    mixer.startVoice(2, buffer({0.7f}), 1.0f);
    mixer.stopVoice(2);
    EXPECT_EQ(mixer.mix(1), (std::vector<float>{0.0f}));
    mixer.startVoice(7, buffer({0.7f}), 1.0f);  // no such voice: ignored
    EXPECT_EQ(mixer.mix(1), (std::vector<float>{0.0f}));
}

TEST(AudioMixer, TheSinkReadsFloatOr16BitAndNeverRunsDry) {
    AudioMixer mixer;
    // Unbuffered keeps QIODevice from reading ahead; otherwise silence fetched earlier could come
    // out before a newly started voice.
    ASSERT_TRUE(mixer.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_TRUE(mixer.isSequential());
    EXPECT_GT(mixer.bytesAvailable(), 0);

    mixer.startVoice(0, buffer({0.5f, -1.5f}), 1.0f);
    QByteArray bytes = mixer.read(3 * sizeof(float));
    ASSERT_EQ(bytes.size(), qsizetype(3 * sizeof(float)));
    float floats[3];
    std::memcpy(floats, bytes.constData(), sizeof floats);
    EXPECT_EQ(floats[0], 0.5f);
    EXPECT_EQ(floats[1], -1.0f);
    EXPECT_EQ(floats[2], 0.0f);

    mixer.setSampleFormat(MixerSampleFormat::int16);
    EXPECT_EQ(mixer.bytesPerFrame(), 2);
    mixer.startVoice(0, buffer({0.5f, -1.0f, 1.0f}), 1.0f);
    // At 2 bytes a frame, 7 bytes hold three whole frames, so 6 are returned.
    bytes = mixer.read(7);  // a partial frame is left for the next read
    ASSERT_EQ(bytes.size(), 6);
    qint16 ints[3];
    std::memcpy(ints, bytes.constData(), sizeof ints);
    // The scale is 32767: 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767, so both signs
    // reach the same size.
    EXPECT_EQ(ints[0], 16384);
    EXPECT_EQ(ints[1], -32767);
    EXPECT_EQ(ints[2], 32767);
    EXPECT_EQ(mixer.read(400).size(), 400);  // silence, still delivered
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
