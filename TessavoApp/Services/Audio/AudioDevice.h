#pragma once

#include <memory>

#include "Services/Audio/AudioMixer.h"

class QAudioSink;

namespace tessavo {

// The machine's sound output, pulling from the mixer. Tests use a fake; a machine without a device simply
// never starts, and the cues stay silent.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts (or restarts) playback of `mixer` at 44.1 kHz mono, setting the mixer's sample format to one the
    // device takes (float, else 16-bit). False when there is no device or it did not start.
    virtual bool start(AudioMixer& mixer) = 0;
    virtual bool isRunning() const = 0;
};

// The default output device through one QAudioSink.
class QtAudioDevice final : public AudioDevice {
public:
    QtAudioDevice();
    ~QtAudioDevice() override;
    bool start(AudioMixer& mixer) override;
    bool isRunning() const override;

private:
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace tessavo

namespace tessavo {

// A device for tests and silent sessions: never touches the machine's sound. It "starts" while available and
// counts the attempts; a test can make it refuse float, or lose it as a sound server would.
class FakeAudioDevice final : public AudioDevice {
public:
    explicit FakeAudioDevice(bool available = true) : available_(available) {}
    bool start(AudioMixer& mixer) override;
    bool isRunning() const override { return running_; }

    void setAvailable(bool available) { available_ = available; }
    void setAcceptsFloat(bool accepts) { acceptsFloat_ = accepts; }
    void lose() { running_ = false; }
    int startAttempts() const { return startAttempts_; }

private:
    bool available_;
    bool acceptsFloat_ = true;
    bool running_ = false;
    int startAttempts_ = 0;
};

} // namespace tessavo
