/*
 * Drives the sound service from a cue call down to the samples its mixer holds. A cue has to pass
 * the mute and volume check, its cooldown and the start of the device before its buffer lands on
 * the next of six voices. Time moves just when a test advances the manual scheduler, so cooldowns
 * are exact. The tests judge a cue by comparing the voice's buffer with a freshly synthesised one,
 * or by how far nextPlayerIndex() has moved.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/Audio/AudioService.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

// A sound service over an in-memory store, a hand-driven clock and a fake device whose mixer the tests read.
class AudioServiceTest : public ::testing::Test {
protected:
    AudioServiceTest() { make(); }

    // Builds a new service and fake device over the same store and scheduler, much like a restart
    // of the program: settings carry over, while voices and cooldowns begin afresh. Tests also
    // call it midway for that reason.
    void make(bool deviceAvailable = true) {
        auto fake = std::make_unique<FakeAudioDevice>(deviceAvailable);
        // Taken before the move, since the service owns the device from the next line on.
        device = fake.get();
        audio = std::make_unique<AudioService>(settings, scheduler, std::move(fake));
    }

    // Cues started since the last call, as buffers.
    std::vector<SampleBuffer> playing() const {
        // Lists the buffers the voices hold at this moment, in voice order. Nothing is reset, so
        // calling it twice gives the same list.
        std::vector<SampleBuffer> out;
        for (int voice = 0; voice < AudioMixer::voiceCount; ++voice)
            if (auto buffer = audio->mixer().voiceBuffer(voice)) out.push_back(buffer);
        return out;
    }
    // Compares sample by sample and not by pointer, which works because synthesising a cue twice
    // gives the same samples.
    bool isPlaying(const std::vector<float>& samples) const {
        for (const auto& buffer : playing())
            if (*buffer == samples) return true;
        return false;
    }

    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    // Borrowed from the service; make() replaces it together with its owner, so a copy kept across
    // make() would dangle.
    FakeAudioDevice* device = nullptr;
    std::unique_ptr<AudioService> audio;
};

TEST_F(AudioServiceTest, SettingsStartFromTheStoreOrTheirDefaultsAndEverySetIsWrittenClamped) {
    EXPECT_EQ(audio->masterVolume(), 1.0);
    EXPECT_EQ(audio->sfxVolume(), 1.0);
    EXPECT_FALSE(audio->isMuted());

    QSignalSpy master(audio.get(), &AudioService::masterVolumeChanged);
    audio->setMasterVolume(1.5);
    EXPECT_EQ(audio->masterVolume(), 1.0);
    EXPECT_EQ(settings->value("tessavo.audio.masterVolume").toDouble(), 1.0);
    audio->setMasterVolume(1.0);  // unchanged, written and published all the same
    // Both calls end at 1.0, the value already held, and each is still published.
    EXPECT_EQ(master.count(), 2);
    audio->setSfxVolume(-0.2);
    EXPECT_EQ(settings->value("tessavo.audio.sfxVolume").toDouble(), 0.0);
    audio->setSfxVolume(std::nan(""));  // not a number: silence, never a NaN in the settings
    EXPECT_EQ(audio->sfxVolume(), 0.0);
    EXPECT_EQ(settings->value("tessavo.audio.sfxVolume").toDouble(), 0.0);
    audio->setSfxVolume(0.5);
    audio->setMasterVolume(0.5);
    audio->setIsMuted(true);
    EXPECT_EQ(audio->effectiveSFXVolume(), 0.0);
    audio->setIsMuted(false);
    // The effective volume is the product 0.5 * 0.5. Muting forced it to 0 without touching either
    // factor.
    EXPECT_EQ(audio->effectiveSFXVolume(), 0.25);

    settings->setValue("tessavo.audio.masterVolume", 3.0);  // stored values are read as they are
    settings->setValue("tessavo.audio.isMuted", true);
    // Rebuilding makes the service read the store again. The 0.5 set earlier comes back too, which
    // shows that the setter had written it.
    make();
    EXPECT_EQ(audio->masterVolume(), 3.0);
    EXPECT_EQ(audio->sfxVolume(), 0.5);
    EXPECT_TRUE(audio->isMuted());
}

TEST_F(AudioServiceTest, ACuePlaysItsSynthesisedBufferThroughTheMixerAtItsGain) {
    audio->setMasterVolume(0.5);
    audio->playCapture();
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_EQ(*playing()[0], synthesizeStandardCue(AudioSFXKind::capture, standardSampleRate));
    // The first cue of a new service lands on voice 0. Its volume is the perceptual gain of the
    // effective volume, here 0.5 * 1, times the cue's own level of 0.85.
    EXPECT_FLOAT_EQ(audio->mixer().voiceVolume(0), AudioGainCurve::perceptualGain(0.5) * 0.85f);

    // What the sink pulls is that buffer at that gain.
    const auto mixed = audio->mixer().mix(200);
    const auto expected = synthesizeStandardCue(AudioSFXKind::capture, standardSampleRate);
    // One voice is sounding, so the mixed sample is the buffer's sample times the gain, with
    // nothing added from elsewhere.
    EXPECT_FLOAT_EQ(mixed[150], expected[150] * AudioGainCurve::perceptualGain(0.5) * 0.85f);
}

TEST_F(AudioServiceTest, MutedOrQuietPlaysNothingAndRecordsNoCooldown) {
    audio->setIsMuted(true);
    audio->playTileSelect();
    audio->playReinforce(3);
    audio->playTradeDeliveryChime();
    EXPECT_TRUE(playing().empty());
    audio->setIsMuted(false);
    audio->playTileSelect();  // not refused: the muted call recorded no cooldown
    EXPECT_EQ(playing().size(), 1u);

    // At exactly 0.01 nothing plays and nothing is recorded.
    make();
    audio->setSfxVolume(0.01);
    audio->playTileSelect();
    EXPECT_TRUE(playing().empty());
    // The volume check comes before the device, so a cue refused for quietness does not even try
    // to start it.
    EXPECT_EQ(device->startAttempts(), 0);
    audio->setSfxVolume(1.0);
    audio->playTileSelect();
    EXPECT_EQ(playing().size(), 1u);

    // Just above 0.01 the gain is still below 0.004: silent, yet the cooldown is taken.
    make();
    audio->setSfxVolume(0.011);
    audio->playTileSelect();
    EXPECT_TRUE(playing().empty());
    // The clock has not moved since the silent call, so with full volume the cooldown is what
    // still refuses the cue.
    audio->setSfxVolume(1.0);
    audio->playTileSelect();
    EXPECT_TRUE(playing().empty());
    // 0.055 seconds is the tile cue's cooldown; a cue exactly that far from the last one plays.
    scheduler->advance(0.055);
    audio->playTileSelect();
    EXPECT_EQ(playing().size(), 1u);
}

// nextPlayerIndex() goes up by one for each cue put on a voice, so it serves here as a count of
// accepted cues.
TEST_F(AudioServiceTest, CooldownsPerCueOnTheMonotonicClock) {
    audio->playTileSelect();
    scheduler->advance(0.030);
    audio->playTileSelect();
    EXPECT_EQ(audio->nextPlayerIndex(), 1u);
    // Now 0.060 after the first cue and 0.030 after the refused one. The cue plays, so a refusal
    // does not restart the 0.055 cooldown.
    scheduler->advance(0.030);
    audio->playTileSelect();
    EXPECT_EQ(audio->nextPlayerIndex(), 2u);

    // Tactical cues have cooldowns of their own, apart from the standard kinds of the same name.
    audio->playMortarLaunch();
    audio->playMortarLaunch();
    audio->playSFX(AudioSFXKind::mortarLaunch);
    audio->playMortarImpact();
    // Three more than before: the tactical launch, the standard launch and the impact. The second
    // tactical launch was refused.
    EXPECT_EQ(audio->nextPlayerIndex(), 5u);
    EXPECT_TRUE(isPlaying(synthesizeTacticalCue(TacticalSFXKey::mortarLaunch, standardSampleRate)));
    EXPECT_TRUE(isPlaying(synthesizeStandardCue(AudioSFXKind::mortarLaunch, standardSampleRate)));
    scheduler->advance(0.2);
    audio->playMortarLaunch();  // exactly the cooldown apart plays
    EXPECT_EQ(audio->nextPlayerIndex(), 6u);

    // The pour steps share the reinforce cooldown.
    scheduler->advance(1);
    audio->playReinforce();
    audio->playReinforce(2);
    // One more, not two: the plain call took the cooldown, and the pour step right after it was
    // refused.
    EXPECT_EQ(audio->nextPlayerIndex(), 7u);
}

TEST_F(AudioServiceTest, SixVoicesInTurnTheSeventhCueCutsOffTheFirst) {
    audio->playTileSelect();
    // Holding the shared buffer keeps it alive, so a new buffer cannot turn up at the same address
    // and spoil the comparison below.
    const auto first = audio->mixer().voiceBuffer(0);
    // Five different kinds follow the tile cue, so no cooldown interferes and all six voices are
    // filled without moving the clock.
    for (auto kind : {AudioSFXKind::march, AudioSFXKind::capture, AudioSFXKind::upgrade, AudioSFXKind::victory,
                      AudioSFXKind::defeat})
        audio->playSFX(kind);
    EXPECT_EQ(playing().size(), 6u);
    audio->playTurnTick();
    EXPECT_EQ(playing().size(), 6u);
    EXPECT_NE(audio->mixer().voiceBuffer(0), first);
    EXPECT_EQ(*audio->mixer().voiceBuffer(0), synthesizeStandardCue(AudioSFXKind::turnTick, standardSampleRate));
    // The index keeps counting instead of wrapping; the seventh cue had index 6, and 6 modulo 6 is
    // voice 0.
    EXPECT_EQ(audio->nextPlayerIndex(), 7u);
}

TEST_F(AudioServiceTest, PourStepsAreClampedToTheScale) {
    audio->playReinforce(-3);
    EXPECT_TRUE(isPlaying(synthesizePourStep(0, standardSampleRate)));
    // Steps share one cooldown, so without this wait the second step would be refused whatever its
    // number.
    scheduler->advance(1);
    audio->playReinforce(12);
    // Steps run from 0 to 7, so 12 becomes 7 just as -3 became 0 above.
    EXPECT_TRUE(isPlaying(synthesizePourStep(7, standardSampleRate)));
    EXPECT_FLOAT_EQ(audio->mixer().voiceVolume(1), AudioGainCurve::perceptualGain(1.0) * 0.68f);
}

TEST_F(AudioServiceTest, WithoutADeviceCuesAreSilentAndTheNextCueTriesAgain) {
    make(false);
    audio->playTileSelect();
    audio->playBeamFire();
    audio->playReinforce(1);
    EXPECT_TRUE(playing().empty());
    // Each cue makes one attempt of its own. The index stays at 0, because a cue takes no voice
    // until the device runs.
    EXPECT_EQ(device->startAttempts(), 3);
    EXPECT_EQ(audio->nextPlayerIndex(), 0u);

    device->setAvailable(true);
    audio->playVictory();
    EXPECT_EQ(device->startAttempts(), 4);
    EXPECT_TRUE(isPlaying(synthesizeStandardCue(AudioSFXKind::victory, standardSampleRate)));

    // A device lost later is started again by the next cue.
    device->lose();
    audio->playDefeat();
    // The fifth attempt shows that a running device is checked at each cue and not assumed from
    // the earlier success.
    EXPECT_EQ(device->startAttempts(), 5);
    EXPECT_TRUE(isPlaying(synthesizeStandardCue(AudioSFXKind::defeat, standardSampleRate)));
}

TEST_F(AudioServiceTest, ADeviceThatRefusesFloatGets16BitSamples) {
    // The device itself is available and refuses just the float format. The service then switches
    // the mixer to 16 bit, and the cue still plays because the mixer converts as it is read.
    device->setAcceptsFloat(false);
    audio->playTileSelect();
    EXPECT_EQ(audio->mixer().sampleFormat(), MixerSampleFormat::int16);
    EXPECT_EQ(playing().size(), 1u);
}

TEST_F(AudioServiceTest, EveryHapticsCueReachesItsEntry) {
    struct Row {
        GameSoundEffect effect;
        std::vector<float> samples;
    };
    const double r = standardSampleRate;
    // The effect names differ from the cue names, as with tapHex and tileSelect, and some effects
    // lead to standard cues while others lead to tactical ones. The table pins each pairing.
    const std::vector<Row> rows{
        {GameSoundEffect::tapHex, synthesizeStandardCue(AudioSFXKind::tileSelect, r)},
        {GameSoundEffect::claimWild, synthesizeStandardCue(AudioSFXKind::capture, r)},
        {GameSoundEffect::construction, synthesizeStandardCue(AudioSFXKind::upgrade, r)},
        {GameSoundEffect::beamFire, synthesizeTacticalCue(TacticalSFXKey::beamDischarge, r)},
        {GameSoundEffect::blastBeamFire, synthesizeTacticalCue(TacticalSFXKey::blastBeamDischarge, r)},
        {GameSoundEffect::raiderWarning, synthesizeTacticalCue(TacticalSFXKey::raiderIncursionWarning, r)},
        {GameSoundEffect::treatyCompletion, synthesizeTacticalCue(TacticalSFXKey::treatyCompletionBell, r)},
    };
    for (const auto& row : rows) {
        // A new service per row leaves the voices empty, so a match cannot come from an earlier
        // row's buffer.
        make();
        audio->play(row.effect);
        EXPECT_TRUE(isPlaying(row.samples)) << rawValue(row.effect);
    }
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
