/*
 * Connects the mixer to the default sound output, which then pulls samples from it. QtAudioDevice
 * settles on a sample format, tells the mixer, opens it and only then starts the sink; a failed
 * start leaves no sink behind, so a later one begins afresh. FakeAudioDevice does the same mixer
 * setup without any sound output.
 */
#include "Services/Audio/AudioDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "Services/Audio/SoundSynthesis.h"

namespace tessavo {

namespace {

QAudioFormat monoFormat(QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(standardSampleRate));
    format.setChannelCount(1);
    format.setChannelConfig(QAudioFormat::ChannelConfigMono);
    format.setSampleFormat(sampleFormat);
    return format;
}

} // namespace

QtAudioDevice::QtAudioDevice() = default;
QtAudioDevice::~QtAudioDevice() {
    if (sink_) sink_->stop();
}

bool QtAudioDevice::start(AudioMixer& mixer) {
    // A restart drops the old sink first, so it no longer reads from the mixer while the format
    // changes.
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;

    QAudioFormat format = monoFormat(QAudioFormat::Float);
    MixerSampleFormat mixerFormat = MixerSampleFormat::float32;
    if (!device.isFormatSupported(format)) {
        format = monoFormat(QAudioFormat::Int16);
        mixerFormat = MixerSampleFormat::int16;
        if (!device.isFormatSupported(format)) return false;
    }
    // Must come before the sink starts, since the mixer writes its bytes in this format from the
    // first read.
    mixer.setSampleFormat(mixerFormat);
    if (!mixer.isOpen()) mixer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    sink_ = std::make_unique<QAudioSink>(device, format);
    // The sink's own buffer size: a smaller one starves the PulseAudio pull and stalls the cues.
    sink_->start(&mixer);
    if (!isRunning()) {
        sink_->stop();
        sink_.reset();
        return false;
    }
    return true;
}

bool QtAudioDevice::isRunning() const {
    if (!sink_ || sink_->error() != QAudio::NoError) return false;
    const QAudio::State state = sink_->state();
    // Idle counts as running: the sink is open and merely has no data to play.
    return state == QAudio::ActiveState || state == QAudio::IdleState;
}

} // namespace tessavo

namespace tessavo {

bool FakeAudioDevice::start(AudioMixer& mixer) {
    ++startAttempts_;
    // Availability is sampled here only: a later setAvailable(false) does not stop a running
    // device, lose() does.
    running_ = available_;
    if (running_) {
        mixer.setSampleFormat(acceptsFloat_ ? MixerSampleFormat::float32 : MixerSampleFormat::int16);
        if (!mixer.isOpen()) mixer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    return running_;
}

} // namespace tessavo
