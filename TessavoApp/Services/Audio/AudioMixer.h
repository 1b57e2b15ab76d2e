#pragma once

#include <QIODevice>
#include <QMutex>

#include <array>
#include <memory>
#include <vector>

namespace tessavo {

using SampleBuffer = std::shared_ptr<const std::vector<float>>;

// The sample formats the mixer can hand to an audio sink.
enum class MixerSampleFormat { float32, int16 };

// Six voices mixed into one mono stream that an audio sink pulls from. Starting a voice replaces what it was
// playing; a voice falls silent at the end of its buffer. Reads always deliver the full amount asked for
// (silence when nothing plays), so the sink never runs dry.
class AudioMixer final : public QIODevice {
    Q_OBJECT
public:
    static constexpr int voiceCount = 6;

    explicit AudioMixer(QObject* parent = nullptr);

    void setSampleFormat(MixerSampleFormat format);
    MixerSampleFormat sampleFormat() const;
    int bytesPerFrame() const;

    // Plays `buffer` on the voice from its start at `volume` (clamped to 0 ... 1), cutting off what it held.
    void startVoice(int voice, SampleBuffer buffer, float volume);
    void stopVoice(int voice);
    bool isVoicePlaying(int voice) const;
    SampleBuffer voiceBuffer(int voice) const;  // none when the voice is silent
    float voiceVolume(int voice) const;

    // Mixes `frames` frames: the sum of the voices, each at its volume, clamped to ±1.
    std::vector<float> mix(std::size_t frames);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Voice {
        SampleBuffer buffer;
        std::size_t position = 0;
        float volume = 0;
    };
    std::vector<float> mixLocked(std::size_t frames);

    mutable QMutex mutex_;
    std::array<Voice, voiceCount> voices_;
    MixerSampleFormat format_ = MixerSampleFormat::float32;
};

} // namespace tessavo
