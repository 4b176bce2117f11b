/*
 * Streamed music played through a shared sample library: tracker-style modules and whole decoded
 * samples, each stored as a song record under a caller-chosen id. Every music interface holds one
 * reference on a single global library instance, which is created by the first holder and deleted
 * when the last one releases it. Sample songs are decoded from Ogg once and cached as WAV files in
 * the write folder, and an intro and a loop can be joined into one sample that loops only its
 * second half. Fades do nothing on their own: each song's volume moves by its step only when
 * UpdateFades runs, and each change is pushed to the library.
 */
#include "engine/sound/FModMusicInterface.h"

#include "engine/sound/WaveBytes.h"
#include "engine/util/Common.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Vorn {

// The one library instance shared by all holders; null while nobody holds it.
FMOD_INSTANCE* gFMod = nullptr;
// Number of live holders. Only ReleaseFMOD ever deletes the instance, and it does so when this
// count falls to zero.
std::atomic<int> gFModRefCount{0};

namespace {

constexpr const char* kLibraryName = "fmod.dll";

// A sample is mono when its mode carries the mono flag and is stereo otherwise.
int ChannelsOf(unsigned mode) {
    return (mode & Platform::kSampleMono) != 0 ? 1 : 2;
}

// A sample is 8-bit when its mode carries the 8-bit flag and is 16-bit otherwise.
int BitsOf(unsigned mode) {
    return (mode & Platform::kSample8Bits) != 0 ? 8 : 16;
}

// The whole sample as a WAV file; false when the sample cannot be read or the file not written.
bool WriteSampleAsWave(Platform::SampleLibrary& library, Platform::LibrarySample* sample, const std::string& path) {
    const unsigned mode = library.SampleGetMode(sample);
    int frequency = 0;
    library.SampleGetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    const int channels = ChannelsOf(mode);
    const int bits = BitsOf(mode);
    // Bytes per frame across all channels, e.g. stereo 16-bit gives 2 * 16 / 8 = 4, so a
    // 1000-frame sample has 4000 data bytes.
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataLength = library.SampleGetLength(sample) * blockAlign;
    void* locked = nullptr;
    void* second = nullptr;
    unsigned lockedLength = 0;
    unsigned secondLength = 0;
    if (!library.SampleLock(sample, 0, static_cast<int>(dataLength), &locked, &second, &lockedLength, &secondLength)) {
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(44 + lockedLength);
    // Builds the standard 44-byte PCM WAV header. The RIFF size counts everything after its own
    // first 8 bytes, hence the data length plus 36.
    PutTag(out, "RIFF");
    PutU32LE(out, dataLength + 36);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32LE(out, 16);
    PutU16LE(out, 1);
    PutU16LE(out, static_cast<uint32_t>(channels));
    PutU32LE(out, static_cast<uint32_t>(frequency));
    PutU32LE(out, static_cast<uint32_t>(frequency) * blockAlign);
    PutU16LE(out, blockAlign);
    PutU16LE(out, static_cast<uint32_t>(bits));
    PutTag(out, "data");
    PutU32LE(out, dataLength);
    const auto* bytes = static_cast<const uint8_t*>(locked);
    // Only the first locked region is copied into the file body.
    out.insert(out.end(), bytes, bytes + lockedLength);
    library.SampleUnlock(sample, locked, second, lockedLength, secondLength);
    // Written whole or not at all, so that a broken run never leaves a cut-off cache behind.
    return Platform::WriteFileAtomic(Platform::NativePath(path), out.data(), out.size());
}

// Copies the first `bytes` bytes of a sample to `destination`; false when it cannot be locked.
bool CopySampleBytes(Platform::SampleLibrary& library, Platform::LibrarySample* sample, uint8_t* destination,
                     unsigned bytes) {
    void* locked = nullptr;
    void* second = nullptr;
    unsigned lockedLength = 0;
    unsigned secondLength = 0;
    if (!library.SampleLock(sample, 0, static_cast<int>(bytes), &locked, &second, &lockedLength, &secondLength)) {
        return false;
    }
    // Copies no more than the library actually locked, so a short lock never reads past its
    // region.
    std::memcpy(destination, locked, std::min(lockedLength, bytes));
    library.SampleUnlock(sample, locked, second, lockedLength, secondLength);
    return true;
}

}  // namespace

// The name argument is ignored. The mixer passed in is handed to the library when it opens.
FMOD_INSTANCE::FMOD_INSTANCE(const std::string&, std::shared_ptr<Platform::AudioMixer> mixer) {
    // Nothing is loaded here: the library is part of the program, and starting it stands for loading it.
    mLoaded = mLibrary.Open(std::move(mixer));
}

FMOD_INSTANCE::~FMOD_INSTANCE() {
    mLibrary.Close();
}

// The count goes up on every call, including calls made after the instance already exists, so each
// call needs one matching ReleaseFMOD. Only the first caller's mixer is used; later callers'
// mixers are dropped.
void AcquireFMOD(std::shared_ptr<Platform::AudioMixer> mixer) {
    gFModRefCount.fetch_add(1);
    if (gFMod != nullptr) {
        return;
    }
    gFMod = new FMOD_INSTANCE(kLibraryName, std::move(mixer));
    // If the library cannot start, an error box is shown and the whole process exits.
    if (!gFMod->IsLoaded()) {
        Platform::ShowMessageBox(nullptr, ToWide(StrFormat("Can't find %s.", kLibraryName)), L"Error",
                                 Platform::MessageBoxFlag::IconError);
        std::exit(0);
    }
}

void ReleaseFMOD() {
    // fetch_sub returns the old count, so subtracting 1 gives the new one. With two holders, the
    // first release leaves 1 and the second leaves 0, which deletes the instance.
    if (gFMod != nullptr && gFModRefCount.fetch_sub(1) - 1 <= 0) {
        delete gFMod;
        gFMod = nullptr;
    }
}

FModMusicInterface::FModMusicInterface(Platform::Window*) {
    AcquireFMOD();
}

FModMusicInterface::FModMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer) {
    AcquireFMOD(std::move(mixer));
}

FModMusicInterface::~FModMusicInterface() {
    // The songs stay with the library, which frees them when its last holder lets it go.
    ReleaseFMOD();
}

// Valid only while a holder keeps gFMod alive. Every interface is one, from construction to
// destruction.
Platform::SampleLibrary& FModMusicInterface::Library() {
    return gFMod->Library();
}

// The returned pointer refers into the map and is null for an unknown id.
FModSongInfo* FModMusicInterface::Find(int songId) {
    const auto found = songs.find(songId);
    return found == songs.end() ? nullptr : &found->second;
}

const FModSongInfo* FModMusicInterface::FindSong(int songId) const {
    const auto found = songs.find(songId);
    return found == songs.end() ? nullptr : &found->second;
}

// Modules and samples use separate scales. The result is the global music volume times the song's
// own volume times that scale.
int FModMusicInterface::LibraryVolume(const FModSongInfo& info) const {
    const int scale = info.module != nullptr ? moduleVolumeScale : sampleVolumeScale;
    // Clamped before the conversion: a volume far out of range must not make it undefined.
    return static_cast<int>(std::clamp(musicVolume * info.volume * scale, -1e9, 1e9));
}

void FModMusicInterface::ApplyVolume(int songId, const FModSongInfo& info) {
    const int volume = LibraryVolume(info);
    if (info.module != nullptr) {
        Library().SetMasterVolume(info.module, volume);
    } else {
        // A sample song is addressed by its id as the library's channel number, whereas a module
        // is addressed by its handle.
        Library().SetVolume(songId, volume);
    }
}

void FModMusicInterface::StopInfo(int songId, const FModSongInfo& info) {
    if (info.module != nullptr) {
        Library().StopSong(info.module);
    } else {
        Library().StopSound(songId);
    }
}

void FModMusicInterface::StartSample(int songId, const FModSongInfo& info) {
    // Starts the sample on channel songId and then sets its loop mode from the record.
    Library().PlaySound(songId, info.sample);
    Library().SetLoopMode(songId, info.loop ? Platform::kSampleLoopNormal : Platform::kSampleLoopOff);
}

bool FModMusicInterface::LoadSong(int songId, const std::string& fileName) {
    Platform::LibrarySong* module = Library().LoadSong(fileName);
    if (module == nullptr) {
        return false;
    }
    FModSongInfo info;
    info.module = module;
    // An id already present keeps its record.
    songs.emplace(songId, info);
    return true;
}

void FModMusicInterface::PlaySong(int songId, int offset, bool noLoop) {
    FModSongInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    // Playing restarts at full volume (the song's cap) and cancels any fade in progress.
    info->volume = info->volumeCap;
    info->volumeStep = 0.0;
    if (info->module != nullptr) {
        ApplyVolume(songId, *info);
        Library().SetLooping(info->module, noLoop ? Platform::kSampleLoopOff : Platform::kSampleLoopNormal);
        Library().PlaySong(info->module);
        // The start position is set only after the module has begun playing.
        Library().SetOrder(info->module, offset);
    } else {
        StartSample(songId, *info);
        // The volume is applied after the sample starts, so the library's channel for it is
        // already in use.
        ApplyVolume(songId, *info);
    }
}

void FModMusicInterface::StopSong(int songId) {
    if (FModSongInfo* info = Find(songId)) {
        // The volume is zeroed so that a later fade-in starts from silence.
        info->volume = 0.0;
        StopInfo(songId, *info);
    }
}

void FModMusicInterface::PauseSong(int songId) {
    if (FModSongInfo* info = Find(songId)) {
        if (info->module != nullptr) {
            Library().SetPaused(info->module, true);
        } else {
            Library().SetPaused(songId, true);
        }
    }
}

void FModMusicInterface::ResumeSong(int songId) {
    if (FModSongInfo* info = Find(songId)) {
        if (info->module != nullptr) {
            Library().SetPaused(info->module, false);
        } else {
            Library().SetPaused(songId, false);
        }
    }
}

void FModMusicInterface::StopAllSongs() {
    for (auto& [songId, info] : songs) {
        // StopSong looks each id up again. Since it only stops songs and never removes them, the
        // loop stays valid.
        StopSong(songId);
    }
}

// Unlike PlaySong, the current volume is kept, and speed becomes the amount added per UpdateFades
// call.
void FModMusicInterface::FadeSongIn(int songId, int offset, double speed, bool noLoop) {
    FModSongInfo* info = Find(songId);
    if (info == nullptr) {
        return;
    }
    info->volumeStep = speed;
    if (info->module != nullptr) {
        ApplyVolume(songId, *info);
        Library().SetLooping(info->module, noLoop ? Platform::kSampleLoopOff : Platform::kSampleLoopNormal);
        // A song already playing is not restarted, so a fade-in can rescue a song that is fading
        // out.
        if (!Library().IsPlaying(info->module)) {
            Library().PlaySong(info->module);
        }
        // An offset of -1 keeps the module's current position.
        if (offset != -1) {
            Library().SetOrder(info->module, offset);
        }
    } else {
        if (!Library().IsPlaying(songId)) {
            StartSample(songId, *info);
        }
        ApplyVolume(songId, *info);
    }
}

void FModMusicInterface::FadeSongOut(int songId, bool stopWhenSilent, double speed) {
    if (FModSongInfo* info = Find(songId)) {
        // Only the direction and speed are stored here. The volume itself falls in UpdateFades.
        info->volumeStep = -speed;
        info->stopWhenSilent = stopWhenSilent;
    }
}

void FModMusicInterface::FadeAllSongsOut(bool stopWhenSilent, double speed) {
    for (auto& [songId, info] : songs) {
        FadeSongOut(songId, stopWhenSilent, speed);
    }
}

void FModMusicInterface::ChangeSongVolume(int songId, double volume) {
    if (FModSongInfo* info = Find(songId)) {
        info->volume = volume;
        ApplyVolume(songId, *info);
    }
}

bool FModMusicInterface::IsSongPlaying(int songId) {
    const FModSongInfo* info = Find(songId);
    // Only a module answers: a sample song has no module handle, so it never counts as playing.
    return info != nullptr && info->module != nullptr && Library().IsPlaying(info->module);
}

void FModMusicInterface::SetMusicVolume(double volume) {
    // Each song's volume is pushed again, including songs that are not playing.
    musicVolume = volume;
    for (const auto& [songId, info] : songs) {
        ApplyVolume(songId, info);
    }
}

// Each call moves every fading song one step, clamps it and sends the new volume to the library.
void FModMusicInterface::UpdateFades() {
    for (auto& [songId, info] : songs) {
        if (info.volumeStep == 0.0) {
            continue;
        }
        info.volume += info.volumeStep;
        // Example: volume 0.9, step 0.2 and cap 1.0 give 1.1, which is clamped to 1.0, and the
        // fade ends.
        if (info.volume > info.volumeCap) {
            info.volume = info.volumeCap;
            info.volumeStep = 0.0;
        } else if (info.volume < 0.0) {
            info.volume = 0.0;
            info.volumeStep = 0.0;
            if (info.stopWhenSilent) {
                StopInfo(songId, info);
            }
        }
        ApplyVolume(songId, info);
    }
}

std::string FModMusicInterface::CacheFileFor(const std::string& name) {
    const std::optional<std::string> folder = GetWriteFolder();
    // For example, a write folder F gives F + "cached\\" + the file name + ".wav". With no write
    // folder the result is empty, and LoadCachedSample treats that as having no cache.
    return folder ? *folder + "cached\\" + GetFileName(name, true) + ".wav" : std::string();
}

Platform::LibrarySample* FModMusicInterface::LoadCachedSample(const std::string& name) {
    const std::string cache = CacheFileFor(name);
    // Without a folder to write to there is no cache: the song is decoded every time.
    if (cache.empty()) {
        return Library().SampleLoad(Platform::kFreeIndex, name + ".ogg", 0, 0);
    }
    // The cache folder is created before the load attempt, so the later WAV write has somewhere to
    // go.
    MakeDirectories(GetFileDir(cache));
    // An existing cached WAV is used in place of decoding the Ogg file.
    if (Platform::LibrarySample* cached = Library().SampleLoad(Platform::kFreeIndex, cache, 0, 0)) {
        return cached;
    }
    Platform::LibrarySample* sample = Library().SampleLoad(Platform::kFreeIndex, name + ".ogg", 0, 0);
    if (sample == nullptr) {
        return nullptr;
    }
    // A cache that cannot be written is skipped; the decoded sample serves all the same. Decoding
    // takes a while: the write folder is asked again.
    if (MayWriteFile(cache)) {
        WriteSampleAsWave(Library(), sample, cache);
    }
    return sample;
}

bool FModMusicInterface::LoadSampleSong(int songId, const std::string& name, bool loop) {
    Platform::LibrarySample* sample = LoadCachedSample(name);
    if (sample == nullptr) {
        return false;
    }
    FModSongInfo info;
    info.sample = sample;
    info.loop = loop;
    // Like LoadSong, an existing record for this id is kept.
    songs.emplace(songId, info);
    return true;
}

bool FModMusicInterface::LoadIntroAndLoop(int songId, const std::string& introName, const std::string& loopName,
                                          bool loop) {
    Platform::SampleLibrary& library = Library();
    Platform::LibrarySample* intro = LoadCachedSample(introName);
    Platform::LibrarySample* body = LoadCachedSample(loopName);
    if (intro == nullptr || body == nullptr) {
        return false;
    }
    int introFrequency = 0;
    int bodyFrequency = 0;
    library.SampleGetDefaults(intro, &introFrequency, nullptr, nullptr, nullptr);
    library.SampleGetDefaults(body, &bodyFrequency, nullptr, nullptr, nullptr);
    const unsigned introMode = library.SampleGetMode(intro);
    const unsigned bodyMode = library.SampleGetMode(body);
    const unsigned introLength = library.SampleGetLength(intro);
    const unsigned bodyLength = library.SampleGetLength(body);
    // The two halves must share one format to become one sample.
    if (introFrequency != bodyFrequency || introMode != bodyMode) {
        return false;
    }
    // The joined sample uses the intro's format with normal looping, and its length is the sum of
    // both halves in frames.
    Platform::LibrarySample* combined =
        library.SampleAlloc(Platform::kFreeIndex, static_cast<int>(introLength + bodyLength),
                            introMode | Platform::kSampleLoopNormal, introFrequency, 255, 128, 0);
    if (combined == nullptr) {
        library.SampleFree(intro);
        library.SampleFree(body);
        return false;
    }
    const unsigned bytesPerSample = static_cast<unsigned>(ChannelsOf(introMode) * BitsOf(introMode) / 8);
    void* locked = nullptr;
    void* second = nullptr;
    unsigned lockedLength = 0;
    unsigned secondLength = 0;
    const unsigned totalBytes = (introLength + bodyLength) * bytesPerSample;
    if (library.SampleLock(combined, 0, static_cast<int>(totalBytes), &locked, &second, &lockedLength,
                           &secondLength)) {
        auto* destination = static_cast<uint8_t*>(locked);
        // Both copies are bounded by what was locked, so the body never writes past the locked
        // region. The body starts right after the intro's bytes.
        const unsigned introBytes = std::min(introLength * bytesPerSample, lockedLength);
        CopySampleBytes(library, intro, destination, introBytes);
        CopySampleBytes(library, body, destination + introBytes, std::min(bodyLength * bytesPerSample,
                                                                           lockedLength - introBytes));
        library.SampleUnlock(combined, locked, second, lockedLength, secondLength);
    }
    // Both source samples are freed once their bytes have been copied.
    library.SampleFree(intro);
    library.SampleFree(body);
    // The loop runs from the end of the intro to the end of the body. For example, a 44100-frame
    // intro and an 88200-frame body loop from frame 44100 to frame 132300, so the intro plays only
    // once.
    library.SampleSetLoopPoints(combined, static_cast<int>(introLength), static_cast<int>(introLength + bodyLength));
    FModSongInfo info;
    info.sample = combined;
    info.loop = loop;
    songs.emplace(songId, info);
    return true;
}

}  // namespace Vorn
