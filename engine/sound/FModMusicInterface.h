#pragma once
// The second music interface: tracker modules played as songs and Ogg files decoded once into
// samples, cached as WAV files in the application-data folder, played on the library channel that
// bears the song's id. Chosen instead of the first interface by the application's switch; the game
// never sets it.

#include "engine/sound/MusicInterface.h"
#include "platform/audio/SampleLibrary.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace Vorn {

namespace Platform {
class Window;
}

// The library the interface plays through, shared by everything in the process that uses it.
class FMOD_INSTANCE {
public:
    // The library starts on the shared mixer, or on the given one (tests pull its frames).
    explicit FMOD_INSTANCE(const std::string& libraryName, std::shared_ptr<Platform::AudioMixer> mixer = nullptr);
    virtual ~FMOD_INSTANCE();
    FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
    FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

    bool IsLoaded() const { return mLoaded; }
    Platform::SampleLibrary& Library() { return mLibrary; }

private:
    Platform::SampleLibrary mLibrary;
    bool mLoaded = false;
};

extern FMOD_INSTANCE* gFMod;
extern std::atomic<int> gFModRefCount;

// The first holder creates the instance; a library that cannot start ends the program after a
// message box. The mixer is used only by the holder that creates the instance.
void AcquireFMOD(std::shared_ptr<Platform::AudioMixer> mixer = nullptr);
void ReleaseFMOD();

struct FModSongInfo {
    Platform::LibrarySample* sample = nullptr;  // null for a module song
    Platform::LibrarySong* module = nullptr;    // null for a sample song
    double volume = 0.0;
    double volumeStep = 0.0;
    double volumeCap = 1.0;
    bool stopWhenSilent = false;
    bool loop = false;
};

class FModMusicInterface : public MusicInterface {
public:
    // The window is not used.
    explicit FModMusicInterface(Platform::Window* window);
    // Plays through the given mixer when this interface starts the library.
    explicit FModMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer);
    ~FModMusicInterface() override;
    FModMusicInterface(const FModMusicInterface&) = delete;
    FModMusicInterface& operator=(const FModMusicInterface&) = delete;

    bool LoadSong(int songId, const std::string& fileName) override;
    void PlaySong(int songId, int offset, bool noLoop) override;
    void StopSong(int songId) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void StopAllSongs() override;
    void UnloadSong(int) override {}
    void UnloadAllSongs() override {}
    void PauseAllSongs() override {}
    void ResumeAllSongs() override {}
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeAllSongsOut(bool stopWhenSilent, double speed) override;
    void ChangeSongVolume(int songId, double volume) override;
    void SetSongVolumeCap(int, double) override {}
    bool IsSongPlaying(int songId) override;
    void SetMusicVolume(double volume) override;
    void SetSongAmplify(int, double) override {}
    void UpdateFades() override;

    // An intro played once, then the loop body repeated, as one sample song.
    bool LoadIntroAndLoop(int songId, const std::string& introName, const std::string& loopName, bool loop);
    // A sample song from name + ".ogg", through the WAV cache.
    bool LoadSampleSong(int songId, const std::string& name, bool loop);
    // The cached WAV of name when there is one, else name + ".ogg" decoded and cached.
    Platform::LibrarySample* LoadCachedSample(const std::string& name);

    const FModSongInfo* FindSong(int songId) const;
    // The library volume a song is given: musicVolume x volume x scale, truncated.
    int LibraryVolume(const FModSongInfo& info) const;
    static std::string CacheFileFor(const std::string& name);

    double musicVolume = 1.0;
    int moduleVolumeScale = 100;
    int sampleVolumeScale = 100;

private:
    FModSongInfo* Find(int songId);
    void ApplyVolume(int songId, const FModSongInfo& info);
    void StopInfo(int songId, const FModSongInfo& info);
    void StartSample(int songId, const FModSongInfo& info);
    Platform::SampleLibrary& Library();

    std::map<int, FModSongInfo> songs;
};

}  // namespace Vorn
