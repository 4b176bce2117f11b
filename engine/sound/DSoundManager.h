#pragma once
// Sound effects decoded whole at load time into static buffers of the platform mixer; playing
// duplicates a buffer, so starting a sound costs no decoding.

#include "engine/sound/DSoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "platform/audio/AudioMixer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vorn {

struct PakFile;

class DSoundManager : public SoundManager {
public:
    // A null window leaves the manager silent: loads succeed without loading and instances
    // never sound. So does an audio output that cannot be opened.
    DSoundManager(Platform::Window* window, bool fmodMode);
    // Plays through the given mixer (tests pull its frames); null makes a silent manager. In the
    // second library's mode, MP3 files load too, decoded by that library (started on this mixer
    // unless it already runs).
    explicit DSoundManager(std::shared_ptr<Platform::AudioMixer> mixer, bool fmodMode = false);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool IsReady() override;
    int FindOrLoadSound(const std::string& name) override;
    bool LoadSoundAt(unsigned int id, const std::string& name) override;
    void UnloadSound(int id) override;
    void SetEffectsVolume(double volume) override;
    bool SetSoundDefaultVolume(unsigned int id, double volume) override;
    bool SetSoundDefaultPan(unsigned int id, int pan) override;
    SoundInstance* NewInstance(unsigned int id) override;
    void UnloadAllSounds() override;
    void DeleteAllInstances() override;
    double GetMixerVolume() override;
    void SetMixerVolume(double volume) override;
    void AttachWindow(Platform::Window* window) override;
    void StopAllInstances() override;
    int FindFreeSoundId() override;
    int CountLoadedSounds() override;

    // Hundredths of a decibel for a volume fraction: a logarithmic curve, silent below about 0.043.
    static int VolumeToAttenuation(double volume);

    bool LoadWav(unsigned int id, const std::string& fileName);
    bool LoadOgg(unsigned int id, const std::string& fileName);
    bool LoadAU(unsigned int id, const std::string& fileName);
    bool LoadWithFMod(unsigned int id, const std::string& fileName);
    bool WriteCachedWave(unsigned int id, const std::string& cacheName, const std::string& sourceName);

    // Last-write time of a data file as 100 ns intervals since 1601; 0 when it cannot be read
    // or when the name leaves the data folder.
    static uint64_t GetSourceFileTime(const std::string& fileName);

    double EffectsVolume() const { return mEffectsVolume; }
    Platform::AudioMixer* Mixer() const { return mMixer.get(); }
    uint32_t DataLength(unsigned int id) const { return id < kMaxSoundIds ? mDataLengths[id] : 0; }

private:
    friend class DSoundInstance;
    bool CreateSoundBuffer(unsigned int id, const Platform::PcmFormat& format, uint32_t bytes);
    bool FillFromFile(unsigned int id, PakFile* file, uint32_t bytes, uint8_t scrambleKey);
    int FindFreeInstanceSlot();
    void StartSecondLibrary();
    void ReleaseDiscardedInstances();

    std::array<std::unique_ptr<Platform::SoundBuffer>, kMaxSoundIds> mSoundBuffers;
    std::array<std::string, kMaxSoundIds> mFileNames;
    std::array<uint32_t, kMaxSoundIds> mDataLengths{};
    std::array<double, kMaxSoundIds> mDefaultVolumes;
    std::array<int, kMaxSoundIds> mDefaultPans{};
    std::array<std::unique_ptr<DSoundInstance>, kMaxSoundInstances> mInstances;
    double mEffectsVolume = 1.0;
    uint32_t mLastReleaseTick = 0;
    std::shared_ptr<Platform::AudioMixer> mMixer;  // null when sound is off
    bool mFModMode = false;
    bool mFModStarted = false;  // this manager holds the second library
};

}  // namespace Vorn
