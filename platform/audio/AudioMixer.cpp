/*
 * Plays PCM sound buffers and decoded streams by mixing them into 16-bit stereo for an output
 * device, or for nothing when the headless backend runs. SoundBuffer and StreamChannel are voices:
 * Play adds one to the mixer's active list, and Render asks each active voice to add its samples
 * into a float scratch mix. A voice that reports it has finished leaves the list. Render then
 * scales the mix by the process-wide wave-out volume and clamps it. Voice state is guarded by the
 * mixer's lock_. Play and Stop hold that lock while Activate and Deactivate take it again, so
 * lock_ must allow the same thread to take it twice.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/Backend.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vorn::Platform {

namespace {

// One whole frame in 32.32 fixed point: in position_ and fraction_ the top 32 bits count source
// frames and the low 32 bits hold the fraction between them.
constexpr uint64_t kFixedOne = uint64_t{1} << 32;
// Turns the low 32 bits of a fixed-point position into a fraction in [0, 1).
constexpr float kFractionScale = 1.0f / 4294967296.0f;
// Frames a StreamChannel reads from its stream at a time; chunk_ is sized for two channels so it
// fits either channel count.
constexpr int kStreamChunkFrames = 1024;

// Master volume, 0 to 65535, applied by Render to every voice; it is atomic so it can be set
// without taking the mixer lock.
std::atomic<uint32_t> gWaveOutVolume{65535};

// Source frames to advance per output frame, in 32.32. A source at kMixRate gives exactly
// kFixedOne; a source at half kMixRate gives 0x80000000, so each source frame spans two output
// frames.
uint64_t StepFor(uint32_t sourceRate) {
    return (static_cast<uint64_t>(sourceRate) << 32) / kMixRate;
}

float Lerp(float from, float to, float fraction) {
    return from + (to - from) * fraction;
}

// Rounds to the nearest integer and saturates, so a loud mix clips at the 16-bit limits instead of
// wrapping round.
int16_t ClampToSample(float value) {
    const long rounded = std::lrint(value);
    return static_cast<int16_t>(std::clamp<long>(rounded, -32768, 32767));
}

// Follows the backend actually in use, which a program or test may have chosen in code.
bool HeadlessBackendSelected() {
    return ActiveBackend() == BackendKind::Headless;
}

}  // namespace

bool PcmFormat::IsValid() const {
    return (bits == 8 || bits == 16) && (channels == 1 || channels == 2) && rate >= kFrequencyMin &&
           rate <= kFrequencyMax;
}

// Hundredths of a decibel to linear amplitude, 10^(h/2000): -600 gives 10^-0.3, about 0.501. At or
// below kVolumeSilent the result is 0, and any value of 0 or more gives 1, so nothing is
// amplified.
float AttenuationToGain(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeSilent) {
        return 0.0f;
    }
    if (hundredthsDb >= 0) {
        return 1.0f;
    }
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

uint32_t GetWaveOutVolume() {
    return gWaveOutVolume.load();
}

void SetWaveOutVolume(uint32_t value) {
    gWaveOutVolume.store(std::min<uint32_t>(value, 65535));
}

// ---------------------------------------------------------------------------------------------
// SoundBuffer

SoundBuffer::SoundBuffer(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format,
                         std::shared_ptr<std::vector<uint8_t>> samples)
    : mixer_(std::move(mixer)), format_(format), samples_(std::move(samples)), frequency_(format.rate) {}

// Leaves the active list first, so Render never calls a voice that is being destroyed.
SoundBuffer::~SoundBuffer() {
    mixer_->Deactivate(this);
}

// Hands out the sample memory itself, with no copy and no lock. Unlock does nothing, so writes are
// heard as soon as the mixer reaches them, and buffers made by DuplicateBuffer hear them too.
AudioResult SoundBuffer::Lock(void** data, uint32_t* bytes) {
    if (data == nullptr || bytes == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    *data = samples_->data();
    *bytes = SizeBytes();
    return AUDIO_OK;
}

AudioResult SoundBuffer::Unlock() {
    return AUDIO_OK;
}

// Keeps the current position, so playing again after Stop resumes where it stopped. Activate
// ignores a voice that is already active.
AudioResult SoundBuffer::Play(bool looping) {
    std::lock_guard guard(mixer_->lock_);
    playing_ = true;
    looping_ = looping;
    mixer_->Activate(this);
    return AUDIO_OK;
}

AudioResult SoundBuffer::Stop() {
    std::lock_guard guard(mixer_->lock_);
    playing_ = false;
    mixer_->Deactivate(this);
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
    if (byteOffset >= SizeBytes()) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    // Rounds the byte offset down to the start of its frame and clears the fraction.
    position_ = static_cast<uint64_t>(byteOffset / format_.BlockAlign()) << 32;
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetCurrentPosition(uint32_t* byteOffset) const {
    if (byteOffset == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    *byteOffset = static_cast<uint32_t>(position_ >> 32) * format_.BlockAlign();
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetStatus(uint32_t* status) const {
    if (status == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    *status = playing_ ? (kStatusPlaying | (looping_ ? kStatusLooping : 0)) : 0;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetVolume(int32_t hundredthsDb) {
    if (hundredthsDb < kVolumeSilent || hundredthsDb > kVolumeFull) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    volume_ = hundredthsDb;
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetVolume(int32_t* hundredthsDb) const {
    if (hundredthsDb == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    *hundredthsDb = volume_;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetPan(int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    pan_ = pan;
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetPan(int32_t* pan) const {
    if (pan == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    *pan = pan_;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetFrequency(uint32_t hz) {
    // kFrequencyOriginal goes back to the rate the buffer was created with.
    if (hz == kFrequencyOriginal) {
        hz = format_.rate;
    }
    if (hz < kFrequencyMin || hz > kFrequencyMax) {
        return AUDIO_E_INVALIDARG;
    }
    std::lock_guard guard(mixer_->lock_);
    frequency_ = hz;
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetFrequency(uint32_t* hz) const {
    if (hz == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    *hz = frequency_;
    return AUDIO_OK;
}

uint32_t SoundBuffer::FrameCount() const {
    return SizeBytes() / format_.BlockAlign();
}

// 8-bit samples are unsigned around 128 and are scaled by 256 into the 16-bit range: 0x00 gives
// -32768 and 0xFF gives 32512. 16-bit samples are read with memcpy because the byte vector gives
// no alignment.
float SoundBuffer::SampleAt(uint32_t frame, int channel) const {
    const size_t index = static_cast<size_t>(frame) * format_.channels + channel;
    if (format_.bits == 8) {
        return static_cast<float>((static_cast<int>((*samples_)[index]) - 128) * 256);
    }
    int16_t sample;
    std::memcpy(&sample, samples_->data() + index * 2, sizeof sample);
    return static_cast<float>(sample);
}

// Adds frames into interleaved stereo floats, interpolating linearly between each frame and the
// one after it. It returns false when the voice should leave the active list.
bool SoundBuffer::MixInto(float* stereo, int frames) {
    const uint32_t frameCount = FrameCount();
    if (frameCount == 0) {
        playing_ = false;
        return false;
    }
    const float gain = AttenuationToGain(volume_);
    // Panning only ever attenuates the opposite side, as the engine's pan units expect.
    const float leftGain = gain * (pan_ > 0 ? AttenuationToGain(-pan_) : 1.0f);
    const float rightGain = gain * (pan_ < 0 ? AttenuationToGain(pan_) : 1.0f);
    const uint64_t step = StepFor(frequency_);
    const uint64_t length = static_cast<uint64_t>(frameCount) << 32;
    // For mono, lastChannel is 0, so both sides read the single channel.
    const int lastChannel = format_.channels - 1;
    for (int i = 0; i < frames; ++i) {
        const uint32_t frame = static_cast<uint32_t>(position_ >> 32);
        // At the last frame a looping buffer interpolates towards frame 0; otherwise it holds the
        // last frame.
        const uint32_t following = frame + 1 < frameCount ? frame + 1 : (looping_ ? 0 : frame);
        const float fraction = static_cast<float>(static_cast<uint32_t>(position_)) * kFractionScale;
        const float left = Lerp(SampleAt(frame, 0), SampleAt(following, 0), fraction);
        const float right = Lerp(SampleAt(frame, lastChannel), SampleAt(following, lastChannel), fraction);
        stereo[2 * i] += left * leftGain;
        stereo[2 * i + 1] += right * rightGain;
        position_ += step;
        // At the end a one-shot buffer stops and rewinds to 0, so the next Play starts from the
        // top. A looping buffer wraps and keeps the fractional overshoot.
        if (position_ >= length) {
            if (!looping_) {
                playing_ = false;
                position_ = 0;
                return false;
            }
            position_ %= length;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// StreamChannel

StreamChannel::StreamChannel(std::shared_ptr<AudioMixer> mixer, std::unique_ptr<AudioStream> stream)
    : mixer_(std::move(mixer)), stream_(std::move(stream)) {
    chunk_.resize(static_cast<size_t>(kStreamChunkFrames) * 2);
}

StreamChannel::~StreamChannel() {
    mixer_->Deactivate(this);
}

// With restart the stream rewinds and frames already buffered are dropped; without it, playback
// continues from where it was.
void StreamChannel::Play(bool restart) {
    std::lock_guard guard(mixer_->lock_);
    if (restart) {
        stream_->Rewind();
        ResetResampler();
    }
    state_ = StreamState::Playing;
    mixer_->Activate(this);
}

// The resampler state is kept, so a later Play continues smoothly.
void StreamChannel::Pause() {
    std::lock_guard guard(mixer_->lock_);
    if (state_ == StreamState::Playing) {
        state_ = StreamState::Paused;
        mixer_->Deactivate(this);
    }
}

void StreamChannel::Stop() {
    std::lock_guard guard(mixer_->lock_);
    state_ = StreamState::Stopped;
    mixer_->Deactivate(this);
}

StreamState StreamChannel::State() const {
    std::lock_guard guard(mixer_->lock_);
    return state_;
}

void StreamChannel::SetLooping(bool looping) {
    std::lock_guard guard(mixer_->lock_);
    looping_ = looping;
}

void StreamChannel::SetGain(float gain) {
    std::lock_guard guard(mixer_->lock_);
    gain_ = gain;
}

// Runs under the mixer lock, so Render never reads the stream halfway through a change. Frames
// already buffered belong to the old stream state, so the resampler is reset.
void StreamChannel::ChangeStream(const std::function<void(AudioStream&)>& change) {
    std::lock_guard guard(mixer_->lock_);
    change(*stream_);
    ResetResampler();
}

void StreamChannel::ResetResampler() {
    primed_ = false;
    drained_ = false;
    fraction_ = 0;
    chunkFrames_ = 0;
    chunkPos_ = 0;
}

// Takes one frame from chunk_ and refills it once it is used up. At the end of the stream a
// looping channel rewinds and reads once more. It returns false when no frames come back. Mono is
// copied to both sides.
bool StreamChannel::FetchFrame(float* frame) {
    if (chunkPos_ >= chunkFrames_) {
        chunkPos_ = 0;
        chunkFrames_ = stream_->Read(chunk_.data(), kStreamChunkFrames);
        if (chunkFrames_ <= 0 && looping_ && stream_->Rewind()) {
            chunkFrames_ = stream_->Read(chunk_.data(), kStreamChunkFrames);
        }
        if (chunkFrames_ <= 0) {
            chunkFrames_ = 0;
            return false;
        }
    }
    const int channels = stream_->Channels();
    const int16_t* source = chunk_.data() + static_cast<size_t>(chunkPos_) * channels;
    frame[0] = source[0];
    frame[1] = source[channels - 1];
    ++chunkPos_;
    return true;
}

// Interpolates between current_ and next_, priming both on the first call. drained_ means next_
// holds no new frame, so the channel stops once the position moves past current_ instead of
// repeating it.
bool StreamChannel::MixInto(float* stereo, int frames) {
    if (!primed_) {
        if (!FetchFrame(current_)) {
            state_ = StreamState::Stopped;
            return false;
        }
        drained_ = !FetchFrame(next_);
        if (drained_) {
            next_[0] = current_[0];
            next_[1] = current_[1];
        }
        primed_ = true;
    }
    const uint64_t step = StepFor(stream_->Rate());
    for (int i = 0; i < frames; ++i) {
        const float fraction = static_cast<float>(fraction_) * kFractionScale;
        stereo[2 * i] += Lerp(current_[0], next_[0], fraction) * gain_;
        stereo[2 * i + 1] += Lerp(current_[1], next_[1], fraction) * gain_;
        fraction_ += step;
        // A while loop rather than an if: a stream faster than kMixRate can step past more than
        // one source frame per output frame. With a step of 2.0 this loop runs twice.
        while (fraction_ >= kFixedOne) {
            fraction_ -= kFixedOne;
            if (drained_) {
                state_ = StreamState::Stopped;
                ResetResampler();
                return false;
            }
            current_[0] = next_[0];
            current_[1] = next_[1];
            drained_ = !FetchFrame(next_);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// AudioMixer

std::shared_ptr<AudioMixer> AudioMixer::CreateHeadless() {
    // A mixer with no device: nothing pulls from it unless Render is called directly.
    return std::shared_ptr<AudioMixer>(new AudioMixer);
}

// The mixer may only be torn down after the device stops calling Render.
AudioMixer::~AudioMixer() {
    // The device's callback reads this mixer: stop it before anything else goes.
    device_.reset();
}

AudioResult AudioMixer::CreateBuffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>* out) {
    // An invalid format gives AUDIO_E_BADFORMAT even when the other arguments are also wrong.
    if (out == nullptr || !format.IsValid() || bytes < kBufferBytesMin || bytes > kBufferBytesMax) {
        return format.IsValid() ? AUDIO_E_INVALIDARG : AUDIO_E_BADFORMAT;
    }
    // Whole frames only, so the mixer never reads half a frame.
    const uint32_t usable = bytes - bytes % format.BlockAlign();
    // Starts as silence: 0x80 is the midpoint of unsigned 8-bit samples.
    auto samples = std::make_shared<std::vector<uint8_t>>(usable, format.bits == 8 ? 0x80 : 0x00);
    out->reset(new SoundBuffer(shared_from_this(), format, std::move(samples)));
    return AUDIO_OK;
}

// The copy shares the source's sample memory but has its own position, volume, pan, frequency and
// play state. It works only for buffers of this mixer.
AudioResult AudioMixer::DuplicateBuffer(const SoundBuffer& source, std::unique_ptr<SoundBuffer>* out) {
    if (out == nullptr) {
        return AUDIO_E_INVALIDARG;
    }
    if (source.mixer_.get() != this) {
        return AUDIO_E_INVALIDCALL;
    }
    out->reset(new SoundBuffer(shared_from_this(), source.format_, source.samples_));
    return AUDIO_OK;
}

std::unique_ptr<StreamChannel> AudioMixer::CreateStreamChannel(std::unique_ptr<AudioStream> stream) {
    if (!stream || stream->Rate() < kFrequencyMin || stream->Rate() > kFrequencyMax ||
        (stream->Channels() != 1 && stream->Channels() != 2)) {
        return nullptr;
    }
    return std::unique_ptr<StreamChannel>(new StreamChannel(shared_from_this(), std::move(stream)));
}

// A voice appears in the list at most once, so repeated Play calls do not mix it twice.
void AudioMixer::Activate(MixVoice* voice) {
    std::lock_guard guard(lock_);
    if (std::find(active_.begin(), active_.end(), voice) == active_.end()) {
        active_.push_back(voice);
    }
}

void AudioMixer::Deactivate(MixVoice* voice) {
    std::lock_guard guard(lock_);
    active_.erase(std::remove(active_.begin(), active_.end(), voice), active_.end());
}

// out must hold frames * kMixChannels samples. Voices that return false from MixInto are erased in
// place, and i does not advance past the element that takes the erased one's slot.
void AudioMixer::Render(int16_t* out, int frames) {
    if (frames <= 0) {
        return;
    }
    std::lock_guard guard(lock_);
    scratch_.assign(static_cast<size_t>(frames) * kMixChannels, 0.0f);
    for (size_t i = 0; i < active_.size();) {
        if (active_[i]->MixInto(scratch_.data(), frames)) {
            ++i;
        } else {
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const float master = static_cast<float>(GetWaveOutVolume()) / 65535.0f;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        out[i] = ClampToSample(scratch_[i] * master);
    }
}

namespace {

std::mutex gSharedMixerGuard;
std::weak_ptr<AudioMixer> gSharedMixer;

}  // namespace

// One mixer per process while anyone holds it: only a weak_ptr is kept, so after the last holder
// lets go the next call builds a fresh mixer. If the device fails to open, the result is null with
// the reason in *result, and an empty pointer is stored, so the next call tries again.
std::shared_ptr<AudioMixer> AcquireSharedMixer(AudioResult* result) {
    std::lock_guard lock(gSharedMixerGuard);
    std::weak_ptr<AudioMixer>& shared = gSharedMixer;
    AudioResult status = AUDIO_OK;
    std::shared_ptr<AudioMixer> mixer = shared.lock();
    if (!mixer) {
        mixer.reset(new AudioMixer);
        if (!HeadlessBackendSelected()) {
            mixer->device_ = AudioDevice::Open(mixer.get(), &status);
            if (!mixer->device_) {
                mixer.reset();
            }
        }
        shared = mixer;
    }
    if (result != nullptr) {
        *result = status;
    }
    return mixer;
}

// Stands in for the device's callback under the headless backend, advancing voices by rendering
// and discarding the output. The global guard is released before Render. A mixer with a device is
// left alone, because its device already pulls frames.
void AdvanceHeadlessAudio(int frames) {
    std::shared_ptr<AudioMixer> mixer;
    {
        std::lock_guard lock(gSharedMixerGuard);
        mixer = gSharedMixer.lock();
    }
    if (!mixer || mixer->HasDevice() || frames <= 0) {
        return;
    }
    std::vector<int16_t> discarded(static_cast<size_t>(frames) * kMixChannels);
    mixer->Render(discarded.data(), frames);
}

}  // namespace Vorn::Platform
