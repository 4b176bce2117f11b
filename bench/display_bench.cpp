// Display costs: presenting an 800 x 600 frame at 16 and 32 bits, and alpha blits onto display surfaces
// compared with SDL2's blended blit into a surface of the same format.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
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
void MarkFrameDrawn(Display& d)
{
    DDImage* screen = d.display->GetScreenImage();
    screen->LockSurface();
    screen->UnlockSurface();
}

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
