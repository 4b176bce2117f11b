// Throughput of the software triangle rasterizer: textured and bilinear triangles per destination
// format, and a full-screen rotated sprite against SDL2's software geometry rendering of the same
// quad from the same texture.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "engine/blit/VectorLevel.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/raster/SwRaster.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"

namespace {

using namespace Vorn;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kTextureSize = 256;

// A texture with smooth colour and an alpha ramp with transparent corners, like a game sprite.
void FillSprite(MemoryImage& image, bool withAlpha)
{
    image.Create(kTextureSize, kTextureSize);
    uint32_t* bits = image.GetBits();
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            const int dx = x - kTextureSize / 2, dy = y - kTextureSize / 2;
            const int distance = static_cast<int>(std::sqrt(double(dx * dx + dy * dy)));
            const uint32_t alpha = !withAlpha ? 255u : distance > 127 ? 0u : distance > 96 ? uint32_t(255 - (distance - 96) * 8) : 255u;
            bits[y * kTextureSize + x] = (alpha << 24) | (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t((x ^ y) & 0xFF);
        }
    image.BitsChanged();
    image.CommitBits();
}

struct TriangleSet {
    std::vector<TriVertex> vertices; // 3 per triangle
    double pixels = 0;               // covered area, summed
};

// Random right triangles of legs 48..80 pixels inside the screen, texture mapped over a quarter of the sprite.
TriangleSet MakeTriangles(int count)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> leg(48, 80);
    std::uniform_real_distribution<float> px(0, kScreenWidth - 81);
    std::uniform_real_distribution<float> py(0, kScreenHeight - 81);
    TriangleSet set;
    for (int i = 0; i < count; ++i) {
        const float x = px(rng), y = py(rng), w = leg(rng), h = leg(rng);
        set.vertices.push_back({x, y, 0.2f, 0.2f, 0});
        set.vertices.push_back({x + w, y + 1.5f, 0.7f, 0.25f, 0});
        set.vertices.push_back({x + 2.0f, y + h, 0.3f, 0.8f, 0});
        set.pixels += 0.5 * w * h;
    }
    return set;
}

int FormatOf(int64_t index)
{
    static const int formats[] = {PIXFMT_8888, PIXFMT_888, PIXFMT_565, PIXFMT_555};
    return formats[index];
}

// Arguments: destination format index (8888, 888, 565, 555), texture kind (0 opaque nearest,
// 1 alpha nearest, 2 bilinear).
void BM_TexturedTriangles(benchmark::State& state)
{
    SwRasterInitTable();
    const int format = FormatOf(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    MemoryImage texture;
    FillSprite(texture, kind != 0);
    const TriangleSet triangles = MakeTriangles(256);
    const int pixelBytes = (format == PIXFMT_565 || format == PIXFMT_555) ? 2 : 4;
    std::vector<uint32_t> screen(kScreenWidth * kScreenHeight, 0xFF203040u);
    const Rect clip(0, 0, kScreenWidth, kScreenHeight);
    const Color color(255, 255, 255, 255);
    const int count = static_cast<int>(triangles.vertices.size() / 3);

    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            SwRasterDrawPolygon(&triangles.vertices[3 * i], 3, &texture, color, DRAWMODE_NORMAL, clip, screen.data(),
                                kScreenWidth * pixelBytes, format, kind == 2, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["Mpixel/s"] = benchmark::Counter(triangles.pixels * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
    static const char* const formatNames[] = {"8888", "888", "565", "555"};
    static const char* const kindNames[] = {"nearest opaque", "nearest alpha", "bilinear"};
    state.SetLabel(std::string(formatNames[state.range(0)]) + " " + kindNames[kind]);
}
BENCHMARK(BM_TexturedTriangles)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});

// The screen-filling quad: the sprite scaled up and turned by 0.3 radians about the screen centre.
struct RotatedQuad {
    Matrix3 matrix;
    float x = kScreenWidth / 2.0f;
    float y = kScreenHeight / 2.0f;
    RotatedQuad()
    {
        matrix.Scale(4.2f, 4.2f);
        matrix.Rotate(0.3f);
    }
    // The corners as the matrix blit places them (top-left, top-right, bottom-left, bottom-right).
    SDL_FPoint Corner(float cx, float cy) const
    {
        const float* m = matrix.m;
        return SDL_FPoint{(m[0] * cx + m[1] * cy + m[2]) + x - 0.5f, (m[3] * cx + m[4] * cy + m[5]) + y - 0.5f};
    }
};

// One frame drawn through SDL's software renderer into an 800x600 ARGB surface.
class SdlQuadRenderer {
public:
    SdlQuadRenderer(const MemoryImage& sprite, bool linear, const RotatedQuad& quad)
    {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "linear" : "nearest");
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<MemoryImage&>(sprite).GetBits(), kTextureSize,
                                                                 kTextureSize, 32, kTextureSize * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        texture_ = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_FreeSurface(pixels);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        const float h = kTextureSize / 2.0f;
        const SDL_FPoint corners[4] = {quad.Corner(-h, -h), quad.Corner(h, -h), quad.Corner(-h, h), quad.Corner(h, h)};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            vertices_[i] = SDL_Vertex{corners[i], SDL_Color{255, 255, 255, 255}, uv[i]};
    }
    ~SdlQuadRenderer()
    {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    SdlQuadRenderer(const SdlQuadRenderer&) = delete;
    SdlQuadRenderer& operator=(const SdlQuadRenderer&) = delete;

    bool Ready() const { return texture_ != nullptr; }
    void Draw()
    {
        static const int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer_, texture_, vertices_, 4, indices, 6);
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Vertex vertices_[4];
};

// CPU time of this thread: on a machine shared with other work, time spent waiting for the core is not
// counted against either side.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Argument: 0 nearest, 1 bilinear, 2 bilinear with the vector lanes held to SSE2 (the per-pixel walk,
// for comparison in the same run). Times our matrix blit and SDL's geometry rendering of the same
// quad alternately (thread CPU time); the reported time is ours, and speedup_vs_sdl is SDL's time over ours.
void BM_RotatedSpriteVsSdl(benchmark::State& state)
{
    SwRasterInitTable();
    const bool linear = state.range(0) != 0;
    Blit::CapVectorLevel(state.range(0) == 2 ? Blit::VectorLevel::kSse2 : Blit::VectorLevel::kAvx2);
    MemoryImage sprite;
    FillSprite(sprite, true);
    MemoryImage screen;
    screen.Create(kScreenWidth, kScreenHeight);
    const RotatedQuad quad;
    SdlQuadRenderer sdl(sprite, linear, quad);
    if (!sdl.Ready()) {
        state.SkipWithError("SDL software renderer unavailable");
        return;
    }
    const Rect clip(0, 0, kScreenWidth, kScreenHeight);
    const Rect whole(0, 0, kTextureSize, kTextureSize);
    const Color white(255, 255, 255, 255);

    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        screen.BltMatrix(&sprite, quad.x, quad.y, quad.matrix, clip, white, DRAWMODE_NORMAL, whole, linear);
        benchmark::ClobberMemory();
        const double t1 = ThreadSeconds();
        sdl.Draw();
        const double t2 = ThreadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    const double frame = double(kScreenWidth) * kScreenHeight;
    state.counters["Mpixel/s"] = benchmark::Counter(frame * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["sdl_ms_per_frame"] = theirs * 1e3 / double(state.iterations());
    state.counters["speedup_vs_sdl"] = ours > 0 ? theirs / ours : 0;
    state.SetLabel(!linear ? "nearest" : state.range(0) == 2 ? "bilinear, per-pixel walk" : "bilinear");
    Blit::CapVectorLevel(Blit::VectorLevel::kAvx2);
}
BENCHMARK(BM_RotatedSpriteVsSdl)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
