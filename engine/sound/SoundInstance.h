#pragma once
// One playing copy of a loaded sound, with its own volume, pan, pitch and position.

namespace Vorn {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    // Gives the instance up; its manager deletes it when it next needs the slot.
    virtual void Discard() = 0;
    virtual void SetDefaultVolume(double volume) = 0;
    virtual void SetDefaultPan(int pan) = 0;
    // Semitone steps from the sound's own rate; each call starts again from that rate.
    virtual void ShiftPitch(double steps) = 0;
    virtual void ChangeVolume(double volume) = 0;
    virtual void ChangePan(int pan) = 0;
    virtual bool Start(bool looping, bool autoRelease) = 0;
    virtual void Halt() = 0;
    virtual bool IsSounding() = 0;
    virtual bool IsDiscarded() = 0;
    virtual double CurrentVolume() = 0;
};

}  // namespace Vorn
