/*
 * Backs the shared helpers of the three mini games: the per-game profile and top-score slots, the
 * award chosen and granted after a won level, the top-score rule, and the cursor, song,
 * resource-group, pop-up, praise, text and dialog helpers the frames call. Every per-game lookup
 * passes the game index through ClampGame, so indices outside 0 to 2 land on the first or last
 * game. The award kinds map onto each game's three stock slots through kGameItemBase.
 * ReplaceWithMap ends a mini game: it retires the screen and its Exit button and places a new map.
 */
#include "game/minigames/MiniGameCommon.h"

#include <climits>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/ScorePopup.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// One-time flags of the items the main boards introduce: the Long and Brilliant Blowpipe, the Large
// and Super Cakes, the Large and Golden Gloves; the games' item flags come in blocks of three.
constexpr int kFirstItemFlags[3] = {26, 29, 32};
// The first award kind of each game's three items; ItemOfAward and ChooseAward both count from
// these.
constexpr int kGameItemBase[3] = {kAwardLongBlowpipe, kAwardLargeCakes, kAwardLargeGloves};
// Areas from this one on get the larger item amounts in GrantAward.
constexpr int kAreaOfLargeAmounts = 3;

const Color kPauseVeil(32, 32, 64, 128);

// Off the widget manager and into the deferred delete.
void Retire(GameApp* app, WidgetManager* manager, Widget* widget)
{
    // The manager may be null; the widget still goes to the deferred delete, so it is deleted
    // later rather than during the current call.
    if (manager != nullptr)
        manager->RemoveWidget(widget);
    app->DeferDeleteWidget(widget);
}

// Keeps every three-entry slot table in range: -1 reads game 0 and 5 reads game 2.
int ClampGame(int game) { return game < 0 ? 0 : (game > 2 ? 2 : game); }

// Each game's item stocks and top score, by MiniGameIndex.
constexpr int (PlayerProfile::*kItemStocks[3])[3] = {&PlayerProfile::balloonStocks, &PlayerProfile::cakeStocks,
                                                     &PlayerProfile::circusStocks};
// Pointers to members, so one index picks a game's stock array or top-score record on any profile
// or app.
constexpr MiniGameTopScore GameApp::*kTopScores[3] = {&GameApp::balloonMiniTop, &GameApp::cakeMiniTop,
                                                      &GameApp::circusMiniTop};

int* ItemStocks(PlayerProfile& profile, int game) { return profile.*kItemStocks[ClampGame(game)]; }

// Which game's items an award kind belongs to and which of the three it is; false for the aim
// times and the extra life.
bool ItemOfAward(int awardKind, int& game, int& item)
{
    // Award kinds 0–2, 4–6 and 8–10 fall into a game's block; 3, 7 and 11 match none. Example:
    // kind 9 is offset 1 from base 8, so game 2, item 1.
    for (int g = 0; g < 3; ++g) {
        const int offset = awardKind - kGameItemBase[g];
        if (offset >= 0 && offset < 3) {
            game = g;
            item = offset;
            return true;
        }
    }
    return false;
}

}  // namespace

int FirstItemIntroducedFlag(int game) { return kFirstItemFlags[ClampGame(game)]; }
int SecondItemIntroducedFlag(int game) { return kFirstItemFlags[ClampGame(game)] + 1; }

int& MiniGameTickets(PlayerProfile& profile, int game) { return profile.tickets[ClampGame(game)]; }
int& MiniGameLevels(PlayerProfile& profile, int game) { return profile.miniGameCounters[ClampGame(game)]; }
int& MiniGameBankedScore(PlayerProfile& profile, int game) { return profile.miniGameLastScores[ClampGame(game)]; }

MiniGameTopScore& MiniGameTop(GameApp& app, int game) { return app.*kTopScores[ClampGame(game)]; }

int SaturatingAdd(int value, int amount)
{
    // Clamps both ways: a rise past INT_MAX gives INT_MAX and a fall past INT_MIN gives INT_MIN.
    if (amount > 0 && value > INT_MAX - amount)
        return INT_MAX;
    if (amount < 0 && value < INT_MIN - amount)
        return INT_MIN;
    return value + amount;
}

void SpendTicket(PlayerProfile& profile, int game)
{
    int& tickets = MiniGameTickets(profile, game);
    if (tickets > 0)
        --tickets;
}

int ChooseAward(const PlayerProfile& profile, int game, int levelsBefore)
{
    const int base = kGameItemBase[ClampGame(game)];
    // The award cycles with the count of levels already won. A negative count gives a negative
    // remainder, which is set to 0.
    int k = levelsBefore % 5;
    if (k < 0)
        k = 0;
    // A player low on lives may get the extra-life branch on any level, with about a one-in-three
    // draw. CRand is called only when lives < 2.
    if (profile.lives < 2 && CRand() % 3 == 0)
        k = 4;
    // Each branch that cannot be granted falls to the next lower one: extra life, then multi aim,
    // then the third item, then auto aim, then the first or second item. Example: levelsBefore 7
    // gives k = 2; in the cake game with the second-item flag set the award is 4 + 2 = 6,
    // otherwise it tries auto aim.
    if (k == 4) {
        if (profile.lives < 5)
            return kAwardExtraLife;
        k = 3;
    }
    if (k == 3) {
        // An aim award is given only while the current aim time is at most kAimAwardLimit, so a
        // nearly full one is not reset.
        if (profile.completedLevels >= 15 && profile.autoStocks[1] <= kAimAwardLimit)
            return kAwardMultiAim;
        k = 2;
    }
    if (k == 2) {
        if (profile.onceFlags[SecondItemIntroducedFlag(game)])
            return base + 2;
        k = 1;
    }
    if (k == 1) {
        if (profile.completedLevels >= 6 && profile.autoStocks[0] <= kAimAwardLimit)
            return kAwardAutoAim;
    }
    // k = 0 and every failed branch end here: the second item once the first was introduced,
    // otherwise the first.
    return profile.onceFlags[FirstItemIntroducedFlag(game)] ? base + 1 : base;
}

void GrantAward(PlayerProfile& profile, int awardKind, int area)
{
    const bool large = area >= kAreaOfLargeAmounts;
    int game = 0;
    int item = 0;
    if (ItemOfAward(awardKind, game, item)) {
        // The third item comes in small counts (3, or 5 in large areas) and the others in 25 or
        // 50. Example: Super Cakes in area 3 adds 50 to cakeStocks[1].
        const int amount = item == 2 ? (large ? 5 : 3) : (large ? 50 : 25);
        int& stock = ItemStocks(profile, game)[item];
        // A negative stock counts as 0 before the addition.
        stock = SaturatingAdd(stock < 0 ? 0 : stock, amount);
        return;
    }
    switch (awardKind) {
    case kAwardAutoAim:
        // Aim awards set the time to kAimAwardTicks rather than adding to it.
        profile.autoStocks[0] = kAimAwardTicks;
        break;
    case kAwardMultiAim:
        profile.autoStocks[1] = kAimAwardTicks;
        break;
    case kAwardExtraLife:
        profile.lives = SaturatingAdd(profile.lives < 0 ? 0 : profile.lives, 1);
        break;
    default:
        break;
    }
}

void ApplyTopScoreRule(MiniGameTopScore& top, bool& taken, int before, int after, const std::wstring& name)
{
    // Once this run has taken the top score, the record follows every later raise. The name is
    // written only at the moment of taking.
    if (taken) {
        top.score = after;
        return;
    }
    // The record is taken only by a raise that crosses it. Example: with a top of 500, going from
    // 480 to 520 takes it; going from 510 to 530 does not, since the score was already above.
    if (after > top.score && before <= top.score) {
        taken = true;
        top.score = after;
        top.name = name;
    }
}

void UsePointerCursor(GameApp* app)
{
    if (app != nullptr && app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);
}

void UseAimCursor(GameApp* app)
{
    if (app == nullptr || app->cursor == nullptr)
        return;
    Image* const aim = IMAGE_NORMAL_AIM;
    // The hot spot is the middle of the aim picture's cel, or (0, 0) when the picture is not
    // loaded.
    const int hotX = aim != nullptr ? aim->GetCelWidth() / 2 : 0;
    const int hotY = aim != nullptr ? aim->GetCelHeight() / 2 : 0;
    app->cursor->SetCursor(aim, 0, hotX, hotY, false, nullptr, 0, 0);
}

void FadeMiniGameSongIn(GameApp* app, double step)
{
    if (app != nullptr && app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongIn(kMiniGameSong, 0, step, false);
}

void FadeMiniGameSongOut(GameApp* app, double step)
{
    if (app != nullptr && app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongOut(kMiniGameSong, true, step);
}

void LoadMiniGameGroup(GameApp* app, const char* group, bool (*fetch)(ResourceManager&))
{
    ResourceManager* const resources = app != nullptr ? app->GetResourceManager() : nullptr;
    // A group already loaded is neither loaded again nor fetched again.
    if (resources == nullptr || resources->HasLoadedGroup(group))
        return;
    resources->LoadGroup(group);
    // Fetch runs only right after a fresh load, so the group's pointers are filled once per load.
    fetch(*resources);
}

void UnloadMiniGameGroup(GameApp* app, const char* group)
{
    ResourceManager* const resources = app != nullptr ? app->GetResourceManager() : nullptr;
    if (resources != nullptr && resources->HasLoadedGroup(group))
        resources->UnloadGroup(group);
}

ScorePopup& TakePopup(ScorePopup* ring, int& next)
{
    // A bad index restarts the ring at 0. With 16 pop-ups, the popup taken now is the one taken 16
    // calls earlier, and it is reused.
    if (next < 0 || next >= kMiniGamePopupCount)
        next = 0;
    ScorePopup& popup = ring[next];
    next = (next + 1) % kMiniGamePopupCount;
    return popup;
}

std::wstring NumberWithCommas(int value)
{
    // 32 characters hold any int with its commas and sign.
    char text[32] = {};
    FormatNumberWithCommas(text, value);
    return ToWide(std::string(text));
}

void DrawTopScoreLine(Graphics* g, int shownTopScore, const std::wstring& holder, int x, int y)
{
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color(255, 255, 255));
    // The caret marks set the colour of the number and of the holder's name; each ^oldclr^ goes
    // back to white.
    const std::wstring line =
        L"Top Score  ^fff020^" + NumberWithCommas(shownTopScore) + L"^oldclr^  by  ^A8EEFF^" + holder + L"^oldclr^";
    g->WriteString(line, x, y, -1, 0);
}

void DrawPauseCover(Graphics* g, const Widget& screen)
{
    g->SetColor(kPauseVeil);
    // The veil covers the whole widget, but the picture is centred on the fixed point (400, 300)
    // whatever the widget's size.
    g->FillRect(0, 0, screen.width, screen.height);
    g->SetColor(Color(255, 255, 255));
    if (IMAGE_PAUSED != nullptr)
        g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->GetWidth() / 2, 300 - IMAGE_PAUSED->GetHeight() / 2);
}

void StepOneShot(float& t, float step)
{
    // A stopped clock (-1) stays stopped. Example: 0.9 stepped by 0.2 reaches 1.1 and becomes -1.
    if (t < 0.0f)
        return;
    t += step;
    if (t >= 1.0f)
        t = -1.0f;
}

PraiseLook PraiseLookOf(int rank)
{
    struct Row {
        Image* const* image;
        Image* const* effect;
        Color colour;
    };
    // The rows hold the addresses of the image globals, so each call reads the pictures as they
    // are loaded now.
    static const Row kRows[4] = {
        {&IMAGE_GW_NICE, &IMAGE_GW_NICE_EFFECT, Color(255, 200, 64)},
        {&IMAGE_GW_PERFECT, &IMAGE_GW_PERFECT_EFFECT, Color(64, 255, 64)},
        {&IMAGE_GW_EXCELLENT, &IMAGE_GW_EXCELLENT_EFFECT, Color(64, 64, 255)},
        {&IMAGE_GW_MAGNIFICENT, &IMAGE_GW_MAGNIFICENT_EFFECT, Color(255, 64, 255)},
    };
    // Rank 1 reads row 0; ranks outside 1 to 4 have no row.
    const Row& row = kRows[rank - 1];
    return {*row.image, *row.effect, row.colour};
}

void PlayPraiseSound(GameApp* app, int rank)
{
    if (app->soundPlayer == nullptr)
        return;
    if (rank >= 4)
        app->soundPlayer->Play(SOUND_MAGNIFICENT, 0);
    else
        app->soundPlayer->PlayPitched(SOUND_SCORE_PLUS, rank - 1);
}

float PulseSwell(float peak, float t)
{
    CubicBezier2D curve;
    // Only x carries the value: the x points are 1, peak, 1, 1, and every y is 0.
    curve.SetPoint(0, 1.0f, 0.0f);
    curve.SetPoint(1, peak, 0.0f);
    curve.SetPoint(2, 1.0f, 0.0f);
    curve.SetPoint(3, 1.0f, 0.0f);
    return curve.EvaluateX(t);
}

void WritePulsing(Graphics* g, GameApp* app, const std::wstring& text, int x, int y, float scale, float originX,
                  float originY)
{
    // At scale 1 nothing is pushed and the text is written directly.
    if (scale == 1.0f) {
        g->WriteString(text, x, y, -1, 0);
        return;
    }
    g->PushState();
    g->SetScale(scale, scale, originX, originY);
    // The state pop restores the stretch mode.
    if (!AppIs3DAccelerated(app))
        g->SetFastStretch(false);
    g->WriteString(text, x, y, -1, 0);
    g->PopState();
}

void OpenExitDialog(GameApp* app, Widget* owner, StandardDialogListener* listener)
{
    StandardDialog* const dialog =
        new StandardDialog(kMiniGameExitDialogId, owner, listener, true, L"Exit",
                           L"Do you really want to return\nto the map?", L"Yes", L"No", true);
    // The focus goes to the dialog so that keys reach it rather than the game.
    app->AddDialog(dialog);
    if (app->widgetManager != nullptr)
        app->widgetManager->SetFocus(dialog);
}

void OpenMiniGameTutorial(GameApp* app, Widget* owner, StandardDialogListener* listener, const std::wstring& title,
                          const std::wstring& text, Image* picture, int pictureOffset, int textMargin)
{
    TutorialDialog* const dialog = new TutorialDialog(kMiniGameTutorialDialogId, owner, listener, title, text,
                                                      picture, pictureOffset, false, textMargin);
    app->AddDialog(dialog);
    if (app->widgetManager != nullptr)
        app->widgetManager->SetFocus(dialog);
}

void ReplaceWithMap(GameApp* app, Widget* screen, ButtonWidget*& exitButton)
{
    WidgetManager* const manager = app->widgetManager;
    // The size is read before the screen is retired, and the map is placed at that same size.
    const int screenWidth = screen->width;
    const int screenHeight = screen->height;
    Retire(app, manager, screen);
    if (exitButton != nullptr) {
        Retire(app, manager, exitButton);
        // The caller's pointer is cleared so the button is not retired a second time.
        exitButton = nullptr;
    }
    app->PlaceScreen(app->KitNewMap(Map::kReturn), screenWidth, screenHeight);
}

}  // namespace Vorn
