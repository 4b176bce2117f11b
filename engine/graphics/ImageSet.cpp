/*
 * Keeps, for an ImageSet, the registry of live MemoryImages and the table of shared images, plus
 * the process-wide pointer that GetImageSet reads. MemoryImages add and remove themselves here, so
 * whole-set operations such as ReInitImages walk the registry under the set's lock. Image creation
 * and loading go through the optional maker and loader callbacks, falling back to plain
 * MemoryImages and the ImageLib file readers. Shared images are keyed by upper-cased file and
 * variant and created by the first request. They are deleted only by CleanSharedImages once
 * clean-up is requested and they are unreferenced, or by DeleteAllSharedImages.
 */
#include "engine/graphics/ImageSet.h"

#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/NativeDisplay.h"

namespace Vorn {

namespace {

// Upper-cases a-z only, as the C runtime does in the "C" locale; Latin-1 letters stay as they are.
std::string UpperCopy(const std::string& text)
{
    // Works on a copy so callers keep their original spelling for loading.
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::atomic<ImageSet*> gCurrentImageSet{nullptr};

ImageSet& DefaultImageSet()
{
    // Never destroyed: images held in statics unregister themselves during exit, after function-local
    // statics may already be gone.
    static ImageSet* const set = new ImageSet;
    return *set;
}

}  // namespace

ImageSet& GetImageSet()
{
    ImageSet* set = gCurrentImageSet.load();
    // Without an application set, falls back to the default set, which is created on first use.
    return set ? *set : DefaultImageSet();
}

void SetImageSet(ImageSet* set)
{
    gCurrentImageSet.store(set);
}

ImageSet::ImageSet() = default;

ImageSet::~ImageSet()
{
    // Shared images go first, while this set's registry and callbacks still exist for their
    // destructors.
    DeleteAllSharedImages();
    // Images that outlive their set (globals freed after the application) move to the default set, so
    // that their destructors never reach a set that is gone.
    ScopedCriticalSection hold(*lock);
    // The default set has nowhere else to send its images, so they stay registered.
    if (this == &DefaultImageSet())
        return;
    for (MemoryImage* image : images) {
        // Each image's back-pointer is switched before it joins the default set, so its later
        // removal goes there.
        image->imageSet = &DefaultImageSet();
        DefaultImageSet().AddMemoryImage(image);
    }
    images.clear();
}

void ImageSet::AddMemoryImage(MemoryImage* image)
{
    ScopedCriticalSection hold(*lock);
    images.insert(image);
}

void ImageSet::RemoveMemoryImage(MemoryImage* image)
{
    ScopedCriticalSection hold(*lock);
    images.erase(image);
    // Also lets the display owner drop the image's display data, when a remover was given.
    RemoveImageFromDisplay(image);
}

void ImageSet::RemoveImageFromDisplay(MemoryImage* image)
{
    if (displayDataRemover)
        displayDataRemover(image);
}

void ImageSet::DeleteExtraImageBuffers()
{
    ScopedCriticalSection hold(*lock);
    // Has every registered image drop its native form and additive run lengths (DeleteNativeData).
    for (MemoryImage* image : images)
        image->DeleteNativeData();
}

void ImageSet::DeleteImageDisplayData()
{
    ScopedCriticalSection hold(*lock);
    // Has every registered image drop its software forms and its display data
    // (DeleteExtraBuffers).
    for (MemoryImage* image : images)
        image->DeleteExtraBuffers();
}

void ImageSet::ReInitImages()
{
    // ReInit may create and free images of its own; walk a snapshot so the set can change meanwhile.
    std::vector<MemoryImage*> snapshot;
    {
        ScopedCriticalSection hold(*lock);
        snapshot.assign(images.begin(), images.end());
    }
    for (MemoryImage* image : snapshot) {
        // Membership is rechecked under the lock, so an image deleted by an earlier ReInit in this
        // loop is skipped instead of touched.
        ScopedCriticalSection hold(*lock);
        if (images.count(image) != 0)
            image->ReInit();
    }
}

bool ImageSet::Contains(const MemoryImage* image)
{
    ScopedCriticalSection hold(*lock);
    return images.count(const_cast<MemoryImage*>(image)) != 0;
}

std::size_t ImageSet::GetImageCount()
{
    ScopedCriticalSection hold(*lock);
    return images.size();
}

std::vector<MemoryImage*> ImageSet::GetImages()
{
    ScopedCriticalSection hold(*lock);
    return std::vector<MemoryImage*>(images.begin(), images.end());
}

NativeDisplay* ImageSet::GetDisplayFormat()
{
    NativeDisplay* display = displayFormat.load();
    if (display != nullptr)
        return display;
    // 32-bit with 8-bit channels until a display says otherwise; never destroyed, like the default set.
    static NativeDisplay* const x888 = new NativeDisplay;
    return x888;
}

bool ImageSet::ReadTextureBits(MemoryImage* image, std::uint32_t* bits)
{
    // false when no reader was given, so GetBits falls back to zeroed pixels.
    return textureReader && textureReader(image, bits);
}

MemoryImage* ImageSet::MakeImage()
{
    // The display owner's maker, when set, decides the image type; otherwise a plain MemoryImage
    // registered with this set.
    if (imageMaker)
        return imageMaker();
    return new MemoryImage(this);
}

MemoryImage* ImageSet::GetImage(const std::string& file, bool commitBits)
{
    MemoryImage* image = nullptr;
    if (imageLoader) {
        // The loaded image only supplies pixels; unique_ptr deletes it once SetBits has taken them
        // into the new image.
        std::unique_ptr<MemoryImage> loaded(imageLoader(file));
        if (loaded == nullptr)
            return nullptr;
        image = MakeImage();
        image->SetBits(loaded->GetBits(), loaded->width, loaded->height, commitBits);
    } else {
        std::unique_ptr<ImageLib::Image> loaded(ImageLib::GetImage(file, true));
        if (loaded == nullptr)
            return nullptr;
        image = MakeImage();
        image->SetBits(loaded->bits, loaded->width, loaded->height, commitBits);
    }
    image->filePath = file;
    return image;
}

MemoryImage* ImageSet::CopyImageRect(Image* image, const Rect& rect)
{
    MemoryImage* copy = MakeImage();
    copy->Create(rect.width, rect.height);
    Graphics g(copy);
    // Drawing at (-x, -y) puts rect's corner at the copy's origin: rect (10, 20, 32, 32) draws the
    // source at (-10, -20) into a 32x32 image.
    g.DrawImage(image, -rect.x, -rect.y);
    copy->CopyAttributes(image);
    return copy;
}

MemoryImage* ImageSet::CopyImage(Image* image)
{
    return CopyImageRect(image, Rect(0, 0, image->width, image->height));
}

SharedImageRef ImageSet::GetSharedImage(const std::string& file, const std::string& variant, bool* created)
{
    SharedImageRef ref;
    SharedImage* record = nullptr;
    bool isNew = false;
    {
        ScopedCriticalSection hold(*lock);
        // Case-folded keys make 'Logo.png' and 'LOGO.PNG' share one record; try_emplace leaves an
        // existing record untouched and reports whether it inserted.
        const auto [entry, inserted] =
            sharedImages.try_emplace(SharedKey(UpperCopy(file), UpperCopy(variant)));
        record = &entry->second;
        record->owner = this;
        isNew = inserted;
        ref = record;
    }
    if (created != nullptr)
        *created = isNew;
    // Only the request that created the record loads it, and it does so after the lock is
    // released; a file that fails to load leaves a record with a null image.
    if (isNew) {
        // A name starting with '!' stands for an image the caller generates and shares under that name.
        if (!file.empty() && file[0] == '!')
            record->image = MakeImage();
        else
            record->image = GetImage(file, false);
    }
    return ref;
}

void ImageSet::CleanSharedImages()
{
    ScopedCriticalSection hold(*lock);
    // Does nothing until RequestSharedImageCleanup has been called; the flag is cleared after one
    // sweep.
    if (!sharedImageCleanupDue)
        return;
    for (auto it = sharedImages.begin(); it != sharedImages.end();) {
        // Only records with no outstanding references are deleted; erase returns the next iterator
        // so the walk can go on.
        if (it->second.refCount.load() == 0) {
            delete it->second.image;
            it = sharedImages.erase(it);
        } else {
            ++it;
        }
    }
    sharedImageCleanupDue = false;
}

void ImageSet::DeleteAllSharedImages()
{
    ScopedCriticalSection hold(*lock);
    for (auto& entry : sharedImages) {
        // Counts are ignored here, so records go even while references remain.
        delete entry.second.image;
        entry.second.image = nullptr;
    }
    sharedImages.clear();
}

std::size_t ImageSet::GetSharedImageCount()
{
    ScopedCriticalSection hold(*lock);
    return sharedImages.size();
}

}  // namespace Vorn
