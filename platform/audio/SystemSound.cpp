/*
 * Plays a sound file once through the shared mixer without blocking the caller. The file is
 * decoded whole, or replaced by a generated tone, then copied into a mixer buffer and started. The
 * buffer is kept in a locked list so it outlives the call while it plays; each new sound first
 * prunes finished buffers, and StopSystemSounds empties the list.
 */
#include "platform/audio/SystemSound.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SampleLibrary.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace Vorn::Platform {

namespace {

// The default tone: 60 ms of 880 Hz, fading out.
DecodedSound DefaultTone() {
    constexpr int kRate = 22050;
    // 22050 * 60 / 1000 = 1323 frames; one mono 16-bit channel makes the PCM 2646 bytes.
    constexpr int kFrames = kRate * 60 / 1000;
    DecodedSound tone;
    tone.rate = kRate;
    tone.channels = 1;
    tone.bits = 16;
    tone.pcm.resize(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        // Falls linearly from 1.0 at frame 0 to 1/1323 at the last frame.
        const double fade = 1.0 - static_cast<double>(i) / kFrames;
        const auto value = static_cast<int16_t>(8000.0 * fade * std::sin(2.0 * M_PI * 880.0 * i / kRate));
        std::memcpy(tone.pcm.data() + 2 * i, &value, sizeof value);
    }
    return tone;
}

// Sounds still playing stay here until a later call finds them finished.
std::mutex gPlayingLock;
std::vector<std::unique_ptr<SoundBuffer>> gPlaying;

void DropFinished() {
    std::erase_if(gPlaying, [](const std::unique_ptr<SoundBuffer>& buffer) {
        uint32_t status = 0;
        // A buffer whose status cannot be read is treated as finished and dropped too.
        return AudioFailed(buffer->GetStatus(&status)) || (status & kStatusPlaying) == 0;
    });
}

}  // namespace

bool PlaySystemSoundAsync(const std::string& fileName) {
    DecodedSound sound;
    if (!DecodeSoundFile(fileName, sound)) {
        sound = DefaultTone();
    }
    std::shared_ptr<AudioMixer> mixer = AcquireSharedMixer();
    // A file that decodes to no samples fails here rather than falling back to the tone.
    if (!mixer || sound.pcm.empty()) {
        return false;
    }
    PcmFormat format;
    format.rate = static_cast<uint32_t>(sound.rate);
    format.bits = static_cast<uint16_t>(sound.bits);
    format.channels = static_cast<uint16_t>(sound.channels);
    std::unique_ptr<SoundBuffer> buffer;
    if (AudioFailed(mixer->CreateBuffer(format, static_cast<uint32_t>(sound.pcm.size()), &buffer))) {
        return false;
    }
    void* data = nullptr;
    uint32_t size = 0;
    if (AudioFailed(buffer->Lock(&data, &size))) {
        return false;
    }
    // Copies no more than the smaller of the locked size and the decoded size.
    std::memcpy(data, sound.pcm.data(), std::min<size_t>(size, sound.pcm.size()));
    buffer->Unlock();
    if (AudioFailed(buffer->Play(false))) {
        return false;
    }
    std::lock_guard guard(gPlayingLock);
    DropFinished();
    gPlaying.push_back(std::move(buffer));
    return true;
}

void StopSystemSounds() {
    std::lock_guard guard(gPlayingLock);
    gPlaying.clear();
}

}  // namespace Vorn::Platform
