#pragma once
// What the three mini games share besides their own game: the profile slots of each game, the award a
// won level grants, the top-score rule, the Exit-style buttons, the cursor, the song, resource groups,
// the pause cover and the top-score line. Each mini game keeps its own frame members and calls these.

#include <string>

#include "engine/graphics/Color.h"
#include "game/kit/ScreenShake.h"
#include "game/kit/SignEffect.h"

namespace Vorn {

class ButtonListener;
class ButtonWidget;
class GameApp;
class Graphics;
class Image;
class PlayerProfile;
class ResourceManager;
class ScorePopup;
class StandardDialogListener;
class Widget;
struct MiniGameTopScore;

// Index of a mini game in the profile's ticket, level and score slots and in the map's panel.
enum MiniGameIndex {
    kBalloonMiniGameIndex = 0,
    kCakeMiniGameIndex = 1,
    kCircusMiniGameIndex = 2,
};

// The award kinds, 0 to 11; the items of a game are kGameItemBase[game] + 0, 1, 2.
enum MiniGameAwardKind {
    kAwardLongBlowpipe = 0,
    kAwardBrilliantBlowpipe = 1,
    kAwardBlowpipeBattery = 2,
    kAwardAutoAim = 3,
    kAwardLargeCakes = 4,
    kAwardSuperCakes = 5,
    kAwardWeddingCakes = 6,
    kAwardMultiAim = 7,
    kAwardLargeGloves = 8,
    kAwardGoldenGloves = 9,
    kAwardPowerPunches = 10,
    kAwardExtraLife = 11,
};
constexpr int kAwardKindCount = 12;

constexpr int kMiniGameSong = 2;
constexpr double kMiniGameSongFirstFadeIn = 0.002;
constexpr double kMiniGameSongFade = 0.02;
constexpr int kMiniGameExitButtonId = 8;
constexpr int kMiniGameTutorialDialogId = 56;
constexpr int kMiniGameExitDialogId = 57;
constexpr int kMiniGamePopupCount = 16;
constexpr int kEscapeKey = 27;
// The time an aim award sets, in update ticks, and the most an aim time may hold to get one.
constexpr int kAimAwardTicks = 1000;
constexpr int kAimAwardLimit = 700;

// The one-time profile flags set when a main board has introduced its first and second item.
int FirstItemIntroducedFlag(int game);
int SecondItemIntroducedFlag(int game);

// The profile's ticket, completed-level and banked-score slots of the game.
int& MiniGameTickets(PlayerProfile& profile, int game);
int& MiniGameLevels(PlayerProfile& profile, int game);
int& MiniGameBankedScore(PlayerProfile& profile, int game);
MiniGameTopScore& MiniGameTop(GameApp& app, int game);

// value + amount, held at the largest int instead of wrapping.
int SaturatingAdd(int value, int amount);
// One ticket spent; a count of 0 stays 0.
void SpendTicket(PlayerProfile& profile, int game);

// The award a won level grants. levelsBefore is the number of levels of this mini game completed
// before it; rand() is drawn only for a player with fewer than two lives.
int ChooseAward(const PlayerProfile& profile, int game, int levelsBefore);
// Adds the award to the profile; the amounts of the items depend on the park area.
void GrantAward(PlayerProfile& profile, int awardKind, int area);

// The top-score rule after a raise of the score from before to after.
void ApplyTopScoreRule(MiniGameTopScore& top, bool& taken, int before, int after, const std::wstring& name);

// The pointer (hot spot (6, 7), pressed look) and the aim cross (hot spot in the middle).
void UsePointerCursor(GameApp* app);
void UseAimCursor(GameApp* app);

void FadeMiniGameSongIn(GameApp* app, double step);
void FadeMiniGameSongOut(GameApp* app, double step);

// Loads and fetches a group unless it is loaded already.
void LoadMiniGameGroup(GameApp* app, const char* group, bool (*fetch)(ResourceManager&));
void UnloadMiniGameGroup(GameApp* app, const char* group);

// The next pop-up of the ring; the ring index moves on and wraps after the last.
ScorePopup& TakePopup(ScorePopup* ring, int& next);
// The number with a comma every three digits.
std::wstring NumberWithCommas(int value);

// A one-shot animation's clock, -1 while it does not run: up by step, and back to -1 once it reaches 1.
void StepOneShot(float& t, float step);

// How the games praise a fine move, by rank from Nice (1) to Magnificent (4): the banner, its burst
// and the burst's colour.
struct PraiseLook {
    Image* image;
    Image* effect;
    Color colour;
};
// The look of a rank, 1 to 4, with the pictures as loaded now.
PraiseLook PraiseLookOf(int rank);
// The sound of a rank: Magnificent has its own, the others a score chime pitched up by rank.
void PlayPraiseSound(GameApp* app, int rank);

// The swell of a pulsing number: 1 at the ends, peak at a third of the way.
float PulseSwell(float peak, float t);
// Text centred on x in the current font, scaled about (originX, originY) while a pulse runs.
void WritePulsing(Graphics* g, GameApp* app, const std::wstring& text, int x, int y, float scale, float originX,
                  float originY);

// "Top Score  n  by  name" in the dialog font, centred on x.
void DrawTopScoreLine(Graphics* g, int shownTopScore, const std::wstring& holder, int x, int y);
// The dark veil and the pause picture over the whole screen.
void DrawPauseCover(Graphics* g, const Widget& screen);
// Opens the exit question (id 57) with the owner as listener and gives it the focus.
void OpenExitDialog(GameApp* app, Widget* owner, StandardDialogListener* listener);
// Opens the first-visit tutorial (id 56) and gives it the focus.
void OpenMiniGameTutorial(GameApp* app, Widget* owner, StandardDialogListener* listener,
                          const std::wstring& title, const std::wstring& text, Image* picture, int pictureOffset, int textMargin);

// Takes the screen and its Exit button off the widget manager, hands both to the deferred delete
// and puts a new park map, returning from a screen, in their place.
void ReplaceWithMap(GameApp* app, Widget* screen, ButtonWidget*& exitButton);

}  // namespace Vorn
