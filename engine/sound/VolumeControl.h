#pragma once
// The application's music and sound-effect volumes and its mute count, between the game and the
// two audio back-ends. The application object owns one and forwards its volume operations here.
// The class is defined in this header so that the application module can hold one without
// linking the sound back-ends; only the factory functions below need them.

#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

#include <memory>

namespace Vorn {

namespace Platform {
class Window;
}

inline constexpr double kDefaultAudioVolume = 0.85;

class VolumeControl {
public:
    // The back-ends stay owned by the application; either may be null.
    void Attach(SoundManager* soundManager, MusicInterface* musicInterface) {
        mSoundManager = soundManager;
        mMusicInterface = musicInterface;
    }

    void PlaySample(int soundId) {
        if (SoundInstance* instance = NewInstance(soundId)) {
            instance->Start(false, true);
        }
    }

    void PlaySamplePanned(int soundId, int pan) {
        if (SoundInstance* instance = NewInstance(soundId)) {
            instance->ChangePan(pan);
            instance->Start(false, true);
        }
    }

    bool IsMuted() const { return mMuteCount > 0; }

    // Automatic mutes are those the engine makes itself (minimised, focus lost, fast demo).
    void Mute(bool automatic) {
        ++mMuteCount;
        if (automatic) {
            ++mAutomaticMuteCount;
        }
        ApplyVolumes();
    }

    void Unmute(bool automatic) {
        if (mMuteCount > 0) {
            --mMuteCount;
            if (automatic) {
                --mAutomaticMuteCount;
            }
        }
        ApplyVolumes();
    }

    double GetMusicVolume() const { return mMusicVolume; }

    void SetMusicVolume(double volume) {
        mMusicVolume = volume;
        if (mMusicInterface != nullptr) {
            mMusicInterface->SetMusicVolume(EffectiveVolume(mMusicVolume));
        }
    }

    double GetSfxVolume() const { return mSfxVolume; }

    void SetSfxVolume(double volume) {
        mSfxVolume = volume;
        if (mSoundManager != nullptr) {
            mSoundManager->SetEffectsVolume(EffectiveVolume(mSfxVolume));
        }
    }

    double GetMasterVolume() { return mSoundManager != nullptr ? mSoundManager->GetMixerVolume() : 0.0; }

    void SetMasterVolume(double volume) {
        mSfxVolume = volume;
        if (mSoundManager != nullptr) {
            mSoundManager->SetMixerVolume(volume);
        }
    }

    // Demo playback's sound key: silences both volumes, or brings back what it put aside.
    void ToggleSound() {
        if (GetMusicVolume() != 0.0) {
            mSavedMusicVolume = mMusicVolume;
            SetMusicVolume(0.0);
        } else {
            SetMusicVolume(mSavedMusicVolume);
        }
        if (GetSfxVolume() != 0.0) {
            mSavedSfxVolume = mSfxVolume;
            SetSfxVolume(0.0);
        } else {
            SetSfxVolume(mSavedSfxVolume);
        }
    }

    // Puts back the volumes that ToggleSound put aside (0 when it was never used).
    void RestoreSavedVolumes() {
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }

    int MuteCount() const { return mMuteCount; }
    int AutomaticMuteCount() const { return mAutomaticMuteCount; }
    // The "Muted" setting: 1 only for muting the user asked for.
    int MutedSettingValue() const { return mMuteCount - mAutomaticMuteCount > 0 ? 1 : 0; }
    void SetMuteCountFromSetting(int muteCount) { mMuteCount = muteCount; }

private:
    SoundInstance* NewInstance(int soundId) {
        return mSoundManager != nullptr ? mSoundManager->NewInstance(static_cast<unsigned int>(soundId)) : nullptr;
    }
    double EffectiveVolume(double volume) const { return IsMuted() ? 0.0 : volume; }
    void ApplyVolumes() {
        SetMusicVolume(mMusicVolume);
        SetSfxVolume(mSfxVolume);
    }

    SoundManager* mSoundManager = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    double mMusicVolume = kDefaultAudioVolume;
    double mSfxVolume = kDefaultAudioVolume;
    int mMuteCount = 0;
    int mAutomaticMuteCount = 0;
    double mSavedMusicVolume = 0.0;
    double mSavedSfxVolume = 0.0;
};

// The sound manager of the application: silent when sound is switched off.
std::unique_ptr<SoundManager> CreateSoundManager(Platform::Window* mainWindow, bool noSound, bool fmodMusic);
// The music back-end: a plain interface that plays nothing when sound is switched off, else the
// music library on the invisible window. The alternative back-end is never selected in this
// program, so the flag leads to the same interface.
std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window* invisibleWindow, bool noSound, bool fmodMusic);

}  // namespace Vorn
