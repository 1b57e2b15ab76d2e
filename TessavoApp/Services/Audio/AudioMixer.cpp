/*
 * Adds up the active voices into mono samples and serves them as bytes to the sink through
 * readData. Each voice keeps its own position in a shared buffer; mixing advances it and clears
 * the voice at the end. Voices may be started and stopped while a sink reads on another thread, so
 * mutex_ guards the voices and the format.
 */
#include "Services/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessavo {

namespace {

bool validVoice(int voice) { return voice >= 0 && voice < AudioMixer::voiceCount; }

} // namespace

AudioMixer::AudioMixer(QObject* parent) : QIODevice(parent) {}

void AudioMixer::setSampleFormat(MixerSampleFormat format) {
    QMutexLocker lock(&mutex_);
    format_ = format;
}

MixerSampleFormat AudioMixer::sampleFormat() const {
    QMutexLocker lock(&mutex_);
    return format_;
}

int AudioMixer::bytesPerFrame() const {
    return sampleFormat() == MixerSampleFormat::float32 ? int(sizeof(float)) : int(sizeof(qint16));
}

void AudioMixer::startVoice(int voice, SampleBuffer buffer, float volume) {
    if (!validVoice(voice)) return;
    QMutexLocker lock(&mutex_);
    // std::clamp would let a NaN through, and it would then spoil the sums this voice is added to.
    const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    voices_[static_cast<std::size_t>(voice)] = Voice{std::move(buffer), 0, clamped};
}

void AudioMixer::stopVoice(int voice) {
    if (!validVoice(voice)) return;
    QMutexLocker lock(&mutex_);
    voices_[static_cast<std::size_t>(voice)] = Voice{};
}

bool AudioMixer::isVoicePlaying(int voice) const { return voiceBuffer(voice) != nullptr; }

SampleBuffer AudioMixer::voiceBuffer(int voice) const {
    if (!validVoice(voice)) return nullptr;
    QMutexLocker lock(&mutex_);
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    return v.buffer && v.position < v.buffer->size() ? v.buffer : nullptr;
}

float AudioMixer::voiceVolume(int voice) const {
    if (!validVoice(voice)) return 0;
    QMutexLocker lock(&mutex_);
    return voices_[static_cast<std::size_t>(voice)].volume;
}

std::vector<float> AudioMixer::mix(std::size_t frames) {
    QMutexLocker lock(&mutex_);
    return mixLocked(frames);
}

// Call with mutex_ held. A QMutex is not recursive, so locking it again here would deadlock.
std::vector<float> AudioMixer::mixLocked(std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.buffer) continue;
        const std::vector<float>& samples = *voice.buffer;
        // The inner min keeps the unsigned subtraction from wrapping. With 1000 samples, position
        // 800 and 512 frames asked for, n is 200 and this voice adds nothing to the other 312.
        const std::size_t n = std::min(frames, samples.size() - std::min(voice.position, samples.size()));
        for (std::size_t i = 0; i < n; ++i) out[i] += samples[voice.position + i] * voice.volume;
        voice.position += n;
        if (voice.position >= samples.size()) voice = Voice{};
    }
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    return out;
}

qint64 AudioMixer::bytesAvailable() const {
    // A sink may ask how much is ready before it reads; a huge figure keeps it pulling through
    // silence.
    return std::numeric_limits<qint32>::max() + QIODevice::bytesAvailable();
}

qint64 AudioMixer::readData(char* data, qint64 maxSize) {
    QMutexLocker lock(&mutex_);
    const qint64 frameBytes = format_ == MixerSampleFormat::float32 ? qint64(sizeof(float)) : qint64(sizeof(qint16));
    // Whole frames only: 7 bytes at 16 bits make 3 frames, and 6 is returned.
    const auto frames = static_cast<std::size_t>(std::max<qint64>(maxSize / frameBytes, 0));
    const std::vector<float> mixed = mixLocked(frames);
    if (format_ == MixerSampleFormat::float32) {
        std::memcpy(data, mixed.data(), frames * sizeof(float));
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            // The mix lies within ±1, so the product stays within ±32767 and fits the type.
            const auto value = static_cast<qint16>(std::lround(mixed[i] * 32767.0f));
            std::memcpy(data + i * sizeof(qint16), &value, sizeof(qint16));
        }
    }
    return static_cast<qint64>(frames) * frameBytes;
}

} // namespace tessavo
