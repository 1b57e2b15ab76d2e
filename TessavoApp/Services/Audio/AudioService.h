#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Foundation/RawEnum.h"
#include "Models/AudioSFXCooldownThrottle.h"
#include "Services/Audio/AudioDevice.h"
#include "Services/Audio/AudioMixer.h"
#include "Services/Audio/SoundSynthesis.h"

class QQmlEngine;
class QJSEngine;

namespace tessavo {

class Scheduler;
class SettingsStore;

// The cues the haptics service plays through the sound service.
enum class GameSoundEffect {
    tapHex,
    reinforce,
    claimWild,
    victory,
    defeat,
    turnTick,
    construction,
    strideStep,
    beamFire,
    blastBeamFire,
    mortarLaunch,
    mortarImpact,
    raiderWarning,
    tradeDelivery,
    treatyCompletion,
};

template <>
struct EnumTraits<GameSoundEffect> {
    static constexpr std::array<std::pair<GameSoundEffect, std::string_view>, 15> cases{{
        {GameSoundEffect::tapHex, "tapHex"},
        {GameSoundEffect::reinforce, "reinforce"},
        {GameSoundEffect::claimWild, "claimWild"},
        {GameSoundEffect::victory, "victory"},
        {GameSoundEffect::defeat, "defeat"},
        {GameSoundEffect::turnTick, "turnTick"},
        {GameSoundEffect::construction, "construction"},
        {GameSoundEffect::strideStep, "strideStep"},
        {GameSoundEffect::beamFire, "beamFire"},
        {GameSoundEffect::blastBeamFire, "blastBeamFire"},
        {GameSoundEffect::mortarLaunch, "mortarLaunch"},
        {GameSoundEffect::mortarImpact, "mortarImpact"},
        {GameSoundEffect::raiderWarning, "raiderWarning"},
        {GameSoundEffect::tradeDelivery, "tradeDelivery"},
        {GameSoundEffect::treatyCompletion, "treatyCompletion"},
    }};
};

// Every sound effect of the game: synthesised once per cue, played on one of six mixer voices in turn, behind
// the persisted volumes and mute switch, a perceptual gain curve with a per-cue trim, and per-cue cooldowns on
// the monotonic clock. Nothing here fails: without a sound device the cues are silent and the next cue tries
// to start the device again.
class AudioService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double masterVolume READ masterVolume WRITE setMasterVolume NOTIFY masterVolumeChanged)
    Q_PROPERTY(double sfxVolume READ sfxVolume WRITE setSfxVolume NOTIFY sfxVolumeChanged)
    Q_PROPERTY(bool isMuted READ isMuted WRITE setIsMuted NOTIFY isMutedChanged)
    Q_PROPERTY(double effectiveSFXVolume READ effectiveSFXVolume NOTIFY effectiveSFXVolumeChanged)

public:
    static constexpr std::string_view masterVolumeKey = "tessavo.audio.masterVolume";
    static constexpr std::string_view sfxVolumeKey = "tessavo.audio.sfxVolume";
    static constexpr std::string_view isMutedKey = "tessavo.audio.isMuted";

    AudioService(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                 std::unique_ptr<AudioDevice> device, QObject* parent = nullptr);
    ~AudioService() override;

    // The process's service (the standard settings, the system clock, the default sound device), made on
    // first use; install() replaces it before that (tests install one over a fake device).
    static AudioService& shared();
    static void install(std::unique_ptr<AudioService> service);
    static AudioService* create(QQmlEngine*, QJSEngine*);

    double masterVolume() const { return masterVolume_; }
    double sfxVolume() const { return sfxVolume_; }
    bool isMuted() const { return isMuted_; }
    // Each set clamps to 0 ... 1 and writes the setting, changed or not.
    void setMasterVolume(double volume);
    void setSfxVolume(double volume);
    void setIsMuted(bool muted);
    double effectiveSFXVolume() const;

    void playSFX(AudioSFXKind kind);
    Q_INVOKABLE void playTileSelect() { playSFX(AudioSFXKind::tileSelect); }
    Q_INVOKABLE void playMarch() { playSFX(AudioSFXKind::march); }
    Q_INVOKABLE void playCapture() { playSFX(AudioSFXKind::capture); }
    Q_INVOKABLE void playReinforce() { playSFX(AudioSFXKind::reinforce); }
    Q_INVOKABLE void playUpgrade() { playSFX(AudioSFXKind::upgrade); }
    Q_INVOKABLE void playVictory() { playSFX(AudioSFXKind::victory); }
    Q_INVOKABLE void playDefeat() { playSFX(AudioSFXKind::defeat); }
    Q_INVOKABLE void playTurnTick() { playSFX(AudioSFXKind::turnTick); }
    Q_INVOKABLE void playStrideStep() { playSFX(AudioSFXKind::strideStep); }
    Q_INVOKABLE void playStrideTrailheadStart() { playSFX(AudioSFXKind::strideTrailheadStart); }
    Q_INVOKABLE void playStrideNewHexDiscovered() { playSFX(AudioSFXKind::strideNewHexDiscovered); }
    Q_INVOKABLE void playStrideAutoClaim() { playSFX(AudioSFXKind::strideAutoClaim); }
    Q_INVOKABLE void playBookmarkSaved() { playSFX(AudioSFXKind::bookmarkSaved); }
    // One step of a hold-to-pour reinforcement; steps outside 0 ... 7 are clamped.
    Q_INVOKABLE void playReinforce(int stepIndex);

    void playTacticalSFX(TacticalSFXKey key);
    Q_INVOKABLE void playBeamFire() { playTacticalSFX(TacticalSFXKey::beamDischarge); }
    Q_INVOKABLE void playBeamDischarge(bool isBlast) {
        playTacticalSFX(isBlast ? TacticalSFXKey::blastBeamDischarge : TacticalSFXKey::beamDischarge);
    }
    Q_INVOKABLE void playMortarLaunch() { playTacticalSFX(TacticalSFXKey::mortarLaunch); }
    Q_INVOKABLE void playMortarImpact() { playTacticalSFX(TacticalSFXKey::mortarImpact); }
    Q_INVOKABLE void playRaiderIncursionWarning() { playTacticalSFX(TacticalSFXKey::raiderIncursionWarning); }
    Q_INVOKABLE void playTradeDeliveryChime() { playTacticalSFX(TacticalSFXKey::tradeDeliveryChime); }
    Q_INVOKABLE void playTreatyCompletionBell() { playTacticalSFX(TacticalSFXKey::treatyCompletionBell); }

    // The entry a haptics cue stands for.
    void play(GameSoundEffect effect);

    // Playback state, for tests and diagnostics.
    AudioMixer& mixer() { return *mixer_; }
    std::uint64_t nextPlayerIndex() const { return nextPlayerIndex_; }

signals:
    void masterVolumeChanged();
    void sfxVolumeChanged();
    void isMutedChanged();
    void effectiveSFXVolumeChanged();

private:
    bool ensureAudioEngineRunning();
    bool playSynthesizedBuffer(const SampleBuffer& buffer, float gain);
    void playOnNextVoice(const SampleBuffer& buffer, float gain);
    void playSystemSoundFallback(std::string_view name, float gain);
    SampleBuffer synthesizedBuffer(AudioSFXKind kind);
    SampleBuffer synthesizedTacticalBuffer(TacticalSFXKey key);
    SampleBuffer pourStepBuffer(int step);
    SampleBuffer systemSoundBuffer(std::string_view name);
    double now() const;

    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;

    double masterVolume_ = 1.0;
    double sfxVolume_ = 1.0;
    bool isMuted_ = false;

    AudioSFXCooldownThrottle cooldownThrottle_;
    std::unordered_map<TacticalSFXKey, double> tacticalLastPlayedAt_;
    std::uint64_t nextPlayerIndex_ = 0;
    std::unordered_map<AudioSFXKind, SampleBuffer> bufferCache_;
    std::unordered_map<int, SampleBuffer> pourBufferCache_;
    std::unordered_map<TacticalSFXKey, SampleBuffer> tacticalBufferCache_;
    std::unordered_map<std::string_view, SampleBuffer> systemSoundCache_;
};

} // namespace tessavo
