/*
 * Implements a counted handle to a SharedImage record, plus a separate pointer to an image the
 * program made itself. Each handle that holds a record adds one to its refCount. Release subtracts
 * one, and the handle that takes the count from 1 to 0 asks the owning image set to clean up
 * rather than freeing anything itself. The unshared pointer is deleted only when ownsUnshared is
 * set.
 */
#include "engine/graphics/SharedImage.h"

#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn {

SharedImageRef::SharedImageRef(SharedImage* record)
{
    Hold(record);
}

// ownsUnshared is not copied and stays false, so the copy never deletes the unshared image.
SharedImageRef::SharedImageRef(const SharedImageRef& other) : unshared(other.unshared)
{
    Hold(other.shared);
}

SharedImageRef::~SharedImageRef()
{
    Release();
}

void SharedImageRef::Hold(SharedImage* record)
{
    shared = record;
    if (shared != nullptr)
        shared->refCount.fetch_add(1);
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other)
{
    if (&other == this)
        return *this;
    // Count the new record before letting go of the old one, so that a handle on the same record never
    // lets the count touch 0 in between.
    SharedImage* const record = other.shared;
    if (record != nullptr)
        record->refCount.fetch_add(1);
    Release();
    shared = record;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* record)
{
    if (record != nullptr)
        record->refCount.fetch_add(1);
    Release();
    shared = record;
    return *this;
}

// Dropping the shared record first makes the handle refer to image alone. ownsUnshared keeps its
// value, so a handle that owned its old image also owns this one.
SharedImageRef& SharedImageRef::operator=(MemoryImage* image)
{
    Release();
    unshared = image;
    return *this;
}

void SharedImageRef::Release()
{
    if (ownsUnshared)
        delete unshared;
    unshared = nullptr;
    if (shared != nullptr) {
        // owner is read before the decrement, so the record is not touched after this handle gives
        // up its count.
        ImageSet* owner = shared->owner;
        // fetch_sub returns the count before subtracting, so 1 means this was the last handle; a
        // record without an owner falls back to the global image set.
        if (shared->refCount.fetch_sub(1) == 1)
            (owner ? *owner : GetImageSet()).RequestSharedImageCleanup();
    }
    shared = nullptr;
}

Image* SharedImageRef::GetImage() const
{
    // An unshared image takes precedence over a shared record.
    if (unshared != nullptr)
        return unshared;
    return GetDDImage();
}

MemoryImage* SharedImageRef::GetDDImage() const
{
    return shared ? shared->image : nullptr;
}

}  // namespace Vorn
