// One busy frame, drawn and presented through the software display and through the 3D device, side by
// side: a full-screen backdrop, translucent and additive sprites, stretched and rotated pictures, fills
// and lines at 800 x 600 in 32 bits. Each iteration is a whole frame including the presentation (and,
// for the 3D device, its read-back into the display surface); "fps" is frames per second, "main_cpu_ms" the
// CPU time of the drawing thread per frame.
//
// Runs under a private Xvfb with Mesa, which it starts itself: the 3D figure here is Mesa's software
// rasterizer, not a GPU's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/TextureData.h"
#include "engine/raster/SwRaster.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"
#include "tests/gl3d/XvfbServer.h"

namespace {

using namespace Vorn;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::vector<std::uint32_t> Picture(int w, int h, bool alpha, std::uint32_t tint)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2;
            const int r2 = dx * dx + dy * dy;
            const int radius2 = w * w / 4;
            const std::uint32_t a = !alpha ? 255u : r2 < radius2 ? static_cast<std::uint32_t>(255 - 255 * r2 / radius2) : 0u;
            const std::uint32_t pattern = static_cast<std::uint32_t>((x * 3) << 8 | (y * 3));
            argb[static_cast<std::size_t>(y) * w + x] = a << 24 | ((tint ^ pattern) & 0xFFFFFFu);
        }
    return argb;
}

struct Frame {
    DisplayHost host;
    std::unique_ptr<D3DInterface> renderer;
    std::unique_ptr<DDInterface> display;
    std::vector<std::unique_ptr<DDImage>> pictures;
    DDImage* backdrop = nullptr;
    DDImage* sprite = nullptr;
    DDImage* glow = nullptr;
    int result = RESULT_FAIL;

    Frame(Platform::Window* window, bool threeD)
    {
        host.width = kWidth;
        host.height = kHeight;
        if (threeD)
            renderer = std::make_unique<D3DInterface>();
        display = std::make_unique<DDInterface>(&host, nullptr, renderer.get());
        display->is3D = threeD;
        result = display->Init(window, true);
        if (result != RESULT_OK)
            return;
        backdrop = Make(Picture(kWidth, kHeight, false, 0x204060), kWidth, kHeight);
        sprite = Make(Picture(64, 64, true, 0xC08040), 64, 64);
        glow = Make(Picture(48, 48, true, 0x4080FF), 48, 48);
    }

    ~Frame()
    {
        display.reset();
        pictures.clear();
    }

    DDImage* Make(const std::vector<std::uint32_t>& argb, int w, int h)
    {
        pictures.push_back(std::make_unique<DDImage>(display.get()));
        pictures.back()->SetBits(argb.data(), w, h);
        return pictures.back().get();
    }

    void Draw(int frame)
    {
        DDImage& screen = *display->GetScreenImage();
        const Rect all(0, 0, kWidth, kHeight);
        const Color white(255, 255, 255);
        screen.Blt(backdrop, 0, 0, all, white, DRAWMODE_NORMAL);
        for (int i = 0; i < 200; ++i) {
            const int x = (i * 97 + frame * 3) % (kWidth - 64);
            const int y = (i * 53 + frame * 2) % (kHeight - 64);
            screen.Blt(sprite, x, y, Rect(0, 0, 64, 64), i % 5 == 0 ? Color(255, 200, 160, 180) : white, DRAWMODE_NORMAL);
        }
        for (int i = 0; i < 100; ++i)
            screen.Blt(glow, (i * 131) % (kWidth - 48), (i * 71 + frame) % (kHeight - 48), Rect(0, 0, 48, 48), white,
                       DRAWMODE_ADDITIVE);
        for (int i = 0; i < 40; ++i) {
            const int x = (i * 173) % (kWidth - 128);
            const int y = (i * 89) % (kHeight - 96);
            screen.StretchBlt(sprite, Rect(x, y, 128, 96), Rect(0, 0, 64, 64), all, white, DRAWMODE_NORMAL, false);
        }
        for (int i = 0; i < 40; ++i)
            screen.BltRotated(sprite, static_cast<float>((i * 151) % (kWidth - 64)),
                              static_cast<float>((i * 67) % (kHeight - 64)), Rect(0, 0, 64, 64), all, white,
                              DRAWMODE_NORMAL, 0.1 * (i + frame), 32, 32);
        for (int i = 0; i < 20; ++i)
            screen.FillRect(Rect((i * 37) % 700, (i * 29) % 500, 100, 60), Color(0, 0, 0, 96), DRAWMODE_NORMAL);
        for (int i = 0; i < 50; ++i)
            screen.DrawLine(0, i * 12, kWidth - 1, kHeight - 1 - i * 12, Color(255, 255, 0), DRAWMODE_NORMAL);
        const auto t0 = std::chrono::steady_clock::now();
        display->Redraw(nullptr);
        presentSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    // Wall time spent in the presentation (for the 3D device: its flush, the read-back and the software
    // display's way to the window).
    double presentSeconds = 0;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BusyFrame(benchmark::State& state, bool threeD)
{
    const std::string& reason = GlTest::XvfbGl::Instance().SkipReason();
    if (!reason.empty()) {
        state.SkipWithError(reason.c_str());
        return;
    }
    SwRasterInitTable();
    Platform::WindowDesc desc;
    desc.title = L"busy frame";
    desc.width = kWidth;
    desc.height = kHeight;
    const std::unique_ptr<Platform::Window> window = Platform::CreateAppWindow(desc);
    Frame frame(window.get(), threeD);
    if (frame.result != RESULT_OK) {
        state.SkipWithError(frame.display->errorText.c_str());
        return;
    }
    frame.Draw(0);  // textures made and the first frame shown before timing
    int n = 1;
    frame.presentSeconds = 0;
    const double cpuBefore = ThreadCpuSeconds();
    for (auto _ : state)
        frame.Draw(n++);
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // What the frame costs the program's own (main) thread; a GL driver's worker threads are not in it.
    state.counters["present_ms"] =
        state.iterations() > 0 ? frame.presentSeconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
    state.counters["main_cpu_ms"] =
        state.iterations() > 0 ? cpu * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
}

void BM_BusyFrameSoftware(benchmark::State& state) { BusyFrame(state, false); }
void BM_BusyFrame3DDevice(benchmark::State& state) { BusyFrame(state, true); }

BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyFrame3DDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
