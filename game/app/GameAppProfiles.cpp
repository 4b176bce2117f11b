// The player profiles, the difficulty, the park areas and the profile file.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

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

// A profile file that is a link stays one: the saves go to the file it leads to and are written whole
// in that file's folder, as whoever made the link keeps the saves there on purpose (the data folder
// is private, so nobody else can have put it there). A link that leads nowhere is left as it is.
std::string SaveTargetOf(const std::string& path)
{
    const std::string native = Platform::NativePath(path);
    std::error_code error;
    if (!std::filesystem::is_symlink(native, error))
        return path;
    const std::filesystem::path target = std::filesystem::canonical(native, error);
    return error ? path : target.string();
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

// A file that cannot even be read into memory is moved out of the way of the next save whole. The
// name it now has, or empty when it could not be moved.
std::string MoveUnreadableFileAside(const std::string& path)
{
    bool alreadyKept = false;
    const std::string aside = DamagedCopyName(path, nullptr, alreadyKept);
    if (!aside.empty() && std::rename(Platform::NativePath(path).c_str(), Platform::NativePath(aside).c_str()) == 0) {
        DebugOutput("Profiles: the unreadable file is kept as \"" + aside + "\"\n");
        return aside;
    }
    DebugOutput("Profiles: the unreadable file could not be moved aside\n");
    return {};
}

// Why a profile file that is there could not be read, and whether that lasts. A folder, anything else
// but a regular file (a FIFO holds no saves, and opening it the ordinary way would wait for a writer),
// or a file larger than any profile file, never becomes readable; a file without read permission (another
// user's, or one whose permissions were changed), or a link to a file that is gone, is readable again
// as soon as that is put right.
struct ReadFailure {
    std::wstring why;
    bool lasting = false;
};

ReadFailure WhyUnreadable(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string native = Platform::NativePath(path);
    std::error_code error;
    if (fs::is_directory(native, error))
        return {L"it is a folder", true};
    Platform::FileOpenFailure failure = Platform::FileOpenFailure::None;
    const int fd = Platform::OpenRegularFileForReading(native.c_str(), &failure);
    if (fd < 0) {
        const int cause = errno;
        if (failure == Platform::FileOpenFailure::NotRegular)
            return {L"it is not a regular file", true};
        if (cause == EACCES || cause == EPERM)
            return {L"no permission to read it", false};
        if (fs::is_symlink(native, error))
            return {cause == ELOOP ? L"its links go round in a loop" : L"the file it links to is missing", false};
        return {L"it cannot be opened", false};
    }
    ::close(fd);
    const std::uintmax_t size = fs::file_size(native, error);
    if (!error && size > Platform::kWholeFileBytesMax)
        return {L"it is too large", true};
    return {L"reading it failed", false};
}

// What is done with a profile file that is there but cannot be read: what the player is told, and
// whether the saves may go on. One that can never be read is moved aside whole, and a fresh one is
// saved in its place. Any other stays where it is, untouched and not saved over in this run: the
// players in it come back as soon as it can be read again, with nothing to rename or choose between.
struct UnreadableOutcome {
    std::wstring notice;
    bool savesGoOn = false;
};

UnreadableOutcome ProtectUnreadableFile(const std::string& path)
{
    const ReadFailure failure = WhyUnreadable(path);
    const std::wstring name = ToWide(GetFileName(path));
    DebugOutput("Profiles: \"" + path + "\" cannot be read (" + ToNarrow(failure.why) + ")\n");
    if (failure.lasting) {
        const std::string aside = MoveUnreadableFileAside(path);
        if (!aside.empty())
            return {L"Your saved games could not be read:\n" + name + L", " + failure.why + L".\nIt was moved aside as\n" +
                        ToWide(GetFileName(aside)) + L".",
                    true};
    }
    DebugOutput("Profiles: nothing is saved over it in this run\n");
    return {L"Your saved games cannot be read:\n" + name + L", " + failure.why +
                L".\nThey are left as they are, so this\ntime your progress is not saved.",
            false};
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

// What the player is told about a damaged file: which players and tables were reset, one message each.
std::vector<std::wstring> DamageNotice(const ProfileFileSalvage& salvage, bool keptAside)
{
    std::vector<std::wstring> notice;
    if (salvage.unusable) {
        notice.push_back(L"Your saved games could not be read.\nThe game starts afresh.");
    } else {
        notice.push_back(L"Your saved games were damaged.");
        const std::wstring mended = JoinNames(salvage.playersMended);
        if (!mended.empty())
            notice.push_back(L"Some progress of " + mended + L" was reset.");
        if (salvage.recordsLost > 0 && !salvage.firstLostName.empty())
            notice.push_back(ShortName(salvage.firstLostName) + L" and the players after were lost.");
        else if (salvage.playersLostAtMost == 1)
            notice.push_back(L"A player may be lost.");
        else if (salvage.playersLostAtMost > 1)
            notice.push_back(L"Up to " + std::to_wstring(salvage.playersLostAtMost) + L" players were lost.");
        if (salvage.hiscoresMended || salvage.levelTopScoresMended || salvage.miniTopsMended)
            notice.push_back(L"Some hiscores were reset.");
    }
    if (keptAside)
        notice.push_back(L"A copy of the old file was kept.");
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
    profileSavePath = path;
    profileSavesHeld = false;
    // A replayed run touches none of the player's files.
    if (!playingDemo) {
        profileSavePath = SaveTargetOf(path);
        // What interrupted saves of earlier runs left beside the file (or the file it links to) goes.
        RemoveStaleTempFilesOfSaves(path);
        if (profileSavePath != path)
            Platform::RemoveStaleTempFiles(profileSavePath);
    }
    // Anything of that name counts, readable or not, so that a file that cannot be read is never
    // taken for a missing one and saved over.
    if (FileExists(path)) {
        Buffer buffer;
        ProfileFileContents contents;
        ProfileFileSalvage salvage;
        if (!ReadBufferFromFile(path, buffer)) {
            // Nothing is taken from it; the game starts with fresh profiles.
            bool held = false;
            if (!playingDemo) {
                const UnreadableOutcome outcome = ProtectUnreadableFile(path);
                AddProfileNotice(outcome.notice);
                held = !outcome.savesGoOn;
            }
            // Whether this run saves depends on the machine's file: a replay takes the recorded answer,
            // so that it saves (and takes the recorded saves' results) where the recorded run did.
            if (Demo() != nullptr)
                Demo()->SyncDemoBool(held);
            profileSavesHeld = held;
            // The notice says that progress is not saved; a failed save has nothing to add.
            profileSaveFailureTold = profileSaveFailureTold || held;
            // Moved aside: a fresh file is saved where it was.
            if (!held)
                profileSavePath = path;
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
                for (const std::wstring& message : DamageNotice(salvage, keptAside))
                    AddProfileNotice(message);
            }
        }
    }
    SelectProfile(currentProfile);
}

void GameApp::AddProfileNotice(const std::wstring& text)
{
    if (!text.empty())
        profileNoticeMessages.push_back(text);
}

std::wstring GameApp::ProfileNotice() const
{
    std::wstring notice;
    for (const std::wstring& message : profileNoticeMessages)
        notice += (notice.empty() ? L"" : L"\n") + message;
    return notice;
}

std::wstring GameApp::TakeProfileNotice()
{
    std::wstring notice = ProfileNotice();
    profileNoticeMessages.clear();
    return notice;
}

std::vector<std::wstring> GameApp::TakeProfileNoticeMessages()
{
    std::vector<std::wstring> messages;
    messages.swap(profileNoticeMessages);
    return messages;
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
    // The file that could not be read keeps its players until it can be; the player has been told.
    if (profileSavesHeld)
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
    const std::string path = profileSavePath.empty() ? ProfileFilePath() : profileSavePath;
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
