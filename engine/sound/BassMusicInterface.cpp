/*
 * Plays songs through one process-wide music library object that every BassMusicInterface shares
 * by reference count: LoadBassDLL creates it on first use and FreeBassDLL deletes it when the
 * count falls to zero. Songs are kept in musicMap by id, each holding either a file stream (wav,
 * ogg, mp3) or a tracker module read whole from the pack file, and every call looks the id up and
 * then acts on that song's channel handle. Fades keep no timer: the fade calls only set a
 * per-update step, and UpdateFades must be called regularly to move each volume toward its cap or
 * zero and push it to the library.
 */
#include "engine/sound/BassMusicInterface.h"

#include "engine/resources/PakFile.h"
#include "engine/util/Common.h"
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vorn {

BASS_INSTANCE* gBass = nullptr;
std::atomic<int> gBassRefCount{0};

namespace {

// Converts a volume fraction to the library's 0..100; clamped first, as a conversion of an
// out-of-range double to int is undefined.
int ToLibraryVolume(double volume) {
    // Example: 0.4 becomes 40; 5.0 is held to 2.0 and becomes 200; -3.0 is held to -1.0 and
    // becomes -100.
    return static_cast<int>(std::clamp(volume, -1.0, 2.0) * 100);
}

// The amplification goes over as amplify × 100; the library bounds it to its own range. Only the
// conversion itself is kept defined for values beyond what an int holds.
int ToLibraryAmplify(double amplify) {
    // kLimit is the largest int divided by 100, so the clamped product always fits an int; NaN is
    // sent as 0 before the clamp, which cannot order it. Example: 1.5 becomes 150.
    constexpr double kLimit = 2147483647.0 / 100;
    if (std::isnan(amplify)) {
        return 0;
    }
    return static_cast<int>(std::clamp(amplify, -kLimit, kLimit) * 100);
}

std::string LowerExtension(const std::string& fileName) {
    // Takes the text after the last dot, lowercased: "Theme.OGG" gives "ogg", and a name with no
    // dot gives an empty string, which no stream extension matches.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : ToLower(fileName.substr(dot + 1));
}

bool ReadWholePakFile(const std::string& fileName, std::vector<uint8_t>* data) {
    PakFile* file = PakOpenFile(fileName, "rb");
    if (file == nullptr) {
        return false;
    }
    // The size comes from seeking to the end and reading the position; a negative position leaves
    // the result false without any read.
    PakSeek(file, 0, kPakSeekEnd);
    const long size = PakTell(file);
    PakSeek(file, 0, kPakSeekSet);
    bool complete = size >= 0;
    if (complete) {
        data->resize(static_cast<size_t>(size));
        // Succeeds only when every byte arrives; the file is closed on both outcomes, and an empty
        // file counts as complete with an empty buffer.
        complete = PakRead(data->data(), 1, static_cast<int>(size), file) == static_cast<int>(size);
    }
    PakCloseFile(file);
    return complete;
}

}  // namespace

BASS_INSTANCE::BASS_INSTANCE() : module(std::make_unique<Platform::MusicLibrary>()) {}

BASS_INSTANCE::~BASS_INSTANCE() = default;

void LoadBassDLL() {
    // Every call adds one to the count, but the instance is created only while gBass is null, so
    // paired Load/Free calls from several interfaces share one library.
    if (gBassRefCount.fetch_add(1) + 1 > 0 && gBass == nullptr) {
        gBass = new BASS_INSTANCE();
    }
}

void FreeBassDLL() {
    // The count drops only while the instance exists, and the instance is deleted once the count
    // reaches zero or below; Library() dereferences gBass, so no interface may use the library
    // after the final free.
    if (gBass != nullptr && gBassRefCount.fetch_sub(1) - 1 <= 0) {
        delete gBass;
        gBass = nullptr;
    }
}

BassMusicInterface::BassMusicInterface(Platform::Window*) {
    LoadBassDLL();
    // Starting the output must not change the user's master volume.
    const uint32_t waveOutVolume = Platform::GetWaveOutVolume();
    Library().Init();
    Platform::SetWaveOutVolume(waveOutVolume);
    Library().Start();
    maxMusicVolume = 40;
}

BassMusicInterface::~BassMusicInterface() {
    Library().Stop();
    Library().Free();
    FreeBassDLL();
}

// Valid only between the constructor's LoadBassDLL and the destructor's FreeBassDLL, since gBass
// is dereferenced without a check.
Platform::MusicLibrary& BassMusicInterface::Library() {
    return *gBass->module;
}

BassMusicInfo* BassMusicInterface::Find(int songId) {
    const auto found = musicMap.find(songId);
    return found == musicMap.end() ? nullptr : &found->second;
}

const BassMusicInfo* BassMusicInterface::FindSong(int songId) const {
    const auto found = musicMap.find(songId);
    return found == musicMap.end() ? nullptr : &found->second;
}

void BassMusicInterface::ApplyVolume(const BassMusicInfo& info) {
    Library().ChannelSetVolume(info.Channel(), ToLibraryVolume(info.volume));
}

bool BassMusicInterface::LoadSong(int songId, const std::string& fileName) {
    const std::string extension = LowerExtension(fileName);
    BassMusicInfo info;
    // Only these three extensions open as streams, by file name through the library; everything
    // else, including a name with no extension, is loaded as a module from memory.
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        info.hStream = Library().CreateFileStream(fileName);
    } else {
        // Modules are read through the pack file, so they may live inside the archive.
        std::vector<uint8_t> data;
        if (!ReadWholePakFile(fileName, &data)) {
            return false;
        }
        info.hMusic = Library().LoadModule(data.data(), data.size());
    }
    // A zero handle in both fields means the library refused the file, so nothing is stored.
    if (info.Channel() == 0) {
        return false;
    }
    if (musicMap.count(songId) != 0) {
        // The id keeps its first song; the new one is released rather than left behind.
        FreeInfo(info);
        return true;
    }
    musicMap.emplace(songId, info);
    return true;
}

void BassMusicInterface::StartChannel(const BassMusicInfo& info, int offset, bool noLoop, bool fadingIn) {
    Platform::MusicLibrary& library = Library();
    const Platform::MusicHandle channel = info.Channel();
    // For a module, a fade-in with offset -1 is played with the flag set and nothing else changed;
    // otherwise the channel is stopped, repositioned, given its loop setting and played. Only the
    // low 16 bits of offset reach the position, so 0x12345 becomes 0x2345.
    if (info.hMusic != 0) {
        if (fadingIn && offset == -1) {
            library.ChannelPlay(channel, true);
            return;
        }
        library.ChannelStop(channel);
        library.ChannelSetPosition(channel, static_cast<uint64_t>(offset & 0xFFFF));
        library.ChannelSetLooping(channel, !noLoop);
        library.ChannelPlay(channel, false);
        return;
    }
    // For a stream, the second argument of ChannelPlay is true whenever an offset other than -1
    // was given, and a positive offset is applied as a position after play starts; an offset of 0
    // plays without a seek.
    library.ChannelSetLooping(channel, !noLoop);
    library.ChannelPlay(channel, offset != -1);
    if (offset > 0) {
        library.ChannelSetPosition(channel, static_cast<uint64_t>(offset));
    }
}

void BassMusicInterface::PlaySong(int songId, int offset, bool noLoop) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    // The volume jumps to the cap and any running fade is cancelled before the restart, so a song
    // played after a fade-out starts at its cap rather than at the faded level.
    info->volume = info->volumeCap;
    info->volumeAdd = 0.0;
    ApplyVolume(*info);
    Library().ChannelStop(info->Channel());
    StartChannel(*info, offset, noLoop, false);
}

void BassMusicInterface::StopInfo(BassMusicInfo& info) {
    // Zeroing the volume lets a later FadeSongIn rise from silence; the fade step is left as it
    // was.
    info.volume = 0.0;
    Library().ChannelStop(info.Channel());
}

void BassMusicInterface::StopSong(int songId) {
    if (BassMusicInfo* info = Find(songId)) {
        StopInfo(*info);
    }
}

void BassMusicInterface::StopAllSongs() {
    for (auto& [id, info] : musicMap) {
        StopInfo(info);
    }
}

void BassMusicInterface::PauseSong(int songId) {
    if (BassMusicInfo* info = Find(songId)) {
        Library().ChannelPause(info->Channel());
    }
}

void BassMusicInterface::ResumeSong(int songId) {
    if (BassMusicInfo* info = Find(songId)) {
        Library().ChannelPlay(info->Channel(), false);
    }
}

void BassMusicInterface::PauseAllSongs() {
    for (auto& [id, info] : musicMap) {
        // Only channels reported as playing are paused, and ResumeAllSongs resumes only paused
        // ones, so stopped songs stay stopped across the pair.
        if (Library().ChannelIsActive(info.Channel()) == Platform::kChannelPlaying) {
            Library().ChannelPause(info.Channel());
        }
    }
}

void BassMusicInterface::ResumeAllSongs() {
    for (auto& [id, info] : musicMap) {
        if (Library().ChannelIsActive(info.Channel()) == Platform::kChannelPaused) {
            Library().ChannelPlay(info.Channel(), false);
        }
    }
}

void BassMusicInterface::FreeInfo(const BassMusicInfo& info) {
    // A stream handle is checked first; LoadSong sets only one of the two handles, so at most one
    // free call is made.
    if (info.hStream != 0) {
        Library().FreeStream(info.hStream);
    } else if (info.hMusic != 0) {
        Library().FreeModule(info.hMusic);
    }
}

void BassMusicInterface::UnloadSong(int songId) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    // The channel is stopped before its handle is freed, and the entry is erased last; the pointer
    // from Find is not used after the erase.
    StopInfo(*info);
    FreeInfo(*info);
    musicMap.erase(songId);
}

void BassMusicInterface::UnloadAllSongs() {
    // All channels are stopped first, then every handle freed, then the map cleared, so no entry
    // outlives its freed handle.
    StopAllSongs();
    for (const auto& [id, info] : musicMap) {
        FreeInfo(info);
    }
    musicMap.clear();
}

void BassMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    // The volume is not reset here: the fade rises from the current volume, which is 0 after
    // StopSong. Example: volume 0, speed 0.1, cap 1.0 reaches the cap after about ten UpdateFades
    // calls.
    info->volumeAdd = speed;
    Library().ChannelStop(info->Channel());
    ApplyVolume(*info);
    StartChannel(*info, offset, noLoop, true);
}

void BassMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed) {
    BassMusicInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    // A song already at volume 0 gets no fade step, but stopOnFade is still recorded.
    if (info->volume != 0.0) {
        info->volumeAdd = -speed;
    }
    info->stopOnFade = stopWhenSilent;
}

void BassMusicInterface::FadeAllSongsOut(bool stopWhenSilent, double speed) {
    for (auto& [id, info] : musicMap) {
        // Unlike FadeSongOut this sets the step even for silent songs, so with stopWhenSilent a
        // song already at 0 is stopped on the next UpdateFades.
        info.volumeAdd = -speed;
        info.stopOnFade = stopWhenSilent;
    }
}

void BassMusicInterface::ChangeSongVolume(int songId, double volume) {
    if (BassMusicInfo* info = Find(songId)) {
        info->volume = volume;
        ApplyVolume(*info);
    }
}

void BassMusicInterface::SetSongVolumeCap(int songId, double cap) {
    if (BassMusicInfo* info = Find(songId)) {
        info->volumeCap = cap;
        // A lower cap pulls the current volume down at once; a higher cap leaves the volume where
        // it is until a fade or PlaySong raises it.
        info->volume = std::min(info->volume, cap);
        ApplyVolume(*info);
    }
}

bool BassMusicInterface::IsSongPlaying(int songId) {
    const BassMusicInfo* info = Find(songId);
    return info != nullptr && Library().ChannelIsActive(info->Channel()) == Platform::kChannelPlaying;
}

void BassMusicInterface::SetMusicVolume(double volume) {
    const int libraryVolume = ToLibraryVolume(volume);
    // The same library volume goes to modules and streams, so both kinds of song scale together.
    Library().SetGlobalMusicVolume(libraryVolume);
    Library().SetGlobalStreamVolume(libraryVolume);
}

void BassMusicInterface::SetSongAmplify(int songId, double amplify) {
    if (BassMusicInfo* info = Find(songId)) {
        Library().MusicSetAmplify(info->Channel(), ToLibraryAmplify(amplify));
    }
}

void BassMusicInterface::UpdateFades() {
    for (auto& [id, info] : musicMap) {
        if (info.volumeAdd == 0.0) {
            continue;
        }
        info.volume += info.volumeAdd;
        // Example: volume 0.95, step 0.1, cap 1.0 gives 1.05, which is held to 1.0 and ends the
        // fade; a falling fade that passes 0 ends at exactly 0 and stops the channel only if
        // stopOnFade was set.
        if (info.volume > info.volumeCap) {
            info.volume = info.volumeCap;
            info.volumeAdd = 0.0;
        } else if (info.volume < 0.0) {
            info.volume = 0.0;
            info.volumeAdd = 0.0;
            if (info.stopOnFade) {
                Library().ChannelStop(info.Channel());
            }
        }
        ApplyVolume(info);
    }
}

}  // namespace Vorn
