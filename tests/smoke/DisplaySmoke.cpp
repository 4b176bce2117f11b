// Smoke test of the real window system: the application starts on the SDL backend with the software
// display, draws a known frame, presents it, and the X server's root window must show that frame, after
// partial frames, a resize and a switch to full screen too, both in the window's own pixels and through
// the window library's renderer. Runs under a virtual X server (xvfb-run); exits 0 when the pictures
// match, 1 otherwise.
//
// An optional argument names a file that receives the screenshot (binary PPM) for a person to look at.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/app/DisplayWiring.h"
#include "engine/graphics/Graphics.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"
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

// Where the window shows the frame on the screen: its place, and the rectangle the frame is scaled into.
struct Shown {
    int originX = 0;
    int originY = 0;
    Platform::Rect32 fit{0, 0, 800, 600};
    // The screen pixel showing frame pixel (x, y): the one whose centre maps back to it.
    int ScreenX(int x) const { return originX + fit.x + static_cast<int>((2LL * x + 1) * fit.width / 1600); }
    int ScreenY(int y) const { return originY + fit.y + static_cast<int>((2LL * y + 1) * fit.height / 1200); }
};

// The centre and the four inner corners of each patch (inside the patches drawn over it) must show its
// colour at the window's place on the screen.
int CountMismatches(const Screenshot& shot, const Shown& shown, bool report, bool withLatePatch)
{
    int mismatches = 0;
    const auto checkScreen = [&](const char* name, int x, int y, const Rgb& want) {
        const Rgb got = shot.At(x, y);
        if (Near(got, want))
            return;
        ++mismatches;
        if (report)
            std::fprintf(stderr, "smoke: %s at screen (%d, %d) is %d,%d,%d, expected %d,%d,%d\n", name, x, y, got.r,
                         got.g, got.b, want.r, want.g, want.b);
    };
    const auto check = [&](const char* name, int x, int y, const Rgb& want) {
        checkScreen(name, shown.ScreenX(x), shown.ScreenY(y), want);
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
    // The bars beside a frame of another shape are black.
    if (shown.fit.x > 0)
        checkScreen("left bar", shown.originX + shown.fit.x - 1, shown.ScreenY(300), Rgb{0, 0, 0});
    if (shown.fit.y > 0)
        checkScreen("top bar", shown.ScreenX(400), shown.originY + shown.fit.y - 1, Rgb{0, 0, 0});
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

// The library's window of the application, found by its title.
SDL_Window* FindSdlWindow()
{
    for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w != nullptr && std::strcmp(SDL_GetWindowTitle(w), "Display smoke test") == 0 &&
            (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0)
            return w;
    }
    return nullptr;
}

// The known frame goes to the screen whole, then the late patch alone as a partial frame; then the window
// is resized from outside and must show the whole frame fitted to its new size by itself (nothing is
// presented), and a partial frame must reach the scaled picture; resized again once the display's
// surfaces are gone, it must still show that frame. All of it in a window that shows frames
// in its own pixels (where the only renderer draws on the processor), in full screen the same way, and in
// a window with the library's renderer. The screen is polled until it shows what it should: the window
// system maps and draws asynchronously, and a busy machine can lag.
int Run(const char* screenshotPath)
{
    auto app = std::make_unique<SmokeApp>();
    // The machine's GL driver, whatever it is, counts as one drawing on the processor.
    Platform::DisplayEnvironment::SetSoftwareDriverTest([](const std::string&) { return true; });
    app->Init();
    DDInterface& display = app->display->Display();
    if (!display.initialized || display.bitCount != 32 || app->display->ScreenImage() == nullptr) {
        std::fprintf(stderr, "smoke: the display did not start in 32 bits (%d)\n", display.bitCount);
        return 1;
    }
    app->mMainWindow->Show();

    Screenshot shot;
    int mismatches = -1;
    Shown shown;
    Platform::Rect32 bounds{};
    const auto showUntilMatching = [&](const Rect* part, bool withLatePatch, bool present) {
        mismatches = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            PumpMessages();
            if (present)
                app->PresentScreen(part);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bounds = app->mMainWindow->Bounds();
            shown.originX = bounds.x;
            shown.originY = bounds.y;
            shown.fit = Platform::FitFrameInside(bounds.width, bounds.height, 800, 600);
            if (!TakeScreenshot(shot))
                return false;
            mismatches = CountMismatches(shot, shown, false, withLatePatch);
            if (mismatches == 0)
                return true;
        }
        std::fprintf(stderr, "smoke: the screen did not show the frame\n");
        CountMismatches(shot, shown, true, withLatePatch);
        return false;
    };
    const auto drawLatePatch = [&] {
        Graphics g(app->display->ScreenImage());
        g.SetColor(Color(kLatePatch.colour.r, kLatePatch.colour.g, kLatePatch.colour.b));
        g.FillRect(kLatePatch.rect);
    };
    // The frame whole, then the late patch as a part, into the window as it is.
    const auto showFrameThenPart = [&](const char* phase) {
        std::printf("smoke: %s\n", phase);
        DrawKnownFrame(app->display->ScreenImage());
        if (!showUntilMatching(nullptr, false, true))
            return false;
        drawLatePatch();
        return showUntilMatching(&kLatePatch.rect, true, true);
    };
    const auto renderer = [] {
        SDL_Window* w = FindSdlWindow();
        return w != nullptr ? SDL_GetRenderer(w) : nullptr;
    };

    bool passed = showFrameThenPart("a window showing frames in its own pixels");
    if (passed && renderer() != nullptr) {
        std::fprintf(stderr, "smoke: the window draws through a renderer though no renderer is worth it\n");
        passed = false;
    }
    if (passed) {
        std::printf("smoke: the window resized from outside\n");
        // Wider than the frame's shape, so that bars show beside it.
        if (SDL_Window* w = FindSdlWindow()) {
            SDL_SetWindowPosition(w, 0, 0);
            SDL_SetWindowSize(w, 960, 640);
        }
        passed = showUntilMatching(nullptr, true, false);
        if (passed) {
            // The late patch painted over with the background: a part of the scaled picture.
            Graphics g(app->display->ScreenImage());
            g.SetColor(Color(0, 0, 96));
            g.FillRect(kLatePatch.rect);
            passed = showUntilMatching(&kLatePatch.rect, false, true) && bounds.width == 960;
        }
    }
    if (passed) {
        std::printf("smoke: the display gone, the window resized from outside\n");
        // As between the display's end and its next start (a mode switch): the surface the window was shown
        // its frame from is gone, and the window fits the last frame to its new size all the same.
        display.Cleanup();
        if (SDL_Window* w = FindSdlWindow())
            SDL_SetWindowSize(w, 880, 700);
        passed = showUntilMatching(nullptr, false, false) && bounds.width == 880;
    }
    if (passed) {
        app->SwitchScreenMode(false, false, true);
        passed = showFrameThenPart("full screen in its own pixels, the frame scaled to the screen") &&
                 bounds.width == shot.width && renderer() == nullptr;
    }
    if (passed) {
        Platform::DisplayEnvironment::SetSoftwareDriverTest([](const std::string&) { return false; });
        app->SwitchScreenMode(true, false, true);
        passed = showFrameThenPart("a window showing frames through the library's renderer");
        std::printf("smoke: the window %s a renderer\n", renderer() != nullptr ? "has" : "has no");
    }
    if (screenshotPath != nullptr)
        WritePpm(shot, screenshotPath);
    const bool blank = IsBlank(shot);
    std::printf("smoke: window at (%d, %d) %d x %d on a %d x %d screen; %s, %d mismatching samples\n", bounds.x,
                bounds.y, bounds.width, bounds.height, shot.width, shot.height, blank ? "blank" : "not blank",
                mismatches);

    app->Shutdown();
    app.reset();
    Platform::DisplayEnvironment::SetSoftwareDriverTest(nullptr);
    Platform::ShutdownBackend();
    return passed && !blank && mismatches == 0 ? 0 : 1;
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
