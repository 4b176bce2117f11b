#pragma once
// The game's one sound-effect service: sounds by id with a minimum gap in update ticks, a pan or a
// pitch shift, and sounds queued to play some ticks later. Its clock is the custom cursor's update.

#include <array>
#include <map>
#include <vector>

namespace Vorn {

class VornAppBase;
class SoundManager;
class SoundInstance;

class SoundPlayer {
public:
    static constexpr int kSoundIdCount = 256;
    static constexpr int kCandyFlossDelay = 40;

    // Takes the game application; the player reaches the sound manager through it.
    explicit SoundPlayer(VornAppBase* app);
    virtual ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays unless the same id was played through the player no more than minGap ticks ago.
    void Play(int soundId, int minGap);
    // As Play, with the pan (screen x minus 400 for sounds placed on the screen) applied first.
    void PlayPanned(int soundId, int pan, int minGap);
    // A fresh instance shifted by the semitone steps (positive raises), at most once per tick per id.
    void PlayPitched(int soundId, int steps);
    // The clown game's bounce through one reused instance, at most once per tick; pan 0 keeps the old pan.
    void PlayBouncePanned(int pan);
    // Queues the candy-floss sound to play kCandyFlossDelay + 1 updates from now.
    void PlayCandyFlossDelayed();
    // One update tick: advances the clock and plays the queued sounds that fell due.
    void Update();

    void ReleaseCachedInstance(int soundId);
    void ReleaseAllCachedInstances();

    int GetTick() const { return tick; }
    // The tick at which the id last played through the player; -1 when it never did.
    int LastPlayedTick(int soundId) const;
    int QueuedCount() const { return static_cast<int>(delayed.size()); }

private:
    struct DelayedSound {
        int soundId;
        int ticksLeft;
    };

    static bool IsValidId(int soundId) { return soundId >= 0 && soundId < kSoundIdCount; }
    SoundManager* Manager() const;
    // False when the id played through the player no more than minGap ticks ago.
    bool PassesGap(int soundId, int minGap) const;
    void RecordPlayed(int soundId) { lastPlayed[soundId] = tick; }
    // Plays through the cached instance of the id when there is one, else through a new
    // self-discarding instance; a pan is applied before the start when hasPan is set.
    void StartInstance(int soundId, bool hasPan, int pan);

    VornAppBase* app;
    std::map<int, int> lastPlayed;
    std::vector<DelayedSound> delayed;
    int tick = 0;
    std::array<SoundInstance*, kSoundIdCount> cached{};
};

} // namespace Vorn
