#pragma once
// A headless game application with one player, a widget manager, small stand-in pictures for the
// resource globals the board effects read, distinct sound ids, and a board double that records what
// the effects ask of it.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Banners.h"
#include "game/kit/ResultEffect.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BoardKitTest {

// What the kit asks of a board: banners from the frame, a lost life from the result.
class BoardDouble : public GoalBannerListener, public BoardLifeListener {
public:
    void ShowGoalBanner(int x) override { banners.push_back({1, x}); }
    void ShowExpertGoalBanner(int x) override { banners.push_back({2, x}); }
    void ShowMaxGoalBanner(int x) override { banners.push_back({3, x}); }
    int& LifeCount() override { return lives; }
    void DropLifeHeart() override { ++heartsDropped; }

    std::vector<std::pair<int, int>> banners;  // kind (1 goal, 2 expert, 3 max), x
    int lives = 3;
    int heartsDropped = 0;
};

// An image that draws nothing and keeps what the drawing context hands it.
struct DrawCall {
    enum Kind { FILL, BLT, BLT_F, MATRIX, ROTATED, STRETCH };
    Kind kind;
    const Image* source;
    Rect rect;  // fills: the destination; blits: the source rectangle
    float x;
    float y;
    Color color;
    int drawMode;
};

class DrawLog : public Image {
public:
    DrawLog()
    {
        width = 800;
        height = 600;
    }

    void FillRect(const Rect& r, const Color& c, int mode) override { calls.push_back({DrawCall::FILL, nullptr, r, 0, 0, c, mode}); }
    void Blt(Image* src, int x, int y, const Rect& r, const Color& c, int mode) override
    {
        calls.push_back({DrawCall::BLT, src, r, float(x), float(y), c, mode});
    }
    void BltF(Image* src, float x, float y, const Rect& r, const Rect&, const Color& c, int mode) override
    {
        calls.push_back({DrawCall::BLT_F, src, r, x, y, c, mode});
    }
    void BltMatrix(Image* src, float x, float y, const Matrix3&, const Rect&, const Color& c, int mode, const Rect& r,
                   bool) override
    {
        calls.push_back({DrawCall::MATRIX, src, r, x, y, c, mode});
    }
    void BltRotated(Image* src, float x, float y, const Rect& r, const Rect&, const Color& c, int mode, double, float,
                    float) override
    {
        calls.push_back({DrawCall::ROTATED, src, r, x, y, c, mode});
    }
    void StretchBlt(Image* src, const Rect& dest, const Rect&, const Rect&, const Color& c, int mode, bool) override
    {
        calls.push_back({DrawCall::STRETCH, src, dest, 0, 0, c, mode});
    }

    std::vector<DrawCall> CallsOf(const Image* source) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
            if (call.source == source)
                found.push_back(call);
        return found;
    }

    std::vector<DrawCall> calls;
};

class BoardKitFixture : public Testing::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    PlayerProfile& Profile() { return *app->GetCurrentProfile(); }
    // Whether the sound played through the game's sound player.
    bool Played(int soundId) const { return app->soundPlayer->LastPlayedTick(soundId) >= 0; }
    Image* MakeImage(int width, int height, int columns = 1, int rows = 1, bool opaque = false);

    GameApp* app = nullptr;
    WidgetManager* manager = nullptr;
    BoardDouble board;

private:
    void SetImage(Image** global, Image* image);
    void SetSound(int* global, int id);

    std::vector<std::unique_ptr<MemoryImage>> images;
    std::vector<std::pair<Image**, Image*>> savedImages;
    std::vector<std::pair<int*, int>> savedSounds;
};

}  // namespace Vorn::BoardKitTest
