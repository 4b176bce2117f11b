#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/SharedImage.h"
#include "engine/util/CriticalSection.h"
#include "engine/util/Rect.h"

namespace Vorn {

class Image;
class MemoryImage;
class NativeDisplay;

// The registry of every live memory image, so that display changes reach all of them at once, and the
// table of shared images, one per (file, variant), deleted in the clean-up after their last handle went.
//
// The application owns one and points GetImageSet() at it; until then a process-wide default stands in,
// which is what code without an application object (tools, tests) uses.
//
// What depends on the display is handed in by whoever owns the display: the pixel format that native
// image forms are built for, whether drawing goes through Direct3D, how an image's Direct3D data is
// dropped, how new display images are made, and how image files are read. Without a display, images
// are plain memory images and the format is 32-bit x888.
class ImageSet {
public:
    // Reads an image file into a memory image (null when it does not load); GetImage copies its pixels.
    // Without one, files are read by the image file readers.
    using ImageLoader = std::function<MemoryImage*(const std::string& file)>;
    using ImageMaker = std::function<MemoryImage*()>;
    using DisplayDataRemover = std::function<void(MemoryImage*)>;
    // Copies an image's pixels back from its Direct3D textures into bits; false when the textures are stale.
    using TextureReader = std::function<bool(MemoryImage*, std::uint32_t* bits)>;
    using SharedKey = std::pair<std::string, std::string>;

    ImageSet();
    ~ImageSet();
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;

    // The lock that guards the set, the shared table and display-data deletion: the set's own until the
    // application points it at the display's critical section, which serialises them with the display's
    // work. Set it before other threads use images.
    CriticalSection& GetLock() { return *lock; }
    void SetLock(CriticalSection* displayLock) { lock = displayLock ? displayLock : &ownLock; }

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    void RemoveImageFromDisplay(MemoryImage* image);
    void DeleteExtraImageBuffers();
    void DeleteImageDisplayData();
    void ReInitImages();
    bool Contains(const MemoryImage* image);
    std::size_t GetImageCount();
    // The images now in the set, in the set's own order (the image report lists them so).
    std::vector<MemoryImage*> GetImages();

    // Loads an image file into a new display image; null when the file does not load. The caller owns it.
    MemoryImage* GetImage(const std::string& file, bool commitBits);
    // A new display image holding rect of the image, with the image's cel layout. The caller owns it.
    MemoryImage* CopyImageRect(Image* image, const Rect& rect);
    MemoryImage* CopyImage(Image* image);

    SharedImageRef GetSharedImage(const std::string& file, const std::string& variant, bool* created);
    void CleanSharedImages();
    void RequestSharedImageCleanup() { sharedImageCleanupDue = true; }
    bool IsSharedImageCleanupDue() const { return sharedImageCleanupDue; }
    // Deletes every shared image whatever its count (the application's shutdown).
    void DeleteAllSharedImages();
    std::size_t GetSharedImageCount();

    // Display wiring.
    NativeDisplay* GetDisplayFormat();
    void SetDisplayFormat(NativeDisplay* display) { displayFormat = display; }
    bool Is3DAccelerated() const { return is3DAccelerated; }
    void SetIs3DAccelerated(bool on) { is3DAccelerated = on; }
    void SetImageLoader(ImageLoader loader) { imageLoader = std::move(loader); }
    void SetImageMaker(ImageMaker maker) { imageMaker = std::move(maker); }
    void SetDisplayDataRemover(DisplayDataRemover remover) { displayDataRemover = std::move(remover); }
    void SetTextureReader(TextureReader reader) { textureReader = std::move(reader); }
    bool ReadTextureBits(MemoryImage* image, std::uint32_t* bits);

private:
    MemoryImage* MakeImage();

    CriticalSection ownLock;
    CriticalSection* lock = &ownLock;
    std::set<MemoryImage*> images;
    std::map<SharedKey, SharedImage> sharedImages;
    std::atomic<bool> sharedImageCleanupDue{false};
    std::atomic<NativeDisplay*> displayFormat{nullptr};
    std::atomic<bool> is3DAccelerated{false};
    ImageLoader imageLoader;
    ImageMaker imageMaker;
    DisplayDataRemover displayDataRemover;
    TextureReader textureReader;
};

// The image set of the running application, or the process-wide default when none was set.
ImageSet& GetImageSet();
// Points GetImageSet() at the application's set; null returns to the default.
void SetImageSet(ImageSet* set);

}  // namespace Vorn
