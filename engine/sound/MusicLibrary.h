#pragma once
// The music library of the platform stand-in: Ogg Vorbis files played as decoded streams and
// tracker modules rendered on the fly, each on a channel of the shared software mixer. It lives
// beside the engine's sound code because that is where the decoders are linked.

#include "platform/audio/AudioMixer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vorn::Platform {

using MusicHandle = uint32_t;  // 0 = none

// Channel activity as the music interface reads it.
inline constexpr int kChannelStopped = 0;
inline constexpr int kChannelPlaying = 1;
inline constexpr int kChannelPaused = 3;

class ModuleStream;

class MusicLibrary {
public:
    MusicLibrary() = default;
    ~MusicLibrary();
    MusicLibrary(const MusicLibrary&) = delete;
    MusicLibrary& operator=(const MusicLibrary&) = delete;

    // Connects to the output: the shared mixer, or a mixer of its own without a device when no
    // output can be opened (channels then keep their state but nothing is heard).
    void Init();
    // Also usable by tests that pull the frames themselves.
    void InitWithMixer(std::shared_ptr<AudioMixer> mixer);
    // Frees every channel and lets go of the output.
    void Free();
    // Pauses the whole output, and resumes what that pause stopped.
    void Start();
    void Stop();

    // An Ogg Vorbis file opened by name from the real file system; 0 when it cannot be decoded.
    MusicHandle CreateFileStream(const std::string& fileName);
    // A tracker module from memory; 0 when it cannot be read.
    MusicHandle LoadModule(const void* data, size_t size);
    bool FreeStream(MusicHandle handle);
    bool FreeModule(MusicHandle handle);

    void ChannelPlay(MusicHandle handle, bool restart);
    void ChannelStop(MusicHandle handle);
    void ChannelPause(MusicHandle handle);
    int ChannelIsActive(MusicHandle handle) const;
    int ChannelVolume(MusicHandle handle) const;
    void ChannelSetVolume(MusicHandle handle, int volume);  // 0..100
    void ChannelSetLooping(MusicHandle handle, bool looping);
    // Streams: a byte offset into the decoded 16-bit PCM. Modules: an order number.
    void ChannelSetPosition(MusicHandle handle, uint64_t position);
    // Modules only: 0..100, 50 is the module's own level.
    void MusicSetAmplify(MusicHandle handle, int amplify);

    // Global volumes 0..100 for all modules and for all streams.
    void SetGlobalMusicVolume(int volume);
    void SetGlobalStreamVolume(int volume);

    size_t ChannelCount() const;

private:
    struct Channel {
        std::unique_ptr<StreamChannel> output;
        bool isModule = false;
        int volume = 100;
        int channels = 2;
        ModuleStream* module = nullptr;  // owned by output
    };
    MusicHandle AddChannel(std::unique_ptr<AudioStream> stream, bool isModule, ModuleStream* module);
    Channel* Find(MusicHandle handle);
    const Channel* Find(MusicHandle handle) const;
    bool FreeChannel(MusicHandle handle, bool module);
    void ApplyGain(const Channel& channel) const;

    mutable std::mutex mLock;
    std::shared_ptr<AudioMixer> mMixer;
    std::map<MusicHandle, Channel> mChannels;
    MusicHandle mNextHandle = 1;
    int mGlobalMusicVolume = 100;
    int mGlobalStreamVolume = 100;
    bool mOutputPaused = false;
    std::vector<MusicHandle> mPausedByStop;  // resumed by Start
};

}  // namespace Vorn::Platform
