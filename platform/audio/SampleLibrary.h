// The stand-in of the second music library: sound files decoded whole into samples that play on
// numbered channels, and tracker modules played as songs, all through the shared software mixer.
// Samples come from WAV, Ogg Vorbis or MP3 files; songs from any module format the module decoder
// reads. Volumes are linear: 0..255 on a channel, 0..256 as a song's master volume.
#pragma once

#include "platform/audio/AudioMixer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vorn::Platform {

// Sample mode bits.
inline constexpr unsigned kSampleLoopOff = 0x01;
inline constexpr unsigned kSampleLoopNormal = 0x02;
inline constexpr unsigned kSample8Bits = 0x08;  // unsigned 8-bit samples
inline constexpr unsigned kSample16Bits = 0x10;
inline constexpr unsigned kSampleMono = 0x20;
inline constexpr unsigned kSampleStereo = 0x40;

// Asks the library for a free slot or channel.
inline constexpr int kFreeIndex = -1;

inline constexpr int kMaxChannelVolume = 255;
inline constexpr int kMaxSongVolume = 256;

struct LibrarySample;
struct LibrarySong;

class SampleLibrary {
public:
    SampleLibrary();
    ~SampleLibrary();
    SampleLibrary(const SampleLibrary&) = delete;
    SampleLibrary& operator=(const SampleLibrary&) = delete;

    // Connects to the shared mixer; false when no output can be had, which is the library failing
    // to start. A given mixer (tests pull its frames) is used instead.
    bool Open(std::shared_ptr<AudioMixer> mixer = nullptr);
    // Stops everything and frees every sample and song.
    void Close();
    bool IsOpen() const;

    // Samples. Lengths and loop points count sample frames; lock offsets and lengths count bytes.
    LibrarySample* SampleLoad(int index, const std::string& fileName, unsigned mode, int offset);
    LibrarySample* SampleAlloc(int index, int length, unsigned mode, int frequency, int volume, int pan,
                               int priority);
    void SampleFree(LibrarySample* sample);
    bool SampleLock(LibrarySample* sample, int offset, int length, void** part1, void** part2, unsigned* length1,
                    unsigned* length2);
    bool SampleUnlock(LibrarySample* sample, void* part1, void* part2, unsigned length1, unsigned length2);
    bool SampleSetLoopPoints(LibrarySample* sample, int start, int end);
    unsigned SampleGetLength(LibrarySample* sample) const;
    bool SampleGetDefaults(LibrarySample* sample, int* frequency, int* volume, int* pan, int* priority) const;
    unsigned SampleGetMode(LibrarySample* sample) const;

    // Channels, named by number. PlaySound returns the channel used, -1 on failure.
    int PlaySound(int channel, LibrarySample* sample);
    bool StopSound(int channel);
    bool SetVolume(int channel, int volume);
    bool SetPaused(int channel, bool paused);
    // kSampleLoopOff or kSampleLoopNormal.
    bool SetLoopMode(int channel, unsigned loopMode);
    bool IsPlaying(int channel) const;
    // The channel's volume, -1 when the channel is unused.
    int ChannelVolume(int channel) const;

    // Songs (tracker modules), opened by file name.
    LibrarySong* LoadSong(const std::string& fileName);
    bool FreeSong(LibrarySong* song);
    bool PlaySong(LibrarySong* song);
    bool StopSong(LibrarySong* song);
    // kSampleLoopOff plays the song once; kSampleLoopNormal repeats it.
    bool SetLooping(LibrarySong* song, unsigned loopMode);
    bool SetOrder(LibrarySong* song, int order);
    bool SetPaused(LibrarySong* song, bool paused);
    bool SetMasterVolume(LibrarySong* song, int volume);
    // A paused song still counts as playing.
    bool IsPlaying(LibrarySong* song) const;
    int MasterVolume(LibrarySong* song) const;

private:
    struct Channel;
    bool KnowsSample(const LibrarySample* sample) const;
    bool KnowsSong(const LibrarySong* song) const;
    Channel* FindChannel(int channel);
    const Channel* FindChannel(int channel) const;
    int FreeChannelNumber() const;

    mutable std::mutex mLock;
    std::shared_ptr<AudioMixer> mMixer;
    std::vector<std::unique_ptr<LibrarySample>> mSamples;
    std::vector<std::unique_ptr<LibrarySong>> mSongs;
    std::map<int, std::unique_ptr<Channel>> mChannels;
};

// Decodes a whole sound file (WAV, Ogg Vorbis or MP3, told apart by content) into 16-bit or 8-bit
// PCM; false when the file cannot be read or decoded. Exposed for the decoder's tests.
struct DecodedSound {
    std::vector<uint8_t> pcm;
    int rate = 0;
    int channels = 0;
    int bits = 16;
};
bool DecodeSoundFile(const std::string& fileName, DecodedSound& out);

}  // namespace Vorn::Platform
