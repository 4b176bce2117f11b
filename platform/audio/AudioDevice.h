// The audio output device behind a mixer (the `sdl` backend).
#pragma once

#include "platform/audio/AudioMixer.h"

#include <memory>

namespace Vorn::Platform {

class AudioDevice {
public:
    // Opens the default output at 44100 Hz 16-bit stereo and starts pulling frames from `mixer`,
    // which must outlive the device. Null on failure, with the reason in *result.
    static std::unique_ptr<AudioDevice> Open(AudioMixer* mixer, AudioResult* result);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    explicit AudioDevice(uint32_t id) : id_(id) {}
    uint32_t id_;
};

}  // namespace Vorn::Platform
