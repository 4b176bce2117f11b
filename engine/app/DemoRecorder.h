#pragma once

// The demo recorder and player of the application: input, window changes, loading completion and
// the outcomes of machine-dependent operations go into the command stream while recording and
// come out of it, at the same update counts, while playing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/AppSeams.h"
#include "engine/app/DemoFile.h"
#include "engine/util/Buffer.h"

namespace Vorn {

class VornAppBase;

// Numbers of the files stem + number + ".dmo": the highest, 0 when there is none. With at least
// `maxFiles` of them and `deleteOldest` set, the lowest-numbered one is deleted first.
int GetMaxDemoFileNum(const std::string& stem, int maxFiles, bool deleteOldest);

class DemoRecorder : public DemoSeam {
public:
    explicit DemoRecorder(VornAppBase& app);

    bool ReadDemoFile(std::string& error) override;
    void WriteDemoFile() override;
    // False when the file could not be written; the reason then goes to the debug output.
    bool WriteDemoFileChecked();
    // For the crash handler: marks the crash's update with an idle command, writes the file and
    // ends recording and playback.
    bool SaveDemoAfterCrash() override;
    void ProcessDemoCommands() override;
    void ReadStartCommands() override;
    void RecordMessage(const Platform::Message& message) override;
    void RecordMouseInWindow(bool inside) override;
    void RecordLoadingCompleted() override;
    void SyncScreenMode() override;

    bool PlayedRegistryWrite() override;
    void RecordRegistryWrite(bool success) override;
    bool PlayedRegistryRead(uint32_t& type, std::vector<uint8_t>& bytes, size_t capacity) override;
    void RecordRegistryRead(bool found, uint32_t type, const uint8_t* bytes, size_t count) override;
    bool PlayedFileWrite() override;
    void RecordFileWrite(bool success) override;
    bool PlayedFileRead(std::vector<uint8_t>& bytes) override;
    void RecordFileRead(bool found, const std::vector<uint8_t>& bytes) override;
    bool PlayedFileExists() override;
    void RecordFileExists(bool exists) override;
    int NumberForRecording(int keep) override;
    int NumberForPlayback(int back) override;

    // HTTP results. Playback: true when the command due now is this transfer's result, which is
    // then taken; another transfer's result stays in the stream for that one.
    bool TakeHttpResult(int transferId, int& resultCode, std::string& content) override;
    // Bodies longer than a demo string can hold are cut to its 32767 bytes.
    void RecordHttpResult(int transferId, int resultCode, const std::string& content) override;

    // Records the buffer's bytes, or replaces them with the recorded ones (read position 0).
    void SyncDemoBuffer(Buffer& buffer) override;
    void SyncDemoString(std::string& text) override;
    void SyncDemoBool(bool& flag) override;

    // Writes the header of a command due at the current update count.
    void WriteDemoCommandHeader(bool isShort, int id);
    // Reads the next header when none is pending; true when its command is due now.
    bool ReadDemoCommandHeader();

    Buffer demoBuffer;
    std::vector<DemoMarker> demoMarkers;
    bool demoHeaderPending = true;
    bool demoCommandShort = false;
    int demoCommandId = 0;

private:
    // The stem numbered demos are counted with; nothing where they cannot be written.
    std::optional<std::string> NumberedDemoStem() const;
    // Takes the next command for a synchronised operation and reads it in that operation's
    // layout; false when there is none left or it is damaged.
    bool TakeSyncCommand(DemoCommand layout, DemoPayload& payload);
    void Record(bool isShort, int id, const DemoPayload& payload);
    void RecordLong(DemoCommand id, const DemoPayload& payload);
    void RecordMouse(const Platform::Message& message);
    void ExecuteCommand(const DemoPayload& payload);
    void ExecuteLongCommand(DemoCommand id, const DemoPayload& payload);
    bool Recording() const;
    bool Replaying() const;
    // A refresh rate of 0 would make the timing divide by zero; the current rate stays.
    void TakeRecordedScreenMode(bool windowed, int rate);
    // A single step asked for after the last command can never run; it is dropped and the screen
    // drawn, so that the stopped replay keeps showing.
    void DropImpossibleStep();
    void RunOnToTheRecordedEnd();

    VornAppBase& mApp;
    bool mHeaderValid = false;
};

} // namespace Vorn
