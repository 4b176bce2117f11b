/*
 * Plays sound effects by id through the application's sound manager and throttles them with a
 * per-id record of the tick each one last played. Play, PlayPanned, PlayPitched and
 * PlayBouncePanned each return early on a bad id or an unpassed gap; past those checks, all but
 * PlayPitched record the tick even when no instance could be made. Update advances the tick and
 * sends queued sounds that fall due through Play. The cached instances, one slot per id, are
 * filled only by PlayBouncePanned and emptied by the release methods, which the destructor runs
 * for every id.
 */
#include "game/kit/SoundPlayer.h"

#include "engine/app/VornAppBase.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

SoundPlayer::SoundPlayer(VornAppBase* app) : app(app) {}

SoundPlayer::~SoundPlayer() {
    ReleaseAllCachedInstances();
}

// A null app gives no manager, so plays then start nothing.
SoundManager* SoundPlayer::Manager() const {
    return app != nullptr ? app->mSoundManager : nullptr;
}

int SoundPlayer::LastPlayedTick(int soundId) const {
    const auto found = lastPlayed.find(soundId);
    return found != lastPlayed.end() ? found->second : -1;
}

// Strictly more than minGap ticks must have passed: with minGap 0 an id plays at most once per
// tick, and one played at tick 10 with minGap 5 passes again from tick 16.
bool SoundPlayer::PassesGap(int soundId, int minGap) const {
    const auto found = lastPlayed.find(soundId);
    return found == lastPlayed.end() || tick - found->second > minGap;
}

void SoundPlayer::StartInstance(int soundId, bool hasPan, int pan) {
    // Callers check IsValidId first, as the array's [] does no range check.
    SoundInstance* instance = cached[soundId];
    // Only instances the player made for itself are kept; the others discard themselves when silent.
    const bool autoDiscard = instance == nullptr;
    if (instance == nullptr) {
        SoundManager* manager = Manager();
        instance = manager != nullptr ? manager->NewInstance(soundId) : nullptr;
    }
    if (instance == nullptr) {
        return;
    }
    if (hasPan) {
        instance->ChangePan(pan);
    }
    instance->Start(false, autoDiscard);
}

void SoundPlayer::Play(int soundId, int minGap) {
    if (!IsValidId(soundId) || !PassesGap(soundId, minGap)) {
        return;
    }
    StartInstance(soundId, false, 0);
    // A play that found no instance still counts for the gap.
    RecordPlayed(soundId);
}

void SoundPlayer::PlayPanned(int soundId, int pan, int minGap) {
    if (!IsValidId(soundId) || !PassesGap(soundId, minGap)) {
        return;
    }
    StartInstance(soundId, true, pan);
    RecordPlayed(soundId);
}

void SoundPlayer::PlayPitched(int soundId, int steps) {
    SoundManager* manager = Manager();
    // Unlike Play, a missing manager or instance returns before the tick is recorded, so the gap
    // stays open.
    if (manager == nullptr || !IsValidId(soundId) || !PassesGap(soundId, 0)) {
        return;
    }
    // Never the cached instance: its pitch would stay shifted for the plays after this one.
    SoundInstance* instance = manager->NewInstance(soundId);
    if (instance == nullptr) {
        return;
    }
    instance->ShiftPitch(steps);
    instance->Start(false, true);
    RecordPlayed(soundId);
}

void SoundPlayer::PlayBouncePanned(int pan) {
    const int soundId = SOUND_CIM_BOUNCE;
    if (!IsValidId(soundId) || !PassesGap(soundId, 0)) {
        return;
    }
    // The bounce comes in fast runs: one kept instance restarts instead of piling up new ones.
    if (cached[soundId] == nullptr) {
        SoundManager* manager = Manager();
        cached[soundId] = manager != nullptr ? manager->NewInstance(soundId) : nullptr;
    }
    SoundInstance* instance = cached[soundId];
    if (instance != nullptr) {
        if (pan != 0) {
            instance->ChangePan(pan);
        }
        instance->Start(false, false);
    }
    RecordPlayed(soundId);
}

void SoundPlayer::PlayCandyFlossDelayed() {
    delayed.push_back(DelayedSound{SOUND_CANDY_FLOSS, kCandyFlossDelay});
}

void SoundPlayer::Update() {
    ++tick;
    size_t index = 0;
    while (index < delayed.size()) {
        const int ticksLeft = delayed[index].ticksLeft;
        delayed[index].ticksLeft = ticksLeft - 1;
        // The test reads the count before its decrement: an entry queued with 2 stays through the
        // updates that see 2 and 1 and plays on the third.
        if (ticksLeft > 0) {
            ++index;
            continue;
        }
        const int soundId = delayed[index].soundId;
        // Erasing without moving index brings the next entry under it. Play runs after ++tick, so
        // of two entries with the same id falling due on one update only the first plays: the
        // second fails the zero gap.
        delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(index));
        Play(soundId, 0);
    }
}

void SoundPlayer::ReleaseCachedInstance(int soundId) {
    if (!IsValidId(soundId) || cached[soundId] == nullptr) {
        return;
    }
    cached[soundId]->Discard();
    // Nulled so the next PlayBouncePanned makes a fresh instance.
    cached[soundId] = nullptr;
}

void SoundPlayer::ReleaseAllCachedInstances() {
    for (int soundId = 0; soundId < kSoundIdCount; ++soundId) {
        ReleaseCachedInstance(soundId);
    }
}

} // namespace Vorn
