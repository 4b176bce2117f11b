#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/util/CriticalSection.h"
#include "engine/util/Rect.h"

namespace Vorn {

// Narrow strings are Latin-1 bytes, wide strings hold one code point per wchar_t.
// Widening maps each byte to the code point of the same value.
std::wstring StringToWString(const std::string& text);
// Code points 0..255 become the byte of the same value; any other makes the result empty.
std::string WStringToString(const std::wstring& text);
std::wstring ToWide(const std::string& text);
std::wstring ToWide(const std::wstring& text);
std::string ToNarrow(const std::wstring& text);

// Only 'A'..'Z' change.
std::string ToLower(const std::string& text);
// Drops leading and trailing space, tab, line feed, vertical tab, form feed and carriage return.
std::string Trim(const std::string& text);
// Index of the first case-insensitive match of pattern in text, else -1.
int StrFindNoCase(const char* text, const char* pattern);
// Decodes &lt; &amp; &gt; &quot; &apos; &nbsp; (a space) and &cr; (a line feed); another name
// between '&' and ';' leaves a lone '&'; an '&' with no ';' after it stays.
std::wstring XMLDecodeEntities(const std::wstring& text);

// Decimal, or hexadecimal after "0x"/"0X"; a leading '-' negates. Values out of int range wrap.
// On failure *out is 0 and false is returned.
bool StringToInt(const std::string& text, int* out);
bool WStringToInt(const std::wstring& text, int* out);
// Plain decimal with an optional fraction and leading '-'; no exponent.
bool StringToDouble(const std::string& text, double* out);
// "1,234,567"; a negative value gives an empty string.
std::wstring CommaSeparate(int value);

// printf-style formatting into a new string. Outputs longer than MAX_FORMAT_LENGTH characters
// are cut to that length.
constexpr int MAX_FORMAT_LENGTH = 160 << 13;
std::string StrFormatV(const char* format, va_list args);
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring WStrFormatV(const wchar_t* format, va_list args);
std::wstring WStrFormat(const wchar_t* format, ...);

// The one place where debugger output goes: DEBUG_LOG_NAME in the write folder (below: the data
// folder, what stands in for it, or the folder chosen with -changedir), started afresh by each run
// and ended with a note once DEBUG_LOG_CAP bytes are written; nowhere while there is no write folder
// (before start-up has chosen one, or when none can be had). With DEBUG_OUTPUT_SWITCH set to "1" in
// the environment, standard error gets it as well.
constexpr const char* DEBUG_LOG_NAME = "debug.txt";
constexpr size_t DEBUG_LOG_CAP = 1 << 20;
constexpr const char* DEBUG_OUTPUT_SWITCH = "VORN_DEBUG_OUTPUT";
void DebugOutput(const std::string& text);
void DebugPrintW(const wchar_t* format, ...);

// Paths: '\\' and '/' both count as separators.
std::string GetFileName(const std::string& path, bool noExtension = false);
std::string GetFileDir(const std::string& path, bool keepSlash = false);
std::string RemoveTrailingSlash(const std::string& path);
std::string AddTrailingSlash(const std::string& path, bool backslash = false);
// Creates every folder along the path; existing folders and failures are ignored.
void MakeDirectories(const std::string& path);
// Deletes the folder and everything below it. Symbolic links are removed, never followed.
// False when anything could not be deleted.
bool DeleteTree(const std::string& directory);
// Resolves the leading "." and ".." components of path against baseDirectory.
std::string ResolveRelativePath(const std::string& path, const std::string& baseDirectory);
// Kept for callers; access is never widened (the data folder stays private to the user),
// so this always reports false.
bool GrantEveryoneAccess(const std::string& path);

// The per-user data folder "<$XDG_DATA_HOME or ~/.local/share>/<maker>/<product>/", created
// with mode 0700 when missing; empty when no home folder is known, when it cannot be made and when
// it belongs to someone else. One that cannot be written (a read-only disk) is returned all the
// same, so that the saves can be read from it.
std::string MakeUserDataFolder(const std::string& maker, const std::string& product);
// Where that folder is, without making it: no trailing '/'; empty when no home folder is known.
std::string UserDataFolderPath(const std::string& maker, const std::string& product);
std::string GetAppDataFolder();
// Stores the folder, appending '/' when it does not already end in a separator. The program's own
// files follow it (the write folder below; none for an empty folder) until start-up chooses otherwise.
void SetAppDataFolder(const std::string& folder);

// The folder every file the program writes for itself goes to (crash report, demos, screenshots,
// the image dump, cached sounds, the screen saver's error log, the debug log), ending in a separator;
// empty for the current folder. Nothing when there is no folder to write to at all, and until
// start-up has chosen one: such files are not written. The stand-in that ChooseWriteFolder makes lies
// in a folder shared with others, so while it is the write folder it is checked again each time it
// is asked for here; from the first time it is found swapped for another folder or a link (or no
// longer private) it is given up for the rest of the run, with a line on the terminal, and this gives
// nothing. Ask for it right before writing.
std::optional<std::string> GetWriteFolder();
void SetWriteFolder(const std::optional<std::string>& folder);
// Asked right before a file is written at a path that was made from the write folder earlier: false
// when the path lies in the stand-in and that fails the check above.
bool MayWriteFile(const std::string& path);
// The write folder opened for making files in it by descriptor, checked as above: -1 when there is
// none. The caller closes it. Async-signal-safe, for the crash handler.
int OpenWriteFolder();

struct WriteFolderChoice {
    std::optional<std::string> folder;
    // Why the data folder is not written to, for the terminal (its path escaped as the terminal needs
    // it); empty when it is.
    std::string problem;
};
// The one choice of the write folder. The data folder (as MakeUserDataFolder gave it) when it can
// be written; else the current folder when the user chose it (-changedir); else a private folder of
// the user's that stands in for the data folder, never the program's folder; nothing when even that
// cannot be had.
WriteFolderChoice ChooseWriteFolder(const std::string& maker, const std::string& product,
                                    const std::string& dataFolder, bool currentFolderChosen);

// Operating-system version tests, answered for the system this build runs on.
bool IsWin9x();
bool IsVistaOrLater();
bool IsXPOrServer2003();

} // namespace Vorn
