#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace Vorn::Platform {

namespace {

void PullFromMixer(void* mixer, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(kMixChannels * sizeof(int16_t));
    static_cast<AudioMixer*>(mixer)->Render(reinterpret_cast<int16_t*>(stream), frames);
}

// The sound libraries under SDL report every device they fail to open on stderr, a dozen lines
// on a machine without a sound card. While the device is chosen the error stream goes nowhere;
// the outcome is told in one line instead.
class QuietErrors {
public:
    QuietErrors() : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            ::close(nowhere);
        }
    }
    ~QuietErrors() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_;
};

SDL_AudioDeviceID OpenQuietly(SDL_AudioSpec& wanted, SDL_AudioSpec& obtained) {
    const QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return 0;
    }
    // No allowed changes: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return id;
}

// The driver SDL is asked to use (SDL_AUDIODRIVER), empty for its own choice.
std::string DriverChoice() {
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return driver != nullptr ? driver : "";
}

// The sound effects, the music and every system sound each ask for the output. Once the search
// for a device has failed, asking again with the same driver choice finds nothing new: it would
// only probe every device once more and tell the player a second time that sound is off.
std::mutex gFailedChoiceLock;
std::optional<std::string> gFailedChoice;

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer* mixer, AudioResult* result) {
    *result = AUDIO_E_NODRIVER;
    const std::lock_guard guard(gFailedChoiceLock);
    const std::string choice = DriverChoice();
    if (gFailedChoice == choice) {
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = PullFromMixer;
    wanted.userdata = mixer;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = OpenQuietly(wanted, obtained);
    if (id == 0) {
        gFailedChoice = choice;
        std::fprintf(stderr, "No sound device could be opened; sound is off.\n");
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    *result = AUDIO_OK;
    return std::unique_ptr<AudioDevice>(new AudioDevice(id));
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Vorn::Platform
