// The player profiles, the difficulty, the park areas and the profile file.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "game/kit/GameHelpers.h"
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
constexpr const char* kDamagedSuffix = ".damaged";
constexpr int kMaxDamagedCopies = 100;

std::string ProfileFilePath() { return GetAppDataFolder() + kProfileFileName; }

bool IsProfileIndex(int i) { return i >= 0 && i < kProfileCount; }

void AddNoticeLine(std::wstring& notice, const std::wstring& line)
{
    if (!notice.empty())
        notice += L"\n";
    notice += line;
}

// "<file>.damaged" for the first copy, "<file>.damaged-2" and on for the later ones.
std::string DamagedCopyPath(const std::string& path, int copy)
{
    return path + kDamagedSuffix + (copy == 1 ? std::string() : StrFormat("-%d", copy));
}

// "<file>.damaged", or "-2" and on beside earlier copies, which are never replaced; empty when
// every name is taken. With bytes given, a copy holding the same bytes is taken as already kept.
std::string DamagedCopyName(const std::string& path, const std::vector<unsigned char>* bytes, bool& alreadyKept)
{
    alreadyKept = false;
    for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
        const std::string candidate = DamagedCopyPath(path, copy);
        if (!Platform::FileExists(candidate))
            return candidate;
        std::vector<unsigned char> kept;
        if (bytes && Platform::ReadWholeFile(candidate, kept) && kept == *bytes) {
            alreadyKept = true;
            return candidate;
        }
    }
    return {};
}

// Keeps a damaged file's bytes aside before the next save overwrites them. The same bytes are kept
// only once, so a file that is found damaged again (the mended one could not be saved) adds no copies.
bool KeepDamagedCopy(const std::string& path, const std::vector<unsigned char>& bytes)
{
    bool alreadyKept = false;
    const std::string aside = DamagedCopyName(path, &bytes, alreadyKept);
    if (alreadyKept)
        return true;
    if (!aside.empty() && Platform::WriteFileAtomic(aside, bytes.data(), bytes.size(), 0600)) {
        DebugOutput("Profiles: the damaged file is kept as \"" + aside + "\"\n");
        return true;
    }
    DebugOutput("Profiles: the damaged file could not be kept aside\n");
    return false;
}

// The temporary files of interrupted saves, of the file and of the damaged copies kept beside it.
// A copy's write that was cut short left no copy, so the names up to the first free one cover them.
void RemoveStaleTempFilesOfSaves(const std::string& path)
{
    Platform::RemoveStaleTempFiles(path);
    for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
        const std::string name = DamagedCopyPath(path, copy);
        Platform::RemoveStaleTempFiles(name);
        if (!Platform::FileExists(name))
            break;
    }
}

// A file that cannot even be read into memory is moved out of the way of the next save whole.
bool MoveUnreadableFileAside(const std::string& path)
{
    bool alreadyKept = false;
    const std::string aside = DamagedCopyName(path, nullptr, alreadyKept);
    if (!aside.empty() && std::rename(Platform::NativePath(path).c_str(), Platform::NativePath(aside).c_str()) == 0) {
        DebugOutput("Profiles: the unreadable file is kept as \"" + aside + "\"\n");
        return true;
    }
    DebugOutput("Profiles: the unreadable file could not be moved aside\n");
    return false;
}

// A name as the small notice box can show it.
std::wstring ShortName(const std::wstring& name)
{
    constexpr size_t kMaxNameShown = 20;
    return name.size() <= kMaxNameShown ? name : name.substr(0, kMaxNameShown - 3) + L"...";
}

std::wstring JoinNames(const std::vector<std::wstring>& names)
{
    constexpr size_t kMaxNamesTold = 3;
    std::wstring joined;
    size_t told = 0;
    for (const std::wstring& name : names) {
        if (name.empty())
            continue;
        if (told == kMaxNamesTold) {
            joined += L" and others";
            break;
        }
        if (told > 0)
            joined += L", ";
        joined += ShortName(name);
        ++told;
    }
    return joined;
}

// What the player is told about a damaged file: which players and tables were reset.
std::wstring DamageNotice(const ProfileFileSalvage& salvage, bool keptAside)
{
    std::wstring notice;
    if (salvage.unusable) {
        AddNoticeLine(notice, L"Your saved games could not be read.\nThe game starts afresh.");
    } else {
        AddNoticeLine(notice, L"Your saved games were damaged.");
        const std::wstring mended = JoinNames(salvage.playersMended);
        if (!mended.empty())
            AddNoticeLine(notice, L"Some progress of " + mended + L" was reset.");
        else if (!salvage.playersMended.empty())
            AddNoticeLine(notice, L"Some progress was reset.");
        if (salvage.recordsLost > 0 && !salvage.firstLostName.empty())
            AddNoticeLine(notice, ShortName(salvage.firstLostName) + L" and the players after were lost.");
        else if (salvage.recordsLost > 0)
            AddNoticeLine(notice, L"Some players may be lost.");
        if (salvage.hiscoresMended || salvage.levelTopScoresMended || salvage.miniTopsMended)
            AddNoticeLine(notice, L"Some hiscores were reset.");
    }
    if (keptAside)
        AddNoticeLine(notice, L"A copy of the old file was kept.");
    return notice;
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
    // Only the three difficulties exist; another value would be reset when the file is read.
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
    return IsLastLevelOfAnArea(level);
}

// ---- the profile as the kit sees it ----

KitProfile* GameApp::KitCurrentProfile()
{
    kitProfile.profile = GetCurrentProfile();
    return kitProfile.profile != nullptr ? &kitProfile : nullptr;
}

float& ProfileKitView::DifficultyFactor() { return profile->difficultyFactor; }
int& ProfileKitView::GoalStreak() { return profile->goalStreak; }
int& ProfileKitView::ExpertStreak() { return profile->expertStreak; }
int& ProfileKitView::Lives() { return profile->lives; }
int& ProfileKitView::Score() { return profile->score; }
int& ProfileKitView::SongChoice() { return profile->songChoice; }
int& ProfileKitView::CompletedLevels() { return profile->completedLevels; }
bool& ProfileKitView::LastAttemptFailed() { return profile->lastAttemptFailed; }
int ProfileKitView::Difficulty() const { return profile->difficulty; }
std::wstring ProfileKitView::Name() const { return profile->GetName(); }
void ProfileKitView::ResetGame() { profile->ResetGame(); }
int& ProfileKitView::BestScore(int level) { return profile->bestScore[level]; }
bool& ProfileKitView::TokenCounted(int level) { return profile->tokenCounted[level]; }
bool& ProfileKitView::ExpertReached(int level) { return profile->expertReached[level]; }
bool ProfileKitView::HasTrophy(int trophy) const { return profile->HasTrophy(trophy); }
int ProfileKitView::CountTokenLevel() { return profile->CountTokenLevel(); }
int ProfileKitView::CountFriendlyFreeLevel() { return profile->CountFriendlyFreeLevel(); }
int ProfileKitView::CountFirstTryLevel() { return profile->CountFirstTryLevel(); }
int ProfileKitView::CountExpertGoal() { return profile->CountExpertGoal(); }
int ProfileKitView::CountFastHit() { return profile->CountFastHit(); }
void ProfileKitView::AwardTrophy(int trophy) { profile->AwardTrophy(trophy); }
bool ProfileKitView::ShowTutorials() const { return profile->showTutorials; }
bool& ProfileKitView::OnceFlag(int mark) { return profile->onceFlags[mark]; }
int& ProfileKitView::Tokens() { return profile->tokens; }
int& ProfileKitView::BoardStock(int row, int slot)
{
    int* const rows[] = {profile->balloonStocks, profile->cakeStocks, profile->circusStocks};
    return rows[row][slot];
}
int& ProfileKitView::AutoStock(int slot) { return profile->autoStocks[slot]; }
int& ProfileKitView::AutoIdleStreak() { return profile->autoShoot.idleStreak; }
int& ProfileKitView::ThirdStockIdleStreak() { return profile->thirdStock.idleStreak; }
int& ProfileKitView::ThirdStockReminders() { return profile->thirdStock.reminders; }
int& ProfileKitView::AutoReminders() { return profile->autoShoot.reminders; }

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

    // Without a data folder the saves would land in the program's folder: nothing is read or written.
    if (GetAppDataFolder().empty()) {
        DebugOutput("Profiles: there is no folder for the saved games; progress is not saved\n");
        TellSaveFolderUnwritable();
        SelectProfile(currentProfile);
        return;
    }
    if (!Platform::CanWriteFolder(GetAppDataFolder())) {
        DebugOutput("Profiles: \"" + GetAppDataFolder() + "\" cannot be written; progress is not saved\n");
        TellSaveFolderUnwritable();
    }
    if (profileSaveFailedBefore)
        TellSaveFailure();

    const std::string path = ProfileFilePath();
    // What interrupted saves of earlier runs left beside the file goes.
    if (!playingDemo)
        RemoveStaleTempFilesOfSaves(path);
    if (FileExists(path)) {
        Buffer buffer;
        ProfileFileContents contents;
        ProfileFileSalvage salvage;
        if (!ReadBufferFromFile(path, buffer)) {
            // Unreadable (no permission, or past the size any profile file has): nothing is taken from
            // it, and it is moved aside whole so that the next save does not replace it.
            DebugOutput("Profiles: \"" + path + "\" cannot be read; the game starts with fresh profiles\n");
            if (!playingDemo) {
                ProfileFileSalvage nothing;
                nothing.unusable = true;
                AddProfileNotice(DamageNotice(nothing, MoveUnreadableFileAside(path)));
            }
        } else if (ReadProfileFile(buffer, contents, &salvage)) {
            currentProfile = contents.currentProfile;
            for (int i = 0; i < kProfileCount; ++i)
                *profiles[i] = contents.profiles[static_cast<size_t>(i)];
            for (int table = 0; table < kHiscoreTables; ++table) {
                for (int rank = 0; rank < kHiscoreRanks; ++rank)
                    if (salvage.hiscoreRowRead[table][rank])
                        *hiscores[table][rank] = contents.hiscores[table][rank];
                // Rows back at their defaults may stand out of order among the kept ones.
                std::stable_sort(std::begin(hiscores[table]), std::end(hiscores[table]),
                                 [](const HiscoreEntry* a, const HiscoreEntry* b) { return a->score > b->score; });
            }
            std::copy(std::begin(contents.levelTopScores), std::end(contents.levelTopScores), levelTopScores);
            MiniGameTopScore* const tops[3] = {&cakeMiniTop, &balloonMiniTop, &circusMiniTop};
            const MiniGameTopScore* const read[3] = {&contents.cakeMiniTop, &contents.balloonMiniTop,
                                                     &contents.circusMiniTop};
            for (int i = 0; i < 3; ++i)
                if (salvage.miniTopRead[i])
                    *tops[i] = *read[i];
        }
        if (salvage.damaged) {
            DebugOutput("Profiles: \"" + path + "\" is damaged (" + salvage.problem + "); " +
                        (salvage.unusable ? "the game starts with fresh profiles\n" : "what could be read is kept\n"));
            // A replayed run reads the recorded file; the player's own files stay as they are.
            if (!playingDemo) {
                const bool keptAside = KeepDamagedCopy(path, buffer.data);
                AddProfileNotice(DamageNotice(salvage, keptAside));
            }
        }
    }
    SelectProfile(currentProfile);
}

void GameApp::AddProfileNotice(const std::wstring& text) { AddNoticeLine(profileNotice, text); }

std::wstring GameApp::TakeProfileNotice()
{
    std::wstring notice;
    notice.swap(profileNotice);
    return notice;
}

void GameApp::TellSaveFolderUnwritable()
{
    if (profileSaveFailureTold || playingDemo)
        return;
    profileSaveFailureTold = true;
    AddProfileNotice(L"Your progress cannot be saved:\nthe save folder cannot be written.");
}

void GameApp::TellSaveFailure()
{
    if (profileSaveFailureTold)
        return;
    profileSaveFailureTold = true;
    AddProfileNotice(L"Your progress could not be saved.\nThe last saved game is kept.");
}

bool GameApp::SaveProfiles()
{
    // Before the records exist there is nothing to save, and the player's file must stay.
    for (const PlayerProfile* profile : profiles)
        if (!profile)
            return false;

    // Never into the program's folder, which is where a path without a data folder would lead.
    if (GetAppDataFolder().empty())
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

    // A file that the next start would have to mend is not written: the last good one is worth more.
    Buffer check;
    check.SetData(buffer.GetDataPtr(), buffer.GetDataLen());
    ProfileFileContents readBack;
    ProfileFileSalvage salvage;
    const std::string path = ProfileFilePath();
    bool saved = false;
    if (!ReadProfileFile(check, readBack, &salvage) || salvage.damaged)
        DebugOutput("Profiles: not saved, as they would not read back (" + salvage.problem + ")\n");
    else if (!WriteBufferToFile(path, buffer))
        DebugOutput("Profiles: \"" + path + "\" could not be written; the previous file is unchanged\n");
    else
        saved = true;

    if (!saved && !playingDemo)
        TellSaveFailure();
    if (saved == profileSaveFailureMarked && RegistryWriteInteger(kSaveFailedSetting, saved ? 0 : 1))
        profileSaveFailureMarked = !saved;
    return saved;
}

} // namespace Vorn
