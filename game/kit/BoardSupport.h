#pragma once
// Small helpers of the boards and of what stands on them: sounds through the application's player
// (silent without one) and drawing calls that pass over a picture the resource group did not supply.

#include <string>

#include "engine/app/AppSeams.h"
#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/KitHost.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BoardSupport {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

inline void Play(KitHost* host, int soundId, int minGap = 0)
{
    if (host != nullptr && host->KitSounds() != nullptr)
        host->KitSounds()->Play(soundId, minGap);
}

inline void PlayPitched(KitHost* host, int soundId, int steps)
{
    if (host != nullptr && host->KitSounds() != nullptr)
        host->KitSounds()->PlayPitched(soundId, steps);
}

// Panned by where on the screen the sound comes from: -400 at the left edge, 400 at the right.
inline void PlayPanned(KitHost* host, int soundId, float screenX, int minGap = 0)
{
    if (host != nullptr && host->KitSounds() != nullptr)
        host->KitSounds()->PlayPanned(soundId, TruncateToInt(screenX) - 400, minGap);
}

inline bool IsDisplay3D(const VornAppBase* app)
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

// The objects a container owns deleted in order, and the container emptied.
template <class Container>
void DeleteAll(Container& owned)
{
    for (auto* item : owned)
        delete item;
    owned.clear();
}

// Narrow text of digits and commas as the wide text the fonts draw.
inline std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace Vorn::BoardSupport
