#pragma once

// What a window keeps of the frames it is given and how it puts them on its own pixels: the parts of a
// frame that changed since the window last took it, the window's view or copy of the frame (rows as the
// source has them), and the frame scaled by the nearest pixel into the rectangle it is shown in. Memory
// only: both backends use it, and the SDL backend hands the result to the window system.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Window.h"

namespace Vorn::Platform {

int FrameBytesPerPixel(FrameFormat format);

// Widens `width` pixels of a frame row to 0x00RRGGBB, each 16-bit channel by repeating its top bits.
// 32-bit rows are copied as they are, unused top byte and all.
void FrameRowToX888(const std::uint8_t* row, FrameFormat format, int width, std::uint32_t* out);

// A few rectangles that together hold every pixel changed. Overlapping ones are merged as they come,
// and past the limit a new one joins the one it grows least, so the count stays small whatever is added.
class ChangedParts {
public:
    static constexpr int kMost = 8;

    // The part cut to width x height; nothing when that leaves nothing.
    void Add(Rect32 part, int width, int height);
    void AddWhole(int width, int height) { Add({0, 0, width, height}, width, height); }
    void Clear() { mCount = 0; }
    bool Empty() const { return mCount == 0; }
    int Count() const { return mCount; }
    const Rect32* Parts() const { return mParts.data(); }
    const Rect32& operator[](int i) const { return mParts[static_cast<std::size_t>(i)]; }

private:
    void Remove(int i);

    std::array<Rect32, kMost> mParts{};
    int mCount = 0;
};

// What a window keeps of its frames, in the frame's own format: a view of the source's pixels where the
// source keeps them (FrameView::keptUnder), its own copy otherwise. A frame from the source it last
// took, at the same size and format, brings only the parts it says changed; any other brings all of it.
// What was taken since the window last showed its frame waits in Pending.
class KeptFrame {
public:
    KeptFrame() = default;
    ~KeptFrame();
    // Views are found by their address (LetGoOfFramePixels).
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Takes the frame's changed parts, reading its rows a band at a time as FrameView asks (a view reads
    // nothing itself); each band taken is handed to `taken` while its rows are still in the cache.
    void Take(const FrameView& frame, const std::function<void(const Rect32& band)>& taken = {});
    // The next frame is taken whole, from any source.
    void Forget() { mOrigin = nullptr; }

    // Pixels() is read under what Read returns: the source's lock where the frame is or was a view.
    struct Reading {
        std::shared_ptr<std::recursive_mutex> guard;
        std::unique_lock<std::recursive_mutex> lock;

        void End()
        {
            if (lock.owns_lock())
                lock.unlock();
        }
    };
    Reading Read() const;
    const std::shared_ptr<std::recursive_mutex>& Guard() const { return mGuard; }

    const std::uint8_t* Pixels() const { return mView != nullptr ? mView : mPixels.data(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int PitchBytes() const { return mView != nullptr ? mViewPitch : mWidth * FrameBytesPerPixel(mFormat); }
    FrameFormat Format() const { return mFormat; }
    bool Empty() const { return mWidth <= 0 || mHeight <= 0; }
    bool IsView() const { return mView != nullptr; }

    const ChangedParts& Pending() const { return mPending; }
    void ClearPending() { mPending.Clear(); }
    // Rows and pixels the last Take brought in (copied, or changed in the pixels viewed).
    long long RowsTaken() const { return mRowsTaken; }
    long long PixelsTaken() const { return mPixelsTaken; }

private:
    friend void LetGoOfFramePixels(const void* pixels);
    // The viewed pixels become the frame's own copy (under the registry's lock).
    void CopyView();
    void SetView(const std::uint8_t* view, int pitchBytes);

    std::vector<std::uint8_t> mPixels;
    const std::uint8_t* mView = nullptr;
    int mViewPitch = 0;
    std::shared_ptr<std::recursive_mutex> mGuard;
    int mWidth = 0;
    int mHeight = 0;
    FrameFormat mFormat = FrameFormat::X888;
    const void* mOrigin = nullptr;
    ChangedParts mPending;
    long long mRowsTaken = 0;
    long long mPixelsTaken = 0;
};

// The memory starting at `pixels`, lent to windows as frames they keep, is about to be freed or to hold
// something other than the source's frames: every frame viewing it copies what it shows first. Called
// under the lock the pixels were lent under.
void LetGoOfFramePixels(const void* pixels);

// A frame shown in the `fit` rectangle of a 32-bit x888 picture, each shown pixel taking the frame pixel
// under its centre, as mouse positions map back (Window::ShownToFramePoint). A part of the frame painted
// alone gives the same pixels as the whole frame painted at once.
class FrameScaler {
public:
    // Nothing is done again when the sizes and the rectangle are the ones already set.
    void Set(int frameWidth, int frameHeight, const Rect32& fit);
    const Rect32& Fit() const { return mFit; }
    // The picture's pixels that show the frame's part (possibly none, when the picture is smaller).
    Rect32 ShownPart(const Rect32& part) const;
    // Paints the frame's part, read from the kept frame's rows, into the picture.
    void Paint(const KeptFrame& frame, const Rect32& part, std::uint32_t* picture, int picturePitchBytes) const;

private:
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    Rect32 mFit{0, 0, -1, -1};
    std::vector<int> mColumns;  // frame column of each shown column
    std::vector<int> mRows;     // frame row of each shown row
};

// Paints the picture black outside the fit rectangle (the bars beside a frame of another shape).
void PaintBars(std::uint32_t* picture, int pitchBytes, int width, int height, const Rect32& fit);

}  // namespace Vorn::Platform
