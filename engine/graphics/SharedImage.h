#pragma once

#include <atomic>

namespace Vorn {

class Image;
class MemoryImage;
class ImageSet;

// One image file (or generated image) shared by every resource that uses it; kept in the image set's
// table and counted by the handles that hold it.
class SharedImage {
public:
    MemoryImage* image = nullptr;     // owned by the image set's table
    std::atomic<int> refCount{0};     // handles are taken on the loading and the main thread
    ImageSet* owner = nullptr;        // the set whose clean-up runs when the count reaches 0

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};

// A counted handle to a shared image, or a plain pointer to an image made by the program itself, so that
// resource code can treat both alike.
class SharedImageRef {
public:
    SharedImage* shared = nullptr;
    MemoryImage* unshared = nullptr;
    bool ownsUnshared = false;  // when set, Release deletes the unshared image

    SharedImageRef() = default;
    SharedImageRef(SharedImage* record);
    SharedImageRef(const SharedImageRef& other);
    ~SharedImageRef();

    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImage* record);
    SharedImageRef& operator=(MemoryImage* image);

    void Release();

    // The unshared image when there is one, else the shared record's image.
    Image* GetImage() const;
    MemoryImage* GetDDImage() const;
    operator Image*() const { return GetImage(); }

private:
    void Hold(SharedImage* record);
};

}  // namespace Vorn
