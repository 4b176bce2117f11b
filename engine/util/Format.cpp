#include "engine/util/Common.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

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

void DebugOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void DebugPrintW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = WStrFormatV(format, args);
    va_end(args);
    DebugOutput(WStringToString(text));
}

} // namespace Vorn
