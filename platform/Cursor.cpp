/*
 * Keeps one process-wide cursor registry behind a mutex. System shapes are made on first request
 * and cached per enum value; the registry owns them for the life of the process. Monochrome
 * cursors are heap objects that belong to the caller from creation until DestroyCursor. The
 * registry also remembers which handle was last shown, so repeated SetCursor calls reach the
 * backend only on a change, and destroying the shown cursor hides it first.
 */
#include "platform/Cursor.h"

#include <array>
#include <memory>
#include <mutex>

#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

// Hand must stay the last enumerator, or a later shape would index past the array.
constexpr int kSystemCursorCount = static_cast<int>(SystemCursor::Hand) + 1;

struct CursorState {
    std::mutex mutex;
    std::array<std::unique_ptr<CursorShape>, kSystemCursorCount> system;
    CursorHandle current = nullptr;
    bool currentSet = false;
};

CursorState& Cursors()
{
    static CursorState state;
    return state;
}

} // namespace

CursorHandle LoadSystemCursor(SystemCursor shape)
{
    CursorState& state = Cursors();
    std::lock_guard lock(state.mutex);
    auto& slot = state.system[static_cast<int>(shape)];
    if (!slot) {
        slot = std::make_unique<CursorShape>();
        slot->system = true;
        slot->shape = shape;
        // The shape is cached even when the backend fails to start, so later calls return the same
        // handle and do not retry the native cursor.
        if (InitBackend())
            Backend().MakeNativeCursor(*slot);
    }
    return slot.get();
}

CursorHandle CreateMonochromeCursor(int hotX, int hotY, const uint8_t* andPlane, const uint8_t* xorPlane)
{
    auto cursor = std::make_unique<CursorShape>();
    cursor->hotX = hotX;
    cursor->hotY = hotY;
    // Exactly kMonoCursorPlaneBytes (32*32/8 = 128) bytes are read from each plane, so the caller
    // must supply that many.
    cursor->andPlane.assign(andPlane, andPlane + kMonoCursorPlaneBytes);
    cursor->xorPlane.assign(xorPlane, xorPlane + kMonoCursorPlaneBytes);
    if (InitBackend())
        Backend().MakeNativeCursor(*cursor);
    // Ownership passes to the caller through the raw handle, and DestroyCursor deletes it.
    return cursor.release();
}

void DestroyCursor(CursorHandle cursor)
{
    if (!cursor || cursor->system)
        return;
    CursorState& state = Cursors();
    {
        std::lock_guard lock(state.mutex);
        // The cursor is hidden while the lock is held and before the native cursor is freed, so
        // the backend never keeps showing a freed shape.
        if (state.current == cursor) {
            state.current = nullptr;
            Backend().ShowCursor(nullptr);
        }
    }
    Backend().FreeNativeCursor(*cursor);
    delete cursor;
}

void SetCursor(CursorHandle cursor)
{
    CursorState& state = Cursors();
    std::lock_guard lock(state.mutex);
    // currentSet lets the very first call reach the backend, even when it passes null.
    if (state.currentSet && state.current == cursor)
        return;
    state.current = cursor;
    state.currentSet = true;
    Backend().ShowCursor(cursor);
}

CursorHandle CurrentCursor()
{
    CursorState& state = Cursors();
    std::lock_guard lock(state.mutex);
    return state.current;
}

} // namespace Vorn::Platform
