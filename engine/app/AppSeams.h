#pragma once

// The application object calls several subsystems that are built separately: the display, the
// widget tree, the demo recorder, the data files and the audio back-ends. Each sits behind one
// of these small interfaces; the defaults here do nothing (or the least that keeps the program
// running) and are replaced by the real subsystems through VornAppBase's Set...Seam calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Rect.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn {

class Image;

class Buffer;
class Widget;

// The screen the frames go to.
class DisplaySeam {
public:
    virtual ~DisplaySeam() = default;
    // 0 on success, otherwise a display result code.
    virtual int Init(Platform::Window* window, bool windowed);
    // Shows the finished frame; false when the display is lost.
    virtual bool Present(const Rect* clip);
    virtual int RefreshRate();
    virtual int MillisecondsPerRefresh();
    virtual int Width() const { return mWidth; }
    virtual int Height() const { return mHeight; }
    virtual bool Is3D() const { return false; }
    virtual void SetCursorPos(int x, int y);
    virtual void GetCursorPos(int& x, int& y) const;
    virtual std::string ResultToString(int result) const;
    virtual std::string ErrorText() const { return {}; }
    // Gives the desktop its own mode back when running full screen (at shutdown).
    virtual void RestoreDisplayMode() {}
    // The image the display draws as the cursor (null: none); true when it changed.
    virtual bool SetCursorImage(Image*) { return false; }

    void SetSize(int width, int height);

protected:
    Platform::Window* mWindow = nullptr;
    int mWidth = 640;
    int mHeight = 480;
    int mCursorX = 0;
    int mCursorY = 0;
    std::vector<uint32_t> mBlackFrame;
};

// The root of the widget tree: input, update and drawing walks.
class WidgetRootSeam {
public:
    virtual ~WidgetRootSeam() = default;
    // True when something changed.
    virtual bool UpdateFrame() { return false; }
    virtual void UpdateFrameFraction(float) {}
    // True when something was drawn.
    virtual bool DrawScreen() { return false; }
    // The screen area drawn since the last call (empty: nothing); false when it is not known.
    virtual bool TakeDrawnArea(Rect*) { return false; }
    virtual void KeyDown(int) {}
    virtual void KeyUp(int) {}
    virtual void KeyChar(wchar_t) {}
    virtual void MouseMove(int, int) {}
    virtual void MouseDown(int, int, int) {}
    virtual void MouseUp(int, int, int) {}
    virtual void MouseWheel(int) {}
    virtual void MouseExit(int, int) {}
    // Bit 0 left, bit 1 right, bit 2 middle: the buttons now held.
    virtual int DownButtons() const { return 0; }
    virtual bool IsKeyDown(int) const { return false; }
    virtual void ClearKeysDown() {}
    virtual void MapMouseToLogical(int&, int&) const {}
    virtual void SetScreenMapping(const Rect&, const Rect&) {}
    virtual void MarkAllDirty() {}
    virtual void SysColorChangedTree() {}
    virtual void AppGotFocus() {}
    virtual void AppLostFocus() {}
    virtual void ReleaseMouseCapture() {}
    // Deletes a widget whose deletion was deferred.
    virtual void DestroyWidget(Widget*) {}
};

// Demo recording and playback of whatever depends on the machine or the moment.
class DemoSeam {
public:
    virtual ~DemoSeam() = default;
    // False with an error text when the demo to play cannot be read.
    virtual bool ReadDemoFile(std::string& error);
    virtual void WriteDemoFile() {}
    // After a crash: closes a demo being recorded with an idle command at the crash's update and
    // writes it; false when there was nothing to write or writing failed.
    virtual bool SaveDemoAfterCrash() { return false; }
    virtual void ProcessDemoCommands() {}
    virtual void ReadStartCommands() {}
    virtual void RecordMessage(const Platform::Message&) {}
    virtual void RecordMouseInWindow(bool) {}
    virtual void RecordLoadingCompleted() {}
    virtual void SyncScreenMode() {}
    // Playback: the recorded outcomes. Recording: the outcomes to store.
    virtual bool PlayedRegistryWrite() { return false; }
    virtual void RecordRegistryWrite(bool) {}
    // The recorded bytes are taken only when they fit the capacity; false otherwise.
    virtual bool PlayedRegistryRead(uint32_t&, std::vector<uint8_t>&, size_t) { return false; }
    virtual void RecordRegistryRead(bool, uint32_t, const uint8_t*, size_t) {}
    virtual bool PlayedFileWrite() { return false; }
    virtual void RecordFileWrite(bool) {}
    virtual bool PlayedFileRead(std::vector<uint8_t>&) { return false; }
    virtual void RecordFileRead(bool, const std::vector<uint8_t>&) {}
    virtual bool PlayedFileExists() { return false; }
    virtual void RecordFileExists(bool) {}
    // Values from the machine (clipboard text, the 3D test): recorded, or replaced by the recorded ones.
    virtual void SyncDemoBuffer(Buffer&) {}
    virtual void SyncDemoString(std::string&) {}
    virtual void SyncDemoBool(bool&) {}
    // HTTP transfer results. Playback: true when the result due now is this transfer's, which is
    // then taken. Recording: the result to store.
    virtual bool TakeHttpResult(int, int&, std::string&) { return false; }
    virtual void RecordHttpResult(int, int, const std::string&) {}
    // Numbers of numbered demo files: the next to record keeping at most `keep`, and the one
    // `back` places before the newest.
    virtual int NumberForRecording(int) { return 1; }
    virtual int NumberForPlayback(int) { return 0; }
};

// Data files: through the mounted pack file when there is one, else from the disk.
class DataFilesSeam {
public:
    virtual ~DataFilesSeam() = default;
    // Mounts the pack file; when it cannot, says why ("is missing", "cannot be read", "is damaged"),
    // or nothing where packs are not used at all.
    virtual bool Mount(const std::string&, std::string& /*problem*/) { return false; }
    virtual bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
    virtual bool Exists(const std::string& path);
};

// Makes the audio back-ends, which the application then owns. This default makes no sound
// manager and a music interface that plays nothing; MixerAudioSeam (MixerAudio.h) makes the real
// ones.
class AudioSeam {
public:
    virtual ~AudioSeam() = default;
    // Null when there is no sound manager.
    virtual std::unique_ptr<SoundManager> CreateSoundManager(Platform::Window* mainWindow, bool noSound,
                                                             bool fmodMusic);
    virtual std::unique_ptr<MusicInterface> CreateMusicInterface(Platform::Window* invisibleWindow, bool noSound,
                                                                 bool fmodMusic);
    // Called after every update step, which lasts the given number of milliseconds.
    virtual void AfterUpdate(int) {}
};

// The application's image set: every live memory image and the shared images. Owning the seam
// owns the set; shared images whose last handle went are deleted after each update.
class ImageSetSeam {
public:
    virtual ~ImageSetSeam() = default;
    virtual void CleanSharedImages() {}
};

} // namespace Vorn
