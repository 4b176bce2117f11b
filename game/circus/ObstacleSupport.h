#pragma once
// Small helpers shared by the circus floor's props and clowns: sounds through the application's player
// (silent without an application) and drawing calls that pass over a picture the resource group did
// not supply.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/GameApp.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::CircusFloor {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
// Straight up on the screen, in radians (y points down).
constexpr float kUpRadians = 4.712389f;
constexpr float kRadiansToDegrees = 57.29578f;

// Panned by where the source is on the screen: -400 at the left edge, 400 at the right.
inline void PlayPanned(int soundId, float screenX, int minGap)
{
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->PlayPanned(soundId, TruncateToInt(screenX) - 400, minGap);
}

inline void Play(int soundId, int minGap)
{
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->Play(soundId, minGap);
}

inline void DrawImage(Graphics* g, Image* image, int x, int y)
{
    if (image != nullptr)
        g->DrawImage(image, x, y);
}

inline void DrawCel(Graphics* g, Image* image, int x, int y, int cel)
{
    if (image != nullptr)
        g->DrawImageCel(image, x, y, cel);
}

inline int Width(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
inline int Height(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }
inline int CelWidth(const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; }
inline int CelHeight(const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; }

}  // namespace Vorn::CircusFloor
