/*
 * Loads sound effects into a fixed table of mixer buffers indexed by sound id and hands out
 * instances that duplicate those buffers. A load tries name + ".wav", then ".mp3" through the
 * second library when it runs, then ".ogg" and ".au", each read through the pack file with header
 * sizes checked against the bytes left before a buffer is created. A WAV file may also carry a
 * "dep " chunk naming a source file and its time, which must still match, and an "xor " chunk
 * whose key unscrambles the data; WriteCachedWave writes buffers in that form. Instances live in a
 * fixed slot table whose slots are reclaimed from discarded instances, with a full sweep at most
 * once per second; without a mixer nothing is loaded and instances are silent.
 */
#include "engine/sound/DSoundManager.h"
#include "engine/sound/FModMusicInterface.h"

#include "engine/resources/PakFile.h"
#include "engine/sound/DSoundInstance.h"
#include "engine/sound/WaveBytes.h"
#include "engine/util/Common.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <tremor/ivorbisfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Vorn {

namespace {

// Milliseconds between full sweeps of discarded instances in FindFreeInstanceSlot.
constexpr uint32_t kSweepIntervalMs = 1000;
// XOR key applied to the sample bytes of cached wave files and stored in their "xor " chunk.
constexpr uint8_t kCacheScrambleKey = 0x5A;
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;  // 1970-01-01 in 100 ns since 1601

// Closes a pack file when a loader returns.
class PakFileCloser {
public:
    explicit PakFileCloser(PakFile* file) : mFile(file) {}
    ~PakFileCloser() { Close(); }
    PakFileCloser(const PakFileCloser&) = delete;
    PakFileCloser& operator=(const PakFileCloser&) = delete;
    // LoadAU calls this early once its bytes are read; the destructor then finds nothing left to
    // close.
    void Close() {
        if (mFile != nullptr) {
            PakCloseFile(mFile);
            mFile = nullptr;
        }
    }

private:
    PakFile* mFile;
};

bool ReadBytes(PakFile* file, void* out, int count) {
    return PakRead(out, 1, count, file) == count;
}

// Little-endian: bytes 0x34 0x12 give 0x1234.
bool ReadU16LE(PakFile* file, uint16_t* value) {
    uint8_t bytes[2];
    if (!ReadBytes(file, bytes, 2)) {
        return false;
    }
    *value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool ReadU32LE(PakFile* file, uint32_t* value) {
    uint8_t bytes[4];
    if (!ReadBytes(file, bytes, 4)) {
        return false;
    }
    *value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Big-endian, as in AU headers: bytes 00 00 00 18 give 24.
bool ReadU32BE(PakFile* file, uint32_t* value) {
    uint8_t bytes[4];
    if (!ReadBytes(file, bytes, 4)) {
        return false;
    }
    *value = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
             (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
    return true;
}

bool ChunkIdIs(const char* id, const char* expected) {
    return std::memcmp(id, expected, 4) == 0;
}

// A name recorded in a cached sound file may only point at a data file below the data folder:
// no absolute path, no drive, no parent component.
bool StaysInsideDataFolder(const std::string& name) {
    // Example: "/x", "\x" and "C:x" fail at once, as does an empty name.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) {
        return false;
    }
    size_t start = 0;
    // Walks each component between slashes or backslashes: "sfx/../x" fails on its ".." while
    // "a..b/x" passes, since only a whole ".." component counts.
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..") {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

bool ReadPcmFormatChunk(PakFile* file, Platform::PcmFormat* format) {
    uint16_t formatTag, channels, blockAlign, bits;
    uint32_t rate, bytesPerSecond;
    // The 16 bytes of a PCM format chunk in order; the rest of a longer chunk is skipped by
    // LoadWav's seek to the chunk end.
    if (!ReadU16LE(file, &formatTag) || !ReadU16LE(file, &channels) || !ReadU32LE(file, &rate) ||
        !ReadU32LE(file, &bytesPerSecond) || !ReadU16LE(file, &blockAlign) || !ReadU16LE(file, &bits)) {
        return false;
    }
    constexpr uint16_t kPcmTag = 1;
    *format = Platform::PcmFormat{rate, bits, channels};
    return formatTag == kPcmTag;
}

// A cached decoding names its source file and that file's last-write time; it is good only
// while the source exists unchanged.
bool CachedSourceIsCurrent(PakFile* file) {
    uint16_t nameLength;
    if (!ReadU16LE(file, &nameLength)) {
        return false;
    }
    // At most 255 name bytes are read; the rest of a longer chunk is skipped by the caller's seek
    // to the chunk end.
    std::string sourceName(std::min<uint16_t>(nameLength, 255), '\0');
    uint8_t fileTime[8];
    if (!ReadBytes(file, sourceName.data(), static_cast<int>(sourceName.size())) || !ReadBytes(file, fileTime, 8)) {
        return false;
    }
    uint64_t storedTime = 0;
    // The 8 time bytes are little-endian: the loop starts at the last byte so that it ends in the
    // top bits.
    for (int i = 7; i >= 0; --i) {
        storedTime = (storedTime << 8) | fileTime[i];
    }
    // A missing source never vouches for the cache, even against a stored time of zero.
    const uint64_t sourceTime = DSoundManager::GetSourceFileTime(sourceName);
    return sourceTime != 0 && sourceTime == storedTime;
}

// A chunk of odd size is followed by a zero pad byte. Files written without it go on with the
// next chunk id at once, whose first byte is never zero, so only a zero byte is skipped.
void SkipPadByte(PakFile* file) {
    const long position = PakTell(file);
    uint8_t pad = 0;
    if (ReadBytes(file, &pad, 1) && pad != 0) {
        PakSeek(file, position, kPakSeekSet);
    }
}

// Bytes between the read position and the end of the file; the position is kept. Header sizes
// are checked against this before anything is allocated for them.
uint64_t BytesLeft(PakFile* file) {
    const long position = PakTell(file);
    if (position < 0 || PakSeek(file, 0, kPakSeekEnd) != 0) {
        return 0;
    }
    const long end = PakTell(file);
    PakSeek(file, position, kPakSeekSet);
    return end > position ? static_cast<uint64_t>(end - position) : 0;
}

// Sound effects are short; a decoded length past this comes from a forged stream, not a sound.
constexpr uint64_t kDecodedSoundBytesMax = 64u << 20;

// The decoded size of an Ogg stream in bytes, or 0 when the stream does not tell a usable one.
uint32_t DecodedOggLength(OggVorbis_File* vorbisFile, const Platform::PcmFormat& format) {
    // A negative or zero total is refused, and frames beyond kDecodedSoundBytesMax / blockAlign
    // are refused before multiplying, so the uint32 product cannot overflow. Example: 44100 frames
    // with a block align of 4 give 176400 bytes.
    const ogg_int64_t frames = ov_pcm_total(vorbisFile, -1);
    const uint64_t blockAlign = format.BlockAlign();
    if (frames <= 0 || blockAlign == 0 || static_cast<uint64_t>(frames) > kDecodedSoundBytesMax / blockAlign) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(frames) * blockAlign);
}

size_t ReadFromPak(void* buffer, size_t size, size_t count, void* file) {
    // Adapts the pack read to the decoder's fread-style callback; the item size and count are
    // narrowed to int.
    return static_cast<size_t>(
        PakRead(buffer, static_cast<int>(size), static_cast<int>(count), static_cast<PakFile*>(file)));
}

int SeekInPak(void* file, ogg_int64_t offset, int origin) {
    if (file == nullptr) {
        return -1;
    }
    // The 64-bit offset is narrowed to 32 bits and the decoder's origin is passed as is.
    return PakSeek(static_cast<PakFile*>(file), static_cast<long>(static_cast<int32_t>(offset)), origin);
}

long TellInPak(void* file) {
    return PakTell(static_cast<PakFile*>(file));
}

// The pack file is closed by the loader, not by the decoder, so that a failed open cannot
// close it a second time.
int OpenOggThroughPak(PakFile* file, OggVorbis_File* vorbisFile) {
    const ov_callbacks callbacks{ReadFromPak, SeekInPak, nullptr, TellInPak};
    return ov_open_callbacks(file, vorbisFile, nullptr, 0, callbacks);
}

int16_t ExpandMuLaw(uint8_t byte) {
    // The top bit picks the sign and the OR drops it; the remaining bits pick one of eight
    // segments whose step doubles from 2 to 256. Example: 0xFF gives 0, and 0x00 gives (0x8F -
    // 0x80) × 256 + 0xFE0 = 7904, times 4 and negated is -31616.
    const int sign = byte >= 0x80 ? 1 : -1;
    const int m = byte | 0x80;
    int magnitude;
    if (m >= 0xF0) {
        magnitude = (0xFF - m) * 2;
    } else if (m >= 0xE0) {
        magnitude = (0xEF - m) * 4 + 0x20;
    } else if (m >= 0xD0) {
        magnitude = (0xDF - m) * 8 + 0x60;
    } else if (m >= 0xC0) {
        magnitude = (0xCF - m) * 16 + 0xE0;
    } else if (m >= 0xB0) {
        magnitude = (0xBF - m) * 32 + 0x1E0;
    } else if (m >= 0xA0) {
        magnitude = (0xAF - m) * 64 + 0x3E0;
    } else if (m >= 0x90) {
        magnitude = (0x9F - m) * 128 + 0x7E0;
    } else {
        magnitude = (0x8F - m) * 256 + 0xFE0;
    }
    return static_cast<int16_t>(sign * magnitude * 4);
}

}  // namespace

// The window only decides whether a shared mixer is acquired; a null window gives a silent
// manager.
DSoundManager::DSoundManager(Platform::Window* window, bool fmodMode) : mFModMode(fmodMode) {
    mDefaultVolumes.fill(1.0);
    if (window != nullptr) {
        // Without an output device the manager simply stays silent.
        mMixer = Platform::AcquireSharedMixer();
    }
    StartSecondLibrary();
}

// The caller supplies the mixer; a null one also makes the manager silent.
DSoundManager::DSoundManager(std::shared_ptr<Platform::AudioMixer> mixer, bool fmodMode)
    : mMixer(std::move(mixer)), mFModMode(fmodMode) {
    mDefaultVolumes.fill(1.0);
    StartSecondLibrary();
}

DSoundManager::~DSoundManager() {
    // Instances go first because each holds a duplicate of a sound buffer; the buffers go next.
    DeleteAllInstances();
    UnloadAllSounds();
    // The second library closes before the output goes.
    if (mFModStarted) {
        ReleaseFMOD();
    }
    mMixer.reset();
}

void DSoundManager::StartSecondLibrary() {
    // Only with sound: a silent manager loads nothing and so decodes nothing.
    if (!mFModMode || !mMixer) {
        return;
    }
    // The second library is given the mixer; mFModStarted records that ReleaseFMOD is owed in the
    // destructor.
    AcquireFMOD(mMixer);
    mFModStarted = true;
}

bool DSoundManager::IsReady() {
    return mMixer != nullptr;
}

int DSoundManager::FindOrLoadSound(const std::string& name) {
    // Names are compared first, so loading the same name twice returns the first id.
    for (int id = 0; id < kMaxSoundIds; ++id) {
        if (mFileNames[id] == name) {
            return id;
        }
    }
    // New sounds take the highest free id and go downward, while FindFreeSoundId searches upward
    // from 0; -1 means the load failed or no id was free.
    for (int id = kMaxSoundIds - 1; id >= 0; --id) {
        if (!mSoundBuffers[id]) {
            return LoadSoundAt(static_cast<unsigned int>(id), name) ? id : -1;
        }
    }
    return -1;
}

bool DSoundManager::LoadSoundAt(unsigned int id, const std::string& name) {
    if (id >= kMaxSoundIds) {
        return false;
    }
    // Any previous sound at this id is dropped first; without a mixer the call then succeeds with
    // nothing loaded.
    UnloadSound(static_cast<int>(id));
    if (!mMixer) {
        return true;
    }
    mFileNames[id] = name;
    // Each loader returns false when its file is missing, so the order here decides which file
    // wins: a .wav beside an .ogg of the same name is the one loaded.
    if (LoadWav(id, name + ".wav")) {
        return true;
    }
    if (mFModMode && LoadWithFMod(id, name + ".mp3")) {
        WriteCachedWave(id, std::string(), name + ".mp3");
        return true;
    }
    if (LoadOgg(id, name + ".ogg")) {
        return true;
    }
    if (LoadAU(id, name + ".au")) {
        WriteCachedWave(id, std::string(), name + ".au");
        return true;
    }
    // A loader that failed half-way must not leave a partly filled buffer behind as a loaded sound.
    mSoundBuffers[id].reset();
    mDataLengths[id] = 0;
    return false;
}

void DSoundManager::UnloadSound(int id) {
    // Out-of-range ids and empty slots are ignored; the length in mDataLengths is left as it was.
    if (id < 0 || id >= kMaxSoundIds || !mSoundBuffers[id]) {
        return;
    }
    mSoundBuffers[id].reset();
    mFileNames[id].clear();
}

void DSoundManager::UnloadAllSounds() {
    for (auto& buffer : mSoundBuffers) {
        buffer.reset();
    }
}

void DSoundManager::SetEffectsVolume(double volume) {
    mEffectsVolume = volume;
    // Every live instance recomputes its attenuation now, so the change reaches sounds already
    // playing.
    for (auto& instance : mInstances) {
        if (instance) {
            instance->ApplyVolume();
        }
    }
}

bool DSoundManager::SetSoundDefaultVolume(unsigned int id, double volume) {
    if (id >= kMaxSoundIds) {
        return false;
    }
    // Only instances created after this call pick up the new default, as NewInstance copies it in.
    mDefaultVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetSoundDefaultPan(unsigned int id, int pan) {
    if (id >= kMaxSoundIds) {
        return false;
    }
    mDefaultPans[id] = pan;
    return true;
}

SoundInstance* DSoundManager::NewInstance(unsigned int id) {
    if (id >= kMaxSoundIds) {
        return nullptr;
    }
    // The slot is taken before the sound is checked, which may reset a discarded instance in that
    // slot even when this call then returns null.
    const int slot = FindFreeInstanceSlot();
    if (slot < 0) {
        return nullptr;
    }
    std::unique_ptr<DSoundInstance> instance;
    if (mMixer) {
        if (!mSoundBuffers[id]) {
            return nullptr;
        }
        // The instance duplicates the id's buffer; a refused duplicate is logged with the mixer's
        // result and nothing is stored.
        instance = std::make_unique<DSoundInstance>(this, mSoundBuffers[id].get());
        if (instance->DuplicateFailed()) {
            DebugOutput(StrFormat("Sound %u: duplicating its buffer failed (0x%08x)\n", id,
                                  static_cast<unsigned int>(instance->DuplicateResult())));
            return nullptr;
        }
    } else {
        // Without a mixer every id gets a silent instance, loaded or not.
        instance = std::make_unique<DSoundInstance>(this, nullptr);
    }
    instance->SetDefaultPan(mDefaultPans[id]);
    instance->SetDefaultVolume(mDefaultVolumes[id]);
    mInstances[slot] = std::move(instance);
    return mInstances[slot].get();
}

void DSoundManager::DeleteAllInstances() {
    for (auto& instance : mInstances) {
        instance.reset();
    }
}

void DSoundManager::StopAllInstances() {
    for (auto& instance : mInstances) {
        if (instance) {
            // Halt clears auto-release; the flag is restored so that halted auto-release instances
            // are still reclaimed by a later sweep.
            const bool autoRelease = instance->AutoRelease();
            instance->Halt();
            instance->SetAutoRelease(autoRelease);
        }
    }
}

double DSoundManager::GetMixerVolume() {
    // Maps 0..65535 to 0..1; SetMixerVolume maps back, so 0.5 becomes 32767.
    return Platform::GetWaveOutVolume() / 65535.0;
}

void DSoundManager::SetMixerVolume(double volume) {
    // Clamped first: converting a value outside 0..65535 to an unsigned integer is undefined.
    Platform::SetWaveOutVolume(static_cast<uint32_t>(std::clamp(volume, 0.0, 1.0) * 65535));
}

void DSoundManager::AttachWindow(Platform::Window*) {
    // The software mixer plays regardless of which window has the focus.
}

int DSoundManager::FindFreeSoundId() {
    for (int id = 0; id < kMaxSoundIds; ++id) {
        if (!mSoundBuffers[id]) {
            return id;
        }
    }
    return -1;
}

int DSoundManager::CountLoadedSounds() {
    return static_cast<int>(std::count_if(mSoundBuffers.begin(), mSoundBuffers.end(),
                                          [](const auto& buffer) { return buffer != nullptr; }));
}

int DSoundManager::VolumeToAttenuation(double volume) {
    // Maps 1.0 to 0 and smaller volumes to negative values on a log curve: 0.5 gives (log10(5.5) -
    // 1) × 2333, about -605; anything below -2000, which volumes under about 0.043 reach, and
    // volume 0 at -2333, becomes silent.
    const double attenuation = (std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0;
    // Written as a negated test so that a negative volume (NaN) is silent rather than undefined.
    if (!(attenuation >= -2000.0)) {
        return Platform::kVolumeSilent;
    }
    return static_cast<int>(attenuation);
}

int DSoundManager::FindFreeInstanceSlot() {
    const uint32_t now = Platform::GetTicks();
    // Unsigned subtraction keeps the interval right across a tick wraparound.
    if (now - mLastReleaseTick > kSweepIntervalMs) {
        ReleaseDiscardedInstances();
        mLastReleaseTick = now;
    }
    // The first empty slot wins; otherwise the first discarded instance found is freed and its
    // slot reused. -1 means every slot holds a live instance.
    for (int slot = 0; slot < kMaxSoundInstances; ++slot) {
        if (!mInstances[slot]) {
            return slot;
        }
        if (mInstances[slot]->IsDiscarded()) {
            mInstances[slot].reset();
            return slot;
        }
    }
    return -1;
}

void DSoundManager::ReleaseDiscardedInstances() {
    for (auto& instance : mInstances) {
        if (instance && instance->IsDiscarded()) {
            instance.reset();
        }
    }
}

bool DSoundManager::CreateSoundBuffer(unsigned int id, const Platform::PcmFormat& format, uint32_t bytes) {
    // The id's old buffer and length are cleared first, so a failed creation leaves the id empty;
    // on success mDataLengths holds the requested byte count, which may differ from the size Lock
    // later reports.
    mSoundBuffers[id].reset();
    mDataLengths[id] = 0;
    if (Platform::AudioFailed(mMixer->CreateBuffer(format, bytes, &mSoundBuffers[id]))) {
        mSoundBuffers[id].reset();
        return false;
    }
    mDataLengths[id] = bytes;
    return true;
}

bool DSoundManager::LoadWav(unsigned int id, const std::string& fileName) {
    PakFile* file = PakOpenFile(fileName, "rb");
    if (file == nullptr) {
        return false;
    }
    PakFileCloser closer(file);
    char riff[4];
    uint32_t riffSize;
    char wave[4];
    if (!ReadBytes(file, riff, 4) || !ReadU32LE(file, &riffSize) || !ReadBytes(file, wave, 4) ||
        !ChunkIdIs(riff, "RIFF") || !ChunkIdIs(wave, "WAVE")) {
        return false;
    }
    // Used when no "fmt " chunk comes before the data chunk.
    Platform::PcmFormat format{22050, 16, 1};
    uint8_t scrambleKey = 0;
    // Chunks are handled in file order, so "dep " and "xor " count only when they come before
    // "data"; a missing or truncated data chunk ends the loop and fails the load.
    while (!PakAtEnd(file)) {
        char chunkId[4];
        uint32_t chunkSize;
        if (!ReadBytes(file, chunkId, 4) || !ReadU32LE(file, &chunkSize)) {
            break;
        }
        const long chunkStart = PakTell(file);
        if (ChunkIdIs(chunkId, "fmt ")) {
            if (!ReadPcmFormatChunk(file, &format)) {
                return false;
            }
        } else if (ChunkIdIs(chunkId, "dep ")) {
            // A stale or missing source fails the .wav load, and LoadSoundAt goes on to the other
            // formats.
            if (!CachedSourceIsCurrent(file)) {
                return false;
            }
        } else if (ChunkIdIs(chunkId, "xor ")) {
            if (!ReadBytes(file, &scrambleKey, 1)) {
                return false;
            }
        } else if (ChunkIdIs(chunkId, "data")) {
            // A data size beyond the bytes left in the file is refused before any buffer is
            // allocated.
            if (chunkSize > BytesLeft(file) || !CreateSoundBuffer(id, format, chunkSize)) {
                return false;
            }
            return FillFromFile(id, file, chunkSize, scrambleKey);
        }
        // Every other chunk, and any unread part of a handled one, is skipped by seeking from the
        // chunk start by its declared size.
        PakSeek(file, chunkStart + static_cast<long>(chunkSize), kPakSeekSet);
        if (chunkSize & 1) {
            SkipPadByte(file);
        }
    }
    return false;
}

bool DSoundManager::FillFromFile(unsigned int id, PakFile* file, uint32_t bytes, uint8_t scrambleKey) {
    void* data = nullptr;
    uint32_t size = 0;
    Platform::SoundBuffer& buffer = *mSoundBuffers[id];
    if (Platform::AudioFailed(buffer.Lock(&data, &size))) {
        return false;
    }
    // Reads no more than the buffer holds; the XOR covers the whole locked size, and a key of 0
    // leaves the bytes as read.
    const uint32_t wanted = std::min(bytes, size);
    const int read = PakRead(data, 1, static_cast<int>(wanted), file);
    auto* bytesOut = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < size; ++i) {
        bytesOut[i] ^= scrambleKey;
    }
    buffer.Unlock();
    // Succeeds only when every wanted byte was read; a short read still leaves the buffer filled
    // as far as it got.
    return read >= 0 && static_cast<uint32_t>(read) == wanted;
}

bool DSoundManager::LoadOgg(unsigned int id, const std::string& fileName) {
    PakFile* file = PakOpenFile(fileName, "rb");
    if (file == nullptr) {
        return false;
    }
    PakFileCloser closer(file);
    OggVorbis_File vorbisFile;
    if (OpenOggThroughPak(file, &vorbisFile) < 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&vorbisFile, -1);
    // Rate and channel count are checked before being narrowed into the format; the output is
    // always 16-bit.
    if (info == nullptr || info->rate <= 0 || info->channels <= 0 || info->channels > 0xFFFF) {
        ov_clear(&vorbisFile);
        return false;
    }
    const Platform::PcmFormat format{static_cast<uint32_t>(info->rate), 16, static_cast<uint16_t>(info->channels)};
    const uint32_t length = DecodedOggLength(&vorbisFile, format);
    void* data = nullptr;
    uint32_t size = 0;
    if (length == 0 || !CreateSoundBuffer(id, format, length) || Platform::AudioFailed(mSoundBuffers[id]->Lock(&data, &size))) {
        ov_clear(&vorbisFile);
        return false;
    }
    uint32_t filled = 0;
    // Decoding stops when the buffer is full, at the stream's end or on a decoder error; only an
    // exact fill of the computed length counts as loaded, and the decoder is cleared on every path
    // after a successful open.
    while (filled < size) {
        int bitstream = 0;
        const long got = ov_read(&vorbisFile, static_cast<char*>(data) + filled, static_cast<int>(size - filled), &bitstream);
        if (got <= 0) {
            break;
        }
        filled += static_cast<uint32_t>(got);
    }
    mSoundBuffers[id]->Unlock();
    ov_clear(&vorbisFile);
    return filled == length;
}

bool DSoundManager::LoadAU(unsigned int id, const std::string& fileName) {
    PakFile* file = PakOpenFile(fileName, "rb");
    if (file == nullptr) {
        return false;
    }
    PakFileCloser closer(file);
    char magic[4];
    uint32_t dataOffset, dataSize, encoding, rate, channels;
    // The AU header is six big-endian 32-bit fields after the ".snd" magic.
    if (!ReadBytes(file, magic, 4) || !ChunkIdIs(magic, ".snd") || !ReadU32BE(file, &dataOffset) ||
        !ReadU32BE(file, &dataSize) || !ReadU32BE(file, &encoding) || !ReadU32BE(file, &rate) ||
        !ReadU32BE(file, &channels)) {
        return false;
    }
    constexpr uint32_t kMuLaw = 1;
    constexpr uint32_t kLinear8 = 2;
    if (encoding != kMuLaw && encoding != kLinear8) {
        return false;
    }
    // Mu-law bytes expand to 16-bit samples, so 1000 encoded bytes need a 2000-byte buffer; linear
    // 8-bit stays one byte per sample.
    const uint16_t bits = encoding == kMuLaw ? 16 : 8;
    // Computed wide: a huge size must be refused, not wrapped into a small buffer.
    const uint64_t bufferLength = static_cast<uint64_t>(dataSize) * bits / 8;
    if (bufferLength > Platform::kBufferBytesMax || channels > 0xFFFF) {
        return false;
    }
    const Platform::PcmFormat format{rate, bits, static_cast<uint16_t>(channels)};
    // Rewinding makes BytesLeft the whole file size, so the data offset is checked against it
    // before seeking there, then the data size against what follows.
    if (PakSeek(file, 0, kPakSeekSet) != 0 || dataOffset > BytesLeft(file) ||
        PakSeek(file, static_cast<long>(dataOffset), kPakSeekSet) != 0 || dataSize > BytesLeft(file)) {
        return false;
    }
    void* data = nullptr;
    uint32_t size = 0;
    if (!CreateSoundBuffer(id, format, static_cast<uint32_t>(bufferLength)) ||
        Platform::AudioFailed(mSoundBuffers[id]->Lock(&data, &size))) {
        return false;
    }
    std::vector<uint8_t> encoded(dataSize);
    const int read = PakRead(encoded.data(), 1, static_cast<int>(dataSize), file);
    // The file is closed as soon as the encoded bytes are read.
    closer.Close();
    auto* out = static_cast<uint8_t*>(data);
    // size * 8 / bits turns the buffer's byte size back into a sample count, so the conversion
    // never writes past the locked area.
    const uint32_t samples = std::min<uint32_t>(dataSize, size * 8 / bits);
    for (uint32_t i = 0; i < samples; ++i) {
        if (encoding == kMuLaw) {
            const int16_t sample = ExpandMuLaw(encoded[i]);
            std::memcpy(out + 2 * static_cast<size_t>(i), &sample, sizeof sample);
        } else {
            // AU's 8-bit samples are signed; the buffers hold 8-bit samples unsigned.
            out[i] = static_cast<uint8_t>(encoded[i] ^ 0x80);
        }
    }
    const bool unlocked = !Platform::AudioFailed(mSoundBuffers[id]->Unlock());
    // Fails if the unlock fails or fewer than dataSize bytes were read.
    return unlocked && read >= 0 && static_cast<uint32_t>(read) == dataSize;
}

bool DSoundManager::LoadWithFMod(unsigned int id, const std::string& fileName) {
    // Only when the second library was started and its shared instance exists.
    if (!mFModStarted || gFMod == nullptr) {
        return false;
    }
    // The library reads the file itself, from the file system rather than the pack.
    Platform::SampleLibrary& library = gFMod->Library();
    Platform::LibrarySample* sample = library.SampleLoad(Platform::kFreeIndex, fileName, 0, 0);
    if (sample == nullptr) {
        return false;
    }
    const unsigned mode = library.SampleGetMode(sample);
    int rate = 0;
    library.SampleGetDefaults(sample, &rate, nullptr, nullptr, nullptr);
    const Platform::PcmFormat format{static_cast<uint32_t>(rate), static_cast<uint16_t>((mode & Platform::kSample8Bits) != 0 ? 8 : 16),
                                     static_cast<uint16_t>((mode & Platform::kSampleMono) != 0 ? 1 : 2)};
    // Sample length times block align gives the buffer size in bytes; the format comes from the
    // sample's mode flags and default rate.
    const uint32_t length = library.SampleGetLength(sample) * format.BlockAlign();
    void* data = nullptr;
    uint32_t size = 0;
    if (!CreateSoundBuffer(id, format, length) || Platform::AudioFailed(mSoundBuffers[id]->Lock(&data, &size))) {
        library.SampleFree(sample);
        return false;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned length1 = 0;
    unsigned length2 = 0;
    // Only the first locked part is copied, limited to the buffer size; the sample is freed on
    // every path once it has loaded.
    if (library.SampleLock(sample, 0, static_cast<int>(length), &part1, &part2, &length1, &length2)) {
        std::memcpy(data, part1, std::min<size_t>(length1, size));
        library.SampleUnlock(sample, part1, part2, length1, length2);
    }
    const bool unlocked = !Platform::AudioFailed(mSoundBuffers[id]->Unlock());
    library.SampleFree(sample);
    return unlocked;
}

uint64_t DSoundManager::GetSourceFileTime(const std::string& fileName) {
    // Names failing the data-folder check and files that cannot be opened give 0, which
    // CachedSourceIsCurrent treats as no match.
    if (!StaysInsideDataFolder(fileName)) {
        return 0;
    }
    std::FILE* file = OpenDataFile(fileName, "rb");
    if (file == nullptr) {
        return 0;
    }
    struct stat status {};
    const bool known = fstat(fileno(file), &status) == 0;
    std::fclose(file);
    if (!known || status.st_mtim.tv_sec < 0) {
        return 0;
    }
    // Converts to 100 ns units since 1601: seconds are scaled by 10000000 and nanoseconds divided
    // by 100, then added to the 1970 offset, so one second past 1970 gives the constant plus
    // 10000000.
    return kUnixEpochAsFileTime + static_cast<uint64_t>(status.st_mtim.tv_sec) * 10000000ull +
           static_cast<uint64_t>(status.st_mtim.tv_nsec) / 100;
}

bool DSoundManager::WriteCachedWave(unsigned int id, const std::string& cacheName, const std::string& sourceName) {
    // An empty cache name, an out-of-range id or an unloaded id writes nothing.
    if (cacheName.empty() || id >= kMaxSoundIds || !mSoundBuffers[id]) {
        return false;
    }
    Platform::SoundBuffer& buffer = *mSoundBuffers[id];
    void* data = nullptr;
    uint32_t size = 0;
    if (Platform::AudioFailed(buffer.Lock(&data, &size))) {
        return false;
    }
    // Writes no more than both the loaded length and the locked size.
    const uint32_t length = std::min(mDataLengths[id], size);
    const Platform::PcmFormat& format = buffer.Format();
    const uint16_t blockAlign = format.BlockAlign();
    const uint64_t sourceTime = GetSourceFileTime(sourceName);
    // The name is cut so that it and the chunk's other 10 bytes (2 of length, 8 of time) fit in
    // 0xFFFF.
    const uint16_t nameLength = static_cast<uint16_t>(std::min<size_t>(sourceName.size(), 0xFFFF - 10));

    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32LE(out, length + 36);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32LE(out, 16);
    PutU16LE(out, 1);
    PutU16LE(out, format.channels);
    PutU32LE(out, format.rate);
    PutU32LE(out, blockAlign * format.rate);
    PutU16LE(out, blockAlign);
    PutU16LE(out, format.bits);
    PutTag(out, "dep ");
    PutU32LE(out, nameLength + 10u);
    PutU16LE(out, nameLength);
    out.insert(out.end(), sourceName.begin(), sourceName.begin() + nameLength);
    // The time goes low half first, matching the little-endian read in CachedSourceIsCurrent.
    PutU32LE(out, static_cast<uint32_t>(sourceTime));
    PutU32LE(out, static_cast<uint32_t>(sourceTime >> 32));
    if (nameLength & 1) {
        out.push_back(0);  // pad byte of an odd-sized chunk
    }
    // The "xor " chunk comes before "data" so that LoadWav learns the key before it reads the
    // samples.
    PutTag(out, "xor ");
    PutU32LE(out, 1);
    out.push_back(kCacheScrambleKey);
    out.push_back(0);  // pad byte
    PutTag(out, "data");
    PutU32LE(out, length);
    const auto* samples = static_cast<const uint8_t*>(data);
    // Each sample byte is scrambled with the key that FillFromFile applies again on loading, which
    // restores it.
    for (uint32_t i = 0; i < length; ++i) {
        out.push_back(samples[i] ^ kCacheScrambleKey);
    }
    buffer.Unlock();
    // Written whole under a fresh temporary name and renamed over the old: never into whatever takes a
    // fixed name beside it (a FIFO there would hold the program).
    return Platform::WriteFileAtomic(cacheName, out.data(), out.size());
}

}  // namespace Vorn
