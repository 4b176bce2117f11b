#pragma once
// The application's music and sound-effect volumes and its mute count, between the game and the
// two audio back-ends. The application object owns one and forwards its volume operations here.

#include <memory>

namespace Vorn {

namespace Platform {
class Window;
}

class MusicInterface;
class SoundInstance;
class SoundManager;

inline constexpr double kDefaultAudioVolume = 0.85;

class VolumeControl {
public:
    // The back-ends stay owned by the application; either may be null.
    void Attach(SoundManager* soundManager, MusicInterface* musicInterface);

    void PlaySample(int soundId);
    void PlaySamplePanned(int soundId, int pan);

    bool IsMuted() const { return mMuteCount > 0; }
    // Automatic mutes are those the engine makes itself (minimised, focus lost, fast demo).
    void Mute(bool automatic);
    void Unmute(bool automatic);

    double GetMusicVolume() const { return mMusicVolume; }
    void SetMusicVolume(double volume);
    double GetSfxVolume() const { return mSfxVolume; }
    void SetSfxVolume(double volume);
    double GetMasterVolume();
    void SetMasterVolume(double volume);

    // Demo playback's sound key: silences both volumes, or brings back what it put aside.
    void ToggleSound();
    // Puts back the volumes that ToggleSound put aside (0 when it was never used).
    void RestoreSavedVolumes();

    int MuteCount() const { return mMuteCount; }
    int AutomaticMuteCount() const { return mAutomaticMuteCount; }
    // The "Muted" setting: 1 only for muting the user asked for.
    int MutedSettingValue() const { return mMuteCount - mAutomaticMuteCount > 0 ? 1 : 0; }
    void SetMuteCountFromSetting(int muteCount) { mMuteCount = muteCount; }

private:
    SoundInstance* NewInstance(int soundId);
    double EffectiveVolume(double volume) const { return IsMuted() ? 0.0 : volume; }
    void ApplyVolumes();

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
