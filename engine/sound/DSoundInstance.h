/*
 * Declares the sound instance that owns a duplicate of a sound id's buffer and keeps default and
 * per-instance volume and pan apart, with the duplication result kept for the caller to check.
 */
#pragma once

#include "engine/sound/SoundInstance.h"
#include "platform/audio/AudioMixer.h"

#include <cstdint>
#include <memory>

namespace Vorn {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // Duplicates `source` (the sound id's static buffer); a null source makes a silent instance.
    // Check DuplicateFailed before using an instance made from a source.
    DSoundInstance(DSoundManager* manager, const Platform::SoundBuffer* source);
    ~DSoundInstance() override = default;

    // True when the mixer refused the duplicate or there was no mixer (then the result is
    // AUDIO_E_UNINITIALIZED); a null source leaves the result AUDIO_OK.
    bool DuplicateFailed() const { return mDuplicateResult != Platform::AUDIO_OK; }
    Platform::AudioResult DuplicateResult() const { return mDuplicateResult; }

    void Discard() override;
    void SetDefaultVolume(double volume) override;
    void SetDefaultPan(int pan) override;
    void ShiftPitch(double steps) override;
    void ChangeVolume(double volume) override;
    void ChangePan(int pan) override;
    bool Start(bool looping, bool autoRelease) override;
    void Halt() override;
    bool IsSounding() override;
    bool IsDiscarded() override;
    double CurrentVolume() override;

    void ApplyVolume();
    void ApplyPan();
    bool AutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    // The instance keeps ownership; the pointer is null for a silent instance or a failed
    // duplicate.
    Platform::SoundBuffer* Buffer() const { return mBuffer.get(); }

private:
    DSoundManager* mManager;
    // Not owned: the manager's buffer for the sound id, read only in the constructor.
    const Platform::SoundBuffer* mSourceBuffer;
    std::unique_ptr<Platform::SoundBuffer> mBuffer;
    Platform::AudioResult mDuplicateResult = Platform::AUDIO_OK;
    bool mAutoRelease = false;
    // Stays set after the first Start; IsSounding and IsDiscarded use it to tell an unplayed
    // instance from a finished one.
    bool mStarted = false;
    bool mDiscarded = false;
    int mDefaultPan = 0;
    double mDefaultVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    // Replaced by the duplicate's own frequency when there is one.
    uint32_t mBaseFrequency = 44100;
};

}  // namespace Vorn
