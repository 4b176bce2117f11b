#include "engine/sound/VolumeControl.h"

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"

namespace Vorn {

std::unique_ptr<SoundManager> CreateSoundManager(Platform::Window* mainWindow, bool noSound, bool fmodMusic) {
    return std::make_unique<DSoundManager>(noSound ? nullptr : mainWindow, fmodMusic);
}

std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window* invisibleWindow, bool noSound, bool) {
    if (noSound) {
        return std::make_unique<MusicInterface>();
    }
    return std::make_unique<BassMusicInterface>(invisibleWindow);
}

}  // namespace Vorn
