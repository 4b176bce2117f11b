// Normal (alpha-blended) blits into a memory image, compared in one run with the same job done by
// pixman (OVER on premultiplied a8r8g8b8) and by SDL2's blended surface blit, on the same pixels.
// Reports pixels per second and, at the end, our rate divided by each library's.

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/blit/StretchKernels.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/MemoryImage.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr int kFrameW = 800;
constexpr int kFrameH = 600;

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{64, 64}, {800, 600}};

// A sprite-like source: a disc with a soft edge (opaque inside, partial at the rim, transparent around),
// with a colour gradient, repeated over the size.
Pixels MakeSprite(int w, int h)
{
    Pixels px(static_cast<std::size_t>(w) * h);
    const int cell = 64;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x % cell) - 31.5, dy = (y % cell) - 31.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double cover = std::fmin(1.0, std::fmax(0.0, (30.0 - d) / 4.0));
            const std::uint32_t a = static_cast<std::uint32_t>(cover * 255.0);
            px[static_cast<std::size_t>(y) * w + x] =
                a << 24 | static_cast<std::uint32_t>(x * 255 / w) << 16 | static_cast<std::uint32_t>(y * 255 / h) << 8 | 0x60;
        }
    }
    return px;
}

Pixels MakeBackground(bool opaque)
{
    Pixels px(static_cast<std::size_t>(kFrameW) * kFrameH);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            px[static_cast<std::size_t>(y) * kFrameW + x] =
                (opaque ? 0xFF000000u : static_cast<std::uint32_t>((x + y) & 0xFF) << 24) | static_cast<std::uint32_t>(x & 0xFF) << 16 |
                static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x40;
    return px;
}

Pixels Premultiplied(const Pixels& px)
{
    Pixels out(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t p = px[i], a = p >> 24;
        const auto ch = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
        out[i] = (a << 24) | ch(16) | ch(8) | ch(0);
    }
    return out;
}

void Position(const Size& s, int* x, int* y)
{
    *x = (kFrameW - s.w) / 2;
    *y = (kFrameH - s.h) / 2;
}

void SetItems(benchmark::State& state, const Size& s)
{
    state.SetItemsProcessed(state.iterations() * s.w * s.h);
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// Ours, into an opaque frame (run-length steps) or a frame with alpha (every pixel composited).
void Ours(benchmark::State& state, bool opaqueFrame)
{
    const Size s = kSizes[state.range(0)];
    const Pixels sprite = MakeSprite(s.w, s.h);
    const Pixels frame = MakeBackground(opaqueFrame);
    Vorn::MemoryImage src, dst;
    src.SetBits(sprite.data(), s.w, s.h, true);
    dst.SetBits(frame.data(), kFrameW, kFrameH, true);
    src.GetRLAlphaData();
    int x, y;
    Position(s, &x, &y);
    const Vorn::Rect rect(0, 0, s.w, s.h);
    for (auto _ : state) {
        dst.Blt(&src, x, y, rect, Vorn::Color::White, Vorn::DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(dst.mBits);
    }
    SetItems(state, s);
}

void BM_Ours_OpaqueFrame(benchmark::State& state) { Ours(state, true); }
void BM_Ours_AlphaFrame(benchmark::State& state) { Ours(state, false); }

// Ours, additive (the destination's alpha plays no part), and pixman's saturating ADD on the same pixels.
// Our source is not premultiplied, so each colour is first scaled by its alpha, which pixman's
// premultiplied source has done beforehand; with an opaque source (second variant) both do the same work.
Pixels Opaque(Pixels px)
{
    for (auto& p : px)
        p |= 0xFF000000u;
    return px;
}

void Additive(benchmark::State& state, bool opaqueSource)
{
    const Size s = kSizes[state.range(0)];
    const Pixels sprite = opaqueSource ? Opaque(MakeSprite(s.w, s.h)) : MakeSprite(s.w, s.h);
    const Pixels frame = MakeBackground(true);
    Vorn::MemoryImage src, dst;
    src.SetBits(sprite.data(), s.w, s.h, true);
    dst.SetBits(frame.data(), kFrameW, kFrameH, true);
    int x, y;
    Position(s, &x, &y);
    const Vorn::Rect rect(0, 0, s.w, s.h);
    for (auto _ : state) {
        dst.Blt(&src, x, y, rect, Vorn::Color::White, Vorn::DRAWMODE_ADDITIVE);
        benchmark::DoNotOptimize(dst.mBits);
    }
    SetItems(state, s);
}

void BM_Ours_Additive(benchmark::State& state) { Additive(state, false); }
void BM_Ours_AdditiveOpaque(benchmark::State& state) { Additive(state, true); }

void PixmanAdd(benchmark::State& state, bool opaqueSource)
{
    const Size s = kSizes[state.range(0)];
    Pixels sprite = Premultiplied(opaqueSource ? Opaque(MakeSprite(s.w, s.h)) : MakeSprite(s.w, s.h));
    Pixels frame = MakeBackground(true);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, sprite.data(), s.w * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame.data(), kFrameW * 4);
    int x, y;
    Position(s, &x, &y);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, x, y, s.w, s.h);
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    SetItems(state, s);
}

void BM_Pixman_Add(benchmark::State& state) { PixmanAdd(state, false); }
void BM_Pixman_AddOpaque(benchmark::State& state) { PixmanAdd(state, true); }

// Stretches of a 64 x 64 sprite to 96 x 96 into the frame with alpha: arg 0 nearest pixel, 1 filtered.
void BM_Ours_Stretch(benchmark::State& state)
{
    const Pixels sprite = MakeSprite(64, 64);
    const Pixels frame = MakeBackground(false);
    Vorn::MemoryImage src, dst;
    src.SetBits(sprite.data(), 64, 64, true);
    dst.SetBits(frame.data(), kFrameW, kFrameH, true);
    const bool fast = state.range(0) == 0;
    const Vorn::Rect to(352, 252, 96, 96);
    for (auto _ : state) {
        dst.StretchBlt(&src, to, Vorn::Rect(0, 0, 64, 64), Vorn::Rect(0, 0, kFrameW, kFrameH), Vorn::Color::White,
                       Vorn::DRAWMODE_NORMAL, fast);
        benchmark::DoNotOptimize(dst.mBits);
    }
    state.SetItemsProcessed(state.iterations() * 96 * 96);
    state.SetLabel(fast ? "nearest" : "filtered");
}

// The filtered stretch kernel alone, as flying cream uses it: a 128 x 128 sprite grown to 180 x 180
// (arg 1 = 0) or shrunk to 90 x 90 (arg 1 = 1) into a cleared image; arg 0 picks the per-pixel
// reference loop (0) or the kernel the game runs (1).
void BM_FilteredStretchKernel(benchmark::State& state)
{
    const bool fast = state.range(0) == 1;
    const int side = state.range(1) == 0 ? 180 : 90;
    const Pixels sprite = MakeSprite(128, 128);
    Pixels image(static_cast<std::size_t>(side) * side);
    const Vorn::Blit::SourceView sv{sprite.data(), nullptr, nullptr, 128, 128};
    const Vorn::Blit::ArgbView view{image.data(), side, side, side};
    const Vorn::Rect to(0, 0, side, side);
    const Vorn::RectD part{0, 0, 128, 128};
    for (auto _ : state) {
        std::fill(image.begin(), image.end(), 0u);
        if (fast)
            Vorn::Blit::StretchFiltered(view, sv, to, part);
        else
            Vorn::Blit::StretchFilteredReferenceLoop<Vorn::Blit::ArgbMemoryFormat, Vorn::Blit::Bits32Source>(
                view, sv, to, part);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetLabel(std::string(fast ? "kernel" : "reference") + (side > 128 ? " grow" : " shrink"));
}

void BM_Pixman_Over(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    Pixels sprite = Premultiplied(MakeSprite(s.w, s.h));
    Pixels frame = MakeBackground(true);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, sprite.data(), s.w * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame.data(), kFrameW * 4);
    int x, y;
    Position(s, &x, &y);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x, y, s.w, s.h);
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    SetItems(state, s);
}

void BM_SDL_Blend(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    Pixels sprite = MakeSprite(s.w, s.h);
    Pixels frame = MakeBackground(true);
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(sprite.data(), s.w, s.h, 32, s.w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kFrameW, kFrameH, 32, kFrameW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    int x, y;
    Position(s, &x, &y);
    for (auto _ : state) {
        SDL_Rect to{x, y, s.w, s.h};
        SDL_BlitSurface(src, nullptr, dst, &to);
        benchmark::DoNotOptimize(frame.data());
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    SetItems(state, s);
}

BENCHMARK(BM_Ours_OpaqueFrame)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_AlphaFrame)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_Over)->Arg(0)->Arg(1);
BENCHMARK(BM_SDL_Blend)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_Additive)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_Add)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_AdditiveOpaque)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixman_AddOpaque)->Arg(0)->Arg(1);
BENCHMARK(BM_Ours_Stretch)->Arg(0)->Arg(1);
BENCHMARK(BM_FilteredStretchKernel)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// Keeps every run's pixel rate so that the ratios can be printed after the console report. With
// --benchmark_repetitions (and --benchmark_enable_random_interleaving, which spreads each side's runs
// over the same stretch of a busy machine) the median of the repetitions is used.
class RateCollector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> samples;  // run name -> Mpixel/s of each repetition
    std::map<std::string, double> rates;                 // run name -> median Mpixel/s

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end())
                continue;
            if (run.run_type == Run::RT_Aggregate) {
                // Only aggregates reach a reporter with --benchmark_report_aggregates_only.
                if (run.aggregate_name == "median")
                    rates[run.run_name.str()] = it->second.value / 1e6;
                continue;
            }
            std::vector<double>& v = samples[run.run_name.str()];
            v.push_back(it->second.value / 1e6);
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            rates[run.run_name.str()] = sorted[sorted.size() / 2];
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatios(const RateCollector& c)
{
    std::printf("\nNormal alpha blit into a memory image, Mpixel/s and our rate / library rate\n");
    std::printf("%-9s %12s %12s %12s %12s %16s %16s\n", "size", "ours opaque", "ours alpha", "pixman", "SDL2",
                "opaque/pixman", "opaque/SDL2");
    for (int i = 0; i < 2; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const auto rate = [&](const char* name) {
            const auto it = c.rates.find(std::string(name) + arg);
            return it == c.rates.end() ? 0.0 : it->second;
        };
        const double opaque = rate("BM_Ours_OpaqueFrame"), alpha = rate("BM_Ours_AlphaFrame");
        const double pixman = rate("BM_Pixman_Over"), sdl = rate("BM_SDL_Blend");
        const std::string size = std::to_string(kSizes[i].w) + "x" + std::to_string(kSizes[i].h);
        std::printf("%-9s %12.1f %12.1f %12.1f %12.1f %16.2f %16.2f\n", size.c_str(), opaque, alpha, pixman, sdl,
                    pixman > 0 ? opaque / pixman : 0.0, sdl > 0 ? opaque / sdl : 0.0);
        std::printf("%-9s %12s %12s %12s %12s %16.2f %16.2f   (alpha frame)\n", "", "", "", "", "",
                    pixman > 0 ? alpha / pixman : 0.0, sdl > 0 ? alpha / sdl : 0.0);
        const double additive = rate("BM_Ours_Additive"), pixmanAdd = rate("BM_Pixman_Add");
        std::printf("%-9s additive %.1f, pixman ADD %.1f: %.2f\n", "", additive, pixmanAdd,
                    pixmanAdd > 0 ? additive / pixmanAdd : 0.0);
        const double opaqueAdd = rate("BM_Ours_AdditiveOpaque"), pixmanOpaqueAdd = rate("BM_Pixman_AddOpaque");
        std::printf("%-9s additive, opaque source %.1f, pixman ADD %.1f: %.2f\n", "", opaqueAdd, pixmanOpaqueAdd,
                    pixmanOpaqueAdd > 0 ? opaqueAdd / pixmanOpaqueAdd : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RateCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintRatios(collector);
    benchmark::Shutdown();
    return 0;
}
