// One image reader per build of this file: ZG_FUZZ_READER names the reader and
// ZG_FUZZ_EXTENSION the file extension it is given.

#include <memory>

#include "engine/graphics/ImageLib.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Vorn::ImageLib::InitJPEG2000();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input" ZG_FUZZ_EXTENSION);
    const std::unique_ptr<Vorn::ImageLib::Image> image(Vorn::ImageLib::ZG_FUZZ_READER(path));
    if (image) {
        // Touch every pixel so that a picture larger than its buffer shows up.
        volatile std::uint32_t sum = 0;
        for (long i = 0; i < static_cast<long>(image->width) * image->height; ++i)
            sum = sum + image->bits[i];
    }
    return 0;
}
