#pragma once
// Small helpers shared by the circus board's source files: sounds through the application's player
// and drawing calls that pass over a picture the resource group did not supply.

#include <string>
#include <vector>

#include "engine/app/AppSeams.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/GameApp.h"
#include "game/circus/Obstacle.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::CircusBoardSupport {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

inline void Play(GameApp* app, int soundId, int minGap = 0)
{
    if (app != nullptr && app->soundPlayer != nullptr)
        app->soundPlayer->Play(soundId, minGap);
}

inline void PlayPitched(GameApp* app, int soundId, int steps)
{
    if (app != nullptr && app->soundPlayer != nullptr)
        app->soundPlayer->PlayPitched(soundId, steps);
}

inline bool IsDisplay3D(const GameApp* app)
{
    return app != nullptr && app->Display() != nullptr && app->Display()->Is3D();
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

// The pickups lying at a prop, copied out so that the prop's list may change while they are visited.
inline std::vector<Pickup*> PickupsOf(const Obstacle* obstacle)
{
    std::vector<Pickup*> found;
    SList<Pickup*>::Iterator it(obstacle->pickups);
    if (obstacle->pickups.IsEmpty())
        return found;
    do {
        found.push_back(it.Get());
    } while (it.Next());
    return found;
}

// Narrow text of digits and commas as the wide text the fonts draw.
inline std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace Vorn::CircusBoardSupport
