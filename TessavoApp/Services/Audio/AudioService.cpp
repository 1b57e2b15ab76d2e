/*
 * Turns a cue into a buffer on a mixer voice, behind volume and cooldown gates. A play call checks
 * the effective volume, then the cooldown, then the final gain; after that it takes the buffer
 * from a cache, synthesising it if needed, makes sure the device runs and starts the next voice.
 * When that fails, playSFX and playTacticalSFX try a system tone, while playReinforce(int) stays
 * silent. All cues share one mixer, one device and one rotation of voices.
 */
#include "Services/Audio/AudioService.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

#include "Platform/Scheduler.h"
#include "Platform/SettingsStore.h"

namespace tessavo {

namespace {

QString key(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

// Volumes are 0 ... 1; a value that is not a number is silence.
double clampedVolume(double volume) {
    // A comparison with NaN is false, so the negated test catches it together with zero and
    // negative values.
    if (!(volume > 0)) return 0;
    return volume > 1 ? 1 : volume;
}

// An empty result becomes null, which the play methods take as a cue without a buffer. The samples
// are const because the cache and a voice can hold the same buffer at once.
SampleBuffer share(std::vector<float> samples) {
    if (samples.empty()) return nullptr;
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

std::unique_ptr<AudioService>& sharedSlot() {
    static std::unique_ptr<AudioService> slot;
    return slot;
}

} // namespace

AudioService::AudioService(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Scheduler> scheduler,
                           std::unique_ptr<AudioDevice> device, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      scheduler_(std::move(scheduler)),
      device_(std::move(device)),
      mixer_(std::make_unique<AudioMixer>()) {
    masterVolume_ = settings_->doubleValue(key(masterVolumeKey), 1.0);
    sfxVolume_ = settings_->doubleValue(key(sfxVolumeKey), 1.0);
    isMuted_ = settings_->boolValue(key(isMutedKey), false);
}

AudioService::~AudioService() {
    // Members are destroyed in reverse order of declaration, so without this line mixer_ would go
    // before device_.
    device_.reset();  // the sink stops pulling before the mixer goes
}

AudioService& AudioService::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_unique<AudioService>(SettingsStore::standard(), Scheduler::system(),
                                              std::make_unique<QtAudioDevice>());
        // The sound device goes before the application object does.
        qAddPostRoutine([] { sharedSlot().reset(); });
    }
    return *slot;
}

void AudioService::install(std::unique_ptr<AudioService> service) { sharedSlot() = std::move(service); }

AudioService* AudioService::create(QQmlEngine*, QJSEngine*) {
    AudioService* service = &shared();
    // The slot keeps ownership, so the QML engine must not delete the service.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void AudioService::setMasterVolume(double volume) {
    masterVolume_ = clampedVolume(volume);
    settings_->setValue(key(masterVolumeKey), masterVolume_);
    emit masterVolumeChanged();
    emit effectiveSFXVolumeChanged();
}

void AudioService::setSfxVolume(double volume) {
    sfxVolume_ = clampedVolume(volume);
    settings_->setValue(key(sfxVolumeKey), sfxVolume_);
    emit sfxVolumeChanged();
    emit effectiveSFXVolumeChanged();
}

void AudioService::setIsMuted(bool muted) {
    isMuted_ = muted;
    settings_->setValue(key(isMutedKey), isMuted_);
    emit isMutedChanged();
    emit effectiveSFXVolumeChanged();
}

// Master 0.5 and effects 0.8 give 0.4; muting gives 0 but leaves both volumes as they are.
double AudioService::effectiveSFXVolume() const { return isMuted_ ? 0.0 : masterVolume_ * sfxVolume_; }

double AudioService::now() const { return scheduler_->monotonicSeconds(); }

void AudioService::playSFX(AudioSFXKind kind) {
    const double volume = effectiveSFXVolume();
    // Tested before the throttle, so a cue that is muted or too quiet does not reach the cooldown.
    if (!(volume > 0.01)) return;
    if (!cooldownThrottle_.shouldPlay(kind, now())) return;
    const float gain = AudioGainCurve::perceptualGain(volume) * AudioGainCurve::trimMultiplier(kind);
    if (!(gain > 0.004f)) return;
    // A missing buffer and a device that will not start both give false; in the second case the
    // fallback finds no running device either.
    if (!playSynthesizedBuffer(synthesizedBuffer(kind), gain)) playSystemSoundFallback(systemSoundName(kind), gain);
}

void AudioService::playReinforce(int stepIndex) {
    const double volume = effectiveSFXVolume();
    if (!(volume > 0.01)) return;
    // Asks under the same kind as the reinforce cue of playSFX, so the throttle sees both as one
    // cue.
    if (!cooldownThrottle_.shouldPlay(AudioSFXKind::reinforce, now())) return;
    const float gain = AudioGainCurve::perceptualGain(volume) * 0.68f;
    if (!(gain > 0.004f)) return;
    // Clamping first also bounds the cache: steps -3 and 12 use the entries 0 and 7.
    const SampleBuffer buffer = pourStepBuffer(std::clamp(stepIndex, 0, 7));
    if (buffer && ensureAudioEngineRunning()) playOnNextVoice(buffer, std::min(gain, 1.0f));
}

void AudioService::playTacticalSFX(TacticalSFXKey key) {
    const double volume = effectiveSFXVolume();
    if (!(volume > 0.01)) return;
    const TacticalCueTuning& tuning = tacticalTuning(key);
    const double at = now();
    const auto last = tacticalLastPlayedAt_.find(key);
    // With a cooldown of 0.5 s, a cue accepted at 10.0 turns away one at 10.3 and lets one at 10.5
    // through. The refused call leaves the stored time alone, so repeated requests do not extend
    // the wait.
    if (last != tacticalLastPlayedAt_.end() && at - last->second < tuning.cooldown) return;
    // Recorded before the gain test and the playback, so a cue that then stays silent still starts
    // its cooldown.
    tacticalLastPlayedAt_[key] = at;
    const float gain = AudioGainCurve::perceptualGain(volume) * tuning.trim;
    if (!(gain > 0.004f)) return;
    if (!playSynthesizedBuffer(synthesizedTacticalBuffer(key), gain)) playSystemSoundFallback(tuning.systemSound, gain);
}

void AudioService::play(GameSoundEffect effect) {
    switch (effect) {
    case GameSoundEffect::tapHex: playTileSelect(); break;
    case GameSoundEffect::reinforce: playReinforce(); break;
    case GameSoundEffect::claimWild: playCapture(); break;
    case GameSoundEffect::victory: playVictory(); break;
    case GameSoundEffect::defeat: playDefeat(); break;
    case GameSoundEffect::turnTick: playTurnTick(); break;
    case GameSoundEffect::construction: playUpgrade(); break;
    case GameSoundEffect::strideStep: playStrideStep(); break;
    case GameSoundEffect::beamFire: playBeamFire(); break;
    case GameSoundEffect::blastBeamFire: playBeamDischarge(true); break;
    case GameSoundEffect::mortarLaunch: playMortarLaunch(); break;
    case GameSoundEffect::mortarImpact: playMortarImpact(); break;
    case GameSoundEffect::raiderWarning: playRaiderIncursionWarning(); break;
    case GameSoundEffect::tradeDelivery: playTradeDeliveryChime(); break;
    case GameSoundEffect::treatyCompletion: playTreatyCompletionBell(); break;
    }
}

// The short circuit matters: start() on a running QtAudioDevice would tear down its sink and build
// a new one.
bool AudioService::ensureAudioEngineRunning() { return device_->isRunning() || device_->start(*mixer_); }

bool AudioService::playSynthesizedBuffer(const SampleBuffer& buffer, float gain) {
    if (!buffer || !ensureAudioEngineRunning()) return false;
    playOnNextVoice(buffer, gain);
    return true;
}

// The voices are used in turn; the newest cue cuts off the oldest once six overlap.
void AudioService::playOnNextVoice(const SampleBuffer& buffer, float gain) {
    // The counter only grows: 5 picks voice 5, and 6 picks voice 0 again.
    const auto voice = static_cast<int>(nextPlayerIndex_ % AudioMixer::voiceCount);
    ++nextPlayerIndex_;
    mixer_->startVoice(voice, buffer, std::clamp(gain, 0.0f, 1.0f));
}

// The named system sounds are short tones of our own. They play only on a device that is already running: the
// cue that fell back has just tried to start it.
void AudioService::playSystemSoundFallback(std::string_view name, float gain) {
    const SampleBuffer buffer = systemSoundBuffer(name);
    if (buffer && device_->isRunning()) playOnNextVoice(buffer, gain);
}

SampleBuffer AudioService::synthesizedBuffer(AudioSFXKind kind) {
    // operator[] inserts a null entry on the first request, and the reference lets the next line
    // fill it. A null result stays null, so synthesis is tried again next time.
    auto& cached = bufferCache_[kind];
    if (!cached) cached = share(synthesizeStandardCue(kind, standardSampleRate));
    return cached;
}

SampleBuffer AudioService::synthesizedTacticalBuffer(TacticalSFXKey key) {
    auto& cached = tacticalBufferCache_[key];
    if (!cached) cached = share(synthesizeTacticalCue(key, standardSampleRate));
    return cached;
}

SampleBuffer AudioService::pourStepBuffer(int step) {
    auto& cached = pourBufferCache_[step];
    if (!cached) cached = share(synthesizePourStep(step, standardSampleRate));
    return cached;
}

SampleBuffer AudioService::systemSoundBuffer(std::string_view name) {
    auto& cached = systemSoundCache_[name];
    if (!cached) cached = share(synthesizeSystemSound(name, standardSampleRate));
    return cached;
}

} // namespace tessavo
