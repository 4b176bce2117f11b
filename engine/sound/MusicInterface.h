#pragma once
// Songs loaded under integer ids and played, paused, faded and set to a volume by id. This base
// plays nothing: it serves when the program runs without sound.

#include <string>

namespace Vorn {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual bool LoadSong(int songId, const std::string& fileName) { (void)songId, (void)fileName; return false; }
    virtual void PlaySong(int songId, int offset, bool noLoop) { (void)songId, (void)offset, (void)noLoop; }
    virtual void StopSong(int songId) { (void)songId; }
    virtual void PauseSong(int songId) { (void)songId; }
    virtual void ResumeSong(int songId) { (void)songId; }
    virtual void StopAllSongs() {}
    virtual void UnloadSong(int songId) { (void)songId; }
    virtual void UnloadAllSongs() {}
    virtual void PauseAllSongs() {}
    virtual void ResumeAllSongs() {}
    // Speeds are volume changes per update step.
    virtual void FadeSongIn(int songId, int offset, double speed, bool noLoop) {
        (void)songId, (void)offset, (void)speed, (void)noLoop;
    }
    virtual void FadeSongOut(int songId, bool stopWhenSilent, double speed) {
        (void)songId, (void)stopWhenSilent, (void)speed;
    }
    virtual void FadeAllSongsOut(bool stopWhenSilent, double speed) { (void)stopWhenSilent, (void)speed; }
    virtual void ChangeSongVolume(int songId, double volume) { (void)songId, (void)volume; }
    virtual void SetSongVolumeCap(int songId, double cap) { (void)songId, (void)cap; }
    virtual bool IsSongPlaying(int songId) { (void)songId; return false; }
    virtual void SetMusicVolume(double volume) { (void)volume; }
    virtual void SetSongAmplify(int songId, double amplify) { (void)songId, (void)amplify; }
    // Called once per update step, 100 times a second.
    virtual void UpdateFades() {}
};

}  // namespace Vorn
