/*
 * One playing copy of a loaded sound: the constructor duplicates the manager's buffer for the
 * sound id through the mixer, and each setter stores a value and pushes it straight to the
 * duplicate. Volume and pan each combine a per-sound default with a per-instance value, and volume
 * is further scaled by the manager's effects volume. The manager reuses an instance's slot once
 * IsDiscarded reports true, which happens after Discard or, for auto-release instances, once
 * playback has stopped.
 */
#include "engine/sound/DSoundInstance.h"

#include "engine/sound/DSoundManager.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

namespace {

constexpr double kSemitone = 1.0594630943592953;
constexpr double kLowestFrequency = 100.0;
constexpr double kHighestFrequency = 100000.0;

}  // namespace

DSoundInstance::DSoundInstance(DSoundManager* manager, const Platform::SoundBuffer* source)
    : mManager(manager), mSourceBuffer(source) {
    if (mSourceBuffer != nullptr) {
        Platform::AudioMixer* mixer = mManager->Mixer();
        mDuplicateResult = mixer != nullptr ? mixer->DuplicateBuffer(*mSourceBuffer, &mBuffer)
                                            : Platform::AUDIO_E_UNINITIALIZED;
        if (mBuffer) {
            // Pitch shifts scale from this frequency of the duplicate, so repeated ShiftPitch
            // calls do not compound; without a buffer the default 44100 stays.
            mBuffer->GetFrequency(&mBaseFrequency);
        }
    }
    ApplyVolume();
}

void DSoundInstance::Discard() {
    Halt();
    mDiscarded = true;
}

void DSoundInstance::SetDefaultVolume(double volume) {
    mDefaultVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetDefaultPan(int pan) {
    mDefaultPan = pan;
    ApplyPan();
}

void DSoundInstance::ChangeVolume(double volume) {
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::ChangePan(int pan) {
    mPan = pan;
    ApplyPan();
}

void DSoundInstance::ShiftPitch(double steps) {
    if (!mBuffer) {
        return;
    }
    // Each step is a semitone: base 44100 with steps 12 gives 88200 and steps -24 gives 11025; the
    // result is held between 100 and 100000 Hz.
    const double frequency = std::clamp(mBaseFrequency * std::pow(kSemitone, steps), kLowestFrequency, kHighestFrequency);
    mBuffer->SetFrequency(static_cast<uint32_t>(frequency));
}

bool DSoundInstance::Start(bool looping, bool autoRelease) {
    // Halting first rewinds to position 0, so every Start plays from the beginning; mStarted is
    // set even without a buffer, which then just reports failure.
    Halt();
    mStarted = true;
    mAutoRelease = autoRelease;
    if (!mBuffer) {
        return false;
    }
    return !Platform::AudioFailed(mBuffer->Play(looping));
}

void DSoundInstance::Halt() {
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
        // Only an instance with a buffer loses its auto-release flag here;
        // DSoundManager::StopAllInstances restores the flag afterwards.
        mAutoRelease = false;
    }
}

bool DSoundInstance::IsSounding() {
    if (!mStarted || !mBuffer) {
        return false;
    }
    uint32_t status = 0;
    if (Platform::AudioFailed(mBuffer->GetStatus(&status))) {
        return false;
    }
    return (status & Platform::kStatusPlaying) != 0;
}

bool DSoundInstance::IsDiscarded() {
    // An auto-release instance discards itself the first time it is checked after playback ends;
    // one never started stays alive.
    if (!mDiscarded && mAutoRelease && mStarted && !IsSounding()) {
        Discard();
    }
    return mDiscarded;
}

double DSoundInstance::CurrentVolume() {
    return mVolume;
}

void DSoundInstance::ApplyVolume() {
    if (mBuffer) {
        // The three factors multiply before conversion: default 0.5, instance 1.0 and effects 1.0
        // give 0.5, about -605 attenuation.
        mBuffer->SetVolume(DSoundManager::VolumeToAttenuation(mDefaultVolume * mVolume * mManager->EffectsVolume()));
    }
}

void DSoundInstance::ApplyPan() {
    if (mBuffer) {
        // The two pans are added without a clamp here.
        mBuffer->SetPan(mDefaultPan + mPan);
    }
}

}  // namespace Vorn
