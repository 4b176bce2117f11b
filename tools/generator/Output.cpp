/*
 * Writes generated files to disk, creating any missing parent folders first. WriteText goes
 * through WriteBytes, and WritePicture copies a canvas's ARGB pixels into an engine image and
 * hands it to the PNG writer. Each returns false when the folder cannot be made or the write
 * fails.
 */
#include "tools/generator/Output.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/graphics/ImageLib.h"

namespace Vorn::Gen {

namespace {

bool MakeParentFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, so there is nothing to create.
    if (parent.empty())
        return true;
    std::error_code error;
    // The error_code overload reports failure through the return value instead of throwing;
    // folders that already exist are not an error.
    std::filesystem::create_directories(parent, error);
    return !error;
}

}  // namespace

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!MakeParentFolder(path))
        return false;
    // trunc discards whatever an earlier run left in the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state covers both a file that failed to open and a failed write.
    return static_cast<bool>(out);
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool WritePicture(const std::string& path, const Canvas& canvas) {
    if (!MakeParentFolder(path))
        return false;
    std::unique_ptr<ImageLib::Image> image(ImageLib::Detail::NewImage(canvas.Width(), canvas.Height()));
    if (!image)
        return false;
    const std::vector<std::uint32_t> argb = canvas.ToArgb();
    // Pixels go into the image's bit buffer in the order the canvas gives them.
    std::copy(argb.begin(), argb.end(), image->bits);
    return ImageLib::WritePNGImage(path, image.get());
}

}  // namespace Vorn::Gen
