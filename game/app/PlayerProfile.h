#pragma once

// A player's record and the profile file "profileskt.bin" that keeps all seven records with the
// hiscore tables and top scores. Reading never trusts the file, and saves what it can of a damaged
// one: a value outside its range is reset to its default, a record cut by the end of the file or
// holding a name the game cannot have written (a name length gone wrong) and every record after it
// become free slots, and bytes after the last field are passed over.

#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/Trophies.h"

namespace Vorn {

class Buffer;

constexpr int kTrophyCount = 15;
constexpr int kOnceFlagCount = 48;
// Longest name kept in the file, in bytes. Far wider than the name field lets anyone type; longer
// names are cut to it on writing, so a written file never needs mending for a name.
constexpr int kMaxStoredNameLength = 255;
// Longest player name the game can have written, in bytes: the create dialog takes at most 145 pixels
// of name, and no character it takes is narrower than a pixel. A player's record with a longer name, or
// with a NUL or another control byte in it, was not written by the game.
constexpr int kMaxPlayerNameLength = 145;

// Field-by-field reader of the profile file over a buffer. It never reads past the end of the data:
// a read that would is "cut", and from then on every read yields 0, false or an empty string. A value
// outside its range is replaced by the fallback the caller gives and counted as mended. A player's name
// that the game cannot have written cuts the reading there as well. The first thing found is kept as a
// reason for the log.
class ProfileFieldReader {
public:
    explicit ProfileFieldReader(Buffer& buffer) : mBuffer(buffer) {}

    int Long(const char* what);
    int LongIn(int low, int high, int fallback, const char* what);
    int LongAtLeast(int low, int fallback, const char* what);
    // True when not 0; a byte other than 0 and 1 (never written so) is counted as odd.
    bool Boolean(const char* what);
    // A 16-bit length and that many bytes. Of a longer string the first maxLength bytes are kept;
    // a length of 0x8000 or more reads as an empty string without taking any bytes.
    std::string String(int maxLength, const char* what);
    // A player's name as the game writes it: at most kMaxPlayerNameLength bytes, none of them a NUL or
    // another control byte. Any other length or byte means that a length before it went wrong and the
    // reader no longer stands where the fields are, so what follows would be shifted bytes: the reading
    // is cut here, and the name is empty.
    std::string PlayerName(const char* what);

    // Nothing more is read: the data ended, or a player's name showed that the fields are lost.
    bool Cut() const { return mCut; }
    int Mended() const { return mMended; }
    int OddBytes() const { return mOdd; }
    // Nothing cut, mended or odd so far.
    bool Ok() const { return !mCut && mMended == 0 && mOdd == 0; }
    const std::string& Problem() const { return mProblem; }
    int RemainingBytes() const;

private:
    bool Take(int bytes, const char* what);
    void Note(const std::string& problem);
    void CutHere(const std::string& problem);

    Buffer& mBuffer;
    bool mCut = false;
    int mMended = 0;
    int mOdd = 0;
    std::string mProblem;
};

// Names are kept as one byte per character (Latin-1); a name with a character above 255 is
// stored as an empty name, and a name longer than the given length is cut to it.
std::string NameToFileBytes(const std::wstring& name, int maxLength = kMaxStoredNameLength);
std::wstring NameFromFileBytes(const std::string& bytes);

// The difficulty factor in the file: factor x 10000 in double precision, the fraction cut off,
// so the float nearest 1.05 is stored as 10499; read back as the stored value x 0.0001.
int EncodeDifficultyFactor(float factor);
float DecodeDifficultyFactor(int stored);

// An item the player owns but has not used: for how many levels in a row, and how often the level start
// has reminded of it since.
struct ItemReminder {
    int idleStreak = 0;
    int reminders = 0;
};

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
    // One step on the ladder of trophies earned through the counter (see the trophy table): nothing once
    // its top is earned; else the run (when the counter counts runs) and then the count go up, and the
    // step above the highest earned one is won when its numbers are reached.
    int ClimbTrophyLadder(TrophyCounter counter, int* run, int& count);

    // One record of the profile file. With a reader: true when the record was read to its end (values
    // out of range reset to their defaults); a record cut by the end of the data or by a name the game
    // cannot have written is left partly overwritten for the caller to throw away. With a buffer: true
    // only for a record read whole with nothing to mend. The name is written cut to kMaxPlayerNameLength.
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
    ItemReminder autoShoot;
    ItemReminder thirdStock;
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

// What a read of the profile file found and mended.
struct ProfileFileSalvage {
    // Too short for the current index and one whole record: nothing in it is usable.
    bool unusable = false;
    // Anything read differently from how the game writes it: a value reset, a record or row lost,
    // a byte of a boolean other than 0 and 1, bytes after the last field.
    bool damaged = false;
    bool currentReset = false;
    // Players kept with some of their values reset (names as read; free slots are not players).
    std::vector<std::wstring> playersMended;
    // Records cut by the end of the file or by a name the game cannot have written, counting those
    // after it that were never reached. The cut record's name when it was read whole and is one the
    // game can have written.
    int recordsLost = 0;
    std::wstring firstLostName;
    // How many of the lost records can have held players: none when the last record read whole was a
    // free slot, as the game keeps its free slots after its players. The file does not say how many
    // players it held, so this is as close as it can be told.
    int playersLostAtMost = 0;
    // Rows read whole, a value out of range back at its own default; the rows cut off by the end of
    // the file keep the game's defaults. Mended: a row cut off or a value reset.
    bool hiscoreRowRead[kHiscoreTables][kHiscoreRanks] = {};
    bool hiscoresMended = false;
    bool levelTopScoresMended = false;
    // Cake, balloon, circus mini game; read and mended as the hiscore rows.
    bool miniTopRead[3] = {};
    bool miniTopsMended = false;
    // The first thing found, for the log.
    std::string problem;
};

void WriteProfileFile(Buffer& buffer, const ProfileFileContents& contents);
// Reads what can be saved of the file; false when nothing is usable. Players whose records were lost
// become free slots, and the named players come first in the order they were stored. A current index
// outside the slots selects slot 0; one that names a free slot selects the first player.
bool ReadProfileFile(Buffer& buffer, ProfileFileContents& contents, ProfileFileSalvage* salvage = nullptr);

} // namespace Vorn
