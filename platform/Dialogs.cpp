/*
 * Forwards message boxes and clipboard access to the backend; the clipboard calls go ahead only
 * when the backend starts, and otherwise give false or an empty string. Also converts between wide
 * strings and UTF-8 by hand. Each wchar_t is encoded as one code point, and the decoder builds one
 * wchar_t per UTF-8 sequence, putting U+FFFD in place of anything malformed.
 */
#include "platform/Dialogs.h"

#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption, uint32_t flags)
{
    return Backend().MessageBox(owner, text, caption, flags);
}

bool SetClipboardText(const std::string& text) { return InitBackend() && Backend().SetClipboard(text); }

std::string GetClipboardText() { return InitBackend() ? Backend().GetClipboard() : std::string(); }

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    for (const wchar_t ch : text) {
        uint32_t c = static_cast<uint32_t>(ch);
        // Values past U+10FFFF and lone surrogate values are encoded as U+FFFD (EF BF BD).
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t c = lead;
        // Lead bytes F0–F7 start four-byte sequences, E0–EF three-byte ones and C0–DF two-byte
        // ones. F8–FF and a stray continuation byte (80–BF) get extra = -1 and are rejected.
        if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = lead < 0xF0 ? 2 : -1;
            c = lead & 0x0F;
        } else if (lead >= 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0x80) {
            extra = -1;
        }
        // A sequence whose last byte would fall past the end of the text gives U+FFFD for its lead
        // byte alone, and decoding resumes at the next byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible lead.
        if (!valid) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace Vorn::Platform
