#pragma once

// The application's real audio back-ends: sound effects and music mixed by the platform's mixer,
// played on the audio device or, with the headless backend, moved on with the game's updates.
// Defined in this header so that the application module links without the sound module; the
// program and the tests that want real sound install it with SetAudioSeam.

#include <memory>

#include "engine/app/AppSeams.h"
#include "engine/sound/VolumeControl.h"
#include "platform/audio/AudioMixer.h"

namespace Vorn {

class MixerAudioSeam : public AudioSeam {
public:
    std::unique_ptr<SoundManager> CreateSoundManager(Platform::Window* mainWindow, bool noSound,
                                                     bool fmodMusic) override
    {
        return Vorn::CreateSoundManager(mainWindow, noSound, fmodMusic);
    }

    std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window* invisibleWindow, bool noSound,
                                                         bool fmodMusic) override
    {
        return Vorn::CreateMusicInterface(invisibleWindow, noSound, fmodMusic);
    }

    // Without a device nothing pulls the mix, so it is moved on by one update's worth of frames:
    // sounds then end on the game's clock. With a device this does nothing.
    void AfterUpdate(int frameTimeMs) override
    {
        Platform::AdvanceHeadlessAudio(Platform::kMixRate * frameTimeMs / 1000);
    }
};

} // namespace Vorn
