/*
 * Declares the abstract sound-effect manager: implementations load sounds into id slots below
 * kMaxSoundIds and hand out SoundInstance objects made from them.
 */
#pragma once
// Loaded sound effects addressed by ids 0..255, and the playing instances made from them.

#include <string>

namespace Vorn {

namespace Platform {
class Window;
}

class SoundInstance;

inline constexpr int kMaxSoundIds = 256;
inline constexpr int kMaxSoundInstances = 32;

class SoundManager {
public:
    virtual ~SoundManager() = default;
    virtual bool IsReady() = 0;
    virtual int FindOrLoadSound(const std::string& name) = 0;
    virtual bool LoadSoundAt(unsigned int id, const std::string& name) = 0;
    virtual void UnloadSound(int id) = 0;
    virtual void SetEffectsVolume(double volume) = 0;
    virtual bool SetSoundDefaultVolume(unsigned int id, double volume) = 0;
    virtual bool SetSoundDefaultPan(unsigned int id, int pan) = 0;
    // The instance stays with the manager: the caller gives it up with Discard, and the manager
    // deletes it when it next needs the slot.
    virtual SoundInstance* NewInstance(unsigned int id) = 0;
    virtual void UnloadAllSounds() = 0;
    virtual void DeleteAllInstances() = 0;
    virtual double GetMixerVolume() = 0;
    virtual void SetMixerVolume(double volume) = 0;
    virtual void AttachWindow(Platform::Window* window) = 0;
    virtual void StopAllInstances() = 0;
    virtual int FindFreeSoundId() = 0;
    virtual int CountLoadedSounds() = 0;
};

}  // namespace Vorn
