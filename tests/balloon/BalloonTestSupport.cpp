#include "balloon/BalloonTestSupport.h"

#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"
#include "engine/util/CRand.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BalloonTest {

namespace {

struct ImageSpec {
    Image** global;
    int celWidth;
    int celHeight;
    int columns;
    int rows;
};

// Cel grids and sizes as the data set has them, where the targets' arithmetic depends on them.
const ImageSpec kImages[] = {
    {&IMAGE_BALLOON_PARTICLES, 16, 16, 6, 9},
    {&IMAGE_BALLOON_CLOUDS, 48, 48, 3, 9},
    {&IMAGE_DOG_BALLOON_HEAD, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_FRONT, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_BACK, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_HEAD_GLOW, 128, 132, 1, 1},
    {&IMAGE_DOG_BALLOON_FRONT_GLOW, 128, 132, 1, 1},
    {&IMAGE_DOG_BALLOON_BACK_GLOW, 128, 132, 1, 1},
    {&IMAGE_GLIMBO_BALLOON, 84, 82, 1, 1},
    {&IMAGE_GLIMBO_BALLOON_GLOW, 108, 106, 1, 1},
    {&IMAGE_GLIMBO_BALLOON_HIT, 74, 98, 5, 4},
    {&IMAGE_GLIMBO_BALLOON_HIT_GLOW, 98, 122, 1, 1},
    {&IMAGE_STAR_BALLOON, 92, 88, 1, 1},
    {&IMAGE_STAR_BALLOON_GLOW, 116, 112, 1, 1},
    {&IMAGE_STAR_BALLOON_HIT, 72, 74, 5, 4},
    {&IMAGE_STAR_BALLOON_HIT_GLOW, 96, 98, 1, 1},
    {&IMAGE_ACADEMIC_BALLOON_HOLDER, 110, 218, 2, 1},
    {&IMAGE_ENGLISH_BALLOON_HOLDER, 100, 242, 2, 1},
    {&IMAGE_OLD_WOMAN_BALLOON_HOLDER, 100, 195, 1, 1},
    {&IMAGE_LOVING_BALLOON_HOLDERS, 150, 210, 1, 1},
    {&IMAGE_FLYING_GIRL, 130, 141, 1, 1},
    {&IMAGE_FLYING_GIRL_WALKING, 130, 141, 1, 1},
    {&IMAGE_BOY_BALLOON_HOLDER, 100, 156, 9, 1},
    {&IMAGE_LOLLIPOP_BALLOON_HOLDER, 90, 175, 9, 1},
    {&IMAGE_SALESMAN_BALLOON_HOLDER, 150, 180, 2, 1},
    {&IMAGE_BIKER, 120, 280, 4, 1},
    {&IMAGE_STILT_WALKER, 130, 371, 5, 1},
};

int* const kSounds[] = {&SOUND_BALLOON_HIT_0,    &SOUND_BALLOON_HIT_1, &SOUND_BALLOON_HIT_2,   &SOUND_BALLOON_HIT_3,
                        &SOUND_BALLOON_FART,     &SOUND_BIKE,          &SOUND_ACADEMIC_OUCH,   &SOUND_ENGLISH_OUCH,
                        &SOUND_ENGLISH_AHH,      &SOUND_OLD_LADY_OUCH, &SOUND_BOY_OUCH,        &SOUND_BOY_AHH,
                        &SOUND_GIRL_OUCH,        &SOUND_GIRL_AHH,      &SOUND_SALESMAN_OUCH,   &SOUND_SALESMAN_AHH,
                        &SOUND_FLYING_GIRL_FALL, &SOUND_CANDY_FLOSS};

}  // namespace

std::unique_ptr<HitMask> MakeMask(int width, int height, const std::function<bool(int, int)>& inside)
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

std::unique_ptr<HitMask> MakeEllipseMask(int width, int height)
{
    const float rx = width / 2.0f;
    const float ry = height / 2.0f;
    return MakeMask(width, height, [rx, ry](int x, int y) {
        const float dx = (x + 0.5f - rx) / rx;
        const float dy = (y + 0.5f - ry) / ry;
        return dx * dx + dy * dy <= 1.0f;
    });
}

Image* BalloonFixture::MakeImage(int width, int height, int columns, int rows)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    image->numCols = columns;
    image->numRows = rows;
    images.push_back(std::move(image));
    return images.back().get();
}

void BalloonFixture::SetImage(Image** global, Image* image)
{
    savedImages.emplace_back(global, *global);
    *global = image;
}

bool BalloonFixture::Played(int soundId) const
{
    return app->soundPlayer->LastPlayedTick(soundId) >= 0;
}

void BalloonFixture::SetUp()
{
    AppFixture::SetUp();
    for (const ImageSpec& spec : kImages)
        SetImage(spec.global,
                 MakeImage(spec.celWidth * spec.columns, spec.celHeight * spec.rows, spec.columns, spec.rows));
    int id = 1;
    for (int* sound : kSounds) {
        savedSounds.emplace_back(sound, *sound);
        *sound = id++;
    }
    app = new GameApp();
    CRandSeed(1);
    bodyImage = MakeImage(40, 50);
    bodyMask = MakeEllipseMask(40, 50);
}

void BalloonFixture::TearDown()
{
    delete app;
    app = nullptr;
    for (auto it = savedSounds.rbegin(); it != savedSounds.rend(); ++it)
        *it->first = it->second;
    for (auto it = savedImages.rbegin(); it != savedImages.rend(); ++it)
        *it->first = it->second;
    images.clear();
    AppFixture::TearDown();
}

Balloon* BalloonFixture::MakePlainBalloon()
{
    auto* balloon = new Balloon();
    HitMask* const mask = bodyMask.get();
    balloon->SetImages(bodyImage, mask, mask, mask, mask, 20, 48, 20, 25);
    return balloon;
}

void BalloonFixture::HoldAt(Balloon* balloon, float x, float y, int points)
{
    balloon->SetTopDirectionX(0.0f);
    balloon->InitString(points, x, y, 0.0f, -1.0f);
}

bool BalloonFixture::Run(Balloon* balloon, int count, float step)
{
    for (int i = 0; i < count; ++i)
        if (!balloon->Update(step))
            return false;
    return true;
}

}  // namespace Vorn::BalloonTest
