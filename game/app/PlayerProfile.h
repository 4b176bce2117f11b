#pragma once

// A player's record and the profile file "profileskt.bin" that keeps all seven records with the
// hiscore tables and top scores. Reading never trusts the file: a record or a file that is short,
// holds a value outside its range or has bytes left over is refused whole.

#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"

namespace Vorn {

class Buffer;

constexpr int kTrophyCount = 15;
constexpr int kOnceFlagCount = 48;
// Longest name kept in the file, in bytes. Far wider than the name field lets anyone type; longer
// names are cut to it on writing, so a written file is never refused for a name.
constexpr int kMaxStoredNameLength = 255;

// Field-by-field reader of the profile file over a buffer. A read that would pass the end of the
// data, or a value outside its range, fails the reader; from then on every read yields 0, false or
// an empty string and the first reason is kept.
class ProfileFieldReader {
public:
    explicit ProfileFieldReader(Buffer& buffer) : mBuffer(buffer) {}

    int Long(const char* what);
    int LongIn(int low, int high, const char* what);
    int LongAtLeast(int low, const char* what);
    // A byte that must be 0 or 1, as the writer stores booleans.
    bool Boolean(const char* what);
    // A 16-bit length (at most maxLength) and that many bytes.
    std::string String(int maxLength, const char* what);

    void Refuse(const std::string& reason);
    bool Ok() const { return mOk; }
    const std::string& Problem() const { return mProblem; }
    int RemainingBytes() const;

private:
    bool Take(int bytes, const char* what);

    Buffer& mBuffer;
    bool mOk = true;
    std::string mProblem;
};

// Names are kept as one byte per character (Latin-1); a name with a character above 255 is
// stored as an empty name, and a name longer than kMaxStoredNameLength is cut to it.
std::string NameToFileBytes(const std::wstring& name);
std::wstring NameFromFileBytes(const std::string& bytes);

// The difficulty factor in the file: factor x 10000 in double precision, the fraction cut off,
// so the float nearest 1.05 is stored as 10499; read back as the stored value x 0.0001.
int EncodeDifficultyFactor(float factor);
float DecodeDifficultyFactor(int stored);

class PlayerProfile {
public:
    // Selects the constructor that draws no random id: for records that a read fills whole.
    struct Blank {};

    // Empty name, then a full reset (which draws the id).
    PlayerProfile();
    // Every field at its reset value and id 0.
    explicit PlayerProfile(Blank) {}

    void Reset(bool full);
    // A new game after a game over: progress, results and trophies stay.
    void ResetGame();

    std::wstring GetName() const { return name; }
    void SetName(const std::wstring& newName) { name = newName; }

    bool HasTrophy(int trophy) const;
    void AwardTrophy(int trophy);
    int TakeLatestTrophy();

    // Trophy counters: each returns the trophy just earned, or -1.
    void ResetAccuracyRun();
    int CountAccurateHit();
    int CountExpertGoal();
    int CountFirstTryLevel();
    void ResetFastRun();
    int CountFastHit();
    int CountTokenLevel();
    int CountFriendlyFreeLevel();

    // One record of the profile file. A refused read leaves the record partly overwritten; the
    // caller throws it away.
    bool Read(Buffer& buffer);
    bool Read(ProfileFieldReader& reader);
    void Write(Buffer& buffer) const;

    int id = 0;
    std::wstring name;
    int score = 0;
    int lives = 3;
    int completedLevels = 0;
    int tokens = 0;
    int difficulty = 1;
    int songChoice = 0;
    int balloonStocks[3] = {};
    int cakeStocks[3] = {};
    int circusStocks[3] = {};
    int autoStocks[2] = {};
    int tickets[3] = {};             // balloon, cake, circus mini game
    int miniGameCounters[3] = {};    // balloon, cake, circus
    int miniGameLastScores[3] = {};  // balloon, cake, circus
    int starSlot = 0;
    bool trophies[kTrophyCount] = {};
    int latestTrophy = -1;
    int bestScore[kLevelCount] = {};
    bool expertReached[kLevelCount] = {};
    bool tokenCounted[kLevelCount] = {};
    bool lastAttemptFailed = false;
    int contestsPlayed = 0;
    bool playedFlag = false;
    bool endlessPlayed = false;
    bool dialogueFlags[3] = {};
    bool ticketHintShown[3] = {};
    bool showTutorials = true;
    int mapVisitsSinceContest = 0;
    int autoIdleStreak = 0;
    int thirdStockIdleStreak = 0;
    int thirdStockReminders = 0;
    int autoReminders = 0;
    // One-time marks. Besides the boards' own tutorial pages, these indices are read by other screens
    // and must never be given a second meaning:
    //   26, 27, 28  the balloon board's first, second and third item introduced
    //   29, 30, 31  the cake board's first, second and third item introduced
    //   32, 33, 34  the circus board's first, second and third item introduced (large gloves, golden
    //               gloves, power punch)
    //   35          tickets introduced (any board)
    //   36          auto-shoot introduced (any board); the contest's aim items need it
    //   37          the circus board's endless mode introduced
    //   44          the contest has announced its night price
    // The contest offers its second and third item once the board's first (26, 29, 32) and second
    // (27, 30, 33) item has been introduced, and the mini games grant their extra items on the same marks.
    bool onceFlags[kOnceFlagCount] = {};
    int accuracyRun = 0;
    int accuracyRuns = 0;
    int expertCount = 0;
    int firstTryCount = 0;
    int fastRun = 0;
    int fastRuns = 0;
    int tokenLevelCount = 0;
    int friendlyFreeCount = 0;
    int helpCount = 0;
    int helpSeenA = 0;
    int helpSeenB = 0;
    float difficultyFactor = 1.0f;
    int expertStreak = 0;
    int goalStreak = 0;
};

// Everything the profile file holds, by value.
struct ProfileFileContents {
    int currentProfile = 0;
    std::vector<PlayerProfile> profiles = std::vector<PlayerProfile>(kProfileCount, PlayerProfile(PlayerProfile::Blank{}));
    HiscoreEntry hiscores[kHiscoreTables][kHiscoreRanks];
    int levelTopScores[kLevelCount] = {};
    MiniGameTopScore cakeMiniTop;
    MiniGameTopScore balloonMiniTop;
    MiniGameTopScore circusMiniTop;
};

void WriteProfileFile(Buffer& buffer, const ProfileFileContents& contents);
// False when the file is refused (the reason goes to problem); the contents are then partly
// overwritten and must not be used.
bool ReadProfileFile(Buffer& buffer, ProfileFileContents& contents, std::string* problem = nullptr);

} // namespace Vorn
