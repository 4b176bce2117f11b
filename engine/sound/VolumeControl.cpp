#include "engine/sound/VolumeControl.h"

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"

namespace Vorn {

void VolumeControl::Attach(SoundManager* soundManager, MusicInterface* musicInterface) {
    mSoundManager = soundManager;
    mMusicInterface = musicInterface;
}

void VolumeControl::PlaySample(int soundId) {
    if (SoundInstance* instance = NewInstance(soundId)) {
        instance->Start(false, true);
    }
}

void VolumeControl::PlaySamplePanned(int soundId, int pan) {
    if (SoundInstance* instance = NewInstance(soundId)) {
        instance->ChangePan(pan);
        instance->Start(false, true);
    }
}

SoundInstance* VolumeControl::NewInstance(int soundId) {
    return mSoundManager != nullptr ? mSoundManager->NewInstance(static_cast<unsigned int>(soundId)) : nullptr;
}

void VolumeControl::Mute(bool automatic) {
    ++mMuteCount;
    if (automatic) {
        ++mAutomaticMuteCount;
    }
    ApplyVolumes();
}

void VolumeControl::Unmute(bool automatic) {
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic) {
            --mAutomaticMuteCount;
        }
    }
    ApplyVolumes();
}

void VolumeControl::ApplyVolumes() {
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void VolumeControl::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface != nullptr) {
        mMusicInterface->SetMusicVolume(EffectiveVolume(mMusicVolume));
    }
}

void VolumeControl::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) {
        mSoundManager->SetEffectsVolume(EffectiveVolume(mSfxVolume));
    }
}

double VolumeControl::GetMasterVolume() {
    return mSoundManager != nullptr ? mSoundManager->GetMixerVolume() : 0.0;
}

void VolumeControl::SetMasterVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) {
        mSoundManager->SetMixerVolume(volume);
    }
}

void VolumeControl::ToggleSound() {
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

void VolumeControl::RestoreSavedVolumes() {
    SetMusicVolume(mSavedMusicVolume);
    SetSfxVolume(mSavedSfxVolume);
}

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
