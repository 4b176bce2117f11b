// Loads the input as an image font's descriptor and measures text with every layer it built.

#include <string>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/Font.h"
#include "engine/resources/ImageFont.h"
#include "fuzz/FuzzInput.h"

// A glyph strip beside the input, so that descriptors naming "glyphs.png" get past their image.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Vorn::ImageLib::Image strip;
    strip.width = 24;
    strip.height = 8;
    strip.bits = new std::uint32_t[24 * 8];
    for (int i = 0; i < 24 * 8; ++i)
        strip.bits[i] = (i % 3 == 0) ? 0xFFFFFFFFu : 0x00000000u;
    Vorn::ImageLib::WritePNGImage(VornFuzz::ScratchFolder() + "/glyphs.png", &strip);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input.txt");
    Vorn::ImageFont font(static_cast<Vorn::ResourceHost*>(nullptr), path);
    if (font.fontData == nullptr || !font.fontData->loaded)
        return 0;
    font.InsertTag("BOLD");
    font.ChangePointSize(font.DefaultPointSize() + 2);
    font.MeasureString(L"Fuzz \u00e9 0123");
    font.DefineText("NAME");
    return 0;
}
