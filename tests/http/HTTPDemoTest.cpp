#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/AppTestSupport.h"
#include "engine/app/DemoRecorder.h"
#include "engine/net/HTTPTransfer.h"
#include "http/LoopbackServer.h"

namespace Vorn::Testing {
namespace {

const std::string kRequest = "POST /submit HTTP/1.0\r\nContent-Length: 2\r\n\r\nhi";

class DemoApp : public VornAppBase {
public:
    DemoApp()
    {
        auto recorder = std::make_unique<DemoRecorder>(*this);
        this->recorder = recorder.get();
        SetDemoSeam(std::move(recorder));
    }
    DemoRecorder* recorder = nullptr;
};

using HTTPDemoTest = AppFixture;

// The transfer starts in update 0 and its result is seen in update 5; playback makes no
// connection and gives the recorded result in that same update, to that transfer only.
TEST_F(HTTPDemoTest, ResultsAreRecordedAndPlayedBackWithoutAConnection)
{
    Buffer stream;
    int recordedNumber = 0;
    {
        ServerScript script;
        script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nthanks"};
        script.answerOnRelease = true;
        LoopbackServer server(script);
        server.Start();
        DemoApp app;
        app.recordingDemo = true;
        HTTPTransfer transfer;
        transfer.SendRequest(server.Url("/submit"), kRequest);
        recordedNumber = transfer.transferId;
        EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress);
        app.mUpdateCount = 5;
        server.Release();
        while (transfer.busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(transfer.GetResultCode(), HTTPResult::Done);
        ASSERT_EQ(transfer.content, "thanks");
        app.recordingDemo = false;
        stream = app.recorder->demoBuffer;
    }
    stream.SeekFront();

    LoopbackServer unused({});
    DemoApp player;
    player.recorder->demoBuffer = stream;
    player.playingDemo = true;
    HTTPTransfer other;
    other.SendRequest(unused.Url(), kRequest);
    HTTPTransfer transfer;
    transfer.SendRequest(unused.Url("/submit"), kRequest);
    // Numbers are handed out in the same order when a run is replayed from its start; this
    // process made other transfers first.
    transfer.transferId = recordedNumber;
    other.transferId = recordedNumber + 100;

    EXPECT_EQ(other.GetResultCode(), HTTPResult::InProgress);
    EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress);
    for (int update = 1; update < 5; ++update) {
        player.mUpdateCount = update;
        EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress) << update;
    }
    player.mUpdateCount = 5;
    EXPECT_EQ(other.GetResultCode(), HTTPResult::InProgress);
    EXPECT_EQ(transfer.GetResultCode(), HTTPResult::Done);
    EXPECT_EQ(transfer.content, "thanks");
    EXPECT_FALSE(transfer.busy);
    EXPECT_FALSE(unused.ConnectionWaiting());
    player.playingDemo = false;
}

} // namespace
} // namespace Vorn::Testing
