/*
 * Writes player records and the whole profile file into a Buffer, and reads them back through
 * ProfileFieldReader, which checks each field as it goes. A field that runs past the end of the
 * data cuts the reader, and from then on every read returns zero, false or empty. A value out of
 * range is replaced by a fallback and counted as mended. A boolean byte other than 0 or 1 is
 * counted as odd. Only the first problem's text is kept. PlayerProfile::Write and Read must visit
 * the fields in the same order. ReadProfileFile also moves free slots to the end and reports
 * losses in ProfileFileSalvage.
 */
#include "game/app/PlayerProfile.h"

#include <algorithm>
#include <cmath>

#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"

namespace Vorn {

namespace {

// Read accepts ids from 0 to this value, and Reset draws one with RandomInt(kMaxProfileId + 1).
constexpr int kMaxProfileId = 32767;
// The factor moves between 0.85 and 1.12 in play; the margin around that still gives every
// level a sensible number of targets.
constexpr int kMinStoredFactor = 5000;
// Stored factors are the factor times 10000, so this range is 0.5 to 2.0.
constexpr int kMaxStoredFactor = 20000;
// Bits 1..32 of the two frame-help sets.
constexpr int kMaxHelpSeenBits = 63;

void WriteBooleans(Buffer& buffer, const bool* flags, int count)
{
    for (int i = 0; i < count; ++i)
        buffer.WriteBoolean(flags[i]);
}

void WriteLongs(Buffer& buffer, const int* values, int count)
{
    for (int i = 0; i < count; ++i)
        buffer.WriteLong(values[i]);
}

void ReadBooleans(ProfileFieldReader& reader, bool* flags, int count, const char* what)
{
    for (int i = 0; i < count; ++i)
        flags[i] = reader.Boolean(what);
}

void ReadCounts(ProfileFieldReader& reader, int* values, int count, const char* what)
{
    // A negative count is mended to 0.
    for (int i = 0; i < count; ++i)
        values[i] = reader.LongAtLeast(0, 0, what);
}

void WriteTopScore(Buffer& buffer, const MiniGameTopScore& top)
{
    buffer.WriteLong(top.score);
    // The score comes before the name, in the same order ReadTopScore reads them.
    buffer.WriteString(NameToFileBytes(top.name));
}

// True when the score and name were read whole; a value out of range is back at its default. Sets
// mended when one was.
bool ReadTopScore(ProfileFieldReader& reader, MiniGameTopScore& top, bool& mended)
{
    // The reader's mended count is taken before and after, to tell whether this entry itself was
    // mended.
    const int mendedBefore = reader.Mended();
    top.score = reader.LongAtLeast(0, 0, "mini-game top score");
    top.name = NameFromFileBytes(reader.String(kMaxStoredNameLength, "mini-game top score name"));
    mended = mended || reader.Mended() != mendedBefore;
    // A cut entry is reset as a whole, so a half-read score never stays beside an empty name.
    if (reader.Cut()) {
        top = MiniGameTopScore();
        return false;
    }
    return true;
}

} // namespace

// ---- field reader ----

int ProfileFieldReader::RemainingBytes() const
{
    // Counts whole bytes after the bit position, rounding down. With 10 bytes of data and
    // readBitPos 75, 5 bits are left, which is 0 bytes. A position past the end also gives 0.
    const long bits = static_cast<long>(mBuffer.data.size()) * 8 - mBuffer.readBitPos;
    return bits > 0 ? static_cast<int>(bits / 8) : 0;
}

void ProfileFieldReader::Note(const std::string& problem)
{
    // Later problems are dropped, so the reported text names the first thing that went wrong.
    if (mProblem.empty())
        mProblem = problem;
}

void ProfileFieldReader::CutHere(const std::string& problem)
{
    mCut = true;
    Note(problem);
}

// Only checks that the bytes are there; it reads nothing. Once cut, every later Take fails, so the
// rest of the file reads as defaults and no further problem is noted.
bool ProfileFieldReader::Take(int bytes, const char* what)
{
    if (mCut)
        return false;
    if (RemainingBytes() < bytes) {
        mCut = true;
        Note(StrFormat("the file ends inside %s", what));
        return false;
    }
    return true;
}

int ProfileFieldReader::Long(const char* what)
{
    return Take(4, what) ? mBuffer.ReadLong() : 0;
}

// Bounds are inclusive. When cut, it returns 0 rather than the fallback. Example: a difficulty of
// 5 against 0..2 with fallback 1 gives 1 and adds one to the mended count.
int ProfileFieldReader::LongIn(int low, int high, int fallback, const char* what)
{
    const int value = Long(what);
    if (mCut)
        return 0;
    if (value < low || value > high) {
        ++mMended;
        Note(StrFormat("%s is %d, outside %d..%d", what, value, low, high));
        return fallback;
    }
    return value;
}

int ProfileFieldReader::LongAtLeast(int low, int fallback, const char* what)
{
    const int value = Long(what);
    if (mCut)
        return 0;
    if (value < low) {
        ++mMended;
        Note(StrFormat("%s is %d, below %d", what, value, low));
        return fallback;
    }
    return value;
}

bool ProfileFieldReader::Boolean(const char* what)
{
    if (!Take(1, what))
        return false;
    const unsigned char value = mBuffer.ReadByte();
    // Any non-zero byte reads as true. Bytes above 1 are counted as odd, not mended, so they mark
    // the file damaged without changing the value.
    if (value > 1) {
        ++mOdd;
        Note(StrFormat("%s holds the byte %d", what, value));
    }
    return value != 0;
}

std::string ProfileFieldReader::String(int maxLength, const char* what)
{
    if (!Take(2, what))
        return {};
    // The length is read as a signed short. A negative length gives an empty text without reading
    // any text bytes.
    const int length = mBuffer.ReadShort();
    if (length < 0) {
        ++mMended;
        Note(StrFormat("%s has the length %d", what, length & 0xFFFF));
        return {};
    }
    if (!Take(length, what))
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    mBuffer.ReadBytes(reinterpret_cast<unsigned char*>(text.data()), length);
    // The full length has already been read, so the next field still starts in the right place;
    // only the kept text is cut. With a length of 40 and a maximum of 32, 40 bytes are read and 32
    // kept.
    if (length > maxLength) {
        ++mMended;
        Note(StrFormat("%s has the length %d, above %d", what, length, maxLength));
        text.resize(static_cast<size_t>(maxLength));
    }
    return text;
}

std::string ProfileFieldReader::PlayerName(const char* what)
{
    if (!Take(2, what))
        return {};
    // Unlike String, the length is taken unsigned. A name that is too long, or holds a control
    // byte, cuts the reader, which ends the reading at this record.
    const int length = mBuffer.ReadShort() & 0xFFFF;
    if (length > kMaxPlayerNameLength) {
        CutHere(StrFormat("%s has the length %d, above %d", what, length, kMaxPlayerNameLength));
        return {};
    }
    if (!Take(length, what))
        return {};
    std::string name(static_cast<size_t>(length), '\0');
    mBuffer.ReadBytes(reinterpret_cast<unsigned char*>(name.data()), length);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 upward are allowed; only bytes below 0x20 and 0x7F count as control
        // bytes.
        if (byte < 0x20 || byte == 0x7F) {
            CutHere(StrFormat("%s holds the control byte %d", what, byte));
            return {};
        }
    }
    return name;
}

// ---- names and the factor ----

std::string NameToFileBytes(const std::wstring& name, int maxLength)
{
    std::string bytes = ToNarrow(name);
    // The cut is in bytes after narrowing.
    if (bytes.size() > static_cast<size_t>(maxLength))
        bytes.resize(static_cast<size_t>(maxLength));
    return bytes;
}

std::wstring NameFromFileBytes(const std::string& bytes) { return ToWide(bytes); }

int EncodeDifficultyFactor(float factor)
{
    // In double precision, as the stored value of the float nearest 1.05 must come out as 10499.
    const double scaled = static_cast<double>(factor) * 10000.0;
    // The negated test also catches NaN, because every comparison with NaN is false. Such values,
    // and values beyond the int range, are stored as 0.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
        return 0;
    // Truncates toward zero, so 1.0f is stored as 10000.
    return static_cast<int>(scaled);
}

// Multiplies in double and then narrows, so 10000 decodes to 1.0f.
float DecodeDifficultyFactor(int stored) { return static_cast<float>(stored * 0.0001); }

// ---- hiscore entries ----

void WriteHiscoreEntry(Buffer& buffer, const HiscoreEntry& entry)
{
    // Name, score, difficulty: the order ReadHiscoreEntry expects.
    buffer.WriteString(NameToFileBytes(entry.name));
    buffer.WriteLong(entry.score);
    buffer.WriteLong(entry.difficulty);
}

bool ReadHiscoreEntry(ProfileFieldReader& reader, HiscoreEntry& entry)
{
    // A value out of range costs that value only, as in a player's record.
    entry.name = NameFromFileBytes(reader.String(kMaxStoredNameLength, "hiscore name"));
    entry.score = reader.LongAtLeast(0, 0, "hiscore score");
    entry.difficulty = reader.LongIn(0, 2, 0, "hiscore difficulty");
    // A cut entry is reset to its default whole and reports false.
    if (reader.Cut()) {
        entry = HiscoreEntry();
        return false;
    }
    return true;
}

// ---- the record ----

PlayerProfile::PlayerProfile() { Reset(true); }

void PlayerProfile::Reset(bool full)
{
    // Each Reset, including a restart, draws a new id from the shared random generator.
    id = RandomInt(kMaxProfileId + 1);
    name.clear();
    completedLevels = 0;
    difficulty = 1;
    songChoice = 0;
    // Lives, score, tokens, stocks and tickets start as after a game over.
    ResetGame();
    std::fill(std::begin(miniGameCounters), std::end(miniGameCounters), 0);
    std::fill(std::begin(miniGameLastScores), std::end(miniGameLastScores), 0);
    starSlot = 0;

    std::fill(std::begin(trophies), std::end(trophies), false);
    latestTrophy = -1;
    std::fill(std::begin(bestScore), std::end(bestScore), 0);
    std::fill(std::begin(expertReached), std::end(expertReached), false);
    std::fill(std::begin(tokenCounted), std::end(tokenCounted), false);

    lastAttemptFailed = false;
    contestsPlayed = 0;
    playedFlag = false;
    std::fill(std::begin(ticketHintShown), std::end(ticketHintShown), false);
    showTutorials = true;
    mapVisitsSinceContest = 0;
    autoShoot = {};
    thirdStock = {};

    // A restart keeps the tutorials seen, the areas once finished and the endless mode open.
    if (full) {
        // Kept on a partial reset: endlessPlayed, the dialogue flags and the one-time flags.
        endlessPlayed = false;
        std::fill(std::begin(dialogueFlags), std::end(dialogueFlags), false);
        std::fill(std::begin(onceFlags), std::end(onceFlags), false);
    }

    accuracyRun = 0;
    accuracyRuns = 0;
    expertCount = 0;
    firstTryCount = 0;
    fastRun = 0;
    fastRuns = 0;
    tokenLevelCount = 0;
    friendlyFreeCount = 0;
    helpCount = 0;
    helpSeenA = 0;
    helpSeenB = 0;
    difficultyFactor = 1.0f;
    expertStreak = 0;
    goalStreak = 0;
}

void PlayerProfile::ResetGame()
{
    // A new game starts with 3 lives and empty stocks and tickets.
    lives = 3;
    score = 0;
    tokens = 0;
    std::fill(std::begin(balloonStocks), std::end(balloonStocks), 0);
    std::fill(std::begin(cakeStocks), std::end(cakeStocks), 0);
    std::fill(std::begin(circusStocks), std::end(circusStocks), 0);
    std::fill(std::begin(autoStocks), std::end(autoStocks), 0);
    std::fill(std::begin(tickets), std::end(tickets), 0);
}

bool PlayerProfile::HasTrophy(int trophy) const
{
    // An out-of-range trophy number reads as not owned.
    return trophy >= 0 && trophy < kTrophyCount && trophies[trophy];
}

void PlayerProfile::AwardTrophy(int trophy)
{
    if (trophy < 0 || trophy >= kTrophyCount)
        return;
    // Out-of-range numbers are ignored. A valid award also becomes the latest, which
    // TakeLatestTrophy reports.
    trophies[trophy] = true;
    latestTrophy = trophy;
}

int PlayerProfile::TakeLatestTrophy()
{
    // Returns the latest award and clears it, so each award is reported once; -1 means none is
    // waiting.
    const int trophy = latestTrophy;
    latestTrophy = -1;
    return trophy;
}

// ---- one record in the file ----

void PlayerProfile::Write(Buffer& buffer) const
{
    // Every field is written in the order Read takes them. Adding, moving or dropping one on
    // either side shifts all the fields after it.
    buffer.WriteLong(id);
    buffer.WriteString(NameToFileBytes(name, kMaxPlayerNameLength));
    buffer.WriteLong(score);
    buffer.WriteLong(lives);
    buffer.WriteLong(completedLevels);
    buffer.WriteLong(tokens);
    buffer.WriteLong(difficulty);
    // Stored as an integer, the factor times 10000 (see EncodeDifficultyFactor).
    buffer.WriteLong(EncodeDifficultyFactor(difficultyFactor));
    buffer.WriteLong(expertStreak);
    buffer.WriteLong(goalStreak);
    buffer.WriteLong(songChoice);
    WriteLongs(buffer, balloonStocks, 3);
    WriteLongs(buffer, cakeStocks, 3);
    WriteLongs(buffer, circusStocks, 3);
    WriteLongs(buffer, autoStocks, 2);
    WriteLongs(buffer, tickets, 3);
    WriteLongs(buffer, miniGameCounters, 3);
    WriteLongs(buffer, miniGameLastScores, 3);
    buffer.WriteLong(latestTrophy);
    buffer.WriteLong(contestsPlayed);
    buffer.WriteLong(mapVisitsSinceContest);
    buffer.WriteBoolean(playedFlag);
    buffer.WriteBoolean(endlessPlayed);
    WriteBooleans(buffer, dialogueFlags, 3);
    WriteBooleans(buffer, ticketHintShown, 3);
    WriteBooleans(buffer, trophies, kTrophyCount);
    for (int level = 0; level < kLevelCount; ++level) {
        buffer.WriteLong(bestScore[level]);
        buffer.WriteBoolean(expertReached[level]);
        buffer.WriteBoolean(tokenCounted[level]);
    }
    buffer.WriteBoolean(lastAttemptFailed);
    for (const int counter : {accuracyRun, accuracyRuns, expertCount, firstTryCount, fastRun, fastRuns,
                              tokenLevelCount, friendlyFreeCount})
        buffer.WriteLong(counter);
    buffer.WriteBoolean(showTutorials);
    WriteBooleans(buffer, onceFlags, kOnceFlagCount);
    // This mixed order of the two reminder structs is matched exactly in Read.
    for (const int count : {autoShoot.idleStreak, thirdStock.idleStreak, thirdStock.reminders, autoShoot.reminders})
        buffer.WriteLong(count);
    buffer.WriteLong(starSlot);
    buffer.WriteLong(helpCount);
    buffer.WriteLong(helpSeenA);
    buffer.WriteLong(helpSeenB);
    // Read consumes this long and discards it.
    buffer.WriteLong(0);  // reserved
}

bool PlayerProfile::Read(Buffer& buffer)
{
    ProfileFieldReader reader(buffer);
    // Fails when the record was cut, or when the reader does not report Ok afterwards.
    return Read(reader) && reader.Ok();
}

bool PlayerProfile::Read(ProfileFieldReader& reader)
{
    // A value out of range falls back to what a fresh record holds (the id to 0, which draws nothing
    // from the shared generator: a replayed run must draw what the recorded one drew).
    id = reader.LongIn(0, kMaxProfileId, 0, "profile id");
    // A bad name cuts the reader, so every later field of this record reads as a default, and Read
    // returns false.
    name = NameFromFileBytes(reader.PlayerName("profile name"));
    score = reader.LongAtLeast(0, 0, "score");
    // An out-of-range lives count falls back to 3, as in a fresh record.
    lives = reader.LongAtLeast(0, 3, "lives");
    completedLevels = reader.LongIn(0, kLevelCount, 0, "completed levels");
    tokens = reader.LongAtLeast(0, 0, "tokens");
    difficulty = reader.LongIn(0, 2, 1, "difficulty");
    // The fallback is the encoded 1.0 (10000), which decodes back to 1.0.
    difficultyFactor = DecodeDifficultyFactor(
        reader.LongIn(kMinStoredFactor, kMaxStoredFactor, EncodeDifficultyFactor(1.0f), "difficulty factor"));
    expertStreak = reader.LongAtLeast(0, 0, "expert streak");
    goalStreak = reader.LongAtLeast(0, 0, "goal streak");
    songChoice = reader.LongIn(0, 2, 0, "song choice");
    ReadCounts(reader, balloonStocks, 3, "balloon stock");
    ReadCounts(reader, cakeStocks, 3, "cake stock");
    ReadCounts(reader, circusStocks, 3, "circus stock");
    ReadCounts(reader, autoStocks, 2, "auto-shooter stock");
    ReadCounts(reader, tickets, 3, "tickets");
    ReadCounts(reader, miniGameCounters, 3, "mini-game counter");
    ReadCounts(reader, miniGameLastScores, 3, "mini-game last score");
    // -1 is allowed and means no trophy is waiting to be reported.
    latestTrophy = reader.LongIn(-1, kTrophyCount - 1, -1, "latest trophy");
    contestsPlayed = reader.LongAtLeast(0, 0, "contests played");
    mapVisitsSinceContest = reader.LongAtLeast(0, 0, "map visits since the contest");
    playedFlag = reader.Boolean("played flag");
    endlessPlayed = reader.Boolean("endless played flag");
    ReadBooleans(reader, dialogueFlags, 3, "dialogue flag");
    ReadBooleans(reader, ticketHintShown, 3, "ticket hint flag");
    ReadBooleans(reader, trophies, kTrophyCount, "trophy flag");
    for (int level = 0; level < kLevelCount; ++level) {
        bestScore[level] = reader.LongAtLeast(0, 0, "best level score");
        expertReached[level] = reader.Boolean("expert reached flag");
        tokenCounted[level] = reader.Boolean("token counted flag");
    }
    lastAttemptFailed = reader.Boolean("last attempt failed flag");
    for (int* counter : {&accuracyRun, &accuracyRuns, &expertCount, &firstTryCount, &fastRun, &fastRuns,
                         &tokenLevelCount, &friendlyFreeCount})
        *counter = reader.LongAtLeast(0, 0, "trophy counter");
    showTutorials = reader.Boolean("tutorials flag");
    ReadBooleans(reader, onceFlags, kOnceFlagCount, "one-time flag");
    for (int* count : {&autoShoot.idleStreak, &thirdStock.idleStreak, &thirdStock.reminders, &autoShoot.reminders})
        *count = reader.LongAtLeast(0, 0, "reminder count");
    starSlot = reader.LongIn(0, 2, 0, "star slot");
    helpCount = reader.LongAtLeast(0, 0, "help count");
    helpSeenA = reader.LongIn(0, kMaxHelpSeenBits, 0, "help seen bits");
    helpSeenB = reader.LongIn(0, kMaxHelpSeenBits, 0, "help seen bits");
    // Read only to keep the reader in step with Write.
    reader.Long("reserved field");
    // Mended values still count as success; only a cut record fails.
    return !reader.Cut();
}

// ---- the whole file ----

void WriteProfileFile(Buffer& buffer, const ProfileFileContents& contents)
{
    // The current index comes first, then the records, the hiscore tables row by row, the level
    // tops, and the cake, balloon and circus tops: the order ReadProfileFile reads.
    buffer.WriteLong(contents.currentProfile);
    for (const PlayerProfile& profile : contents.profiles)
        profile.Write(buffer);
    for (const auto& table : contents.hiscores)
        for (const HiscoreEntry& entry : table)
            WriteHiscoreEntry(buffer, entry);
    WriteLongs(buffer, contents.levelTopScores, kLevelCount);
    WriteTopScore(buffer, contents.cakeMiniTop);
    WriteTopScore(buffer, contents.balloonMiniTop);
    WriteTopScore(buffer, contents.circusMiniTop);
}

bool ReadProfileFile(Buffer& buffer, ProfileFileContents& contents, ProfileFileSalvage* salvage)
{
    // Findings are gathered here and handed over only when a salvage is asked for.
    ProfileFileSalvage found;
    ProfileFieldReader reader(buffer);
    const int storedCurrent = reader.Long("current player");

    // Every slot starts blank, so the records that are never reached stay free slots.
    contents.profiles.assign(kProfileCount, PlayerProfile(PlayerProfile::Blank{}));
    int recordsRead = 0;
    bool lastReadNamed = true;
    for (PlayerProfile& profile : contents.profiles) {
        if (reader.Cut())
            break;
        const int mendedBefore = reader.Mended();
        // The failing record's name, as far as it was read, is kept for the report. The slot is
        // blanked and no further records are read; the cut reader leaves everything after it at
        // defaults.
        if (!profile.Read(reader)) {
            found.firstLostName = profile.name;
            profile = PlayerProfile(PlayerProfile::Blank{});
            break;
        }
        // A free slot's values are never played with: reset or not, no player lost anything.
        if (reader.Mended() != mendedBefore && !profile.name.empty())
            found.playersMended.push_back(profile.name);
        lastReadNamed = !profile.name.empty();
        ++recordsRead;
    }
    found.recordsLost = kProfileCount - recordsRead;
    // Free slots are kept after the players, so a free last record means the lost ones were free
    // too. Example: if three records read whole and the third has a name, up to four players may
    // be lost.
    found.playersLostAtMost = lastReadNamed ? found.recordsLost : 0;
    // The file is unusable only when not one record could be read whole.
    found.unusable = recordsRead == 0;

    for (int table = 0; table < kHiscoreTables; ++table) {
        for (int rank = 0; rank < kHiscoreRanks; ++rank) {
            const int mendedBefore = reader.Mended();
            found.hiscoreRowRead[table][rank] = ReadHiscoreEntry(reader, contents.hiscores[table][rank]);
            // A row counts as mended when it was cut or any of its values was replaced.
            found.hiscoresMended |= !found.hiscoreRowRead[table][rank] || reader.Mended() != mendedBefore;
        }
    }
    const int mendedBeforeTops = reader.Mended();
    ReadCounts(reader, contents.levelTopScores, kLevelCount, "level top score");
    found.levelTopScoresMended = reader.Cut() || reader.Mended() != mendedBeforeTops;
    MiniGameTopScore* const tops[3] = {&contents.cakeMiniTop, &contents.balloonMiniTop, &contents.circusMiniTop};
    for (int i = 0; i < 3; ++i) {
        found.miniTopRead[i] = ReadTopScore(reader, *tops[i], found.miniTopsMended);
        // A top that could not be read whole also marks the tops as mended.
        found.miniTopsMended |= !found.miniTopRead[i];
    }
    // Bytes after the last field (a file of another layout, or appended to) are passed over.
    const int leftOver = reader.RemainingBytes();

    // Free slots go to the end, as creating and deleting players keeps them; the current player
    // follows its record.
    int current = storedCurrent >= 0 && storedCurrent < kProfileCount ? storedCurrent : -1;
    // A stored index outside 0..kProfileCount-1 is reported as reset.
    found.currentReset = current < 0;
    std::vector<PlayerProfile> ordered;
    ordered.reserve(kProfileCount);
    int newCurrent = -1;
    // The first pass takes the named records and the second the free ones, each in file order.
    // Example: slots [A, free, B] with current 2 become [A, B, free] with current 1.
    for (const bool named : {true, false}) {
        for (int i = 0; i < kProfileCount; ++i) {
            PlayerProfile& profile = contents.profiles[static_cast<size_t>(i)];
            if (profile.name.empty() == named)
                continue;
            // The current index follows its record only when that record is named; a free or
            // invalid current slot ends up at 0.
            if (named && i == current)
                newCurrent = static_cast<int>(ordered.size());
            ordered.push_back(profile);
        }
    }
    contents.profiles = std::move(ordered);
    contents.currentProfile = newCurrent >= 0 ? newCurrent : 0;

    found.damaged = found.unusable || found.currentReset || found.recordsLost > 0 || found.hiscoresMended ||
                    found.levelTopScoresMended || found.miniTopsMended || reader.Mended() > 0 ||
                    reader.OddBytes() > 0 || leftOver > 0;
    // The reader's first problem takes precedence, then the reset current index, then any
    // left-over bytes.
    found.problem = reader.Problem();
    if (found.problem.empty() && found.currentReset)
        found.problem = StrFormat("the current player is %d", storedCurrent);
    if (found.problem.empty() && leftOver > 0)
        found.problem = StrFormat("%d bytes are left after the last field", leftOver);
    if (salvage)
        *salvage = std::move(found);
    // Returns false only when the file is unusable. A damaged but readable file returns true with
    // `damaged` set.
    return !(salvage ? salvage->unusable : found.unusable);
}

} // namespace Vorn
