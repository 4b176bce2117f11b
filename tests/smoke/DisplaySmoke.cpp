// Smoke test of the real window system: the application starts on the SDL backend with the software
// display, draws a known frame, presents it, and the X server's root window must show that frame.
// Runs under a virtual X server (xvfb-run); exits 0 when the picture matches, 1 otherwise.
//
// An optional argument names a file that receives the screenshot (binary PPM) for a person to look at.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/DisplayWiring.h"
#include "engine/graphics/Graphics.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "XScreenshot.h"

namespace {

using namespace Vorn;
using Smoke::Rgb;
using Smoke::Screenshot;
using Smoke::TakeScreenshot;

void WritePpm(const Screenshot& shot, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
    for (const Rgb& p : shot.pixels) {
        const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        out.write(bytes, 3);
    }
}

// A filled rectangle of the known frame, in the application's 800 x 600 coordinates.
struct Patch {
    const char* name;
    Rect rect;
    Rgb colour;
};

const Patch kPatches[] = {
    {"background", Rect(0, 0, 800, 600), Rgb{0, 0, 96}},
    {"red", Rect(40, 40, 200, 120), Rgb{255, 0, 0}},
    {"green", Rect(560, 60, 180, 140), Rgb{0, 255, 0}},
    {"white", Rect(300, 380, 240, 160), Rgb{255, 255, 255}},
    {"yellow", Rect(60, 420, 120, 120), Rgb{255, 255, 0}},
};

// Drawn after the known frame has been shown, and presented as that rectangle alone: the window takes
// the changed columns of the changed rows into its picture.
const Patch kLatePatch = {"magenta", Rect(620, 300, 100, 50), Rgb{255, 0, 255}};

void DrawKnownFrame(Image* screen)
{
    Graphics g(screen);
    for (const Patch& patch : kPatches) {
        g.SetColor(Color(patch.colour.r, patch.colour.g, patch.colour.b));
        g.FillRect(patch.rect);
    }
}

bool Near(const Rgb& a, const Rgb& b)
{
    // A 32-bit fill keeps 255/256 of each channel; the X server may round once more.
    const auto close = [](int p, int q) { return std::abs(p - q) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// The centre and the four inner corners of each patch (inside the patches drawn over it) must show its
// colour at the window's place on the screen.
int CountMismatches(const Screenshot& shot, int originX, int originY, bool report, bool withLatePatch)
{
    int mismatches = 0;
    const auto check = [&](const char* name, int x, int y, const Rgb& want) {
        const Rgb got = shot.At(originX + x, originY + y);
        if (Near(got, want))
            return;
        ++mismatches;
        if (report)
            std::fprintf(stderr, "smoke: %s at (%d, %d) is %d,%d,%d, expected %d,%d,%d\n", name, x, y, got.r, got.g,
                         got.b, want.r, want.g, want.b);
    };
    std::vector<Patch> patches(std::begin(kPatches), std::end(kPatches));
    if (withLatePatch)
        patches.push_back(kLatePatch);
    for (const Patch& p : patches) {
        const Rect& r = p.rect;
        if (p.rect.width == 800) {
            check(p.name, 400, 20, p.colour);
            check(p.name, 790, 590, p.colour);
            continue;
        }
        check(p.name, r.x + r.width / 2, r.y + r.height / 2, p.colour);
        check(p.name, r.x + 1, r.y + 1, p.colour);
        check(p.name, r.x + r.width - 2, r.y + 1, p.colour);
        check(p.name, r.x + 1, r.y + r.height - 2, p.colour);
        check(p.name, r.x + r.width - 2, r.y + r.height - 2, p.colour);
    }
    return mismatches;
}

// A screenshot of one colour is what a window that never showed its frame leaves.
bool IsBlank(const Screenshot& shot)
{
    for (const Rgb& p : shot.pixels) {
        if (p.r != shot.pixels[0].r || p.g != shot.pixels[0].g || p.b != shot.pixels[0].b)
            return false;
    }
    return true;
}

void PumpMessages()
{
    Platform::Message message;
    while (Platform::PeekMessage(message))
        Platform::DispatchMessage(message);
}

class SmokeApp : public VornAppBase {
public:
    SmokeApp()
    {
        mWidth = 800;
        mHeight = 600;
        mWindowTitle = L"Display smoke test";
        display = InstallSoftwareDisplay(*this);
    }
    // Stays in the folder it was started from.
    bool HandleChangeDir(const std::string&) override { return true; }

    SoftwareDisplaySeam* display = nullptr;
};

int Run(const char* screenshotPath)
{
    auto app = std::make_unique<SmokeApp>();
    app->Init();
    DDInterface& display = app->display->Display();
    if (!display.initialized || display.bitCount != 32 || app->display->ScreenImage() == nullptr) {
        std::fprintf(stderr, "smoke: the display did not start in 32 bits (%d)\n", display.bitCount);
        return 1;
    }
    app->mMainWindow->Show();
    DrawKnownFrame(app->display->ScreenImage());

    // The window is mapped and drawn asynchronously: present until the screen shows the frame. The
    // wait ends as soon as it does; the long limit is for a busy machine, where mapping can lag.
    Screenshot shot;
    int mismatches = -1;
    Platform::Rect32 bounds{};
    const auto showUntilMatching = [&](const Rect* part, bool withLatePatch) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            PumpMessages();
            app->PresentScreen(part);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bounds = app->mMainWindow->Bounds();
            if (!TakeScreenshot(shot))
                return false;
            mismatches = CountMismatches(shot, bounds.x, bounds.y, false, withLatePatch);
            if (mismatches == 0)
                break;
        }
        return true;
    };
    if (!showUntilMatching(nullptr, false))
        return 1;
    bool withLatePatch = false;
    if (mismatches == 0) {
        withLatePatch = true;
        Graphics g(app->display->ScreenImage());
        g.SetColor(Color(kLatePatch.colour.r, kLatePatch.colour.g, kLatePatch.colour.b));
        g.FillRect(kLatePatch.rect);
        if (!showUntilMatching(&kLatePatch.rect, true))
            return 1;
    }
    if (screenshotPath != nullptr)
        WritePpm(shot, screenshotPath);
    const bool blank = IsBlank(shot);
    if (mismatches != 0)
        CountMismatches(shot, bounds.x, bounds.y, true, withLatePatch);
    std::printf("smoke: window at (%d, %d) %d x %d on a %d x %d screen; %s, %d mismatching samples\n", bounds.x,
                bounds.y, bounds.width, bounds.height, shot.width, shot.height, blank ? "blank" : "not blank",
                mismatches);

    app->Shutdown();
    app.reset();
    Platform::ShutdownBackend();
    return blank || mismatches != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Settings, the instance lock and the data folder go to a folder of this run only.
    std::string scratch = (std::filesystem::temp_directory_path() / "vorn-smoke-XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        std::perror("smoke: mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    Platform::SelectBackend(Platform::BackendKind::Sdl);

    const int result = Run(argc > 1 ? argv[1] : nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::printf("smoke: %s\n", result == 0 ? "passed" : "FAILED");
    return result;
}
