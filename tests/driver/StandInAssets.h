#pragma once

// What the target tests of the three boards put in place of the data set: blank pictures of the sizes
// the data set gives the catalogue's images (the targets' arithmetic depends on them), the sounds
// numbered so that a test can tell them apart, and hand-made hit masks. Every catalogue global comes
// back as it was on Restore.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/MemoryImage.h"
#include "game/kit/HitMask.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::Testing {

class StandInAssets {
public:
    // A catalogue picture as the data set has it: its cel's size and its grid of cels.
    struct Picture {
        Image** global;
        int celWidth;
        int celHeight;
        int columns = 1;
        int rows = 1;
    };

    StandInAssets() = default;
    StandInAssets(const StandInAssets&) = delete;
    StandInAssets& operator=(const StandInAssets&) = delete;
    ~StandInAssets() { Restore(); }

    // A blank picture kept until Restore.
    MemoryImage* MakeImage(int width, int height, int columns = 1, int rows = 1)
    {
        auto image = std::make_unique<MemoryImage>();
        image->Create(width, height);
        image->numCols = columns;
        image->numRows = rows;
        mImages.push_back(std::move(image));
        return mImages.back().get();
    }

    // Replaces the catalogue global until Restore.
    void SetImage(Image** global, Image* image)
    {
        mSavedImages.emplace_back(global, *global);
        *global = image;
    }

    // A blank picture of each one's size in its global.
    template <class Pictures>
    void SetPictures(const Pictures& pictures)
    {
        for (const Picture& picture : pictures) {
            SetImage(picture.global, MakeImage(picture.celWidth * picture.columns, picture.celHeight * picture.rows,
                                               picture.columns, picture.rows));
        }
    }

    // The sounds' ids made 1, 2, ... in their order until Restore; the last id given.
    template <class Sounds>
    int NumberSounds(const Sounds& sounds)
    {
        int id = 0;
        for (int* sound : sounds) {
            mSavedSounds.emplace_back(sound, *sound);
            *sound = ++id;
        }
        return id;
    }

    // The sounds' ids and the pictures' globals as they were, the stand-in pictures freed.
    void Restore()
    {
        for (auto it = mSavedSounds.rbegin(); it != mSavedSounds.rend(); ++it)
            *it->first = it->second;
        mSavedSounds.clear();
        for (auto it = mSavedImages.rbegin(); it != mSavedImages.rend(); ++it)
            *it->first = it->second;
        mSavedImages.clear();
        mImages.clear();
    }

private:
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    std::vector<std::pair<Image**, Image*>> mSavedImages;
    std::vector<std::pair<int*, int>> mSavedSounds;
};

// Whether the sound played on the sound player's current tick, or ever.
inline bool PlayedNow(const SoundPlayer& player, int soundId) { return player.LastPlayedTick(soundId) == player.GetTick(); }
inline bool PlayedEver(const SoundPlayer& player, int soundId) { return player.LastPlayedTick(soundId) >= 0; }

// A mask of the size whose set bytes are the points for which inside(x, y) holds.
inline std::unique_ptr<HitMask> MakeMask(int width, int height, const std::function<bool(int, int)>& inside)
{
    auto mask = std::make_unique<HitMask>();
    mask->width = width;
    mask->height = height;
    mask->data.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y))
                mask->data[static_cast<std::size_t>(y) * width + x] = 255;
    return mask;
}

// Whether the point's pixel lies in the filled ellipse that touches the edges of a picture of the size.
inline bool InsideEllipse(int x, int y, int width, int height)
{
    const float rx = width / 2.0f;
    const float ry = height / 2.0f;
    const float dx = (x + 0.5f - rx) / rx;
    const float dy = (y + 0.5f - ry) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// A filled ellipse touching the mask's edges.
inline std::unique_ptr<HitMask> MakeEllipseMask(int width, int height)
{
    return MakeMask(width, height, [width, height](int x, int y) { return InsideEllipse(x, y, width, height); });
}

}  // namespace Vorn::Testing
