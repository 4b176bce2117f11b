/*
 * Builds the sound and music back-ends from the application's sound switches.
 */
#include "engine/sound/VolumeControl.h"

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/FModMusicInterface.h"

namespace Vorn {

std::unique_ptr<SoundManager> CreateSoundManager(Platform::Window* mainWindow, bool noSound, bool fmodMusic) {
    // With sound off the manager gets no window; the music switch is passed on either way.
    return std::make_unique<DSoundManager>(noSound ? nullptr : mainWindow, fmodMusic);
}

std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window* invisibleWindow, bool noSound, bool fmodMusic) {
    if (noSound) {
        return std::make_unique<MusicInterface>();
    }
    if (fmodMusic) {
        return std::make_unique<FModMusicInterface>(invisibleWindow);
    }
    return std::make_unique<BassMusicInterface>(invisibleWindow);
}

}  // namespace Vorn
