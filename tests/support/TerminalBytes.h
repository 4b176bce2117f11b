#pragma once
// What a terminal would act on rather than show, in bytes that a program wrote to it.

#include <cstdint>
#include <cstdio>
#include <string>

namespace Vorn::Testing {

// Empty when the bytes are valid UTF-8 with no control character but the line break: no C0 control,
// no DEL, no C1 control (U+0080..U+009F). Otherwise what the first offending byte is and where.
inline std::string TerminalHazard(const std::string& bytes)
{
    const auto at = [&bytes](size_t offset, const char* what) {
        char text[96];
        std::snprintf(text, sizeof text, "%s at byte %zu (0x%02x)", what, offset,
                      static_cast<unsigned>(static_cast<uint8_t>(bytes[offset])));
        return std::string(text);
    };
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            if ((lead < 0x20 && lead != '\n') || lead == 0x7F)
                return at(i, "a control byte");
            ++i;
            continue;
        }
        // Decoded to the code point, then held against the shortest form and the ranges Unicode allows.
        const size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > bytes.size())
            return at(i, "not UTF-8");
        uint32_t code = lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return at(i, "not UTF-8");
            code = (code << 6) | (next & 0x3Fu);
        }
        constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return at(i, "not UTF-8");
        if (code <= 0x9F)
            return at(i, "a C1 control in UTF-8");
        i += length;
    }
    return std::string();
}

} // namespace Vorn::Testing
