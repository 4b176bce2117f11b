#include "engine/util/Common.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace Vorn {

namespace {

constexpr size_t FIRST_FORMAT_LENGTH = 160;

} // namespace

std::string StrFormatV(const char* format, va_list args) {
    char first[FIRST_FORMAT_LENGTH + 1];
    va_list attempt;
    va_copy(attempt, args);
    const int needed = std::vsnprintf(first, sizeof first, format, attempt);
    va_end(attempt);
    if (needed < 0) {
        return std::string();
    }
    if (static_cast<size_t>(needed) <= FIRST_FORMAT_LENGTH) {
        return std::string(first, static_cast<size_t>(needed));
    }
    const size_t kept = std::min(static_cast<size_t>(needed), static_cast<size_t>(MAX_FORMAT_LENGTH));
    std::vector<char> buffer(kept + 1);
    va_copy(attempt, args);
    std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
    va_end(attempt);
    return std::string(buffer.data(), kept);
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = StrFormatV(format, args);
    va_end(args);
    return result;
}

std::wstring WStrFormatV(const wchar_t* format, va_list args) {
    // The wide formatter only reports that the output did not fit, not how long it is, so the
    // buffer doubles until it does (or reaches the limit, where the output is cut).
    std::vector<wchar_t> buffer;
    size_t length = FIRST_FORMAT_LENGTH;
    for (;;) {
        buffer.assign(length + 1, L'\0');
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, attempt);
        va_end(attempt);
        if (written >= 0) {
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        }
        if (length >= static_cast<size_t>(MAX_FORMAT_LENGTH)) {
            // Either too long or not representable at all; keep whatever was produced.
            buffer[length] = L'\0';
            return std::wstring(buffer.data(), std::wcslen(buffer.data()));
        }
        length *= 2;
    }
}

std::wstring WStrFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring result = WStrFormatV(format, args);
    va_end(args);
    return result;
}

namespace {

// Each run starts the log afresh; a run that goes on writing stops at the cap rather than filling
// the disk.
class DebugLog {
public:
    void Write(const std::string& text) {
        std::lock_guard hold(mLock);
        if (TerminalWanted()) {
            // The lines name files, folders and values read from files; the log file keeps them as they are.
            const std::string shown = Platform::TerminalText(text, Platform::LineBreaks::Kept);
            std::fwrite(shown.data(), 1, shown.size(), stderr);
            std::fflush(stderr);
        }
        const std::optional<std::string> folder = GetWriteFolder();
        if (folder != mFolder) {
            Close();
            mFolder = folder;
            Open();
        }
        if (mFile == nullptr || mFull) {
            return;
        }
        if (mWritten + text.size() > DEBUG_LOG_CAP) {
            static constexpr char kFullNote[] = "(the debug log is full; later output is left out)\n";
            std::fwrite(kFullNote, 1, sizeof kFullNote - 1, mFile);
            std::fflush(mFile);
            mFull = true;
            return;
        }
        std::fwrite(text.data(), 1, text.size(), mFile);
        // Flushed at once, so that the lines before a crash are in the file.
        std::fflush(mFile);
        mWritten += text.size();
    }

private:
    static bool TerminalWanted() {
        const char* wanted = std::getenv(DEBUG_OUTPUT_SWITCH);
        return wanted != nullptr && std::strcmp(wanted, "1") == 0;
    }

    void Open() {
        if (!mFolder) {
            return;
        }
        // Made through the folder's descriptor, so that the folder checked is the one written to. The
        // folder is the user's own; a link put in the log's place is not followed, and anything else
        // but a regular file there (a FIFO would hold the program until someone reads it) leaves the
        // log unwritten.
        const int folderFd = OpenWriteFolder();
        if (folderFd < 0) {
            return;
        }
        const int fd =
            Platform::OpenRegularFileForWriting(folderFd, DEBUG_LOG_NAME, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
        ::close(folderFd);
        if (fd < 0) {
            return;
        }
        mFile = ::fdopen(fd, "w");
        if (mFile == nullptr) {
            ::close(fd);
        }
    }

    void Close() {
        if (mFile != nullptr) {
            std::fclose(mFile);
        }
        mFile = nullptr;
        mWritten = 0;
        mFull = false;
    }

    std::mutex mLock;
    std::optional<std::string> mFolder;
    std::FILE* mFile = nullptr;
    size_t mWritten = 0;
    bool mFull = false;
};

} // namespace

void DebugOutput(const std::string& text) {
    // Never destroyed: output may still come from threads and static destructors at exit.
    static DebugLog* const log = new DebugLog;
    log->Write(text);
}

void DebugPrintW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = WStrFormatV(format, args);
    va_end(args);
    DebugOutput(WStringToString(text));
}

} // namespace Vorn
