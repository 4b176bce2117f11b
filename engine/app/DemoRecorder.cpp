/*
 * Records a run as a bit stream of timed commands in demoBuffer and plays it back. Each command is
 * a header (update-count delta since the previous command, a short/long flag and an id) followed
 * by a payload laid out by that id. Recording appends commands at the current update count, and
 * WriteDemoFileChecked saves them with the seed, the markers and the final update count. Playback
 * loads them in ReadDemoFile, runs each due command in ProcessDemoCommands, and hands recorded
 * results to the Played*, TakeHttpResult and Sync* calls. demoHeaderPending is shared by every
 * reader: it is false while a header has been read but its command not yet taken.
 */
#include "engine/app/DemoRecorder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/app/VornAppBase.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "platform/Files.h"
#include "platform/TerminalText.h"

namespace Vorn {

namespace {

namespace Msg = Platform::Msg;

// The farthest a pointer may move on either axis to be recorded as a relative move.
constexpr int kMaxRelativeMove = 31;

int LongId(DemoCommand id) { return static_cast<int>(id); }

// Any message id from MouseMove to MButtonUp counts as a mouse message, so the order of those ids
// decides which messages reach RecordMouse.
bool IsMouseMessage(uint32_t message) { return message >= Msg::MouseMove && message <= Msg::MButtonUp; }

// The click code of a button message; 0 for a plain move (and the middle double-click, which only
// moves the pointer).
int ClickCode(uint32_t message, bool& down)
{
    // Set before the switch, so every down message, each double-click and the default case report
    // a press; only the three up messages clear it.
    down = true;
    switch (message) {
    // Left buttons are positive, right buttons their negatives, and middle is 3. A double-click
    // doubles the magnitude, so a right double-click gives -2.
    case Msg::LButtonDown: return 1;
    case Msg::LButtonDblClk: return 2;
    case Msg::RButtonDown: return -1;
    case Msg::RButtonDblClk: return -2;
    case Msg::MButtonDown: return 3;
    case Msg::LButtonUp: down = false; return 1;
    case Msg::RButtonUp: down = false; return -1;
    case Msg::MButtonUp: down = false; return 3;
    default: return 0;
    }
}

// The number after the file-name part of the stem: an optional sign and digits, as "%d" reads it.
bool ParseDemoNumber(const std::string& rest, int& number)
{
    // For example "12.dmo" parses as 12 and "-3.dmo" as -3; any text after the digits is ignored.
    size_t pos = 0;
    bool negative = false;
    if (pos < rest.size() && (rest[pos] == '-' || rest[pos] == '+'))
        negative = rest[pos++] == '-';
    long long value = 0;
    size_t digits = 0;
    // At most ten digits are read, so the long long cannot overflow. Ten digits can still exceed
    // int, so "9999999999" is rejected by the range check below rather than wrapped.
    while (pos < rest.size() && rest[pos] >= '0' && rest[pos] <= '9' && digits < 10) {
        value = value * 10 + (rest[pos++] - '0');
        ++digits;
    }
    // A bare sign, or text with no leading digit such as "_final.dmo" after the stem "demo", is
    // not a numbered demo.
    if (digits == 0)
        return false;
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN)
        return false;
    number = static_cast<int>(value);
    return true;
}

} // namespace

int GetMaxDemoFileNum(const std::string& stem, int maxFiles, bool deleteOldest)
{
    // Listed names are compared against only the stem's last path part: under the stem
    // "saves/demo", a listed "demo12.dmo" counts as number 12.
    const size_t separator = stem.find_last_of("/\\");
    const std::string baseName = separator == std::string::npos ? stem : stem.substr(separator + 1);
    std::vector<int> numbers;
    for (const std::string& name : Platform::ListFiles(stem + "*.dmo")) {
        int number = 0;
        if (name.compare(0, baseName.size(), baseName) == 0 && ParseDemoNumber(name.substr(baseName.size()), number))
            numbers.push_back(number);
    }
    if (numbers.empty())
        return 0;
    int lowest = numbers.front();
    int highest = numbers.front();
    for (const int number : numbers) {
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    // The count is taken before anything is deleted. For example, with files 3, 5 and 7, maxFiles
    // 3 and deleteOldest set, demo3.dmo is deleted and 7 is still returned.
    if (static_cast<int>(numbers.size()) >= maxFiles && deleteOldest)
        Platform::DeleteFile(stem + StrFormat("%d.dmo", lowest));
    return highest;
}

DemoRecorder::DemoRecorder(VornAppBase& app) : mApp(app) {}

bool DemoRecorder::Recording() const { return mApp.recordingDemo; }

// Once a close has been requested this is false even though playingDemo stays set, so synchronised
// operations stop taking commands.
bool DemoRecorder::Replaying() const { return mApp.playingDemo && !mApp.demoCloseRequested; }

// ---- the file ----

bool DemoRecorder::ReadDemoFile(std::string& error)
{
    std::vector<uint8_t> bytes;
    Platform::FileOpenFailure failure = Platform::FileOpenFailure::None;
    if (!Platform::ReadWholeFile(mApp.demoFileName, bytes, &failure)) {
        // The failure kind picks the message: a path that exists but is not a regular file is told
        // apart from one that could not be opened.
        error = failure == Platform::FileOpenFailure::NotRegular
                    ? "Demo file is not a regular file: " + Platform::TerminalText(mApp.demoFileName)
                    : "Demo file not found: " + Platform::TerminalText(mApp.demoFileName);
        return false;
    }
    DemoFileContents contents;
    if (!ParseDemoFile(bytes.data(), bytes.size(), mApp.productVersion, contents, error))
        return false;
    // Both generators, the engine's and the game's rand() replacement, replay the recorded run.
    mApp.mRandomSeed = contents.seed;
    SeedRandom(contents.seed);
    CRandSeed(contents.seed);
    // demoLength is the update count the recording ended at; RunOnToTheRecordedEnd plays on to it.
    mApp.demoLength = contents.demoLength;
    // Headers hold deltas, so the running command update starts again from 0 before the first
    // header is read.
    mApp.demoLastCommandUpdate = 0;
    demoMarkers = std::move(contents.markers);
    demoBuffer = std::move(contents.commands);
    // The first ReadDemoCommandHeader then reads the first header; until it does, no header counts
    // as valid.
    demoHeaderPending = true;
    mHeaderValid = false;
    return true;
}

void DemoRecorder::WriteDemoFile() { WriteDemoFileChecked(); }

bool DemoRecorder::WriteDemoFileChecked()
{
    // When nothing is being recorded there is nothing to write, and that counts as success.
    if (!mApp.recordingDemo)
        return true;
    // The current update count is saved as the demo length that playback later runs on to.
    const std::vector<uint8_t> bytes =
        SerializeDemoFile(mApp.mRandomSeed, mApp.productVersion, demoMarkers, mApp.mUpdateCount, demoBuffer);
    // A relative name was left so only where there is no folder to write to: it would name the
    // program's folder. A name in the write folder was made at start-up: the folder is asked again.
    const bool placed = (GetWriteFolder().has_value() || mApp.IsAbsoluteDemoPath(mApp.demoFileName)) &&
                        MayWriteFile(mApp.demoFileName);
    if (placed && Platform::WriteFileAtomic(mApp.demoFileName, bytes.data(), bytes.size()))
        return true;
    // The failure is reported both to the debug output and to stderr.
    const std::string message = "Could not write the demo file " + Platform::TerminalText(mApp.demoFileName) + "\n";
    DebugOutput(message);
    std::fputs(message.c_str(), stderr);
    return false;
}

bool DemoRecorder::SaveDemoAfterCrash()
{
    if (Recording())
        RecordLong(DemoCommand::Idle, {});
    const bool written = WriteDemoFileChecked();
    // Both flags are cleared only after writing, so handlers still running after the crash neither
    // append to nor read from the stream.
    mApp.recordingDemo = false;
    mApp.playingDemo = false;
    return written;
}

// ---- the command stream ----

void DemoRecorder::WriteDemoCommandHeader(bool isShort, int id)
{
    // The header's time comes from the previous command's update and the current one;
    // ReadDemoCommandHeader adds the stored delta back in the same order.
    WriteDemoHeaderAt(demoBuffer, mApp.demoLastCommandUpdate, mApp.mUpdateCount, isShort, id);
}

bool DemoRecorder::ReadDemoCommandHeader()
{
    // A header is read only while none is held; otherwise the one read earlier is reused, so
    // repeated calls in one update never skip a command.
    if (demoHeaderPending) {
        DemoCommandHeader header;
        mHeaderValid = ReadDemoHeader(demoBuffer, header);
        if (mHeaderValid) {
            // For example, with the previous command at update 40 and a delta of 3, the command is
            // due at 43, and at update 40 this returns false.
            mApp.demoLastCommandUpdate += header.delta;
            demoCommandShort = header.isShort;
            demoCommandId = header.id;
        }
        // Nothing was taken when the stream held no whole header.
        demoHeaderPending = !mHeaderValid;
    }
    // After an unreadable header the command update is unchanged, so this can still return true;
    // callers also check mHeaderValid.
    return mApp.mUpdateCount == mApp.demoLastCommandUpdate;
}

void DemoRecorder::Record(bool isShort, int id, const DemoPayload& payload)
{
    // The header goes first and then the payload, the order in which every reader takes them.
    WriteDemoCommandHeader(isShort, id);
    WriteDemoPayload(demoBuffer, isShort, id, payload);
}

void DemoRecorder::RecordLong(DemoCommand id, const DemoPayload& payload) { Record(false, LongId(id), payload); }

void DemoRecorder::ProcessDemoCommands()
{
    if (!mApp.playingDemo)
        return;
    DropImpossibleStep();
    // A header already read stays due even when it was the last thing in the stream.
    while (!mApp.mShutDown && mApp.mUpdateCount == mApp.demoLastCommandUpdate &&
           !(demoHeaderPending && demoBuffer.AtEnd())) {
        // A header due at a later update has moved demoLastCommandUpdate ahead, so continue ends
        // the loop with that header held for its update. For commands at updates 5, 5 and 8, both
        // run at 5, and the third header sets the target to 8.
        if (!ReadDemoCommandHeader())
            continue;
        if (!mHeaderValid)
            break;
        // The command is marked as taken before its payload is read, so the next pass reads the
        // following header.
        demoHeaderPending = true;
        DemoPayload payload;
        // A command of a synchronised operation is read here only when that operation did not run
        // to take it; its payload is read and dropped so that the stream stays in step.
        if (!ReadDemoPayload(demoBuffer, demoCommandShort, demoCommandId, payload))
            break;
        ExecuteCommand(payload);
    }
    RunOnToTheRecordedEnd();
}

// A recording whose run did not end with a close (the end-of-session signal, a lost display)
// has no command that ends playback. Once its commands are used up the updates run on, without
// input, to the update count at which it was written, and playback ends there as the run did.
void DemoRecorder::RunOnToTheRecordedEnd()
{
    // Playback runs on only after the stream is used up with no header held, no close is pending
    // and the last command's update has been reached.
    if (mApp.mShutDown || !demoHeaderPending || !demoBuffer.AtEnd() || mApp.demoCloseRequested ||
        mApp.mUpdateCount < mApp.demoLastCommandUpdate)
        return;
    // For example, with the last command at 900 and demoLength 1000: at 900 the target becomes
    // 1000, updates 901 to 999 return at the guard above, and at 1000 the run shuts down.
    if (mApp.mUpdateCount >= mApp.demoLength) {
        mApp.Shutdown();
        return;
    }
    mApp.demoLastCommandUpdate = mApp.demoLength;
}

void DemoRecorder::DropImpossibleStep()
{
    // Acts only when a single step is waiting at the last command's update and the stream holds
    // nothing more.
    if (!mApp.demoSingleStep || !demoHeaderPending || !demoBuffer.AtEnd() ||
        mApp.mUpdateCount != mApp.demoLastCommandUpdate)
        return;
    mApp.demoSingleStep = false;
    mApp.demoJumpTarget = mApp.mUpdateCount;
    mApp.Redraw();
}

void DemoRecorder::ExecuteCommand(const DemoPayload& payload)
{
    WidgetRootSeam& widgets = *mApp.WidgetRoot();
    // A short command is either a relative move or a button; for a button, flag marks a press and
    // value carries the click code.
    if (!demoCommandShort) {
        ExecuteLongCommand(static_cast<DemoCommand>(demoCommandId), payload);
    } else if (demoCommandId == kDemoShortMouseMove) {
        // Relative moves are added to the replayed pointer position, so each one depends on every
        // earlier move; an absolute move resets the position.
        mApp.demoMouseX += payload.x;
        mApp.demoMouseY += payload.y;
        widgets.MouseMove(mApp.demoMouseX, mApp.demoMouseY);
    } else if (payload.flag) {
        widgets.MouseDown(mApp.demoMouseX, mApp.demoMouseY, payload.value);
    } else {
        widgets.MouseUp(mApp.demoMouseX, mApp.demoMouseY, payload.value);
    }
}

void DemoRecorder::ExecuteLongCommand(DemoCommand id, const DemoPayload& payload)
{
    WidgetRootSeam& widgets = *mApp.WidgetRoot();
    switch (id) {
    case DemoCommand::MouseMoveAbsolute:
        mApp.demoMouseX = payload.x;
        mApp.demoMouseY = payload.y;
        widgets.MouseMove(payload.x, payload.y);
        break;
    case DemoCommand::Active:
        mApp.mActive = payload.flag;
        mApp.UpdateFocus();
        // On becoming active in full screen, every widget is marked dirty so that the whole screen
        // is drawn again.
        if (mApp.mActive && !mApp.mWindowed)
            widgets.MarkAllDirty();
        mApp.CheckURLOpenAfterActivation();
        break;
    case DemoCommand::Minimized:
        // Only a change of state is acted on, so a repeated Minimized command calls neither Mute
        // nor Unmute again; UpdateFocus runs either way.
        if (!mApp.mShutDown && payload.flag != mApp.mMinimised) {
            mApp.mMinimised = payload.flag;
            if (payload.flag) {
                if (mApp.mMuteOnLostFocus)
                    mApp.Mute(true);
            } else {
                if (mApp.mMuteOnLostFocus)
                    mApp.Unmute(true);
                widgets.MarkAllDirty();
            }
        }
        mApp.UpdateFocus();
        break;
    case DemoCommand::KeyDown: widgets.KeyDown(payload.value); break;
    case DemoCommand::KeyUp: widgets.KeyUp(payload.value); break;
    case DemoCommand::Char: widgets.KeyChar(static_cast<wchar_t>(payload.value)); break;
    case DemoCommand::Close: mApp.Shutdown(); break;
    case DemoCommand::MouseEntered:
        mApp.mMouseInWindow = true;
        mApp.EnforceCursor();
        break;
    case DemoCommand::MouseLeft:
        widgets.MouseExit(mApp.demoMouseX, mApp.demoMouseY);
        mApp.mMouseInWindow = false;
        mApp.EnforceCursor();
        break;
    case DemoCommand::LoadingCompleted: mApp.demoLoadingCompleted = true; break;
    case DemoCommand::MouseWheel: widgets.MouseWheel(payload.value); break;
    case DemoCommand::ScreenMode: TakeRecordedScreenMode(payload.flag, payload.value); break;
    default:
        // Idle, and the commands of synchronised operations, whose payload has been read.
        break;
    }
}

void DemoRecorder::TakeRecordedScreenMode(bool windowed, int rate)
{
    mApp.mWindowed = windowed;
    if (rate > 0)
        mApp.refreshRate = rate;
}

void DemoRecorder::ReadStartCommands()
{
    if (!mApp.playingDemo)
        return;
    // Whatever its id, the next command is the screen mode recorded after the window was made.
    ReadDemoCommandHeader();
    // The header is marked as taken before the payload is read, even when it was unreadable, so
    // the next read starts after this command.
    demoHeaderPending = true;
    DemoPayload payload;
    if (mHeaderValid && ReadDemoPayload(demoBuffer, false, LongId(DemoCommand::ScreenMode), payload))
        TakeRecordedScreenMode(payload.flag, payload.value);
}

// ---- recording of input and window changes ----

void DemoRecorder::RecordMessage(const Platform::Message& message)
{
    if (!Recording() || mApp.mShutDown)
        return;
    DemoPayload payload;
    switch (message.message) {
    case Msg::KeyDown:
    case Msg::SysKeyDown:
        // Only the low byte of wParam is kept, and SysKeyDown is recorded as a plain KeyDown.
        payload.value = static_cast<int>(message.wParam & 0xFF);
        RecordLong(DemoCommand::KeyDown, payload);
        break;
    case Msg::KeyUp:
    case Msg::SysKeyUp:
        payload.value = static_cast<int>(message.wParam & 0xFF);
        RecordLong(DemoCommand::KeyUp, payload);
        break;
    case Msg::Char:
        payload.flag = true;
        // Characters keep 16 bits of wParam.
        payload.value = static_cast<int>(message.wParam & 0xFFFF);
        RecordLong(DemoCommand::Char, payload);
        break;
    case Msg::MouseWheel:
        // Wheel deltas are recorded in steps of 120, so -240 records -2 and a delta below 120 in
        // size records 0.
        payload.value = Platform::WheelParamDelta(message.wParam) / 120;
        RecordLong(DemoCommand::MouseWheel, payload);
        break;
    case Msg::Size:
        // The flag is true only for the minimised size kind; every other size kind records false.
        payload.flag = message.wParam == Platform::SizeKind::Minimised;
        RecordLong(DemoCommand::Minimized, payload);
        break;
    case Msg::Close:
        // Close messages from any other window are not recorded.
        if (message.window == mApp.mMainWindow.get() || message.window == mApp.mInvisibleWindow.get())
            RecordLong(DemoCommand::Close, payload);
        break;
    case Msg::ActivateApp:
        if (message.window == mApp.mMainWindow.get()) {
            payload.flag = message.wParam != 0;
            RecordLong(DemoCommand::Active, payload);
        }
        break;
    default:
        if (IsMouseMessage(message.message))
            RecordMouse(message);
        break;
    }
}

void DemoRecorder::RecordMouse(const Platform::Message& message)
{
    const int x = Platform::PointParamX(message.lParam);
    const int y = Platform::PointParamY(message.lParam);
    const int dx = x - mApp.demoMouseX;
    const int dy = y - mApp.demoMouseY;
    DemoPayload move;
    // A move of more than 31 on either axis is written as absolute, with each coordinate cut to 12
    // bits (0 to 4095). For example, from (100,100) to (120,90) records a short (+20,-10), while
    // to (200,100) records an absolute (200,100). No move is recorded when the pointer has not
    // moved.
    if (std::abs(dx) > kMaxRelativeMove || std::abs(dy) > kMaxRelativeMove) {
        move.x = x & 0xFFF;
        move.y = y & 0xFFF;
        RecordLong(DemoCommand::MouseMoveAbsolute, move);
    } else if (dx != 0 || dy != 0) {
        move.x = dx;
        move.y = dy;
        Record(true, kDemoShortMouseMove, move);
    }
    // The button is recorded after the move, so playback puts the pointer at the click's position
    // before pressing.
    DemoPayload button;
    button.value = ClickCode(message.message, button.flag);
    if (button.value != 0)
        Record(true, kDemoShortMouseButton, button);
    mApp.demoMouseX = x;
    mApp.demoMouseY = y;
}

void DemoRecorder::RecordMouseInWindow(bool inside)
{
    if (Recording() && !mApp.mShutDown)
        RecordLong(inside ? DemoCommand::MouseEntered : DemoCommand::MouseLeft, {});
}

void DemoRecorder::RecordLoadingCompleted()
{
    if (Recording())
        RecordLong(DemoCommand::LoadingCompleted, {});
}

void DemoRecorder::SyncScreenMode()
{
    // The rate is taken from the display even when not recording, so refreshRate follows the
    // display in every mode.
    if (mApp.Display())
        mApp.refreshRate = mApp.Display()->RefreshRate();
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = mApp.mWindowed;
    // Only the low 8 bits of the rate fit the payload, so rates from 1 to 255 are replayed
    // exactly.
    payload.value = mApp.refreshRate & 0xFF;
    RecordLong(DemoCommand::ScreenMode, payload);
}

// ---- synchronised operations ----

bool DemoRecorder::TakeSyncCommand(DemoCommand layout, DemoPayload& payload)
{
    if (!Replaying())
        return false;
    // The next header is read whatever its update or id: the operation runs at the same point in
    // the replayed run, so the next command is taken as its result and read in the caller's
    // layout.
    ReadDemoCommandHeader();
    demoHeaderPending = true;
    return mHeaderValid && ReadDemoPayload(demoBuffer, false, LongId(layout), payload);
}

bool DemoRecorder::PlayedRegistryWrite()
{
    DemoPayload payload;
    return TakeSyncCommand(DemoCommand::RegistryWrite, payload) && payload.flag;
}

void DemoRecorder::RecordRegistryWrite(bool success)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = success;
    RecordLong(DemoCommand::RegistryWrite, payload);
}

bool DemoRecorder::PlayedRegistryRead(uint32_t& type, std::vector<uint8_t>& bytes, size_t capacity)
{
    DemoPayload payload;
    // False both when the stream has no usable command and when the value was recorded as not
    // found.
    if (!TakeSyncCommand(DemoCommand::RegistryRead, payload) || !payload.flag)
        return false;
    // type is set even when the size check below then fails.
    type = static_cast<uint32_t>(payload.value);
    // Recorded data larger than the caller's capacity is refused, and bytes is left untouched.
    if (payload.bytes.size() > capacity)
        return false;
    bytes = std::move(payload.bytes);
    return true;
}

void DemoRecorder::RecordRegistryRead(bool found, uint32_t type, const uint8_t* bytes, size_t count)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = found;
    if (found) {
        payload.value = static_cast<int>(type);
        // Bytes are copied only when the value was found and count > 0, so a null pointer with a
        // count of 0 is never read.
        if (count > 0)
            payload.bytes.assign(bytes, bytes + count);
    }
    RecordLong(DemoCommand::RegistryRead, payload);
}

bool DemoRecorder::PlayedFileWrite()
{
    DemoPayload payload;
    return TakeSyncCommand(DemoCommand::FileWrite, payload) && payload.flag;
}

void DemoRecorder::RecordFileWrite(bool success)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = success;
    RecordLong(DemoCommand::FileWrite, payload);
}

bool DemoRecorder::PlayedFileRead(std::vector<uint8_t>& bytes)
{
    DemoPayload payload;
    if (!TakeSyncCommand(DemoCommand::FileRead, payload) || !payload.flag)
        return false;
    bytes = std::move(payload.bytes);
    return true;
}

void DemoRecorder::RecordFileRead(bool found, const std::vector<uint8_t>& bytes)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = found;
    if (found)
        payload.bytes = bytes;
    RecordLong(DemoCommand::FileRead, payload);
}

bool DemoRecorder::PlayedFileExists()
{
    DemoPayload payload;
    return TakeSyncCommand(DemoCommand::FileExists, payload) && payload.flag;
}

void DemoRecorder::RecordFileExists(bool exists)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.flag = exists;
    RecordLong(DemoCommand::FileExists, payload);
}

bool DemoRecorder::TakeHttpResult(int transferId, int& resultCode, std::string& content)
{
    if (!mApp.playingDemo)
        return false;
    // Unlike TakeSyncCommand, a result is taken only when its header is due now and carries the
    // HttpResult id; anything else stays for its own reader.
    if (!ReadDemoCommandHeader() || !mHeaderValid || demoCommandShort ||
        demoCommandId != LongId(DemoCommand::HttpResult))
        return false;
    // The payload's start is kept so that another transfer's result can be put back.
    const int start = demoBuffer.readBitPos;
    DemoPayload payload;
    if (!ReadDemoPayload(demoBuffer, false, LongId(DemoCommand::HttpResult), payload))
        return false;
    if (payload.value != transferId) {
        // The header stays read (pending stays false), so the next call for the other transfer
        // reads this same payload again.
        demoBuffer.readBitPos = start;
        return false;
    }
    resultCode = payload.result;
    content.assign(payload.bytes.begin(), payload.bytes.end());
    demoHeaderPending = true;
    return true;
}

void DemoRecorder::RecordHttpResult(int transferId, int resultCode, const std::string& content)
{
    if (!Recording())
        return;
    DemoPayload payload;
    payload.value = transferId;
    payload.result = resultCode;
    payload.bytes.assign(content.begin(), content.end());
    RecordLong(DemoCommand::HttpResult, payload);
}

void DemoRecorder::SyncDemoBuffer(Buffer& buffer)
{
    if (Recording()) {
        DemoPayload payload;
        // Only the first GetDataLen bytes are recorded, not the whole of data.
        payload.bytes.assign(buffer.data.begin(), buffer.data.begin() + buffer.GetDataLen());
        RecordLong(DemoCommand::SyncData, payload);
        return;
    }
    if (!Replaying())
        return;
    DemoPayload payload;
    // The result is not checked: when no command can be taken the payload is empty, and the buffer
    // ends up empty.
    TakeSyncCommand(DemoCommand::SyncData, payload);
    buffer.Clear();
    buffer.WriteBytes(payload.bytes.data(), static_cast<int>(payload.bytes.size()));
    buffer.SeekFront();
}

void DemoRecorder::SyncDemoString(std::string& text)
{
    // While recording, the text is read back unchanged; during playback the recorded text replaces
    // it.
    Buffer buffer;
    buffer.WriteString(text);
    SyncDemoBuffer(buffer);
    buffer.SeekFront();
    text = buffer.ReadString();
}

void DemoRecorder::SyncDemoBool(bool& flag)
{
    // The flag goes through the same round trip as SyncDemoString: kept while recording, replaced
    // during playback.
    Buffer buffer;
    buffer.WriteBoolean(flag);
    SyncDemoBuffer(buffer);
    buffer.SeekFront();
    flag = buffer.ReadBoolean();
}

// ---- numbered files ----

// Numbered demos are counted where they are written, never in the working folder (unless the user
// made that their folder with -changedir, and the program has entered it). Where there is no folder
// to write to there are none, and nothing is deleted.
std::optional<std::string> DemoRecorder::NumberedDemoStem() const
{
    // A relative stem can be used only when a write folder exists.
    if (!GetWriteFolder() && !mApp.IsAbsoluteDemoPath(mApp.demoFileStem))
        return std::nullopt;
    return mApp.InWriteFolder(mApp.demoFileStem);
}

int DemoRecorder::NumberForRecording(int keep)
{
    const std::optional<std::string> stem = NumberedDemoStem();
    // For example, with demo7.dmo the highest file, recording gets 8, and the lowest file is
    // deleted first once `keep` files exist; with no stem it gets 1.
    return (stem ? GetMaxDemoFileNum(*stem, keep, true) : 0) + 1;
}

int DemoRecorder::NumberForPlayback(int back)
{
    const std::optional<std::string> stem = NumberedDemoStem();
    // Counts back from the newest file without deleting anything. With demo7.dmo the newest, back
    // 0 gives 7 and back 2 gives 5; with no stem the result is -back.
    return (stem ? GetMaxDemoFileNum(*stem, back, false) : 0) - back;
}

} // namespace Vorn
