/*
 * Plays music on channels of an AudioMixer: Ogg Vorbis files are decoded while they play through
 * OggFileStream, and tracker modules are rendered by libopenmpt through ModuleStream. AddChannel
 * hands each stream to the mixer, which wraps it in a StreamChannel, and files it under a new
 * nonzero handle; every other method looks that handle up and acts on the channel's output. Every
 * public method takes mLock, so the private Find and ApplyGain rely on their caller holding it.
 * Between Stop and Start, mPausedByStop records the channels to resume.
 */
#include "engine/sound/MusicLibrary.h"

#include "engine/resources/PakFile.h"

#include <libopenmpt/libopenmpt.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace Vorn::Platform {

namespace {

// Adapters that let the Vorbis decoder read, seek and tell through a std::FILE passed as its
// opaque data source; seeking narrows the 64-bit offset to long.
size_t ReadFromFile(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

int SeekInFile(void* file, ogg_int64_t offset, int origin) {
    return std::fseek(static_cast<std::FILE*>(file), static_cast<long>(offset), origin);
}

long TellInFile(void* file) {
    return std::ftell(static_cast<std::FILE*>(file));
}

// Keeps volumes in 0..100: 150 becomes 100, -5 becomes 0.
int ClampVolume(int volume) {
    return std::clamp(volume, 0, 100);
}

}  // namespace

// An Ogg Vorbis file decoded while it plays.
class OggFileStream : public AudioStream {
public:
    // Null when the file cannot be opened, is not Ogg Vorbis, or has other than one or two
    // channels; in the last two cases the discarded stream's destructor still closes the file.
    static std::unique_ptr<OggFileStream> Open(const std::string& fileName) {
        std::FILE* file = OpenDataFile(fileName, "rb");
        if (file == nullptr) {
            return nullptr;
        }
        std::unique_ptr<OggFileStream> stream(new OggFileStream(file));
        // The decoder gets no close function: the file is closed here, exactly once.
        const ov_callbacks callbacks{ReadFromFile, SeekInFile, nullptr, TellInFile};
        if (ov_open_callbacks(file, &stream->mVorbis, nullptr, 0, callbacks) < 0) {
            return nullptr;
        }
        stream->mOpen = true;
        const vorbis_info* info = ov_info(&stream->mVorbis, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 2) {
            return nullptr;
        }
        stream->mRate = static_cast<uint32_t>(info->rate);
        stream->mChannels = info->channels;
        return stream;
    }

    ~OggFileStream() override {
        if (mOpen) {
            ov_clear(&mVorbis);
        }
        std::fclose(mFile);
    }

    uint32_t Rate() const override { return mRate; }
    int Channels() const override { return mChannels; }

    // ov_read may return fewer bytes than asked, so it is called until the request is filled, or
    // it returns 0 at the end or a negative error. The result counts whole frames: stereo is 4
    // bytes a frame, so 38 bytes decoded before the end gives 9 frames.
    int Read(int16_t* interleaved, int frames) override {
        const int bytesPerFrame = 2 * mChannels;
        const int wanted = frames * bytesPerFrame;
        auto* out = reinterpret_cast<char*>(interleaved);
        int filled = 0;
        while (filled < wanted) {
            int bitstream = 0;
            const long got = ov_read(&mVorbis, out + filled, wanted - filled, &bitstream);
            if (got <= 0) {
                break;
            }
            filled += static_cast<int>(got);
        }
        return filled / bytesPerFrame;
    }

    bool Rewind() override { return ov_pcm_seek(&mVorbis, 0) == 0; }

    // Turns a byte offset into the 16-bit PCM into a frame number: stereo, 40000 bytes is frame
    // 10000.
    bool SeekBytes(uint64_t byteOffset) {
        return ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(byteOffset / (2u * mChannels))) == 0;
    }

private:
    explicit OggFileStream(std::FILE* file) : mFile(file) {}

    std::FILE* mFile;
    OggVorbis_File mVorbis{};
    bool mOpen = false;
    uint32_t mRate = 44100;
    int mChannels = 2;
};

// A tracker module rendered at the mix rate.
class ModuleStream : public AudioStream {
public:
    // Logging is silenced and errors ignored; null when libopenmpt cannot parse the data.
    static std::unique_ptr<ModuleStream> Load(const void* data, size_t size) {
        openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                                    openmpt_error_func_ignore, nullptr, nullptr,
                                                                    nullptr, nullptr);
        if (module == nullptr) {
            return nullptr;
        }
        return std::unique_ptr<ModuleStream>(new ModuleStream(module));
    }

    ~ModuleStream() override { openmpt_module_destroy(mModule); }

    uint32_t Rate() const override { return kMixRate; }
    int Channels() const override { return 2; }

    // Scales each rendered sample by mAmplify over 50 and clamps to 16 bits: at 100 a sample of
    // 20000 becomes 40000 and is clipped to 32767; at 25 it becomes 10000. At 50 the loop is
    // skipped.
    int Read(int16_t* interleaved, int frames) override {
        const size_t got = openmpt_module_read_interleaved_stereo(mModule, kMixRate, static_cast<size_t>(frames), interleaved);
        if (mAmplify != kUnityAmplify) {
            for (size_t i = 0; i < got * 2; ++i) {
                const int scaled = interleaved[i] * mAmplify / kUnityAmplify;
                interleaved[i] = static_cast<int16_t>(std::clamp(scaled, -32768, 32767));
            }
        }
        return static_cast<int>(got);
    }

    // libopenmpt returns the new position in seconds, negative on failure.
    bool Rewind() override { return openmpt_module_set_position_order_row(mModule, 0, 0) >= 0.0; }
    void SetOrder(int order) { openmpt_module_set_position_order_row(mModule, order, 0); }
    void SetAmplify(int amplify) { mAmplify = std::clamp(amplify, 0, 100); }

private:
    static constexpr int kUnityAmplify = 50;
    explicit ModuleStream(openmpt_module* module) : mModule(module) {}

    openmpt_module* mModule;
    int mAmplify = kUnityAmplify;
};

MusicLibrary::~MusicLibrary() {
    Free();
}

// Falls back to a headless mixer when no shared one is available.
void MusicLibrary::Init() {
    std::shared_ptr<AudioMixer> mixer = AcquireSharedMixer();
    InitWithMixer(mixer ? mixer : AudioMixer::CreateHeadless());
}

void MusicLibrary::InitWithMixer(std::shared_ptr<AudioMixer> mixer) {
    std::lock_guard guard(mLock);
    mMixer = std::move(mixer);
}

void MusicLibrary::Free() {
    std::lock_guard guard(mLock);
    // Channels go before the mixer, so each StreamChannel and the stream it owns is destroyed
    // first. Afterwards AddChannel returns 0 until a mixer is set again.
    mChannels.clear();
    mPausedByStop.clear();
    mMixer.reset();
}

// Resumes only recorded channels that are still paused; freed or stopped ones are skipped, and a
// handle listed twice resumes once because its second entry finds it already playing.
void MusicLibrary::Start() {
    std::lock_guard guard(mLock);
    mOutputPaused = false;
    for (const MusicHandle handle : mPausedByStop) {
        if (Channel* channel = Find(handle); channel != nullptr && channel->output->State() == StreamState::Paused) {
            channel->output->Play(false);
        }
    }
    mPausedByStop.clear();
}

// Only playing channels are paused and recorded, so channels paused by the caller stay paused
// after Start.
void MusicLibrary::Stop() {
    std::lock_guard guard(mLock);
    mOutputPaused = true;
    for (auto& [handle, channel] : mChannels) {
        if (channel.output->State() == StreamState::Playing) {
            channel.output->Pause();
            mPausedByStop.push_back(handle);
        }
    }
}

// The channel count is read before the stream moves into the mixer. Returns 0 without a mixer or
// when the mixer refuses the stream; handles count up from 1, so 0 is never issued. The new
// channel starts at volume 100.
MusicHandle MusicLibrary::AddChannel(std::unique_ptr<AudioStream> stream, bool isModule, ModuleStream* module) {
    std::lock_guard guard(mLock);
    if (!mMixer) {
        return 0;
    }
    const int channels = stream->Channels();
    std::unique_ptr<StreamChannel> output = mMixer->CreateStreamChannel(std::move(stream));
    if (!output) {
        return 0;
    }
    const MusicHandle handle = mNextHandle++;
    Channel& channel = mChannels[handle];
    channel.output = std::move(output);
    channel.isModule = isModule;
    channel.channels = channels;
    channel.module = module;
    ApplyGain(channel);
    return handle;
}

MusicHandle MusicLibrary::CreateFileStream(const std::string& fileName) {
    std::unique_ptr<OggFileStream> stream = OggFileStream::Open(fileName);
    if (!stream) {
        return 0;
    }
    return AddChannel(std::move(stream), false, nullptr);
}

MusicHandle MusicLibrary::LoadModule(const void* data, size_t size) {
    std::unique_ptr<ModuleStream> stream = ModuleStream::Load(data, size);
    if (!stream) {
        return 0;
    }
    // The raw pointer is taken before ownership moves so MusicSetAmplify can reach the module
    // later.
    ModuleStream* module = stream.get();
    return AddChannel(std::move(stream), true, module);
}

// An unknown handle, or one freed as the wrong kind, is left alone and false returned. Erasing
// destroys the output and the stream it holds.
bool MusicLibrary::FreeChannel(MusicHandle handle, bool module) {
    std::lock_guard guard(mLock);
    const auto found = mChannels.find(handle);
    if (found == mChannels.end() || found->second.isModule != module) {
        return false;
    }
    mChannels.erase(found);
    return true;
}

bool MusicLibrary::FreeStream(MusicHandle handle) {
    return FreeChannel(handle, false);
}

bool MusicLibrary::FreeModule(MusicHandle handle) {
    return FreeChannel(handle, true);
}

MusicLibrary::Channel* MusicLibrary::Find(MusicHandle handle) {
    const auto found = mChannels.find(handle);
    return found == mChannels.end() ? nullptr : &found->second;
}

const MusicLibrary::Channel* MusicLibrary::Find(MusicHandle handle) const {
    const auto found = mChannels.find(handle);
    return found == mChannels.end() ? nullptr : &found->second;
}

// While Stop has paused the output, a channel started now is paused at once and recorded, so Start
// resumes it with the rest.
void MusicLibrary::ChannelPlay(MusicHandle handle, bool restart) {
    std::lock_guard guard(mLock);
    if (Channel* channel = Find(handle)) {
        channel->output->Play(restart);
        if (mOutputPaused) {
            channel->output->Pause();
            mPausedByStop.push_back(handle);
        }
    }
}

void MusicLibrary::ChannelStop(MusicHandle handle) {
    std::lock_guard guard(mLock);
    if (Channel* channel = Find(handle)) {
        channel->output->Stop();
    }
}

void MusicLibrary::ChannelPause(MusicHandle handle) {
    std::lock_guard guard(mLock);
    if (Channel* channel = Find(handle)) {
        channel->output->Pause();
    }
}

int MusicLibrary::ChannelIsActive(MusicHandle handle) const {
    std::lock_guard guard(mLock);
    const Channel* channel = Find(handle);
    // Unknown handles read as kChannelStopped; otherwise the output state's numeric value is
    // returned.
    return channel == nullptr ? kChannelStopped : static_cast<int>(channel->output->State());
}

int MusicLibrary::ChannelVolume(MusicHandle handle) const {
    std::lock_guard guard(mLock);
    const Channel* channel = Find(handle);
    return channel == nullptr ? 0 : channel->volume;
}

void MusicLibrary::ChannelSetVolume(MusicHandle handle, int volume) {
    std::lock_guard guard(mLock);
    if (Channel* channel = Find(handle)) {
        channel->volume = ClampVolume(volume);
        ApplyGain(*channel);
    }
}

void MusicLibrary::ChannelSetLooping(MusicHandle handle, bool looping) {
    std::lock_guard guard(mLock);
    if (Channel* channel = Find(handle)) {
        channel->output->SetLooping(looping);
    }
}

// Modules take the low 16 bits as an order number: 0x00030005 goes to order 5, row 0. Streams take
// a byte offset.
void MusicLibrary::ChannelSetPosition(MusicHandle handle, uint64_t position) {
    std::lock_guard guard(mLock);
    Channel* channel = Find(handle);
    if (channel == nullptr) {
        return;
    }
    channel->output->ChangeStream([&](AudioStream& stream) {
        if (channel->isModule) {
            static_cast<ModuleStream&>(stream).SetOrder(static_cast<int>(position & 0xFFFF));
        } else {
            static_cast<OggFileStream&>(stream).SeekBytes(position);
        }
    });
}

void MusicLibrary::MusicSetAmplify(MusicHandle handle, int amplify) {
    std::lock_guard guard(mLock);
    Channel* channel = Find(handle);
    if (channel == nullptr || channel->module == nullptr) {
        return;
    }
    ModuleStream* module = channel->module;
    channel->output->ChangeStream([&](AudioStream&) { module->SetAmplify(amplify); });
}

// Every channel's gain is recomputed, not only the modules'.
void MusicLibrary::SetGlobalMusicVolume(int volume) {
    std::lock_guard guard(mLock);
    mGlobalMusicVolume = ClampVolume(volume);
    for (const auto& [handle, channel] : mChannels) {
        ApplyGain(channel);
    }
}

void MusicLibrary::SetGlobalStreamVolume(int volume) {
    std::lock_guard guard(mLock);
    mGlobalStreamVolume = ClampVolume(volume);
    for (const auto& [handle, channel] : mChannels) {
        ApplyGain(channel);
    }
}

size_t MusicLibrary::ChannelCount() const {
    std::lock_guard guard(mLock);
    return mChannels.size();
}

// Gain is channel volume times the global volume of its kind, each over 100: volume 80 with a
// global 50 gives 0.4.
void MusicLibrary::ApplyGain(const Channel& channel) const {
    const int global = channel.isModule ? mGlobalMusicVolume : mGlobalStreamVolume;
    channel.output->SetGain(static_cast<float>(channel.volume) / 100.0f * static_cast<float>(global) / 100.0f);
}

}  // namespace Vorn::Platform
