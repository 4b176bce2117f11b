/*
 * Decodes WAV, Ogg Vorbis and MP3 files into PCM samples, loads tracker modules as songs, and
 * plays both through an AudioMixer as StreamChannels. The library owns every LibrarySample and
 * LibrarySong through unique_ptrs and hands callers raw pointers. Each entry point checks those
 * pointers with KnowsSample or KnowsSong, so a freed or foreign pointer just makes the call fail.
 * Playing a sample wraps a SampleStream over the sample's shared PCM in a StreamChannel held by a
 * numbered Channel entry. Open must come before PlaySound or LoadSong. mLock guards all library
 * state, and changes to a playing stream go through ChangeStream so they run under the mixer's
 * lock.
 */
#include "platform/audio/SampleLibrary.h"

#include "platform/Files.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vorn::Platform {

// The mode bits set the format: kSample8Bits gives 8 bits, otherwise 16; kSampleStereo gives two
// channels, otherwise one. pcm is shared so streams already playing keep the bytes alive. The loop
// points are frame indices, and loopEnd is exclusive.
struct LibrarySample {
    std::shared_ptr<std::vector<uint8_t>> pcm;
    int frequency = kMixRate;
    unsigned mode = kSample16Bits | kSampleMono | kSampleLoopOff;
    int volume = kMaxChannelVolume;
    int pan = 128;
    int priority = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;

    int Channels() const { return (mode & kSampleStereo) != 0 ? 2 : 1; }
    int Bits() const { return (mode & kSample8Bits) != 0 ? 8 : 16; }
    uint32_t BytesPerFrame() const { return static_cast<uint32_t>(Channels() * Bits() / 8); }
    // Integer division drops a trailing partial frame: 10 bytes of 16-bit stereo (4 bytes per
    // frame) count as 2 frames.
    uint32_t Frames() const { return static_cast<uint32_t>(pcm->size() / BytesPerFrame()); }
};

namespace {

// Larger sound files are refused rather than read: a header must not be able to claim gigabytes.
constexpr size_t kMaxDecodedBytes = kBufferBytesMax;

// Returns false without touching `out` when the file cannot be read; otherwise copies the bytes
// across.
bool ReadFileBytes(const std::string& fileName, std::vector<uint8_t>& out) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(NativePath(fileName), bytes)) {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Little-endian; the caller must make sure `at + 1` is inside the vector.
uint32_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

// Little-endian: the bytes 44 AC 00 00 give 0xAC44 = 44100.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* tag) {
    const size_t length = std::strlen(tag);
    return bytes.size() >= length && std::memcmp(bytes.data(), tag, length) == 0;
}

// Walks the RIFF chunks that follow the 12-byte header. A "fmt " chunk must come before "data",
// and only the PCM format tag 1 is accepted. Channels, rate and bits are checked later by
// IsUsableFormat; here only a zero frame size is refused. The data is cut to whole frames: 10
// bytes of 16-bit stereo keep 8.
bool DecodeWav(const std::vector<uint8_t>& bytes, DecodedSound& out) {
    if (bytes.size() < 12 || !StartsWith(bytes, "RIFF") || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = U32At(bytes, at + 4);
        const size_t body = at + 8;
        // Clamps a chunk's declared size to the bytes actually present, so a truncated file yields
        // shorter data instead of a read past the end.
        const size_t available = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16) {
            if (U16At(bytes, body) != 1) {
                return false;  // PCM only
            }
            out.channels = static_cast<int>(U16At(bytes, body + 2));
            out.rate = static_cast<int>(U32At(bytes, body + 4));
            out.bits = static_cast<int>(U16At(bytes, body + 14));
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && haveFormat) {
            const size_t frameBytes = static_cast<size_t>(out.channels) * static_cast<size_t>(out.bits / 8);
            if (frameBytes == 0) {
                return false;
            }
            out.pcm.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                           bytes.begin() + static_cast<std::ptrdiff_t>(body + available - available % frameBytes));
            return true;
        }
        // RIFF chunks are padded to an even length, so a 7-byte chunk is followed by the next
        // header 8 bytes after its body.
        at = body + size + (size & 1);
    }
    return false;
}

// Read cursor over a caller-owned byte vector, serving as the data source for the Vorbis
// callbacks.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

// Behaves like fread: only whole items are copied, so with 10 bytes left and size 4 it copies 8
// bytes and returns 2.
size_t ReadFromMemory(void* buffer, size_t size, size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    const size_t left = reader->bytes->size() - reader->position;
    const size_t items = std::min(count, left / size);
    std::memcpy(buffer, reader->bytes->data() + reader->position, items * size);
    reader->position += items * size;
    return items;
}

// Behaves like fseek, with SEEK_SET counting from 0; a target before the start or past the end
// returns -1 and leaves the position unchanged.
int SeekInMemory(void* source, ogg_int64_t offset, int origin) {
    auto* reader = static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
    ogg_int64_t base = 0;
    if (origin == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(reader->position);
    } else if (origin == SEEK_END) {
        base = size;
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) {
        return -1;
    }
    reader->position = static_cast<size_t>(target);
    return 0;
}

long TellInMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// The close callback is null because the reader lives on this stack frame and the bytes belong to
// the caller; ov_clear releases the decoder on every path. ov_read yields 16-bit interleaved PCM,
// and only mono or stereo streams are accepted.
bool DecodeOgg(const std::vector<uint8_t>& bytes, DecodedSound& out) {
    MemoryReader reader{&bytes};
    OggVorbis_File vorbis{};
    const ov_callbacks callbacks{ReadFromMemory, SeekInMemory, nullptr, TellInMemory};
    if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks) < 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    bool ok = info != nullptr && info->channels >= 1 && info->channels <= 2;
    if (ok) {
        out.rate = static_cast<int>(info->rate);
        out.channels = info->channels;
        out.bits = 16;
        char chunk[8192];
        for (;;) {
            int section = 0;
            const long got = ov_read(&vorbis, chunk, sizeof chunk, &section);
            // A hole is a recoverable gap in the stream, so decoding carries on.
            if (got == OV_HOLE) {
                continue;
            }
            if (got < 0) {
                ok = false;
                break;
            }
            // Stops at the end of the stream or before the size cap would be passed; what was
            // decoded so far is kept and the result stays successful.
            if (got == 0 || out.pcm.size() + static_cast<size_t>(got) > kMaxDecodedBytes) {
                break;
            }
            out.pcm.insert(out.pcm.end(), chunk, chunk + got);
        }
    }
    ov_clear(&vorbis);
    return ok && !out.pcm.empty();
}

// The static local runs mpg123_init once per process, and a failure there makes every later MP3
// decode fail. The whole file is fed at once in feed mode, then read until the decoder needs more
// input or is done.
bool DecodeMp3(const std::vector<uint8_t>& bytes, DecodedSound& out) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) {
        return false;
    }
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder == nullptr) {
        return false;
    }
    // Every rate, 16-bit signed output only.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears all output formats and then enables every supported rate in 16-bit signed, mono or
    // stereo only, so the output always matches the bits = 16 set below.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    bool ok = mpg123_open_feed(decoder) == MPG123_OK &&
              mpg123_feed(decoder, bytes.data(), bytes.size()) == MPG123_OK;
    unsigned char chunk[8192];
    while (ok) {
        size_t done = 0;
        const int result = mpg123_read(decoder, chunk, sizeof chunk, &done);
        // The cap is checked before appending, so decoding stops with the data gathered so far and
        // `ok` is unchanged.
        if (out.pcm.size() + done > kMaxDecodedBytes) {
            break;
        }
        out.pcm.insert(out.pcm.end(), chunk, chunk + done);
        // The rate and channels come from the format the decoder reports; if it never reports one,
        // rate stays 0 and the final check fails.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(decoder, &rate, &channels, &encoding);
            out.rate = static_cast<int>(rate);
            out.channels = channels;
            out.bits = 16;
        } else if (result == MPG123_NEED_MORE || result == MPG123_DONE) {
            break;
        } else if (result != MPG123_OK) {
            ok = false;
        }
    }
    mpg123_delete(decoder);
    return ok && out.rate > 0 && !out.pcm.empty();
}

// Applies the mixer's frequency bounds, so 8000 Hz passes (it is at least kFrequencyMin) while any
// rate above kFrequencyMax is refused.
bool IsUsableFormat(const DecodedSound& sound) {
    return sound.rate >= static_cast<int>(kFrequencyMin) && sound.rate <= static_cast<int>(kFrequencyMax) &&
           (sound.channels == 1 || sound.channels == 2) && (sound.bits == 8 || sound.bits == 16);
}

// 8-bit samples are unsigned around 128 and are shifted into signed 16-bit: 0 becomes -32768 and
// 255 becomes 32512. 16-bit samples are read with memcpy so an unaligned frame is fine, in native
// byte order.
int16_t SampleValue(const uint8_t* frame, int bits, int channel) {
    if (bits == 8) {
        return static_cast<int16_t>((frame[channel] - 128) << 8);
    }
    int16_t value = 0;
    std::memcpy(&value, frame + 2 * channel, sizeof value);
    return value;
}

// A sample played on a channel: the whole sample, then the loop between its loop points while
// looping is on.
class SampleStream : public AudioStream {
public:
    // Copies the rate, format and loop points when the stream is made, so later changes to the
    // sample reach only channels started afterwards. loopStart is clamped to the frame count.
    // loopEnd is kept only when it lies after loopStart and within the sample; otherwise the loop
    // runs to the end.
    explicit SampleStream(const LibrarySample& sample)
        : mPcm(sample.pcm), mRate(static_cast<uint32_t>(sample.frequency)), mChannels(sample.Channels()),
          mBits(sample.Bits()), mFrameBytes(sample.BytesPerFrame()), mFrames(sample.Frames()) {
        mLoopStart = std::min(sample.loopStart, mFrames);
        mLoopEnd = sample.loopEnd > mLoopStart && sample.loopEnd <= mFrames ? sample.loopEnd : mFrames;
        mLooping = (sample.mode & kSampleLoopNormal) != 0;
    }

    uint32_t Rate() const override { return mRate; }
    int Channels() const override { return mChannels; }

    // Without looping it stops at the last frame. With looping it jumps back at loopEnd: for 100
    // frames looped over 20..60 it plays 0..59, then 20..59 over and over. It returns fewer than
    // `frames` only at the end, and an empty loop ends the read instead of spinning.
    int Read(int16_t* interleaved, int frames) override {
        int written = 0;
        while (written < frames) {
            const uint32_t end = mLooping ? mLoopEnd : mFrames;
            if (mPosition >= end) {
                if (!mLooping || mLoopEnd <= mLoopStart) {
                    break;
                }
                mPosition = mLoopStart;
            }
            const uint8_t* frame = mPcm->data() + static_cast<size_t>(mPosition) * mFrameBytes;
            for (int c = 0; c < mChannels; ++c) {
                interleaved[written * mChannels + c] = SampleValue(frame, mBits, c);
            }
            ++mPosition;
            ++written;
        }
        return written;
    }

    // Goes back to the first frame, not to the loop start.
    bool Rewind() override {
        mPosition = 0;
        return true;
    }

    // Called only through ChangeStream, so the mixer is not inside Read while the flag changes.
    void SetLooping(bool looping) { mLooping = looping; }

private:
    std::shared_ptr<std::vector<uint8_t>> mPcm;
    uint32_t mRate;
    int mChannels;
    int mBits;
    uint32_t mFrameBytes;
    uint32_t mFrames;
    uint32_t mLoopStart = 0;
    uint32_t mLoopEnd = 0;
    uint32_t mPosition = 0;
    bool mLooping = false;
};

// A tracker module rendered at the mix rate.
class SongStream : public AudioStream {
public:
    // Builds the module from memory with logging silenced and errors ignored; unrecognised data
    // yields null.
    static std::unique_ptr<SongStream> Load(const std::vector<uint8_t>& bytes) {
        openmpt_module* module =
            openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                               openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
        if (module == nullptr) {
            return nullptr;
        }
        return std::unique_ptr<SongStream>(new SongStream(module));
    }

    ~SongStream() override { openmpt_module_destroy(mModule); }

    // Modules are rendered directly at the mix rate, so their rate always equals kMixRate.
    uint32_t Rate() const override { return kMixRate; }
    int Channels() const override { return 2; }

    // Returns the number of frames rendered, which is 0 once a non-repeating song has ended.
    int Read(int16_t* interleaved, int frames) override {
        return static_cast<int>(
            openmpt_module_read_interleaved_stereo(mModule, kMixRate, static_cast<size_t>(frames), interleaved));
    }

    // Jumps to order 0, row 0, and reports failure when the call returns a negative value.
    bool Rewind() override { return openmpt_module_set_position_order_row(mModule, 0, 0) >= 0.0; }
    void SetOrder(int order) { openmpt_module_set_position_order_row(mModule, order, 0); }
    // A repeat count of -1 loops forever and 0 plays the song once.
    void SetRepeating(bool repeating) { openmpt_module_set_repeat_count(mModule, repeating ? -1 : 0); }

private:
    // Songs repeat by default until SetLooping turns it off.
    explicit SongStream(openmpt_module* module) : mModule(module) { SetRepeating(true); }

    openmpt_module* mModule;
};

// Linear in the volume after clamping: kMaxChannelVolume / 2 gives 0.5, and negative values give
// 0.
float ChannelGain(int volume) {
    return static_cast<float>(std::clamp(volume, 0, kMaxChannelVolume)) / kMaxChannelVolume;
}

float SongGain(int volume) {
    return static_cast<float>(std::clamp(volume, 0, kMaxSongVolume)) / kMaxSongVolume;
}

}  // namespace

// `stream` is a view into the stream owned by `output` and stays valid exactly as long as `output`
// does.
struct LibrarySong {
    std::unique_ptr<StreamChannel> output;
    SongStream* stream = nullptr;  // owned by output
    int volume = kMaxSongVolume;
};

// `sample` lets SampleFree find the channels that play it; `stream` is a view owned by `output`.
struct SampleLibrary::Channel {
    std::unique_ptr<StreamChannel> output;
    SampleStream* stream = nullptr;  // owned by output
    const LibrarySample* sample = nullptr;
    int volume = kMaxChannelVolume;
};

// The leading tag picks the decoder, and any other file is tried as MP3. `out` is reset first, so
// a failed decode may still leave partial fields in it.
bool DecodeSoundFile(const std::string& fileName, DecodedSound& out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(fileName, bytes)) {
        return false;
    }
    out = DecodedSound{};
    bool decoded = false;
    if (StartsWith(bytes, "RIFF")) {
        decoded = DecodeWav(bytes, out);
    } else if (StartsWith(bytes, "OggS")) {
        decoded = DecodeOgg(bytes, out);
    } else {
        decoded = DecodeMp3(bytes, out);
    }
    return decoded && IsUsableFormat(out);
}

SampleLibrary::SampleLibrary() = default;

SampleLibrary::~SampleLibrary() {
    Close();
}

// A null argument selects the process-wide shared mixer, and the result is false when that cannot
// be opened. Calling it again replaces the current mixer.
bool SampleLibrary::Open(std::shared_ptr<AudioMixer> mixer) {
    std::lock_guard guard(mLock);
    mMixer = mixer ? std::move(mixer) : AcquireSharedMixer();
    return mMixer != nullptr;
}

// Channels and songs are cleared before the samples they refer to; afterwards IsOpen is false and
// PlaySound and LoadSong fail.
void SampleLibrary::Close() {
    std::lock_guard guard(mLock);
    mChannels.clear();
    mSongs.clear();
    mSamples.clear();
    mMixer.reset();
}

bool SampleLibrary::IsOpen() const {
    std::lock_guard guard(mLock);
    return mMixer != nullptr;
}

// A linear search that the caller must run under mLock; it is what turns freed or foreign pointers
// into plain failures.
bool SampleLibrary::KnowsSample(const LibrarySample* sample) const {
    return sample != nullptr && std::any_of(mSamples.begin(), mSamples.end(),
                                            [sample](const auto& known) { return known.get() == sample; });
}

bool SampleLibrary::KnowsSong(const LibrarySong* song) const {
    return song != nullptr &&
           std::any_of(mSongs.begin(), mSongs.end(), [song](const auto& known) { return known.get() == song; });
}

// The unnamed arguments are ignored. The format comes from the file and only the loop bit of
// `mode` is kept. Decoding runs before the lock is taken, and the loop covers the whole sample.
LibrarySample* SampleLibrary::SampleLoad(int, const std::string& fileName, unsigned mode, int) {
    DecodedSound sound;
    if (!DecodeSoundFile(fileName, sound)) {
        return nullptr;
    }
    auto sample = std::make_unique<LibrarySample>();
    sample->pcm = std::make_shared<std::vector<uint8_t>>(std::move(sound.pcm));
    sample->frequency = sound.rate;
    sample->mode = (sound.bits == 8 ? kSample8Bits : kSample16Bits) | (sound.channels == 1 ? kSampleMono : kSampleStereo) |
                   ((mode & kSampleLoopNormal) != 0 ? kSampleLoopNormal : kSampleLoopOff);
    sample->loopEnd = sample->Frames();
    std::lock_guard guard(mLock);
    mSamples.push_back(std::move(sample));
    return mSamples.back().get();
}

// `length` counts frames. When no bit depth or channel layout is given, the defaults are 16-bit
// and mono. The memory is filled with silence: 0x80 for unsigned 8-bit and 0 for 16-bit. For
// example, 1000 frames of 16-bit stereo take 4000 bytes.
LibrarySample* SampleLibrary::SampleAlloc(int, int length, unsigned mode, int frequency, int volume, int pan,
                                          int priority) {
    if (length <= 0 || frequency < static_cast<int>(kFrequencyMin) || frequency > static_cast<int>(kFrequencyMax)) {
        return nullptr;
    }
    auto sample = std::make_unique<LibrarySample>();
    sample->mode = mode;
    if ((mode & (kSample8Bits | kSample16Bits)) == 0) {
        sample->mode |= kSample16Bits;
    }
    if ((mode & (kSampleMono | kSampleStereo)) == 0) {
        sample->mode |= kSampleMono;
    }
    // The multiplication is done in 64 bits so a large length cannot wrap around before the cap
    // check.
    const uint64_t bytes = static_cast<uint64_t>(length) * sample->BytesPerFrame();
    if (bytes > kMaxDecodedBytes) {
        return nullptr;
    }
    const uint8_t silence = (sample->mode & kSample8Bits) != 0 ? 0x80 : 0;
    sample->pcm = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(bytes), silence);
    sample->frequency = frequency;
    sample->volume = volume;
    sample->pan = pan;
    sample->priority = priority;
    sample->loopEnd = static_cast<uint32_t>(length);
    std::lock_guard guard(mLock);
    mSamples.push_back(std::move(sample));
    return mSamples.back().get();
}

// An unknown pointer is ignored. The channels that play the sample are erased first, dropping
// their StreamChannels, and then the sample itself.
void SampleLibrary::SampleFree(LibrarySample* sample) {
    std::lock_guard guard(mLock);
    if (!KnowsSample(sample)) {
        return;
    }
    // Channels still playing it go with it.
    std::erase_if(mChannels, [sample](const auto& entry) { return entry.second->sample == sample; });
    std::erase_if(mSamples, [sample](const auto& known) { return known.get() == sample; });
}

// `offset` and `length` are in bytes, and part1 points straight into the sample memory. The region
// never wraps, so part2 is null and length2 is 0. The length is clipped to the end: with 1000
// bytes, offset 900 and length 200 give length1 100. part1 and length1 must not be null.
bool SampleLibrary::SampleLock(LibrarySample* sample, int offset, int length, void** part1, void** part2,
                               unsigned* length1, unsigned* length2) {
    std::lock_guard guard(mLock);
    if (!KnowsSample(sample) || offset < 0 || length <= 0 || static_cast<size_t>(offset) >= sample->pcm->size()) {
        return false;
    }
    const size_t available = sample->pcm->size() - static_cast<size_t>(offset);
    *part1 = sample->pcm->data() + offset;
    *length1 = static_cast<unsigned>(std::min(available, static_cast<size_t>(length)));
    if (part2 != nullptr) {
        *part2 = nullptr;
    }
    if (length2 != nullptr) {
        *length2 = 0;
    }
    return true;
}

// There is nothing to commit, because writes go straight into the shared PCM that running channels
// read; the call only reports whether the sample is known.
bool SampleLibrary::SampleUnlock(LibrarySample* sample, void*, void*, unsigned, unsigned) {
    std::lock_guard guard(mLock);
    return KnowsSample(sample);
}

// The points are frames with `end` exclusive and at most the frame count. They take effect only
// for channels started afterwards, because SampleStream copies the points when it is built.
bool SampleLibrary::SampleSetLoopPoints(LibrarySample* sample, int start, int end) {
    std::lock_guard guard(mLock);
    if (!KnowsSample(sample) || start < 0 || end <= start || static_cast<uint32_t>(end) > sample->Frames()) {
        return false;
    }
    sample->loopStart = static_cast<uint32_t>(start);
    sample->loopEnd = static_cast<uint32_t>(end);
    return true;
}

// Counts frames, not bytes, and gives 0 for an unknown sample.
unsigned SampleLibrary::SampleGetLength(LibrarySample* sample) const {
    std::lock_guard guard(mLock);
    return KnowsSample(sample) ? sample->Frames() : 0;
}

bool SampleLibrary::SampleGetDefaults(LibrarySample* sample, int* frequency, int* volume, int* pan,
                                      int* priority) const {
    std::lock_guard guard(mLock);
    if (!KnowsSample(sample)) {
        return false;
    }
    if (frequency != nullptr) {
        *frequency = sample->frequency;
    }
    if (volume != nullptr) {
        *volume = sample->volume;
    }
    if (pan != nullptr) {
        *pan = sample->pan;
    }
    if (priority != nullptr) {
        *priority = sample->priority;
    }
    return true;
}

unsigned SampleLibrary::SampleGetMode(LibrarySample* sample) const {
    std::lock_guard guard(mLock);
    return KnowsSample(sample) ? sample->mode : 0;
}

// The caller holds mLock.
SampleLibrary::Channel* SampleLibrary::FindChannel(int channel) {
    const auto found = mChannels.find(channel);
    return found == mChannels.end() ? nullptr : found->second.get();
}

const SampleLibrary::Channel* SampleLibrary::FindChannel(int channel) const {
    const auto found = mChannels.find(channel);
    return found == mChannels.end() ? nullptr : found->second.get();
}

// Returns the lowest unused number: with channels 0, 1 and 3 in use it gives 2.
int SampleLibrary::FreeChannelNumber() const {
    int number = 0;
    while (mChannels.count(number) != 0) {
        ++number;
    }
    return number;
}

// kFreeIndex picks the lowest free number, and anything below it is refused. An explicit number
// replaces whatever channel is there, dropping its output. The sample's own volume sets the
// starting gain and its frequency sets the stream rate. Failures return -1.
int SampleLibrary::PlaySound(int channel, LibrarySample* sample) {
    std::lock_guard guard(mLock);
    if (!mMixer || !KnowsSample(sample) || sample->pcm->empty() || channel < kFreeIndex) {
        return -1;
    }
    const int number = channel == kFreeIndex ? FreeChannelNumber() : channel;
    auto stream = std::make_unique<SampleStream>(*sample);
    // The view is taken before ownership moves into the channel; SetLoopMode uses it later.
    SampleStream* const streamView = stream.get();
    std::unique_ptr<StreamChannel> output = mMixer->CreateStreamChannel(std::move(stream));
    if (!output) {
        return -1;
    }
    auto entry = std::make_unique<Channel>();
    entry->output = std::move(output);
    entry->stream = streamView;
    entry->sample = sample;
    entry->volume = sample->volume;
    entry->output->SetGain(ChannelGain(entry->volume));
    entry->output->Play(true);
    mChannels[number] = std::move(entry);
    return number;
}

// The channel is stopped but its entry is kept, so the number stays taken and ChannelVolume still
// answers for it.
bool SampleLibrary::StopSound(int channel) {
    std::lock_guard guard(mLock);
    Channel* entry = FindChannel(channel);
    if (entry == nullptr) {
        return false;
    }
    entry->output->Stop();
    return true;
}

// The stored volume is clamped, so ChannelVolume reports the value actually used.
bool SampleLibrary::SetVolume(int channel, int volume) {
    std::lock_guard guard(mLock);
    Channel* entry = FindChannel(channel);
    if (entry == nullptr) {
        return false;
    }
    entry->volume = std::clamp(volume, 0, kMaxChannelVolume);
    entry->output->SetGain(ChannelGain(entry->volume));
    return true;
}

// Unpausing resumes only a paused channel, so a stopped channel is not restarted here.
bool SampleLibrary::SetPaused(int channel, bool paused) {
    std::lock_guard guard(mLock);
    Channel* entry = FindChannel(channel);
    if (entry == nullptr) {
        return false;
    }
    if (paused) {
        entry->output->Pause();
    } else if (entry->output->State() == StreamState::Paused) {
        entry->output->Play(false);
    }
    return true;
}

// The captured stream pointer refers to the same object that ChangeStream passes in, so the flag
// changes under the mixer's lock.
bool SampleLibrary::SetLoopMode(int channel, unsigned loopMode) {
    std::lock_guard guard(mLock);
    Channel* entry = FindChannel(channel);
    if (entry == nullptr) {
        return false;
    }
    SampleStream* const stream = entry->stream;
    const bool looping = (loopMode & kSampleLoopNormal) != 0;
    entry->output->ChangeStream([stream, looping](AudioStream&) { stream->SetLooping(looping); });
    return true;
}

// A paused channel counts as playing; only Stopped counts as not playing.
bool SampleLibrary::IsPlaying(int channel) const {
    std::lock_guard guard(mLock);
    const Channel* entry = FindChannel(channel);
    return entry != nullptr && entry->output->State() != StreamState::Stopped;
}

int SampleLibrary::ChannelVolume(int channel) const {
    std::lock_guard guard(mLock);
    const Channel* entry = FindChannel(channel);
    return entry == nullptr ? -1 : entry->volume;
}

// The file is read and parsed before the lock is taken. The call returns null when the library is
// not open or the channel cannot be made, and a new song starts at full volume.
LibrarySong* SampleLibrary::LoadSong(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(fileName, bytes)) {
        return nullptr;
    }
    std::unique_ptr<SongStream> stream = SongStream::Load(bytes);
    if (!stream) {
        return nullptr;
    }
    std::lock_guard guard(mLock);
    if (!mMixer) {
        return nullptr;
    }
    auto song = std::make_unique<LibrarySong>();
    // The view is taken before the stream is moved into the channel.
    song->stream = stream.get();
    song->output = mMixer->CreateStreamChannel(std::move(stream));
    if (!song->output) {
        return nullptr;
    }
    song->output->SetGain(SongGain(song->volume));
    mSongs.push_back(std::move(song));
    return mSongs.back().get();
}

// Erasing the song destroys its channel together with the module stream inside it.
bool SampleLibrary::FreeSong(LibrarySong* song) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    std::erase_if(mSongs, [song](const auto& known) { return known.get() == song; });
    return true;
}

// Plays with restart set.
bool SampleLibrary::PlaySong(LibrarySong* song) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    song->output->Play(true);
    return true;
}

bool SampleLibrary::StopSong(LibrarySong* song) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    song->output->Stop();
    return true;
}

// The loop bit switches between repeating forever and playing the song once.
bool SampleLibrary::SetLooping(LibrarySong* song, unsigned loopMode) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    SongStream* const stream = song->stream;
    const bool repeating = (loopMode & kSampleLoopNormal) != 0;
    song->output->ChangeStream([stream, repeating](AudioStream&) { stream->SetRepeating(repeating); });
    return true;
}

// Jumps to row 0 of the given order; negative orders are refused here.
bool SampleLibrary::SetOrder(LibrarySong* song, int order) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song) || order < 0) {
        return false;
    }
    SongStream* const stream = song->stream;
    song->output->ChangeStream([stream, order](AudioStream&) { stream->SetOrder(order); });
    return true;
}

bool SampleLibrary::SetPaused(LibrarySong* song, bool paused) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    if (paused) {
        song->output->Pause();
    } else if (song->output->State() == StreamState::Paused) {
        song->output->Play(false);
    }
    return true;
}

// The volume is clamped to 0..kMaxSongVolume, stored and applied as a linear gain.
bool SampleLibrary::SetMasterVolume(LibrarySong* song, int volume) {
    std::lock_guard guard(mLock);
    if (!KnowsSong(song)) {
        return false;
    }
    song->volume = std::clamp(volume, 0, kMaxSongVolume);
    song->output->SetGain(SongGain(song->volume));
    return true;
}

bool SampleLibrary::IsPlaying(LibrarySong* song) const {
    std::lock_guard guard(mLock);
    return KnowsSong(song) && song->output->State() != StreamState::Stopped;
}

// Gives -1 for an unknown song.
int SampleLibrary::MasterVolume(LibrarySong* song) const {
    std::lock_guard guard(mLock);
    return KnowsSong(song) ? song->volume : -1;
}

}  // namespace Vorn::Platform
