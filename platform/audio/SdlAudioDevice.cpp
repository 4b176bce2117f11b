#include "platform/audio/AudioDevice.h"

#include <SDL.h>

namespace Vorn::Platform {

namespace {

void PullFromMixer(void* mixer, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(kMixChannels * sizeof(int16_t));
    static_cast<AudioMixer*>(mixer)->Render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer* mixer, AudioResult* result) {
    *result = AUDIO_E_NODRIVER;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    // No allowed changes: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
