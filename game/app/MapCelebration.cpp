// The park map once the whole park has been played: night falls, rockets fly to fourteen letters
// that grow one by one, and a Continue button fades in.

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/ScreenSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

// One full turn in radians; AdvancePhase wraps the wobble phases at this value, and RandomFloat
// draws angles and starting phases below it.
constexpr float kTwoPi = 6.2831853071795864769f;
// The first four letters form the upper row at y = 220. The remaining kLetterCount - 4 letters
// form the lower row at y = 300.
constexpr int kFirstRowLetters = 4;
constexpr int kFirstRowY = 220;
constexpr int kSecondRowY = 300;
// The shade starts below zero, so the dark overlay, which is drawn only when nightShade > 0, stays
// off at first. At 0.005 per update it reaches 0 after 100 updates and 1 after 300.
constexpr float kNightFallsFrom = -0.5f;
constexpr float kNightStep = 0.005f;
// Updates before the first letter rocket. After it, each gap is a random 25 to 74 updates.
constexpr int kFirstFireworkWait = 50;
constexpr float kLetterGrowth = 0.025f;
constexpr float kPhase1Step = 0.023f;
constexpr float kPhase2Step = 0.02f;
constexpr float kContinueFadeStep = 0.01f;
constexpr float kRocketSpeed = 0.0075f;
constexpr float kRocketStartX = 400.0f;
constexpr float kRocketStartY = 500.0f;

// Which colour of fireworks and sparkles each letter gets.
constexpr int kLetterColourClass[Map::kLetterCount] = {0, 1, 2, 3, 2, 0, 3, 1, 2, 0, 1, 3, 2, 0};

// A single subtraction keeps the phase below one turn because every step is far smaller than 2π.
// For example, 6.27 + 0.023 = 6.293 passes 6.2832 and wraps to about 0.0098.
float AdvancePhase(float phase, float step)
{
    phase += step;
    if (phase > kTwoPi)
        phase -= kTwoPi;
    return phase;
}

}  // namespace

// The images are assigned before the rows are laid out, because the layout measures their widths.
// The random phases keep the letters from wobbling in step.
void Map::SetUpCelebration()
{
    Image* const images[kLetterCount] = {IMAGE_GC_L0, IMAGE_GC_L1, IMAGE_GC_L2,  IMAGE_GC_L3,  IMAGE_GC_L4,
                                         IMAGE_GC_L5, IMAGE_GC_L6, IMAGE_GC_L7,  IMAGE_GC_L8,  IMAGE_GC_L9,
                                         IMAGE_GC_L10, IMAGE_GC_L11, IMAGE_GC_L12, IMAGE_GC_L13};
    for (int i = 0; i < kLetterCount; ++i)
        letters[i].image = images[i];
    LayOutLetterRow(0, kFirstRowLetters, kFirstRowY);
    LayOutLetterRow(kFirstRowLetters, kLetterCount - kFirstRowLetters, kSecondRowY);
    for (MapLetter& letter : letters) {
        // A progress of −1 marks a letter whose rocket has not yet arrived. GrowLetters,
        // AddLetterSparkles and DrawLetters all skip it until FreeFireworkSlot sets it to 0.
        letter.progress = -1.0f;
        letter.phase1 = RandomFloat(kTwoPi);
        letter.phase2 = RandomFloat(kTwoPi);
    }
    continueFade = 0.0f;
}

// The x stored for each letter is its centre. The cursor moves half the width minus 8 before and
// after each letter. With two letters 100 px wide, overlappedWidth = 168 and the cursor starts at
// 316. The centres land at 358 and 442, 84 apart. Integer halving can drop a pixel on odd widths.
void Map::LayOutLetterRow(int first, int count, int y)
{
    // Neighbouring letters overlap by 16 pixels and the row is centred on x = 400.
    int overlappedWidth = 0;
    for (int i = first; i < first + count; ++i)
        overlappedWidth += Width(letters[i].image) - 16;
    int cursor = 400 - overlappedWidth / 2;
    for (int i = first; i < first + count; ++i) {
        const int half = Width(letters[i].image) / 2 - 8;
        cursor += half;
        letters[i].x = cursor;
        letters[i].y = y;
        cursor += half;
    }
}

void Map::BeginNightfall()
{
    mode = kNightFalls;
    nightShade = kNightFallsFrom;
}

void Map::BeginFireworks()
{
    mode = kFireworks;
    fireworkIndex = 0;
    fireworkCountdown = kFirstFireworkWait;
}

// An index outside the letters is ignored. Setting the progress to 0 moves a waiting letter (−1)
// into the growing state, which GrowLetters then raises to 1.
void Map::FreeFireworkSlot(int slot)
{
    if (slot >= 0 && slot < kLetterCount)
        letters[slot].progress = 0.0f;
}

// The update runs as a per-update state machine. In kNightFalls it darkens until the host's night
// balloon appears and the mode becomes kHostCelebrates, where nothing moves. Closing that balloon
// calls BeginFireworks. kFireworks launches letter rockets and grows letters until all are full,
// then kCelebrationDone fades in Continue and fires free rockets. Sparkles appear only in the last
// two modes.
void Map::UpdateCelebration()
{
    switch (mode) {
    case kNightFalls:
        nightShade += kNightStep;
        if (nightShade >= 1.0f) {
            nightShade = 1.0f;
            mode = kHostCelebrates;
            SayNightHasFallen();
        }
        break;
    case kFireworks:
        LaunchNextLetterRocket();
        GrowLetters();
        break;
    case kCelebrationDone:
        FadeInContinue();
        for (MapLetter& letter : letters)
            WobbleLetter(letter);
        LaunchFreeRocket();
        break;
    default:
        break;
    }
    if (mode == kFireworks || mode == kCelebrationDone)
        AddLetterSparkles();
}

void Map::LaunchNextLetterRocket()
{
    // The countdown keeps falling after the last letter has been launched. The index check stops
    // any further launch.
    --fireworkCountdown;
    if (fireworkCountdown >= 1 || fireworkIndex >= kLetterCount)
        return;
    fireworkCountdown = CRand() % 50 + 25;
    PlaySound(SOUND_FIREWORKS_LAUNCH);
    const MapLetter& target = letters[fireworkIndex];
    // The colour class times 4 is the cel base. The letter's sparkles use the same base plus 0 or
    // 1, so a rocket and its letter's sparkles share a colour group.
    particles->AddBehind(new AimedFireworksParticle(this, fireworkIndex, particles,
                                                    4 * kLetterColourClass[fireworkIndex], kRocketStartX,
                                                    kRocketStartY, static_cast<float>(target.x),
                                                    static_cast<float>(target.y), kRocketSpeed));
    ++fireworkIndex;
}

// allGrown is measured before this update's growth. The mode therefore changes one update after
// the last letter reaches 1. Any letter still waiting at −1 keeps the celebration in kFireworks.
// Growth from 0 to 1 takes 40 updates at 0.025.
void Map::GrowLetters()
{
    bool allGrown = true;
    for (const MapLetter& letter : letters)
        allGrown = allGrown && letter.progress >= 1.0f;
    for (MapLetter& letter : letters) {
        if (letter.progress < 0.0f)
            continue;
        if (letter.progress < 1.0f)
            letter.progress = std::min(letter.progress + kLetterGrowth, 1.0f);
        else
            WobbleLetter(letter);
    }
    if (allGrown)
        mode = kCelebrationDone;
}

// The two phases advance at different rates, so the position wobble (phase1) and the alpha pulse
// (phase2) drift out of step.
void Map::WobbleLetter(MapLetter& letter)
{
    letter.phase1 = AdvancePhase(letter.phase1, kPhase1Step);
    letter.phase2 = AdvancePhase(letter.phase2, kPhase2Step);
}

// The fade takes 100 updates from 0 to 1. The button is enabled and shown only on the update that
// reaches 1, and the early return keeps that from repeating. Until then DrawCelebration draws the
// button itself with the fade as alpha.
void Map::FadeInContinue()
{
    if (continueFade >= 1.0f)
        return;
    continueFade += kContinueFadeStep;
    if (continueFade < 1.0f)
        return;
    continueFade = 1.0f;
    ButtonWidget* const next = ScreenButton(kContinueButton);
    if (next != nullptr) {
        next->SetDisabled(false);
        next->SetVisible(true);
    }
}

// The start x is 100 to 700 and y is 500 to 540. The launch velocity is vx in [−1, 1) and vy in
// (−9, −6]. The end velocity flips the vertical part, and the velocity blends toward it at 0.005.
// The sound is panned by x − 400, from −300 to +300, and the next rocket follows after 50 to 99
// updates.
void Map::LaunchFreeRocket()
{
    --fireworkCountdown;
    if (fireworkCountdown >= 1)
        return;
    const float x = RandomFloat(600.0f) + 100.0f;
    const float y = RandomFloat(40.0f) + 500.0f;
    const float vx = RandomFloat(2.0f) - 1.0f;
    const float vy = -6.0f - RandomFloat(3.0f);
    FireworksParticle* const rocket = new FireworksParticle(particles, x, y);
    rocket->SetVelocity(vx, vy);
    rocket->SetEndVelocity(vx, -vy);
    rocket->SetAdditive(true);
    rocket->SetVelocityBlendRate(0.005f);
    rocket->SetFadeSpeed(2);
    // The rocket gets one of four colour groups at random.
    rocket->cel = 4 * (CRand() % 4);
    particles->AddBehind(rocket);
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPanned(SOUND_FIREWORKS_LAUNCH, static_cast<int>(x) - 400, 0);
    fireworkCountdown = CRand() % 50 + 50;
}

// Each visible letter (progress > 0) gets a sparkle on about half the updates. The sparkle starts
// on an ellipse around the letter's centre, with radii 0.3 to 0.5 of the image's width and height.
// It drifts outward along the same angle at 0.25 and slows to rest.
void Map::AddLetterSparkles()
{
    for (int i = 0; i < kLetterCount; ++i) {
        const MapLetter& letter = letters[i];
        if (letter.progress <= 0.0f || CRand() % 2 != 0)
            continue;
        const float angle = RandomFloat(kTwoPi);
        const float r1 = RandomFloat(0.2f) + 0.3f;
        const float r2 = RandomFloat(0.2f) + 0.3f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        MovingFadingParticle* const sparkle = new MovingFadingParticle(
            IMAGE_SMALL_FIREWORKS, static_cast<float>(letter.x) + c * r1 * static_cast<float>(Width(letter.image)),
            static_cast<float>(letter.y) + s * r2 * static_cast<float>(letter.image != nullptr ? letter.image->height : 0));
        sparkle->SetFadeSpeed(16);
        // The cel is the letter's colour group base plus 0 or 1.
        sparkle->cel = 4 * kLetterColourClass[i] + CRand() % 2;
        sparkle->SetAdditive(true);
        sparkle->SetVelocity(0.25f * c, 0.25f * s);
        sparkle->SetEndVelocity(0.0f, 0.0f);
        particles->AddBehind(sparkle);
    }
}

// The night overlay's alpha is EaseOutRise(nightShade) × 160, so it is fully dark at 160. The map
// draws the Continue button itself only in kCelebrationDone. While the button fades in it is
// colourised with the fade as alpha. Colourising is switched off afterwards either way.
void Map::DrawCelebration(Graphics* g)
{
    if (nightShade > 0.0f) {
        g->SetColor(Color(0, 0, 32, static_cast<int>(EaseOutRise(nightShade) * 160.0f)));
        g->FillRect(0, 0, width, height);
    }
    ButtonWidget* const next = ScreenButton(kContinueButton);
    if (mode != kCelebrationDone || next == nullptr)
        return;
    if (continueFade < 1.0f) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(continueFade * 255.0f)));
    }
    next->DrawTranslated(g);
    g->SetColorizeImages(false);
}

void Map::DrawLetters(Graphics* g)
{
    g->SetColorizeImages(true);
    for (const MapLetter& letter : letters) {
        if (letter.progress <= 0.0f || letter.image == nullptr)
            continue;
        const float scale = EaseOutRise(letter.progress);
        // The wobble term is truncated to an int before it is added. At full size the alpha runs
        // from 145 (200 − 55) to 255 (200 + 55). While a letter is small the clamp keeps negative
        // values at 0.
        const int alpha = static_cast<int>(static_cast<int>(55.0f * std::cos(letter.phase2)) + 200.0f * scale);
        g->SetColor(Color(255, 255, 255, std::clamp(alpha, 0, 255)));
        Transform2D transform;
        transform.Scale(scale, scale);
        // Phase1 moves the letter around a circle of radius 4 px centred on its laid-out position.
        g->DrawImageTransformF(letter.image, transform, static_cast<float>(letter.x) + 4.0f * std::cos(letter.phase1),
                               static_cast<float>(letter.y) + 4.0f * std::sin(letter.phase1));
    }
    g->SetColorizeImages(false);
}

}  // namespace Vorn
