// Software sound output: static sample buffers and PCM streams mixed into 44100 Hz 16-bit stereo.
// The `sdl` backend plays the mix on SDL's audio device; the `headless` backend and tests pull
// frames with AudioMixer::Render.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Vorn::Platform {

// Result codes carry the same values as the sound API the engine was written against, so the
// display's result-name table names them.
using AudioResult = int32_t;
constexpr AudioResult AUDIO_OK = 0;
constexpr AudioResult AUDIO_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr AudioResult AUDIO_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr AudioResult AUDIO_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr AudioResult AUDIO_E_ALLOCATED = static_cast<int32_t>(0x8878000Au);
constexpr AudioResult AUDIO_E_INVALIDCALL = static_cast<int32_t>(0x88780032u);
constexpr AudioResult AUDIO_E_BADFORMAT = static_cast<int32_t>(0x88780064u);
constexpr AudioResult AUDIO_E_NODRIVER = static_cast<int32_t>(0x88780078u);
constexpr AudioResult AUDIO_E_UNINITIALIZED = static_cast<int32_t>(0x887800AAu);

inline bool AudioFailed(AudioResult r) { return r < 0; }

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int32_t kVolumeSilent = -10000;  // hundredths of a decibel
constexpr int32_t kVolumeFull = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 100000;
constexpr uint32_t kBufferBytesMin = 4;
constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusLooping = 0x4;

struct PcmFormat {
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint16_t channels = 1;

    uint16_t BlockAlign() const { return static_cast<uint16_t>(channels * bits / 8); }
    bool IsValid() const;
};

// Linear amplitude of an attenuation in hundredths of a decibel; the lowest value is silence.
float AttenuationToGain(int32_t hundredthsDb);

// The process-wide output volume (the stand-in for the system's wave-output level), 0..65535,
// applied by every mixer as a software gain.
uint32_t GetWaveOutVolume();
void SetWaveOutVolume(uint32_t value);

class AudioMixer;

// Something that adds itself into the mix while it is registered with the mixer.
// MixInto runs with the mixer's lock held and returns false when it has finished.
class MixVoice {
public:
    virtual ~MixVoice() = default;
    virtual bool MixInto(float* stereo, int frames) = 0;
};

// A static buffer of PCM samples, 8-bit unsigned or 16-bit signed, mono or stereo, any rate.
// Duplicates share the samples and have their own position, volume, pan and frequency.
class SoundBuffer : private MixVoice {
public:
    ~SoundBuffer() override;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // The whole sample memory, for filling after creation.
    AudioResult Lock(void** data, uint32_t* bytes);
    AudioResult Unlock();

    AudioResult Play(bool looping);
    AudioResult Stop();
    AudioResult SetCurrentPosition(uint32_t byteOffset);
    AudioResult GetCurrentPosition(uint32_t* byteOffset) const;
    AudioResult GetStatus(uint32_t* status) const;
    AudioResult SetVolume(int32_t hundredthsDb);
    AudioResult GetVolume(int32_t* hundredthsDb) const;
    AudioResult SetPan(int32_t pan);
    AudioResult GetPan(int32_t* pan) const;
    AudioResult SetFrequency(uint32_t hz);  // kFrequencyOriginal restores the buffer's own rate
    AudioResult GetFrequency(uint32_t* hz) const;
    const PcmFormat& Format() const { return format_; }
    uint32_t SizeBytes() const { return static_cast<uint32_t>(samples_->size()); }

private:
    friend class AudioMixer;
    SoundBuffer(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format,
                std::shared_ptr<std::vector<uint8_t>> samples);
    bool MixInto(float* stereo, int frames) override;
    float SampleAt(uint32_t frame, int channel) const;
    uint32_t FrameCount() const;

    std::shared_ptr<AudioMixer> mixer_;
    PcmFormat format_;
    std::shared_ptr<std::vector<uint8_t>> samples_;
    uint32_t frequency_;
    int32_t volume_ = kVolumeFull;
    int32_t pan_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    uint64_t position_ = 0;  // frames, 32.32 fixed point
};

// A source of 16-bit interleaved PCM decoded on demand (music).
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual uint32_t Rate() const = 0;
    virtual int Channels() const = 0;  // 1 or 2
    // Fills up to `frames` frames; returns the number written, 0 at the end.
    virtual int Read(int16_t* interleaved, int frames) = 0;
    virtual bool Rewind() = 0;
};

enum class StreamState { Stopped = 0, Playing = 1, Paused = 3 };

// A stream played through the mixer with a linear gain; looping rewinds it at its end.
class StreamChannel : private MixVoice {
public:
    ~StreamChannel() override;
    StreamChannel(const StreamChannel&) = delete;
    StreamChannel& operator=(const StreamChannel&) = delete;

    void Play(bool restart);
    void Pause();
    void Stop();
    StreamState State() const;
    void SetLooping(bool looping);
    void SetGain(float gain);
    // Runs `change` on the stream under the mixer's lock (seeking, decoder settings).
    void ChangeStream(const std::function<void(AudioStream&)>& change);

private:
    friend class AudioMixer;
    StreamChannel(std::shared_ptr<AudioMixer> mixer, std::unique_ptr<AudioStream> stream);
    bool MixInto(float* stereo, int frames) override;
    bool FetchFrame(float* frame);
    void ResetResampler();

    std::shared_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioStream> stream_;
    StreamState state_ = StreamState::Stopped;
    bool looping_ = false;
    float gain_ = 1.0f;
    std::vector<int16_t> chunk_;
    int chunkFrames_ = 0;
    int chunkPos_ = 0;
    bool primed_ = false;
    bool drained_ = false;
    float current_[2] = {0, 0};
    float next_[2] = {0, 0};
    uint64_t fraction_ = 0;  // 0.32 fixed point between current_ and next_
};

class AudioDevice;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // A mixer without an output device: frames are produced only by Render.
    static std::shared_ptr<AudioMixer> CreateHeadless();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioResult CreateBuffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>* out);
    AudioResult DuplicateBuffer(const SoundBuffer& source, std::unique_ptr<SoundBuffer>* out);
    std::unique_ptr<StreamChannel> CreateStreamChannel(std::unique_ptr<AudioStream> stream);

    // Mixes `frames` frames of 16-bit interleaved stereo into `out`.
    void Render(int16_t* out, int frames);

    bool HasDevice() const { return device_ != nullptr; }

private:
    friend class SoundBuffer;
    friend class StreamChannel;
    friend std::shared_ptr<AudioMixer> AcquireSharedMixer(AudioResult*);
    AudioMixer() = default;
    void Activate(MixVoice* voice);
    void Deactivate(MixVoice* voice);

    mutable std::recursive_mutex lock_;
    std::vector<MixVoice*> active_;
    std::vector<float> scratch_;
    std::unique_ptr<AudioDevice> device_;
};

// The one mixer of the process, shared by the sound effects and the music; created on first
// use. With the SDL backend it plays on the audio device, with the headless one (ActiveBackend) it
// has no device. Null when the device cannot be opened; *result then tells why.
std::shared_ptr<AudioMixer> AcquireSharedMixer(AudioResult* result = nullptr);

// Moves the shared mixer on by `frames` frames when it has no device (headless), so that sounds
// end on the injected clock; nothing when the mixer plays on a device or does not exist.
void AdvanceHeadlessAudio(int frames);

}  // namespace Vorn::Platform
