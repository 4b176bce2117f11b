// Display costs: presenting an 800 x 600 frame at 16 and 32 bits, headless and to a real window under an
// X server (the caller's, or a virtual one the program starts), and alpha blits onto display surfaces
// compared with SDL2's blended blit into a surface of the same format.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"

namespace Vorn {
namespace {

constexpr int kSrcSize = 128;

// A display on a headless window, so that the numbers measure this code and not a window system.
struct Display {
    std::unique_ptr<Platform::Window> window;
    DisplayHost host;
    std::unique_ptr<DDInterface> display;

    explicit Display(int bits)
    {
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::DisplayEnvironment::Reset();
        Platform::DisplayEnvironment::SetDesktopBits(bits);
        Platform::WindowDesc desc;
        desc.title = L"bench";
        desc.width = 800;
        desc.height = 600;
        window = Platform::CreateAppWindow(desc);
        display = std::make_unique<DDInterface>(&host);
        display->Init(window.get(), true);
    }
};

// Source pixels with opaque, transparent and partial runs, as sprites have.
std::vector<std::uint32_t> SpritePixels()
{
    std::vector<std::uint32_t> px(kSrcSize * kSrcSize);
    for (int y = 0; y < kSrcSize; ++y) {
        for (int x = 0; x < kSrcSize; ++x) {
            const int dx = x - kSrcSize / 2, dy = y - kSrcSize / 2;
            const int r2 = dx * dx + dy * dy;
            const std::uint32_t alpha = r2 < 40 * 40 ? 255u : (r2 < 60 * 60 ? static_cast<std::uint32_t>(255 - (r2 - 1600) / 8) : 0u);
            px[y * kSrcSize + x] = alpha << 24 | static_cast<std::uint32_t>(x * 2) << 16 |
                                   static_cast<std::uint32_t>(y * 2) << 8 | 0x40;
        }
    }
    return px;
}

// Marks the whole frame drawn, as a frame of the game does, without touching its pixels.
void MarkFrameDrawnOn(DDInterface* display)
{
    DDImage* screen = display->GetScreenImage();
    screen->LockSurface();
    screen->UnlockSurface();
}

void MarkFrameDrawn(Display& d) { MarkFrameDrawnOn(d.display.get()); }

void PresentFrame(benchmark::State& state)
{
    Display d(static_cast<int>(state.range(0)));
    d.display->GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
    for (auto _ : state) {
        state.PauseTiming();
        MarkFrameDrawn(d);
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.display->Redraw(nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(PresentFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// A present with nothing drawn since the last one (the once-a-second present of a still screen).
void PresentUnchangedFrame(benchmark::State& state)
{
    Display d(static_cast<int>(state.range(0)));
    d.display->GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
    d.display->Redraw(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.display->Redraw(nullptr));
}
BENCHMARK(PresentUnchangedFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// A frame where one small widget changed (40 x 30 pixels drawn): only its rectangle goes out. Timed by
// hand around the present alone, the drawing left out as in PresentFrame.
void PresentSmallChange(benchmark::State& state)
{
    Display d(static_cast<int>(state.range(0)));
    DDImage* screen = d.display->GetScreenImage();
    screen->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
    d.display->Redraw(nullptr);
    const Rect widget(380, 290, 40, 30);
    int shade = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        shade = (shade + 1) & 255;
        screen->FillRect(widget, Color(shade, 255 - shade, 90), DRAWMODE_NORMAL);
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(d.display->Redraw(&widget));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(PresentSmallChange)->Arg(16)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The main loop's present of a still screen after partial frames: nothing drawn since, nothing copied.
void PresentStillAfterSmallChange(benchmark::State& state)
{
    Display d(static_cast<int>(state.range(0)));
    DDImage* screen = d.display->GetScreenImage();
    screen->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
    d.display->Redraw(nullptr);
    const Rect widget(380, 290, 40, 30);
    screen->FillRect(widget, Color(200, 10, 90), DRAWMODE_NORMAL);
    d.display->Redraw(&widget);
    const Rect nothing;
    for (auto _ : state)
        benchmark::DoNotOptimize(d.display->Redraw(&nothing));
}
BENCHMARK(PresentStillAfterSmallChange)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// A widget that fills its rectangle, in another colour each time it draws.
class FillWidget : public Widget {
public:
    FillWidget(int atX, int atY, int w, int h)
    {
        x = atX;
        y = atY;
        width = w;
        height = h;
    }
    void Draw(Graphics* g) override
    {
        shade = (shade + 1) & 255;
        g->SetColor(Color(shade, 255 - shade, 90));
        g->FillRect(0, 0, width, height);
    }
    int shade = 0;
};

// A main-loop frame as the application draws and presents it: the widget manager's pass over a screen with
// a full-screen board and one small widget, then the present of what the pass drew. Arg 1: the small widget
// changed; 0: a still screen (the loop's once-a-second present); 2: the small widget changed and the whole
// frame presented, the way every frame went before the drawn area was known.
void WidgetFrame(benchmark::State& state)
{
    Display d(32);
    WidgetAppServices services;
    services.lockScreenImage = [](Image* screen) { return static_cast<DDImage*>(screen)->LockSurface(); };
    services.unlockScreenImage = [](Image* screen) { static_cast<DDImage*>(screen)->UnlockSurface(); };
    SetWidgetAppServices(services);
    {
        WidgetManager manager(nullptr);
        manager.SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        manager.screenImage = d.display->GetScreenImage();
        FillWidget board(0, 0, 800, 600), small(380, 290, 40, 30);
        manager.AddWidget(&board);
        manager.AddWidget(&small);
        const bool changing = state.range(0) != 0;
        const bool whole = state.range(0) == 2;
        const auto frame = [&] {
            if (changing)
                small.MarkDirty();
            manager.DrawScreen();
            Rect area;
            const bool known = manager.TakeDrawnArea(&area) && !whole;
            return d.display->Redraw(known ? &area : nullptr);
        };
        board.MarkDirty();
        frame();
        frame();
        for (auto _ : state)
            benchmark::DoNotOptimize(frame());
        manager.RemoveWidget(&small);
        manager.RemoveWidget(&board);
    }
    SetWidgetAppServices(WidgetAppServices());
}
BENCHMARK(WidgetFrame)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// Presenting against the plainest thing it must at least do, copying the frame once, timed in turns in
// one loop: the counter is present time over copy time.
void PresentOverCopy(benchmark::State& state)
{
    Display d(static_cast<int>(state.range(0)));
    d.display->GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
    std::vector<std::uint32_t> from(800 * 600, 0x123456), to(800 * 600);
    using Clock = std::chrono::steady_clock;
    double present = 0, copy = 0;
    for (auto _ : state) {
        MarkFrameDrawn(d);
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(d.display->Redraw(nullptr));
        const auto t1 = Clock::now();
        std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        const auto t2 = Clock::now();
        present += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["present_over_copy"] = copy > 0 ? present / copy : 0;
    state.counters["copy_ms"] = state.iterations() > 0 ? copy * 1000 / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(PresentOverCopy)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// ---- presenting through the window system ----------------------------------------------------------------

// An X display for the window benchmarks: the caller's, or a virtual server started here (on the processors
// XVFB_CPUS names, if set) and stopped when the program ends. Empty when there is none (the reason in
// `why`).
pid_t gOwnServer = -1;

void StopOwnServer()
{
    if (gOwnServer > 0) {
        kill(gOwnServer, SIGTERM);
        waitpid(gOwnServer, nullptr, 0);
        gOwnServer = -1;
    }
}

// Moves this process to the processors a variable lists ("5", "4,6", "4-5"), if it lists any: a bench
// pinned to one processor then keeps its server off it, so that the server's share of a present (the
// window system copying the pixels) is not counted as the bench's own.
void PinToCpusNamedIn(const char* variable)
{
    const char* list = std::getenv(variable);
    if (list == nullptr || *list == '\0')
        return;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const char* at = list;
    while (*at != '\0') {
        char* end = nullptr;
        const long first = std::strtol(at, &end, 10);
        if (end == at)
            return;
        long last = first;
        at = end;
        if (*at == '-') {
            last = std::strtol(at + 1, &end, 10);
            at = end;
        }
        for (long cpu = first; cpu <= last && cpu >= 0 && cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(static_cast<int>(cpu), &cpus);
        if (*at == ',')
            ++at;
        else if (*at != '\0')
            return;
    }
    if (CPU_COUNT(&cpus) > 0)
        sched_setaffinity(0, sizeof(cpus), &cpus);
}

bool HaveXDisplay(std::string& why)
{
    static int known = 0;  // 1: there is one, -1: there is none
    static std::string reason;
    if (known == 0) {
        known = -1;
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') {
            known = 1;
        } else {
            // The server names a free display number on a pipe once it listens.
            int fds[2];
            if (pipe(fds) != 0) {
                reason = "no X display, and no pipe to start one";
            } else {
                const std::string fd = std::to_string(fds[1]);
                const pid_t child = fork();
                if (child == 0) {
                    close(fds[0]);
                    const int null = open("/dev/null", O_WRONLY);
                    if (null >= 0) {
                        dup2(null, 1);
                        dup2(null, 2);
                    }
                    PinToCpusNamedIn("XVFB_CPUS");
                    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                           static_cast<char*>(nullptr));
                    _exit(127);
                }
                close(fds[1]);
                std::string number;
                pollfd wait{fds[0], POLLIN, 0};
                char c = 0;
                while (child > 0 && poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
                    number += c;
                close(fds[0]);
                if (child > 0 && !number.empty()) {
                    gOwnServer = child;
                    std::atexit(StopOwnServer);
                    setenv("DISPLAY", (":" + number).c_str(), 1);
                    known = 1;
                } else {
                    if (child > 0) {
                        kill(child, SIGTERM);
                        waitpid(child, nullptr, 0);
                    }
                    reason = "no X display (DISPLAY is unset) and no Xvfb to start: skipped";
                }
            }
        }
    }
    why = reason;
    return known == 1;
}

// The same display on a real window: in the window's own pixels (what a machine without a graphics card
// gets) or through the window library's renderer (here the software GL driver the first way avoids).
struct WindowDisplay {
    std::unique_ptr<Platform::Window> window;
    DisplayHost host;
    std::unique_ptr<DDInterface> display;
    SDL_Window* sdlWindow = nullptr;
    std::string failure;

    WindowDisplay(bool ownPixels, bool fullScreen)
    {
        if (!HaveXDisplay(failure))
            return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Platform::SelectBackend(Platform::BackendKind::Sdl);
        Platform::DisplayEnvironment::Reset();
        Platform::DisplayEnvironment::SetSoftwareDriverTest([ownPixels](const std::string&) { return ownPixels; });
        Platform::WindowDesc desc;
        desc.title = fullScreen ? L"bench full screen" : L"bench";
        desc.style = fullScreen ? Platform::WindowStyle::FullScreen : Platform::WindowStyle::Windowed;
        desc.x = desc.y = 0;
        desc.width = 800;
        desc.height = 600;
        window = Platform::CreateAppWindow(desc);
        Platform::DisplayEnvironment::SetSoftwareDriverTest(nullptr);
        if (!window) {
            failure = "no window: " + Platform::LastBackendError();
            return;
        }
        window->Show();
        // The library's window of ours, found by its title, for the plain copy to compare with.
        for (Uint32 id = 1; id < 256 && sdlWindow == nullptr; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w != nullptr && std::strcmp(SDL_GetWindowTitle(w), fullScreen ? "bench full screen" : "bench") == 0)
                sdlWindow = w;
        }
        Pump();
        display = std::make_unique<DDInterface>(&host);
        if (display->Init(window.get(), !fullScreen) != RESULT_OK) {
            failure = "the display did not start";
            display.reset();
            return;
        }
        display->GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(20, 40, 60), DRAWMODE_NORMAL);
        display->Redraw(nullptr);
        Pump();
    }
    ~WindowDisplay()
    {
        display.reset();
        window.reset();
        Pump();
    }
    bool Ready(benchmark::State& state) const
    {
        if (display != nullptr)
            return true;
        state.SkipWithError(failure.c_str());
        return false;
    }
    static void Pump()
    {
        Platform::Message message;
        while (Platform::PeekMessage(message))
            Platform::DispatchMessage(message);
    }
    // The plainest way to show the frame in the window: copy its rows into the window's surface and hand
    // that to the window system whole. Null when the window has no surface of that layout.
    bool PlainCopy(const std::uint32_t* frame)
    {
        SDL_Surface* surface = sdlWindow != nullptr ? SDL_GetWindowSurface(sdlWindow) : nullptr;
        if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->w < 800 || surface->h < 600)
            return false;
        for (int y = 0; y < 600; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                        frame + static_cast<std::size_t>(y) * 800, 800 * 4);
        return SDL_UpdateWindowSurface(sdlWindow) == 0;
    }
};

// A busy frame (all of it drawn) presented to a real window under an X server, against a plain copy of the
// frame into memory and, in the window's own pixels, against the window library showing the frame by the
// plainest copy it has (the frame's rows into the window's surface, updated whole). Arg 0: own pixels;
// 1: the renderer. Timed in turns in one loop.
void XPresentBusyFrame(benchmark::State& state)
{
    const bool ownPixels = state.range(0) == 0;
    WindowDisplay d(ownPixels, false);
    if (!d.Ready(state))
        return;
    std::vector<std::uint32_t> from(800 * 600, 0x123456), to(800 * 600), frame(800 * 600, 0x14283C);
    using Clock = std::chrono::steady_clock;
    double present = 0, copy = 0, plain = 0;
    bool plainShown = ownPixels;
    for (auto _ : state) {
        MarkFrameDrawnOn(d.display.get());
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(d.display->Redraw(nullptr));
        const auto t1 = Clock::now();
        std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        const auto t2 = Clock::now();
        if (plainShown)
            plainShown = d.PlainCopy(frame.data());
        const auto t3 = Clock::now();
        present += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
        plain += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["present_ms"] = present * 1000 / n;
    state.counters["copy_ms"] = copy * 1000 / n;
    state.counters["present_over_copy"] = copy > 0 ? present / copy : 0;
    if (plainShown) {
        state.counters["plain_window_copy_ms"] = plain * 1000 / n;
        state.counters["present_over_plain_window_copy"] = plain > 0 ? present / plain : 0;
    }
}
BENCHMARK(XPresentBusyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy frame in a full-screen window: the 800 x 600 frame scaled to the screen. Arg as above.
void XPresentBusyFrameFullScreen(benchmark::State& state)
{
    WindowDisplay d(state.range(0) == 0, true);
    if (!d.Ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        MarkFrameDrawnOn(d.display.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.display->Redraw(nullptr));
    }
}
BENCHMARK(XPresentBusyFrameFullScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One small widget changed (40 x 30 pixels): what a partial frame costs in the window. Arg as above.
void XPresentSmallChange(benchmark::State& state)
{
    WindowDisplay d(state.range(0) == 0, false);
    if (!d.Ready(state))
        return;
    DDImage* screen = d.display->GetScreenImage();
    const Rect widget(380, 290, 40, 30);
    int shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shade = (shade + 1) & 255;
        screen->FillRect(widget, Color(shade, 255 - shade, 90), DRAWMODE_NORMAL);
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.display->Redraw(&widget));
    }
}
BENCHMARK(XPresentSmallChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct BlitSetup {
    Display d;
    MemoryImage sprite;
    DDImage* target;
    SDL_Surface* sdlSource = nullptr;
    SDL_Surface* sdlTarget = nullptr;

    explicit BlitSetup(int bits) : d(bits)
    {
        const std::vector<std::uint32_t> px = SpritePixels();
        sprite.SetBits(px.data(), kSrcSize, kSrcSize);
        target = d.display->GetScreenImage();
        target->FillRect(Rect(0, 0, 800, 600), Color(90, 120, 150), DRAWMODE_NORMAL);
        sdlSource = SDL_CreateRGBSurfaceWithFormat(0, kSrcSize, kSrcSize, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_LockSurface(sdlSource);
        for (int y = 0; y < kSrcSize; ++y)
            std::memcpy(static_cast<std::uint8_t*>(sdlSource->pixels) + y * sdlSource->pitch, px.data() + y * kSrcSize,
                        kSrcSize * 4);
        SDL_UnlockSurface(sdlSource);
        SDL_SetSurfaceBlendMode(sdlSource, SDL_BLENDMODE_BLEND);
        sdlTarget = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, bits,
                                                   bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(sdlTarget, nullptr, SDL_MapRGB(sdlTarget->format, 90, 120, 150));
    }
    ~BlitSetup()
    {
        SDL_FreeSurface(sdlSource);
        SDL_FreeSurface(sdlTarget);
    }
    void Ours(int i) { target->Blt(&sprite, (i * 37) % 600, (i * 17) % 400, Rect(0, 0, kSrcSize, kSrcSize), gOpaqueWhite, 0); }
    void Sdl(int i)
    {
        SDL_Rect at{(i * 37) % 600, (i * 17) % 400, kSrcSize, kSrcSize};
        SDL_BlitSurface(sdlSource, nullptr, sdlTarget, &at);
    }
};

void SurfaceAlphaBlit(benchmark::State& state)
{
    BlitSetup s(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state)
        s.Ours(i++);
    state.SetItemsProcessed(state.iterations() * kSrcSize * kSrcSize);
}
BENCHMARK(SurfaceAlphaBlit)->Arg(16)->Arg(32);

void SdlBlendedBlit(benchmark::State& state)
{
    BlitSetup s(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state)
        s.Sdl(i++);
    state.SetItemsProcessed(state.iterations() * kSrcSize * kSrcSize);
}
BENCHMARK(SdlBlendedBlit)->Arg(16)->Arg(32);

// Both in one run, so the ratio compares like with like: above 1 means ours is faster.
void AlphaBlitRatio(benchmark::State& state)
{
    BlitSetup s(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double ours = 0, sdl = 0;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < 16; ++k)
            s.Ours(i + k);
        const auto t1 = Clock::now();
        for (int k = 0; k < 16; ++k)
            s.Sdl(i + k);
        const auto t2 = Clock::now();
        i += 16;
        ours += std::chrono::duration<double>(t1 - t0).count();
        sdl += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["sdl_time_over_ours"] = ours > 0 ? sdl / ours : 0;
}
BENCHMARK(AlphaBlitRatio)->Arg(16)->Arg(32);

}  // namespace
}  // namespace Vorn
