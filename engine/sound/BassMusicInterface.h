/*
 * Declares the shared library holder with its reference-counting load and free functions, the
 * per-song record of handles and fade state, and the music interface that keeps those records by
 * song id. Songs named with a wav, ogg or mp3 extension become streams and all others become
 * modules; fades advance only when UpdateFades is called.
 */
#pragma once
// Music through the platform's music library: Ogg files as streams, other files as tracker
// modules, with volume fades stepped once per update.

#include "engine/sound/MusicInterface.h"
#include "engine/sound/MusicLibrary.h"

#include <atomic>
#include <map>
#include <memory>

namespace Vorn {

namespace Platform {
class Window;
}

// The one music library of the process, shared by every music interface.
class BASS_INSTANCE {
public:
    BASS_INSTANCE();
    virtual ~BASS_INSTANCE();
    // Owns the library object; every BassMusicInterface reaches it through gBass.
    std::unique_ptr<Platform::MusicLibrary> module;
    bool isVersion2 = true;
};

extern BASS_INSTANCE* gBass;
// Counts the LoadBassDLL calls not yet matched by FreeBassDLL; gBass is null before the first and
// after the last.
extern std::atomic<int> gBassRefCount;

void LoadBassDLL();
void FreeBassDLL();

struct BassMusicInfo {
    // hMusic is set for a module and hStream for a stream; LoadSong fills one of them, and zero
    // means unset.
    Platform::MusicHandle hMusic = 0;
    Platform::MusicHandle hStream = 0;
    // Current volume as a fraction, kept between 0 and volumeCap by UpdateFades; volumeAdd is the
    // change per UpdateFades call, positive while fading in and negative while fading out.
    double volume = 0.0;
    double volumeAdd = 0.0;
    double volumeCap = 1.0;
    // When set, a fade-out that reaches 0 also stops the channel.
    bool stopOnFade = false;

    // Prefers the module handle; returns 0 when neither is set.
    Platform::MusicHandle Channel() const { return hMusic != 0 ? hMusic : hStream; }
};

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(Platform::Window* window);
    ~BassMusicInterface() override;
    BassMusicInterface(const BassMusicInterface&) = delete;
    BassMusicInterface& operator=(const BassMusicInterface&) = delete;

    bool LoadSong(int songId, const std::string& fileName) override;
    void PlaySong(int songId, int offset, bool noLoop) override;
    void StopSong(int songId) override;
    void PauseSong(int songId) override;
    void ResumeSong(int songId) override;
    void StopAllSongs() override;
    void UnloadSong(int songId) override;
    void UnloadAllSongs() override;
    void PauseAllSongs() override;
    void ResumeAllSongs() override;
    void FadeSongIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeSongOut(int songId, bool stopWhenSilent, double speed) override;
    void FadeAllSongsOut(bool stopWhenSilent, double speed) override;
    void ChangeSongVolume(int songId, double volume) override;
    void SetSongVolumeCap(int songId, double cap) override;
    bool IsSongPlaying(int songId) override;
    void SetMusicVolume(double volume) override;
    void SetSongAmplify(int songId, double amplify) override;
    void UpdateFades() override;

    // Const lookup for callers outside the class; null when the id has no song.
    const BassMusicInfo* FindSong(int songId) const;

private:
    BassMusicInfo* Find(int songId);
    void ApplyVolume(const BassMusicInfo& info);
    void StartChannel(const BassMusicInfo& info, int offset, bool noLoop, bool fadingIn);
    void StopInfo(BassMusicInfo& info);
    void FreeInfo(const BassMusicInfo& info);
    Platform::MusicLibrary& Library();

    // One entry per loaded song id; LoadSong never replaces an existing entry.
    std::map<int, BassMusicInfo> musicMap;
    int maxMusicVolume = 40;
};

}  // namespace Vorn
