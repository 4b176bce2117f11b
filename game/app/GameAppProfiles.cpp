// The player profiles, the difficulty, the park areas and the profile file.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/PlayerProfile.h"
#include "platform/Files.h"

namespace Vorn {

float gSpeedFactor = 1.0f;
float gAmountFactor = 1.0f;

namespace {

constexpr const char* kProfileFileName = "profileskt.bin";
// Settings value set while the last save of the profiles failed.
constexpr const char* kSaveFailedSetting = "ProfileSaveFailed";
constexpr const char* kRefusedSuffix = ".refused";
constexpr int kMaxRefusedCopies = 100;

std::string ProfileFilePath() { return GetAppDataFolder() + kProfileFileName; }

bool IsProfileIndex(int i) { return i >= 0 && i < kProfileCount; }

// "<file>.refused", or "<file>.refused-2" and on when earlier refused files are still there, so
// that none of them is ever overwritten.
std::string FreeRefusedName(const std::string& path)
{
    for (int copy = 1; copy <= kMaxRefusedCopies; ++copy) {
        const std::string candidate = path + kRefusedSuffix + (copy == 1 ? std::string() : StrFormat("-%d", copy));
        if (!Platform::FileExists(candidate))
            return candidate;
    }
    return {};
}

// Moves a refused profile file out of the way of the next save, so that what a player might still
// recover from it survives; falls back to a copy when it cannot be renamed.
void KeepRefusedFile(const std::string& path)
{
    const std::string aside = FreeRefusedName(path);
    if (aside.empty()) {
        DebugOutput("Profiles: no free name to keep the refused file under; it will be replaced\n");
        return;
    }
    if (std::rename(Platform::NativePath(path).c_str(), Platform::NativePath(aside).c_str()) == 0) {
        DebugOutput("Profiles: the refused file is kept as \"" + aside + "\"\n");
        return;
    }
    std::vector<unsigned char> bytes;
    if (Platform::ReadWholeFile(path, bytes) && Platform::WriteFileAtomic(aside, bytes.data(), bytes.size())) {
        DebugOutput("Profiles: a copy of the refused file is kept as \"" + aside + "\"\n");
        return;
    }
    DebugOutput("Profiles: the refused file could not be kept aside; it will be replaced\n");
}

} // namespace

// ---- the current player and the slots ----

PlayerProfile* GameApp::GetCurrentProfile() const { return GetProfile(currentProfile); }

PlayerProfile* GameApp::GetProfile(int i) const { return IsProfileIndex(i) ? profiles[i] : nullptr; }

void GameApp::SelectProfile(int i)
{
    if (!IsProfileIndex(i))
        return;
    currentProfile = i;
    if (const PlayerProfile* current = GetCurrentProfile())
        SetDifficulty(current->difficulty);
}

void GameApp::SelectProfileByPointer(PlayerProfile* profile)
{
    currentProfile = 0;
    for (int i = 0; i < kProfileCount; ++i) {
        if (profile && profiles[i] == profile) {
            currentProfile = i;
            break;
        }
    }
    if (const PlayerProfile* current = GetCurrentProfile())
        SetDifficulty(current->difficulty);
}

void GameApp::SetDifficulty(int difficulty)
{
    // Only the three difficulties exist; another value would be refused when the file is read.
    if (difficulty < 0 || difficulty > 2)
        return;
    if (PlayerProfile* current = GetCurrentProfile())
        current->difficulty = difficulty;
    static constexpr float kSpeedFactors[3] = {0.75f, 1.05f, 1.3f};
    static constexpr float kAmountFactors[3] = {0.75f, 1.075f, 1.3f};
    gSpeedFactor = kSpeedFactors[difficulty];
    gAmountFactor = kAmountFactors[difficulty];
}

int GameApp::CreateProfile(const std::wstring& name)
{
    for (int i = 0; i < kProfileCount; ++i) {
        PlayerProfile* profile = profiles[i];
        if (profile && profile->name.empty()) {
            profile->Reset(true);
            profile->SetName(name);
            return i;
        }
    }
    return -1;
}

void GameApp::DeleteProfile(int i)
{
    if (!IsProfileIndex(i))
        return;
    delete profiles[i];
    for (int slot = i; slot < kProfileCount - 1; ++slot)
        profiles[slot] = profiles[slot + 1];
    profiles[kProfileCount - 1] = new PlayerProfile();
}

bool GameApp::HasFreeProfileSlot() const
{
    const PlayerProfile* last = profiles[kProfileCount - 1];
    return last && last->name.empty();
}

void GameApp::RestartCurrentProfile()
{
    PlayerProfile* current = GetCurrentProfile();
    if (!current)
        return;
    const std::wstring name = current->GetName();
    current->Reset(false);
    current->SetName(name);
}

// ---- park areas ----

int GameApp::GetAreaOfLevel(int level)
{
    if (level < 8)
        return 0;
    if (level < 17)
        return 1;
    if (level < 31)
        return 2;
    if (level < 45)
        return 3;
    if (level < 58)
        return 4;
    return 5;
}

int GameApp::GetCurrentArea() const
{
    const PlayerProfile* current = GetCurrentProfile();
    return GetAreaOfLevel(current ? current->completedLevels : 0);
}

int GameApp::GetGameOfLevel(int level) { return GetAreaOfLevel(level) % 3; }

bool GameApp::IsLastLevelOfArea(int level)
{
    return level == 7 || level == 16 || level == 30 || level == 44 || level == 57 || level == 73;
}

// ---- the profile file ----

void GameApp::LoadProfiles()
{
    for (PlayerProfile*& slot : profiles) {
        delete slot;
        slot = new PlayerProfile();
    }
    currentProfile = 0;
    ResetHiscores(-1);

    int saveFailed = 0;
    profileSaveFailureMarked = RegistryReadInteger(kSaveFailedSetting, saveFailed) && saveFailed != 0;
    profileSaveFailedBefore = profileSaveFailureMarked;

    const std::string path = ProfileFilePath();
    if (FileExists(path)) {
        Buffer buffer;
        ProfileFileContents contents;
        std::string problem = "it cannot be read";
        if (ReadBufferFromFile(path, buffer) && ReadProfileFile(buffer, contents, &problem)) {
            currentProfile = contents.currentProfile;
            for (int i = 0; i < kProfileCount; ++i)
                *profiles[i] = contents.profiles[static_cast<size_t>(i)];
            for (int table = 0; table < kHiscoreTables; ++table)
                for (int rank = 0; rank < kHiscoreRanks; ++rank)
                    *hiscores[table][rank] = contents.hiscores[table][rank];
            std::copy(std::begin(contents.levelTopScores), std::end(contents.levelTopScores), levelTopScores);
            cakeMiniTop = contents.cakeMiniTop;
            balloonMiniTop = contents.balloonMiniTop;
            circusMiniTop = contents.circusMiniTop;
        } else {
            DebugOutput("Profiles: \"" + path + "\" is refused (" + problem + "); the game starts with fresh profiles\n");
            // A replayed run reads the recorded file; the player's own files stay as they are.
            if (!playingDemo)
                KeepRefusedFile(path);
        }
    }
    SelectProfile(currentProfile);
}

bool GameApp::SaveProfiles()
{
    // Before the records exist there is nothing to save, and the player's file must stay.
    for (const PlayerProfile* profile : profiles)
        if (!profile)
            return false;

    ProfileFileContents contents;
    contents.currentProfile = currentProfile;
    for (int i = 0; i < kProfileCount; ++i)
        contents.profiles[static_cast<size_t>(i)] = *profiles[i];
    for (int table = 0; table < kHiscoreTables; ++table)
        for (int rank = 0; rank < kHiscoreRanks; ++rank)
            if (hiscores[table][rank])
                contents.hiscores[table][rank] = *hiscores[table][rank];
    std::copy(std::begin(levelTopScores), std::end(levelTopScores), contents.levelTopScores);
    contents.cakeMiniTop = cakeMiniTop;
    contents.balloonMiniTop = balloonMiniTop;
    contents.circusMiniTop = circusMiniTop;

    Buffer buffer;
    WriteProfileFile(buffer, contents);

    // A file that the next start would refuse is not written: the last good one is worth more.
    Buffer check;
    check.SetData(buffer.GetDataPtr(), buffer.GetDataLen());
    ProfileFileContents readBack;
    std::string problem;
    const std::string path = ProfileFilePath();
    bool saved = false;
    if (!ReadProfileFile(check, readBack, &problem))
        DebugOutput("Profiles: not saved, as they would not read back (" + problem + ")\n");
    else if (!WriteBufferToFile(path, buffer))
        DebugOutput("Profiles: \"" + path + "\" could not be written; the previous file is unchanged\n");
    else
        saved = true;

    if (saved == profileSaveFailureMarked && RegistryWriteInteger(kSaveFailedSetting, saved ? 0 : 1))
        profileSaveFailureMarked = !saved;
    return saved;
}

} // namespace Vorn
