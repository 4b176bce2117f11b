// One sound loader per build of this file: ZG_FUZZ_EXTENSION names the file kind (".wav",
// ".au" or ".ogg") that the sound manager is given.

#include <cstdint>
#include <string>

#include "engine/sound/DSoundManager.h"
#include "fuzz/FuzzInput.h"
#include "platform/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input" ZG_FUZZ_EXTENSION);
    const auto mixer = Vorn::Platform::AudioMixer::CreateHeadless();
    Vorn::DSoundManager manager{mixer};
    if (!manager.LoadSoundAt(0, path.substr(0, path.size() - std::string(ZG_FUZZ_EXTENSION).size())))
        return 0;
    // Mix a stretch of the sound so that a buffer shorter than its stated length shows up.
    if (Vorn::SoundInstance* instance = manager.NewInstance(0)) {
        instance->Start(false, true);
        std::int16_t frames[2 * 4096];
        mixer->Render(frames, 4096);
    }
    return 0;
}
