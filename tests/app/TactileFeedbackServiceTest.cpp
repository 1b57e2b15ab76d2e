/*
 * Checks which haptic patterns and which sounds each call of the feedback service produces,
 * without real hardware. The service is given a performer that records patterns and an audio
 * service on a fake device, so a test triggers an entry and then compares the recorded patterns
 * and the buffers held by the mixer's voices. Time moves only when a test advances the manual
 * scheduler, which makes the delayed mortar impact exact. The settings store and the scheduler
 * outlive a rebuild of the service, so make() acts as a restart that finds the stored switches
 * again.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"
#include "Services/Haptics/TactileFeedbackService.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using P = HapticPattern;

class TactileFeedbackServiceTest : public ::testing::Test {
protected:
    // The constructor's body runs after the default initialisers, so settings and scheduler
    // already exist although they are declared further down.
    TactileFeedbackServiceTest() { make(); }

    void make() {
        // The old service was given a reference to the old AudioService, so it has to go before
        // the next line replaces and destroys that one.
        haptics.reset();
        audio = std::make_unique<AudioService>(settings, scheduler, std::make_unique<FakeAudioDevice>());
        auto performer = std::make_unique<RecordingHapticPerformer>();
        // The raw pointer is taken before ownership moves into the service. It is valid until the
        // next make() or haptics.reset(), after which reading it would touch freed memory.
        recorded = performer.get();
        haptics = std::make_unique<TactileFeedbackService>(settings, scheduler, std::move(performer), *audio);
    }

    // The buffers the entry started, identified against the synthesised cues.
    std::vector<SampleBuffer> sounds() const {
        // Voices without a buffer are skipped. The result follows the voice numbers, which need
        // not be the order in which the sounds began.
        std::vector<SampleBuffer> out;
        for (int voice = 0; voice < AudioMixer::voiceCount; ++voice)
            if (auto buffer = audio->mixer().voiceBuffer(voice)) out.push_back(buffer);
        return out;
    }

    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    // Members are destroyed in reverse order, so the service declared below goes before the audio
    // it refers to.
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<TactileFeedbackService> haptics;
    RecordingHapticPerformer* recorded = nullptr;
};

TEST_F(TactileFeedbackServiceTest, EachEntryPerformsItsPatternAndPlaysItsPairedCue) {
    // The expected cues must be synthesised at the rate the service uses, because they are
    // compared sample by sample.
    const double r = standardSampleRate;
    struct Row {
        const char* name;
        std::function<void(TactileFeedbackService&)> call;
        std::vector<P> patterns;
        // An empty value means the entry must stay silent, not that its sound is left unchecked.
        std::optional<std::vector<float>> sound;
    };
    const std::vector<Row> rows{
        {"turnTick", [](auto& h) { h.triggerTurnTick(); }, {P::levelChange},
         synthesizeStandardCue(AudioSFXKind::turnTick, r)},
        {"reinforce", [](auto& h) { h.triggerReinforce(); }, {P::levelChange},
         synthesizeStandardCue(AudioSFXKind::reinforce, r)},
        {"strideStep", [](auto& h) { h.triggerStrideStep(); }, {P::generic},
         synthesizeStandardCue(AudioSFXKind::strideStep, r)},
        {"claimWild", [](auto& h) { h.triggerClaimWild(); }, {P::alignment},
         synthesizeStandardCue(AudioSFXKind::capture, r)},
        {"autoClaimTick", [](auto& h) { h.triggerStrideAutoClaimTick(); }, {P::alignment},
         synthesizeStandardCue(AudioSFXKind::capture, r)},
        {"victory", [](auto& h) { h.triggerCombatVictory(); }, {P::alignment},
         synthesizeStandardCue(AudioSFXKind::victory, r)},
        {"defeat", [](auto& h) { h.triggerCombatDefeat(); }, {P::generic},
         synthesizeStandardCue(AudioSFXKind::defeat, r)},
        {"construction", [](auto& h) { h.triggerConstruction(); }, {P::alignment},
         synthesizeStandardCue(AudioSFXKind::upgrade, r)},
        {"selection", [](auto& h) { h.triggerSelectionChanged(); }, {P::generic}, std::nullopt},
        {"panelDismiss", [](auto& h) { h.triggerPanelDismiss(); }, {P::generic}, std::nullopt},
        {"treaty", [](auto& h) { h.playTreatyCompletionHaptic(); }, {P::alignment}, std::nullopt},
        {"beamHaptic blast", [](auto& h) { h.playBeamDischargeHaptic(true); }, {P::alignment}, std::nullopt},
        {"beamHaptic", [](auto& h) { h.playBeamDischargeHaptic(false); }, {P::alignment}, std::nullopt},
        {"beamFire", [](auto& h) { h.triggerBeamFire(false); }, {P::alignment},
         synthesizeTacticalCue(TacticalSFXKey::beamDischarge, r)},
        {"blastBeamFire", [](auto& h) { h.triggerBeamFire(true); }, {P::alignment},
         synthesizeTacticalCue(TacticalSFXKey::blastBeamDischarge, r)},
        {"mortarLaunch", [](auto& h) { h.triggerMortarLaunch(); }, {P::levelChange},
         synthesizeTacticalCue(TacticalSFXKey::mortarLaunch, r)},
    };
    for (const auto& row : rows) {
        // A fresh recorder and mixer for each row keep the patterns and voices of earlier rows out
        // of the comparison.
        make();
        row.call(*haptics);
        EXPECT_EQ(recorded->patterns, row.patterns) << row.name;
        const auto played = sounds();
        if (row.sound) {
            // The size is asserted first because the next line reads element 0. That line compares
            // the samples, not the buffer's identity.
            ASSERT_EQ(played.size(), 1u) << row.name;
            EXPECT_EQ(*played[0], *row.sound) << row.name;
        } else {
            EXPECT_TRUE(played.empty()) << row.name;
        }
    }
}

TEST_F(TactileFeedbackServiceTest, SwitchesGateHapticsAndSounds) {
    haptics->setHapticsEnabled(false);
    haptics->triggerReinforce();  // neither the haptic nor its sound
    haptics->triggerPanelDismiss();
    EXPECT_TRUE(recorded->patterns.empty());
    EXPECT_TRUE(sounds().empty());
    haptics->triggerMortarLaunch();  // its sound depends on the sound switch alone
    haptics->triggerBeamFire(false);
    EXPECT_TRUE(recorded->patterns.empty());
    // One voice each for the mortar and the beam, although no haptic was performed.
    EXPECT_EQ(sounds().size(), 2u);

    make();
    EXPECT_FALSE(haptics->hapticsEnabled());  // the switch was stored
    haptics->setHapticsEnabled(true);
    haptics->setIsSoundEnabled(false);
    haptics->triggerClaimWild();
    haptics->playSound(GameSoundEffect::victory);
    // The haptic still comes with sound switched off, so the two switches work separately in this
    // direction.
    EXPECT_EQ(recorded->patterns, std::vector<P>{P::alignment});
    EXPECT_TRUE(sounds().empty());

    haptics->setIsSoundEnabled(true);
    haptics->playSound(GameSoundEffect::tapHex);  // a sound and no haptic
    // The single pattern is the one left from triggerClaimWild; playSound added none.
    EXPECT_EQ(recorded->patterns.size(), 1u);
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(TactileFeedbackServiceTest, PourTicksTurnToLevelChangeAboveHalfway) {
    // The change falls between 3 and 4. The steps -2 and 12 show that values outside the usual
    // range are accepted and simply fall on their side of it.
    for (int step : {-2, 0, 3, 4, 7, 12}) haptics->triggerReinforcePourTick(step);
    EXPECT_EQ(recorded->patterns, (std::vector<P>{P::alignment, P::alignment, P::alignment, P::levelChange,
                                                  P::levelChange, P::levelChange}));
    EXPECT_TRUE(sounds().empty());
}

TEST_F(TactileFeedbackServiceTest, TheMortarImpactFollows420MillisecondsLaterUnlessHapticsWentOff) {
    haptics->playMortarArcAndImpactHaptic();
    scheduler->advance(0.2);
    haptics->playMortarArcAndImpactHaptic();  // overlaps the first rather than replacing it
    // The clock now stands at 0.419 s. The first impact is due at 0.420 and the second, launched
    // at 0.2, at 0.620, so only the two launches are recorded so far.
    scheduler->advance(0.219);
    EXPECT_EQ(recorded->patterns, (std::vector<P>{P::levelChange, P::levelChange}));
    scheduler->advance(0.001);
    EXPECT_EQ(recorded->patterns, (std::vector<P>{P::levelChange, P::levelChange, P::alignment}));
    scheduler->advance(0.2);
    EXPECT_EQ(recorded->patterns.size(), 4u);

    recorded->patterns.clear();
    haptics->playMortarArcAndImpactHaptic();
    scheduler->advance(0.3);
    haptics->setHapticsEnabled(false);
    // The clock passes the 0.42 s mark with haptics off, so the launch stays the only pattern.
    scheduler->advance(0.2);
    EXPECT_EQ(recorded->patterns, std::vector<P>{P::levelChange});

    // A service that is gone performs no late impact.
    haptics->setHapticsEnabled(true);
    haptics->playMortarArcAndImpactHaptic();
    haptics.reset();
    // The recorder died with the service, so the timer count is what can be checked. The advance
    // after it passes the due time and must not call into the destroyed service.
    EXPECT_EQ(scheduler->activeTimerCount(), 0);
    scheduler->advance(1);
}

TEST_F(TactileFeedbackServiceTest, SwitchesArePersistedOnEverySetAndReadBackWithTrueAsDefault) {
    EXPECT_TRUE(haptics->hapticsEnabled());
    EXPECT_TRUE(haptics->isSoundEnabled());
    EXPECT_FALSE(settings->contains("tessavo.settings.soundEnabled"));  // nothing written at construction

    QSignalSpy published(haptics.get(), &TactileFeedbackService::isSoundEnabledChanged);
    haptics->setIsSoundEnabled(false);
    haptics->setIsSoundEnabled(false);
    // The second set changes nothing and still emits, so listeners hear about each set rather than
    // each change.
    EXPECT_EQ(published.count(), 2);
    // Goes through Qt's property system, so the property's name is covered too.
    haptics->setProperty("isHapticsEnabled", false);
    EXPECT_FALSE(haptics->hapticsEnabled());

    make();
    EXPECT_FALSE(haptics->isSoundEnabled());
    EXPECT_FALSE(haptics->hapticsEnabled());
    settings->setValue("tessavo.settings.hapticsEnabled", "true");  // a text reads with bool semantics
    // A new service is built so that the value comes from the store, where the text has replaced
    // the stored false.
    make();
    EXPECT_TRUE(haptics->hapticsEnabled());
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
