/*
 * Provides string helpers that work in ASCII and Latin-1 regardless of the process locale. They
 * widen and narrow one code unit at a time, lowercase and trim by ASCII rules, search without
 * case, decode a fixed set of XML entities, parse integers and decimals strictly and group digits
 * with commas. One ParseInt template serves both the narrow and the wide integer parsers. The
 * functions share no state.
 */
#include "engine/util/Common.h"

#include <cstring>

namespace Vorn {

namespace {

// The classification of the "C" locale, independent of whatever locale the process runs in.
bool IsAsciiSpace(unsigned ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

char LowerAscii(char ch) {
    // Only A to Z change, so bytes above 127 pass through untouched.
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

int HexDigitValue(unsigned ch) {
    if (ch >= '0' && ch <= '9') {
        return static_cast<int>(ch - '0');
    }
    if (ch >= 'A' && ch <= 'F') {
        return static_cast<int>(ch - 'A' + 10);
    }
    if (ch >= 'a' && ch <= 'f') {
        return static_cast<int>(ch - 'a' + 10);
    }
    return -1;
}

// Shared by the narrow and wide forms. Arithmetic is unsigned so that out-of-range values wrap
// instead of overflowing.
template <typename CharT>
bool ParseInt(const std::basic_string<CharT>& text, int* out) {
    *out = 0;
    if (text.empty()) {
        return false;
    }
    const bool negative = text[0] == '-';
    unsigned value = 0;
    unsigned base = 10;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned>(text[i]);
        if (base == 10 && ch >= '0' && ch <= '9') {
            value = value * 10u + (ch - '0');
        } else if (base == 16 && HexDigitValue(ch) >= 0) {
            value = value * 16u + static_cast<unsigned>(HexDigitValue(ch));
        } else if ((ch == 'x' || ch == 'X') && i == 1 && value == 0) {
            base = 16;
        } else {
            return false;
        }
    }
    *out = static_cast<int>(negative ? 0u - value : value);
    return true;
}

} // namespace

std::wstring StringToWString(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text) {
        // Going through unsigned char maps bytes as Latin-1, e.g. 0xE9 becomes U+00E9 rather than
        // a negative value.
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string WStringToString(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        // Any code above 0xFF empties the whole result instead of truncating it.
        if (code > 0xFF) {
            return std::string();
        }
        narrow.push_back(static_cast<char>(code));
    }
    return narrow;
}

std::wstring ToWide(const std::string& text) {
    return StringToWString(text);
}

std::wstring ToWide(const std::wstring& text) {
    return text;
}

std::string ToNarrow(const std::wstring& text) {
    return WStringToString(text);
}

std::string ToLower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

std::string Trim(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsAsciiSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    size_t last = text.size();
    while (last > first && IsAsciiSpace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

int StrFindNoCase(const char* text, const char* pattern) {
    const size_t textLength = std::strlen(text);
    const size_t patternLength = std::strlen(pattern);
    // Empty text gives -1 even for an empty pattern, while an empty pattern in non-empty text
    // matches at 0.
    if (textLength == 0 || patternLength > textLength) {
        return -1;
    }
    for (size_t start = 0; start + patternLength <= textLength; ++start) {
        size_t matched = 0;
        while (matched < patternLength && LowerAscii(text[start + matched]) == LowerAscii(pattern[matched])) {
            ++matched;
        }
        if (matched == patternLength) {
            return static_cast<int>(start);
        }
    }
    return -1;
}

std::wstring XMLDecodeEntities(const std::wstring& text) {
    struct Entity {
        const wchar_t* name;
        wchar_t character;
    };
    static const Entity entities[] = {
        {L"lt", L'<'}, {L"amp", L'&'}, {L"gt", L'>'}, {L"quot", L'"'},
        {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'},
    };

    std::wstring decoded;
    decoded.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const wchar_t c = text[pos];
        // An '&' with no later ';' is copied literally.
        const size_t end = c == L'&' ? text.find(L';', pos + 1) : std::wstring::npos;
        if (end == std::wstring::npos) {
            decoded.push_back(c);
            ++pos;
            continue;
        }
        const std::wstring name = text.substr(pos + 1, end - pos - 1);
        // Names match case-sensitively, and an unknown name collapses to a single '&', e.g.
        // "&foo;" becomes "&".
        wchar_t replacement = L'&';
        for (const Entity& entity : entities) {
            if (name == entity.name) {
                replacement = entity.character;
                break;
            }
        }
        decoded.push_back(replacement);
        pos = end + 1;
    }
    return decoded;
}

bool StringToInt(const std::string& text, int* out) {
    return ParseInt(text, out);
}

bool WStringToInt(const std::wstring& text, int* out) {
    return ParseInt(text, out);
}

bool StringToDouble(const std::string& text, double* out) {
    *out = 0;
    if (text.empty()) {
        return false;
    }
    const bool negative = text[0] == '-';
    size_t i = negative ? 1 : 0;
    double value = 0;
    // Only digits and at most one '.' are accepted, with no '+' or exponent, e.g. "1.25" gives 1 +
    // 2 * 0.1 + 5 * 0.01.
    for (; i < text.size() && text[i] != '.'; ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') {
            return false;
        }
        value = value * 10 + (ch - '0');
    }
    if (i < text.size()) {
        ++i; // the '.'
        double place = 0.1;
        for (; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch < '0' || ch > '9') {
                return false;
            }
            value += (ch - '0') * place;
            place /= 10;
        }
    }
    *out = negative ? -value : value;
    return true;
}

std::wstring CommaSeparate(int value) {
    // Negative values yield an empty string.
    if (value < 0) {
        return std::wstring();
    }
    const std::wstring digits = std::to_wstring(value);
    std::wstring grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose remaining count, itself included, is a multiple of
        // 3, e.g. 1234567 gets commas before the 2 and the 5, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(L',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

} // namespace Vorn
